#pragma once

#include "IndiceBusqueda.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <deque>

// The search indexes of a lookup list's columns, built in parts on a thread of their own while the
// rows arrive: every part of rows gets an index per column, so that when the last rows are in only
// their part is left to index, and a search over the whole list costs about the same at 10,000 rows
// as at 100,000. Rows [0, Cubiertas(c)) of column c are in its index; the caller searches the rest one
// by one. The parts are built in the order they were asked for, on one thread, which the list also uses
// for its own sort of a large list.
// An order a list waits to take once its rows are in: by column `columna` (-1: none), ascending or not.
struct OrdenPorVenir {
    int columna = -1;
    bool ascendente = true;
    int numero() const { return columna < 0 ? -1 : columna * 2 + (ascendente ? 0 : 1); }
};

class IndicesLista : public QObject
{
    Q_OBJECT
public:
    explicit IndicesLista(QObject *parent = nullptr);
    ~IndicesLista() override;

    // Rows [desde, desde + their count) of every column are to be indexed: their cells, by column.
    // With `orden`, their indexes also answer PrimeraEnOrden for it.
    void Agrega(const QVector<QVector<QString>> &columnas, int desde, OrdenPorVenir orden = {});
    // The same for the columns `indexar` only, indexed at once on the caller's thread: a short run of
    // rows just arrived, so that a key typed before the other thread has indexed them does not go
    // through them one by one. These indexes are dropped once the other thread's parts cover their rows.
    void AgregaAhora(const QVector<QVector<QString>> &columnas, int desde, const QVector<int> &indexar,
                     OrdenPorVenir orden = {});
    // Column `c` changed: its index is built again from every row's cell.
    void RehaceColumna(int c, const QVector<QString> &celdas);
    // The list was reordered: row f now stands at nuevaFila[f]. The parts still being built are waited
    // for first, so every index follows its rows.
    void Renumera(const QVector<int> &nuevaFila);
    // No rows: every index and every part still to be built is dropped.
    void Olvida();
    // Waits for the parts still being built.
    void Espera();
    // Takes in the parts already built, without waiting for their notice through the event loop.
    void RecogeHechas() { Recoge(); }
    bool Listos() const { return m_pendientes.empty(); }

    // Rows [0, Cubiertas(c)) of column c are in its indexes.
    int Cubiertas(int c) const;
    // The first list row among the indexed rows of column c whose cell, trimmed, begins with `valor`
    // without regard to case; -1 when none.
    int Primera(int c, QStringView valor) const;
    // The same in the pending order `orden`: *fila gets the row among the indexed rows of column c
    // that comes first in it (`antes(a, b)`: row a comes before row b; rows that tie go to the lower),
    // -1 for none. False when a part cannot answer for that order (built for another one, or
    // renumbered since).
    template <typename Antes>
    bool PrimeraEnOrden(int c, QStringView valor, OrdenPorVenir orden, Antes antes, int *fila) const
    {
        *fila = -1;
        if (c < 0 || c >= m_partes.size())
            return true;
        bool responde = true;
        PorCadaParte(c, [&](const IndiceBusqueda &p) {
            const int f = p.PrimeraEnOrden(valor, orden.numero());
            if (f == IndiceBusqueda::kSinRangos)
                responde = false;
            else if (f >= 0 && (*fila < 0 || antes(f, *fila)))
                *fila = f;
        });
        return responde;
    }

    QThreadPool &Hilo() { return m_hilo; }

private:
    struct Parte {
        QVector<int> columnas;
        QVector<int> generaciones; // of each column when it was asked for
        int hasta = 0;
        QFuture<QVector<IndiceBusqueda>> futuro;
        QFutureWatcher<QVector<IndiceBusqueda>> *vigia = nullptr;
    };
    // An index built on the caller's thread, over rows [desde, hasta).
    struct Provisoria {
        int desde = 0;
        int hasta = 0;
        IndiceBusqueda indice;
    };
    void Encola(Parte parte, QVector<QVector<QString>> celdas, int desde, OrdenPorVenir orden);
    void Recoge();
    void Ajusta(int columnas);
    // Every index of column c over the rows [0, Cubiertas(c)): the other thread's parts, then the
    // indexes built at once that follow them without a gap (one after a gap would answer for rows
    // beyond rows not indexed).
    template <typename Hacer> void PorCadaParte(int c, Hacer hacer) const
    {
        for (const IndiceBusqueda &p : m_partes[c])
            hacer(p);
        int hasta = m_cubiertas[c];
        for (const Provisoria &p : m_provisorias[c]) {
            if (p.desde > hasta)
                break;
            if (p.hasta > hasta) {
                hacer(p.indice);
                hasta = p.hasta;
            }
        }
    }

    QThreadPool m_hilo;
    std::deque<Parte> m_pendientes;
    QVector<QVector<IndiceBusqueda>> m_partes;  // by column
    QVector<int> m_cubiertas;                   // by column
    QVector<int> m_generaciones;                // by column: a rebuilt column drops its older parts
    QVector<QVector<Provisoria>> m_provisorias; // by column, in row order
};
