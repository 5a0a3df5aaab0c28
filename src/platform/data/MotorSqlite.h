#pragma once

#include "MotorDatos.h"

struct sqlite3;
struct sqlite3_stmt;

// The SQLite engine: statements run on the file's own handle through the C API, values read in the
// type SQLite stored them.
namespace MotorSqlite
{

// Binds one value the way our files store it: dates as ISO texts, Booleans as 0/1.
int Vincular(sqlite3_stmt *st, int i, const QVariant &v);

// The failure of the handle's last call, in the suite's numbers.
FalloMotor Fallo(sqlite3 *h, int rc);

// Prepares one statement (already in SQLite's dialect) with its values bound. Null with *fallo on
// failure; a text holding more than one statement is refused.
std::unique_ptr<CursorMotor> Abrir(sqlite3 *h, const QString &sql, const QVariantList &parametros,
                                   std::shared_ptr<RegistroCursores> registro, FalloMotor *fallo);

// The columns of a table or view as the file spells them; empty when there is none.
QStringList CamposDeTabla(sqlite3 *h, const QString &tabla);

} // namespace MotorSqlite
