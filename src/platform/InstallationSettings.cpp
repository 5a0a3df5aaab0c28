/*
 * Locates instalacion.ini in the folder given by SUITE_CONFIG_DIR, so with that variable unset the
 * path is "/instalacion.ini". Reads return the default passed in, and writes, lookups and removals
 * report false.
 */
#include "InstallationSettings.h"

QString InstallationSettings::configDir() { return qEnvironmentVariable("SUITE_CONFIG_DIR"); }
QString InstallationSettings::filePath() { return configDir() + QStringLiteral("/instalacion.ini"); }
QVariant InstallationSettings::value(const QString &, const QVariant &d) { return d; }
QString InstallationSettings::text(const QString &, const QString &d) { return d; }
bool InstallationSettings::setValue(const QString &, const QVariant &) { return false; }
bool InstallationSettings::contains(const QString &) { return false; }
bool InstallationSettings::remove(const QString &) { return false; }
