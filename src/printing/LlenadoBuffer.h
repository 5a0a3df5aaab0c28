#pragma once

#include "FilaBuffer.h"
#include "GeneraAuxiliarComprobantes.h"
#include "ValorCampo.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Recordset;

// A column set on every buffer row of a document (amount in words, header observation, payment form),
// under the step that reports it.
struct TextoDocumento {
    QString paso;
    QString columna;
    QString valor;
};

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
// the run and of the current document, the shared row writers, and the failure that stopped it. The
// fill is one unit of work: its first failure stops it (every later step, read and write does
// nothing) and the whole fill is undone.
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
    // The document-wide columns, known before its rows are written (CalculaTextosDocumento).
    QVector<TextoDocumento> textos;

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
    // IDCOMPLEMENTO, TIPO) already set, in that order, followed by the document-wide `textos`.
    FilaBuffer Fila(const QString &tipo) const;
    // The same for a row of what the forms print besides the buffer's lines (AUX_MV_CPTEDATOS): the
    // document's VAT and the documents a note corrects, keyed as the buffer is.
    FilaBuffer FilaDatos(const QString &tipo) const;

    // A step failed: the fill stops here.
    bool Detenido() const { return !fallas.isEmpty(); }

    // Runs one step; a failure is recorded under `paso` and false returned. Once stopped, nothing runs
    // and false is returned.
    bool Paso(const QString &paso, const std::function<void()> &accion);
    // Opens a read of `sql` and runs `porFila` on each of its rows in order: a row whose step fails
    // stops the fill, and the loop ends there. False when the read could not be opened.
    // `antes`, when given, sees the rows first (from the first one; the loop starts from the first again).
    bool RecorreFilas(const QString &paso, const QString &sql, const QVariantList &parametros,
                      const std::function<void(const Recordset &)> &porFila,
                      const std::function<void(Recordset &)> &antes = {});
    // Adds a row to the buffer. The rows are written in groups, with the unit's other statements, at
    // the latest by Vacia; a row that cannot be written is recorded under `paso`.
    void Inserta(const QString &paso, const FilaBuffer &fila);
    // Writes the row at once (after the pending ones): false, recorded under `paso`, when it fails.
    bool InsertaAhora(const QString &paso, const FilaBuffer &fila);
    // Writes what is pending (forgets it once stopped): a write on the buffer that does not go through
    // Inserta or Ejecuta, and a read of it, are preceded by it.
    void Vacia();
    // A statement on the buffer, written in its place after the pending rows (with them, by Vacia); its
    // failure is recorded under `paso` then. False when the fill has already stopped.
    bool Ejecuta(const QString &paso, const QString &sql, const QVariantList &parametros);
    // Records a failure, of the current document once the document loop has started: the fill stops.
    void Falla(const QString &paso, const QString &descripcion, const QString &sql = {}, long nativo = 0);

    // Shared row writers: the section-title block of `lineasSeccion` rows with `tituloSeccion` (in
    // AUX_MV_CPTEDATOS when `enDatos`), one blank row, the lot-list row with `listaLotes`.
    void BloqueTitulo(const QString &paso, bool enDatos = false);
    void FilaBlanca(const QString &paso);
    void FilaListaLotes(const QString &paso);

    QVector<FallaBuffer> fallas; // the failure that stopped the fill, when one did
    QStringList avisos;          // what the operator should know of documents prepared all the same

    // A notice about the current document, which is prepared all the same.
    void Aviso(const QString &texto);

    // Dispatch data of the lots already looked up in this run: ControladoPor and Descripcion, or
    // nothing for a lot that has none.
    QHash<QString, std::optional<QPair<QVariant, QVariant>>> despachos;

private:
    EscritorFilas m_escritor;
};

// The document texts: the header observation row (first of the document), the footer observation row
// (after the line producers), and the document-wide columns set on all its rows (amount in words,
// header observation, payment form). CalculaImporteLetras sets importeLetras and CalculaTextosDocumento
// the document-wide columns before the producers run.
void CalculaImporteLetras(LlenadoBuffer &l);
void CalculaTextosDocumento(LlenadoBuffer &l);
void EscribeEncabezado(LlenadoBuffer &l);
void EscribePieDePagina(LlenadoBuffer &l);
void ActualizaTextosDocumento(LlenadoBuffer &l);

// Other-concept lines ("OC") under their own section title.
void EscribeOtrosConceptos(LlenadoBuffer &l);

// The documents a credit or debit note is applied to ("AS" rows of AUX_MV_CPTEDATOS under their own
// title): type, point of sale, number and date of each, once.
void EscribeAsociados(LlenadoBuffer &l);
// The text of one: "Factura A 0001-00000015 del 02/03/2026".
QString TextoComprobanteAsociado(const QString &descripcionTipo, const QString &letra,
                                 const QString &sucursal, const QString &numero, const QDate &fecha);

// The VAT the forms state at their foot ("IV" rows of AUX_MV_CPTEDATOS): for a document A or M, per
// rate its VAT and taxed amount as its lines hold them (a rate whose lines come to nothing has no
// row), and its exempt and not-taxed amounts; for a document B to a final consumer, the VAT it
// contains.
void EscribeIva(LlenadoBuffer &l);

// The QR code and the logos of the document: its picture row of AUX_MV_CPTEQR, replaced.
void EscribeImagenes(LlenadoBuffer &l);
// A path made absolute against the program folder; a folder (no "." in its name, or one at its
// start) always ends with a separator. Fewer than 3 characters give an empty text.
QString RutaAbsoluta(const QString &ruta);

// Task lines ("TA") with the rich-text description of a task, or the diary of the task asked for.
void EscribeTareas(LlenadoBuffer &l);
// Minutes as the hours text of task lines, by the setting SeparadorHora: "01:30", or "1.50" for ".".
// Raises ErrorSistema when the minutes are not a number.
QString FmtHoras(const QVariant &minutos);
QString FmtHoras(const ValorCampo &minutos);

// Supply lines ("IN"), each followed by its lot row, and the lot-list row of the document.
void EscribeInsumos(LlenadoBuffer &l);
// The order's lines still pending, for a delivery note made from an order (RETAIL installations).
void EscribeInsumosOrigen(LlenadoBuffer &l);

// The lot text of a supply line extended with its dispatch data, when its lot has any.
void BuscaDespacho(LlenadoBuffer &l, QString &lote);
// The lot row ("XX") of a supply line whose lot text names a dispatched lot, once per document.
void EscribeLote(LlenadoBuffer &l, QString &lote);
// Looks up the dispatches of `lotes` (each as BuscaDespacho and EscribeLote take it) together, in one
// statement, for those lookups to find them known.
void AnticipaDespachos(LlenadoBuffer &l, const QStringList &lotes);
