/*
 * Builds the rows of MV_VIAJES_TROPA_AUX and AUX_VIAJES_CHOFER for the station key in
 * gClaveEstacion. GeneraAuxiliarTropa reads the selected delivery notes, then sums each note's
 * lines through SumasTropa::AgregaLinea, which uses ColumnaMenudencia to place offal codes.
 * GeneraAuxiliarViajesChofer reads grouped sales documents and looks up each group's collections
 * and balance. Both collect every row in memory first and hand them to detalle::ReemplazaFilas,
 * which deletes the station's old rows and inserts the new ones in a single transaction on
 * gConexion.
 */
#pragma once

// The two work tables filled document by document, as the program did before it filled them with one
// statement each: one query per delivery note for its lines, two queries per group for its
// collections and balance, one insert per row. Tests keep it as the reference the statements must
// match row for row; the program does not use it.

#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "Moneda.h"
#include "TablasTrabajo.h"
#include "Transaccion.h"
#include "Utilidades.h"

#include <QDate>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace PorFila
{

// Sums of one delivery note; an empty optional is a sum no line touched (written as NULL).
struct SumasTropa {
    // medias and kg add CANT_BL and CANT_KG of carcass and pork lines; mediasOv and kgOv add the
    // same two quantities of ovine lines.
    std::optional<Moneda> medias, kg, mediasOv, kgOv;
    // col[i] is column i + 1 and adds the CANTIDAD of offal lines, not CANT_BL or CANT_KG.
    std::array<std::optional<Moneda>, 13> col; // COL1 .. COL13

    // Adds one line of the note by its article type and code. Types and codes compare without regard
    // to case; an empty setting matches no article. Offal first, then ovine, then carcass and pork.
    void AgregaLinea(const TiposArticuloTropa &tipos, const QString &idTipo, const QString &idArticulo,
                     const Moneda &cantidad, const Moneda &cantBl, const Moneda &cantKg);
};

// Column (1..13) of an offal article code, 0 for any other code.
inline int ColumnaMenudencia(const QString &idArticulo)
{
    // A code's position plus one is its column: "HG" at index 2 gives 3, "MND" at index 9 gives
    // 10. Matching is whole-text, so "MN" never matches "MND".
    static const char *const codigos[] = {"PV", "MN", "HG",  "LV", "CH", "RV", "SS",
                                          "QJ", "CV", "MND", "CL", "PL", "LL"};
    // Surrounding blanks are dropped before comparing, so " pv " still gives column 1.
    const QString codigo = idArticulo.trimmed();
    for (int i = 0; i < 13; ++i) {
        if (codigo.compare(QLatin1String(codigos[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    // AgregaLinea reads 0 as false, so an offal line with an unknown code adds nothing anywhere.
    return 0;
}

inline void SumasTropa::AgregaLinea(const TiposArticuloTropa &tipos, const QString &idTipo,
                                    const QString &idArticulo, const Moneda &cantidad, const Moneda &cantBl,
                                    const Moneda &cantKg)
{
    const QString tipo = idTipo.trimmed();
    auto es = [&](const QString &ajuste) {
        // An empty setting never matches, even against an empty type, so unset settings count no
        // lines.
        return !ajuste.isEmpty() && tipo.compare(ajuste, Qt::CaseInsensitive) == 0;
    };
    // After the first call the optional always holds a value, so a line whose quantity is zero
    // still turns the column from NULL into a number.
    auto suma = [](std::optional<Moneda> &s, const Moneda &v) { s = s.value_or(Moneda()) + v; };

    // The branches are tried in order: a type equal to two settings counts only under the first
    // matching one.
    if (es(tipos.menudencias)) {
        if (const int c = ColumnaMenudencia(idArticulo))
            suma(col[c - 1], cantidad);
    } else if (es(tipos.ovino)) {
        suma(mediasOv, cantBl);
        suma(kgOv, cantKg);
    } else if (es(tipos.matadero) || es(tipos.porcino)) {
        suma(medias, cantBl);
        suma(kg, cantKg);
    }
}

namespace detalle
{

// An untouched sum becomes a null QVariant and is inserted as NULL; a touched one goes in as a
// double.
inline QVariant ValorSuma(const std::optional<Moneda> &suma)
{
    return suma ? QVariant(suma->ToDouble()) : QVariant();
}

// Where DesdeVariant yields no value the default Moneda stands in, and the line still reaches
// AgregaLinea and marks its sums as touched.
inline Moneda Monto(const QVariant &v)
{
    return Moneda::DesdeVariant(v).value_or(Moneda());
}

// The delete statement takes one parameter, the station key; each row must hold one value per
// placeholder of the insert. Any failure rolls back and throws ErrorSistema, so either all rows
// replace the old ones or none do.
inline void ReemplazaFilas(const QString &borrado, const QString &insercion,
                           const QVector<QVariantList> &filas)
{
    Transaccion transaccion(gConexion);
    // The reason is taken from the connection's first error, empty when it has none, before the
    // rollback runs.
    auto falla = [&] {
        const QString motivo = gConexion.Conexion().Errors.Count() > 0
                                   ? gConexion.Conexion().Errors.Item(0).Description
                                   : QString();
        transaccion.Deshacer();
        throw ErrorSistema(-1, motivo, QStringLiteral("PorFila"));
    };
    auto ejecuta = [&](const QString &sql, const QVariantList &parametros) {
        // The throw from falla stops the loop, so later rows are not attempted after a failed
        // insert.
        if (!gConexion.Ejecutar(sql, nullptr, parametros))
            falla();
    };
    // Without a started transaction nothing is deleted or inserted.
    if (!transaccion.Iniciada())
        falla();
    // Only this station's rows are removed; other stations' rows in the same table stay.
    ejecuta(borrado, {gClaveEstacion});
    for (const QVariantList &fila : filas)
        ejecuta(insercion, fila);
    // A failed commit is also rolled back and reported.
    if (!transaccion.Confirmar())
        falla();
}

// Joins that many question marks with commas: 3 gives "?,?,?", 0 an empty text.
inline QString Marcadores(int cantidad)
{
    QStringList m;
    for (int i = 0; i < cantidad; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

} // namespace detalle

// All notes are read and their recordset closed before any line query opens, so at most one
// recordset is open at a time.
inline void GeneraAuxiliarTropa(const FiltroSQLViaje &filtroSQL)
{
    using namespace detalle;
    const TiposArticuloTropa tipos = TiposArticuloTropa::DesdeConfiguracion();

    // The fixed part has no placeholders, so the filter's parameters bind in order to the filter's
    // own question marks.
    QString condicion = QStringLiteral("TC = 'RM' AND ANULADA = 0");
    if (!filtroSQL.sql.trimmed().isEmpty())
        condicion += QStringLiteral(" AND ") + filtroSQL.sql;

    struct Remito {
        QString chofer, destino, tc, idComprobante;
    };
    QVector<Remito> remitos;
    {
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE ") + condicion, rs,
                                 Cursor::SoloAdelante, Bloqueo::SoloLectura, filtroSQL.parametros);
        // Columns are located by name once, because the query selects every column of the view.
        const int iTc = rs.IndiceCampo(QStringLiteral("TC"));
        const int iId = rs.IndiceCampo(QStringLiteral("IdComprobante"));
        const int iChofer = rs.IndiceCampo(QStringLiteral("chofer"));
        const int iLocalidad = rs.IndiceCampo(QStringLiteral("Localidad"));
        for (; !rs.Eof(); rs.MoveNext()) {
            // Localidad is trimmed into the destination; the driver text goes in untrimmed.
            remitos.append({gUtilidades.ValorTexto(rs.Valor(iChofer)),
                            gUtilidades.ValorTexto(rs.Valor(iLocalidad)).trimmed(),
                            gUtilidades.ValorTexto(rs.Valor(iTc)), gUtilidades.ValorTexto(rs.Valor(iId))});
        }
        gConexion.CerrarRecordset(rs);
    }

    // The outer joins keep lines whose article or type is missing, so every line of the note
    // reaches AgregaLinea.
    static const QString sqlLineas =
        QStringLiteral("SELECT T.IdTipo, I.IdArticulo, I.CANTIDAD, I.CANT_BL, I.CANT_KG "
                       "FROM V_MV_CpteInsumos I "
                       "LEFT OUTER JOIN V_MA_ARTICULOS A ON A.IDARTICULO = I.IDARTICULO "
                       "LEFT OUTER JOIN V_TA_TipoArticulo T ON T.IdTipo = A.IDTIPO "
                       "WHERE I.TC = ? AND I.IDCOMPROBANTE = ?");

    QVector<QVariantList> filas;
    for (const Remito &r : remitos) {
        // A fresh SumasTropa per note keeps sums from carrying into the next note.
        SumasTropa s;
        Recordset rs;
        gConexion.AbrirRecordset(sqlLineas, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                                 {r.tc, r.idComprobante});
        for (; !rs.Eof(); rs.MoveNext()) {
            s.AgregaLinea(tipos, gUtilidades.ValorTexto(rs.Valor(0)), gUtilidades.ValorTexto(rs.Valor(1)),
                          Monto(rs.Valor(2)), Monto(rs.Valor(3)), Monto(rs.Valor(4)));
        }
        gConexion.CerrarRecordset(rs);

        // Order follows the insert's 23 columns: 8 leading values, 13 offal columns, then the two
        // ovine sums. NROVIAJE gets an empty text, not NULL.
        QVariantList fila{gClaveEstacion,  QString(),           r.chofer,       r.destino, r.tc,
                          r.idComprobante, ValorSuma(s.medias), ValorSuma(s.kg)};
        for (const auto &c : s.col)
            fila << ValorSuma(c);
        fila << ValorSuma(s.mediasOv) << ValorSuma(s.kgOv);
        filas.append(fila);
    }

    // A note without lines still gets a row, with all its sums NULL.
    ReemplazaFilas(QStringLiteral("DELETE FROM MV_VIAJES_TROPA_AUX WHERE USUARIO = ?"),
                   QStringLiteral("INSERT INTO MV_VIAJES_TROPA_AUX (USUARIO, NROVIAJE, CHOFER, DESTINO, TC, "
                                  "IDCOMPROBANTE, MEDIAS, KG, COL1, COL2, COL3, COL4, COL5, COL6, COL7, "
                                  "COL8, COL9, COL10, COL11, COL12, COL13, MEDIASOV, KGOV) VALUES (") +
                       Marcadores(23) + QLatin1Char(')'),
                   filas);
}

inline void GeneraAuxiliarViajesChofer(const FiltroSQLViaje &filtroSQL)
{
    using namespace detalle;
    // The filter's unqualified names resolve to alias a, the only table in that WHERE.
    QString condicion = QStringLiteral("a.ANULADA = 0 AND a.TC IN ('FP','FC','TK','TKFC','NC','NCFP')");
    if (!filtroSQL.sql.trimmed().isEmpty())
        condicion += QStringLiteral(" AND ") + filtroSQL.sql;

    // Credit notes put their amount, negated, in NC and 0 in FP, and negate units and kilos so
    // they subtract within the group: an FC of 100 and an NC of 30 give FP 100, NC -30. UTILIDAD
    // is 0 for a document with no detail rows. Dates are cut to the day so one day's documents
    // group together.
    const QString sqlGrupos =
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
            "GROUP BY FECHA, IdVendedor, CHOFER, CUENTA, NOMBRE "
            "ORDER BY FECHA, CHOFER, IdVendedor, CUENTA")
            .arg(condicion);

    // Collections of the group's account within one day, from the day itself up to but not
    // including the next.
    static const QString sqlPago =
        QStringLiteral("SELECT SUM(IMPORTE) AS importe FROM V_MV_CPTE WHERE TC IN ('CB','CBCT','CBFP') "
                       "AND ANULADA = 0 AND fecha >= ? AND fecha < ? AND CUENTA = ?");
    // The latest accumulated balance inside that day, taken by descending date.
    static const QString sqlDeuda = QStringLiteral(
        "SELECT TOP 1 SaldoAcumulado FROM dbo.VE_SaldosCtaFhAcum WHERE CODIGO = ? AND Fecha >= ? "
        "AND Fecha < ? ORDER BY Fecha DESC");

    // Reads the first column of the first row; no row, or a value DesdeVariant cannot give, yields
    // the default Moneda, so pago and deuda are never written as NULL.
    auto primerMonto = [](const QString &sql, const QVariantList &parametros) -> Moneda {
        Recordset rs;
        gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, parametros);
        Moneda m;
        if (!rs.Eof())
            m = Moneda::DesdeVariant(rs.Valor(0)).value_or(Moneda());
        gConexion.CerrarRecordset(rs);
        return m;
    };

    QVector<QVariantList> filas;
    {
        Recordset rs;
        gConexion.AbrirRecordset(sqlGrupos, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                                 filtroSQL.parametros);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QVariant valorFecha = rs.Valor(QStringLiteral("FECHA"));
            const QDate dia = valorFecha.toDate();
            const QVariant fecha = dia.isValid() ? QVariant(dia) : valorFecha;
            // A date like 2026-03-05 gives the range 2026-03-05 to 2026-03-06. When FECHA is no
            // date both bounds get the same raw value, the range is empty, and both lookups fall
            // back to the default Moneda.
            const QVariant diaSiguiente = dia.isValid() ? QVariant(dia.addDays(1)) : valorFecha;
            const QString cuenta = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("CUENTA")));
            const Moneda pago = primerMonto(sqlPago, {fecha, diaSiguiente, cuenta});
            const Moneda deuda = primerMonto(sqlDeuda, {cuenta, fecha, diaSiguiente});
            // Sums pass through Monto before ValorSuma, so a NULL group sum is written as the
            // default Moneda rather than NULL. NC follows UTILIDAD to match the insert's column
            // order.
            filas.append(
                {gClaveEstacion, fecha, gUtilidades.ValorTexto(rs.Valor(QStringLiteral("IDVENDEDOR"))),
                 cuenta, gUtilidades.ValorTexto(rs.Valor(QStringLiteral("NOMBRE"))),
                 ValorSuma(Monto(rs.Valor(QStringLiteral("FP")))),
                 ValorSuma(Monto(rs.Valor(QStringLiteral("UD")))),
                 ValorSuma(Monto(rs.Valor(QStringLiteral("KG")))),
                 gUtilidades.ValorTexto(rs.Valor(QStringLiteral("CHOFER"))),
                 ValorSuma(Monto(rs.Valor(QStringLiteral("UTILIDAD")))),
                 ValorSuma(Monto(rs.Valor(QStringLiteral("NC")))), ValorSuma(pago), ValorSuma(deuda)});
        }
        gConexion.CerrarRecordset(rs);
    }

    // Only this station's earlier rows are replaced.
    ReemplazaFilas(QStringLiteral("DELETE FROM AUX_VIAJES_CHOFER WHERE usuario = ?"),
                   QStringLiteral("INSERT INTO AUX_VIAJES_CHOFER (usuario, fecha, idvendedor, cuenta, "
                                  "descripcion, FP, UD, KG, CHOFER, UTILIDAD, NC, pago, deuda) VALUES (") +
                       Marcadores(13) + QLatin1Char(')'),
                   filas);
}

} // namespace PorFila
