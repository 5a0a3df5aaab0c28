/*
 * Reads and writes the installation's INI file through a fresh QSettings on each call, located by
 * configDir and filePath. Reads and contains first ask problemaPermisos, so a file open to group
 * or others behaves as empty. Writes create the folder and leave both the folder and the file
 * owner-only.
 */
#include "InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace
{

QSettings abre()
{
    return QSettings(InstallationSettings::filePath(), QSettings::IniFormat);
}

// A file that other users can read (or change) is not used: its logins are no longer secret, and a
// changed key path or folder could lead the program anywhere.
bool Confiable()
{
    return !InstallationSettings::problemaPermisos();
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
    // An override folder is used exactly as given. Only the default location gets the
    // reporte-viajes subfolder, e.g. ~/.config/reporte-viajes/instalacion.ini.
    QString dir = qEnvironmentVariable("SUITE_CONFIG_DIR");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (dir.isEmpty())
            dir = QDir::homePath() + QStringLiteral("/.config");
        dir += QStringLiteral("/reporte-viajes");
    }
    // cleanPath drops a trailing or doubled separator, so "/tmp/x/" becomes "/tmp/x" and filePath
    // joins it with a single slash.
    return QDir::cleanPath(dir);
}

QString InstallationSettings::filePath()
{
    return configDir() + QStringLiteral("/instalacion.ini");
}

std::optional<QString> InstallationSettings::problemaPermisos()
{
    const QString ruta = filePath();
    const QFileInfo fi(ruta);
    // A missing file is not a problem: every read then falls back to its default.
    if (!fi.exists())
        return std::nullopt;
    // Any group or other read or write bit fails the check: mode 0640 is refused, while 0600 or
    // 0700 passes.
    if (fi.permissions() &
        (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther))
        return QStringLiteral("El archivo de configuración de la instalación (%1) puede leerlo o modificarlo "
                              "otro usuario, y guarda los usuarios y claves de la base de datos. Déjelo "
                              "sólo para su dueño con:\n  chmod 600 \"%1\"\ny vuelva a iniciar el programa.")
            .arg(ruta);
    return std::nullopt;
}

QVariant InstallationSettings::value(const QString &key, const QVariant &defaultValue)
{
    // Permissions are checked again on every read, so a chmod takes effect without restarting the
    // program.
    if (!Confiable())
        return defaultValue;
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
    // Owner-only, keeping the execute bit that is needed to reach the file inside the folder.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        QSettings s = abre();
        s.setValue(key, value);
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    // Narrowed after the QSettings scope closes, once sync has written the file.
    soloDueno(filePath());
    return true;
}

bool InstallationSettings::contains(const QString &key)
{
    return Confiable() && abre().contains(key);
}

bool InstallationSettings::remove(const QString &key)
{
    QSettings s = abre();
    s.remove(key);
    s.sync();
    return s.status() == QSettings::NoError;
}
