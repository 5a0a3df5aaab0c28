#include "ConfiguracionPrueba.h"

#include "Utilidades.h"

#include <QFile>

#include <stdexcept>

ConfiguracionPrueba::ConfiguracionPrueba(bool conClave)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    m_habia = qEnvironmentVariableIsSet("SUITE_CONFIG_DIR");
    m_anterior = qgetenv("SUITE_CONFIG_DIR");
    qputenv("SUITE_CONFIG_DIR", QFile::encodeName(m_dir.path()));
    if (conClave) {
        QString error;
        if (!Utilidades::CreaArchivoClave(Utilidades::RutaArchivoClave(), &error))
            throw std::runtime_error(error.toStdString());
    }
}

ConfiguracionPrueba::~ConfiguracionPrueba()
{
    if (m_habia)
        qputenv("SUITE_CONFIG_DIR", m_anterior);
    else
        qunsetenv("SUITE_CONFIG_DIR");
}
