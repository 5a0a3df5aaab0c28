#pragma once

#include <QVariant>
#include <QVector>

// Where a report's flow goes on its pages, told in heights only: it knows the room of a page, where the
// flow stands and what each page holds above its flow (the column titles, the open groups' headings
// again), and decides when a page ends. It draws nothing and knows no layout line: the report builder
// measures a line, asks for its place, and draws it there. An operation that opens a page says so in
// what it returns; the builder then draws what the new page shows first (the repeated headings, in the
// room the pager left for them) before what it asked to place.
//
//   Paginador p(altoTitulos);
//   builder.abierta(p.empezar(margen, encabezado, abajo));  // the first page
//   const Paginador::Lugar l = p.colocar(alto);             // l.apertura: the page it opened first
//   builder.abierta(l.apertura); dibuja(l.pagina, l.y);
//   for (const Paginador::Tramo &t : p.repartir(lineas, alto)) {
//       builder.abierta(t.apertura); dibuja(t.pagina, t.y, t.desde, t.lineas);
//   }
//
// Heights and positions are in the pages' units (tenths of a point), from the top of the sheet.
class Paginador
{
public:
    // A page opened (or none: `pagina` -1). `anterior` is the page it follows, complete now. When
    // `altoRepetidos` > 0 the open groups' headings go again from `yRepetidos`: the flow of the page
    // starts under them.
    struct Apertura {
        int pagina = -1;
        int anterior = -1;
        double yRepetidos = 0;
        double altoRepetidos = 0;
        explicit operator bool() const { return pagina >= 0; }
    };
    // The place of something placed: its page and its top, and the page opened for it first.
    struct Lugar {
        int pagina = 0;
        double y = 0;
        Apertura apertura;
    };
    // A piece of lines of equal height that go on over the pages: lines [desde, desde + lineas) from `y`
    // of `pagina`, on the page `apertura` opened first.
    struct Tramo {
        int pagina = 0;
        double y = 0;
        int desde = 0;
        int lineas = 0;
        Apertura apertura;
    };
    // An open group: the row its heading showed and the height of each of its heading's lines.
    struct Abierto {
        QVector<QVariant> fila;
        QVector<double> lineas;
        double alto = 0;
    };

    explicit Paginador(double altoTitulos) : m_altoTitulos(altoTitulos) {}

    // The first page, its flow under the page's heading (`margen` + `encabezado`) down to `abajo`, the top
    // of the room the page's foot keeps; every page measures the same.
    Apertura empezar(double margen, double encabezado, double abajo);

    // A new page, whatever room this one has left.
    Apertura nuevaHoja();

    // The top of a block `alto` high; on a new page when this one has no room for it and has something
    // placed already (on a page still empty it goes on, however tall).
    Lugar colocar(double alto);
    // Before a block `alto` high that must stand on one page: a new page when this one lacks the room and
    // an empty page has it (a block taller than a page starts where it is).
    Apertura juntar(double alto);
    // Before `alto` that should start on a fresh page when this one lacks its room (or whenever
    // `nuevaHojaPedida`), whether a page holds it or not; never a page left empty behind.
    Apertura reservar(double alto, bool nuevaHojaPedida);
    // `lineas` lines `alto` high from here on, in pieces: on each page as many as it holds, at least one
    // (on a new page when this one holds none and has something on it), the next piece on a new page.
    QVector<Tramo> repartir(int lineas, double alto);

    // The column titles under what the first page holds, with room for `altoMinimo` under them, or on a
    // new page; from now on every new page starts with them.
    Apertura titular(double altoMinimo);
    // The report's foot: the pages it goes on to have no column titles (nor headings to repeat).
    void sinTitulos() { m_conTitulos = false; }

    // A group's heading, of lines `lineas` high, showing row `fila`, stands in the flow and its group goes
    // on: a page its rows go on to shows it again, under the titles. `quedan`: the groups still open
    // after some close.
    void abreGrupo(const QVector<double> &lineas, const QVector<QVariant> &fila = {});
    void cierraGrupos(int quedan);
    // The open groups, outermost first: what a new page repeats.
    const QVector<Abierto> &abiertos() const { return m_abiertos; }

    // Whether `alto` fits under what this page holds.
    bool cabe(double alto) const { return m_y + alto <= m_abajo; }
    // The room of the flow of a new page: under its column titles and the repeated headings, if it has
    // them.
    double altoUtil() const;
    // The page being filled (-1 before the first).
    int pagina() const { return m_pagina; }
    int cantidad() const { return int(m_inicio.size()); }
    // Where the column titles of page `pagina` stand; -1 when it has none.
    double titulos(int pagina) const { return m_titulos.at(pagina); }

private:
    bool vacia() const { return m_y <= m_inicio.at(m_pagina); }
    // The next piece of `lineas` lines `alto` high.
    Tramo tramo(int lineas, double alto);
    // The height of the open groups' headings a new page repeats; none when they would take more than
    // half of its flow.
    double altoRepetido() const;

    const double m_altoTitulos;
    double m_arriba = 0, m_abajo = 0;
    double m_flujo = 0; // from the top of the flow to its bottom
    bool m_conTitulos = false;
    QVector<Abierto> m_abiertos;
    int m_pagina = -1;
    double m_y = 0;
    // Per page: where its flow begins (under the titles and repeated headings) and where its column
    // titles stand (-1: none).
    QVector<double> m_inicio, m_titulos;
};
