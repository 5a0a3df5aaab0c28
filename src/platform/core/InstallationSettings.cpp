#include "InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace
{

QSettings abre()
{
    return QSettings(InstallationSettings::filePath(), QSettings::IniFormat);
}

// Logins and key paths live here: only the owner reads the file.
void soloDueno(const QString &ruta)
{
    if (QFile::exists(ruta))
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString InstallationSettings::configDir()
{
    QString dir = qEnvironmentVariable("SUITE_CONFIG_DIR");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (dir.isEmpty())
            dir = QDir::homePath() + QStringLiteral("/.config");
        dir += QStringLiteral("/reporte-viajes");
    }
    return QDir::cleanPath(dir);
}

QString InstallationSettings::filePath()
{
    return configDir() + QStringLiteral("/instalacion.ini");
}

QVariant InstallationSettings::value(const QString &key, const QVariant &defaultValue)
{
    return abre().value(key, defaultValue);
}

QString InstallationSettings::text(const QString &key, const QString &defaultValue)
{
    return value(key, defaultValue).toString();
}

bool InstallationSettings::setValue(const QString &key, const QVariant &value)
{
    const QString dir = configDir();
    if (!QDir().mkpath(dir))
        return false;
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        QSettings s = abre();
        s.setValue(key, value);
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    soloDueno(filePath());
    return true;
}

bool InstallationSettings::contains(const QString &key)
{
    return abre().contains(key);
}

bool InstallationSettings::remove(const QString &key)
{
    QSettings s = abre();
    s.remove(key);
    s.sync();
    return s.status() == QSettings::NoError;
}
