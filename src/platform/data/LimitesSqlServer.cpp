#include "LimitesSqlServer.h"

#include <QHash>
#include <QSet>
#include <initializer_list>

namespace ChequeoDialecto
{

namespace
{

using SqlDialect::Token;
using Fichas = QVector<Token>;

bool EsPalabra(const Fichas &t, int i, const char *palabra)
{
    return i >= 0 && i < t.size() && t[i].tipo == Token::Palabra &&
           t[i].texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

bool EsUnaDe(const Fichas &t, int i, std::initializer_list<const char *> palabras)
{
    for (const char *p : palabras)
        if (EsPalabra(t, i, p))
            return true;
    return false;
}

bool EsSimbolo(const Fichas &t, int i, const char *s)
{
    return i >= 0 && i < t.size() && t[i].tipo == Token::Simbolo && t[i].texto == QLatin1String(s);
}

// Words that are never a column where a column could stand.
const QSet<QString> &Reservadas()
{
    static const QSet<QString> r = [] {
        QSet<QString> s;
        for (const char *w : {"SELECT",       "DISTINCT",     "ALL",         "TOP",     "PERCENT",
                              "WITH",         "TIES",         "AS",          "CASE",    "WHEN",
                              "THEN",         "ELSE",         "END",         "AND",     "OR",
                              "NOT",          "IN",           "IS",          "NULL",    "LIKE",
                              "ESCAPE",       "BETWEEN",      "EXISTS",      "ANY",     "SOME",
                              "COLLATE",      "OVER",         "PARTITION",   "BY",      "ORDER",
                              "GROUP",        "HAVING",       "ASC",         "DESC",    "ROWS",
                              "RANGE",        "FROM",         "WHERE",       "INTO",    "UNION",
                              "EXCEPT",       "INTERSECT",    "JOIN",        "INNER",   "LEFT",
                              "RIGHT",        "FULL",         "OUTER",       "CROSS",   "APPLY",
                              "ON",           "OPTION",       "FOR",         "WINDOW",  "VALUES",
                              "SET",          "UPDATE",       "INSERT",      "DELETE",  "DEFAULT",
                              "OFFSET",       "FETCH",        "NEXT",        "ONLY",    "ROW",
                              "UNBOUNDED",    "PRECEDING",    "FOLLOWING",   "CURRENT", "CURRENT_TIMESTAMP",
                              "CURRENT_USER", "SESSION_USER", "SYSTEM_USER", "USER",    "CURRENT_DATE",
                              "NOLOCK",       "WITHIN"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return r;
}

// Called as these, a word sums up the rows of its group.
bool EsAgregado(const Fichas &t, int i)
{
    return EsUnaDe(t, i,
                   {"COUNT", "COUNT_BIG", "SUM", "AVG", "MIN", "MAX", "STDEV", "STDEVP", "VAR", "VARP",
                    "STRING_AGG", "CHECKSUM_AGG", "GROUPING", "GROUPING_ID", "APPROX_COUNT_DISTINCT"}) &&
           EsSimbolo(t, i + 1, "(") && !EsSimbolo(t, i - 1, ".");
}

// Functions whose first argument is a type or a date part, never a column.
bool PrimerArgumentoEsPalabraClave(const Fichas &t, int i)
{
    return EsUnaDe(t, i,
                   {"CONVERT", "TRY_CONVERT", "DATEADD", "DATEDIFF", "DATEDIFF_BIG", "DATEPART", "DATENAME",
                    "DATETRUNC", "DATE_BUCKET"});
}

bool EsNombre(const Fichas &t, int i)
{
    if (i < 0 || i >= t.size())
        return false;
    const Token &x = t[i];
    if (x.tipo == Token::Corchete || x.tipo == Token::Comillas)
        return true;
    return x.tipo == Token::Palabra && !x.texto.startsWith(u'@') && !Reservadas().contains(x.texto.toUpper());
}

// A name as the database compares it: without its brackets or quotes, in upper case.
QString Nombre(const Token &x)
{
    QString n = x.texto;
    if ((x.tipo == Token::Corchete || x.tipo == Token::Comillas) && n.size() >= 2)
        n = n.mid(1, n.size() - 2);
    return n.toUpper();
}

// The statement read once: how deep in parentheses each token stands, and where each "(" closes.
struct Lectura {
    const Fichas &t;
    QVector<int> nivel;  // "(" and ")" count at the level outside them
    QVector<int> cierre; // for a "(": its ")" (t.size() when unclosed); -1 for any other token
};

Lectura Leer(const Fichas &t)
{
    Lectura l{t, QVector<int>(t.size(), 0), QVector<int>(t.size(), -1)};
    QVector<int> abiertos;
    for (int i = 0; i < t.size(); ++i) {
        l.nivel[i] = int(abiertos.size());
        if (EsSimbolo(t, i, "(")) {
            abiertos.append(i);
        } else if (EsSimbolo(t, i, ")") && !abiertos.isEmpty()) {
            l.cierre[abiertos.takeLast()] = i;
            l.nivel[i] = int(abiertos.size());
        }
    }
    for (int a : std::as_const(abiertos))
        l.cierre[a] = int(t.size());
    return l;
}

// One SELECT: its clauses at its own level of parentheses.
struct Consulta {
    int lista = 0, finLista = 0; // the select list
    int desde = -1, finDesde = -1;
    int grupo = -1, finGrupo = -1;
    int teniendo = -1, finTeniendo = -1;
    int orden = -1, finOrden = -1;
};

// Where a clause keyword at the query's level starts: the position of its first word, the position after
// its keyword(s).
bool EsClausula(const Fichas &t, int i)
{
    return EsUnaDe(t, i, {"FROM", "INTO", "WHERE", "HAVING", "OPTION", "FOR", "WINDOW"}) ||
           (EsUnaDe(t, i, {"GROUP", "ORDER"}) && EsPalabra(t, i + 1, "BY"));
}

// A word that ends the query at its own level: another statement of the batch, or the next query of a
// UNION.
bool TerminaConsulta(const Fichas &t, int i)
{
    return EsSimbolo(t, i, ";") ||
           EsUnaDe(t, i, {"UNION",  "EXCEPT",  "INTERSECT", "SELECT", "INSERT",  "UPDATE", "DELETE",
                          "MERGE",  "DECLARE", "SET",       "EXEC",   "EXECUTE", "COMMIT", "ROLLBACK",
                          "RETURN", "PRINT",   "TRUNCATE",  "CREATE", "DROP",    "ALTER"});
}

Consulta Partes(const Lectura &l, int select)
{
    const Fichas &t = l.t;
    const int d = l.nivel[select];
    int fin = select + 1;
    while (fin < t.size() && l.nivel[fin] >= d && !(l.nivel[fin] == d && TerminaConsulta(t, fin)))
        ++fin;
    // ")" closing the query's own parenthesis stands at the outer level, so the loop stopped on it.

    Consulta c;
    int i = select + 1;
    while (EsUnaDe(t, i, {"DISTINCT", "ALL"}))
        ++i;
    if (EsPalabra(t, i, "TOP")) {
        ++i;
        i = EsSimbolo(t, i, "(") ? l.cierre[i] + 1 : i + 1;
        if (EsPalabra(t, i, "PERCENT"))
            ++i;
        if (EsPalabra(t, i, "WITH") && EsPalabra(t, i + 1, "TIES"))
            i += 2;
    }
    c.lista = i;
    // Each clause runs to the next one at the query's level.
    QVector<int> clausulas;
    for (int k = i; k < fin; ++k)
        if (l.nivel[k] == d && EsClausula(t, k))
            clausulas.append(k);
    c.finLista = clausulas.isEmpty() ? fin : clausulas.first();
    for (int n = 0; n < clausulas.size(); ++n) {
        const int k = clausulas[n];
        const int hasta = n + 1 < clausulas.size() ? clausulas[n + 1] : fin;
        if (EsPalabra(t, k, "FROM")) {
            c.desde = k + 1;
            c.finDesde = hasta;
        } else if (EsPalabra(t, k, "GROUP")) {
            c.grupo = k + 2;
            c.finGrupo = hasta;
        } else if (EsPalabra(t, k, "HAVING")) {
            c.teniendo = k + 1;
            c.finTeniendo = hasta;
        } else if (EsPalabra(t, k, "ORDER")) {
            c.orden = k + 2;
            c.finOrden = hasta;
            for (int m = k + 2; m < hasta; ++m)
                if (l.nivel[m] == d && EsUnaDe(t, m, {"OFFSET", "FETCH"})) {
                    c.finOrden = m;
                    break;
                }
        }
    }
    return c;
}

// The pieces of [desde, hasta) between the commas at level `d`.
QVector<QPair<int, int>> Elementos(const Lectura &l, int desde, int hasta, int d)
{
    QVector<QPair<int, int>> r;
    int inicio = desde;
    for (int k = desde; k < hasta; ++k)
        if (l.nivel[k] == d && EsSimbolo(l.t, k, ",")) {
            r.append({inicio, k});
            inicio = k + 1;
        }
    if (inicio < hasta)
        r.append({inicio, hasta});
    return r;
}

// A dotted name from `i` on (a, a.b, [x].[y], db.dbo.t): its parts, and the position after it.
QStringList NombrePunteado(const Fichas &t, int i, int *despues)
{
    QStringList partes{Nombre(t[i])};
    int k = i + 1;
    while (EsSimbolo(t, k, ".") && EsNombre(t, k + 1)) {
        partes << Nombre(t[k + 1]);
        k += 2;
    }
    *despues = k;
    return partes;
}

// The tables of a FROM clause by their aliases (and by their own names); derived tables map to an
// empty text (no table to tie a column to). `fuentes` counts the tables and derived tables read.
QHash<QString, QString> Tablas(const Lectura &l, const Consulta &c, int d, int *fuentes)
{
    QHash<QString, QString> tablas;
    *fuentes = 0;
    if (c.desde < 0)
        return tablas;
    const Fichas &t = l.t;
    bool esperaFuente = true;
    int k = c.desde;
    while (k < c.finDesde) {
        if (l.nivel[k] != d) {
            ++k;
            continue;
        }
        if (esperaFuente && (EsSimbolo(t, k, "(") || EsNombre(t, k))) {
            QString tabla;
            if (EsSimbolo(t, k, "(")) {
                k = l.cierre[k] + 1;
            } else {
                const QStringList partes = NombrePunteado(t, k, &k);
                tabla = partes.last();
                tablas.insert(tabla, tabla);
                if (EsSimbolo(t, k, "(")) // a table-valued function
                    k = l.cierre[k] + 1;
            }
            if (EsPalabra(t, k, "AS"))
                ++k;
            if (EsNombre(t, k)) {
                tablas.insert(Nombre(t[k]), tabla);
                ++k;
            }
            ++*fuentes;
            esperaFuente = false;
            continue;
        }
        if (EsSimbolo(t, k, ",") || EsUnaDe(t, k, {"JOIN", "APPLY"}))
            esperaFuente = true;
        else if (EsPalabra(t, k, "WITH") && EsSimbolo(t, k + 1, "("))
            k = l.cierre[k + 1];
        ++k;
    }
    return tablas;
}

// The column an ORDER BY item names, as "TABLE.COLUMN" (or "?.COLUMN" when the table cannot be told);
// empty for anything that is no plain column. `alias` holds the select list's aliases of plain columns,
// and the other aliases with an empty text.
QString ClaveDeColumna(const Fichas &t, int desde, int hasta, const QHash<QString, QString> &tablas,
                       int fuentes, const QHash<QString, QString> &alias)
{
    while (hasta > desde && EsUnaDe(t, hasta - 1, {"ASC", "DESC"}))
        --hasta;
    if (hasta <= desde || !EsNombre(t, desde))
        return QString();
    int despues = desde;
    const QStringList partes = NombrePunteado(t, desde, &despues);
    if (despues != hasta)
        return QString();
    const QString &columna = partes.last();
    if (partes.size() >= 2) {
        const QString &calificador = partes.at(partes.size() - 2);
        const QString tabla = tablas.value(calificador, calificador);
        return (tabla.isEmpty() ? QStringLiteral("@") + calificador : tabla) + u'.' + columna;
    }
    if (alias.contains(columna))
        return alias.value(columna);
    if (fuentes == 1) {
        for (auto it = tablas.cbegin(); it != tablas.cend(); ++it)
            if (!it.value().isEmpty())
                return it.value() + u'.' + columna;
        return QString();
    }
    return QStringLiteral("?.") + columna;
}

struct Referencia {
    QString texto;   // as the statement spells it
    QString columna; // its last part, as the database compares it
};

// The columns an expression of the select list reads at its own query's level: not inside an aggregate,
// a window, or a subquery; not the type or date part a function takes first; not an alias.
QVector<Referencia> Columnas(const Lectura &l, int desde, int hasta)
{
    const Fichas &t = l.t;
    QVector<Referencia> r;
    // "alias = expression"
    if (EsNombre(t, desde) && EsSimbolo(t, desde + 1, "="))
        desde += 2;
    int saltar = -1; // a function's first argument that is no column
    for (int k = desde; k < hasta; ++k) {
        if (EsSimbolo(t, k, "(") && EsPalabra(t, k + 1, "SELECT")) {
            k = l.cierre[k];
            continue;
        }
        if (EsAgregado(t, k) || (EsPalabra(t, k, "OVER") && EsSimbolo(t, k + 1, "("))) {
            k = l.cierre[k + 1];
            continue;
        }
        if (EsPalabra(t, k, "WITHIN") && EsPalabra(t, k + 1, "GROUP") && EsSimbolo(t, k + 2, "(")) {
            k = l.cierre[k + 2];
            continue;
        }
        if (t[k].tipo == Token::Palabra && EsSimbolo(t, k + 1, "(")) {
            if (PrimerArgumentoEsPalabraClave(t, k))
                saltar = k + 2;
            ++k;
            continue;
        }
        if (k == saltar || !EsNombre(t, k) || EsUnaDe(t, k - 1, {"AS", "COLLATE"}))
            continue;
        int despues = k;
        const QStringList partes = NombrePunteado(t, k, &despues);
        // a.*: every column, which this reader does not follow; dbo.F(: a function of the database.
        if (EsSimbolo(t, despues, ".") || EsSimbolo(t, despues, "(")) {
            k = despues;
            continue;
        }
        // "expression alias": a name right after a whole operand, at the end of the item.
        const bool alias =
            despues == hasta && k > desde && partes.size() == 1 &&
            (EsNombre(t, k - 1) || EsSimbolo(t, k - 1, ")") || EsPalabra(t, k - 1, "END") ||
             t[k - 1].tipo == Token::Numero || t[k - 1].tipo == Token::Texto || EsSimbolo(t, k - 1, "?"));
        if (!alias) {
            QString texto;
            for (int m = k; m < despues; ++m)
                texto += t[m].texto;
            r.append({texto, partes.last()});
        }
        k = despues - 1;
    }
    return r;
}

// An aggregate in [desde, hasta) that sums up the query's own rows: not in a subquery, not a window.
bool TieneAgregado(const Lectura &l, int desde, int hasta)
{
    for (int k = desde; k < hasta; ++k) {
        if (EsSimbolo(l.t, k, "(") && EsPalabra(l.t, k + 1, "SELECT")) {
            k = l.cierre[k];
            continue;
        }
        if (EsAgregado(l.t, k) && !EsPalabra(l.t, l.cierre[k + 1] + 1, "OVER"))
            return true;
    }
    return false;
}

Hallazgo Rompe(const QString &construccion, const QString &enTsql, long nativo)
{
    Hallazgo h;
    h.construccion = construccion;
    h.enTsql = enTsql;
    h.nativo = nativo;
    h.deSqlite = false;
    return h;
}

std::optional<Hallazgo> OrdenRepetido(const Lectura &l, const Consulta &c, int d)
{
    if (c.orden < 0)
        return std::nullopt;
    const Fichas &t = l.t;
    int fuentes = 0;
    const QHash<QString, QString> tablas = Tablas(l, c, d, &fuentes);
    // The select list's aliases: ORDER BY may name a column by its alias.
    QHash<QString, QString> alias;
    for (const auto &[a, b] : Elementos(l, c.lista, c.finLista, d))
        if (b - a >= 3 && EsPalabra(t, b - 2, "AS") && EsNombre(t, b - 1))
            alias.insert(Nombre(t[b - 1]), ClaveDeColumna(t, a, b - 2, tablas, fuentes, {}));
    QSet<QString> vistas;
    for (const auto &[a, b] : Elementos(l, c.orden, c.finOrden, d)) {
        const QString clave = ClaveDeColumna(t, a, b, tablas, fuentes, alias);
        if (clave.isEmpty())
            continue;
        if (vistas.contains(clave)) {
            int fin = b;
            while (fin > a && EsUnaDe(t, fin - 1, {"ASC", "DESC"}))
                --fin;
            QString texto;
            for (int m = a; m < fin; ++m)
                texto += (m > a && t[m].tipo == Token::Palabra && t[m - 1].tipo == Token::Palabra
                              ? QStringLiteral(" ")
                              : QString()) +
                         t[m].texto;
            return Rompe(QStringLiteral("la columna %1 dos veces en ORDER BY").arg(texto),
                         QStringLiteral("cada columna una sola vez en ORDER BY"), 169);
        }
        vistas.insert(clave);
    }
    return std::nullopt;
}

std::optional<Hallazgo> ColumnaSinAgrupar(const Lectura &l, const Consulta &c, int d)
{
    const bool agrupada = c.grupo >= 0 || TieneAgregado(l, c.lista, c.finLista) ||
                          (c.teniendo >= 0 && TieneAgregado(l, c.teniendo, c.finTeniendo));
    if (!agrupada)
        return std::nullopt;
    // Lenient on purpose: a column named anywhere in GROUP BY (also inside an expression) counts as
    // grouped.
    QSet<QString> agrupadas;
    if (c.grupo >= 0)
        for (int k = c.grupo; k < c.finGrupo; ++k)
            if (EsNombre(l.t, k))
                agrupadas.insert(Nombre(l.t[k]));
    for (const auto &[a, b] : Elementos(l, c.lista, c.finLista, d))
        for (const Referencia &r : Columnas(l, a, b))
            if (!agrupadas.contains(r.columna))
                return Rompe(
                    QStringLiteral("la columna %1 sin agrupar ni resumir").arg(r.texto),
                    QStringLiteral("%1 en GROUP BY, o dentro de MAX(, MIN(, SUM( o COUNT(").arg(r.texto),
                    8120);
    return std::nullopt;
}

} // namespace

std::optional<Hallazgo> BuscarLimite(const QVector<SqlDialect::Token> &fichas)
{
    int marcas = 0;
    for (const Token &x : fichas)
        if (x.tipo == Token::Simbolo && x.texto == u"?")
            ++marcas;
    if (marcas > kMaxParametros)
        return Rompe(QStringLiteral("%1 parámetros").arg(marcas),
                     QStringLiteral("hasta %1 por instrucción: enviar por partes o unir con una tabla")
                         .arg(kMaxParametros),
                     8003);

    const Lectura l = Leer(fichas);
    for (int i = 0; i < fichas.size(); ++i) {
        if (!EsPalabra(fichas, i, "SELECT"))
            continue;
        const Consulta c = Partes(l, i);
        if (auto h = OrdenRepetido(l, c, l.nivel[i]))
            return h;
        if (auto h = ColumnaSinAgrupar(l, c, l.nivel[i]))
            return h;
    }
    return std::nullopt;
}

} // namespace ChequeoDialecto
