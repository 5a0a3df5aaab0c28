#pragma once

#include "Moneda.h"

#include <QString>
#include <QStringList>

// What the document print driver hands the report engine: the formula list with the company
// header, the record selection, the sort field and the report files of each document kind, and the
// formula texts and subreports of each kind of print call. Plain functions over plain values, so
// that every document family's formulas can be checked without printing.

// The company data printed on a document.
struct EmpresaComprobante {
    QString razonSocial, cuit, inicioActividades, ingresosBrutos, condicionIva, domicilio;
};

// One formula "Nombre<igual>'valor'": `igual` is the "=" with the blanks the formula is written with.
// A quote inside the value is doubled, so that the engine reads the value back whole.
QString AsignacionFormula(const QString &nombre, const QString &igual, const QString &valor);

// The formula list of a document: the company header (unless `tc` is "IR" or a stock type), the
// VAT and tax-identifier formulas (also not for the stock reports), the caller's formulas in order
// (empty ones included), the payment footer when given, and the closing empty element.
// `condicionIva` is the description of the company's VAT condition.
QStringList ListaFormulasComprobante(const QString &tc, const QString &reporte, bool esStock,
                                     const EmpresaComprobante &empresa, const QString &condicionIva,
                                     const QString &localidad, const QString &codigoPostal,
                                     const QString &telefono, const QStringList &formulasLlamador,
                                     const QString &pieDePagina = QString());

// The selection, sort field and report files of one document, by its kind.
struct SeleccionComprobante {
    // in
    QString tc, idComprobante, idComplemento, reporte;
    bool sinFiltroComprobante = false;
    bool esStock = false;
    QString identidadEstacion; // the station identity of the commercial-document buffer rows
    QString claveEstacion;     // the station key of the receipt and payment-order buffer rows
    // in/out
    QString formulaSeleccion;
    QStringList listaOrden;
    // out: the report chosen (empty when none) and the report files of copies 1 to 4
    QString archivoReporte;
    QStringList archivosCopia;
    bool eligioReporte = false;
};

// The report of a name as the driver chooses it: NombreReporte, or a stand-in for tests.
using ElegirReporte = QString (*)(const QString &nombre, const QString &usuario, QStringList &archivos,
                                  const QString &idComprobante);

// Fills the selection formula, the sort list and the report files of `s` by the document's kind.
void SeleccionPorTipo(SeleccionComprobante &s, ElegirReporte elegir);

// The label of copy `copia` (1 on): ORIGINAL, DUPLICADO, then TRIPLICADO.
QString EtiquetaCopia(int copia);

// The five formula texts and three subreport names of one print call.
struct TextosImpresion {
    QStringList formulas{QString(), QString(), QString(), QString(), QString()};
    QStringList subreportes{QString(), QString(), QString()};
};

TextosImpresion TextosElectronico(const EmpresaComprobante &empresa, const QString &etiqueta);
TextosImpresion TextosCopia(const QString &etiqueta);
TextosImpresion TextosT3LQ(const QString &nombreEmpresa, const QString &domicilio, const QString &localidad,
                           const QString &codigoPostal, const QString &telefono, bool esStock);
TextosImpresion TextosCompras();
TextosImpresion TextosSubreporte(const QString &subreporte);

// How a receipt applied to an invoice was paid: a label and a total per class of means of payment.
struct MediosDePagoComprobante {
    QString leyendaEfectivo, leyendaTarjeta, leyendaOtros, leyendaCheque;
    Moneda totalEfectivo, totalTarjeta, totalOtros, totalCheque;
};

// The footer formula "PieDePagina = '...'" of invoices: "Su pago: " and each class's label and amount
// (an amount of zero is left blank), and the configured legend: alone when nothing was paid, else
// after an arrow in parentheses.
QString FormulaPieDePagina(const MediosDePagoComprobante &m, const QString &leyenda);
