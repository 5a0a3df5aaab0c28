#include "ModeloConsulta.h"

#include <algorithm>
#include <numeric>

ModeloConsulta::ModeloConsulta(QObject *parent) : QAbstractTableModel(parent)
{
    m_negrita.setBold(true);
}

int ModeloConsulta::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

int ModeloConsulta::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_encabezados.size());
}

QVariant ModeloConsulta::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_filas.size())
        return QVariant();
    const int fila = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_filas[fila].value(index.column());
    case Qt::CheckStateRole:
        if (m_casillas && index.column() == 0)
            return m_marcas[fila] ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::ForegroundRole:
        if (m_colores[fila].isValid())
            return m_colores[fila];
        return QVariant();
    default:
        return QVariant();
    }
}

bool ModeloConsulta::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::CheckStateRole && index.column() == 0 && m_casillas) {
        Marca(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    return false;
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_encabezados.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_casillas && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void ModeloConsulta::sort(int column, Qt::SortOrder order)
{
    m_columnaOrden = column;
    m_direccion = order;
    m_ordenActivo = true;
    Ordena();
}

void ModeloConsulta::Ordena()
{
    if (!m_ordenActivo || m_filas.isEmpty())
        return;
    const int c = m_columnaOrden;
    QVector<int> orden(m_filas.size());
    std::iota(orden.begin(), orden.end(), 0);
    auto menor = [&](int a, int b) {
        const int r = QString::compare(m_filas[a].value(c), m_filas[b].value(c), Qt::CaseInsensitive);
        return m_direccion == Qt::AscendingOrder ? r < 0 : r > 0;
    };
    std::stable_sort(orden.begin(), orden.end(), menor);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<QStringList> filas(m_filas.size());
    QVector<QColor> colores(m_filas.size());
    QVector<char> marcas(m_filas.size());
    for (int i = 0; i < orden.size(); ++i) {
        filas[i] = std::move(m_filas[orden[i]]);
        colores[i] = m_colores[orden[i]];
        marcas[i] = m_marcas[orden[i]];
    }
    m_filas = std::move(filas);
    m_colores = std::move(colores);
    m_marcas = std::move(marcas);
    // No persistent indexes are kept by the list beyond the current row, which the window resets.
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModeloConsulta::Limpia()
{
    beginResetModel();
    m_encabezados.clear();
    m_filas.clear();
    m_colores.clear();
    m_marcas.clear();
    endResetModel();
}

void ModeloConsulta::LimpiaFilas()
{
    beginResetModel();
    m_filas.clear();
    m_colores.clear();
    m_marcas.clear();
    endResetModel();
}

void ModeloConsulta::PonEncabezados(const QStringList &encabezados)
{
    beginResetModel();
    m_encabezados = encabezados;
    endResetModel();
}

void ModeloConsulta::PonFilas(QVector<QStringList> filas, QVector<QColor> colores, QVector<char> marcas)
{
    beginResetModel();
    m_filas = std::move(filas);
    m_colores = std::move(colores);
    m_marcas = std::move(marcas);
    m_colores.resize(m_filas.size());
    m_marcas.resize(m_filas.size());
    endResetModel();
}

void ModeloConsulta::AgregaFila(const QStringList &celdas, bool marcada)
{
    const int n = int(m_filas.size());
    beginInsertRows(QModelIndex(), n, n);
    m_filas.append(celdas);
    m_colores.append(QColor());
    m_marcas.append(marcada ? 1 : 0);
    endInsertRows();
}

void ModeloConsulta::setCasillas(bool casillas)
{
    if (casillas == m_casillas)
        return;
    beginResetModel();
    m_casillas = casillas;
    endResetModel();
}

void ModeloConsulta::Marca(int fila, bool marcada)
{
    if (fila < 0 || fila >= m_marcas.size())
        return;
    m_marcas[fila] = marcada ? 1 : 0;
    const QModelIndex i = index(fila, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ModeloConsulta::InvierteMarcas()
{
    for (char &m : m_marcas)
        m = m ? 0 : 1;
    if (!m_filas.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_filas.size()) - 1, 0), {Qt::CheckStateRole});
}

QString ModeloConsulta::Celda(int fila, int columna) const
{
    if (fila < 0 || fila >= m_filas.size())
        return QString();
    return m_filas[fila].value(columna);
}

void ModeloConsulta::PonCelda(int fila, int columna, const QString &texto)
{
    if (fila < 0 || fila >= m_filas.size() || columna < 0)
        return;
    QStringList &celdas = m_filas[fila];
    while (celdas.size() <= columna)
        celdas.append(QString());
    celdas[columna] = texto;
    const QModelIndex i = index(fila, columna);
    emit dataChanged(i, i);
}

int ModeloConsulta::Busqueda(int columna, const QString &valor) const
{
    const QString buscado = valor.trimmed();
    const int c = columna <= 0 ? 0 : columna;
    for (int i = 0; i < m_filas.size(); ++i) {
        const QStringList &celdas = m_filas[i];
        const QStringView celda = c < celdas.size() ? QStringView(celdas[c]).trimmed() : QStringView();
        if (celda.startsWith(buscado, Qt::CaseInsensitive))
            return i + 1;
    }
    return 0;
}
