#pragma once

#include "MotorDatos.h"

#include <QSqlDatabase>

class QSqlError;

// The ODBC engine: SQL Server (FreeTDS) or Oracle through Qt's ODBC driver.
namespace MotorOdbc
{

// The failure a driver reported, in the suite's numbers. `sqlite`: the SQLite ODBC driver, whose own
// codes are mapped as the SQLite engine maps them.
FalloMotor Fallo(const QSqlError &err, bool sqlite);

// Runs one statement with its values bound, read forward only. Null with *fallo on failure.
std::unique_ptr<CursorMotor> Abrir(const QSqlDatabase &db, const QString &sql, const QVariantList &parametros,
                                   bool sqlite, std::shared_ptr<RegistroCursores> registro,
                                   FalloMotor *fallo);

// The columns of a table or view as the server spells them; empty when there is none.
QStringList CamposDeTabla(const QSqlDatabase &db, const QString &tabla);

} // namespace MotorOdbc
