/*
 * Checks Moneda, a fixed-point amount counted in ten-thousandths and held in a 64-bit integer. It
 * covers exact sums, products and quotients rounded to four decimals, parsing and formatting by
 * locale, and conversion from double. Rounding goes half away from zero unless Texto or Redondeado
 * is asked for the even neighbour. A result the type cannot hold raises ErrorSistema number 6, and
 * division by zero raises number 11.
 */
#include "ErrorSistema.h"
#include "Moneda.h"

#include <gtest/gtest.h>

namespace
{

// Spanish for Argentina: comma for decimals and point for thousands, as the expected texts show.
const QLocale kAR(QLocale::Spanish, QLocale::Argentina);

TEST(Moneda, SumasSinErroresDeRedondeo)
{
    // ten cents added ten times is exactly one peso (a double would not be)
    Moneda total;
    // Parse returns an optional; it is dereferenced unchecked because this text is known to be
    // valid.
    const Moneda diez = *Moneda::Parse("0,10", kAR);
    for (int i = 0; i < 10; ++i)
        total += diez;
    // Ten additions of 1000 ten-thousandths give exactly 10000, one peso.
    EXPECT_EQ(total, Moneda(1));
    EXPECT_EQ(Moneda(3) - Moneda(5), -Moneda(2));
    EXPECT_EQ(Moneda(2) * int64_t(3), Moneda(6));
    EXPECT_LT(Moneda(1), Moneda(2));
}

TEST(Moneda, ProductoYCociente)
{
    struct Caso {
        const char *a, *b, *producto, *cociente;
    };
    const Caso casos[] = {
        {"12,5", "3", "37,5", "4,1667"},
        {"1,0001", "1,0001", "1,0002", "1"}, // 1,00020001 rounded to four decimals
        {"-10", "4", "-40", "-2,5"},
        {"0,0001", "0,5", "0,0001", "0,0002"}, // halves away from zero
        {"-0,0001", "0,5", "-0,0001", "-0,0002"},
    };
    for (const Caso &c : casos) {
        const Moneda a = *Moneda::Parse(c.a, kAR);
        const Moneda b = *Moneda::Parse(c.b, kAR);
        // Texto with -1 decimals prints every significant decimal and drops trailing zeros, as
        // "37,5" and "1" show.
        EXPECT_EQ((a * b).Texto(-1, false, kAR), c.producto) << c.a << " * " << c.b;
        EXPECT_EQ((a / b).Texto(-1, false, kAR), c.cociente) << c.a << " / " << c.b;
    }
    try {
        (void)(Moneda(1) / Moneda());
        FAIL();
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.Numero, 11);
    }
}

TEST(Moneda, Texto)
{
    struct Caso {
        // The raw amount: 12345678 stands for 1234,5678.
        int64_t diezmilesimos;
        int decimales;
        bool miles;
        const char *esperado;
    };
    const Caso casos[] = {
        {12345678, 2, false, "1234,57"}, {12345678, 2, true, "1.234,57"},
        {12345678, 0, true, "1.235"},    {12345678, -1, false, "1234,5678"},
        {12000000, -1, false, "1200"},   {-12345000, 2, true, "-1.234,50"},
        {-49, 2, false, "0,00"}, // rounds to zero: no sign
        {5000, 0, false, "1"},   // 0,5 -> 1, halves away from zero
        {-5000, 0, false, "-1"},         {1234567890123456, 2, true, "123.456.789.012,35"},
        {0, 4, false, "0,0000"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Moneda::DesdeDiezmilesimos(c.diezmilesimos).Texto(c.decimales, c.miles, kAR), c.esperado)
            << c.diezmilesimos;
    // TextoInvariante uses a point and no grouping, whatever the locale, and drops trailing zeros.
    EXPECT_EQ(Moneda::DesdeDiezmilesimos(-12345000).TextoInvariante(), "-1234.5");
}

TEST(Moneda, ParseSegunElLocale)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(Moneda::Parse("1,234.56", en)->Diezmilesimos(), 12345600);
    // In en-US "1,500" is a thousands grouping, so it reads as 1500, that is 15000000
    // ten-thousandths.
    EXPECT_EQ(Moneda::Parse("1,500", en)->Diezmilesimos(), 15000000);
    EXPECT_EQ(Moneda::Parse("1.5", en)->Diezmilesimos(), 15000);
    EXPECT_EQ(Moneda::Parse("1.234,56", kAR)->Diezmilesimos(), 12345600);
    // Two decimal commas make the text invalid.
    EXPECT_FALSE(Moneda::Parse("1,2,3", kAR).has_value());
    // the largest amount and one beyond it
    EXPECT_TRUE(Moneda::Parse("922337203685477,5807", kAR).has_value());
    EXPECT_FALSE(Moneda::Parse("922337203685477,5808", kAR).has_value());
}

TEST(Moneda, DesdeDoubleRedondea)
{
    // As a double, 0.1 + 0.2 is slightly off 0.3; rounding to four decimals gives exactly 3000.
    EXPECT_EQ(Moneda::DesdeDouble(0.1 + 0.2).Diezmilesimos(), 3000);
    EXPECT_EQ(Moneda::DesdeDouble(1.00005).Diezmilesimos(), 10001);
    EXPECT_EQ(Moneda::DesdeDouble(-2.5).Diezmilesimos(), -25000);
    EXPECT_THROW(Moneda::DesdeDouble(1e300), ErrorSistema);
    EXPECT_EQ(Moneda::DesdeDiezmilesimos(15000).Redondeado(0), Moneda(2));
    EXPECT_EQ(Moneda::DesdeDiezmilesimos(-15000).Redondeado(0), Moneda(-2));
    // 12345 is 1,2345; two decimals keep 1,23, stored as 12300.
    EXPECT_EQ(Moneda::DesdeDiezmilesimos(12345).Redondeado(2).Diezmilesimos(), 12300);
}

// The edge of the type: rounding the largest amounts up is shown right (never as a negative amount),
// and a result the type cannot hold is an overflow error, never a wrapped value.
TEST(Moneda, BordeDelRango)
{
    // The largest amount, 922337203685477,5807.
    const Moneda maximo = Moneda::DesdeDiezmilesimos(INT64_MAX);
    // Exactly half a unit, so both rounding modes are tested at the edge.
    const Moneda medio = *Moneda::Parse("922337203685477,5", kAR);
    struct Caso {
        Moneda valor;
        int decimales;
        bool miles;
        bool par;
        const char *esperado;
    };
    const Caso casos[] = {
        {medio, 0, false, false, "922337203685478"},
        {medio, 0, false, true, "922337203685478"}, // 477 is odd: the even neighbour is up
        {medio, 0, true, false, "922.337.203.685.478"},
        {-medio, 0, false, false, "-922337203685478"},
        {maximo, 0, false, false, "922337203685478"},
        {maximo, 2, false, false, "922337203685477,58"},
        {maximo, -1, false, false, "922337203685477,5807"},
        {-maximo, 3, false, true, "-922337203685477,581"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.valor.Texto(c.decimales, c.miles, kAR, c.par), c.esperado) << c.esperado;

    // Each lambda leads past the range: rounding the maximum up to a whole, adding one, negating
    // and subtracting two, doubling. Unary plus turns them into plain function pointers so they
    // share one list type.
    for (auto f : {+[](Moneda m) { return m.Redondeado(0); }, +[](Moneda m) { return m.Redondeado(0, true); },
                   +[](Moneda m) { return m + Moneda(1); }, +[](Moneda m) { return -m - Moneda(2); },
                   +[](Moneda m) { return m * int64_t(2); }}) {
        try {
            (void)f(maximo);
            ADD_FAILURE() << "sin desbordamiento";
        } catch (const ErrorSistema &e) {
            EXPECT_EQ(e.Numero, 6);
        }
    }
    EXPECT_EQ(maximo.Redondeado(2).Texto(-1, false, kAR), "922337203685477,58");
    // -maximo is INT64_MIN + 1 in ten-thousandths, so negating the maximum never overflows, and
    // subtracting zero leaves it as it is.
    EXPECT_EQ(-maximo - Moneda(), -maximo);

    // The parser refuses what the type cannot hold, also through decimals that round past the edge.
    for (const char *t : {"922337203685477,5808", "-922337203685477,5808", "922337203685477,58075",
                          "9223372036854775807", "1e20", "99999999999999999999999999999999"})
        EXPECT_FALSE(Moneda::Parse(t, kAR).has_value()) << t;
    EXPECT_EQ(Moneda::Parse("-922337203685477,5807", kAR), -maximo);
}

} // namespace
