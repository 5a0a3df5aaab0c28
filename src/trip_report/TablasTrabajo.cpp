#include "TablasTrabajo.h"

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "Transaccion.h"

#include <QStringList>

namespace
{

// The error the connection recorded for the last failed Ejecutar, as an ErrorSistema.
ErrorSistema ErrorDeConexion(const QString &origen)
{
    ColeccionErrores &errores = gConexion.Conexion().Errors;
    ErrorSistema e(-1, QStringLiteral("No se pudo actualizar la tabla de trabajo"), origen);
    if (errores.Count() > 0) {
        const ErrorConexion &primero = errores.Item(0);
        e = ErrorSistema(primero.Number ? primero.Number : -1, primero.Description, origen,
                         primero.NativeError);
    }
    errores.Clear();
    return e;
}

// Empties the station's rows and writes the new ones as one unit: either all of it is committed or
// the rollback leaves the table as it was.
void ReemplazaFilas(const QString &origen, const QString &borrado, const SentenciaTablaTrabajo &insercion)
{
    gConexion.Conexion().Errors.Clear();
    Transaccion transaccion(gConexion);
    if (!transaccion.Iniciada())
        throw ErrorDeConexion(origen);
    auto ejecuta = [&](const QString &sql, const QVariantList &parametros) {
        if (!gConexion.Ejecutar(sql, nullptr, parametros)) {
            transaccion.Deshacer();
            throw ErrorDeConexion(origen);
        }
    };
    ejecuta(borrado, {gClaveEstacion});
    ejecuta(insercion.sql, insercion.parametros);
    if (!transaccion.Confirmar())
        throw ErrorDeConexion(origen);
}

// A type setting as the statement compares it: upper case; an empty setting names no type (NULL
// equals nothing).
QVariant AjusteTipo(const QString &ajuste)
{
    const QString t = ajuste.trimmed();
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t.toUpper());
}

// `base`, and the run's filter when there is one; its values follow wherever the text goes.
QString ConFiltro(const QString &base, const FiltroSQLViaje &filtroSQL)
{
    if (filtroSQL.sql.trimmed().isEmpty())
        return base;
    return base + QStringLiteral(" AND (") + filtroSQL.sql + QLatin1Char(')');
}

QString CondicionRemitos(const FiltroSQLViaje &filtroSQL)
{
    return ConFiltro(QStringLiteral("TC = 'RM' AND ANULADA = 0"), filtroSQL);
}

} // namespace

TiposArticuloTropa TiposArticuloTropa::DesdeConfiguracion()
{
    TiposArticuloTropa t;
    t.ovino = Cfg(QStringLiteral("TipoMataderoOvino")).trimmed();
    t.porcino = Cfg(QStringLiteral("TipoMataderoPorcino")).trimmed();
    t.matadero = Cfg(QStringLiteral("TipoMatadero")).trimmed();
    t.menudencias = Cfg(QStringLiteral("TipoMenudencias")).trimmed();
    return t;
}

SentenciaTablaTrabajo SentenciaTropa(const FiltroSQLViaje &filtroSQL, const TiposArticuloTropa &tipos,
                                     const QString &claveEstacion)
{
    // Each article's role by its type, compared trimmed and without regard to case, the first that
    // matches: 1 offal, 2 ovine, 3 carcass or pork (both add into the same columns), 0 none; and its
    // column among the thirteen offal articles ("MN" and "MND" are different articles). Worked out
    // once per article, not once per line and sum.
    const QString tipo = QStringLiteral("UPPER(LTRIM(RTRIM(T.IdTipo)))");
    const QString rol = QStringLiteral("CASE WHEN %1 = ? THEN 1 WHEN %1 = ? THEN 2 "
                                       "WHEN %1 = ? OR %1 = ? THEN 3 ELSE 0 END")
                            .arg(tipo);
    static const char *const codigos[] = {"PV", "MN", "HG",  "LV", "CH", "RV", "SS",
                                          "QJ", "CV", "MND", "CL", "PL", "LL"};
    QString columna = QStringLiteral("CASE UPPER(LTRIM(RTRIM(A.IDARTICULO)))");
    QStringList sumasOffal, columnasOffal, valoresOffal;
    for (int i = 0; i < 13; ++i) {
        columna += QStringLiteral(" WHEN '%1' THEN %2").arg(QLatin1String(codigos[i])).arg(i + 1);
        sumasOffal << QStringLiteral("ROUND(SUM(CASE WHEN K.ROL = 1 AND K.COLUMNA = %1 "
                                     "THEN ISNULL(I.CANTIDAD, 0) END), 4) AS COL%1")
                          .arg(i + 1);
        columnasOffal << QStringLiteral("COL%1").arg(i + 1);
        valoresOffal << QStringLiteral("s.COL%1").arg(i + 1);
    }
    columna += QStringLiteral(" ELSE 0 END");
    const QString articulos = QStringLiteral("SELECT A.IDARTICULO, MAX(%1) AS ROL, MAX(%2) AS COLUMNA "
                                             "FROM V_MA_ARTICULOS A "
                                             "LEFT OUTER JOIN V_TA_TipoArticulo T ON T.IdTipo = A.IDTIPO "
                                             "GROUP BY A.IDARTICULO")
                                  .arg(rol, columna);

    // The lines of the notes summed by note; a line without an amount counts as zero, and a sum that
    // no line touched stays NULL.
    const QString sumas =
        QStringLiteral(
            "SELECT I.TC, I.IDCOMPROBANTE, "
            "ROUND(SUM(CASE WHEN K.ROL = 3 THEN ISNULL(I.CANT_BL, 0) END), 4) AS MEDIAS, "
            "ROUND(SUM(CASE WHEN K.ROL = 3 THEN ISNULL(I.CANT_KG, 0) END), 4) AS KG, %1, "
            "ROUND(SUM(CASE WHEN K.ROL = 2 THEN ISNULL(I.CANT_BL, 0) END), 4) AS MEDIASOV, "
            "ROUND(SUM(CASE WHEN K.ROL = 2 THEN ISNULL(I.CANT_KG, 0) END), 4) AS KGOV "
            "FROM V_MV_CpteInsumos I LEFT OUTER JOIN (%2) K ON K.IDARTICULO = I.IDARTICULO "
            "WHERE I.TC = 'RM' AND I.IDCOMPROBANTE IN (SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE %3) "
            "GROUP BY I.TC, I.IDCOMPROBANTE")
            .arg(sumasOffal.join(QStringLiteral(", ")), articulos, CondicionRemitos(filtroSQL));

    // Lines belong to a note by type and number, as the delivery notes list them; every note gets
    // its row, with or without lines.
    SentenciaTablaTrabajo s;
    s.sql = QStringLiteral(
                "INSERT INTO MV_VIAJES_TROPA_AUX (USUARIO, NROVIAJE, CHOFER, DESTINO, TC, "
                "IDCOMPROBANTE, MEDIAS, KG, %1, MEDIASOV, KGOV) "
                "SELECT ?, '', ISNULL(c.CHOFER, ''), ISNULL(LTRIM(RTRIM(c.LOCALIDAD)), ''), "
                "ISNULL(c.TC, ''), ISNULL(c.IDCOMPROBANTE, ''), s.MEDIAS, s.KG, %2, s.MEDIASOV, s.KGOV "
                "FROM (SELECT * FROM V_MV_CPTE WHERE %3) c "
                "LEFT OUTER JOIN (%4) s ON s.TC = c.TC AND s.IDCOMPROBANTE = c.IDCOMPROBANTE")
                .arg(columnasOffal.join(QStringLiteral(", ")), valoresOffal.join(QStringLiteral(", ")),
                     CondicionRemitos(filtroSQL), sumas);
    // The markers in the order the text holds them: the station, the notes' filter, the four type
    // settings of the articles and the notes' filter again for their lines.
    s.parametros = QVariantList{claveEstacion} + filtroSQL.parametros +
                   QVariantList{AjusteTipo(tipos.menudencias), AjusteTipo(tipos.ovino),
                                AjusteTipo(tipos.matadero), AjusteTipo(tipos.porcino)} +
                   filtroSQL.parametros;
    return s;
}

SentenciaTablaTrabajo SentenciaViajesChofer(const FiltroSQLViaje &filtroSQL, const QString &claveEstacion)
{
    const QString condicion =
        ConFiltro(QStringLiteral("a.ANULADA = 0 AND a.TC IN ('FP','FC','TK','TKFC','NC','NCFP')"), filtroSQL);

    // Credit notes count their amount in NC, negative, and take their pieces and kilograms off.
    const QString grupos =
        QStringLiteral(
            "SELECT FECHA, IDVENDEDOR, CUENTA, NOMBRE, SUM(FP) AS FP, SUM(NC) AS NC, SUM(UD) AS UD, "
            "SUM(KG) AS KG, CHOFER, SUM(UTILIDAD) AS UTILIDAD FROM ("
            "SELECT CONVERT(date, a.FECHA) AS FECHA, a.IdVendedor, a.CUENTA, a.NOMBRE, a.CHOFER, "
            "CASE WHEN a.TC IN ('NC','NCFP') THEN 0 ELSE a.IMPORTE END AS FP, "
            "CASE WHEN a.TC IN ('NC','NCFP') THEN a.IMPORTE * -1 ELSE 0 END AS NC, "
            "CASE WHEN a.TC IN ('NC','NCFP') THEN a.BL * -1 ELSE a.BL END AS UD, "
            "CASE WHEN a.TC IN ('NC','NCFP') THEN a.KG * -1 ELSE a.KG END AS KG, "
            "ISNULL((SELECT SUM(d.ValorVenta) + SUM(d.Impuestos) - SUM(d.Costo) "
            "FROM dbo.VT_DETALLEIVAPROFORMA d WHERE d.TC = a.TC AND d.IDCOMPROBANTE = a.IDCOMPROBANTE), 0) "
            "AS UTILIDAD "
            "FROM dbo.V_MV_CPTE a WHERE %1) x "
            "GROUP BY FECHA, IdVendedor, CHOFER, CUENTA, NOMBRE")
            .arg(condicion);

    // A group is one whole day, also for documents stamped with a time of day: its collections are
    // the account's receipts (not annulled) from the start of the day to the start of the next, and
    // its balance the last one of that day. Each is read for the group's own account and day, so the
    // cost does not grow with the account's history.
    const QString cuenta = QStringLiteral("ISNULL(g.CUENTA, '')");
    const QString pago =
        QStringLiteral("(SELECT SUM(r.IMPORTE) FROM dbo.V_MV_CPTE r WHERE r.TC IN ('CB','CBCT','CBFP') AND "
                       "r.ANULADA = 0 "
                       "AND r.FECHA >= g.FECHA AND r.FECHA < DATEADD(day, 1, g.FECHA) AND r.CUENTA = %1)")
            .arg(cuenta);
    const QString deuda =
        QStringLiteral("(SELECT TOP 1 v.SaldoAcumulado FROM dbo.VE_SaldosCtaFhAcum v WHERE v.CODIGO = %1 "
                       "AND v.Fecha >= g.FECHA AND v.Fecha < DATEADD(day, 1, g.FECHA) ORDER BY v.Fecha DESC)")
            .arg(cuenta);
    auto monto = [](const QString &expresion) {
        return QStringLiteral("ROUND(ISNULL(%1, 0), 4)").arg(expresion);
    };

    SentenciaTablaTrabajo s;
    s.sql =
        QStringLiteral("INSERT INTO AUX_VIAJES_CHOFER (usuario, fecha, idvendedor, cuenta, descripcion, FP, "
                       "UD, KG, CHOFER, UTILIDAD, NC, pago, deuda) "
                       "SELECT ?, g.FECHA, ISNULL(g.IDVENDEDOR, ''), %1, ISNULL(g.NOMBRE, ''), %2, %3, %4, "
                       "ISNULL(g.CHOFER, ''), %5, %6, %7, %8 FROM (%9) g "
                       "ORDER BY g.FECHA, g.CHOFER, g.IDVENDEDOR, g.CUENTA")
            .arg(cuenta, monto(QStringLiteral("g.FP")), monto(QStringLiteral("g.UD")),
                 monto(QStringLiteral("g.KG")), monto(QStringLiteral("g.UTILIDAD")),
                 monto(QStringLiteral("g.NC")), monto(pago), monto(deuda), grupos);
    s.parametros = QVariantList{claveEstacion} + filtroSQL.parametros;
    return s;
}

void GeneraAuxiliarTropa(const FiltroSQLViaje &filtroSQL)
{
    ReemplazaFilas(QStringLiteral("GeneraAuxiliarTropa"),
                   QStringLiteral("DELETE FROM MV_VIAJES_TROPA_AUX WHERE USUARIO = ?"),
                   SentenciaTropa(filtroSQL, TiposArticuloTropa::DesdeConfiguracion(), gClaveEstacion));
}

void GeneraAuxiliarViajesChofer(const FiltroSQLViaje &filtroSQL)
{
    ReemplazaFilas(QStringLiteral("GeneraAuxiliarViajesChofer"),
                   QStringLiteral("DELETE FROM AUX_VIAJES_CHOFER WHERE usuario = ?"),
                   SentenciaViajesChofer(filtroSQL, gClaveEstacion));
}
