#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The print buffer of commercial documents: AUX_MV_CPTE holds, per station, the lines that a
// document's report form prints (section titles, blank rows, task, supply, lot and other-concept lines,
// header and footer observations) with the document-wide texts on every row; AUX_MV_CPTEDATOS holds,
// keyed as those lines, what the forms print besides them (the document's VAT by rate, the documents a
// note corrects); AUX_MV_CPTEQR holds one picture row per document (QR code and logos).
// GeneraAuxiliarComprobantes refills the station's rows just before a document is printed.

inline const QString kTablaBuffer = QStringLiteral("AUX_MV_CPTE");
inline const QString kTablaDatosBuffer = QStringLiteral("AUX_MV_CPTEDATOS");

// Width of AUX_MV_CPTE.USUARIO (and of AUX_MV_CPTEDATOS.USUARIO): a longer station identity is cut to
// it, on every write and read.
constexpr int kAnchoUsuarioBuffer = 100;

// The two forms of the station's name the buffer uses.
struct EstacionBuffer {
    QString identidad; // document rows of AUX_MV_CPTE: station name "|" station user, as they are
    QString clave;     // picture rows of AUX_MV_CPTEQR: the upper-cased station key (gClaveEstacion)

    // This station: IdentidadEstacion() cut to kAnchoUsuarioBuffer, and gClaveEstacion. The print
    // driver's selection compares {Aux_MV_CPte.USUARIO} with this identidad.
    static EstacionBuffer Actual();
};

// One step of the fill that did not do its work.
struct FallaBuffer {
    QString comprobante; // type and number of the document being prepared; empty for run-wide steps
    QString paso;        // what was being written ("Otros conceptos", "Encabezado"...)
    QString descripcion; // the database's or the step's own message
    QString sql;         // the statement that failed, when there is one
    long numeroNativo = 0;
};

struct ResultadoBuffer {
    int documentos = 0;          // documents selected and prepared
    QVector<FallaBuffer> fallas; // the failure that stopped the fill, also written to AUX_ERR
    // What the operator should know of documents prepared all the same (a foreign-currency document
    // without the day's quotation), one Spanish line each.
    QStringList avisos;

    bool Completo() const { return fallas.isEmpty(); }
    // The failures as a Spanish text for the operator, one line each; empty when complete.
    QString Resumen() const;
};

// Fills the print buffer of this station with the rows of the selected documents.
//
// Selection, by the first rule that applies: the document numbers of `listaComprobantes` (a
// comma-separated list, each number optionally between apostrophes) of type `tc`; the row ids of
// `listaIds` (comma-separated), of any type when `tc` is "Todo" (the type then becomes that of the
// first listed document), else of type `tc`; otherwise the range of numbers from
// sucursalDesde+numeroDesde+letraDesde to the "Hasta" number (the first document alone when that is
// empty) with complements from complementoDesde to complementoHasta.
//
// `tc` comes back in its fixed-width form. Unless `agregar` holds true, the station's earlier rows are
// deleted first. `lineasSeccion` rows make each section-title block. A non-empty `idTarea` prints
// that task alone: no observations, supply or other-concept lines.
//
// The whole fill is one unit of work (Transaccion): the first step that fails ends it and undoes it, so
// that the station's buffer is the one it had before; the failure is returned (and written to AUX_ERR)
// for the caller to tell the operator instead of printing. A fill asked for while another unit is open
// on the connection does not run (one unit at a time on a connection). A list of more documents than
// SQL Server takes parameters in one statement is read in parts.
ResultadoBuffer GeneraAuxiliarComprobantes(QString &tc, const QString &sucursalDesde,
                                           const QString &numeroDesde, const QString &letraDesde,
                                           const QString &complementoDesde, int lineasSeccion,
                                           const QString &sucursalHasta, const QString &numeroHasta,
                                           const QString &letraHasta, const QString &complementoHasta,
                                           const QString &listaIds, const QString &listaComprobantes,
                                           const QString &idTarea, const QVariant &agregar,
                                           const EstacionBuffer &estacion = EstacionBuffer::Actual());

// The one document `tc` + `idComprobante` (13 characters) with complement 0, three rows per section
// title, replacing the station's earlier rows: what the document entry points of the composer print.
ResultadoBuffer GeneraAuxiliarComprobante(QString &tc, const QString &idComprobante,
                                          const EstacionBuffer &estacion = EstacionBuffer::Actual());
