#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// Points the installation settings and the TEMP/TMP variables at private temporary folders for one
// test, and puts them back afterwards.
class EntornoServicios
{
public:
    EntornoServicios()
    {
        guarda("SUITE_CONFIG_DIR");
        guarda("TEMP");
        guarda("TMP");
        qputenv("SUITE_CONFIG_DIR", QFile::encodeName(config.path()));
        qputenv("TEMP", QFile::encodeName(temp.path()));
        qputenv("TMP", QFile::encodeName(temp.path()));
    }
    ~EntornoServicios()
    {
        for (const auto &[nombre, valor] : m_guardadas) {
            if (valor)
                qputenv(nombre.constData(), *valor);
            else
                qunsetenv(nombre.constData());
        }
    }

    QString carpetaTemp() const { return temp.path() + QLatin1Char('/'); }

    QTemporaryDir config;
    QTemporaryDir temp;

private:
    void guarda(const char *nombre)
    {
        m_guardadas.push_back({QByteArray(nombre), qEnvironmentVariableIsSet(nombre)
                                                       ? std::optional<QByteArray>(qgetenv(nombre))
                                                       : std::nullopt});
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_guardadas;
};
