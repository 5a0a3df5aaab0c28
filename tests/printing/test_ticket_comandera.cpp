#include "BytesComandera.h"
#include "TicketComandera.h"

#include <gtest/gtest.h>

namespace
{

using namespace BytesComandera;

Moneda Dinero(const char *texto)
{
    return *Moneda::Parse(QString::fromLatin1(texto), QLocale::c());
}

LineaComandera Linea(const QString &descripcion, const char *cantidad, const char *precio,
                     const QString &marcas = QStringLiteral("CB"))
{
    LineaComandera l;
    l.Descripcion = descripcion;
    l.IdArticulo = QStringLiteral("A1");
    l.Cantidad = Dinero(cantidad);
    l.CantidadPreparada = Moneda();
    l.CantidadAFacturar = Moneda();
    l.PrecioUnitario = Dinero(precio);
    l.ArticuloEncontrado = true;
    l.Marcas = marcas;
    return l;
}

DatosTicketComandera Datos(bool cocina = false, bool barra = false)
{
    DatosTicketComandera d;
    d.TC = QStringLiteral("FC");
    d.IdComprobante = QStringLiteral("0001000000123B");
    d.Cocina = cocina;
    d.Barra = barra;
    d.Comandera.ImprimeEncabezado1 = d.Comandera.ImprimeEncabezado2 = QStringLiteral("N");
    d.Momento = QDateTime(QDate(2026, 3, 7), QTime(21, 5, 40));
    d.Mesa = QStringLiteral(" 12 ");
    d.Mozo = QStringLiteral("Juan");
    d.Total = Dinero("3000");
    return d;
}

// The item part of a ticket: what comes between the table line and the two empty foot lines.
QByteArray Items(const DatosTicketComandera &d)
{
    const QByteArray b = ArmaTicketComandera(d).Bytes();
    const QByteArray mesa = "MESA:" + d.Mesa.trimmed().toLatin1() + "  Mozo:" + d.Mozo.toLatin1() + '\n';
    const qsizetype desde = b.indexOf(mesa) + mesa.size();
    const qsizetype hasta = b.lastIndexOf(QByteArray("\n\n") + M(32, 2));
    return b.mid(desde, hasta - desde);
}

TEST(TicketComandera, TicketConTodoApagado)
{
    DatosTicketComandera d = Datos();
    d.Lineas << Linea(QStringLiteral("Milanesa"), "2", "1500");
    const TicketComandera t = ArmaTicketComandera(d);
    EXPECT_EQ(t.Bytes(), M(0, 2) + L() + L("07/03/26 21:05") + L("MESA:12  Mozo:Juan") +
                             L("[2,00 X $ 1500,00] Milan$ 3000,00") + L() + L() + M(32, 2) +
                             L("TOTAL $  3000,00") + L() + L() + L() + L() + L() + L() + Corte);
    // Every mode, line and cut is a write of its own.
    EXPECT_EQ(t.Escrituras.size(), 16);
    EXPECT_TRUE(t.Avisos.isEmpty());
}

TEST(TicketComandera, DocumentoSinLineas)
{
    const QByteArray b = ArmaTicketComandera(Datos()).Bytes();
    EXPECT_TRUE(b.contains(L("MESA:12  Mozo:Juan") + L() + L() + M(32, 2) + L("TOTAL $  3000,00")));
}

// Line amounts: price times quantity to four decimals, then to cents with halves to the even one.
TEST(TicketComandera, ImporteDeLineaRedondeaAlPar)
{
    struct Caso {
        const char *cantidad, *precio, *linea;
    };
    const Caso casos[] = {
        {"3", "0.335", "[3,00 X $ 0,34] Vaso    $    1,00"}, // 1.005
        {"3", "0.345", "[3,00 X $ 0,34] Vaso    $    1,04"}, // 1.035; the price shows its own rounding
        {"1.5", "2", "[1,50 X $ 2,00] Vaso    $    3,00"},
        {"-1", "250", "[-1,00 X $ 250,00] Vaso $ -250,00"},       // a returned item
        {"1000", "9999", "[1000,00 X $ 9999,00] Va$ 9999000,00"}, // a long amount is never cut
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linea);
        DatosTicketComandera d = Datos();
        d.Lineas << Linea(QStringLiteral("Vaso"), c.cantidad, c.precio);
        EXPECT_EQ(Items(d), L(c.linea));
    }
}

TEST(TicketComandera, ItemsEnDosLineas)
{
    DatosTicketComandera d = Datos();
    d.Comandera.DosLineas = QStringLiteral("s");
    d.Lineas << Linea(QStringLiteral("Milanesa napolitana con papas fritas"), "2", "1500")
             << Linea(QStringLiteral("Agua"), "1", "800");
    EXPECT_EQ(Items(d), M(0, 0) + L("[2,00 X $ 1500,00]") + L("Milanesa napolitana con $ 3000,00") + M(0, 0) +
                            L("[1,00 X $ 800,00]") + L("Agua                    $  800,00"));
}

// Order descriptions wrap at 27 characters onto at most three lines; what does not fit is told.
TEST(TicketComandera, DescripcionesDePedido)
{
    const QString largo100 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0").repeated(4).left(100);
    struct Caso {
        int largo;
        QByteArray lineas;
        bool aviso;
    };
    const Caso casos[] = {
        {27, L("1,00  ABCDEFGHIJKLMNOPQRSTUVWXYZ0"), false},
        {28, L("1,00  ABCDEFGHIJKLMNOPQRSTUVWXYZ0") + L("      A"), false},
        {60,
         L("1,00  ABCDEFGHIJKLMNOPQRSTUVWXYZ0") + L("      ABCDEFGHIJKLMNOPQRSTUVWXYZ0") + L("      ABCDEF"),
         false},
        {81,
         L("1,00  ABCDEFGHIJKLMNOPQRSTUVWXYZ0") + L("      ABCDEFGHIJKLMNOPQRSTUVWXYZ0") +
             L("      ABCDEFGHIJKLMNOPQRSTUVWXYZ0"),
         false},
        {100,
         L("1,00  ABCDEFGHIJKLMNOPQRSTUVWXYZ0") + L("      ABCDEFGHIJKLMNOPQRSTUVWXYZ0") +
             L("      ABCDEFGHIJKLMNOPQRSTUVWXYZ0"),
         true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.largo);
        DatosTicketComandera d = Datos(true, false);
        d.Lineas << Linea(largo100.left(c.largo), "1", "100");
        EXPECT_EQ(Items(d), c.lineas);
        const TicketComandera t = ArmaTicketComandera(d);
        ASSERT_EQ(t.Avisos.size(), c.aviso ? 1 : 0);
        if (c.aviso) {
            EXPECT_TRUE(t.Avisos.front().contains(QStringLiteral("81 caracteres")));
        }
    }
}

// Which lines go to the kitchen or the bar, and with what quantity.
TEST(TicketComandera, LineasDeCocinaYBarra)
{
    const auto linea = [](const char *desc, const char *cant, const char *preparada, const char *servida,
                          const char *marcas) {
        LineaComandera l = Linea(QString::fromLatin1(desc), cant, "100", QString::fromLatin1(marcas));
        l.CantidadPreparada = preparada ? std::optional<Moneda>(Dinero(preparada)) : std::nullopt;
        l.CantidadAFacturar = servida ? std::optional<Moneda>(Dinero(servida)) : std::nullopt;
        return l;
    };
    QVector<LineaComandera> lineas;
    lineas << linea("Pizza", "3", "1", "0", "C")         // kitchen: 2 still to prepare
           << linea("Flan", "2", "2", "0", "c")          // kitchen: all prepared
           << linea("Cerveza", "4", "0", "1", "B")       // bar: 3 still to serve
           << linea("Vino", "1", "0", "1", "b")          // bar: all served
           << linea("Empanada", "6", nullptr, "0", "CB") // prepared quantity unknown: nothing pending
           << linea("Licuado", "2", "0", "1", "cb");     // both places
    struct Caso {
        bool cocina, barra;
        QByteArray items;
    };
    const Caso casos[] = {
        {true, false, L("2,00  Pizza") + L("2,00  Licuado")},
        {false, true, L("3,00  Cerveza") + L("6,00  Empanada") + L("1,00  Licuado")},
        {true, true, L("1,00  Licuado")}, // the bar's quantity
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.cocina << c.barra);
        DatosTicketComandera d = Datos(c.cocina, c.barra);
        d.Lineas = lineas;
        EXPECT_EQ(Items(d), c.items);
        const QByteArray b = ArmaTicketComandera(d).Bytes();
        // Order tickets carry no price and no total, only the place.
        EXPECT_FALSE(b.contains("TOTAL"));
        EXPECT_TRUE(b.contains(M(32, 2) + L() + L()));
        EXPECT_EQ(b.contains(L("** COCINA **")), c.cocina);
        EXPECT_EQ(b.contains(L("** BARRA **")), c.barra);
    }
}

// An order line whose article is not in the article master has no place mark: it is left out, and
// the operator is told.
TEST(TicketComandera, ArticuloDesconocidoEnPedido)
{
    DatosTicketComandera d = Datos(true, false);
    LineaComandera l = Linea(QStringLiteral("Especial del día"), "1", "100", QString());
    l.ArticuloEncontrado = false;
    d.Lineas << l;
    const TicketComandera t = ArmaTicketComandera(d);
    EXPECT_EQ(Items(d), QByteArray());
    ASSERT_EQ(t.Avisos.size(), 1);
    EXPECT_TRUE(t.Avisos.front().contains(QStringLiteral("Especial del día")));
    EXPECT_TRUE(t.Avisos.front().contains(QStringLiteral("cocina")));

    // On a priced ticket the line prints like any other.
    DatosTicketComandera p = Datos();
    p.Lineas << l;
    EXPECT_EQ(Items(p), L("[1,00 X $ 100,00] Especi$  100,00"));
    EXPECT_TRUE(ArmaTicketComandera(p).Avisos.isEmpty());
}

// A weighed article prints and charges the weighed kilograms.
TEST(TicketComandera, ArticuloPesable)
{
    DatosTicketComandera d = Datos();
    LineaComandera l = Linea(QStringLiteral("Queso"), "1", "8000");
    l.Pesable = true;
    l.CantidadPesada = Dinero("0.375");
    d.Lineas << l;
    EXPECT_EQ(Items(d), L("[0,38 X $ 8000,00] Queso$ 3000,00"));
}

TEST(TicketComandera, FormatoLineaImporte)
{
    EXPECT_EQ(FormatoLineaImporte(QStringLiteral("Milanesa"), Dinero("3000"), 33),
              QStringLiteral("Milanesa                $ 3000,00"));
    EXPECT_EQ(FormatoLineaImporte(QStringLiteral("Una descripción bien larga"), Dinero("1.5"), 33),
              QStringLiteral("Una descripción bien lar$    1,50"));
}

// Accented texts go to the printer in Windows-1252.
TEST(TicketComandera, TextoEnWindows1252)
{
    DatosTicketComandera d = Datos();
    d.Comandera.ImprimeEncabezado1 = QStringLiteral("S");
    d.Comandera.Encabezado1 = QStringLiteral("Panadería Ñandú").leftJustified(150);
    const QByteArray b = ArmaTicketComandera(d).Bytes();
    EXPECT_TRUE(b.startsWith(M(32, 1) + L("Panader\xed"
                                          "a \xd1"
                                          "and\xfa")));
}

} // namespace
