#pragma once

#include "Moneda.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <map>

// The VAT of a printed document as its lines hold it: what each line is for VAT (decided here, once,
// for supply lines, tasks and other concepts), and the document's VAT by rate with its exempt and
// not-taxed amounts, which the forms print at their foot.

// What a line is for VAT.
enum class ClaseIva {
    Ninguna,    // no amount: nothing to state
    Gravada,    // taxed at a rate
    Exenta,     // a rate of zero
    NoGravada,  // an other concept without VAT (tolls, fees)
    SinAlicuota // carries VAT at no rate the law has, or does not say its rate: the document's plain VAT
};

struct IvaLinea {
    ClaseIva clase = ClaseIva::Ninguna;
    Moneda alicuota; // Gravada: the rate, in percent
    Moneda iva;      // the VAT the line holds (Gravada, SinAlicuota)
    Moneda neto;     // its amount without VAT (Gravada, Exenta, NoGravada)
};

// Whether `alicuota` (in percent) is a rate of the law: 27, 21, 10.5, 5 or 2.5.
bool EsAlicuotaDeLaLey(Moneda alicuota);

// A supply line: its stored rate, its stored VAT and its amount without VAT (the view's TOTAL). A line
// of nothing states nothing; VAT stored at a rate the law does not have is the document's plain VAT.
IvaLinea IvaDeInsumo(Moneda alicuota, Moneda iva, Moneda neto);
// A task: its total and its price per hour with and without VAT. The VAT is the part of the total
// that the price with VAT adds; a task without a price without VAT does not say its rate.
IvaLinea IvaDeTarea(Moneda total, Moneda valorHora, Moneda valorHoraSinIva);
// A task's amount without VAT, as IvaDeTarea counts it: its total less the VAT its prices tell; the
// total itself when it does not tell both prices.
Moneda NetoDeTarea(Moneda total, Moneda valorHora, Moneda valorHoraSinIva);
// An other concept: its amount with and without VAT.
IvaLinea IvaDeConcepto(Moneda importe, Moneda importeSinIva);

// The rate of the law (27, 21, 10.5, 5 or 2.5 %) that an amount with VAT and one without tell,
// within a point: a price rounded to the cent still tells its rate. 0 when they are equal; -1 when
// they tell no rate of the law (or the amount without VAT is not positive).
Moneda AlicuotaDeImportes(Moneda conIva, Moneda sinIva);

// A document's VAT by rate, and its exempt and not-taxed amounts, as the sum of its lines.
struct ResumenIva {
    struct Tasa {
        Moneda iva, neto;
        int lineas = 0;
    };
    std::map<Moneda, Tasa> porAlicuota; // by rate, in its order
    Moneda exento, noGravado;
    bool conceptosIncluidos = true; // false: the other concepts were shown for information only
};

// The summary of the supply and task lines (`lineas`) and the other concepts (`conceptos`) of a
// document whose header holds `ivaDocumento`. The other concepts count only when the document's VAT is
// that of the lines and the concepts together (half a cent of rounding each): a concept shown for
// information (a discount already in the prices) leaves the document's VAT that of its lines alone,
// and is no VAT, net or exempt amount of the document.
ResumenIva ResumenDeIva(const QVector<IvaLinea> &lineas, const QVector<IvaLinea> &conceptos,
                        Moneda ivaDocumento);

// Whether a document of letter `letra` states its VAT apart (A, M): its prices and amounts are shown
// without VAT and its VAT by rate at its foot.
bool DiscriminaIva(const QString &letra);

// Whether the lines of a document of type `tc` (any width) and letter `letra` print with their VAT:
// only where its form shows the total alone (invoices, credit and debit notes B). Every other form
// shows a subtotal without VAT, whatever the letter, and its supply lines, tasks and other concepts
// print without VAT so that they add up to it.
bool LineasConIva(const QString &tc, const QString &letra);

// The day the consumer's fiscal transparency regime (Ley 27.743) began: from it, a document B to a
// final consumer states the VAT it contains and the regime's legend.
QDate InicioTransparenciaFiscal();

// Whether a document of letter `letra` dated `fecha` to a buyer of VAT condition `condicion` (its code
// and description in TA_CONDIVA) falls under the regime: a document B, from its first day, to a final
// consumer (the tax authority's condition 5, or a condition so described).
bool TransparenciaFiscal(const QString &letra, const QDate &fecha, const QString &condicion,
                         const QString &descripcionCondicion);
