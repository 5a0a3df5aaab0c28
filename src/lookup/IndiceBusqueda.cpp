#include "IndiceBusqueda.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace
{
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// The first four characters of a trimmed cell, case-folded, as one number that sorts as they do; 0
// stands for a missing character. A cell with a surrogate among them gets no key (it is compared
// whole), since its characters fold as pairs.
constexpr quint64 kSinClave = ~quint64(0);

quint64 Clave(QStringView celda)
{
    quint64 clave = 0;
    for (int i = 0; i < 4; ++i) {
        char16_t c = 0;
        if (i < celda.size()) {
            const QChar q = celda[i];
            if (q.isSurrogate())
                return kSinClave;
            c = q.toCaseFolded().unicode();
        }
        clave = (clave << 16) | c;
    }
    return clave;
}
} // namespace

IndiceBusqueda::IndiceBusqueda(const QVector<QString> &celdas) : m_celdas(celdas)
{
    const int n = int(m_celdas.size());
    m_orden.resize(n);
    std::iota(m_orden.begin(), m_orden.end(), 0);
    m_fila = m_orden;
    QVector<quint64> claves(n);
    for (int i = 0; i < n; ++i)
        claves[i] = Clave(QStringView(m_celdas[i]).trimmed());
    // Case-insensitive order puts every cell that begins with a text in one run, right where that
    // text would sort; equal cells keep their list order. The keys decide most comparisons.
    std::stable_sort(m_orden.begin(), m_orden.end(), [&](int a, int b) {
        if (claves[a] != claves[b] && claves[a] != kSinClave && claves[b] != kSinClave)
            return claves[a] < claves[b];
        return QStringView(m_celdas[a]).trimmed().compare(QStringView(m_celdas[b]).trimmed(), CI) < 0;
    });
    ArmaArbol();
}

void IndiceBusqueda::ArmaArbol()
{
    const int n = int(m_orden.size());
    m_minimos.fill(INT_MAX, 2 * n);
    for (int k = 0; k < n; ++k)
        m_minimos[n + k] = m_fila[m_orden[k]];
    for (int i = n - 1; i > 0; --i)
        m_minimos[i] = std::min(m_minimos[2 * i], m_minimos[2 * i + 1]);
}

int IndiceBusqueda::Primera(QStringView valor) const
{
    const int n = int(m_orden.size());
    if (n == 0)
        return -1;
    const QStringView buscado = valor.trimmed();
    if (buscado.isEmpty())
        return m_minimos[1]; // every row matches: the root holds the first one in list order
    auto celda = [this](int k) { return QStringView(m_celdas[m_orden[k]]).trimmed(); };
    const auto inicio = std::partition_point(m_orden.begin(), m_orden.end(), [&](int pos) {
        return QStringView(m_celdas[pos]).trimmed().compare(buscado, CI) < 0;
    });
    int desde = int(inicio - m_orden.begin());
    if (desde >= n || !celda(desde).startsWith(buscado, CI))
        return -1;
    const auto fin = std::partition_point(inicio, m_orden.end(), [&](int pos) {
        return QStringView(m_celdas[pos]).trimmed().startsWith(buscado, CI);
    });
    int hasta = int(fin - m_orden.begin());
    // Minimum list row over [desde, hasta) of the leaves.
    int minimo = INT_MAX;
    for (desde += n, hasta += n; desde < hasta; desde /= 2, hasta /= 2) {
        if (desde & 1)
            minimo = std::min(minimo, m_minimos[desde++]);
        if (hasta & 1)
            minimo = std::min(minimo, m_minimos[--hasta]);
    }
    return minimo == INT_MAX ? -1 : minimo;
}

void IndiceBusqueda::Renumera(const QVector<int> &nuevaFila)
{
    for (int &f : m_fila)
        f = nuevaFila.value(f, f);
    ArmaArbol();
}
