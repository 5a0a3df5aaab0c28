#pragma once

#include "ConfiguracionPrueba.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// A private installation (ConfiguracionPrueba) plus TEMP and TMP pointed at a private temporary folder
// for one test; the variables are put back afterwards.
class EntornoServicios
{
public:
    EntornoServicios()
    {
        guarda("TEMP");
        guarda("TMP");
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

    ConfiguracionPrueba config{false};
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
