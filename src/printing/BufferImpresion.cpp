/*
 * Decides whether a document's form reads this station's print buffer (AUX_MV_CPTE) and, if it
 * does, whether the buffer holds that document's finished rows. It then words the notice the
 * operator gets when it does not. BufferDe classifies by type and report. UsuarioDe and
 * TipoEnBuffer give the USUARIO and TC keys the rows carry. LecturaEstadoBuffer builds the count
 * query that EstadoBufferComprobante runs. The SinFiltro pair does the same for every document of
 * a type at once. Both notice functions return an empty string when printing can go ahead.
 */
#include "BufferImpresion.h"

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "TiposComprobante.h"
#include "Utilidades.h"

namespace
{

// Ninguno means the form reads the document itself, so the buffer is not checked.
enum class Buffer { Ninguno, Comercial, Recibo };

// Which rows the form of the document selects, by the families of SeleccionPorTipo.
Buffer BufferDe(const QString &tc, const QString &reporte)
{
    // Sales, electronic and AutOt types are tested first, so they count as commercial even if a
    // later family test would also match them.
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

// The station's rows a form of `buffer` selects, and their type as the buffer keeps it: a work order's
// authorization prints the rows of the work order.
QString UsuarioDe(Buffer buffer)
{
    // Commercial rows are keyed by the station's current buffer identity. Receipt and
    // payment-order rows are keyed by gClaveEstacion.
    return buffer == Buffer::Comercial ? EstacionBuffer::Actual().identidad : gClaveEstacion;
}

QString TipoEnBuffer(const QString &tc)
{
    // AutOt is looked up under the work order's type OT. Every type is formatted to a 4-character
    // code as the buffer stores it.
    return gUtilidades.FormatoCodigo(Igual(tc.trimmed(), "AutOt") ? QStringLiteral("OT") : tc, 4);
}

} // namespace

std::optional<SentenciaLote> LecturaEstadoBuffer(const QString &tc, const QString &idComprobante,
                                                 const QString &idComplemento, const QString &reporte)
{
    const Buffer buffer = BufferDe(tc, reporte);
    if (buffer == Buffer::Ninguno)
        return std::nullopt;
    // Every row of a commercial document carries the amount in words once its fill has finished (rows
    // written without it get it at the fill's end): a row without it is from a fill that did not finish.
    return SentenciaLote{
        QStringLiteral(
            "SELECT COUNT(*), SUM(CASE WHEN IMPORTEENLETRAS IS NULL THEN 1 ELSE 0 END) FROM AUX_MV_CPTE "
            "WITH (NOLOCK) WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
        {UsuarioDe(buffer), TipoEnBuffer(tc), idComprobante.trimmed(),
         gUtilidades.ValorEntero(idComplemento)}};
}

EstadoBuffer EstadoBufferComprobante(const QString &tc, const QString &idComprobante,
                                     const QString &idComplemento, const QString &reporte)
{
    const std::optional<SentenciaLote> lectura =
        LecturaEstadoBuffer(tc, idComprobante, idComplemento, reporte);
    if (!lectura)
        return EstadoBuffer::NoLoUsa;
    // The incomplete check applies only to commercial buffers. Receipt rows are judged by their
    // count alone.
    const bool comercial = BufferDe(tc, reporte) == Buffer::Comercial;
    Recordset rs;
    gConexion.AbrirRecordset(lectura->sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                             lectura->parametros);
    // No row read counts as zero rows, so the document is reported as empty.
    const long long filas = rs.Eof() ? 0 : gUtilidades.ValorEntero(rs.Valor(0));
    if (filas == 0)
        return EstadoBuffer::Vacio;
    // The second column counts rows still lacking the amount in words. For example, 5 rows with 1
    // such row gives Incompleto.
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
    // NoLoUsa and Preparado need no notice and get an empty string.
    return QString();
}

EstadoBufferTipo EstadoBufferSinFiltro(const QString &tc, const QString &idComprobante,
                                       const QString &reporte)
{
    EstadoBufferTipo e;
    const Buffer buffer = BufferDe(tc, reporte);
    if (buffer == Buffer::Ninguno)
        return e;
    const bool comercial = buffer == Buffer::Comercial;
    const QString pedido = idComprobante.trimmed();
    // Without a requested id, any document found is enough. With one, the type's buffer is empty
    // for the request unless that id appears among the rows.
    bool hallado = pedido.isEmpty();
    int documentos = 0;
    Recordset rs;
    // One row per document and complement, ordered by the first buffer row it wrote, so the list
    // follows the order of the fill.
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT IDCOMPROBANTE, SUM(CASE WHEN IMPORTEENLETRAS IS NULL THEN 1 ELSE 0 END), "
                       "IDCOMPLEMENTO FROM AUX_MV_CPTE WITH (NOLOCK) WHERE USUARIO = ? AND TC = ? GROUP BY "
                       "IDCOMPROBANTE, IDCOMPLEMENTO ORDER BY MIN(ID)"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {UsuarioDe(buffer), TipoEnBuffer(tc)});
    for (; !rs.Eof(); rs.MoveNext()) {
        ++documentos;
        const QString id = gUtilidades.ValorTexto(rs.Valor(0)).trimmed();
        e.documentos.append({id, QString::number(gUtilidades.ValorEntero(rs.Valor(2)))});
        // The requested id is matched ignoring case against each document's trimmed id.
        hallado = hallado || id.compare(pedido, Qt::CaseInsensitive) == 0;
        if (comercial && gUtilidades.ValorEntero(rs.Valor(1)) > 0)
            e.incompletos << tc.trimmed() + QLatin1Char(' ') + id;
    }
    // Empty wins over incomplete. For example, documents A and B with B unfinished, requested A:
    // the result is Incompleto because of B.
    e.estado = documentos == 0 || !hallado ? EstadoBuffer::Vacio
               : e.incompletos.isEmpty()   ? EstadoBuffer::Preparado
                                           : EstadoBuffer::Incompleto;
    return e;
}

QString AvisoBufferSinFiltro(const EstadoBufferTipo &estado, const QString &tc, const QString &idComprobante)
{
    // With no id requested, an empty buffer gets a notice about the whole type rather than one
    // document.
    if (estado.estado == EstadoBuffer::Vacio && idComprobante.trimmed().isEmpty())
        return QStringLiteral("No se imprime: ningún comprobante ") + tc.trimmed() +
               QStringLiteral(" está preparado para imprimir en este puesto (el buffer de impresión no tiene "
                              "líneas de ese tipo). Vuelva a prepararlos.");
    if (estado.estado != EstadoBuffer::Incompleto)
        return AvisoBufferComprobante(estado.estado, tc, idComprobante);
    // A single incomplete document reuses the one-document wording, with the id taken from the
    // text after the type.
    if (estado.incompletos.size() == 1)
        return AvisoBufferComprobante(estado.estado, tc, estado.incompletos.first().section(u' ', 1));
    // Several incomplete documents are listed in one notice, in buffer order.
    return QStringLiteral("Los comprobantes ") + estado.incompletos.join(QStringLiteral(", ")) +
           QStringLiteral(" no se imprimen: su preparación para imprimir quedó incompleta. Vuelva a "
                          "prepararlos.");
}
