#include "IndiceBusqueda.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace
{
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// The inner nodes of a tree of 2n values from its leaves [n, 2n): each the minimum of its two children.
void ArmaArbol(QVector<int> &arbol)
{
    const int n = int(arbol.size() / 2);
    for (int i = n - 1; i > 0; --i)
        arbol[i] = std::min(arbol[2 * i], arbol[2 * i + 1]);
}

} // namespace

quint64 ClaveInicial(QStringView texto)
{
    quint64 clave = 0;
    for (int i = 0; i < 8; ++i) {
        char16_t c = 0;
        if (i < texto.size()) {
            c = texto[i].toCaseFolded().unicode();
            if (c == 0 || c > 0xFF)
                return kSinClave;
        }
        clave = (clave << 8) | c;
    }
    return clave;
}

IndiceBusqueda::IndiceBusqueda(const QVector<QString> &celdas, int primeraFila, const QVector<int> &rangos,
                               int orden)
    : m_celdas(celdas), m_primeraFila(primeraFila)
{
    const int n = int(m_celdas.size());
    // The cells stay shared with the list: a cell with a few blanks in front (a right-aligned code)
    // is read past them; only one with blanks after its text, or many in front, is copied trimmed.
    m_salto.resize(n);
    QVector<quint64> claves(n);
    for (int i = 0; i < n; ++i) {
        const QStringView completa(std::as_const(m_celdas)[i]);
        const QStringView recortada = completa.trimmed();
        const qsizetype salto = recortada.data() - completa.data();
        if (recortada.size() + salto != completa.size() || salto > 255)
            m_celdas[i] = recortada.toString();
        else
            m_salto[i] = quint8(salto);
        m_recortadas = m_recortadas || recortada.size() != completa.size();
        claves[i] = ClaveInicial(Celda(i));
    }
    m_orden.resize(n);
    std::iota(m_orden.begin(), m_orden.end(), 0);
    // Case-insensitive order puts every cell that begins with a text in one run, right where that
    // text would sort; equal cells keep their list order. The keys decide most comparisons.
    std::stable_sort(m_orden.begin(), m_orden.end(), [&](int a, int b) {
        if (claves[a] != claves[b] && claves[a] != kSinClave && claves[b] != kSinClave)
            return claves[a] < claves[b];
        return Celda(a).compare(Celda(b), CI) < 0;
    });
    // The leaves hold the list row of each cell in that order.
    m_minimos.fill(INT_MAX, 2 * n);
    for (int k = 0; k < n; ++k)
        m_minimos[n + k] = primeraFila + m_orden[k];
    ArmaArbol(m_minimos);
    if (orden >= 0 && rangos.size() == n) {
        m_ordenRangos = orden;
        m_posDeRango.resize(n);
        m_minRango.fill(INT_MAX, 2 * n);
        for (int k = 0; k < n; ++k) {
            m_minRango[n + k] = rangos[m_orden[k]];
            m_posDeRango[rangos[m_orden[k]]] = m_orden[k];
        }
        ArmaArbol(m_minRango);
    }
}

bool IndiceBusqueda::RangosDeSuOrden(int orden)
{
    if (m_recortadas || orden < 0)
        return false;
    const int n = int(m_orden.size());
    m_ordenRangos = orden;
    m_posDeRango = m_orden;
    m_minRango.fill(INT_MAX, 2 * n);
    for (int k = 0; k < n; ++k)
        m_minRango[n + k] = k;
    ArmaArbol(m_minRango);
    return true;
}

QStringView IndiceBusqueda::Celda(int posicion) const
{
    return QStringView(m_celdas[posicion]).mid(m_salto[posicion]);
}

bool IndiceBusqueda::Tramo(QStringView buscado, int *desde, int *hasta) const
{
    const int n = int(m_orden.size());
    const auto inicio = std::partition_point(m_orden.begin(), m_orden.end(),
                                             [&](int pos) { return Celda(pos).compare(buscado, CI) < 0; });
    *desde = int(inicio - m_orden.begin());
    if (*desde >= n || !Celda(m_orden[*desde]).startsWith(buscado, CI))
        return false;
    const auto fin = std::partition_point(inicio, m_orden.end(),
                                          [&](int pos) { return Celda(pos).startsWith(buscado, CI); });
    *hasta = int(fin - m_orden.begin());
    return true;
}

namespace
{
// The minimum of a tree of 2n values over leaves [desde, hasta); INT_MAX for none.
int MinimoEn(const QVector<int> &arbol, int n, int desde, int hasta)
{
    int minimo = INT_MAX;
    for (desde += n, hasta += n; desde < hasta; desde /= 2, hasta /= 2) {
        if (desde & 1)
            minimo = std::min(minimo, arbol[desde++]);
        if (hasta & 1)
            minimo = std::min(minimo, arbol[--hasta]);
    }
    return minimo;
}
} // namespace

int IndiceBusqueda::Primera(QStringView valor) const
{
    const int n = int(m_orden.size());
    if (n == 0)
        return -1;
    const QStringView buscado = valor.trimmed();
    if (buscado.isEmpty())
        return m_minimos[1]; // every row matches: the root holds the first one in list order
    int desde = 0, hasta = 0;
    if (!Tramo(buscado, &desde, &hasta))
        return -1;
    const int minimo = MinimoEn(m_minimos, n, desde, hasta);
    return minimo == INT_MAX ? -1 : minimo;
}

int IndiceBusqueda::PrimeraEnOrden(QStringView valor, int orden) const
{
    if (orden < 0 || orden != m_ordenRangos)
        return kSinRangos;
    const int n = int(m_orden.size());
    const QStringView buscado = valor.trimmed();
    int desde = 0, hasta = n;
    if (n == 0 || (!buscado.isEmpty() && !Tramo(buscado, &desde, &hasta)))
        return -1;
    const int rango = MinimoEn(m_minRango, n, desde, hasta);
    return rango == INT_MAX ? -1 : m_primeraFila + m_posDeRango[rango];
}

void IndiceBusqueda::Renumera(const QVector<int> &nuevaFila)
{
    // The ranks were of rows in the order they came; they answer no longer.
    m_ordenRangos = -1;
    m_minRango.clear();
    m_posDeRango.clear();
    const int n = int(m_orden.size());
    for (int k = 0; k < n; ++k)
        m_minimos[n + k] = nuevaFila.value(m_minimos[n + k], m_minimos[n + k]);
    ArmaArbol(m_minimos);
}
