#include "ConsultaSentencias.h"

#include <cmath>

namespace {
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool EsBlanco(const QString &s)
{
    return s.trimmed().isEmpty();
}

// The tables whose lookup has fixed columns and search column, whatever the caller asked.
struct TablaFija
{
    const char *tabla;
    const char *campos;
    const char *busqueda;
};
constexpr TablaFija kTablasFijas[] = {
    {"V_TA_Unidad", "Descripcion,IdUnidad", "IdUnidad"},
    {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito", "IdDeposito"},
    {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado", "CodigoEstado"},
};

QString SentenciaLlamador(const QString &sql, QString &where)
{
    QString sentencia = sql;
    if (sentencia.contains(QLatin1String("V_MA_ARTICULOS"), CI))
        sentencia.replace(QLatin1String("V_MA_ARTICULOS"), QLatin1String("VT_MA_ARTICULOS"));
    if (!EsBlanco(where)) {
        if (!where.contains(QLatin1String("WHERE"), CI))
            where = QStringLiteral(" WHERE ") + where;
        sentencia += where;
    }
    return sentencia;
}
} // namespace

QString NormalizaWhere(const QString &where)
{
    if (where.trimmed().size() > 1 && !where.startsWith(QLatin1Char('(')))
        return QStringLiteral(" (") + where + QStringLiteral(") ");
    return where;
}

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
    return long(std::nearbyint(valor)); // default rounding: halves to the even neighbour
}

ArmadoConsulta ArmaConsulta(const QString &sql, QString &campoBusqueda, QString &where,
                            const QString &sentenciaOpcional, const QString &topConsArt,
                            const std::optional<DefinicionConsulta> &definicion,
                            const CamposDeTabla &camposDeTabla)
{
    ArmadoConsulta r;
    where = NormalizaWhere(where);
    const QString limite = QString::number(LimiteFilas(topConsArt));

    if (sql.contains(QLatin1String("SELECT"), CI)) {
        r.origen = ArmadoConsulta::Origen::Llamador;
        r.Sentencia = SentenciaLlamador(sql, where);
        return r;
    }

    if (definicion) {
        r.origen = ArmadoConsulta::Origen::Definicion;
        if (campoBusqueda.isEmpty()) {
            if (!definicion->Campos.contains(QLatin1Char(','))) {
                r.FaltaCampoBusqueda = true;
                return r;
            }
            campoBusqueda = definicion->Campos.section(QLatin1Char(','), 0, 0);
        }
        QString tabla = definicion->Tabla;
        QString filtro = definicion->Filtro;
        // The definition's own filter wins over the caller's condition.
        if (EsBlanco(filtro) && !EsBlanco(where))
            filtro = where;
        if (tabla.compare(QLatin1String("VT_PROVEEDORES"), CI) == 0
            || tabla.compare(QLatin1String("VT_CLIENTES"), CI) == 0) {
            if (EsBlanco(filtro))
                filtro = QStringLiteral("Dada_De_Baja = 0");
        } else if (tabla.compare(QLatin1String("V_MA_ARTICULOS"), CI) == 0) {
            tabla = QStringLiteral("VT_MA_ARTICULOS");
            if (EsBlanco(filtro))
                filtro = QStringLiteral("SUSPENDIDO = 0");
        }
        r.Sentencia = QStringLiteral("SELECT TOP ") + limite + QLatin1Char(' ') + definicion->Campos
                      + QStringLiteral(" FROM ") + tabla + QStringLiteral("  with(nolock) ")
                      + (EsBlanco(filtro) ? QString() : QStringLiteral(" WHERE ")) + filtro
                      + QStringLiteral(" ORDER BY ") + campoBusqueda;
        return r;
    }

    if (!sentenciaOpcional.isEmpty()) {
        r.origen = ArmadoConsulta::Origen::Opcional;
        r.Sentencia = sentenciaOpcional;
        return r;
    }

    QString campos;
    r.origen = ArmadoConsulta::Origen::Escaneo;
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
        const bool tomaId = tablaPedida.compare(QLatin1String("v_mv_mutuales"), CI) == 0
                            || tablaPedida.compare(QLatin1String("V_MV_TROPA_STOCK"), CI) == 0;
        QStringList tomados;
        QString busqueda;
        const std::optional<QStringList> nombres = camposDeTabla ? camposDeTabla(sql) : std::nullopt;
        for (const QString &nombre : nombres.value_or(QStringList())) {
            const QString n = nombre.toUpper();
            const bool esId = n == QLatin1String("ID") || n == QLatin1String("FECHAHORA_MODIFICACION")
                              || n == QLatin1String("FECHAHORA_GRABACION");
            const bool marcado = n == QLatin1String("DESCRIPCION") || n == QLatin1String("NOMBRE")
                                 || n == QLatin1String("DETALLE");
            if (esId && !tomaId)
                continue;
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
    const QString filtro = QLatin1Char(' ') + where;
    r.Sentencia = QStringLiteral("SELECT TOP ") + limite + QLatin1Char(' ') + campos + QStringLiteral(" FROM ")
                  + sql + (EsBlanco(filtro) ? QString() : QStringLiteral(" WHERE ")) + filtro;
    // A table whose fields could not be read and no search column from the caller: no ORDER BY,
    // rather than one with nothing after it.
    if (!EsBlanco(campoBusqueda))
        r.Sentencia += QStringLiteral(" ORDER BY ") + campoBusqueda;
    return r;
}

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

QString LiteralTexto(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

FiltroLista ArmaFiltroLista(const QString &base, const QString &campo, const QString &texto, bool usaLike)
{
    FiltroLista r;
    QString sqlBase = base;
    QString cola;
    const int orden = base.indexOf(QLatin1String("order by"), 0, CI);
    if (base.contains(QLatin1String("order"), CI) && orden >= 0) {
        cola = base.mid(orden);
        sqlBase = base.left(orden);
    }
    const int grupo = base.indexOf(QLatin1String("group by"), 0, CI);
    if (grupo >= 0) {
        const QString parte = base.mid(grupo);
        if (!parte.trimmed().isEmpty())
            cola = parte;
        sqlBase = base.left(grupo);
    }
    QString prefijo;
    if (sqlBase.contains(QLatin1String("stk_ma_articulos."), CI))
        prefijo = QStringLiteral("stk_ma_articulos.");
    if (sqlBase.contains(QLatin1String("v_ma_articulos."), CI))
        prefijo = QStringLiteral("v_ma_articulos.");
    const QString conector = base.contains(QLatin1String("where"), CI) ? QStringLiteral(" and ")
                                                                       : QStringLiteral(" where ");
    QString patron;
    r.TextoCaja = texto;
    if (usaLike) {
        patron = QLatin1Char('%') + QString(texto).replace(QLatin1Char(' '), QLatin1Char('%'))
                 + QLatin1Char('%');
    } else {
        r.TextoCaja.replace(QLatin1Char('*'), QLatin1Char('%'));
        patron = r.TextoCaja + QLatin1Char('%');
    }
    r.Sentencia = sqlBase + conector + prefijo + campo + QStringLiteral(" like ") + LiteralTexto(patron)
                  + QLatin1Char(' ') + cola;
    return r;
}

QString ArmaFiltroArbol(const QString &sql, const QString &texto)
{
    QString base = sql;
    QString orden;
    const int p = sql.indexOf(QLatin1String("order by"), 0, CI);
    if (p >= 0) {
        orden = sql.mid(p);
        base = sql.left(p);
    }
    const QString conector = sql.contains(QLatin1String("where"), CI) ? QStringLiteral(" AND ")
                                                                      : QStringLiteral(" WHERE ");
    return base + conector + QStringLiteral("Descripcion LIKE ")
           + LiteralTexto(QLatin1Char('%') + texto + QLatin1Char('%')) + QLatin1Char(' ') + orden;
}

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

QString SentenciaFamilias()
{
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ")
           + QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ")
           + QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                            "Len(LTrim(RTrim(b.IdFamilia)))) ")
           + QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where "
                            "IdFamilia<>'' ORDER BY IdFamilia");
}
