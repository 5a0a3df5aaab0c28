#pragma once

#include "Hallazgo.h"
#include "SqlDialect.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <functional>
#include <initializer_list>

// A statement read as SQL Server reads it, for the rules of SQL Server's that SQLite does not keep
// (LimitesSqlServer.cpp, ExpresionesSqlServer.cpp): its tokens without blanks and comments, how deep in
// parentheses each one stands, each SELECT's clauses, sources, select list and the columns a piece
// names. Only what the tokens show for certain counts.
namespace ChequeoDialecto
{

using Fichas = QVector<SqlDialect::Token>;

// Whether the database has the table or view `tabla` with the column `columna` (both in upper case,
// without brackets); false when it cannot tell. Empty: the check reads the text alone.
using ColumnaDeTabla = std::function<bool(const QString &tabla, const QString &columna)>;

bool EsPalabra(const Fichas &t, int i, const char *palabra);
bool EsUnaDe(const Fichas &t, int i, std::initializer_list<const char *> palabras);
bool EsSimbolo(const Fichas &t, int i, const char *s);
// A name that may be a column or a source: a word that is no keyword nor variable, or a name in
// brackets or quotes.
bool EsNombre(const Fichas &t, int i);
// A name as the database compares it: without its brackets or quotes, in upper case.
QString Nombre(const SqlDialect::Token &x);
// Called as these, a word sums up the rows of its group.
bool EsAgregado(const Fichas &t, int i);
// A comparison operator: =, <>, !=, <, >, <=, >=, !<, !>.
bool EsComparacion(const Fichas &t, int i);

// The statement read once: how deep in parentheses each token stands, and where each "(" closes.
struct Lectura {
    const Fichas &t;
    QVector<int> nivel;  // "(" and ")" count at the level outside them
    QVector<int> cierre; // for a "(": its ")" (t.size() when unclosed); -1 for any other token
};
Lectura Leer(const Fichas &t);

// One SELECT: its clauses at its own level of parentheses.
struct Consulta {
    int nivel = 0;           // 0: the statement's own query; more: a subquery, a derived table, a CTE
    int select = 0, fin = 0; // its SELECT keyword, and where the query ends
    bool distinta = false, conTop = false, conOffset = false, conFor = false;
    int lista = 0, finLista = 0; // the select list
    int desde = -1, finDesde = -1;
    int donde = -1, finDonde = -1;
    int grupo = -1, finGrupo = -1;
    int teniendo = -1, finTeniendo = -1;
    int orden = -1, finOrden = -1;
    // The ORDER BY after the last query of a UNION, EXCEPT or INTERSECT orders the whole result and
    // names the first query's columns: it is kept here, not in `orden`.
    int ordenUnion = -1, finOrdenUnion = -1;
};
// The query whose SELECT keyword stands at `select`.
Consulta Partes(const Lectura &l, int select);

// A keyword that begins a clause of a query (FROM, WHERE, GROUP BY...).
bool EsClausula(const Fichas &t, int i);
// A word that ends the query at its own level: another statement of the batch, or the next query of a
// UNION.
bool TerminaConsulta(const Fichas &t, int i);

// The pieces of [desde, hasta) between the commas at level `d`.
QVector<QPair<int, int>> Elementos(const Lectura &l, int desde, int hasta, int d);

// A dotted name from `i` on (a, a.b, [x].[y], db.dbo.t): its parts, and the position after it.
QStringList NombrePunteado(const Fichas &t, int i, int *despues);

// What a query reads from: tables, views, derived tables, functions, each one a source known by its
// alias or, without one, by its own name. Two aliases of one table (a self-join, a CTE read twice) are
// two sources. A table's own name leads to its first source also when it has an alias, as the print
// driver names {AUX_MV_CPTE.ID} beside a layout's a.ID.
struct Fuentes {
    QHash<QString, QString> porNombre; // a qualifier -> the source it names
    int cuantas = 0;
    QStringList tablas; // the tables and views read by name (not derived tables nor functions)
};
Fuentes FuentesDe(const Lectura &l, const Consulta &c);

// An item of a select list: its expression [desde, hasta) and the alias it gives (`alias` at position
// `posAlias`; empty: none), in any of T-SQL's three forms: "x AS a", "x a", "a = x". A text may be the
// alias after AS or before "=" ("x AS 'a'", "'a' = x"), as SQL Server takes it.
struct Item {
    int desde = 0, hasta = 0;
    QString alias;
    int posAlias = -1;
};
QVector<Item> ItemsDeLista(const Lectura &l, const Consulta &c);
// One item, [a, b) of `t`: the same reading for the check and for whoever asks what an item names.
Item LeeItem(const Fichas &t, int a, int b);
// The expression of one select-list item as the item spells it, without the caption it gives in any of
// the three forms (NOMBRE for "NOMBRE AS Nombre", "NOMBRE Nombre" and "Nombre = NOMBRE"); the item
// itself, trimmed, when it gives none.
QString ExpresionDeItem(const QString &item);
// The statement with every select-list item "a = x" written "x AS a": SQLite reads "a = x" as a
// comparison, SQL Server as the column x under the caption a.
QString TitulosConAs(const QString &sql);
// "*" or "x.*" as the whole item.
bool EsAsterisco(const Fichas &t, const Item &it);

// The column a piece names, as "SOURCE.COLUMN" ("?.COLUMN" when the source cannot be told); empty for
// anything that is no plain column. `alias` holds the select list's aliases of plain columns, and the
// other aliases with an empty text.
QString ClaveDeColumna(const Fichas &t, int desde, int hasta, const Fuentes &f,
                       const QHash<QString, QString> &alias);
// Two keys of ClaveDeColumna that may be one column: the same column of the same source, or of a
// source not told.
bool MismaColumna(const QString &a, const QString &b);
QHash<QString, QString> AliasDeLista(const Fichas &t, const QVector<Item> &items, const Fuentes &f);

struct Referencia {
    QString texto;       // as the statement spells it
    QString columna;     // its last part, as the database compares it
    QString calificador; // the part before it (a source, or a source of an outer query); empty: none
    int pos = 0;         // where it begins
};
// The columns [desde, hasta) reads at its own query's level: not inside a subquery, nor (unless
// `resumidas`) inside an aggregate or a window; not the type or date part a function takes first, nor
// a type's length.
QVector<Referencia> Columnas(const Lectura &l, int desde, int hasta, bool resumidas = false);

// An aggregate in [desde, hasta) that sums up the query's own rows: not in a subquery, not a window.
bool TieneAgregado(const Lectura &l, int desde, int hasta);

// [desde, hasta) as the database compares expressions: names without brackets, qualifiers and case,
// ASC or DESC at its end left out; one text per token.
QStringList Normalizada(const Fichas &t, int desde, int hasta);
// Where the piece that begins at `k` and reads as `expresion` (Normalizada) ends; -1 when it does not.
int FinDeExpresion(const Fichas &t, int k, int hasta, const QStringList &expresion);

Hallazgo Rompe(const QString &construccion, const QString &enTsql, long nativo);

// A piece of the statement as it reads, ASC or DESC left out.
QString TextoDe(const Fichas &t, int desde, int hasta);

// An ORDER BY item that names a select list's alias, or its place in the list ("ORDER BY 2").
bool OrdenPorAliasOLugar(const Fichas &t, int desde, int hasta, const QHash<QString, QString> &alias);

} // namespace ChequeoDialecto
