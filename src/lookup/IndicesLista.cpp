/*
 * Builds and keeps the search indexes of a lookup list's columns. Agrega and RehaceColumna queue
 * parts on a one-thread pool, and each part's watcher calls Recoge on the list's thread. Recoge
 * moves finished parts, front first, into m_partes and advances m_cubiertas. AgregaAhora adds
 * indexes built at once, which m_provisorias keeps until a queued part covers their rows.
 * Per-column generation counters let Recoge drop parts asked for before a column was rebuilt.
 */
#include "IndicesLista.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

IndicesLista::IndicesLista(QObject *parent) : QObject(parent)
{
    // One thread: parts are built, and handed back, in the order they were asked for.
    m_hilo.setMaxThreadCount(1);
}

IndicesLista::~IndicesLista()
{
    // Queued parts not yet started are dropped and a running one is waited for, so no task still
    // fills these indexes after the object is gone.
    m_hilo.clear();
    m_hilo.waitForDone();
}

namespace
{
// The indexes of a run of rows, one per column (of `indexar` only, when given); with `orden`, each also
// knows the rank of every row of the run in that order.
QVector<IndiceBusqueda> Indexa(const QVector<QVector<QString>> &celdas, int desde, OrdenPorVenir orden,
                               const QVector<int> &indexar = {})
{
    // The column the order sorts by, ascending, alone: its own index gives the ranks.
    if (indexar.size() == 1 && indexar[0] == orden.columna && orden.ascendente &&
        orden.columna < celdas.size()) {
        // Only the sort column gets an index here; the other slots stay empty, and AgregaAhora
        // reads only the columns it asked for.
        QVector<IndiceBusqueda> hechos(celdas.size());
        IndiceBusqueda &propio = hechos[orden.columna];
        propio = IndiceBusqueda(celdas[orden.columna], desde);
        // When some cell was read trimmed, the index order is not the rank order: this index is
        // discarded and every asked column is rebuilt below with ranks computed apart.
        if (propio.RangosDeSuOrden(orden.numero()))
            return hechos;
    }
    QVector<int> rangos;
    if (orden.columna >= 0 && orden.columna < celdas.size()) {
        const QVector<QString> &clave = celdas[orden.columna];
        bool yaOrdenadas = false;
        // lugares[i] is the position of the i-th cell in the order; the sort is stable, so equal
        // cells keep their row order.
        const QVector<int> lugares = OrdenDeCeldas([&](int i) -> const QString & { return clave[i]; },
                                                   int(clave.size()), orden.ascendente, &yaOrdenadas);
        rangos.resize(lugares.size());
        // Inverted into a rank per position: cells {"c", "a", "b"} ascending give lugares {1, 2,
        // 0}, so rangos becomes {2, 0, 1}.
        for (int i = 0; i < lugares.size(); ++i)
            rangos[lugares[i]] = i;
    }
    QVector<IndiceBusqueda> hechos(celdas.size());
    for (int c = 0; c < celdas.size(); ++c)
        if (indexar.isEmpty() || indexar.contains(c))
            hechos[c] = IndiceBusqueda(celdas[c], desde, rangos, rangos.isEmpty() ? -1 : orden.numero());
    return hechos;
}
} // namespace

void IndicesLista::Ajusta(int columnas)
{
    // The four per-column vectors only grow here, and always together, so one column number
    // indexes all of them.
    if (m_partes.size() < columnas) {
        m_partes.resize(columnas);
        m_cubiertas.resize(columnas);
        m_generaciones.resize(columnas);
        m_provisorias.resize(columnas);
    }
}

int IndicesLista::Cubiertas(int c) const
{
    if (c < 0 || c >= m_partes.size())
        return 0;
    // Extends the queued parts' rows through the at-once runs that follow without a gap: with
    // 1,000 covered and runs [1000, 1200) and [1200, 1300), this gives 1,300; a run starting at
    // 1,400 stops the count.
    int hasta = m_cubiertas[c];
    for (const Provisoria &p : m_provisorias[c]) {
        if (p.desde > hasta)
            break;
        hasta = std::max(hasta, p.hasta);
    }
    return hasta;
}

void IndicesLista::AgregaAhora(const QVector<QVector<QString>> &columnas, int desde,
                               const QVector<int> &indexar, OrdenPorVenir orden)
{
    if (columnas.isEmpty() || columnas.first().isEmpty() || indexar.isEmpty())
        return;
    Ajusta(int(columnas.size()));
    const int hasta = desde + int(columnas.first().size());
    const QVector<IndiceBusqueda> hechos = Indexa(columnas, desde, orden, indexar);
    // Each run keeps its row bounds so that Recoge can drop it once a queued part reaches its end.
    for (int c : indexar)
        if (c >= 0 && c < hechos.size())
            m_provisorias[c].append({desde, hasta, hechos[c]});
}

void IndicesLista::Agrega(const QVector<QVector<QString>> &columnas, int desde, OrdenPorVenir orden)
{
    if (columnas.isEmpty() || columnas.first().isEmpty())
        return;
    Ajusta(int(columnas.size()));
    Parte parte;
    // Each column's generation is taken now, so a column rebuilt before this part is collected
    // ignores the part.
    for (int c = 0; c < columnas.size(); ++c) {
        parte.columnas << c;
        parte.generaciones << m_generaciones[c];
    }
    parte.hasta = desde + int(columnas.first().size());
    Encola(std::move(parte), columnas, desde, orden);
}

void IndicesLista::RehaceColumna(int c, const QVector<QString> &celdas)
{
    Ajusta(c + 1);
    // The new generation makes Recoge ignore this column's queued parts; with m_cubiertas at 0,
    // none of its rows count as indexed until the rebuilt part arrives.
    ++m_generaciones[c];
    m_partes[c].clear();
    m_provisorias[c].clear();
    m_cubiertas[c] = 0;
    if (celdas.isEmpty())
        return;
    Parte parte;
    parte.columnas << c;
    parte.generaciones << m_generaciones[c];
    parte.hasta = int(celdas.size());
    // Built with no pending order, so this column's index has no ranks and PrimeraEnOrden reports
    // that it cannot answer.
    Encola(std::move(parte), {celdas}, 0, OrdenPorVenir());
}

void IndicesLista::Encola(Parte parte, QVector<QVector<QString>> celdas, int desde, OrdenPorVenir orden)
{
    // The task keeps its own vector of the cells, so the caller may go on changing its rows while
    // the part is built.
    parte.futuro = QtConcurrent::run(
        &m_hilo, [celdas = std::move(celdas), desde, orden] { return Indexa(celdas, desde, orden); });
    // Taken in on the list's own thread, once built.
    parte.vigia = new QFutureWatcher<QVector<IndiceBusqueda>>(this);
    // The watcher belongs to this object's thread, so Recoge runs on the list's thread rather than
    // on the pool's.
    connect(parte.vigia, &QFutureWatcherBase::finished, this, &IndicesLista::Recoge);
    parte.vigia->setFuture(parte.futuro);
    m_pendientes.push_back(std::move(parte));
}

void IndicesLista::Recoge()
{
    // Only the front part is taken, and only once finished: a later part waits, so m_cubiertas
    // advances in the order the parts were asked for.
    while (!m_pendientes.empty() && m_pendientes.front().futuro.isFinished()) {
        Parte parte = std::move(m_pendientes.front());
        m_pendientes.pop_front();
        parte.vigia->deleteLater();
        const QVector<IndiceBusqueda> hechos = parte.futuro.result();
        for (int i = 0; i < parte.columnas.size() && i < hechos.size(); ++i) {
            const int c = parte.columnas[i];
            if (c >= m_partes.size() || parte.generaciones[i] != m_generaciones[c])
                continue; // the column was rebuilt since
            m_partes[c] << hechos[i];
            m_cubiertas[c] = parte.hasta;
            // The indexes built at once over these rows have done their part.
            QVector<Provisoria> &provisorias = m_provisorias[c];
            // A run that reaches beyond this part's end stays, since some of its rows are not
            // covered yet.
            provisorias.erase(std::remove_if(provisorias.begin(), provisorias.end(),
                                             [&](const Provisoria &p) { return p.hasta <= parte.hasta; }),
                              provisorias.end());
        }
    }
}

void IndicesLista::Espera()
{
    for (Parte &p : m_pendientes)
        p.futuro.waitForFinished();
    // Collected here rather than through the event loop, so every part is in m_partes when Espera
    // returns.
    Recoge();
}

void IndicesLista::Renumera(const QVector<int> &nuevaFila)
{
    Espera();
    for (QVector<IndiceBusqueda> &partes : m_partes)
        for (IndiceBusqueda &p : partes)
            p.Renumera(nuevaFila);
    // Their rows are no longer a run: every row is in the other thread's parts by now.
    for (QVector<Provisoria> &provisorias : m_provisorias)
        provisorias.clear();
}

void IndicesLista::Olvida()
{
    m_hilo.clear(); // parts not started yet are not built at all
    // Deleting a watcher silences its finished signal; a part already running ends on the pool,
    // but nothing collects its result.
    for (Parte &p : m_pendientes)
        delete p.vigia;
    m_pendientes.clear();
    m_partes.clear();
    m_cubiertas.clear();
    m_provisorias.clear();
    // The generations are raised rather than reset, so no part asked for later shares a number
    // with one asked for before.
    for (int &g : m_generaciones)
        ++g;
}

int IndicesLista::Primera(int c, QStringView valor) const
{
    if (c < 0 || c >= m_partes.size())
        return -1;
    int primera = -1;
    // The indexes hold separate rows, so the lowest matching row among them is the first in list
    // order.
    PorCadaParte(c, [&](const IndiceBusqueda &p) {
        const int f = p.Primera(valor);
        if (f >= 0 && (primera < 0 || f < primera))
            primera = f;
    });
    return primera;
}
