#include "ModeloConsulta.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <numeric>

namespace
{
// A list shorter than this has no search index (going through its rows costs no more than an index),
// and the smallest list whose own sort is worked out on the indexes' thread.
constexpr int kFilasSinIndice = 1024;
constexpr int kFilasOrdenAparte = 2000;
// Rows just arrived are indexed at once in runs of at least this many (fewer are gone through one by
// one).
constexpr int kFilasIndiceAhora = 256;

// The new order of the rows (new place -> old row) by a column given block by block; empty when they
// are in order already.
QVector<int> OrdenDeFilas(const QVector<QVector<QString>> &bloques, int filas, bool ascendente)
{
    bool yaOrdenadas = false;
    QVector<int> orden = OrdenDeCeldas([&](int i) -> const QString & { return CeldaDeBloques(bloques, i); },
                                       filas, ascendente, &yaOrdenadas);
    return yaOrdenadas ? QVector<int>() : orden; // rows often come in key order already
}

// An empty text begins every cell, an empty one too.
bool Empieza(const QString &celda, const QString &buscado)
{
    return buscado.isEmpty() || QStringView(celda).trimmed().startsWith(buscado, Qt::CaseInsensitive);
}
} // namespace

ModeloConsulta::ModeloConsulta(QObject *parent)
    : QAbstractTableModel(parent), m_indices(new IndicesLista(this))
{
}

ModeloConsulta::~ModeloConsulta() = default;

int ModeloConsulta::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_filas.Filas();
}

int ModeloConsulta::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_encabezados.size());
}

QVariant ModeloConsulta::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_filas.Filas())
        return QVariant();
    const int fila = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Celda(fila, index.column());
    case Qt::CheckStateRole:
        if (m_casillas && index.column() == 0)
            return m_filas.Marca(fila) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::ForegroundRole:
        if (m_filas.Color(fila).isValid())
            return m_filas.Color(fila);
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

// ---------------------------------------------------------------------------------------------
// Sorting

void ModeloConsulta::sort(int column, Qt::SortOrder order)
{
    // Rows that tie on the new column keep the order the list has, or is about to take.
    CompletaOrden();
    m_columnaOrden = column;
    m_direccion = order;
    m_ordenActivo = true;
    Ordena();
}

void ModeloConsulta::Ordena()
{
    ++m_generacionOrden;
    m_ordenPendiente = false;
    if (!m_ordenActivo || m_filas.Filas() == 0 || m_columnaOrden >= m_filas.Columnas())
        return;
    AplicaOrden(OrdenDeFilas(m_filas.ColumnaPorBloques(m_columnaOrden), m_filas.Filas(),
                             m_direccion == Qt::AscendingOrder));
}

void ModeloConsulta::OrdenaAlCompletar()
{
    m_ordenActivo = true;
    m_ordenPendiente = true;
    m_futuroOrden.reset();
    ++m_generacionOrden;
}

void ModeloConsulta::OrdenaAparte()
{
    if (!m_ordenActivo || m_filas.Filas() < kFilasOrdenAparte || m_columnaOrden >= m_filas.Columnas()) {
        Ordena();
        emit ordenCompleto();
        return;
    }
    const int generacion = ++m_generacionOrden;
    m_ordenPendiente = true;
    const QVector<QVector<QString>> bloques = m_filas.ColumnaPorBloques(m_columnaOrden);
    const int filas = m_filas.Filas();
    const bool ascendente = m_direccion == Qt::AscendingOrder;
    m_futuroOrden = QtConcurrent::run(&m_indices->Hilo(), [bloques, filas, ascendente] {
        return OrdenDeFilas(bloques, filas, ascendente);
    });
    auto *vigia = new QFutureWatcher<QVector<int>>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia, generacion] {
        vigia->deleteLater();
        if (generacion == m_generacionOrden && m_ordenPendiente)
            CompletaOrden();
    });
    vigia->setFuture(*m_futuroOrden);
}

void ModeloConsulta::CompletaOrden()
{
    if (!m_ordenPendiente)
        return;
    if (!m_futuroOrden) {
        Ordena(); // not handed to the thread yet
    } else {
        m_futuroOrden->waitForFinished();
        m_ordenPendiente = false;
        ++m_generacionOrden;
        AplicaOrden(m_futuroOrden->result());
    }
    m_futuroOrden.reset();
    emit ordenCompleto();
}

void ModeloConsulta::AplicaOrden(const QVector<int> &orden)
{
    const int n = m_filas.Filas();
    if (orden.size() != n)
        return; // in order already (or the rows changed since it was worked out)
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_filas.Reordena(orden);
    QVector<int> nuevaFila(n);
    for (int i = 0; i < n; ++i)
        nuevaFila[orden[i]] = i;
    // The indexes follow their rows: every row is indexed first, so none is left at a stale place.
    if (m_indexadas > 0 || m_indexadasAhora > 0) {
        IndexaPendientes();
        m_indices->Renumera(nuevaFila);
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

// ---------------------------------------------------------------------------------------------
// Rows

void ModeloConsulta::Limpia()
{
    beginResetModel();
    m_encabezados.clear();
    m_origenes.clear();
    endResetModel();
    LimpiaFilas();
}

void ModeloConsulta::LimpiaFilas()
{
    m_indices->Olvida();
    m_indexadas = 0;
    m_indexadasAhora = 0;
    m_rangosViejos = false;
    ++m_generacionOrden;
    m_ordenPendiente = false;
    m_futuroOrden.reset();
    beginResetModel();
    m_filas.Limpia();
    endResetModel();
}

void ModeloConsulta::PonEncabezados(const QStringList &encabezados, const QStringList &origenes)
{
    beginResetModel();
    m_encabezados = encabezados;
    m_origenes = origenes;
    endResetModel();
}

void ModeloConsulta::AgregaFilas(QVector<QVector<QString>> columnas, QVector<QColor> colores,
                                 QVector<char> marcas, bool indexarAhora)
{
    const int nuevas = columnas.isEmpty() ? 0 : int(columnas.first().size());
    if (nuevas == 0)
        return;
    const int n = m_filas.Filas();
    beginInsertRows(QModelIndex(), n, n + nuevas - 1);
    m_filas.Agrega(std::move(columnas), colores, marcas);
    endInsertRows();
    // A key typed before the other thread has indexed these rows finds them indexed already.
    if (indexarAhora)
        IndexaAhora();
    else
        m_indexadasAhora = m_filas.Filas();
    // Every block filled goes to the indexes as it is.
    if (m_filas.Filas() - m_indexadas >= FilasLista::kFilasBloque)
        IndexaPendientes(m_filas.Filas() / FilasLista::kFilasBloque * FilasLista::kFilasBloque);
}

void ModeloConsulta::AgregaFila(const QStringList &celdas, bool marcada)
{
    QVector<QVector<QString>> columnas;
    for (const QString &c : celdas)
        columnas << QVector<QString>{c};
    if (columnas.isEmpty())
        columnas << QVector<QString>{QString()};
    AgregaFilas(std::move(columnas), {QColor()}, {char(marcada ? 1 : 0)});
}

void ModeloConsulta::IndexaPendientes(int hasta)
{
    if (hasta < 0)
        hasta = m_filas.Filas();
    // One part per block, so that a whole block is handed over without copying its cells.
    while (m_indexadas < hasta) {
        const int fin = qMin(hasta, (m_indexadas / FilasLista::kFilasBloque + 1) * FilasLista::kFilasBloque);
        m_indices->Agrega(m_filas.CeldasDelBloque(m_indexadas, fin), m_indexadas, OrdenQueEspera());
        m_indexadas = fin;
    }
}

void ModeloConsulta::IndexaAhora()
{
    const int n = m_filas.Filas();
    int desde = qMax(m_indexadasAhora, m_indexadas);
    if (m_indexarAlLlegar.isEmpty() || n < kFilasSinIndice || n - desde < kFilasIndiceAhora)
        return;
    // One index per block the rows lie in, as the other thread's parts.
    while (desde < n) {
        const int fin = qMin(n, (desde / FilasLista::kFilasBloque + 1) * FilasLista::kFilasBloque);
        m_indices->AgregaAhora(m_filas.CeldasDelBloque(desde, fin), desde, m_indexarAlLlegar,
                               OrdenQueEspera());
        desde = fin;
    }
    m_indexadasAhora = n;
}

void ModeloConsulta::IndexaAlLlegar(int columna)
{
    if (columna >= 0 && !m_indexarAlLlegar.contains(columna))
        m_indexarAlLlegar << columna;
}

OrdenPorVenir ModeloConsulta::OrdenQueEspera() const
{
    if (!m_ordenPendiente || m_columnaOrden < 0)
        return {};
    return {m_columnaOrden, m_direccion == Qt::AscendingOrder};
}

void ModeloConsulta::CompletaIndices()
{
    if (m_indexadas > 0 || m_filas.Filas() >= kFilasSinIndice)
        IndexaPendientes();
}

bool ModeloConsulta::IndicesListos() const
{
    const int n = m_filas.Filas();
    const bool todas = m_indexadas == n || (m_indexadas == 0 && n < kFilasSinIndice);
    return todas && m_indices->Listos();
}

void ModeloConsulta::setCasillas(bool casillas)
{
    if (casillas == m_casillas)
        return;
    beginResetModel();
    m_casillas = casillas;
    endResetModel();
}

bool ModeloConsulta::Marcada(int fila) const
{
    return fila >= 0 && fila < m_filas.Filas() && m_filas.Marca(fila) != 0;
}

bool ModeloConsulta::AlgunaMarcada() const
{
    for (int i = 0; i < m_filas.Filas(); ++i)
        if (m_filas.Marca(i))
            return true;
    return false;
}

void ModeloConsulta::Marca(int fila, bool marcada)
{
    if (fila < 0 || fila >= m_filas.Filas())
        return;
    m_filas.PonMarca(fila, marcada ? 1 : 0);
    const QModelIndex i = index(fila, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ModeloConsulta::InvierteMarcas()
{
    m_filas.InvierteMarcas();
    if (m_filas.Filas() > 0)
        emit dataChanged(index(0, 0), index(m_filas.Filas() - 1, 0), {Qt::CheckStateRole});
}

QString ModeloConsulta::Celda(int fila, int columna) const
{
    if (fila < 0 || fila >= m_filas.Filas() || columna < 0 || columna >= m_filas.Columnas())
        return QString();
    return m_filas.Celda(fila, columna);
}

int ModeloConsulta::IndiceColumna(const QString &cabecera) const
{
    const QString buscada = cabecera.trimmed();
    const auto igual = [&](const QString &nombre) {
        return nombre.trimmed().compare(buscada, Qt::CaseInsensitive) == 0;
    };
    for (int i = 0; i < m_encabezados.size(); ++i)
        if (igual(m_encabezados[i]))
            return i + 1;
    for (int i = 0; i < m_origenes.size() && i < m_encabezados.size(); ++i)
        if (!m_origenes[i].isEmpty() && igual(m_origenes[i]))
            return i + 1;
    return 0;
}

QString ModeloConsulta::ValorDeColumna(int fila, const QString &cabecera, const QString &previo) const
{
    const int c = IndiceColumna(cabecera);
    return c == 0 ? previo : Celda(fila, c - 1);
}

QStringList ModeloConsulta::ValoresMarcados(const QString &cabecera) const
{
    QStringList valores;
    QString valor;
    for (int i = 0; i < m_filas.Filas(); ++i) {
        if (!m_filas.Marca(i))
            continue;
        valor = ValorDeColumna(i, cabecera, valor);
        valores << valor;
    }
    return valores;
}

void ModeloConsulta::PonCelda(int fila, int columna, const QString &texto)
{
    if (fila < 0 || fila >= m_filas.Filas() || columna < 0)
        return;
    m_filas.PonCelda(fila, columna, texto);
    if (columna == m_columnaOrden && fila < qMax(m_indexadas, m_indexadasAhora))
        m_rangosViejos = true;
    // Only the rows already handed to the indexes are indexed again; later ones go with their part.
    QVector<QString> indexadas;
    indexadas.reserve(m_indexadas);
    for (int i = 0; i < m_indexadas; ++i)
        indexadas << m_filas.Celda(i, columna);
    m_indices->RehaceColumna(columna, indexadas);
    const QModelIndex i = index(fila, columna);
    emit dataChanged(i, i);
}

// ---------------------------------------------------------------------------------------------
// Search

int ModeloConsulta::Busqueda(int columna, const QString &valor) const
{
    const int c = columna <= 0 ? 0 : columna;
    if (m_ordenPendiente) {
        // The indexed rows answer through their ranks in the order to come; the rows after them, and
        // every row when a part has no ranks for this order, one by one.
        m_indices->RecogeHechas();
        int mejor = -1;
        const OrdenPorVenir orden = OrdenQueEspera();
        const auto antes = [&](int a, int b) {
            const int r = ComparaOrden(m_filas.Celda(a, orden.columna), m_filas.Celda(b, orden.columna));
            return orden.ascendente ? r < 0 : r > 0;
        };
        if (!m_rangosViejos && c < m_filas.Columnas() && orden.columna < m_filas.Columnas() &&
            m_indices->PrimeraEnOrden(c, QStringView(valor).trimmed(), orden, antes, &mejor))
            return MejorDesde(c, valor, qMin(m_indices->Cubiertas(c), m_filas.Filas()), mejor) + 1;
        return MejorDesde(c, valor, 0, -1) + 1;
    }
    const QString buscado = valor.trimmed();
    if (buscado.isEmpty() || c >= m_filas.Columnas())
        return buscado.isEmpty() && m_filas.Filas() > 0 ? 1 : 0;
    // The indexed rows come first in the list: rows are indexed from the top, and a sort waits until
    // every row is.
    const int indexada = m_indices->Primera(c, buscado);
    if (indexada >= 0)
        return indexada + 1;
    return MejorDesdeSinOrden(c, buscado, qMin(m_indices->Cubiertas(c), m_filas.Filas())) + 1;
}

int ModeloConsulta::MejorDesdeSinOrden(int columna, const QString &buscado, int desde) const
{
    for (int i = qMax(0, desde); i < m_filas.Filas(); ++i)
        if (Empieza(m_filas.Celda(i, columna), buscado))
            return i;
    return -1;
}

int ModeloConsulta::MejorDesde(int columna, const QString &valor, int desde, int mejor) const
{
    const int c = columna <= 0 ? 0 : columna;
    const QString buscado = valor.trimmed();
    const int n = m_filas.Filas();
    if (c >= m_filas.Columnas()) // no such column: only an empty text finds a row
        return buscado.isEmpty() && n > 0 ? 0 : -1;
    if (!m_ordenPendiente) {
        // Rows stay where they are while they arrive: a row found before stays the first one.
        return mejor >= 0 ? mejor : MejorDesdeSinOrden(c, buscado, desde);
    }
    // Rows wait for their sort: the first is the row the sort will put first, and of rows that tie,
    // the one read first (the sort keeps their order).
    if (m_columnaOrden >= m_filas.Columnas())
        return mejor >= 0 ? mejor : MejorDesdeSinOrden(c, buscado, desde);
    const bool ascendente = m_direccion == Qt::AscendingOrder;
    for (int i = qMax(0, desde); i < n; ++i) {
        if (!Empieza(m_filas.Celda(i, c), buscado))
            continue;
        const int r =
            mejor < 0 ? -1
                      : ComparaOrden(m_filas.Celda(i, m_columnaOrden), m_filas.Celda(mejor, m_columnaOrden));
        if (mejor < 0 || (ascendente ? r < 0 : r > 0))
            mejor = i;
    }
    return mejor;
}
