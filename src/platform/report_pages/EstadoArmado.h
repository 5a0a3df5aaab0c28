#pragma once

// The state of the report builder while the rows arrive, shared by its source files: ReportBuilder.cpp
// places the rows, groups and sums in the flow, asking the pager where each goes; BandasReporte.cpp
// draws the lines of the headings and feet and of the sums; DesglosesReporte.cpp gathers and places the
// lines per value of the report's foot. What was resolved before the first row is the plan, read-only;
// the page cursor and the open groups are the pager's; the sums of the groups are SumasEnCurso. Only those
// three files include it.

#include "Paginador.h"
#include "PlanReporte.h"
#include "ReportBuilder.h"
#include "SumasReporte.h"

#include <map>
#include <tuple>

namespace ArmadoPaginas
{

// One line of a report-foot line "por CAMPO": the first row of that value and the sums of its rows.
struct ParteDesglose {
    QVector<QVariant> fila;
    Acumulador acum;
    bool oculta = false; // "cuadra": its amount as shown comes to nothing, and so does its line
    double importe = 0;  // "cuadra": its amount as shown, in its share of the total
};

// The values of a "por" line so far, numbers in their order before texts in theirs, and with "cuadra"
// what of the total no line shows (the line "resto").
struct Desglose {
    const LineaPorValor *porValor = nullptr;
    std::map<std::tuple<int, double, QString>, ParteDesglose> partes;
    double resto = 0;
};

// What each page's heading and foot show: the row the page began with, and its place among the pages
// of its group of pages (the outermost group that starts a new page: the copies of a receipt).
struct RotulosHojas {
    QVector<QVector<QVariant>> fila; // per page; empty: the report's first row
    QVector<int> grupo;              // per page: its group of pages
    QVector<int> primera{0};         // per group of pages: its first page

    void abierta(const QVector<QVariant> *f)
    {
        fila << (f ? *f : QVector<QVariant>());
        grupo << int(primera.size()) - 1;
    }
    // A new group of pages starts on page `pagina`.
    void nuevoGrupo(int pagina)
    {
        primera << pagina;
        grupo[pagina] = int(primera.size()) - 1;
    }
    // `total` < 0: the page count is not known yet.
    NumerosDeHoja numeros(int pagina, int total) const;
};

// The rows read: the last one, the one before it (which waits for it to be placed) and the first.
struct FilasLeidas {
    QVector<QVariant> actual, previa, primera; // by slot
    int leidas = 0;
};

// The detail cells of the row that waits: its texts, and for the columns that wrap, their lines (empty:
// the text on one line); `partes` the pieces of a row that goes on over pages.
struct CeldasDetalle {
    QVector<QString> celdas, partes;
    QVector<QVector<TramoLinea>> tramos;
};

// The row that waits is placed once the next one tells the groups it closes, with the headings of the
// groups it opens (levels from `abre` on; none for the levels count).
struct Espera {
    bool primera = false;
    int abre = 0;
    int lineas = 0; // of its detail line; 0: none
};

// A text line whose group values (sums in a group heading) or page count are known only later.
struct Pendiente {
    int pagina = 0;
    int elemento = 0;
    const LayoutLine *linea = nullptr;
    bool sumas = false; // a footer line carrying the sums
    bool conFila = false;
    QVector<QVariant> fila;
    Foto foto;
    int nivel = -1; // the group whose closing gives its values; -1 = the report's end
};

// The templates of band lines (by style, wrapping and width) and of sums lines (the same for every
// group of a level) made so far.
struct PlantillasHechas {
    QHash<quint64, quint16> deLinea;
    std::map<std::tuple<const void *, bool, quint16>, quint16> deSumas;
};

} // namespace ArmadoPaginas

struct ReportBuilder::Estado {
    using Foto = ArmadoPaginas::Foto;
    using Desglose = ArmadoPaginas::Desglose;
    using NumerosDeHoja = ArmadoPaginas::NumerosDeHoja;

    Estado(ArmadoPaginas::PlanReporte &&p, ReportPages &&h, ArmadoPaginas::AltosPagina &&a);

    const ArmadoPaginas::PlanReporte plan;
    ReportPages hojas;
    // The pages' headings and feet: measured again with the first row, which they show.
    ArmadoPaginas::AltosPagina altos;
    Paginador pag;
    ArmadoPaginas::SumasEnCurso sumas;
    QVector<Desglose> desgloses;
    ArmadoPaginas::FilasLeidas filas;
    const QVector<QVariant> *filaEnCurso = nullptr; // the row whose lines are being placed
    ArmadoPaginas::Espera espera;
    ArmadoPaginas::CeldasDetalle detalle;
    ArmadoPaginas::RotulosHojas rotulos;
    QVector<ArmadoPaginas::Pendiente> pendientes;
    ArmadoPaginas::PlantillasHechas plantillas;

    int niveles() const { return int(plan.layout.grupos.size()); }
    NumerosDeHoja numeros(int pagina, int total = -1) const { return rotulos.numeros(pagina, total); }
    double altoFijado(const LayoutLine &l) const { return altos.porLinea.value(&l, plan.altoLinea(l)); }

    // --- Pages ------------------------------------------------------------------------------------

    // A page the pager opened (none: nothing to do): the one before is complete, the new one shows the
    // row in course in its heading and foot, and the open groups' headings again.
    void abierta(const Paginador::Apertura &a);
    void repetirEncabezados(const Paginador::Apertura &a);
    // The top of a block `alto` high, on a new page when it does not fit on this one.
    Paginador::Lugar colocar(double alto);
    // `lineas` lines `alto` high from here on, as many on each page as it holds (one at least, on a page
    // still empty); `pinta(desde, hasta, tramo)` draws each page's piece, lines [desde, hasta).
    template <class Pinta> void repartir(int lineas, double alto, Pinta pinta)
    {
        for (const Paginador::Tramo &t : pag.repartir(lineas, alto)) {
            abierta(t.apertura);
            pinta(t.desde, t.desde + t.lineas, t);
        }
    }

    // --- Placing ----------------------------------------------------------------------------------

    // The report's heading in the flow of the first page, and the column titles under it.
    void abrirReporte();
    // The height a band line takes in the flow: the sums of a group, all the lines of a line "por CAMPO".
    double altoEnFlujo(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &foto) const;
    QVector<double> altosDeBanda(const QList<LayoutLine> &b, const QVector<QVariant> *fila) const;
    // The lines of a band, one after the other; those of a block on one page when a page holds them.
    void colocarBanda(const QList<LayoutLine> &b, const QVector<QVariant> *fila, const Foto &foto, int nivel);
    // Before the first line of a block (`desde`): a new page when this one has no room for the whole
    // block and a page does.
    void juntarBloque(const QList<LayoutLine> &b, int desde, const QVector<QVariant> *fila, const Foto &foto);
    void colocarLinea(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &foto, int nivel);
    // A wrapping line taller than a page: as many of its lines on each page as it holds.
    void partirLinea(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &foto);
    // Draws a line of the flow at its place and keeps it for the values it shows later: the sums of a
    // group's heading (`nivel`; one past the groups for the report's heading) and the page counts.
    void pintarEnFlujo(const LayoutLine &l, int pagina, double y, double alto, const QVector<QVariant> *fila,
                       const Foto &foto, int nivel, ElementoPagina::Rol rol);
    void pendiente(int pagina, int elemento, const LayoutLine *l, bool conSumas,
                   const QVector<QVariant> *fila, const Foto &foto, int nivel);
    void resolver(const ArmadoPaginas::Pendiente &p, int total);
    // The sums of a group (its footer's first line, `l`, gives the label) or the grand total.
    void colocarSumas(const LayoutLine *l, bool esTotal, const QVector<QVariant> *fila, const Foto &foto);
    // The height of a group's foot as cerrarGrupo places it.
    double altoPie(int nivel) const;
    void cerrarGrupo(int nivel);
    // The row that waits (`espera`), with the headings of the groups it opens, and the feet of the
    // groups closed after it (levels from `cierra` on) and `despues` (the grand total): together on
    // one page when a page holds them.
    void colocarEspera(int cierra, double despues);
    // The detail cells of a row; returns how many lines the row takes.
    int textosDetalle(const FuenteFila &fila);
    // The text of cell `c` on the lines [desde, hasta) of its row.
    QString pedazo(int c, int desde, int hasta, int lineas) const;
    // A detail row of `lineas` lines. A row that fits a page is never split: it goes whole to the next
    // page when this one has no room for it. Only a row taller than a page goes on over the next ones.
    void colocarDetalle(int lineas);

    // --- Rows -------------------------------------------------------------------------------------

    // A row: it places the one before (which waited for it) with the feet of the groups it closes,
    // waits with the headings of those it opens, and counts in the sums and the lines per value.
    void agregarFila(const FuenteFila &fila);
    // The groups the row in `actual` closes: the row before is placed now, with their feet. Returns the
    // first group the row opens (the levels count: none).
    int cerrarGrupos();
    // A row without the field that makes a detail line (FilasCon) only opens and closes its groups.
    bool conDetalle(const FuenteFila &fila) const;
    void terminar();
    // Each page's heading, column titles and foot, once the page count is known.
    void colocarRotulos(const Foto &total, const QVector<QVariant> *inicial);

    // --- Lines per value (DesglosesReporte.cpp) ---------------------------------------------------

    // The row's sums in the line per value of the row's value, for each line "por CAMPO".
    void desglosar(const FuenteFila &fila, const ArmadoPaginas::ValoresSuma &valores, bool conFila);
    void colocarDesglose(const Desglose &d);
    // The lines "por CAMPO cuadra TOTAL": their amounts as shown, adding up to the total of the last
    // row (`ultima`), and their rest.
    void cuadrarDesgloses(const QVector<QVariant> *ultima);
    // The values a line of a value shows: its sums, the reconciled one in its share.
    Foto fotoDe(const Desglose &d, const ArmadoPaginas::ParteDesglose &p) const;
    // The line "por" whose rest a line "resto" shows; null for any other line.
    const Desglose *desgloseDeResto(const LayoutLine &l) const;
    // The values of a line "resto": the report's, its sum being the rest.
    Foto fotoResto(const Desglose &d, const Foto &foto) const;

    // --- Drawing (BandasReporte.cpp) --------------------------------------------------------------

    // The template of a band line; one that wraps (`altoLineaAjuste` > 0) breaks its left part within
    // `anchoIzq`.
    quint16 plantillaLinea(const EstiloTexto &e, double altoLineaAjuste, double anchoIzq);
    // A box around a line's centre part: square when the text is narrower than the line is high.
    void recuadro(int pag, double y, double alto, const QString &centro, const EstiloTexto &e);
    // Draws a band line `alto` high at `y` of page `pagina`; returns the element of its texts, or -1.
    int pintarLinea(const LayoutLine &l, int pagina, double y, double alto, const QVector<QVariant> *fila,
                    const Foto &foto, const NumerosDeHoja &n, ElementoPagina::Rol rol);
    int pintarPartes(const LayoutLine &l, int pagina, double y, double alto, const QString partes[3],
                     double anchoIzq, ElementoPagina::Rol rol);
    // The row template of a sums line; the same for every group of a level.
    quint16 plantillaSumas(const LayoutLine *l, bool esTotal, quint16 estilo);
};
