#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The installation's own settings (database logins, server names, the key file, folders...): an INI
// file "instalacion.ini" in the configuration folder, written owner-only. The folder is the
// environment variable SUITE_CONFIG_DIR when set (tests point it at a temporary folder), else the
// per-user configuration folder. No setting has a built-in secret. A file that group or others can
// read or write is not used at all (every key reads as missing): the start-up refuses to run with it
// and says how to fix it (problemaPermisos).
class InstallationSettings
{
public:
    static QString configDir();
    static QString filePath();
    // Why the file cannot be used (group or others can read or write it), with the command that fixes
    // it; nullopt when it is fine or missing.
    static std::optional<QString> problemaPermisos();

    // Value of a key ("Grupo/Clave" or a plain key), or `defaultValue` when missing.
    static QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
    static QString text(const QString &key, const QString &defaultValue = QString());
    // Writes the key at once. False when the file cannot be written.
    static bool setValue(const QString &key, const QVariant &value);
    static bool contains(const QString &key);
    static bool remove(const QString &key);
};
