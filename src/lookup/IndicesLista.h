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
class IndicesLista : public QObject
{
    Q_OBJECT
public:
    explicit IndicesLista(QObject *parent = nullptr);
    ~IndicesLista() override;

    // Rows [desde, desde + their count) of every column are to be indexed: their cells, by column.
    void Agrega(const QVector<QVector<QString>> &columnas, int desde);
    // Column `c` changed: its index is built again from every row's cell.
    void RehaceColumna(int c, const QVector<QString> &celdas);
    // The list was reordered: row f now stands at nuevaFila[f]. The parts still being built are waited
    // for first, so every index follows its rows.
    void Renumera(const QVector<int> &nuevaFila);
    // No rows: every index and every part still to be built is dropped.
    void Olvida();
    // Waits for the parts still being built.
    void Espera();
    bool Listos() const { return m_pendientes.empty(); }

    int Cubiertas(int c) const { return m_cubiertas.value(c); }
    // The first list row among the indexed rows of column c whose cell, trimmed, begins with `valor`
    // without regard to case; -1 when none.
    int Primera(int c, QStringView valor) const;

    QThreadPool &Hilo() { return m_hilo; }

private:
    struct Parte {
        QVector<int> columnas;
        QVector<int> generaciones; // of each column when it was asked for
        int hasta = 0;
        QFuture<QVector<IndiceBusqueda>> futuro;
        QFutureWatcher<QVector<IndiceBusqueda>> *vigia = nullptr;
    };
    void Encola(Parte parte, QVector<QVector<QString>> celdas, int desde);
    void Recoge();
    void Ajusta(int columnas);

    QThreadPool m_hilo;
    std::deque<Parte> m_pendientes;
    QVector<QVector<IndiceBusqueda>> m_partes; // by column
    QVector<int> m_cubiertas;                  // by column
    QVector<int> m_generaciones;               // by column: a rebuilt column drops its older parts
};
