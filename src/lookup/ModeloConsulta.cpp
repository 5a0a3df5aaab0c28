#include "ModeloConsulta.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <numeric>

ModeloConsulta::ModeloConsulta(QObject *parent) : QAbstractTableModel(parent) {}

int ModeloConsulta::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cantidadFilas;
}

int ModeloConsulta::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_encabezados.size());
}

QVariant ModeloConsulta::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cantidadFilas)
        return QVariant();
    const int fila = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Celda(fila, index.column());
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
    if (!m_ordenActivo || m_cantidadFilas == 0 || m_columnaOrden >= m_columnas.size())
        return;
    const QVector<QString> &columna = m_columnas[m_columnaOrden];
    // Case-folded once per row, so that the comparisons are plain.
    QVector<QString> claves(m_cantidadFilas);
    for (int i = 0; i < m_cantidadFilas; ++i)
        claves[i] = columna[i].toCaseFolded();
    const bool asc = m_direccion == Qt::AscendingOrder;
    auto menor = [&](int a, int b) {
        const int r = QString::compare(claves[a], claves[b], Qt::CaseSensitive);
        return asc ? r < 0 : r > 0;
    };
    QVector<int> orden(m_cantidadFilas);
    std::iota(orden.begin(), orden.end(), 0);
    if (std::is_sorted(orden.begin(), orden.end(), menor))
        return; // rows often come in key order already
    std::stable_sort(orden.begin(), orden.end(), menor);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    for (QVector<QString> &c : m_columnas) {
        QVector<QString> nueva(m_cantidadFilas);
        for (int i = 0; i < m_cantidadFilas; ++i)
            nueva[i] = std::move(c[orden[i]]);
        c = std::move(nueva);
    }
    QVector<QColor> colores(m_cantidadFilas);
    QVector<char> marcas(m_cantidadFilas);
    for (int i = 0; i < m_cantidadFilas; ++i) {
        colores[i] = m_colores[orden[i]];
        marcas[i] = m_marcas[orden[i]];
    }
    m_colores = std::move(colores);
    m_marcas = std::move(marcas);
    QVector<int> nuevaFila(m_cantidadFilas);
    for (int i = 0; i < m_cantidadFilas; ++i)
        nuevaFila[orden[i]] = i;
    // The indexes already built follow their rows; one still being built is built again.
    for (std::optional<IndiceBusqueda> &indice : m_indices)
        if (indice)
            indice->Renumera(nuevaFila);
    if (m_construyendo > 0) {
        ++m_generacion;
        m_construyendo = 0;
        PreparaIndices();
    }
    // The chosen row stays chosen: the view's indexes follow their rows to the new places.
    const QModelIndexList viejos = persistentIndexList();
    if (!viejos.isEmpty()) {
        QModelIndexList nuevos;
        nuevos.reserve(viejos.size());
        for (const QModelIndex &v : viejos)
            nuevos << index(nuevaFila.value(v.row(), v.row()), v.column());
        changePersistentIndexList(viejos, nuevos);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModeloConsulta::Limpia()
{
    OlvidaIndices();
    beginResetModel();
    m_encabezados.clear();
    m_columnas.clear();
    m_cantidadFilas = 0;
    m_colores.clear();
    m_marcas.clear();
    endResetModel();
}

void ModeloConsulta::LimpiaFilas()
{
    OlvidaIndices();
    beginResetModel();
    m_columnas.clear();
    m_cantidadFilas = 0;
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

void ModeloConsulta::PonFilas(QVector<QVector<QString>> columnas, QVector<QColor> colores,
                              QVector<char> marcas)
{
    OlvidaIndices();
    beginResetModel();
    m_columnas = std::move(columnas);
    m_cantidadFilas = m_columnas.isEmpty() ? 0 : int(m_columnas.first().size());
    m_colores = std::move(colores);
    m_marcas = std::move(marcas);
    m_colores.resize(m_cantidadFilas);
    m_marcas.resize(m_cantidadFilas);
    endResetModel();
}

void ModeloConsulta::AgregaFilas(QVector<QVector<QString>> columnas, QVector<QColor> colores,
                                 QVector<char> marcas)
{
    const int nuevas = columnas.isEmpty() ? 0 : int(columnas.first().size());
    if (nuevas == 0)
        return;
    OlvidaIndices();
    const int n = m_cantidadFilas;
    beginInsertRows(QModelIndex(), n, n + nuevas - 1);
    if (m_columnas.size() < columnas.size())
        m_columnas.resize(columnas.size(), QVector<QString>(n));
    for (int c = 0; c < m_columnas.size(); ++c) {
        if (c < columnas.size())
            m_columnas[c].append(std::move(columnas[c]));
        m_columnas[c].resize(n + nuevas);
    }
    m_cantidadFilas += nuevas;
    colores.resize(nuevas);
    marcas.resize(nuevas);
    m_colores.append(std::move(colores));
    m_marcas.append(std::move(marcas));
    endInsertRows();
}

void ModeloConsulta::AgregaFila(const QStringList &celdas, bool marcada)
{
    OlvidaIndices();
    const int n = m_cantidadFilas;
    beginInsertRows(QModelIndex(), n, n);
    if (m_columnas.size() < celdas.size())
        m_columnas.resize(celdas.size(), QVector<QString>(n));
    for (int c = 0; c < m_columnas.size(); ++c)
        m_columnas[c].append(celdas.value(c));
    ++m_cantidadFilas;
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
    if (fila < 0 || fila >= m_cantidadFilas)
        return;
    m_marcas[fila] = marcada ? 1 : 0;
    const QModelIndex i = index(fila, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ModeloConsulta::InvierteMarcas()
{
    for (char &m : m_marcas)
        m = m ? 0 : 1;
    if (m_cantidadFilas > 0)
        emit dataChanged(index(0, 0), index(m_cantidadFilas - 1, 0), {Qt::CheckStateRole});
}

QString ModeloConsulta::Celda(int fila, int columna) const
{
    if (fila < 0 || fila >= m_cantidadFilas || columna < 0 || columna >= m_columnas.size())
        return QString();
    return m_columnas[columna][fila];
}

void ModeloConsulta::PonCelda(int fila, int columna, const QString &texto)
{
    if (fila < 0 || fila >= m_cantidadFilas || columna < 0)
        return;
    if (m_columnas.size() <= columna)
        m_columnas.resize(columna + 1, QVector<QString>(m_cantidadFilas));
    m_columnas[columna][fila] = texto;
    if (m_quiereIndices) {
        OlvidaIndices();
        PreparaIndices();
    }
    const QModelIndex i = index(fila, columna);
    emit dataChanged(i, i);
}

int ModeloConsulta::Busqueda(int columna, const QString &valor) const
{
    const QString buscado = valor.trimmed();
    const int c = columna <= 0 ? 0 : columna;
    if (c >= m_columnas.size())
        return buscado.isEmpty() && m_cantidadFilas > 0 ? 1 : 0;
    if (buscado.isEmpty())
        return m_cantidadFilas > 0 ? 1 : 0;
    if (c < m_indices.size() && m_indices[c])
        return m_indices[c]->Primera(buscado) + 1;
    const QVector<QString> &celdas = m_columnas[c];
    for (int i = 0; i < m_cantidadFilas; ++i)
        if (QStringView(celdas[i]).trimmed().startsWith(buscado, Qt::CaseInsensitive))
            return i + 1;
    return 0;
}

void ModeloConsulta::OlvidaIndices()
{
    m_indices.clear();
    m_quiereIndices = false;
    m_construyendo = 0;
    ++m_generacion;
}

void ModeloConsulta::PreparaIndices()
{
    m_quiereIndices = true;
    m_indices.resize(m_columnas.size());
    QVector<int> columnas;
    for (int c = 0; c < m_columnas.size(); ++c)
        if (!m_indices[c])
            columnas << c;
    ConstruyeIndices(columnas);
}

bool ModeloConsulta::IndicesListos() const
{
    return m_quiereIndices && m_construyendo == 0;
}

void ModeloConsulta::ConstruyeIndices(const QVector<int> &columnas)
{
    if (!m_quiereIndices || columnas.isEmpty())
        return;
    // One thread builds them in turn, on copies of the columns (shared until the list changes one).
    QVector<QVector<QString>> copias;
    for (int c : columnas)
        copias << m_columnas.value(c);
    const int generacion = m_generacion;
    using Indices = QVector<IndiceBusqueda>;
    auto *vigia = new QFutureWatcher<Indices>(this);
    connect(vigia, &QFutureWatcher<Indices>::finished, this, [this, vigia, columnas, generacion] {
        vigia->deleteLater();
        if (generacion != m_generacion)
            return;
        const Indices hechos = vigia->result();
        for (int i = 0; i < columnas.size() && i < hechos.size(); ++i)
            if (columnas[i] < m_indices.size())
                m_indices[columnas[i]] = hechos[i];
        --m_construyendo;
    });
    ++m_construyendo;
    vigia->setFuture(QtConcurrent::run([copias] {
        Indices hechos;
        for (const QVector<QString> &c : copias)
            hechos << IndiceBusqueda(c);
        return hechos;
    }));
}
