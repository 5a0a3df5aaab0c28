#pragma once

#include "ConexionDatos.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Whether the print buffer holds a document as its form reads it. A form prints whatever rows it
// finds: a document whose buffer was never filled, or whose fill failed, would go out as an empty form
// ("Comprobante autorizado" and nothing else). The print driver asks first.
enum class EstadoBuffer {
    NoLoUsa,    // the document's form does not read the buffer (stock, purchases, journal...)
    Preparado,  // its rows are there, each with the texts the fill writes last
    Vacio,      // no row of the document for this station
    Incompleto, // rows without the texts a whole fill gives every row: not a fill of ours that ended
};

// The buffer of document `tc` + `idComprobante` (complement `idComplemento`) as the print driver would
// select it under the report key `reporte`: the commercial rows of this station's identity, or the
// receipt and payment-order rows of its key. Raises ErrorSistema when the buffer cannot be read.
EstadoBuffer EstadoBufferComprobante(const QString &tc, const QString &idComprobante,
                                     const QString &idComplemento, const QString &reporte);

// The read EstadoBufferComprobante makes, for a print that reads it ahead with its other reads; none
// for a document whose form does not read the buffer.
std::optional<SentenciaLote> LecturaEstadoBuffer(const QString &tc, const QString &idComprobante,
                                                 const QString &idComplemento, const QString &reporte);

// The operator's message for a document whose buffer is not ready; empty when it is.
QString AvisoBufferComprobante(EstadoBuffer estado, const QString &tc, const QString &idComprobante);

// The buffer a print with the document filter off selects: every document of type `tc` among this
// station's rows (never another station's). Vacio when the station has none of the type, or lacks
// document `idComprobante` when one is named; Incompleto when any is not whole.
struct EstadoBufferTipo {
    struct Documento {
        QString idComprobante, idComplemento;
    };
    EstadoBuffer estado = EstadoBuffer::NoLoUsa;
    QStringList incompletos;       // the documents left incomplete, "FC 000200000015A"
    QVector<Documento> documentos; // every document of the type, in the order the station prepared them
};
EstadoBufferTipo EstadoBufferSinFiltro(const QString &tc, const QString &idComprobante,
                                       const QString &reporte);

// The operator's message for such a print that is not ready: which document is not prepared; empty
// when every one is.
QString AvisoBufferSinFiltro(const EstadoBufferTipo &estado, const QString &tc, const QString &idComprobante);
