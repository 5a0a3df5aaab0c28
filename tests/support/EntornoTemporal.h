#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// TEMP and TMP pointed at one folder while the object lives (the program writes its temporary files
// where TMP says once TEMP is set); what they held before, or their absence, comes back on
// destruction. Each test so works in a folder of its own.
class EntornoTemporal
{
public:
    explicit EntornoTemporal(const QString &carpeta)
    {
        for (const char *nombre : {"TEMP", "TMP"}) {
            m_antes.emplace_back(nombre, qEnvironmentVariableIsSet(nombre)
                                             ? std::optional<QByteArray>(qgetenv(nombre))
                                             : std::nullopt);
            qputenv(nombre, QFile::encodeName(carpeta));
        }
    }
    ~EntornoTemporal()
    {
        for (const auto &[nombre, valor] : m_antes) {
            if (valor)
                qputenv(nombre, *valor);
            else
                qunsetenv(nombre);
        }
    }
    EntornoTemporal(const EntornoTemporal &) = delete;
    EntornoTemporal &operator=(const EntornoTemporal &) = delete;

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_antes;
};
