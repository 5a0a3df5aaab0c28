#pragma once

#include "LecturaConsultas.h"

#include <optional>

// What SQL Server refuses in a statement's expressions and SQLite runs, read on its tokens:
//   - a name the statement gives only as an alias of a select list, in that query's WHERE, GROUP BY or
//     HAVING, or inside an expression of its ORDER BY (error 207); a name that is also a column of a
//     table the query reads (as the database says, when it is asked) is that column there;
//   - a comparison as a value of a select list, a GROUP BY or an ORDER BY ("IMPORTE > 0 AS X"), or as
//     a function's argument ("SUM(IMPORTE > 0)", "ISNULL(SALDO > 0, 0)"; IIF's condition apart), error
//     102: SQL Server has no truth values;
//   - "FC" in double quotes where a text is compared, joined or listed (207): with QUOTED_IDENTIFIER
//     ON, as ODBC connects, it names a column, and SQLite only falls back to a text;
//   - in WHERE or HAVING, a value where a condition goes ("WHERE NOT BAJA", error 4145).
namespace ChequeoDialecto
{

// The query `c`'s own clauses.
// `tablas`: the tables whose columns the query's names may read; `tieneColumna` may be empty.
std::optional<Hallazgo> AliasFueraDeLista(const Lectura &l, const Consulta &c, const QVector<Item> &items,
                                          const QStringList &tablas, const ColumnaDeTabla &tieneColumna);
std::optional<Hallazgo> ComparacionComoValor(const Lectura &l, const Consulta &c, const QVector<Item> &items);

// The whole statement.
std::optional<Hallazgo> ComillasComoTexto(const Lectura &l);
std::optional<Hallazgo> CondicionSinComparacion(const Lectura &l);
std::optional<Hallazgo> ComparacionEnArgumentos(const Lectura &l);

} // namespace ChequeoDialecto
