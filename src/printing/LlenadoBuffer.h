#pragma once

#include "FilaBuffer.h"
#include "GeneraAuxiliarComprobantes.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

class Recordset;

// One row of V_MV_CPTE, kept by column name (any case). Reading a column the row does not have
// raises ErrorSistema, so the step that needed it is reported instead of writing a blank.
class FilaDocumento
{
public:
    FilaDocumento() = default;
    explicit FilaDocumento(const Recordset &rs);
    QVariant Valor(const QString &columna) const;
    QString Texto(const QString &columna) const; // null-safe text (ValorTexto)

private:
    QHash<QString, QVariant> m_valores;
};

// The state of one run of GeneraAuxiliarComprobantes, shared by the line producers: the values of
// the run and of the current document, the shared row writers, and the failures collected so far.
class LlenadoBuffer
{
public:
    explicit LlenadoBuffer(EstacionBuffer estacion);

    // Values of the run.
    EstacionBuffer estacion;
    QString tc; // fixed-width form
    QString idTarea;
    int lineasSeccion = 3;
    bool noMostrarImportesEnOT = false;
    QString muestraLogo = QStringLiteral("NO");

    // Values of the current document, set before its producers run.
    bool enDocumento = false;
    FilaDocumento documento;
    QString sucursal, numero, letra;
    qlonglong complemento = 0;
    QString cae;
    bool esFacturaCredito = false;
    QString moneda = QStringLiteral("1");
    QString importeLetras;

    // Set by a producer right before it calls a shared row writer.
    QString tituloSeccion;
    QString listaLotes;

    QString IdComprobante() const { return sucursal + numero + letra; }
    QString Complemento() const { return QString::number(complemento); }
    // " WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?" and its values: the current
    // document's rows in a document view.
    static QString CondicionComprobante();
    QVariantList ParametrosComprobante() const;
    // The same document's rows of this station in the buffer: "USUARIO = ? AND TC = ? AND ...".
    static QString CondicionBuffer();
    QVariantList ParametrosBuffer() const;

    // A buffer row of the current document with its key columns (USUARIO, TC, IDCOMPROBANTE,
    // IDCOMPLEMENTO, TIPO) already set, in that order.
    FilaBuffer Fila(const QString &tipo) const;

    // Runs one step; a failure is recorded under `paso` and false returned.
    bool Paso(const QString &paso, const std::function<void()> &accion);
    // Adds a row to the buffer. The rows are written in groups, at the latest by the next Ejecuta or
    // Vacia; a row that cannot be written is recorded under `paso`.
    void Inserta(const QString &paso, const FilaBuffer &fila);
    // Writes the row at once (after the pending ones): false, recorded under `paso`, when it fails.
    bool InsertaAhora(const QString &paso, const FilaBuffer &fila);
    // Writes the pending rows; every statement on the buffer is preceded by it.
    void Vacia() { m_escritor.Vacia(); }
    // Runs a statement after the pending rows; a failure is recorded under `paso` and false returned.
    bool Ejecuta(const QString &paso, const QString &sql, const QVariantList &parametros);
    // Records a failure, of the current document once the document loop has started.
    void Falla(const QString &paso, const QString &descripcion, const QString &sql = {}, long nativo = 0);

    // Shared row writers: the section-title block of `lineasSeccion` rows with `tituloSeccion`, one
    // blank row, the lot-list row with `listaLotes`.
    void BloqueTitulo(const QString &paso);
    void FilaBlanca(const QString &paso);
    void FilaListaLotes(const QString &paso);

    QVector<FallaBuffer> fallas;

private:
    EscritorFilas m_escritor;
};

// The document texts: the header observation row (first of the document), the footer observation row
// (after the line producers), and the three document-wide updates (amount in words, header observation,
// payment form). CalculaImporteLetras sets importeLetras before the producers run.
void CalculaImporteLetras(LlenadoBuffer &l);
void EscribeEncabezado(LlenadoBuffer &l);
void EscribePieDePagina(LlenadoBuffer &l);
void ActualizaImporteEnLetras(LlenadoBuffer &l);
void ActualizaEncabezado(LlenadoBuffer &l);
void ActualizaFormaDePago(LlenadoBuffer &l);

// Other-concept lines ("OC") under their own section title.
void EscribeOtrosConceptos(LlenadoBuffer &l);
