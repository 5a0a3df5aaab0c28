#pragma once

#include <QString>

// Creating the embedded SQLite databases from the schema files in db/ (tests, demo installation).
namespace EsquemaBase
{

// The folder that holds schema.sql: $SUITE_SOURCE_DIR/db, else the source tree this was built from,
// else db/ beside the program.
QString CarpetaEsquemas();

// Creates `archivo` (which must not exist yet) and runs the SQL script file `esquema` on it, with the
// connection functions and collation registered. False with the reason in `error` on failure; a
// half-written file is removed.
bool CrearBase(const QString &archivo, const QString &esquema, QString *error = nullptr);

} // namespace EsquemaBase
