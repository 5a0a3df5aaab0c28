#include "LimitesSqlServer.h"

#include "ExpresionesSqlServer.h"
#include "LecturaConsultas.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace ChequeoDialecto
{

namespace
{

using SqlDialect::Token;

std::optional<Hallazgo> OrdenRepetido(const Lectura &l, const Consulta &c, const Fuentes &f,
                                      const QHash<QString, QString> &alias)
{
    if (c.orden < 0)
        return std::nullopt;
    const Fichas &t = l.t;
    QSet<QString> vistas;
    for (const auto &[a, b] : Elementos(l, c.orden, c.finOrden, c.nivel)) {
        const QString clave = ClaveDeColumna(t, a, b, f, alias);
        if (clave.isEmpty())
            continue;
        if (vistas.contains(clave))
            return Rompe(QStringLiteral("la columna %1 dos veces en ORDER BY").arg(TextoDe(t, a, b)),
                         QStringLiteral("cada columna una sola vez en ORDER BY"), 169);
        vistas.insert(clave);
    }
    return std::nullopt;
}

// With DISTINCT, SQL Server orders only by what the select list shows (error 145): a column of the
// list, an alias, a place, or an expression as the list writes it. A list with "*", or an ORDER BY
// item that names no column, is left alone: the reader cannot tell.
std::optional<Hallazgo> OrdenFueraDeDistinct(const Lectura &l, const Consulta &c, const Fuentes &f,
                                             const QVector<Item> &items, const QHash<QString, QString> &alias)
{
    if (!c.distinta || c.orden < 0)
        return std::nullopt;
    const Fichas &t = l.t;
    QStringList mostradas;
    QVector<QStringList> expresiones;
    for (const Item &it : items) {
        if (EsAsterisco(t, it))
            return std::nullopt;
        const QString clave = ClaveDeColumna(t, it.desde, it.hasta, f, {});
        if (!clave.isEmpty())
            mostradas << clave;
        expresiones << Normalizada(t, it.desde, it.hasta);
    }
    for (const auto &[a, b] : Elementos(l, c.orden, c.finOrden, c.nivel)) {
        if (OrdenPorAliasOLugar(t, a, b, alias))
            continue;
        const QString clave = ClaveDeColumna(t, a, b, f, {});
        const bool mostrada =
            clave.isEmpty() ? expresiones.contains(Normalizada(t, a, b)) || Columnas(l, a, b, true).isEmpty()
                            : std::any_of(mostradas.cbegin(), mostradas.cend(),
                                          [&](const QString &m) { return MismaColumna(m, clave); });
        if (mostrada)
            continue;
        return Rompe(QStringLiteral("ORDER BY %1, que no está en la lista de un SELECT DISTINCT")
                         .arg(TextoDe(t, a, b)),
                     QStringLiteral("con DISTINCT, ordenar sólo por lo que muestra la lista del SELECT"),
                     145);
    }
    return std::nullopt;
}

// ORDER BY in a subquery, a derived table or a CTE only chooses the rows of a TOP or an OFFSET
// (error 1033): without them SQL Server refuses it, and the order would not hold anyway. The ORDER BY
// of a UNION orders the whole union, which a TOP of one of its queries does not choose.
std::optional<Hallazgo> OrdenEnSubconsulta(const Consulta &c)
{
    const bool sinElegir = c.orden >= 0 ? !c.conTop : c.ordenUnion >= 0;
    if (c.nivel == 0 || !sinElegir || c.conOffset || c.conFor)
        return std::nullopt;
    return Rompe(QStringLiteral("ORDER BY en una subconsulta sin TOP"),
                 QStringLiteral("ordenar la consulta de afuera, o TOP en la subconsulta"), 1033);
}

// What a grouped query groups: the columns that are a GROUP BY item by themselves, and the items that
// are expressions (LEFT(NOMBRE, 3)), which group only as a whole. ROLLUP, CUBE and GROUPING SETS group
// every column they name.
struct Agrupamiento {
    QSet<QString> columnas;
    QVector<QStringList> expresiones;
};

Agrupamiento AgrupamientoDe(const Lectura &l, const Consulta &c)
{
    const Fichas &t = l.t;
    Agrupamiento g;
    if (c.grupo < 0)
        return g;
    for (auto [a, b] : Elementos(l, c.grupo, c.finGrupo, c.nivel)) {
        if (EsPalabra(t, a, "ALL"))
            ++a;
        int despues = a;
        if (EsNombre(t, a))
            NombrePunteado(t, a, &despues);
        if (despues == b && b > a) {
            g.columnas.insert(Nombre(t[b - 1]));
        } else if (EsUnaDe(t, a, {"ROLLUP", "CUBE", "GROUPING"})) {
            for (int k = a + 1; k < b; ++k)
                if (EsNombre(t, k))
                    g.columnas.insert(Nombre(t[k]));
        } else if (const QStringList e = Normalizada(t, a, b); !e.isEmpty()) {
            g.expresiones << e;
        }
    }
    return g;
}

// In a grouped query (GROUP BY, or an aggregate in its select list or HAVING) every column of the select
// list (8120), of ORDER BY (8127) and of HAVING (8121) is grouped or inside an aggregate, and "*" names
// columns that are neither (8120). A column counts as grouped when GROUP BY has it as an item of its own,
// or inside a piece written as a GROUP BY expression is (names compared without their qualifiers);
// a column of an outer query is a constant here.
std::optional<Hallazgo> ColumnaSinAgrupar(const Lectura &l, const Consulta &c, const Fuentes &f,
                                          const QVector<Item> &items, const QHash<QString, QString> &alias)
{
    const bool agrupada = c.grupo >= 0 || TieneAgregado(l, c.lista, c.finLista) || c.teniendo >= 0;
    if (!agrupada)
        return std::nullopt;
    const Fichas &t = l.t;
    for (const Item &it : items)
        if (EsAsterisco(t, it))
            return Rompe(
                QStringLiteral("SELECT %1 en una consulta agrupada").arg(TextoDe(t, it.desde, it.hasta)),
                QStringLiteral("las columnas una por una, cada una en GROUP BY o dentro de un agregado"),
                8120);
    const Agrupamiento g = AgrupamientoDe(l, c);
    const auto suelta = [&](int desde, int hasta) -> std::optional<Referencia> {
        QVector<QPair<int, int>> enteras; // pieces that are a GROUP BY expression
        for (int k = desde; k < hasta; ++k)
            for (const QStringList &e : g.expresiones)
                if (const int fin = FinDeExpresion(t, k, hasta, e); fin > k) {
                    enteras.append({k, fin});
                    k = fin - 1;
                    break;
                }
        for (const Referencia &r : Columnas(l, desde, hasta)) {
            if (std::any_of(enteras.cbegin(), enteras.cend(),
                            [&](const QPair<int, int> &p) { return r.pos >= p.first && r.pos < p.second; }))
                continue;
            if (!g.columnas.contains(r.columna) &&
                (r.calificador.isEmpty() || f.porNombre.contains(r.calificador)))
                return r;
        }
        return std::nullopt;
    };
    const QString enTsql = QStringLiteral("%1 en GROUP BY, o dentro de MAX(, MIN(, SUM( o COUNT(");
    for (const Item &it : items)
        if (const auto r = suelta(it.desde, it.hasta))
            return Rompe(QStringLiteral("la columna %1 sin agrupar ni resumir").arg(r->texto),
                         enTsql.arg(r->texto), 8120);
    if (c.orden >= 0)
        for (const auto &[a, b] : Elementos(l, c.orden, c.finOrden, c.nivel)) {
            if (OrdenPorAliasOLugar(t, a, b, alias))
                continue;
            if (const auto r = suelta(a, b))
                return Rompe(QStringLiteral("ORDER BY %1 sin agrupar ni resumir").arg(r->texto),
                             enTsql.arg(r->texto), 8127);
        }
    if (c.teniendo >= 0)
        if (const auto r = suelta(c.teniendo, c.finTeniendo))
            return Rompe(QStringLiteral("HAVING sobre %1 sin agrupar ni resumir").arg(r->texto),
                         QStringLiteral("%1 en GROUP BY, o la condición en WHERE").arg(r->texto), 8121);
    return std::nullopt;
}

// A GROUP BY item must name a column of the query (error 164): GROUP BY 1 groups by the number 1, not by
// the list's first column as SQLite reads it. An item with a subquery, and the grand total "()", are
// left alone.
std::optional<Hallazgo> GrupoSinColumna(const Lectura &l, const Consulta &c)
{
    if (c.grupo < 0)
        return std::nullopt;
    const Fichas &t = l.t;
    for (auto [a, b] : Elementos(l, c.grupo, c.finGrupo, c.nivel)) {
        if (EsPalabra(t, a, "ALL"))
            ++a;
        if (b <= a || (b == a + 2 && EsSimbolo(t, a, "(") && EsSimbolo(t, a + 1, ")")))
            continue;
        bool subconsulta = false;
        for (int k = a; k < b && !subconsulta; ++k)
            subconsulta = EsPalabra(t, k, "SELECT");
        if (subconsulta || !Columnas(l, a, b, true).isEmpty())
            continue;
        return Rompe(QStringLiteral("GROUP BY %1, que no nombra ninguna columna").arg(TextoDe(t, a, b)),
                     QStringLiteral("GROUP BY la columna o la expresión misma, no su lugar en la lista ni "
                                    "una constante"),
                     164);
    }
    return std::nullopt;
}

// The tables whose columns an unqualified name in query `c` may read: its own sources' and those of the
// queries around it.
QStringList TablasAlAlcance(const Consulta &c, const QVector<QPair<Consulta, Fuentes>> &consultas)
{
    QStringList tablas;
    for (const auto &[q, f] : consultas)
        if (q.select <= c.select && q.fin >= c.fin)
            tablas += f.tablas;
    return tablas;
}

} // namespace

std::optional<Hallazgo> BuscarLimite(const QVector<SqlDialect::Token> &fichas,
                                     const ColumnaDeTabla &tieneColumna)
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
    if (auto h = ComillasComoTexto(l))
        return h;
    if (auto h = CondicionSinComparacion(l))
        return h;
    if (auto h = ComparacionEnArgumentos(l))
        return h;
    QVector<QPair<Consulta, Fuentes>> consultas;
    for (int i = 0; i < fichas.size(); ++i)
        if (EsPalabra(fichas, i, "SELECT")) {
            const Consulta c = Partes(l, i);
            consultas.append({c, FuentesDe(l, c)});
        }
    for (const auto &[c, f] : consultas) {
        const QVector<Item> items = ItemsDeLista(l, c);
        const QHash<QString, QString> alias = AliasDeLista(fichas, items, f);
        if (auto h = OrdenEnSubconsulta(c))
            return h;
        if (auto h = AliasFueraDeLista(l, c, items, TablasAlAlcance(c, consultas), tieneColumna))
            return h;
        if (auto h = ComparacionComoValor(l, c, items))
            return h;
        if (auto h = OrdenRepetido(l, c, f, alias))
            return h;
        if (auto h = OrdenFueraDeDistinct(l, c, f, items, alias))
            return h;
        if (auto h = GrupoSinColumna(l, c))
            return h;
        if (auto h = ColumnaSinAgrupar(l, c, f, items, alias))
            return h;
    }
    return std::nullopt;
}

} // namespace ChequeoDialecto
