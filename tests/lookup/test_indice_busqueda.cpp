#include "IndiceBusqueda.h"
#include "ModeloConsulta.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>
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

// A model of `n` rows given in parts of `parte`, column 0 an id and column 1 cells from Celdas.
void Llena(ModeloConsulta &m, const QVector<QString> &celdas, int parte)
{
    m.PonEncabezados({"ID", "TEXTO"});
    for (int desde = 0; desde < celdas.size(); desde += parte) {
        QVector<QVector<QString>> columnas(2);
        for (int i = desde; i < celdas.size() && i < desde + parte; ++i) {
            columnas[0] << QString::number(i);
            columnas[1] << celdas[i];
        }
        const int filas = int(columnas[0].size());
        m.AgregaFilas(columnas, QVector<QColor>(filas), QVector<char>(filas));
    }
}

QVector<QString> Columna(const ModeloConsulta &m, int c)
{
    QVector<QString> r;
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.Celda(i, c);
    return r;
}

const QStringList kPrefijos = {"", "a", "AB", "Ñ", "ñá", "0", "  b ", "bBb", "zz"};

// The list's search while its rows are still being indexed in parts on the other thread, once they
// all are, after a sort and after a cell changes: always the row a search row by row finds.
TEST(IndiceBusqueda, ListaIndexadaPorPartesIgualQueLaBusquedaLineal)
{
    const QVector<QString> celdas = Celdas(12000, 11);
    ModeloConsulta m;
    Llena(m, celdas, 1500);
    auto comprueba = [&](const char *momento) {
        const QVector<QString> texto = Columna(m, 1);
        for (const QString &p : kPrefijos)
            EXPECT_EQ(m.Busqueda(1, p), Lineal(texto, p) + 1) << momento << " '" << p.toStdString() << "'";
    };
    comprueba("mientras se indexa");
    m.CompletaIndices();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.IndicesListos(); }, 20000));
    comprueba("indexada");
    m.sort(1, Qt::DescendingOrder);
    comprueba("ordenada");
    m.PonCelda(5000, 1, "zz arriba");
    comprueba("celda cambiada");
}

// A list that will sort itself once its rows are in answers, while they arrive and while its order is
// worked out on the other thread, with the row that order puts first: the same row the search finds
// once the order is applied. Rows that tie keep the order they came in. Searched in the column it
// sorts by and in another one (the ids of column 0 sort as texts: "10" before "9").
TEST(IndiceBusqueda, ListaPorOrdenarRespondeConLaFilaQueQuedaPrimera)
{
    const QStringList prefijosId = {"", "1", "12", "4999", "5", "9999", "x"};
    for (Qt::SortOrder direccion : {Qt::AscendingOrder, Qt::DescendingOrder})
        for (int columnaOrden : {0, 1})
            for (int columna : {0, 1}) {
                const QStringList &prefijos = columna == 0 ? prefijosId : kPrefijos;
                const QVector<QString> celdas = Celdas(10000, 5);
                ModeloConsulta m;
                m.setOrden(columnaOrden, direccion);
                m.OrdenaAlCompletar();
                Llena(m, celdas, 700);
                QVector<int> antes;
                for (const QString &p : prefijos)
                    antes << m.Busqueda(columna, p);
                // Every part indexed, with the rank of its rows in the order to come.
                m.CompletaIndices();
                ASSERT_TRUE(QTest::qWaitFor([&] { return m.IndicesListos(); }, 20000));
                m.OrdenaAparte();
                ASSERT_TRUE(m.OrdenPendiente());
                QVector<QString> ids;
                for (int i = 0; i < prefijos.size(); ++i) {
                    const int fila = m.Busqueda(columna, prefijos[i]);
                    EXPECT_EQ(fila, antes[i]) << prefijos[i].toStdString();
                    ids << (fila > 0 ? m.Celda(fila - 1, 0) : QString());
                }
                m.CompletaOrden();
                ASSERT_FALSE(m.OrdenPendiente());

                const QVector<QString> texto = Columna(m, columna);
                for (int i = 0; i < prefijos.size(); ++i) {
                    const int fila = Lineal(texto, prefijos[i]);
                    EXPECT_EQ((fila >= 0 ? m.Celda(fila, 0) : QString()).toStdString(), ids[i].toStdString())
                        << direccion << " orden " << columnaOrden << " columna " << columna << " '"
                        << prefijos[i].toStdString() << "'";
                }
            }
}

// A cell of the column the list waits to sort by changes before the order is applied: the search
// answers with the row the order puts first with the new value, the row it finds once it is applied.
TEST(IndiceBusqueda, CeldaCambiadaEnLaColumnaDelOrdenQueEspera)
{
    for (Qt::SortOrder direccion : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        const QVector<QString> celdas = Celdas(10000, 7);
        ModeloConsulta m;
        m.setOrden(1, direccion);
        m.OrdenaAlCompletar();
        Llena(m, celdas, 700);
        m.CompletaIndices();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.IndicesListos(); }, 20000));
        // Rows that move to either end of the order, each alone in its part of the index.
        const int filas[] = {9001, 7702, 5603, 1404};
        const QString valores[] = {QString(), QStringLiteral("ÑÑÑÑÑÑÑÑ"), QStringLiteral("0"),
                                   QStringLiteral("zzzz")};
        for (int i = 0; i < 4; ++i)
            m.PonCelda(filas[i], 1, valores[i]);
        const QStringList prefijos = {"", "9", "90", "77", "56", "14", "1"};
        QVector<QString> ids;
        for (const QString &p : prefijos) {
            const int fila = m.Busqueda(0, p);
            ids << (fila > 0 ? m.Celda(fila - 1, 0) : QString());
        }
        ASSERT_TRUE(m.OrdenPendiente());
        m.CompletaOrden();
        const QVector<QString> texto = Columna(m, 0);
        for (int i = 0; i < prefijos.size(); ++i) {
            const int fila = Lineal(texto, prefijos[i]);
            EXPECT_EQ((fila >= 0 ? m.Celda(fila, 0) : QString()).toStdString(), ids[i].toStdString())
                << direccion << " '" << prefijos[i].toStdString() << "'";
        }
    }
}

} // namespace

namespace
{

// What a search of the rows so far answers while the list waits for its own order (column
// `columnaOrden`, ascending or not): of the rows whose cell of `columna` begins with the text, the one
// that order puts first; of rows that tie, the one read first. 1-based, 0 for none.
int LinealEnOrden(const ModeloConsulta &m, int columna, const QString &valor, int columnaOrden,
                  bool ascendente)
{
    const QString buscado = valor.trimmed();
    int mejor = -1;
    for (int i = 0; i < m.rowCount(); ++i) {
        if (!QStringView(m.Celda(i, columna)).trimmed().startsWith(buscado, Qt::CaseInsensitive))
            continue;
        const int r = mejor < 0 ? 0 : ComparaOrden(m.Celda(i, columnaOrden), m.Celda(mejor, columnaOrden));
        if (mejor < 0 || (ascendente ? r < 0 : r > 0))
            mejor = i;
    }
    return mejor + 1;
}

} // namespace

// Rows arrive in runs of every size (a few rows, a run indexed at once, the rest read at once) while
// keys are typed between them, and cells change meanwhile in the searched column and in the one the
// list waits to sort by: every search answers with the row a search of every row so far finds, as it
// is, or in the order the list is about to take.
TEST(IndiceBusqueda, FilasQueLleganEntreTeclasYCeldasCambiadas)
{
    const QVector<QString> celdas = Celdas(30000, 13);
    const int tramos[] = {700, 400, 100, 300, 3000, 90, 600, 9000, 257, 255, 2000, 4096, 5000};
    const QStringList prefijos = {"", "a", "AB", "ñá", "0", "  b ", "bBb", "1", "29", "zz arriba", "zz"};
    // No order; the texts (some with blanks around them) descending; the ids (none) ascending.
    const struct {
        int columnaOrden;
        bool ascendente;
    } ordenes[] = {{-1, true}, {1, false}, {0, true}};
    for (const auto &o : ordenes) {
        const bool porOrdenar = o.columnaOrden >= 0;
        ModeloConsulta m;
        if (porOrdenar) {
            m.setOrden(o.columnaOrden, o.ascendente ? Qt::AscendingOrder : Qt::DescendingOrder);
            m.OrdenaAlCompletar();
        }
        m.PonEncabezados({"ID", "TEXTO"});
        m.IndexaAlLlegar(porOrdenar ? o.columnaOrden : 1);
        int desde = 0;
        int vuelta = 0;
        for (const int tramo : tramos) {
            QVector<QVector<QString>> columnas(2);
            for (int i = desde; i < desde + tramo; ++i) {
                columnas[0] << QString::number(i);
                columnas[1] << celdas[i];
            }
            m.AgregaFilas(columnas, QVector<QColor>(tramo), QVector<char>(tramo));
            desde += tramo;
            // A cell changes now and then: in the searched text column (also the order's) or in the ids.
            if (++vuelta % 4 == 0)
                m.PonCelda(desde / 3, 1, QStringLiteral("zz arriba"));
            if (vuelta % 5 == 0)
                m.PonCelda(desde / 2, 0, QStringLiteral("29 cambiado"));
            // The other column is indexed as rows arrive once searched: from the rows after the fifth run on.
            if (vuelta == 5)
                m.IndexaAlLlegar(1 - (porOrdenar ? o.columnaOrden : 1));
            for (int columna : {0, 1})
                for (const QString &p : prefijos) {
                    const int esperada = porOrdenar
                                             ? LinealEnOrden(m, columna, p, o.columnaOrden, o.ascendente)
                                             : Lineal(Columna(m, columna), p) + 1;
                    EXPECT_EQ(m.Busqueda(columna, p), esperada)
                        << "orden " << o.columnaOrden << ", " << desde << " filas, columna " << columna
                        << " '" << p.toStdString() << "'";
                }
        }
    }
}
