#pragma once

#include "Comandera.h"
#include "Moneda.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The ticket of a serial kitchen or bar printer, as ESC/POS printer-control bytes in Windows-1252.
// Building it touches neither the database nor the port: the caller reads the document and hands its
// values over, then sends each write of the result to the port in order.

// Printer-control pieces. Each one is one write to the port.
namespace ControlComandera
{
// Print mode and justification: ESC "!" n, CR, ESC "a" a. n: 0 normal, 32 double width. a: 0 left,
// 1 centred, 2 right.
QByteArray Modo(int n, int alineacion);
// The text followed by LF; an empty text is a bare LF. The text only ever gives printable characters
// (TextoImprimible).
QByteArray Linea(const QString &texto);
// The text with every control character (below 0x20, DEL and the C1 range 0x80-0x9F, which the code
// page leaves unassigned or the printer may take for commands) turned into a blank: the modes, the line
// ends and the cut are the only printer commands a ticket carries.
QString TextoImprimible(const QString &texto);
// Full cut: GS "V" 0.
QByteArray Corte();
} // namespace ControlComandera

// The priced line of a ticket: the first `ancho` - 9 characters of the description, blank-filled to
// that width, "$ ", and the amount ("0.00" in the station's decimal separator) right-aligned in 7
// characters. An amount longer than that is printed whole, never cut.
QString FormatoLineaImporte(const QString &Descripcion, const Moneda &Importe, double Ancho);

// One item line of the document, as read from the database.
struct LineaComandera {
    QString Descripcion;
    std::optional<Moneda> Cantidad;          // empty when Null
    std::optional<Moneda> CantidadPreparada; // quantity the kitchen already prepared
    std::optional<Moneda> CantidadAFacturar; // quantity the bar already served
    Moneda PrecioUnitario;
    bool ArticuloEncontrado = false; // the article exists in the article master
    QString IdArticulo;
    bool Pesable = false;
    Moneda CantidadPesada; // kilograms weighed on the line, for weighed articles
    QString Marcas;        // the article's "talledefault": "C" kitchen, "B" bar, anywhere, any case
};

struct DatosTicketComandera {
    QString TC; // type as printed on the document line ("PE" for orders)
    QString IdComprobante;
    bool Cocina = false;
    bool Barra = false;
    ConfigComandera Comandera;
    QDateTime Momento;

    // Company texts for blank headers: "NOMBRE", and "CALLE" " " "NUMERO" " - " "LOCALIDAD".
    QString NombreEmpresa;
    QString DomicilioEmpresa;

    QString Mesa;    // the document's "transporte"
    QString Mozo;    // the waiter's (seller's) name
    QString Cliente; // the document's customer name
    Moneda Total;    // the document's own total
    QVector<LineaComandera> Lineas;
};

struct TicketComandera {
    QVector<QByteArray> Escrituras; // one write to the port each
    // What the ticket leaves out that the operator must know of: an order line whose article is
    // unknown, an order description cut at its third line.
    QStringList Avisos;

    QByteArray Bytes() const;
};

// Kitchen and bar tickets (Cocina or Barra) carry the quantities still to prepare or serve, without
// prices, only of the articles marked for that place; any other document is a priced ticket with every
// line and the document's total.
TicketComandera ArmaTicketComandera(const DatosTicketComandera &datos);
