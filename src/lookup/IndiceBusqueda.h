#pragma once

#include <QString>
#include <QStringView>
#include <QVector>
#include <algorithm>
#include <numeric>

// The first eight characters of a text, case-folded, as one number that orders as the texts compare
// without regard to case (a missing character counts as the lowest); kSinClave when one of them folds
// beyond Latin-1 or is NUL: such a text is compared whole.
constexpr quint64 kSinClave = ~quint64(0);
quint64 ClaveInicial(QStringView texto);

// The list's own order: cells compared without regard to case (Qt folds each character).
inline int ComparaOrden(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// The places of `n` cells in the list's own order, ascending or descending; equal cells keep their
// places. celda(i) gives cell i. *yaOrdenadas tells whether they were in that order already.
template <typename Celda> QVector<int> OrdenDeCeldas(Celda celda, int n, bool ascendente, bool *yaOrdenadas)
{
    QVector<quint64> claves(n);
    for (int i = 0; i < n; ++i)
        claves[i] = ClaveInicial(celda(i));
    // The keys decide most comparisons; equal or unusable keys compare the cells whole.
    auto menor = [&](int a, int b) {
        int r;
        if (claves[a] != claves[b] && claves[a] != kSinClave && claves[b] != kSinClave)
            r = claves[a] < claves[b] ? -1 : 1;
        else
            r = ComparaOrden(celda(a), celda(b));
        return ascendente ? r < 0 : r > 0;
    };
    QVector<int> orden(n);
    std::iota(orden.begin(), orden.end(), 0);
    *yaOrdenadas = std::is_sorted(orden.begin(), orden.end(), menor);
    if (!*yaOrdenadas)
        std::stable_sort(orden.begin(), orden.end(), menor);
    return orden;
}

// A search index over a run of rows of one column of a lookup list, so that a keystroke costs about
// the same whatever the list's length: the cells in their order (trimmed, without regard to case),
// where every cell that begins with a text sits in one run, and a tree of minima over that order that
// gives the first of them in list order. Built from a copy of the cells, so it can be built on another
// thread while the list is shown; a sort of the list renumbers it instead of building it again.
//
// While the list waits to take its own order, a search answers with the row that order will put first:
// built with the rank each of its rows will have in that order (`rangos`, for the order numbered
// `orden`), the index keeps a second tree, of the lowest rank under each node.
class IndiceBusqueda
{
public:
    IndiceBusqueda() = default;
    // The cells of list rows primeraFila, primeraFila + 1, ...; `rangos`, when given, the rank of each
    // of those rows in the order numbered `orden` (lower first; no two alike).
    explicit IndiceBusqueda(const QVector<QString> &celdas, int primeraFila = 0,
                            const QVector<int> &rangos = {}, int orden = -1);

    int Filas() const { return int(m_celdas.size()); }

    // These cells are the ones the order numbered `orden` sorts by, ascending: their ranks in it are their
    // places in this index, as both compare alike, unless a cell was read trimmed. False then.
    bool RangosDeSuOrden(int orden);

    // List row of the first row here whose cell (trimmed) begins with `valor` (trimmed), without
    // regard to case; -1 when none. An empty value gives the first row.
    int Primera(QStringView valor) const;

    // The row here, among those whose cell (trimmed) begins with `valor` (trimmed), without regard to
    // case, that comes first in the order numbered `orden`; -1 when none; kSinRangos when this index
    // has no ranks for that order (built for another, or its rows moved since).
    static constexpr int kSinRangos = -2;
    int PrimeraEnOrden(QStringView valor, int orden) const;

    // The list was reordered: the row that stood at `fila` now stands at nuevaFila[fila].
    void Renumera(const QVector<int> &nuevaFila);

private:
    QStringView Celda(int posicion) const;
    // The leaves [desde, hasta) of m_orden whose cells begin with `buscado` (not empty); false when none.
    bool Tramo(QStringView buscado, int *desde, int *hasta) const;

    QVector<QString> m_celdas; // the cells as they were when built; positions never move
    QVector<quint8> m_salto;   // blanks before each cell's text
    QVector<int> m_orden;      // positions ordered by their trimmed cells
    QVector<int> m_minimos;    // minimum list row under each node; the leaves follow m_orden
    int m_primeraFila = 0;
    bool m_recortadas = false; // some cell is read trimmed
    int m_ordenRangos = -1;    // the order the ranks stand for; -1: none
    QVector<int> m_minRango;   // lowest rank under each node; the leaves follow m_orden
    QVector<int> m_posDeRango; // rank -> position
};
