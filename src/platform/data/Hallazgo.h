#pragma once

#include <QString>

// What the dialect check finds in a statement (ChequeoDialecto.h), on its own so that the readers of
// SQL Server's rules (LecturaConsultas.h, LimitesSqlServer.h) name it without the check itself.
namespace ChequeoDialecto
{

// A construct SQL Server does not read, found in a statement.
struct Hallazgo {
    QString construccion; // as the table names it: "IFNULL(", "LIMIT", "||"
    QString enTsql;       // what SQL Server reads instead: "ISNULL(", "TOP n", "+"
    long nativo = 102;    // SQL Server's error for it (102: syntax)
    bool deSqlite = true; // SQLite's own dialect; false: a rule of SQL Server that SQLite does not keep
};

} // namespace ChequeoDialecto
