#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <QVector>
#include <vector>

// The pages of a laid-out report: positioned texts, rules and pictures, ready for any canvas (screen,
// printer, PDF, HTML, the text canvas of the tests). It knows nothing of widgets or painters, so it is
// built and checked without a display. Coordinates are tenths of a point from the top-left corner of
// the page.
//
// Rows are the bulk of a report, so a row is one element: its cells' texts one after the other in the
// page's text, their boxes in a row template shared by every row of that kind.

// Style of a piece of report text: size in points and the two variants reports use.
struct EstiloTexto {
    double tamano = 8;
    bool negrita = false;
    bool cursiva = false;

    bool operator==(const EstiloTexto &o) const
    {
        return tamano == o.tamano && negrita == o.negrita && cursiva == o.cursiva;
    }
};

enum class Alineacion : quint8 { Izquierda, Centro, Derecha };

// One box of a row template. `columna` is the report column the cell belongs to (-1 for a free
// text: a group label, the parts of a band line). A cell that wraps (`ajustar`) breaks its text into
// lines of its width, one under the other, and keeps its line feeds.
struct CeldaFila {
    float x = 0;
    float ancho = 0;
    quint16 estilo = 0;
    Alineacion alineacion = Alineacion::Izquierda;
    qint16 columna = -1;
    bool ajustar = false;
};

struct PlantillaFila {
    enum Tipo : quint8 {
        Detalle, // one cell per report column
        Titulos, // the column titles
        Linea,   // a text line of a band: left, centre and right part across the page
        Sumas,   // a group footer with the sums: label, summed columns, centre and right part
        Total    // the grand total: label and summed columns
    };
    Tipo tipo = Detalle;
    // Height of one line of a row whose cells wrap: the row is as high as its lines, the cells that do
    // not wrap stand on its first line. 0: one line as high as the row.
    float altoLinea = 0;
    QVector<CeldaFila> celdas;
};

struct ElementoPagina {
    enum Tipo : quint8 {
        Fila,  // texts in the cells of template `referencia`, from y to y + alto
        Texto, // one text in the box (x, y, ancho, alto), style `referencia`
        Raya,  // a rule from (x, y) to (x + ancho, y + alto), `grosor` wide
        Imagen // picture `texto` (an index of imagenes) at (x, y), `alto` high, at most `ancho` wide
    };
    // What the element is part of, for outputs without pages (HTML): the heading and foot of every
    // page, the rules that belong to a row, or the report's own flow.
    enum Rol : quint8 { Cuerpo, EncabezadoPagina, PiePagina, Adorno };

    float x = 0, y = 0, ancho = 0, alto = 0;
    float grosor = 0;
    quint32 texto = 0; // first character in the page's text (Imagen: picture number)
    quint32 largo = 0; // characters, cells separated by kSeparadorCeldas
    quint16 referencia = 0;
    Tipo tipo = Fila;
    Rol rol = Cuerpo;
    Alineacion alineacion = Alineacion::Izquierda;
};

class ReportPages
{
public:
    static constexpr char16_t kSeparadorCeldas = 0x1f;

    struct Pagina {
        QVector<ElementoPagina> elementos;
        QString textos;      // while the page is laid out
        QByteArray guardado; // the texts of a complete page in UTF-8: half the room of the usual texts
        bool cerrada = false;
    };

    QSizeF tamano; // the sheet, tenths of a point
    bool horizontal = false;
    QString titulo; // of the window, the PDF and the print job
    QString fuente; // family for the screen and printers; PDF files use Helvetica

    int cantidad() const { return int(m_paginas.size()); }
    const Pagina &pagina(int i) const { return m_paginas.at(size_t(i)); }
    const EstiloTexto &estilo(int i) const { return m_estilos.at(i); }
    const PlantillaFila &plantilla(int i) const { return m_plantillas.at(i); }
    const QByteArray &imagen(int i) const { return m_imagenes.at(i); }
    int cantidadImagenes() const { return int(m_imagenes.size()); }

    // Index of a style or template; a new one is added when none is equal.
    quint16 estilo(const EstiloTexto &e);
    quint16 plantilla(const PlantillaFila &p);

    int nuevaPagina();
    // A row in template `plantilla`; a cell text with control characters gets blanks in their place,
    // but for the line feeds of a cell that wraps.
    void agregaFila(int pagina, quint16 plantilla, double y, double alto, const QString *celdas, int n,
                    ElementoPagina::Rol rol = ElementoPagina::Cuerpo);
    void agregaTexto(int pagina, double x, double y, double ancho, double alto, const QString &texto,
                     quint16 estilo, Alineacion alineacion, ElementoPagina::Rol rol = ElementoPagina::Cuerpo);
    void agregaRaya(int pagina, double x1, double y1, double x2, double y2, double grosor,
                    ElementoPagina::Rol rol = ElementoPagina::Cuerpo);
    // The picture's bytes as stored (PNG, JPEG...); the same bytes twice are kept once.
    void agregaImagen(int pagina, double x, double y, double anchoMaximo, double alto,
                      const QByteArray &datos, ElementoPagina::Rol rol = ElementoPagina::Cuerpo);

    // Gives element `elemento` of page `pagina` new cell texts (for values known only later, such as
    // the page count). The old text stays unused in the page's text.
    void cambiaTextos(int pagina, int elemento, const QString *celdas, int n);

    // The element's text; for a row, its cells one after the other, see celdas(). The texts of a
    // complete page are read back into one page-sized buffer: the view holds until a text of another
    // page is asked for (pages are drawn one at a time, from one thread).
    QStringView texto(int pagina, const ElementoPagina &e) const;
    // All the texts of a page, read back into `lectura` when the page is complete; an element's text
    // is the piece at its `texto`, `largo` characters. Several threads may read pages at once this
    // way while no page is added to.
    QStringView textos(int pagina, QString &lectura) const;
    static QList<QStringView> celdas(QStringView texto);

    // A complete page keeps its texts in the smaller form and gives back the unused tail of its
    // storage; adding to it later opens it again until another page is opened.
    void cierraPagina(int pagina);

private:
    void agregaTextos(int pagina, ElementoPagina &e, const QString *celdas, int n,
                      const PlantillaFila *plantilla = nullptr);
    Pagina &abierta(int pagina);
    QStringView textos(int pagina) const;

    std::vector<Pagina> m_paginas;
    int m_reabierta = -1;
    QByteArray m_conversion; // room for a closing page's texts in UTF-8
    mutable int m_enLectura = -1;
    mutable QString m_lectura;

    QVector<EstiloTexto> m_estilos;
    QVector<PlantillaFila> m_plantillas;
    QList<QByteArray> m_imagenes;
    QHash<QByteArray, int> m_imagenPorDatos;
};
