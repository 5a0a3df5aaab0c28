// Other-concept lines: the observations of type "OC" of a document (a text, its amounts and the trip
// it belongs to), printed after the task and supply lines under a title of their own.

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Formatos.h"
#include "Globales.h"
#include "IvaComprobante.h"
#include "LlenadoBuffer.h"
#include "Utilidades.h"

namespace
{

template <typename Valor> QString ImporteConcepto(const Valor &valor, bool ignoraCeros)
{
    const Moneda importe = gUtilidades.ValorMoneda(valor);
    if (ignoraCeros && importe == Moneda(0))
        return QString();
    return FmtMoneda(importe, -1, false, 0);
}

// A text column of the line: the field's text, or no data for a null field.
template <typename Valor> QVariant TextoONulo(const Valor &valor)
{
    return valor.isNull() ? QVariant() : QVariant(gUtilidades.ValorTexto(valor));
}

} // namespace

void EscribeOtrosConceptos(LlenadoBuffer &l)
{
    if (!l.idTarea.isEmpty())
        return;
    const QString paso = QStringLiteral("Otros conceptos");
    bool ignoraCeros = false;
    l.Paso(paso, [&] { ignoraCeros = EsSi(Cfg(QStringLiteral("IgnoraImportesCeroEnOC"))); });
    const bool conIva = LineasConIva(l.tc, l.letra);
    bool titulo = false;
    l.RecorreFilas(
        paso,
        QStringLiteral("SELECT * FROM V_MV_CPTE_Observ WITH (NOLOCK)") +
            LlenadoBuffer::CondicionComprobante() + QStringLiteral(" AND Tipo_Obs = 'OC' ORDER BY ID"),
        l.ParametrosComprobante(), [&](const Recordset &rs) {
            if (!titulo) {
                l.tituloSeccion = QStringLiteral("Otros Conceptos - Observaciones - Comentarios");
                l.BloqueTitulo(paso);
                titulo = true;
            }
            const QString observacion =
                gUtilidades.ValorTexto(rs.Valor(QStringLiteral("Observacion"))).trimmed();
            FilaBuffer f = l.Fila(QStringLiteral("OC"));
            f(QStringLiteral("COLUMNA1"), QString())(
                QStringLiteral("COLUMNA2"), gUtilidades.QuitaCaracter(observacion, QStringLiteral("'")));
            // COLUMNA3, 4, 5 and 8 carry no data: they keep their default.
            // The amount with VAT only where the form shows the total alone, as the supply lines and
            // tasks: under a subtotal without VAT the concept's VAT is stated at the foot.
            const auto sinIva = [&] {
                return ImporteConcepto(rs.Valor(QStringLiteral("IMPORTE_S_IVA")), ignoraCeros);
            };
            const QString importe =
                conIva ? ImporteConcepto(rs.Valor(QStringLiteral("Importe")), ignoraCeros) : sinIva();
            f(QStringLiteral("COLUMNA6"), importe);
            f(QStringLiteral("COLUMNA7"), conIva ? sinIva() : importe);
            f(QStringLiteral("COLUMNA12"), TextoONulo(rs.Valor(QStringLiteral("fechavj"))));
            f(QStringLiteral("COLUMNA13"), TextoONulo(rs.Valor(QStringLiteral("NroViaje"))));
            l.Inserta(paso, f);
        });
}
