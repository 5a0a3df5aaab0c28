#include "IndiceBusqueda.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace
{

// What the list did before it had an index: the first row whose trimmed cell begins with the
// trimmed text, without regard to case; an empty text gives the first row.
int Lineal(const QVector<QString> &celdas, const QString &valor)
{
    const QString buscado = valor.trimmed();
    if (buscado.isEmpty())
        return celdas.isEmpty() ? -1 : 0;
    for (int i = 0; i < celdas.size(); ++i)
        if (QStringView(celdas[i]).trimmed().startsWith(buscado, Qt::CaseInsensitive))
            return i;
    return -1;
}

// Cells from a small alphabet with case, accents, blanks around them and many repeats, so that
// prefixes match runs of rows scattered through the list.
QVector<QString> Celdas(int n, quint32 semilla)
{
    QRandomGenerator azar(semilla);
    const QString letras = QStringLiteral("aAbBñÑáÁ 0-");
    QVector<QString> celdas;
    for (int i = 0; i < n; ++i) {
        QString c;
        const int largo = azar.bounded(0, 6);
        for (int j = 0; j < largo; ++j)
            c += letras[azar.bounded(int(letras.size()))];
        celdas << (azar.bounded(4) == 0 ? QStringLiteral("  ") + c + QStringLiteral(" ") : c);
    }
    return celdas;
}

TEST(IndiceBusqueda, IgualQueLaBusquedaLineal)
{
    const QStringList prefijos = {"",  " ", "a", "A",  "ab",   "Ñ",   "ñá",
                                  "á", "0", "-", "zz", "  b ", "bBb", "aaaaaaa"};
    for (quint32 semilla : {1u, 2u, 3u}) {
        for (int n : {0, 1, 2, 7, 300}) {
            const QVector<QString> celdas = Celdas(n, semilla);
            const IndiceBusqueda indice(celdas);
            for (const QString &p : prefijos)
                EXPECT_EQ(indice.Primera(p), Lineal(celdas, p))
                    << "n=" << n << " prefijo='" << p.toStdString() << "'";
        }
    }
}

// After the list is sorted the index follows its rows instead of being built again.
TEST(IndiceBusqueda, RenumeradoTrasOrdenar)
{
    QVector<QString> celdas = Celdas(200, 7);
    IndiceBusqueda indice(celdas);
    QVector<int> orden(celdas.size()); // new place -> old row
    std::iota(orden.begin(), orden.end(), 0);
    std::reverse(orden.begin(), orden.end());
    std::rotate(orden.begin(), orden.begin() + 37, orden.end());
    QVector<QString> ordenadas(celdas.size());
    QVector<int> nuevaFila(celdas.size());
    for (int i = 0; i < orden.size(); ++i) {
        ordenadas[i] = celdas[orden[i]];
        nuevaFila[orden[i]] = i;
    }
    indice.Renumera(nuevaFila);
    for (const QString &p : {QString(), QStringLiteral("a"), QStringLiteral("Ñá"), QStringLiteral("b0")})
        EXPECT_EQ(indice.Primera(p), Lineal(ordenadas, p)) << p.toStdString();
}

} // namespace
