#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private installation for one test: SUITE_CONFIG_DIR points at a fresh temporary folder while the
// object lives (the previous value comes back afterwards). With `conClave` the folder also gets the
// installation's key file, so that stored passwords can be written and read.
class ConfiguracionPrueba
{
public:
    explicit ConfiguracionPrueba(bool conClave = true);
    ~ConfiguracionPrueba();
    ConfiguracionPrueba(const ConfiguracionPrueba &) = delete;
    ConfiguracionPrueba &operator=(const ConfiguracionPrueba &) = delete;

    QString carpeta() const { return m_dir.path(); }
    QString ruta(const QString &nombre) const { return m_dir.filePath(nombre); }

private:
    QTemporaryDir m_dir;
    QByteArray m_anterior;
    bool m_habia = false;
};
