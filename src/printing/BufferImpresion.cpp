#include "BufferImpresion.h"

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "TiposComprobante.h"
#include "Utilidades.h"

namespace
{

enum class Buffer { Ninguno, Comercial, Recibo };

// Which rows the form of the document selects, by the families of SeleccionPorTipo.
Buffer BufferDe(const QString &tc, const QString &reporte)
{
    const QString t = tc.trimmed();
    if (EsComprobanteDeVentas(t) || EsTipoElectronico(t) || Igual(t, "AutOt"))
        return Buffer::Comercial;
    if (EsRecibo(t))
        return Buffer::Recibo;
    // A payment order prints from the buffer; its withholding certificates from the document itself.
    if (EsOrdenDePago(t) && !EsClaveDeRetencion(reporte.trimmed()))
        return Buffer::Recibo;
    return Buffer::Ninguno;
}

} // namespace

EstadoBuffer EstadoBufferComprobante(const QString &tc, const QString &idComprobante,
                                     const QString &idComplemento, const QString &reporte)
{
    const Buffer buffer = BufferDe(tc, reporte);
    if (buffer == Buffer::Ninguno)
        return EstadoBuffer::NoLoUsa;
    // A work order's authorization prints the rows of the work order.
    const QString tipo = Igual(tc.trimmed(), "AutOt") ? QStringLiteral("OT") : tc;
    const bool comercial = buffer == Buffer::Comercial;
    const QString usuario = comercial ? EstacionBuffer::Actual().identidad : gClaveEstacion;
    Recordset rs;
    // The amount in words is written on every row of a commercial document by the fill's last step.
    gConexion.AbrirRecordset(
        QStringLiteral(
            "SELECT COUNT(*), SUM(CASE WHEN IMPORTEENLETRAS IS NULL THEN 1 ELSE 0 END) FROM AUX_MV_CPTE "
            "WITH (NOLOCK) WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
        {usuario, gUtilidades.FormatoCodigo(tipo, 4), idComprobante.trimmed(),
         gUtilidades.ValorEntero(idComplemento)});
    const long long filas = rs.Eof() ? 0 : gUtilidades.ValorEntero(rs.Valor(0));
    if (filas == 0)
        return EstadoBuffer::Vacio;
    if (comercial && gUtilidades.ValorEntero(rs.Valor(1)) > 0)
        return EstadoBuffer::Incompleto;
    return EstadoBuffer::Preparado;
}

QString AvisoBufferComprobante(EstadoBuffer estado, const QString &tc, const QString &idComprobante)
{
    const QString documento = tc.trimmed() + QLatin1Char(' ') + idComprobante.trimmed();
    switch (estado) {
    case EstadoBuffer::Vacio:
        return QStringLiteral("El comprobante ") + documento +
               QStringLiteral(
                   " no se imprime: no está preparado para imprimir (no tiene líneas en el buffer de "
                   "impresión de este puesto). Vuelva a prepararlo.");
    case EstadoBuffer::Incompleto:
        return QStringLiteral("El comprobante ") + documento +
               QStringLiteral(" no se imprime: su preparación para imprimir quedó incompleta. Vuelva a "
                              "prepararlo.");
    case EstadoBuffer::NoLoUsa:
    case EstadoBuffer::Preparado:
        break;
    }
    return QString();
}
