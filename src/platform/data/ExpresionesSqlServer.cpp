#include "ExpresionesSqlServer.h"

#include <QHash>

#include <algorithm>

namespace ChequeoDialecto
{

using SqlDialect::Token;

namespace
{

// [desde, hasta) of one clause of a query.
struct Tramo {
    int desde = -1, hasta = -1;
    bool contiene(int k) const { return k >= desde && k < hasta; }
};

// The name `columna` stands as a name somewhere outside the query's clauses `fuera` and the alias at
// `posAlias`: a source may have a column of that name.
bool UsadaComoColumna(const Fichas &t, const QString &columna, const QVector<Tramo> &fuera, int posAlias)
{
    for (int k = 0; k < t.size(); ++k)
        if (k != posAlias && EsNombre(t, k) && Nombre(t[k]) == columna &&
            std::none_of(fuera.cbegin(), fuera.cend(), [k](const Tramo &x) { return x.contiene(k); }))
            return true;
    return false;
}

Hallazgo AliasMalUsado(const Fichas &t, const char *clausula, const Referencia &r, const Item &it)
{
    const QString expresion = TextoDe(t, it.desde, it.hasta);
    const QString enClausula = QLatin1String(clausula);
    if (enClausula == QLatin1String("ORDER BY"))
        return Rompe(
            QStringLiteral("%1, un alias de la lista del SELECT, dentro de una expresión de ORDER BY")
                .arg(r.texto),
            QStringLiteral("el alias solo en ORDER BY, o dentro de la expresión %1 en su lugar")
                .arg(expresion),
            207);
    if (enClausula == QLatin1String("HAVING"))
        return Rompe(QStringLiteral("en HAVING %1, un alias de la lista del SELECT").arg(r.texto),
                     QStringLiteral("repetir en HAVING el agregado mismo, %1, no su alias").arg(expresion),
                     207);
    return Rompe(QStringLiteral("en %1 %2, un alias de la lista del SELECT").arg(enClausula, r.texto),
                 QStringLiteral("en %1 la expresión misma, %2, no su alias").arg(enClausula, expresion), 207);
}

// A "(" that opens a function's arguments (IIF(, dbo.FN(, [FN]() or a window (OVER (): what stands
// inside is the function's. After a keyword of an expression it only groups.
bool AbreArgumentos(const Fichas &t, int k)
{
    if (!EsSimbolo(t, k, "(") || k == 0)
        return false;
    const Token &antes = t[k - 1];
    if (antes.tipo == Token::Corchete || antes.tipo == Token::Comillas)
        return true;
    return antes.tipo == Token::Palabra &&
           !EsUnaDe(t, k - 1, {"SELECT", "DISTINCT", "ALL",    "AND", "OR",  "NOT",   "CASE",
                               "WHEN",   "THEN",     "ELSE",   "BY",  "IS",  "LIKE",  "BETWEEN",
                               "ON",     "WHERE",    "HAVING", "AS",  "SET", "RETURN"});
}

// The first comparison of [desde, hasta) that stands as a value: not inside a function's arguments or
// a subquery (read on their own), nor between a searched CASE's WHEN and THEN, which take conditions; a
// CASE's results, and the values a simple CASE compares, are values. -1 when there is none.
int ComparacionSuelta(const Lectura &l, int desde, int hasta)
{
    const Fichas &t = l.t;
    struct Caso {
        bool buscado;     // CASE WHEN ...: its WHENs take conditions
        bool enCondicion; // between such a WHEN and its THEN
    };
    QVector<Caso> casos;
    for (int k = desde; k < hasta; ++k) {
        if (EsSimbolo(t, k, "(") && (EsPalabra(t, k + 1, "SELECT") || AbreArgumentos(t, k))) {
            k = l.cierre[k];
            continue;
        }
        if (EsPalabra(t, k, "CASE"))
            casos.append({EsPalabra(t, k + 1, "WHEN"), false});
        else if (EsPalabra(t, k, "END") && !casos.isEmpty())
            casos.removeLast();
        else if (EsPalabra(t, k, "WHEN") && !casos.isEmpty())
            casos.last().enCondicion = casos.last().buscado;
        else if (EsUnaDe(t, k, {"THEN", "ELSE"}) && !casos.isEmpty())
            casos.last().enCondicion = false;
        else if (EsComparacion(t, k) && (casos.isEmpty() || !casos.last().enCondicion))
            return k;
    }
    return -1;
}

// A quoted name where a value goes: after a comparison, LIKE, THEN, ELSE or "+", or as an item of an
// IN (...) or VALUES (...) list.
bool EnLugarDeValor(const Lectura &l, int k)
{
    const Fichas &t = l.t;
    if (EsComparacion(t, k - 1) || EsUnaDe(t, k - 1, {"LIKE", "THEN", "ELSE"}) || EsSimbolo(t, k - 1, "+"))
        return true;
    if (!EsSimbolo(t, k - 1, "(") && !EsSimbolo(t, k - 1, ","))
        return false;
    for (int j = k - 1; j >= 0; --j)
        if (EsSimbolo(t, j, "(") && l.cierre[j] > k && l.nivel[j] == l.nivel[k] - 1)
            return EsUnaDe(t, j - 1, {"IN", "VALUES"});
    return false;
}

// Where the condition that begins at `desde` ends: at the next clause or statement of its level, or
// the ")" that closes it.
int FinDeCondicion(const Lectura &l, int desde)
{
    const Fichas &t = l.t;
    if (desde >= t.size())
        return int(t.size());
    const int d = l.nivel[desde];
    int casos = 0;
    for (int k = desde; k < t.size(); ++k) {
        if (l.nivel[k] < d)
            return k;
        if (l.nivel[k] > d)
            continue;
        if (EsPalabra(t, k, "CASE")) {
            ++casos;
        } else if (EsPalabra(t, k, "END")) {
            if (casos == 0)
                return k;
            --casos;
        } else if (casos == 0 && (EsClausula(t, k) || TerminaConsulta(t, k) ||
                                  EsUnaDe(t, k, {"BEGIN", "ELSE", "IF", "WHILE", "OUTPUT"}))) {
            return k;
        }
    }
    return int(t.size());
}

// [desde, hasta) says something true or false at its own level: a comparison, LIKE, IN, BETWEEN, IS,
// EXISTS, a full-text predicate, CURRENT OF.
bool EsPredicado(const Lectura &l, int desde, int hasta)
{
    const Fichas &t = l.t;
    const int d = l.nivel[desde];
    int casos = 0;
    for (int k = desde; k < hasta; ++k) {
        if (l.nivel[k] != d)
            continue;
        if (EsPalabra(t, k, "CASE"))
            ++casos;
        else if (EsPalabra(t, k, "END") && casos > 0)
            --casos;
        else if (casos == 0 &&
                 (EsComparacion(t, k) || EsUnaDe(t, k, {"LIKE", "IN", "BETWEEN", "IS", "EXISTS"}) ||
                  (EsUnaDe(t, k, {"CONTAINS", "FREETEXT", "UPDATE"}) && EsSimbolo(t, k + 1, "(")) ||
                  (EsPalabra(t, k, "CURRENT") && EsPalabra(t, k + 1, "OF"))))
            return true;
    }
    return false;
}

// The predicates of the condition [desde, hasta): its pieces between its own AND and OR (not the AND of
// a BETWEEN), each with the NOTs in front of it.
QVector<QPair<int, int>> Predicados(const Lectura &l, int desde, int hasta)
{
    const Fichas &t = l.t;
    QVector<QPair<int, int>> r;
    const int d = l.nivel[desde];
    int inicio = desde;
    int casos = 0;
    bool entre = false; // a BETWEEN waits for its AND
    for (int k = desde; k < hasta; ++k) {
        if (l.nivel[k] != d)
            continue;
        if (EsPalabra(t, k, "CASE")) {
            ++casos;
        } else if (EsPalabra(t, k, "END") && casos > 0) {
            --casos;
        } else if (casos == 0 && EsPalabra(t, k, "BETWEEN")) {
            entre = true;
        } else if (casos == 0 && EsPalabra(t, k, "AND") && entre) {
            entre = false;
        } else if (casos == 0 && EsUnaDe(t, k, {"AND", "OR"})) {
            r.append({inicio, k});
            inicio = k + 1;
        }
    }
    r.append({inicio, hasta});
    return r;
}

// The first predicate of the condition [desde, hasta) that is a bare value, NOT in front of it
// included; {-1, -1} when every one compares. A predicate in parentheses is a condition of its own,
// read in its turn (without recursion: the nesting of a text has no bound).
QPair<int, int> PredicadoSuelto(const Lectura &l, int desde, int hasta)
{
    const Fichas &t = l.t;
    struct Pendiente {
        int desde, hasta;
        bool suelto; // a bare predicate; else a condition still to read
    };
    QVector<Pendiente> pendientes{{desde, hasta, false}};
    while (!pendientes.isEmpty()) {
        const Pendiente p = pendientes.takeLast();
        if (p.suelto)
            return {p.desde, p.hasta};
        if (p.desde >= p.hasta)
            continue;
        const QVector<QPair<int, int>> predicados = Predicados(l, p.desde, p.hasta);
        // Pushed last to first, so that they are read in their order.
        for (qsizetype n = predicados.size() - 1; n >= 0; --n) {
            const auto [inicio, fin] = predicados[n];
            int a = inicio;
            while (a < fin && EsPalabra(t, a, "NOT"))
                ++a;
            if (a < fin && EsSimbolo(t, a, "(") && l.cierre[a] == fin - 1 && !EsPalabra(t, a + 1, "SELECT"))
                pendientes.append({a + 1, fin - 1, false});
            else if (a < fin && !EsPredicado(l, a, fin))
                pendientes.append({inicio, fin, true});
        }
    }
    return {-1, -1};
}

} // namespace

// The select list is read after FROM, WHERE, GROUP BY and HAVING: a name there that the statement gives
// only as an alias of the list is no column (error 207). ORDER BY, read last, sees an alias alone, not
// inside an expression. A name the statement also uses as a column anywhere else passes (a source may
// have such a column).
std::optional<Hallazgo> AliasFueraDeLista(const Lectura &l, const Consulta &c, const QVector<Item> &items,
                                          const QStringList &tablas, const ColumnaDeTabla &tieneColumna)
{
    // SQL Server reads a column of a source before an alias of the list, as SQLite does too.
    const auto esColumna = [&](const QString &nombre) {
        return tieneColumna && std::any_of(tablas.cbegin(), tablas.cend(),
                                           [&](const QString &tabla) { return tieneColumna(tabla, nombre); });
    };
    const Fichas &t = l.t;
    const QVector<Tramo> clausulas = {
        {c.donde, c.finDonde}, {c.grupo, c.finGrupo}, {c.teniendo, c.finTeniendo}, {c.orden, c.finOrden}};
    struct Lugar {
        Tramo tramo;
        const char *clausula;
    };
    QVector<Lugar> lugares = {{clausulas[0], "WHERE"}, {clausulas[1], "GROUP BY"}, {clausulas[2], "HAVING"}};
    if (c.orden >= 0)
        for (auto [a, b] : Elementos(l, c.orden, c.finOrden, c.nivel)) {
            while (b > a && EsUnaDe(t, b - 1, {"ASC", "DESC"}))
                --b;
            if (b > a + 1) // an alias alone is what ORDER BY may name
                lugares.append({{a, b}, "ORDER BY"});
        }
    for (const Lugar &lugar : lugares) {
        if (lugar.tramo.desde < 0)
            continue;
        for (const Referencia &r : Columnas(l, lugar.tramo.desde, lugar.tramo.hasta, true)) {
            if (!r.calificador.isEmpty())
                continue;
            const auto it = std::find_if(items.cbegin(), items.cend(),
                                         [&](const Item &i) { return i.alias == r.columna; });
            if (it != items.cend() && !UsadaComoColumna(t, r.columna, clausulas, it->posAlias) &&
                !esColumna(r.columna))
                return AliasMalUsado(t, lugar.clausula, r, *it);
        }
    }
    return std::nullopt;
}

// SQL Server has no truth values: a comparison is a condition, never a value of a select list, of GROUP
// BY or of ORDER BY (error 102), as SQLite's "IMPORTE > 0 AS POSITIVO" is.
std::optional<Hallazgo> ComparacionComoValor(const Lectura &l, const Consulta &c, const QVector<Item> &items)
{
    const Fichas &t = l.t;
    QVector<Tramo> valores;
    for (const Item &it : items) {
        // "@total = SUM(x)" sets a variable and "'Total' = SUM(x)" names the column: that "=" compares
        // nothing.
        const bool asigna = it.desde < t.size() && EsSimbolo(t, it.desde + 1, "=") &&
                            (t[it.desde].tipo == Token::Texto ||
                             (t[it.desde].tipo == Token::Palabra && t[it.desde].texto.startsWith(u'@')));
        valores.append({asigna ? it.desde + 2 : it.desde, it.hasta});
    }
    for (const Tramo &clausula : {Tramo{c.grupo, c.finGrupo}, Tramo{c.orden, c.finOrden}})
        if (clausula.desde >= 0)
            for (const auto &[a, b] : Elementos(l, clausula.desde, clausula.hasta, c.nivel))
                valores.append({a, b});
    for (const Tramo &v : valores)
        if (const int k = ComparacionSuelta(l, v.desde, v.hasta); k >= 0)
            return Rompe(QStringLiteral("%1 como valor (SQL Server no tiene valores de verdad)")
                             .arg(TextoDe(t, v.desde, v.hasta)),
                         QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(TextoDe(t, v.desde, v.hasta)),
                         102);
    return std::nullopt;
}

// A function's arguments are values: a comparison among them (SUM(IMPORTE > 0), ISNULL(SALDO > 0, 0),
// MAX(FECHA >= '20260101')) is refused as SQL Server refuses it (error 102), and SQLite would sum its 1s
// and 0s. IIF's first argument is its condition. Only calls count: not the parentheses after a word
// that takes a condition or a list (IF, WHILE, CHECK, JOIN, IN...).
std::optional<Hallazgo> ComparacionEnArgumentos(const Lectura &l)
{
    const Fichas &t = l.t;
    for (int k = 1; k < t.size(); ++k) {
        if (!AbreArgumentos(t, k) || EsPalabra(t, k + 1, "SELECT") ||
            EsUnaDe(t, k - 1,
                    {"IF",     "WHILE",  "CHECK",     "JOIN",  "APPLY",   "FROM",   "IN",     "INTO",
                     "EXISTS", "VALUES", "OVER",      "WITH",  "TABLE",   "KEY",    "UNIQUE", "REFERENCES",
                     "ANY",    "SOME",   "OPTION",    "USING", "TOP",     "OUTPUT", "EXEC",   "EXECUTE",
                     "VIEW",   "INDEX",  "PROCEDURE", "PROC",  "FUNCTION"}))
            continue;
        const QVector<QPair<int, int>> argumentos = Elementos(l, k + 1, l.cierre[k], l.nivel[k] + 1);
        for (qsizetype n = EsPalabra(t, k - 1, "IIF") ? 1 : 0; n < argumentos.size(); ++n) {
            const auto [a, b] = argumentos[n];
            if (ComparacionSuelta(l, a, b) < 0)
                continue;
            const QString argumento = TextoDe(t, a, b);
            return Rompe(QStringLiteral("%1 como argumento de %2( (SQL Server no tiene valores de verdad)")
                             .arg(argumento, t[k - 1].texto),
                         QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(argumento), 102);
        }
    }
    return std::nullopt;
}

// With QUOTED_IDENTIFIER ON, as every ODBC connection has it, "FC" names a column, never a text; SQLite
// takes a quoted name that names no column for a text. A quoted name where a value is compared, joined
// or listed, that the statement names nowhere else, is such a text (error 207).
std::optional<Hallazgo> ComillasComoTexto(const Lectura &l)
{
    const Fichas &t = l.t;
    if (std::none_of(t.cbegin(), t.cend(), [](const Token &x) { return x.tipo == Token::Comillas; }))
        return std::nullopt;
    QHash<QString, int> nombres; // how many times the statement names each name
    for (int m = 0; m < t.size(); ++m)
        if (EsNombre(t, m))
            ++nombres[Nombre(t[m])];
    for (int k = 0; k < t.size(); ++k) {
        if (t[k].tipo != Token::Comillas || EsSimbolo(t, k + 1, ".") || EsSimbolo(t, k - 1, ".") ||
            !EnLugarDeValor(l, k) || nombres.value(Nombre(t[k])) > 1)
            continue;
        QString texto = t[k].texto.mid(1, t[k].texto.size() - 2);
        texto.replace(QLatin1String("\"\""), QLatin1String("\""))
            .replace(QLatin1String("'"), QLatin1String("''"));
        return Rompe(QStringLiteral("%1 como texto (entre comillas dobles es el nombre de una columna)")
                         .arg(t[k].texto),
                     QStringLiteral("el texto entre apóstrofos: '%1'").arg(texto), 207);
    }
    return std::nullopt;
}

// WHERE and HAVING take conditions: a bare value, which SQLite takes for true when it is not zero, SQL
// Server refuses (error 4145).
std::optional<Hallazgo> CondicionSinComparacion(const Lectura &l)
{
    const Fichas &t = l.t;
    for (int k = 0; k < t.size(); ++k) {
        if (!EsUnaDe(t, k, {"WHERE", "HAVING"}))
            continue;
        const QPair<int, int> suelto = PredicadoSuelto(l, k + 1, FinDeCondicion(l, k + 1));
        if (suelto.first < 0)
            continue;
        int valor = suelto.first;
        while (EsPalabra(t, valor, "NOT"))
            ++valor;
        return Rompe(
            QStringLiteral("%1 %2, un valor donde va una condición")
                .arg(t[k].texto.toUpper(), TextoDe(t, suelto.first, suelto.second)),
            QStringLiteral("una comparación: %1 = 0, %1 <> 0...").arg(TextoDe(t, valor, suelto.second)),
            4145);
    }
    return std::nullopt;
}

} // namespace ChequeoDialecto
