#pragma once

// What the report builder resolves of a layout against its query before the first row, read-only
// afterwards: the query's columns, the sheet, the place, format and sum of each column, the slots that
// keep the values a later heading or foot shows, the sums and distinct counts, the lines per value and
// the row templates. Each piece is made by a step that returns it (ArmaPlan names them in order).
// With the plan come what only reads it (LecturasPlan.cpp): a band line's height and texts with given
// values, the values of its templates, the heights of the pages' headings and feet.

#include "FormatosValor.h"
#include "ReportLayout.h"
#include "ReportPages.h"
#include "SumasReporte.h"
#include "TextoEnLineas.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVector>

#include <limits>
#include <optional>

namespace ArmadoPaginas
{

constexpr double kU = 10.0;           // drawing units per point
constexpr double kInterlineado = 1.3; // line height / font size
constexpr double kRelleno = 2.0 * kU; // inner padding of a column
// An A4 sheet in points, as the printers' page sizes give it.
constexpr double kA4Angosto = 595;
constexpr double kA4Largo = 842;
// A wrapping line of the pages' headings and feet takes at most this many lines: they stand on every
// page and must leave room for the rows. The lines of the report's flow grow as their texts need.
constexpr int kLineasMaximasBanda = 12;
// Between the last row of a page and the page's foot.
constexpr double kSeparacionPie = 2.0; // mm

inline double mmAU(double mm)
{
    return mm * 72.0 / 25.4 * kU;
}

bool tiene(const LayoutLine &l, bool (*prueba)(TemplatePart::Tipo));
bool esAgregado(TemplatePart::Tipo t);
bool esPaginas(TemplatePart::Tipo t);
// A row's value as a text to tell a blank one by: empty for NULL (which Qt would show as "0" for a
// number), trimmed otherwise.
inline QString TextoDeValor(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}
// A text as a wrapping cell shows it: its line breaks as line feeds, other control characters as
// blanks.
QString ParaAjustar(const QString &texto);
// Lines of a text in a box `ancho` wide, by the widths of the letters of the PDF files; at least one.
int LineasDe(const QString &texto, const EstiloTexto &e, double ancho, QVector<TramoLinea> *tramos = nullptr);
Alineacion alineacionDe(Qt::Alignment a);

// The page numbers a line shows: its page (from 0), the report's page count (-1 while unknown), and
// its place among the pages of its group of pages (the copy of a receipt).
struct NumerosDeHoja {
    int pagina = 0;
    int total = -1;
    int delGrupo = 1;       // from 1
    int totalDelGrupo = -1; // -1 while the count is unknown
};

// The room the pages' headings and feet take, measured with the row they show (the report's first;
// none before it): each line as high on every page.
struct AltosPagina {
    double encabezado = 0, pie = 0;
    QHash<const LayoutLine *, double> porLinea;
    bool ajustadas = false; // some line wraps: the first row may change them
};

// --- The pieces of the plan, each made by one step ---------------------------------------------------

struct CamposConsulta {
    QHash<QString, int> columnaDeCampo; // FIELD in capitals -> column of the query
    int filasCon = -1;                  // the column that makes a detail line (FilasCon); -1: every row
    int columna(const QString &campo) const { return columnaDeCampo.value(campo.toUpper(), -1); }
};

struct Hoja {
    QSizeF tamano; // the sheet, in drawing units
    bool horizontal = false;
    double margen = 0;
};

// The sums and distinct counts the report shows, each once however many places show it.
struct Agregados {
    QVector<SumaCampo> sumas;
    QHash<QString, int> sumaDeCampo;
    QVector<int> distintos; // columns of the query
    QHash<QString, int> distintoDeCampo;
};

// A layout column on the sheet.
struct ColumnaHoja {
    int columna = -1; // of the query
    int suma = -1;    // -1: not summed
    FormatoDeValor formato;
    double x = 0, ancho = 0;
};

struct ColumnasHoja {
    QVector<ColumnaHoja> columnas;
    Agregados agregados; // the sums of the summed columns, in their order
    double primeraSumaX = 0;
    bool haySumas = false;
};

// Values a later heading or foot shows are remembered per row in slots.
struct Ranuras {
    QHash<QString, int> deCampo;
    QHash<const TemplatePart *, int> deParte; // the slot of each field of the layout's lines
    QVector<int> columna; // per slot: its column of the query; below -1, -2 - the field of [Campos]
    QVector<int> deGrupo; // per group level
};

// A line of the report's foot "por CAMPO": one line per value of the field; with "cuadra TOTAL", the
// sum it reconciles, the slot of the total and the format the lines show it with.
struct LineaPorValor {
    const LayoutLine *linea = nullptr;
    int columna = -1; // of the query
    int suma = -1;
    int ranuraTotal = -1;
    QString formato;
};

struct BandasRegistradas {
    Ranuras ranuras;
    Agregados agregados; // the columns' sums, then those of the lines
    QVector<LineaPorValor> porValor;
    int nivelHojas = -1; // the outermost group that starts a new page; -1: none
};

// The format a sum is shown with: the one given, or else that of the first column that shows it with
// one, or else two decimals.
QString FormatoDeSuma(const ReportLayout &L, const ColumnasHoja &cols, int suma, const QString &formato);

struct PlantillasFilas {
    quint16 detalle = 0, titulos = 0;
    EstiloTexto estiloDetalle;
    bool hayAjuste = false; // some column wraps
};

struct PlanReporte {
    const ReportLayout &layout;
    QList<QPair<QString, QString>> formulas;
    QDateTime impreso;
    CamposConsulta campos;
    Hoja hoja;
    ColumnasHoja columnas;
    BandasRegistradas bandas;
    PlantillasFilas filas;

    double ancho() const { return hoja.tamano.width(); }
    double tamanoDe(const LayoutLine &l) const { return l.tamano > 0 ? l.tamano : layout.letra; }
    double altoFila() const { return layout.letra * kU * kInterlineado; }
    double altoSumas() const { return altoFila() + 2 * kU; }
    double altoTitulos() const { return altoFila() + 3 * kU; }
    double altoLinea(const LayoutLine &l) const;
    EstiloTexto estiloDe(const LayoutLine &l) const;
    // The line of sums of a group (`l`, its foot's first line, gives the label) or the grand total.
    double altoSumasDe(const LayoutLine *l, bool esTotal) const;
    // A group that shows sums and has no foot line to carry them: they go on a line of their own.
    bool sumasAparte(const LayoutGroup &g) const { return g.sumas && columnas.haySumas && g.pie.isEmpty(); }

    // The height of a band line with these values: a line that wraps is as high as the lines of its
    // text (up to `maximo`), and none when it is blank; a line "si CAMPO" none without the field.
    double altoLineaCon(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &f,
                        const NumerosDeHoja &n, int maximo = std::numeric_limits<int>::max()) const;
    // A line "si CAMPO" whose field has no value with these values.
    bool oculta(const LayoutLine &l, const QVector<QVariant> *fila) const;
    // The three parts of a text line with these values; the left one as a wrapping cell shows it.
    void partesDe(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &f, const NumerosDeHoja &n,
                  QString partes[3]) const;
    // The width in which the left part of a wrapping line breaks: the whole line, or, beside a centre
    // or right part, the room they leave.
    double anchoIzquierda(const LayoutLine &l, const QString partes[3], const EstiloTexto &e) const;

    // The pages' headings and feet show the first row's values: their heights, measured with it.
    AltosPagina medirBandas(const QVector<QVariant> *fila) const;
    // The top of the pages' foot, and the bottom of their flow a little above it.
    double piePagina(const AltosPagina &a) const { return hoja.tamano.height() - hoja.margen - a.pie; }
    double abajo(const AltosPagina &a) const
    {
        return piePagina(a) - (layout.piePagina.isEmpty() ? 0.0 : mmAU(kSeparacionPie));
    }
    // The pages' headings leave room for the column titles and a row.
    bool dejaLugar(const AltosPagina &a) const
    {
        return hoja.margen + a.encabezado + altoTitulos() + altoFila() <= abajo(a);
    }

    // The value of a slot's column in this row; for a field of [Campos], that of the column its name
    // gives in this row.
    QVariant valorDeRanura(const FuenteFila &fila, int columna) const;
    QString formula(const QString &nombre) const;
    // A quantity that no row had is shown empty, in its total as in its cells.
    QString textoSuma(const Foto &f, int suma, const QString &formato) const;
    QString formatoSuma(int suma, const QString &formato) const
    {
        return FormatoDeSuma(layout, columnas, suma, formato);
    }
    QString evaluar(const Template &t, const QVector<QVariant> *fila, const Foto &f,
                    const NumerosDeHoja &n) const;
    // The texts of a line of sums: its label, the summed columns, and a group's centre and right parts.
    QVector<QString> textosSumas(const LayoutLine *l, bool esTotal, const QVector<QVariant> *fila,
                                 const Foto &foto, const NumerosDeHoja &n) const;
};

// --- The steps, in their order ----------------------------------------------------------------------

// The query's columns; nothing when the layout uses a field they lack.
std::optional<CamposConsulta> LeerColumnas(const ReportLayout &L, const QStringList &columnas,
                                           QString *error);
Hoja HojaDe(const ReportLayout &L);
// The place, format and sum of each of the layout's columns.
ColumnasHoja UbicarColumnas(const ReportLayout &L, const Hoja &hoja, const CamposConsulta &campos);
// The fields, sums and distinct values the lines of every band show, the lines per value of the
// report's foot and the group whose pages are counted apart.
BandasRegistradas RegistrarBandas(const ReportLayout &L, const CamposConsulta &campos,
                                  const ColumnasHoja &cols);
// The row templates of the detail and the column titles, in the pages' list of templates.
PlantillasFilas PlantillasDeFilas(const ReportLayout &L, const ColumnasHoja &cols, ReportPages &hojas);

// The plan of a layout over a query of these columns, its sheet and templates in `hojas`; nothing, with a
// Spanish message, when the layout uses a field the query lacks.
std::optional<PlanReporte> ArmaPlan(const ReportLayout &L, const QList<QPair<QString, QString>> &formulas,
                                    const QDateTime &impreso, const QStringList &columnas, ReportPages &hojas,
                                    QString *error);

} // namespace ArmadoPaginas
