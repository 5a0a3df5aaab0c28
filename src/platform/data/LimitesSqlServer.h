#pragma once

#include "Hallazgo.h"
#include "SqlDialect.h"

#include <QVector>
#include <functional>
#include <optional>

// What SQL Server refuses and SQLite lets pass, read on a statement's tokens (blanks and comments left
// out, LecturaConsultas.h) by the dialect check:
//   - more than kMaxParametros "?" markers (error 8003): SQL Server takes at most 2,100 parameters in one
//     request, and a statement with values reaches it as a procedure call (sp_executesql, sp_prepexec)
//     whose own two arguments count among them;
//   - a column twice in one ORDER BY (error 169), also when the two spell it differently (a.ID and
//     AUX_MV_CPTE.ID, [ID] and ID on a query of one table); two aliases of one table (a self-join, a CTE
//     read twice) are two sources, whose columns differ;
//   - ORDER BY in a subquery, a derived table or a CTE without TOP or OFFSET (error 1033);
//   - with SELECT DISTINCT, ORDER BY a column or an expression the select list does not show (145);
//   - a GROUP BY item that names no column (GROUP BY 1, a text, a parameter: error 164);
//   - in a grouped query (GROUP BY, or an aggregate in its select list, or HAVING), a column of the
//     select list (8120), of ORDER BY (8127) or of HAVING (8121) that is neither grouped (a GROUP BY
//     item of its own, or inside a piece written as a GROUP BY expression) nor inside an aggregate, and
//     "*" (8120); a column of an outer query is a constant there;
//   - what ExpresionesSqlServer.h lists: an alias where the select list is not read yet (207), a
//     comparison as a value, also as a function's argument (102), "FC" in double quotes as a text (207),
//     a value as a condition (4145).
// The ORDER BY after a UNION, EXCEPT or INTERSECT orders the whole result by the first query's columns.
// Only what the tokens show for certain is refused: a column the reader cannot tie to one source, a
// column inside a subquery, a window function, pass.
namespace ChequeoDialecto
{

constexpr int kMaxParametros = 2098;

// The first rule of SQL Server the statement breaks, or none.
// `tieneColumna`, when given, answers for the database's tables (LecturaConsultas.h, ColumnaDeTabla).
std::optional<Hallazgo>
BuscarLimite(const QVector<SqlDialect::Token> &fichas,
             const std::function<bool(const QString &, const QString &)> &tieneColumna = {});

} // namespace ChequeoDialecto
