#pragma once

#include "LecturaConsultas.h"

#include <optional>

// What SQL Server refuses in a statement's expressions and SQLite runs, read on its tokens:
//   - a name the statement gives only as an alias of a select list, in that query's WHERE, GROUP BY or
//     HAVING, or inside an expression of its ORDER BY (error 207);
//   - a comparison as a value of a select list, a GROUP BY or an ORDER BY ("IMPORTE > 0 AS X",
//     error 102): SQL Server has no truth values;
//   - "FC" in double quotes where a text is compared, joined or listed (207): with QUOTED_IDENTIFIER
//     ON, as ODBC connects, it names a column, and SQLite only falls back to a text;
//   - in WHERE or HAVING, a value where a condition goes ("WHERE NOT BAJA", error 4145).
namespace ChequeoDialecto
{

// The query `c`'s own clauses.
std::optional<Hallazgo> AliasFueraDeLista(const Lectura &l, const Consulta &c, const QVector<Item> &items);
std::optional<Hallazgo> ComparacionComoValor(const Lectura &l, const Consulta &c, const QVector<Item> &items);

// The whole statement.
std::optional<Hallazgo> ComillasComoTexto(const Lectura &l);
std::optional<Hallazgo> CondicionSinComparacion(const Lectura &l);

} // namespace ChequeoDialecto
