/*
 * Finds the first receipt applied to a document and totals that receipt's accounting lines by
 * means of payment. It takes four classes (cash, card, cheque, others), each with a legend and a
 * total. It reads MV_APLICACION by the document's parts, keeps only its first row and closes it.
 * Then it reads the receipt's MV_ASIENTOS lines that carry a means of payment, joined to their
 * account names.
 */
#include "ImprimirComprobante.h"

#include "ConexionDatos.h"
#include "Globales.h"
#include "Utilidades.h"

MediosDePagoComprobante ObtieneMediosDePagoComprobante(const QString &tc, const QString &idComprobante)
{
    MediosDePagoComprobante m;
    // Invoices paid on the spot carry a pro-forma receipt; every other document a current-account one.
    const QString tipoRecibo = tc.trimmed().compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("CBFP")
                                   : QStringLiteral("CBCT");
    Recordset aplicacion;
    // The id is split by position: characters 0-3 are the point of sale, 4-11 the number and 12
    // the letter, so "000100000015A" gives "0001", "00000015", "A".
    gConexion.AbrirRecordset(
        QStringLiteral(
            "SELECT SUCURSAL, NUMERO, LETRA FROM MV_APLICACION WHERE TC = ? AND SUCURSAL_ORIGEN = ? "
            "AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ?"),
        aplicacion, Cursor::SoloAdelante, Bloqueo::SoloLectura,
        {tipoRecibo, idComprobante.mid(0, 4), idComprobante.mid(4, 8), idComprobante.mid(12, 1)});
    // Only the first receipt applied to the document is shown.
    if (aplicacion.Eof())
        return m;
    // The receipt's key is copied out before the recordset is closed, because the second read
    // needs it.
    const QVariantList recibo{tipoRecibo, aplicacion.Valor(QStringLiteral("SUCURSAL")),
                              aplicacion.Valor(QStringLiteral("NUMERO")),
                              aplicacion.Valor(QStringLiteral("LETRA"))};
    gConexion.CerrarRecordset(aplicacion);

    Recordset lineas;
    gConexion.AbrirRecordset(
        QStringLiteral(
            "SELECT CUENTA, IMPORTE, MEDIODEPAGO, [DEBE-HABER], DESCRIPCION FROM MV_ASIENTOS INNER "
            "JOIN MA_CUENTAS ON CUENTA = CODIGO WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND "
            "LETRA = ? AND NOT MEDIODEPAGO IS NULL"),
        lineas, Cursor::SoloAdelante, Bloqueo::SoloLectura, recibo);
    // Each class points into m's own fields, so the single loop below fills all four legends and
    // totals in place.
    struct Clase {
        QString *leyenda;
        Moneda *total;
        QString palabra;
        QString referencia; // the description of the class's first line
    };
    Clase clases[] = {{&m.leyendaEfectivo, &m.totalEfectivo, QStringLiteral("EFECTIVO"), {}},
                      {&m.leyendaTarjeta, &m.totalTarjeta, QStringLiteral("TARJETA"), {}},
                      {&m.leyendaCheque, &m.totalCheque, QStringLiteral("CHEQUE"), {}},
                      {&m.leyendaOtros, &m.totalOtros, QStringLiteral("OTROS"), {}}};
    for (; !lineas.Eof(); lineas.MoveNext()) {
        const QString medio = gUtilidades.ValorTexto(lineas.Valor(QStringLiteral("MEDIODEPAGO"))).trimmed();
        // The trimmed code is compared without case to EF, TJ and CH; any other code, including a
        // blank one, counts under OTROS.
        Clase &c = medio.compare(QLatin1String("EF"), Qt::CaseInsensitive) == 0   ? clases[0]
                   : medio.compare(QLatin1String("TJ"), Qt::CaseInsensitive) == 0 ? clases[1]
                   : medio.compare(QLatin1String("CH"), Qt::CaseInsensitive) == 0 ? clases[2]
                                                                                  : clases[3];
        const QString descripcion = gUtilidades.ValorTexto(lineas.Valor(QStringLiteral("DESCRIPCION")));
        if (c.referencia.isEmpty())
            c.referencia = descripcion;
        // The last line's account name when it is the first line's, else the word of the class.
        *c.leyenda = descripcion.compare(c.referencia, Qt::CaseInsensitive) == 0 ? descripcion : c.palabra;
        const Moneda importe = gUtilidades.ValorMoneda(lineas.Valor(QStringLiteral("IMPORTE")));
        const QString lado = gUtilidades.ValorTexto(lineas.Valor(QStringLiteral("DEBE-HABER"))).trimmed();
        // A "D" side adds and any other side subtracts, so a D line of 100 and an H line of 30
        // total 70.
        if (lado.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
            *c.total += importe;
        else
            *c.total -= importe;
    }
    gConexion.CerrarRecordset(lineas);
    return m;
}
