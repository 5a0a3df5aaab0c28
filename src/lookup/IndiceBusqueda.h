#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

// A search index over one column of a lookup list, so that a keystroke costs the same whatever the
// list's length: the column's cells in their order (trimmed, without regard to case), where every
// cell that begins with a text sits in one run, and a tree of minima over that order that gives
// the first of them in list order. Built from a copy of the column, so it can be built on another
// thread while the list is shown; a sort of the list renumbers it instead of building it again.
class IndiceBusqueda
{
public:
    IndiceBusqueda() = default;
    explicit IndiceBusqueda(const QVector<QString> &celdas);

    int Filas() const { return int(m_celdas.size()); }

    // 0-based row, in list order, of the first row whose cell (trimmed) begins with `valor`
    // (trimmed), without regard to case; -1 when none. An empty value gives the first row.
    int Primera(QStringView valor) const;

    // The list was reordered: the row that stood at `fila` now stands at nuevaFila[fila].
    void Renumera(const QVector<int> &nuevaFila);

private:
    void ArmaArbol();

    QVector<QString> m_celdas; // the column as it was when built; positions never move
    QVector<int> m_orden;      // positions of m_celdas ordered by their trimmed cells
    QVector<int> m_fila;       // list row of each position
    QVector<int> m_minimos;    // minimum list row under each node; leaves follow m_orden
};
