#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

struct sqlite3;

// What our SQLite connections add so that the suite's SQL Server statements run unchanged: the
// T-SQL functions the statements call, and NOCASE re-registered to also ignore trailing blanks, as
// SQL Server compares texts.
namespace SqliteFunctions
{

// Registers the functions and the collation on one connection. Returns false when SQLite refused.
bool Registrar(sqlite3 *db);

// Dates in our SQLite files: 'yyyy-MM-dd' for a day, 'yyyy-MM-dd hh:mm:ss' with a time.
QString TextoFecha(const QDate &d);
QString TextoFechaHora(const QDateTime &dt); // a midnight value is written as its day alone

// Reads a stored or typed date: ISO forms, and day-first d/m/yy, d/m/yyyy with an optional time
// (two-digit years 00-49 are 20xx, 50-99 19xx).
std::optional<QDateTime> LeerFechaHora(const QString &texto);

// QDateTime(fecha, hora) in local time, the value every date read gives, built without the C library's
// conversion from local time (mktime, several times the cost of the whole read of a row): the offset
// from UTC of each day is learnt once per thread, and a time of a day without a change of offset is
// converted from UTC instead, which is cheap. Days of a change of offset, years outside 1971-2037, and
// any result that does not show the same day and time are built as QDateTime(fecha, hora) builds them.
QDateTime FechaHoraLocal(const QDate &fecha, const QTime &hora);

// The day-first forms only (d/m/yy, d/m/yyyy, optional time): the literal forms the suite types.
bool EsFechaDiaPrimero(const QString &texto);

// Comparison of NOCASE: case-insensitive, trailing blanks ignored.
int CompararSinMayusculas(const char *a, int la, const char *b, int lb);

} // namespace SqliteFunctions
