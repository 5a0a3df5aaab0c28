#pragma once

#include <QString>

// The program's temporary folder, ending with "/": the folder in TMP when TEMP is set and not empty,
// else the station's working folder. When that folder is shared with other users (not ours, or
// writable by others) a private sub-folder of ours inside it is used, created owner-only.
QString CarpetaTemporal();

// Path of a fresh file in the temporary folder: `nombre` (the time as hhmmss when empty) followed by
// the extension, which is given a leading "." when it lacks one (in the caller's variable too). A file
// of ours already under that path is removed and the file is then created empty, exclusively, owner
// only. Never fails: the path is returned even when a step did not work.
QString ArchivoTemporal(const QString &nombre, QString &extension);
QString ArchivoTemporal(const QString &nombre, const QString &extension);
