#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>

// A report layout: our own text format, one file per report in reports/ (described in
// reports/README.md). It names the data query, the tables a selection formula may use, page set-up,
// bands of text lines, groups with their headers and footers, and the detail columns.

// A piece of a text line: literal text or a value put in when the line is drawn.
struct TemplatePart {
    enum Tipo {
        Literal,
        Campo,
        Formula,
        Pagina,
        Paginas,
        PaginaDelGrupo,  // page number within the outermost group that starts a new page (a copy)
        PaginasDelGrupo, // pages of that group
        FechaImpresion,
        HoraImpresion,
        Suma,
        Cuenta,
        Distintos
    };
    Tipo tipo = Literal;
    QString texto;   // literal text, field name or formula name
    QString formato; // format of a value (see FormatoValor)
};

using Template = QList<TemplatePart>;

struct LayoutLine {
    enum Tipo { Texto, Raya, Espacio, Imagen };
    Tipo tipo = Texto;
    // The lines between a "Bloque" and its "FinBloque" carry that block's number (one per block of the
    // layout, from 1): they are kept together on one page. 0: no block.
    int bloque = 0;
    Template izquierda, centro, derecha;
    bool negrita = false;
    bool cursiva = false;
    double tamano = 0;   // points; 0 = the report's size
    QString campoImagen; // Imagen: field holding the picture bytes
    double altoMm = 0;   // Imagen: height; Espacio: height (0 = one line)
    // A long text goes on in further lines ("ajustar"): across the page, or, beside a centre or right
    // part, within the room those leave.
    bool ajustar = false;
    bool recuadro = false; // a box around the centre part: the letter of a document ("recuadro")
    QString si;            // "si CAMPO": the line prints (and takes room) only when the field has a value
    QString por;           // "por CAMPO": in the report's foot, one line per value of the field, its sums
                           // over the rows of that value
    // "por CAMPO cuadra TOTAL": the amounts of those lines (their one {suma}), as they are shown, add up
    // to TOTAL's value as it is shown (a document's VAT split by rate); see CuadraConTotal.
    QString cuadra;
    QString resto;       // "resto CAMPO": what the lines "por CAMPO ... cuadra" leave of their total, if any
    int numeroLinea = 0; // in the layout file, for messages
    // What the line is in the report's flow, decided when the layout is read: a line as written, the
    // first line of a group's foot when it carries the group's sums (its left part their label), a line
    // per value ("por") or their rest ("resto").
    enum Clase { Comun, Sumas, PorValor, Resto };
    Clase clase = Comun;
};

struct LayoutColumn {
    QString titulo;
    QString campo;
    double ancho = 10; // relative width
    QString formato;
    Qt::Alignment alineacion = Qt::AlignLeft;
    bool suma = false;
    QStringList sumaPor;  // sum each value once per distinct key of these fields
    bool ajustar = false; // a long text goes on in further lines of its cell, and the row grows
};

// "[Campos]  COTIZACION = MONEDA{CODIGOMONEDA}": a field whose value is that of the query's column
// named by the text with the row's values put in (the rate column of the document's currency, one
// column per currency). The name is looked up among the columns the query returned, never written into
// the query. A part without a value names no column, and neither does a name no column has: the field
// is then empty. Such a field goes in lines only.
struct CampoArmado {
    QString nombre;
    Template columna; // literal text and {CAMPO} parts
    int numeroLinea = 0;
};

struct LayoutGroup {
    QString campo;
    QString orden; // SQL expression to sort by; the field name when empty
    QList<LayoutLine> encabezado;
    QList<LayoutLine> pie; // the first line carries the sums of the summed columns
    bool sumas = true;
    bool nuevaPagina = false;
};

class ReportLayout
{
public:
    QString nombre; // file base name
    QString titulo;
    bool horizontal = false;
    double letra = 8;                             // points
    QString fuente = QStringLiteral("Helvetica"); // screen and printer; PDF files use the standard Helvetica
    double margenMm = 10;
    bool mostrarDetalle = true;
    QString textoTotal = QStringLiteral("Total general");
    // "FilasCon = CAMPO": only rows with a value in CAMPO print a detail line and count in {cuenta};
    // a row without it (a group with nothing under it, from an outer join) gives only its group.
    QString filasCon;
    QList<QPair<QString, QString>> tablas; // formula table -> alias in the query
    QString consulta;                      // holds {Seleccion}
    QString orden;                         // SQL order after the groups'
    QList<LayoutLine> encabezadoReporte, encabezadoPagina, piePagina, pieReporte;
    QList<LayoutGroup> grupos;
    QList<LayoutColumn> columnas;
    QList<CampoArmado> camposArmados;
    QString fuenteTexto; // the layout file as read, its base resolved

    // Reads a layout text. On error returns false with a Spanish message naming the line.
    bool parse(const QString &texto, const QString &nombreArchivo, QString *error);
    // Reads a layout file; a form with "Base = NOMBRE" starts from the base found in the folder "bases"
    // beside it, or beside it. A message names the file (form or base) and line.
    bool cargar(const QString &ruta, QString *error);

    // Alias of a formula table (compared without regard to case); empty when unknown.
    QString aliasDeTabla(const QString &tabla) const;

    // Every field the layout reads from the query (columns, groups, templates, sum keys); for a field of
    // [Campos], the fields its column's name is made of.
    QStringList camposUsados() const;

    // The index of a field of [Campos] (compared without regard to case); -1 for any other name.
    int campoArmado(const QString &nombre) const;

private:
    bool lee(const QString &texto, const QString &nombreArchivo, const QString &ruta, QString *error);
};

// The {suma CAMPO} parts a line shows, left to right.
QList<const TemplatePart *> SumasDe(const LayoutLine &l);

// Parses the text of one line template: literal text with {FIELD}, {FIELD format}, {@Formula},
// {#Pagina}, {#Paginas}, {#Fecha}, {#Hora}, {suma FIELD format}, {cuenta}, {distintos FIELD}.
bool ParseTemplate(const QString &texto, Template *out, QString *error);

// A value as the report shows it: formats "" (text, trailing blanks removed), "fecha" dd/mm/yyyy,
// "fechacorta" dd/mm/yy, "fechahora" dd/mm/yyyy hh:mm, "moneda" 1.234,56, "numero" 1.234,
// "numero1".."numero4" with that many decimals, "entero" 1234 (no grouping), "cantidad" with the
// decimals the value has, up to four (2,25; 3; 1.234,5), "importe" with the decimals the amount has,
// two to four (1.234,50; 0,1234), "rtf" the plain text of a rich text. A number may also come as a
// text with a decimal comma or point (see NumeroDeValor); a text that is no number is shown as it is.
QString FormatoValor(const QVariant &valor, const QString &formato);
// A number from what the database returns: a number, or a text as the programs write amounts, the
// decimals after a comma or a point ("1234,5", "1234.5"); with both, the last one separates the
// decimals and the other the thousands ("1.234,50", "1,234.50"). False for anything else.
bool NumeroDeValor(const QVariant &valor, double *numero);
bool FormatoValido(const QString &formato);
// A date from what the database returns (a date, a date-time or an ISO text); invalid otherwise.
QDateTime FechaDeValor(const QVariant &valor);
