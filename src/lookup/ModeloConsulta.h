#pragma once

#include "FilasLista.h"
#include "IndicesLista.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFuture>
#include <QStringList>
#include <QVector>
#include <optional>

// The rows of a lookup list as plain texts, with a check mark and an optional colour per row. The
// list sorts itself here (texts compared without regard to case) when its own sorting is on. Rows are
// kept in blocks of cells by column (FilasLista), so that a large list costs few allocations and
// never moves what it holds. Rows may arrive in parts
// while the list is shown; their search indexes are built on another thread as they come. A large
// list's own sort is worked out on that thread too, once every row is in (OrdenaAparte): until it is
// applied, a search answers with the row that comes first in the order the list is about to take.
class ModeloConsulta : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloConsulta(QObject *parent = nullptr);
    ~ModeloConsulta() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void Limpia(); // no rows, no columns
    void LimpiaFilas();
    // The columns' captions and, for the columns a definition gave a caption of their own, the
    // columns they read (OrigenDeColumna), which also find them.
    void PonEncabezados(const QStringList &encabezados, const QStringList &origenes = QStringList());
    const QStringList &Encabezados() const { return m_encabezados; }
    // Appends rows at the end, one vector of cells per column. Without `indexarAhora` (the rest of the
    // rows read at once, for a caller that waits for the whole list) they wait for the other thread.
    void AgregaFilas(QVector<QVector<QString>> columnas, QVector<QColor> colores, QVector<char> marcas,
                     bool indexarAhora = true);
    void AgregaFila(const QStringList &celdas, bool marcada = false);

    // The rows of column `columna` are indexed at once as they arrive (those arrived so far wait for the
    // other thread), so that a key typed in it meanwhile does not go through them one by one. Only the
    // columns an operator searches: every column indexed twice would slow the reading down.
    void IndexaAlLlegar(int columna);
    // Every row is in: the rows not yet handed to the search indexes go now.
    void CompletaIndices();
    bool IndicesListos() const;

    void setCasillas(bool casillas);
    bool Casillas() const { return m_casillas; }
    bool Marcada(int fila) const;
    void Marca(int fila, bool marcada);
    void InvierteMarcas();
    bool AlgunaMarcada() const;
    QString Celda(int fila, int columna) const;
    // Columns are found by their captions, trimmed and without regard to case (a price column of an
    // article list is known by its configured name), else by the column they read: 1-based, 0 when
    // none.
    int IndiceColumna(const QString &cabecera) const;
    // The row's cell under that caption; `previo` when no column has it.
    QString ValorDeColumna(int fila, const QString &cabecera, const QString &previo) const;
    // The cell under that caption of every ticked row, in the list's order; a caption that is no
    // column gives the value before it (empty for the first).
    QStringList ValoresMarcados(const QString &cabecera) const;
    void PonCelda(int fila, int columna, const QString &texto);

    // The list's own sorting: on (by column and direction) or off (rows in the order loaded).
    void setOrdenPropio(bool activo) { m_ordenActivo = activo; }
    bool OrdenPropio() const { return m_ordenActivo; }
    int ColumnaOrden() const { return m_columnaOrden; }
    Qt::SortOrder Direccion() const { return m_direccion; }
    void setOrden(int columna, Qt::SortOrder direccion)
    {
        m_columnaOrden = columna;
        m_direccion = direccion;
    }
    void Ordena(); // applies the current sort column and direction when the own sorting is on
    // The rows arriving will take the list's own order once they are all in: until then a search
    // answers with the row that comes first in that order.
    void OrdenaAlCompletar();
    // Every row is in: the order is worked out on the indexes' thread for a large list, and
    // ordenCompleto() tells when it is applied (at once for a small list). CompletaOrden applies it
    // now, waiting when needed.
    void OrdenaAparte();
    void CompletaOrden();
    bool OrdenPendiente() const { return m_ordenPendiente; }

    // 1-based index of the first row, in the list's order, whose cell (0: first cell), trimmed,
    // begins with `valor` trimmed, without regard to case; 0 when none. An empty value gives the
    // first row.
    int Busqueda(int columna, const QString &valor) const;
    // The same over the rows from `desde` on, for a search that follows the rows as they arrive:
    // `mejor` is its answer over the rows before them (0-based, -1 for none), and the result is the
    // answer over every row so far.
    int MejorDesde(int columna, const QString &valor, int desde, int mejor) const;

signals:
    void ordenCompleto();

private:
    // Hands rows [m_indexadas, hasta) to the indexes (every row when negative).
    void IndexaPendientes(int hasta = -1);
    // Indexes the rows just arrived on this thread, until the other one has them.
    void IndexaAhora();
    // The order the rows wait for, as the indexes know it: none when no order is pending.
    OrdenPorVenir OrdenQueEspera() const;
    void AplicaOrden(const QVector<int> &orden);
    // The first row from `desde` on whose cell begins with `buscado` (trimmed), in the rows' order.
    int MejorDesdeSinOrden(int columna, const QString &buscado, int desde) const;

    QStringList m_encabezados;
    QStringList m_origenes;
    FilasLista m_filas;
    bool m_casillas = false;
    bool m_ordenActivo = false;
    int m_columnaOrden = 0;
    Qt::SortOrder m_direccion = Qt::AscendingOrder;
    IndicesLista *m_indices = nullptr;
    int m_indexadas = 0;      // rows [0, m_indexadas) were handed to the indexes
    int m_indexadasAhora = 0; // rows [0, m_indexadasAhora) were indexed at once or skipped
    QVector<int> m_indexarAlLlegar;
    // A sort being worked out on the indexes' thread; a newer one, or new rows, drop it by number.
    bool m_ordenPendiente = false;
    int m_generacionOrden = 0;
    std::optional<QFuture<QVector<int>>> m_futuroOrden; // once handed to the thread
    // A cell of the sort column changed after its rows were indexed: the ranks their index parts keep for
    // an order by it no longer hold, and a search waiting for that order goes row by row.
    bool m_rangosViejos = false;
};
