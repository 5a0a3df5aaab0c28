/*
 * Builds lookup statements by joining strings and by walking SqlDialect::Tokenizar tokens, adding
 * up their lengths to place each one in the text. ArmaConsulta tries its sources in a fixed order
 * and returns at the first that applies: a caller's SELECT, a definition, an optional statement, a
 * fixed table, then a field scan. UbicaPartes finds the clause positions that AplicaFiltros and
 * ArmaFiltroLista cut at. Typed filter text only reaches a statement as a bound value.
 */
#include "ConsultaSentencias.h"

#include "LecturaConsultas.h"
#include "SqlDialect.h"
#include "SqlTextos.h"

#include <cmath>

namespace
{
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// Text of only spaces counts as blank, so such a condition adds no WHERE.
bool EsBlanco(const QString &s)
{
    return s.trimmed().isEmpty();
}

// The tables whose lookup has fixed columns and search column, whatever the caller asked.
struct TablaFija {
    const char *tabla;
    const char *campos;
    const char *busqueda;
};
// Matched case-insensitively on the trimmed table name, and only when no caller SELECT, definition
// or optional statement applied first.
constexpr TablaFija kTablasFijas[] = {
    {"V_TA_Unidad", "Descripcion,IdUnidad", "IdUnidad"},
    {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito", "IdDeposito"},
    {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado", "CodigoEstado"},
};

// Every V_MA_ARTICULOS, in any case, becomes VT_MA_ARTICULOS. The caller's condition gets " WHERE
// " in front unless it already holds that word anywhere, and is written back: " (x=1) " becomes "
// WHERE  (x=1) ".
QString SentenciaLlamador(const QString &sql, QString &where)
{
    QString sentencia = sql;
    if (sentencia.contains(QLatin1String("V_MA_ARTICULOS"), CI))
        sentencia.replace(QLatin1String("V_MA_ARTICULOS"), QLatin1String("VT_MA_ARTICULOS"), CI);
    if (!EsBlanco(where)) {
        if (!where.contains(QLatin1String("WHERE"), CI))
            where = QStringLiteral(" WHERE ") + where;
        sentencia += where;
    }
    return sentencia;
}
} // namespace

// The "(" test reads the text as given, so a leading blank counts. For example, "a=1" becomes "
// (a=1) " and "x" stays as it is.
QString NormalizaWhere(const QString &where)
{
    if (where.trimmed().size() > 1 && !where.startsWith(QLatin1Char('(')))
        return QStringLiteral(" (") + where + QStringLiteral(") ");
    return where;
}

// Only a leading number counts. "250 filas" gives 250, "1.2.3" reads 1.2 and gives 1, "12.5" gives
// 12 and "13.5" gives 14. A lone sign converts to nothing and gives 1000, and a negative number
// comes back negative.
long LimiteFilas(const QString &topConsArt)
{
    // The leading number of the text: blanks, a sign, digits and one decimal point.
    const QString t = topConsArt.trimmed();
    int i = 0;
    QString numero;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        numero += t[i++];
    bool punto = false;
    while (i < t.size() && (t[i].isDigit() || (t[i] == QLatin1Char('.') && !punto))) {
        if (t[i] == QLatin1Char('.'))
            punto = true;
        numero += t[i++];
    }
    bool ok = false;
    const double valor = numero.toDouble(&ok);
    if (!ok || valor == 0.0)
        return 1000;
    // A row limit beyond what the TOP clause takes (a 20-digit setting) is the largest one it takes.
    constexpr double kMaximoFilas = 2147483647.0;
    if (valor >= kMaximoFilas)
        return long(kMaximoFilas);
    if (valor <= -kMaximoFilas)
        return long(-kMaximoFilas);
    return long(std::nearbyint(valor)); // default rounding: halves to the even neighbour
}

// The caller's `where` is normalized and written back on every path; `campoBusqueda` may be set
// only by the definition, fixed-table and scan paths.
ArmadoConsulta ArmaConsulta(const QString &sql, QString &campoBusqueda, QString &where,
                            const QString &sentenciaOpcional, const QString &topConsArt,
                            const std::optional<DefinicionConsulta> &definicion,
                            const CamposDeTabla &camposDeTabla)
{
    ArmadoConsulta r;
    where = NormalizaWhere(where);
    const QString limite = QString::number(LimiteFilas(topConsArt));

    // Any "SELECT" in the text, in any case, makes it the caller's own statement, so the
    // definition and optional statement are then not read.
    if (sql.contains(QLatin1String("SELECT"), CI)) {
        r.origen = ArmadoConsulta::Origen::Llamador;
        r.Sentencia = SentenciaLlamador(sql, where);
        return r;
    }

    if (definicion) {
        r.origen = ArmadoConsulta::Origen::Definicion;
        // A definition of one column or of "*" has fewer than two columns, so the flag is set and
        // Sentencia stays empty.
        if (campoBusqueda.isEmpty()) {
            const QStringList columnas = ColumnasDeLista(definicion->Campos);
            if (columnas.size() < 2) {
                r.FaltaCampoBusqueda = true;
                return r;
            }
            // A caption of the first column names it in the list, not in the ORDER BY.
            campoBusqueda = OrigenDeColumna(columnas.first());
        }
        QString tabla = definicion->Tabla;
        QString filtro = definicion->Filtro;
        // The definition's own filter wins over the caller's condition.
        if (EsBlanco(filtro) && !EsBlanco(where))
            filtro = where;
        // These default filters apply only when neither the definition nor the caller gave a
        // condition.
        if (tabla.compare(QLatin1String("VT_PROVEEDORES"), CI) == 0 ||
            tabla.compare(QLatin1String("VT_CLIENTES"), CI) == 0) {
            if (EsBlanco(filtro))
                filtro = QStringLiteral("Dada_De_Baja = 0");
        } else if (tabla.compare(QLatin1String("V_MA_ARTICULOS"), CI) == 0) {
            tabla = QStringLiteral("VT_MA_ARTICULOS");
            if (EsBlanco(filtro))
                filtro = QStringLiteral("SUSPENDIDO = 0");
        }
        // For example, Tabla "T", Campos "NOMBRE,COD", no filter and the default limit give
        // "SELECT TOP 1000 NOMBRE,COD FROM T  with(nolock)  ORDER BY NOMBRE".
        r.Sentencia = QStringLiteral("SELECT TOP ") + limite + QLatin1Char(' ') + definicion->Campos +
                      QStringLiteral(" FROM ") + tabla + QStringLiteral("  with(nolock) ") +
                      (EsBlanco(filtro) ? QString() : QStringLiteral(" WHERE ")) + filtro +
                      QStringLiteral(" ORDER BY ") + campoBusqueda;
        return r;
    }

    // Taken verbatim: no row limit, caller condition or ORDER BY is added.
    if (!sentenciaOpcional.isEmpty()) {
        r.origen = ArmadoConsulta::Origen::Opcional;
        r.Sentencia = sentenciaOpcional;
        return r;
    }

    QString campos;
    r.origen = ArmadoConsulta::Origen::Escaneo;
    // The fixed tables are matched on the trimmed text, but the FROM below uses `sql` as given.
    const QString tablaPedida = sql.trimmed();
    for (const TablaFija &f : kTablasFijas) {
        if (tablaPedida.compare(QLatin1String(f.tabla), CI) == 0) {
            r.origen = ArmadoConsulta::Origen::Fija;
            campos = QLatin1String(f.campos);
            campoBusqueda = QLatin1String(f.busqueda);
            break;
        }
    }
    if (r.origen == ArmadoConsulta::Origen::Escaneo) {
        const bool tomaId = tablaPedida.compare(QLatin1String("v_mv_mutuales"), CI) == 0 ||
                            tablaPedida.compare(QLatin1String("V_MV_TROPA_STOCK"), CI) == 0;
        QStringList tomados;
        QString busqueda;
        // With no scan callable, or a table it cannot read, nothing is taken and the statement
        // selects " * ", keeping the caller's search column, possibly empty.
        const std::optional<QStringList> nombres = camposDeTabla ? camposDeTabla(sql) : std::nullopt;
        for (const QString &nombre : nombres.value_or(QStringList())) {
            const QString n = nombre.toUpper();
            const bool esId = n == QLatin1String("ID") || n == QLatin1String("FECHAHORA_MODIFICACION") ||
                              n == QLatin1String("FECHAHORA_GRABACION");
            const bool marcado = n == QLatin1String("DESCRIPCION") || n == QLatin1String("NOMBRE") ||
                                 n == QLatin1String("DETALLE");
            if (esId && !tomaId)
                continue;
            // The search column ends up as the last field that is a kept ID or timestamp, or is
            // DESCRIPCION, NOMBRE or DETALLE; failing all of these, it is the first field taken.
            // For example, ID, CODIGO, DESCRIPCION, PRECIO on an ordinary table skip ID, give
            // "PRECIO,DESCRIPCION,CODIGO" and search on DESCRIPCION.
            if (esId || marcado || tomados.isEmpty())
                busqueda = nombre;
            // Each field goes in front of the ones taken before it.
            tomados.prepend(nombre);
        }
        if (tomados.isEmpty()) {
            campos = QStringLiteral(" * ");
        } else {
            campos = tomados.join(QLatin1Char(','));
            campoBusqueda = busqueda;
        }
    }
    // The leading blank separates the condition from WHERE; a blank condition writes no WHERE at
    // all.
    const QString filtro = QLatin1Char(' ') + where;
    r.Sentencia = QStringLiteral("SELECT TOP ") + limite + QLatin1Char(' ') + campos +
                  QStringLiteral(" FROM ") + sql +
                  (EsBlanco(filtro) ? QString() : QStringLiteral(" WHERE ")) + filtro;
    // A table whose fields could not be read and no search column from the caller: no ORDER BY,
    // rather than one with nothing after it.
    if (!EsBlanco(campoBusqueda))
        r.Sentencia += QStringLiteral(" ORDER BY ") + campoBusqueda;
    return r;
}

// For example, "select * from clientes where x=1" gives "clientes". Text that ends right after
// "from" gives an empty result.
QString TablaDeConsulta(const QString &sql)
{
    const int p = sql.indexOf(QLatin1String("from"), 0, CI);
    if (p < 0)
        return QString();
    const int inicio = p + 4;
    int q = sql.indexOf(QLatin1Char(' '), p + 5);
    if (q < 0)
        q = sql.size();
    if (q <= inicio)
        return QString();
    return sql.mid(inicio, q - inicio).trimmed();
}

// Only comma symbols at depth zero split. Literals and bracketed or quoted names come as single
// tokens, so their commas never split. For example, "A,LEFT(B, 3),C" gives "A", "LEFT(B, 3)", "C".
QStringList ColumnasDeLista(const QString &lista)
{
    using SqlDialect::Token;
    QStringList columnas;
    int nivel = 0;
    int posicion = 0;
    int inicio = 0;
    for (const Token &t : SqlDialect::Tokenizar(lista)) {
        const int aqui = posicion;
        posicion += int(t.texto.size());
        if (t.tipo != Token::Simbolo)
            continue;
        if (t.texto == QLatin1String("("))
            ++nivel;
        else if (t.texto == QLatin1String(")"))
            --nivel;
        else if (nivel == 0 && t.texto == QLatin1String(",")) {
            columnas << lista.mid(inicio, aqui - inicio).trimmed();
            inicio = posicion;
        }
    }
    // The text after the last comma is always added, so an empty list yields one empty column.
    columnas << lista.mid(inicio).trimmed();
    return columnas;
}

namespace
{

// The items of a select list; nullopt when `sql` has no SELECT ... FROM at its own level. "TOP n" and
// DISTINCT are not items.
std::optional<QStringList> ItemsSeleccion(const QString &sql)
{
    using SqlDialect::Token;
    int posicion = 0;
    int inicio = -1; // where the list's first item begins
    int nivel = 0;
    bool dentro = false;
    // After TOP: its number, "(n)" and PERCENT are no item.
    enum { Nada, Numero, Parentesis, Porcentaje } tope = Nada;
    for (const Token &t : SqlDialect::Tokenizar(sql)) {
        const int aqui = posicion;
        posicion += int(t.texto.size());
        const QString palabra = t.tipo == Token::Palabra ? t.texto.toUpper() : QString();
        const bool abre = t.tipo == Token::Simbolo && t.texto == QLatin1String("(");
        const bool cierra = t.tipo == Token::Simbolo && t.texto == QLatin1String(")");
        // Every token up to and including the first SELECT word is skipped.
        if (!dentro) {
            dentro = palabra == QLatin1String("SELECT");
            continue;
        }
        if (t.tipo == Token::Espacio || t.tipo == Token::Comentario)
            continue;
        if (tope == Parentesis) {
            if (cierra)
                tope = Porcentaje;
            continue;
        }
        // After TOP, a "(" opens a count that is skipped up to its ")", and a number token is
        // skipped as the count. Anything else ends the TOP and is read normally. Either count may
        // be followed by PERCENT. For example, "SELECT DISTINCT TOP (10) PERCENT A, B FROM t"
        // gives "A" and "B".
        if (tope == Numero) {
            tope = abre ? Parentesis : t.tipo == Token::Numero ? Porcentaje : Nada;
            if (tope != Nada)
                continue;
        }
        if (tope == Porcentaje) {
            tope = Nada;
            if (palabra == QLatin1String("PERCENT"))
                continue;
        }
        // TOP and DISTINCT are skipped only before the first item. Depth is counted from there on,
        // so a FROM inside parentheses does not end the list.
        if (inicio < 0) {
            if (palabra == QLatin1String("TOP")) {
                tope = Numero;
                continue;
            }
            if (palabra == QLatin1String("DISTINCT"))
                continue;
            inicio = aqui;
        }
        if (abre)
            ++nivel;
        else if (cierra)
            --nivel;
        if (nivel == 0 && palabra == QLatin1String("FROM"))
            return ColumnasDeLista(sql.mid(inicio, aqui - inicio));
    }
    return std::nullopt;
}

// A column by its name alone (NOMBRE, c.NOMBRE, [Cod. chofer]), or "*": the database names it as the
// list does.
bool EsColumnaSimple(const QString &item)
{
    using SqlDialect::Token;
    // Names and dots must alternate, starting and ending with a name. "c.NOMBRE" passes, "NOMBRE
    // AS x" fails at two names in a row, "LEFT(A,3)" fails at "(", and an empty item fails.
    bool nombre = false; // the last significant token was a name
    for (const Token &t : SqlDialect::Tokenizar(item)) {
        if (t.tipo == Token::Espacio || t.tipo == Token::Comentario)
            continue;
        const bool esNombre = t.tipo == Token::Palabra || t.tipo == Token::Corchete ||
                              t.tipo == Token::Comillas ||
                              (t.tipo == Token::Simbolo && t.texto == QLatin1String("*"));
        const bool punto = t.tipo == Token::Simbolo && t.texto == QLatin1String(".");
        if (esNombre == nombre || (!esNombre && !punto))
            return false;
        nombre = esNombre;
    }
    return nombre;
}

} // namespace

QString OrigenDeColumna(const QString &item)
{
    // The caption read as SQL Server reads it, in whichever of its forms the definition wrote it.
    return ChequeoDialecto::ExpresionDeItem(item);
}

// An origin that differs from the trimmed item marks a caption. For example, "NOMBRE AS [x]" gives
// NOMBRE, "c.NOMBRE" gives "", and "LEFT(NOMBRE, 3)" gives itself.
QStringList OrigenesDeColumnas(const QString &sql)
{
    QStringList origenes;
    for (const QString &item : ItemsSeleccion(sql).value_or(QStringList())) {
        const QString origen = OrigenDeColumna(item);
        if (origen != item.trimmed())
            origenes << origen;
        else
            origenes << (EsColumnaSimple(item) ? QString() : origen);
    }
    return origenes;
}

// Only words at depth zero count. WHERE sets the position just past it, HAVING cuts the tail at
// its start, and BY right after GROUP or ORDER cuts it at that word, with the earliest cut kept.
// For example, "SELECT a FROM t WHERE x=1 ORDER BY a" puts condicion after WHERE and both cola and
// orden at ORDER.
PartesSentencia UbicaPartes(const QString &sql)
{
    using SqlDialect::Token;
    const QVector<Token> tokens = SqlDialect::Tokenizar(sql);
    PartesSentencia r;
    r.cola = int(sql.size());
    int nivel = 0;
    int posicion = 0;
    // The last significant word seen at the statement's own level, to read "GROUP BY" / "ORDER BY".
    QString anterior;
    int inicioAnterior = 0;
    for (const Token &t : tokens) {
        const int inicio = posicion;
        posicion += int(t.texto.size());
        if (t.tipo == Token::Espacio || t.tipo == Token::Comentario)
            continue;
        if (t.tipo == Token::Simbolo && t.texto == QLatin1String("(")) {
            ++nivel;
        } else if (t.tipo == Token::Simbolo && t.texto == QLatin1String(")")) {
            --nivel;
        } else if (nivel == 0 && t.tipo == Token::Palabra) {
            const QString palabra = t.texto.toUpper();
            if (palabra == QLatin1String("WHERE")) {
                r.condicion = posicion;
            } else if (palabra == QLatin1String("HAVING")) {
                r.cola = qMin(r.cola, inicio);
            } else if (palabra == QLatin1String("BY") &&
                       (anterior == QLatin1String("GROUP") || anterior == QLatin1String("ORDER"))) {
                r.cola = qMin(r.cola, inicioAnterior);
                if (anterior == QLatin1String("ORDER"))
                    r.orden = inicioAnterior;
            }
            anterior = palabra;
            inicioAnterior = inicio;
            continue;
        }
        // Any other significant token, parentheses included, separates GROUP or ORDER from a later
        // BY; blanks and comments do not.
        anterior.clear();
    }
    if (r.condicion > r.cola)
        r.condicion = -1;
    return r;
}

// Values are bound in filter order, matching the order of their "?" marks. For example, "SELECT a
// FROM t WHERE x=1 OR y=2 ORDER BY a" with the filter "N like ?" becomes "SELECT a FROM t WHERE
// (x=1 OR y=2) and N like ? ORDER BY a".
ConsultaFiltrada AplicaFiltros(const QString &base, const QVector<CondicionFiltro> &filtros,
                               const QString &ordenAgregado)
{
    ConsultaFiltrada r;
    const PartesSentencia partes = UbicaPartes(base);
    QString cabeza = base.left(partes.cola);
    QString cola = base.mid(partes.cola);
    if (!filtros.isEmpty()) {
        QStringList condiciones;
        for (const CondicionFiltro &f : filtros) {
            condiciones << f.Condicion;
            r.Parametros << f.Valor;
        }
        if (partes.condicion >= 0) {
            const QString propia = cabeza.mid(partes.condicion).trimmed();
            cabeza = cabeza.left(partes.condicion) + QStringLiteral(" (") + propia + QStringLiteral(") and ");
        } else {
            cabeza += QStringLiteral(" where ");
        }
        cabeza += condiciones.join(QStringLiteral(" and ")) + QLatin1Char(' ');
    }
    // The added order goes after the whole tail, so after any GROUP BY or HAVING as well.
    if (!ordenAgregado.isEmpty() && partes.orden < 0)
        cola += QStringLiteral(" order by ") + ordenAgregado;
    r.Sentencia = cabeza + cola;
    return r;
}

// The prefix is looked for only before the tail; when both view names appear, v_ma_articulos wins
// because it is checked last.
FiltroLista ArmaFiltroLista(const QString &base, const QString &campo, const QString &texto, bool usaLike)
{
    FiltroLista r;
    const QString cabeza = base.left(UbicaPartes(base).cola);
    QString prefijo;
    if (cabeza.contains(QLatin1String("stk_ma_articulos."), CI))
        prefijo = QStringLiteral("stk_ma_articulos.");
    if (cabeza.contains(QLatin1String("v_ma_articulos."), CI))
        prefijo = QStringLiteral("v_ma_articulos.");
    r.TextoCaja = texto;
    // Only the blanks (LIKE search) or the "*" stand for any text: every other character typed is
    // looked for as it is, "%", "_" and "[" included.
    const QString literal = TextoLiteralLike(texto);
    // For letters only: with LIKE, "ROJO GRANDE" binds "%ROJO%GRANDE%"; without it, "AB*C" binds
    // "AB%C%" and the box shows "AB%C".
    if (usaLike) {
        r.Condicion.Valor = QLatin1Char('%') + QString(literal).replace(QLatin1Char(' '), QLatin1Char('%')) +
                            QLatin1Char('%');
    } else {
        r.TextoCaja.replace(QLatin1Char('*'), QLatin1Char('%'));
        r.Condicion.Valor = QString(literal).replace(QLatin1Char('*'), QLatin1Char('%')) + QLatin1Char('%');
    }
    r.Condicion.Condicion = prefijo + campo + QStringLiteral(" like ?") + EscapeLike();
    return r;
}

// Blanks and "*" are no wildcards here: the whole text must appear inside the description.
CondicionFiltro ArmaFiltroArbol(const QString &texto)
{
    return {QStringLiteral("Descripcion LIKE ?") + EscapeLike(),
            QLatin1Char('%') + TextoLiteralLike(texto) + QLatin1Char('%')};
}

// For example, point 0 and stock 5 give 1. With point 10, stock 12 gives 2, stock 8 gives 3, and
// stock exactly 10 gives 4. A zero point with no stock also gives 4, as does a negative point.
int NivelStock(double puntoPedido, double stock)
{
    if (puntoPedido == 0 && stock > 0)
        return 1;
    if (puntoPedido > 0 && stock > puntoPedido)
        return 2;
    if (puntoPedido > 0 && stock < puntoPedido)
        return 3;
    return 4;
}

// The "relative" column of a family is the largest IdFamilia below its own whose trimmed length is
// shorter. Rows with an empty IdFamilia are left out.
QString SentenciaFamilias()
{
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
           QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                          "Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where "
                          "IdFamilia<>'' ORDER BY IdFamilia");
}
