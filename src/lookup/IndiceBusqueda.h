#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

// The first eight characters of a text, case-folded, as one number that orders as the texts compare
// without regard to case (a missing character counts as the lowest); kSinClave when one of them folds
// beyond Latin-1 or is NUL: such a text is compared whole.
constexpr quint64 kSinClave = ~quint64(0);
quint64 ClaveInicial(QStringView texto);

// A search index over a run of rows of one column of a lookup list, so that a keystroke costs about
// the same whatever the list's length: the cells in their order (trimmed, without regard to case),
// where every cell that begins with a text sits in one run, and a tree of minima over that order that
// gives the first of them in list order. Built from a copy of the cells, so it can be built on another
// thread while the list is shown; a sort of the list renumbers it instead of building it again.
class IndiceBusqueda
{
public:
    IndiceBusqueda() = default;
    // The cells of list rows primeraFila, primeraFila + 1, ...
    explicit IndiceBusqueda(const QVector<QString> &celdas, int primeraFila = 0);

    int Filas() const { return int(m_celdas.size()); }

    // List row of the first row here whose cell (trimmed) begins with `valor` (trimmed), without
    // regard to case; -1 when none. An empty value gives the first row.
    int Primera(QStringView valor) const;

    // The list was reordered: the row that stood at `fila` now stands at nuevaFila[fila].
    void Renumera(const QVector<int> &nuevaFila);

private:
    QStringView Celda(int posicion) const;
    void ArmaArbol();

    QVector<QString> m_celdas; // the cells as they were when built; positions never move
    QVector<quint8> m_salto;   // blanks before each cell's text
    QVector<int> m_orden;      // positions ordered by their trimmed cells
    QVector<int> m_minimos;    // minimum list row under each node; the leaves follow m_orden
};
