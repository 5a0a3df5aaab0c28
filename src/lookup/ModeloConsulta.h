#pragma once

#include "IndiceBusqueda.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVector>
#include <optional>

// The rows of a lookup list as plain texts, with a check mark and an optional colour per row. The
// list sorts itself here (texts compared without regard to case) when its own sorting is on. Cells
// are kept column by column, so that a large list costs few allocations. Rows may arrive in parts
// while the list is shown. Once all are in, a search index per column is built on another thread;
// until it is ready a search reads the column from its start.
class ModeloConsulta : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloConsulta(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void Limpia(); // no rows, no columns
    void LimpiaFilas();
    void PonEncabezados(const QStringList &encabezados);
    const QStringList &Encabezados() const { return m_encabezados; }
    // Replaces every row at once (the fast path of a load): one vector of cells per column.
    void PonFilas(QVector<QVector<QString>> columnas, QVector<QColor> colores, QVector<char> marcas);
    // Appends rows at the end, one vector of cells per column.
    void AgregaFilas(QVector<QVector<QString>> columnas, QVector<QColor> colores, QVector<char> marcas);
    void AgregaFila(const QStringList &celdas, bool marcada = false);

    // Starts building the search indexes of every column (all rows are in).
    void PreparaIndices();
    bool IndicesListos() const;

    void setCasillas(bool casillas);
    bool Casillas() const { return m_casillas; }
    bool Marcada(int fila) const { return m_marcas.value(fila) != 0; }
    void Marca(int fila, bool marcada);
    void InvierteMarcas();
    QString Celda(int fila, int columna) const;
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

    // 1-based index of the first row whose cell (0: first cell), trimmed, begins with `valor`
    // trimmed, without regard to case; 0 when none. An empty value gives the first row.
    int Busqueda(int columna, const QString &valor) const;

private:
    void OlvidaIndices();
    void ConstruyeIndices(const QVector<int> &columnas);

    QStringList m_encabezados;
    QVector<QVector<QString>> m_columnas;
    int m_cantidadFilas = 0;
    QVector<QColor> m_colores;
    QVector<char> m_marcas;
    bool m_casillas = false;
    bool m_ordenActivo = false;
    int m_columnaOrden = 0;
    Qt::SortOrder m_direccion = Qt::AscendingOrder;
    // Search indexes by column; a build still running when the rows change is dropped by its number.
    QVector<std::optional<IndiceBusqueda>> m_indices;
    bool m_quiereIndices = false;
    int m_generacion = 0;
    int m_construyendo = 0;
};
