// Supply lines: the articles of a document, one "IN" row each under their section title, with the
// lot rows of their dispatched lots and, at the end, the list of the document's lots.
//
// In this database a line's unit price is PRECIO and its amount IMPORTE (the view also names it
// TOTAL); IMPORTE_S_IVA is the unit price without VAT.

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Formatos.h"
#include "Globales.h"
#include "IvaComprobante.h"
#include "LlenadoBuffer.h"
#include "RutinasBuffer.h"
#include "Utilidades.h"

#include <algorithm>

namespace
{

const QString kPaso = QStringLiteral("Insumos");
const QString kPasoOrigen = QStringLiteral("Insumos del pedido");

QString VT(const Recordset &rs, const QString &columna)
{
    return gUtilidades.ValorTexto(rs.Valor(columna));
}

QString Importe(const Moneda &m)
{
    return FmtMoneda(m, -1, false, 0);
}
// The amount of a field as its text reads.
Moneda MonedaDe(const Recordset &rs, const QString &columna)
{
    return gUtilidades.ValorMonedaDelTexto(rs.Valor(columna));
}
QString Importe(const Recordset &rs, const QString &columna)
{
    return Importe(MonedaDe(rs, columna));
}

// A number column: the number of the field's text, or NULL for an empty one.
QVariant Numero(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return QVariant();
    return gUtilidades.ValorMoneda(texto).ToDouble();
}

// The columns a supply line and an order-origin line share, after the key columns.
void ColumnasComunes(FilaBuffer &f, const Recordset &rs)
{
    const QString articulo = VT(rs, QStringLiteral("IdArticulo"));
    f(QStringLiteral("COLUMNA1"), articulo.trimmed());
    f(QStringLiteral("COLUMNA2"),
      gUtilidades.QuitaCaracter(VT(rs, QStringLiteral("Descripcion")).trimmed(), QStringLiteral("'")));
    f(QStringLiteral("COLUMNA3"), VT(rs, QStringLiteral("IdUnidad")));
    // The print driver's split by item group selects the lines by their article.
    f(QStringLiteral("IDARTICULO"), articulo.trimmed());
}

void ColumnasFinales(FilaBuffer &f, const Recordset &rs)
{
    f(QStringLiteral("COLUMNA9"), gUtilidades.LimpiaTexto(gUtilidades.QuitaCaracter(
                                      VT(rs, QStringLiteral("Nro_Serie")), QStringLiteral("|"))));
    f(QStringLiteral("COLUMNA10"), VT(rs, QStringLiteral("PorcDto")));
    f(QStringLiteral("COLUMNA11"), VT(rs, QStringLiteral("Impuestos")));
    f(QStringLiteral("COLUMNA12"),
      gUtilidades.ValorTexto(QVariant::fromValue(MonedaDe(rs, QStringLiteral("ControladoPor")))));
    f(QStringLiteral("COLUMNA13"), VT(rs, QStringLiteral("CantidadUd")));
    f(QStringLiteral("COLUMNA14"), VT(rs, QStringLiteral("IdUnidadBase")));
    f(QStringLiteral("COLUMNA15"), VT(rs, QStringLiteral("Equiv_UDBase")));
}

} // namespace

void EscribeInsumos(LlenadoBuffer &l)
{
    // A print of one task has no supply lines.
    if (!l.idTarea.isEmpty())
        return;
    l.listaLotes.clear();
    const bool realizar =
        gUtilidades.EstaEnLista(l.tc.trimmed(), {QStringLiteral("PR"), QStringLiteral("OT")});
    const bool notaCredito = Igual(l.tc, "nc");
    const bool conIvaDocumento = LineasConIva(l.tc, l.letra);
    bool titulo = false;
    l.RecorreFilas(
        kPaso,
        QStringLiteral(
            "SELECT i.*, (SELECT TOP 1 a.CodigoArtProveedor FROM V_MA_ARTICULOS a WITH (NOLOCK) WHERE "
            "a.idarticulo = i.IdArticulo) AS CODIGO_PROVEEDOR_ARTICULO FROM V_MV_CPTEINSUMOS i WITH "
            "(NOLOCK)") +
            LlenadoBuffer::CondicionComprobante() + QStringLiteral(" ORDER BY ID"),
        l.ParametrosComprobante(),
        [&](const Recordset &rs) {
            if (!titulo) {
                l.tituloSeccion = realizar ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
                                           : QStringLiteral("Insumos - Materiales Utilizados - Productos");
                l.BloqueTitulo(kPaso);
                titulo = true;
            }
            FilaBuffer f = l.Fila(QStringLiteral("IN"));
            ColumnasComunes(f, rs);
            f(QStringLiteral("COLUMNA4"), VT(rs, QStringLiteral("Cantidad")));

            // Where the form shows the total alone (invoices and notes B) a line prints with its VAT,
            // so that the lines add up to it: its amount is its net and the VAT it holds (rounded and
            // stored by the program that sold it), not its net at the rate rounded again here, and its
            // price the same share of VAT. A price stored with its VAT prints as stored.
            const Moneda precio = MonedaDe(rs, QStringLiteral("Precio"));
            const Moneda total = MonedaDe(rs, QStringLiteral("Total"));
            const bool conIva = conIvaDocumento && precio == MonedaDe(rs, QStringLiteral("IMPORTE_S_IVA"));
            if (conIva) {
                // Halves away from zero, as a sales program rounds the VAT it stores.
                const int decimales = std::min(DecimalesMoneda(-1), 4);
                const Moneda tasa = MonedaDe(rs, QStringLiteral("alicIva")) / Moneda(100);
                // A line that stores no VAT at all (null) gets its rate's, rounded as it would be stored.
                const Moneda iva = rs.Valor(QStringLiteral("IVA")).isNull()
                                       ? (total * tasa).Redondeado(decimales)
                                       : MonedaDe(rs, QStringLiteral("IVA"));
                const Moneda totalConIva = total + iva;
                const Moneda precioConIva =
                    total == Moneda() ? precio + precio * tasa : precio * totalConIva / total;
                f(QStringLiteral("COLUMNA5"), Importe(precioConIva.Redondeado(decimales)));
                f(QStringLiteral("COLUMNA6"), Importe(totalConIva));
            } else {
                f(QStringLiteral("COLUMNA5"), Importe(precio));
                f(QStringLiteral("COLUMNA6"), Importe(total));
            }
            f(QStringLiteral("COLUMNA7"), Importe(rs, QStringLiteral("IMPORTE_S_IVA")));

            // The line's lots with a positive quantity; credit notes list every lot of the line.
            QString nroLote = VT(rs, QStringLiteral("Nro_Lote"));
            QString cantidades = VT(rs, QStringLiteral("Nro_Serie"));
            QString loteFila = Cuenta_Series_Lotes(nroLote, cantidades);
            QString loteLista = notaCredito
                                    ? gUtilidades.QuitaCaracter(VT(rs, QStringLiteral("Nro_Lote")),
                                                                QStringLiteral("|"), QString(QChar(0xFF)))
                                    : loteFila;
            if (loteLista.trimmed().size() > 50)
                loteLista = gUtilidades.AlineaIzquierda(loteLista.trimmed(), 50);
            if (!loteFila.trimmed().isEmpty())
                BuscaDespacho(l, loteFila);
            else
                loteFila = VT(rs, QStringLiteral("Nro_Lote"));
            f(QStringLiteral("COLUMNA8"), gUtilidades.AlineaIzquierda(loteFila.trimmed(), 50));
            l.listaLotes += QLatin1Char(' ') + loteLista.trimmed();

            ColumnasFinales(f, rs);
            f(QStringLiteral("CANTIDAD_ORIGEN"), Numero(VT(rs, QStringLiteral("CANTIDAD_ORIGEN"))));
            if (gMaderera) {
                // Timber trade: unit of price and amount per unit.
                f(QStringLiteral("COLUMNA16"), VT(rs, QStringLiteral("Ud_Pr")));
                f(QStringLiteral("COLUMNA17"), Numero(VT(rs, QStringLiteral("Importe_Ud"))));
            } else {
                f(QStringLiteral("COLUMNA17"), Numero(VT(rs, QStringLiteral("alicIva"))));
                f(QStringLiteral("COLUMNA16"),
                  gUtilidades.AlineaIzquierda(
                      gUtilidades.QuitaCaracter(VT(rs, QStringLiteral("Descripcion")).trimmed(),
                                                QStringLiteral("'")),
                      50));
                f(QStringLiteral("PIEDEPAGINA"),
                  VT(rs, QStringLiteral("CODIGO_PROVEEDOR_ARTICULO")).trimmed());
            }
            l.Inserta(kPaso, f);

            if (loteFila.trimmed() == u"|")
                loteFila.clear();
            if (!loteFila.trimmed().isEmpty())
                EscribeLote(l, loteFila);
        },
        [&](Recordset &rs) {
            // The lines' lots, as the loop takes them, looked up together.
            QStringList lotes;
            for (; !rs.Eof(); rs.MoveNext()) {
                QString nroLote = VT(rs, QStringLiteral("Nro_Lote"));
                QString cantidades = VT(rs, QStringLiteral("Nro_Serie"));
                lotes << Cuenta_Series_Lotes(nroLote, cantidades);
            }
            AnticipaDespachos(l, lotes);
        });
    l.listaLotes = l.listaLotes.trimmed();
    if (!l.listaLotes.isEmpty())
        l.FilaListaLotes(kPaso);
}

void EscribeInsumosOrigen(LlenadoBuffer &l)
{
    if (!Igual(l.tc, "RM"))
        return;
    QVariant origen;
    bool deUnPedido = false;
    if (!l.Paso(kPasoOrigen,
                [&] {
                    deUnPedido =
                        EsSi(Cfg(QStringLiteral("RETAIL"))) &&
                        !(origen = l.documento.Valor(QStringLiteral("comprobanteorigen"))).isNull() &&
                        l.documento.Texto(QStringLiteral("TCOrigen"))
                                .compare(QLatin1String("NP"), Qt::CaseInsensitive) == 0;
                }) ||
        !deUnPedido)
        return;
    bool titulo = false;
    l.RecorreFilas(
        kPasoOrigen,
        QStringLiteral(
            "SELECT * FROM V_MV_CPTEINSUMOS WITH (NOLOCK) WHERE TC = 'NP' AND IDCOMPROBANTE = ? ORDER BY ID"),
        {gUtilidades.ValorTexto(origen)}, [&](const Recordset &rs) {
            if (!titulo) {
                l.tituloSeccion =
                    QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)");
                l.BloqueTitulo(kPasoOrigen);
                titulo = true;
            }
            // Only the articles the order still waits for.
            Recordset pendiente;
            gConexion.AbrirRecordset(
                QStringLiteral("SELECT TOP 1 TC FROM VT_V_MV_Insumos_NPPendiente WITH (NOLOCK) "
                               "WHERE TC = 'NP' AND IDCOMPROBANTE = ? AND IDARTICULO = ?"),
                pendiente, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                {VT(rs, QStringLiteral("IdComprobante")), VT(rs, QStringLiteral("IdArticulo"))});
            if (pendiente.Eof())
                return;
            FilaBuffer f = l.Fila(QStringLiteral("IN"));
            ColumnasComunes(f, rs);
            f(QStringLiteral("COLUMNA4"), QStringLiteral("0"));
            f(QStringLiteral("COLUMNA5"), Importe(rs, QStringLiteral("Precio")));
            f(QStringLiteral("COLUMNA6"), Importe(rs, QStringLiteral("Total")));
            f(QStringLiteral("COLUMNA7"), Importe(rs, QStringLiteral("IMPORTE_S_IVA")));
            f(QStringLiteral("COLUMNA8"), gUtilidades
                                              .LimpiaTexto(gUtilidades.QuitaCaracter(
                                                  VT(rs, QStringLiteral("Nro_Lote")), QStringLiteral("|")))
                                              .trimmed());
            ColumnasFinales(f, rs);
            f(QStringLiteral("CANTIDAD_ORIGEN"), Numero(VT(rs, QStringLiteral("Cantidad"))));
            l.Inserta(kPasoOrigen, f);
        });
}
