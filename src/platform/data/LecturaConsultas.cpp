#include "LecturaConsultas.h"

#include <QHash>
#include <QSet>
#include <utility>

namespace ChequeoDialecto
{

using SqlDialect::Token;

namespace
{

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

// Functions whose first argument is a type or a date part, never a column.
bool PrimerArgumentoEsPalabraClave(const Fichas &t, int i)
{
    return EsUnaDe(t, i,
                   {"CONVERT", "TRY_CONVERT", "DATEADD", "DATEDIFF", "DATEDIFF_BIG", "DATEPART", "DATENAME",
                    "DATETRUNC", "DATE_BUCKET"});
}

// Values that need no column: an alias may follow them ("NULL SALDO", "@desde DESDE").
bool EsValorSinColumna(const Fichas &t, int i)
{
    return (i >= 0 && i < t.size() && t[i].tipo == Token::Palabra && t[i].texto.startsWith(u'@')) ||
           EsUnaDe(t, i,
                   {"NULL", "CURRENT_TIMESTAMP", "CURRENT_USER", "SESSION_USER", "SYSTEM_USER", "USER",
                    "CURRENT_DATE"});
}

// A token that ends a whole operand: a name right after it is an alias ("SUM(x) TOTAL").
bool TerminaOperando(const Fichas &t, int i)
{
    return EsNombre(t, i) || EsSimbolo(t, i, ")") || EsSimbolo(t, i, "?") || EsPalabra(t, i, "END") ||
           (i >= 0 && i < t.size() && (t[i].tipo == Token::Numero || t[i].tipo == Token::Texto)) ||
           EsValorSinColumna(t, i);
}

// "MAX" as the length of a type (VARCHAR(MAX)), not a column.
bool EsLargoMax(const Fichas &t, int i)
{
    return EsPalabra(t, i, "MAX") && EsSimbolo(t, i - 1, "(") && EsSimbolo(t, i + 1, ")") &&
           EsUnaDe(t, i - 2, {"VARCHAR", "NVARCHAR", "VARBINARY"});
}

// The token as the database compares it: a name without brackets or quotes, in upper case.
QString FichaNormalizada(const Token &x)
{
    return x.tipo == Token::Palabra || x.tipo == Token::Corchete || x.tipo == Token::Comillas ? Nombre(x)
                                                                                              : x.texto;
}

// The name at `k` qualifies the one after its point (a.FECHA): a.FECHA and FECHA are one column of the
// query's sources, as far as the tokens tell, so the qualifier and its point do not count.
bool EsCalificador(const Fichas &t, int k, int hasta)
{
    if (EsSimbolo(t, k, ".") && k > 0 && EsCalificador(t, k - 1, hasta))
        return true;
    return (t[k].tipo == Token::Palabra || t[k].tipo == Token::Corchete || t[k].tipo == Token::Comillas) &&
           EsSimbolo(t, k + 1, ".") && k + 2 < hasta && EsNombre(t, k + 2);
}

} // namespace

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

// Called as these, a word sums up the rows of its group.
bool EsAgregado(const Fichas &t, int i)
{
    return EsUnaDe(t, i,
                   {"COUNT", "COUNT_BIG", "SUM", "AVG", "MIN", "MAX", "STDEV", "STDEVP", "VAR", "VARP",
                    "STRING_AGG", "CHECKSUM_AGG", "GROUPING", "GROUPING_ID", "APPROX_COUNT_DISTINCT"}) &&
           EsSimbolo(t, i + 1, "(") && !EsSimbolo(t, i - 1, ".");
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
    c.nivel = d;
    c.select = select;
    c.fin = fin;
    const bool deUnion = EsUnaDe(t, select - 1, {"UNION", "EXCEPT", "INTERSECT"}) ||
                         (EsPalabra(t, select - 1, "ALL") && EsPalabra(t, select - 2, "UNION"));
    int i = select + 1;
    for (; EsUnaDe(t, i, {"DISTINCT", "ALL"}); ++i)
        c.distinta = c.distinta || EsPalabra(t, i, "DISTINCT");
    if (EsPalabra(t, i, "TOP")) {
        c.conTop = true;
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
        } else if (EsPalabra(t, k, "WHERE")) {
            c.donde = k + 1;
            c.finDonde = hasta;
        } else if (EsPalabra(t, k, "GROUP")) {
            c.grupo = k + 2;
            c.finGrupo = hasta;
        } else if (EsPalabra(t, k, "HAVING")) {
            c.teniendo = k + 1;
            c.finTeniendo = hasta;
        } else if (EsPalabra(t, k, "FOR")) {
            c.conFor = true;
        } else if (EsPalabra(t, k, "ORDER")) {
            c.orden = k + 2;
            c.finOrden = hasta;
            for (int m = k + 2; m < hasta; ++m)
                if (l.nivel[m] == d && EsUnaDe(t, m, {"OFFSET", "FETCH"})) {
                    c.finOrden = m;
                    c.conOffset = true;
                    break;
                }
            if (deUnion) {
                std::swap(c.orden, c.ordenUnion);
                std::swap(c.finOrden, c.finOrdenUnion);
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

Fuentes FuentesDe(const Lectura &l, const Consulta &c)
{
    Fuentes f;
    if (c.desde < 0)
        return f;
    const Fichas &t = l.t;
    bool esperaFuente = true;
    int k = c.desde;
    while (k < c.finDesde) {
        if (l.nivel[k] != c.nivel) {
            ++k;
            continue;
        }
        if (esperaFuente && (EsSimbolo(t, k, "(") || EsNombre(t, k))) {
            QString tabla;
            if (EsSimbolo(t, k, "(")) {
                k = l.cierre[k] + 1;
            } else {
                tabla = NombrePunteado(t, k, &k).last();
                if (EsSimbolo(t, k, "(")) // a table-valued function
                    k = l.cierre[k] + 1;
                else
                    f.tablas << tabla;
            }
            if (EsPalabra(t, k, "AS"))
                ++k;
            QString fuente = tabla;
            if (EsNombre(t, k)) {
                fuente = Nombre(t[k]);
                ++k;
            }
            if (!fuente.isEmpty())
                f.porNombre.insert(fuente, fuente);
            if (!tabla.isEmpty() && !f.porNombre.contains(tabla))
                f.porNombre.insert(tabla, fuente);
            ++f.cuantas;
            esperaFuente = false;
            continue;
        }
        if (EsSimbolo(t, k, ",") || EsUnaDe(t, k, {"JOIN", "APPLY"}))
            esperaFuente = true;
        else if (EsPalabra(t, k, "WITH") && EsSimbolo(t, k + 1, "("))
            k = l.cierre[k + 1];
        ++k;
    }
    return f;
}

QVector<Item> ItemsDeLista(const Lectura &l, const Consulta &c)
{
    QVector<Item> items;
    for (const auto &[a, b] : Elementos(l, c.lista, c.finLista, c.nivel))
        items.append(LeeItem(l.t, a, b));
    return items;
}

Item LeeItem(const Fichas &t, int a, int b)
{
    const auto esTexto = [&](int i) { return i >= 0 && i < t.size() && t[i].tipo == Token::Texto; };
    Item it{a, b, QString(), -1};
    if (b - a >= 3 && (EsNombre(t, a) || esTexto(a)) && EsSimbolo(t, a + 1, "=")) {
        it.desde = a + 2;
        it.posAlias = a;
    } else if (b - a >= 3 && EsPalabra(t, b - 2, "AS") && (EsNombre(t, b - 1) || esTexto(b - 1))) {
        it.hasta = b - 2;
        it.posAlias = b - 1;
    } else if (b - a >= 2 && EsNombre(t, b - 1) && TerminaOperando(t, b - 2)) {
        it.hasta = b - 1;
        it.posAlias = b - 1;
    }
    if (esTexto(it.posAlias)) {
        // N'a' names the column a, as 'a' does.
        const QString &x = t[it.posAlias].texto;
        const qsizetype inicio = x.indexOf(u'\'') + 1;
        it.alias =
            x.mid(inicio, x.size() - inicio - 1).replace(QLatin1String("''"), QLatin1String("'")).toUpper();
    } else if (it.posAlias >= 0) {
        it.alias = Nombre(t[it.posAlias]);
    }
    return it;
}

QString ExpresionDeItem(const QString &item)
{
    Fichas t;
    QVector<int> inicio; // where each token begins in `item`
    int posicion = 0;
    for (const Token &x : SqlDialect::Tokenizar(item)) {
        if (x.tipo != Token::Espacio && x.tipo != Token::Comentario) {
            t.append(x);
            inicio.append(posicion);
        }
        posicion += int(x.texto.size());
    }
    const Item it = LeeItem(t, 0, int(t.size()));
    if (it.posAlias < 0 || it.hasta <= it.desde)
        return item.trimmed();
    const int desde = inicio[it.desde];
    const int hasta = inicio[it.hasta - 1] + int(t[it.hasta - 1].texto.size());
    return item.mid(desde, hasta - desde).trimmed();
}

QString TitulosConAs(const QString &sql)
{
    if (!sql.contains(u'='))
        return sql;
    const QVector<Token> todos = SqlDialect::Tokenizar(sql);
    Fichas t;
    QVector<int> indice; // where each significant token stands in `todos`
    for (int k = 0; k < todos.size(); ++k)
        if (todos[k].tipo != Token::Espacio && todos[k].tipo != Token::Comentario) {
            t.append(todos[k]);
            indice.append(k);
        }
    const Lectura l = Leer(t);
    QSet<int> quitados;
    QHash<int, QString> detras; // after the expression's last token: " AS a"
    for (int i = 0; i < t.size(); ++i) {
        if (!EsPalabra(t, i, "SELECT"))
            continue;
        for (const Item &it : ItemsDeLista(l, Partes(l, i))) {
            if (it.posAlias < 0 || it.posAlias >= it.desde || it.hasta <= it.desde)
                continue;
            // The caption, its "=" and the blanks up to the expression go; the caption follows it.
            for (int k = indice[it.posAlias]; k < indice[it.desde]; ++k)
                quitados.insert(k);
            detras[indice[it.hasta - 1]] += QStringLiteral(" AS ") + t[it.posAlias].texto;
        }
    }
    if (quitados.isEmpty())
        return sql;
    QString s;
    s.reserve(sql.size() + 8);
    for (int k = 0; k < todos.size(); ++k) {
        if (!quitados.contains(k))
            s += todos[k].texto;
        if (const auto d = detras.constFind(k); d != detras.cend())
            s += *d;
    }
    return s;
}

// The column a piece names, as "SOURCE.COLUMN" ("?.COLUMN" when the source cannot be told); empty for
// anything that is no plain column. `alias` holds the select list's aliases of plain columns, and the
// other aliases with an empty text.
QString ClaveDeColumna(const Fichas &t, int desde, int hasta, const Fuentes &f,
                       const QHash<QString, QString> &alias)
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
        return f.porNombre.value(calificador, calificador) + u'.' + columna;
    }
    if (alias.contains(columna))
        return alias.value(columna);
    if (f.cuantas == 1 && !f.porNombre.isEmpty())
        return f.porNombre.cbegin().value() + u'.' + columna;
    return QStringLiteral("?.") + columna;
}

// Two keys of ClaveDeColumna that may be one column: the same column of the same source, or of a
// source not told.
bool MismaColumna(const QString &a, const QString &b)
{
    const qsizetype pa = a.lastIndexOf(u'.'), pb = b.lastIndexOf(u'.');
    if (QStringView(a).sliced(pa) != QStringView(b).sliced(pb))
        return false;
    const QStringView fa = QStringView(a).first(pa), fb = QStringView(b).first(pb);
    return fa == fb || fa == u"?" || fb == u"?";
}

QHash<QString, QString> AliasDeLista(const Fichas &t, const QVector<Item> &items, const Fuentes &f)
{
    QHash<QString, QString> alias;
    for (const Item &it : items)
        if (!it.alias.isEmpty() && !alias.contains(it.alias))
            alias.insert(it.alias, ClaveDeColumna(t, it.desde, it.hasta, f, {}));
    return alias;
}

// The columns [desde, hasta) reads at its own query's level: not inside an aggregate, a window or a
// subquery; not the type or date part a function takes first, nor a type's length.
QVector<Referencia> Columnas(const Lectura &l, int desde, int hasta, bool resumidas)
{
    const Fichas &t = l.t;
    QVector<Referencia> r;
    int saltar = -1; // a function's first argument that is no column
    for (int k = desde; k < hasta; ++k) {
        if (EsSimbolo(t, k, "(") && EsPalabra(t, k + 1, "SELECT")) {
            k = l.cierre[k];
            continue;
        }
        if (!resumidas && (EsAgregado(t, k) || (EsPalabra(t, k, "OVER") && EsSimbolo(t, k + 1, "(")))) {
            k = l.cierre[k + 1];
            continue;
        }
        if (!resumidas && EsPalabra(t, k, "WITHIN") && EsPalabra(t, k + 1, "GROUP") &&
            EsSimbolo(t, k + 2, "(")) {
            k = l.cierre[k + 2];
            continue;
        }
        if (t[k].tipo == Token::Palabra && EsSimbolo(t, k + 1, "(")) {
            if (PrimerArgumentoEsPalabraClave(t, k))
                saltar = k + 2;
            ++k;
            continue;
        }
        if (k == saltar || !EsNombre(t, k) || EsUnaDe(t, k - 1, {"AS", "COLLATE"}) || EsLargoMax(t, k))
            continue;
        int despues = k;
        const QStringList partes = NombrePunteado(t, k, &despues);
        // a.*: every column, which this reader does not follow; dbo.F(: a function of the database.
        if (EsSimbolo(t, despues, ".") || EsSimbolo(t, despues, "(")) {
            k = despues;
            continue;
        }
        QString texto;
        for (int m = k; m < despues; ++m)
            texto += t[m].texto;
        r.append({texto, partes.last(), partes.size() >= 2 ? partes.at(partes.size() - 2) : QString(), k});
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

// A piece of the statement as it reads, ASC or DESC left out.
QString TextoDe(const Fichas &t, int desde, int hasta)
{
    while (hasta > desde && EsUnaDe(t, hasta - 1, {"ASC", "DESC"}))
        --hasta;
    QString texto;
    for (int m = desde; m < hasta; ++m)
        texto +=
            (m > desde && t[m].tipo == Token::Palabra && t[m - 1].tipo == Token::Palabra ? QStringLiteral(" ")
                                                                                         : QString()) +
            t[m].texto;
    return texto;
}

// An ORDER BY item that names a select list's alias, or its place in the list ("ORDER BY 2").
bool OrdenPorAliasOLugar(const Fichas &t, int desde, int hasta, const QHash<QString, QString> &alias)
{
    while (hasta > desde && EsUnaDe(t, hasta - 1, {"ASC", "DESC"}))
        --hasta;
    return hasta == desde + 1 &&
           (t[desde].tipo == Token::Numero || (EsNombre(t, desde) && alias.contains(Nombre(t[desde]))));
}

bool EsComparacion(const Fichas &t, int i)
{
    return (i >= 0 && i < t.size() && t[i].tipo == Token::Simbolo &&
            (t[i].texto == u"=" || t[i].texto == u"<>" || t[i].texto == u"!=" || t[i].texto == u"<" ||
             t[i].texto == u">" || t[i].texto == u"<=" || t[i].texto == u">=" || t[i].texto == u"!<" ||
             t[i].texto == u"!>"));
}

bool EsAsterisco(const Fichas &t, const Item &it)
{
    return (it.hasta == it.desde + 1 && EsSimbolo(t, it.desde, "*")) ||
           (it.hasta >= it.desde + 3 && EsSimbolo(t, it.hasta - 1, "*") && EsSimbolo(t, it.hasta - 2, "."));
}

QStringList Normalizada(const Fichas &t, int desde, int hasta)
{
    while (hasta > desde && EsUnaDe(t, hasta - 1, {"ASC", "DESC"}))
        --hasta;
    QStringList r;
    for (int k = desde; k < hasta; ++k)
        if (!EsCalificador(t, k, hasta))
            r << FichaNormalizada(t[k]);
    return r;
}

int FinDeExpresion(const Fichas &t, int k, int hasta, const QStringList &expresion)
{
    for (qsizetype n = 0; n < expresion.size(); ++k) {
        if (k >= hasta)
            return -1;
        if (EsCalificador(t, k, hasta))
            continue;
        if (FichaNormalizada(t[k]) != expresion[n])
            return -1;
        ++n;
    }
    return k;
}

} // namespace ChequeoDialecto
