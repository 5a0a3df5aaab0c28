// The journal entries of an accounting document, printed in place of its form: one report run per
// entry the document produced on the date asked for.

#include "ImprimirComprobante.h"

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "Moneda.h"
#include "MotorReportes.h"
#include "Utilidades.h"

namespace
{

// A value's text; a recordset's value is read in its own type, without a QVariant on the way.
template <typename Valor> QString Texto(const Valor &v)
{
    return gUtilidades.ValorTexto(v);
}

} // namespace

// Prints one journal entry by building the report engine's record-selection formula and running
// the chosen report through the shared report output.
void ImprimirAsiento(const QString &tc, const QString &sucursal, const QString &numero, const QString &letra,
                     const QString &mesOperativo, const QString &numeroAsiento, const QString &periodo,
                     bool conCentroCosto, bool enPantalla, bool formato80mm)
{
    // Each document key is trimmed and quoted as an SQL text literal before it enters the formula.
    auto q = [](const QString &v) { return gConexion.ValorSQL(v.trimmed(), QStringLiteral("'")); };
    QString formula;
    const QString documento = QStringLiteral("{MV_ASIENTOS.TC} = ") + q(tc) +
                              QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + q(sucursal) +
                              QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + q(numero) +
                              QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + q(letra);
    // The entry's numbers are compared as numbers; they reach the engine's selection as bound values
    // there, and anything but a number is refused here.
    auto numeroEntero = [](const QString &v) {
        // Parsed as a whole number and written back in canonical form, so " 007" enters the
        // formula as 7. Text that is not a number throws ErrorSistema 13 before any report runs.
        bool ok = false;
        const long long n = v.trimmed().toLongLong(&ok);
        if (!ok)
            throw ErrorSistema(13, QStringLiteral("No coinciden los tipos: \"%1\" no es un número").arg(v));
        return QString::number(n);
    };
    // When the period reads as the default Moneda value, only the document keys filter. Every
    // entry of the document is then selected, and the month and entry number are not checked.
    const bool todo = gUtilidades.ValorMoneda(periodo) == Moneda();
    if (todo)
        formula = documento;
    else
        formula = QStringLiteral("{MV_ASIENTOS.PERIODO} = ") +
                  gConexion.ValorSQL(periodo, QStringLiteral("'")) + QStringLiteral(" AND ") + documento +
                  QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + numeroEntero(mesOperativo) +
                  QStringLiteral(" AND {MV_ASIENTOS.[NUMERO ASIENTO]} = ") + numeroEntero(numeroAsiento);
    // The report output is shared, so its destination and print flag are set on every call before
    // the report runs.
    SalidaReportes &salida = salidaReportes();
    salida.setDestinoActual(enPantalla ? MotorReportes::Pantalla : MotorReportes::Impresora);
    salida.setIndicadorImpresion(true);
    QString reporte = QStringLiteral("Asientos");
    TextosImpresion t;
    // The cost-centre report, with its own subreport, takes precedence over the 80 mm format when
    // both are asked for.
    if (conCentroCosto) {
        reporte = QStringLiteral("AsientoCCosto");
        t.subreportes[0] = QStringLiteral("AsientoSueldosCC");
    } else if (formato80mm) {
        reporte = QStringLiteral("Asientos_80mm");
    }
    // The company name from the configuration goes in as a formula the report shows. ENQUEMONEDA
    // is fixed at '1'.
    t.formulas[0] =
        AsignacionFormula(QStringLiteral("EMPRESA"), QStringLiteral(" = "), Cfg(QStringLiteral("NOMBRE")));
    t.formulas[1] = QStringLiteral("ENQUEMONEDA = '1'");
    salida.ImprimirReporte(reporte, QStringList(), formula, CadenaDSNSinClave(gCadenaDSN), t);
    salida.FinImpresion(10);
}

void ImprimirAsientosComprobante(const QString &tc, const QString &idComprobante, const QString &fecha,
                                 bool conCentroCosto)
{
    // The document id is split by position: 4 characters of branch, 8 of number, 1 letter. For
    // example "000100001234A" gives "0001", "00001234" and "A".
    const QString sucursal = idComprobante.mid(0, 4);
    const QString numero = idComprobante.mid(4, 8);
    const QString letra = idComprobante.mid(12, 1);
    Recordset rs;
    // Grouping gives one row per distinct entry of the document on that date, however many lines
    // the entry has.
    gConexion.AbrirRecordset(
        QStringLiteral(
            "SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO FROM MV_ASIENTOS "
            "with(nolock) WHERE TC=? AND SUCURSAL=? AND NUMERO=? AND LETRA=? AND FECHA=? "
            "GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tc, sucursal, numero, letra, fecha});
    // Each entry found is printed on screen in the standard width. A document with no entries on
    // that date prints nothing.
    for (; !rs.Eof(); rs.MoveNext())
        ImprimirAsiento(tc, sucursal, numero, letra, Texto(rs.Valor(QStringLiteral("Mes_Operativo"))),
                        Texto(rs.Valor(QStringLiteral("numero asiento"))),
                        Texto(rs.Valor(QStringLiteral("Periodo"))), conCentroCosto, true, false);
    gConexion.CerrarRecordset(rs);
}
