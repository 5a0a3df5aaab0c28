#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Per-user settings of the suite's programs: one INI file per application, "<aplicacion>.ini" in the
// station's working folder (which is the user's own), with sections and keys as the programs name them.
// Kept in the suite's INI form (Windows-1252) and always rewritten whole under a temporary name.

// The value of the key, or `defecto` when the file, the section or the key is missing.
QString LeeAjuste(const QString &aplicacion, const QString &seccion, const QString &clave,
                  const QString &defecto = QString());

// Writes the keys (name, value) into the section, keeping everything else of the file. False, and
// nothing written, when a value holds a line break or a character the file's code page lacks, or the
// file cannot be written (`error` says why).
bool GrabaAjustes(const QString &aplicacion, const QString &seccion,
                  const QList<QPair<QString, QString>> &valores, QString *error = nullptr);

// The file of an application's settings.
QString ArchivoAjustes(const QString &aplicacion);
