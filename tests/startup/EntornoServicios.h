#pragma once

#include "ConfiguracionPrueba.h"
#include "EntornoTemporal.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A private installation (ConfiguracionPrueba) plus TEMP and TMP pointed at a private temporary folder
// for one test; the variables are put back afterwards.
class EntornoServicios
{
public:
    QString carpetaTemp() const { return temp.path() + QLatin1Char('/'); }

    ConfiguracionPrueba config{false};
    QTemporaryDir temp;

private:
    EntornoTemporal m_temporales{temp.path()};
};
