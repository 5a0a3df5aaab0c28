// A total split into lines whose printed amounts add up to the printed total (a document's VAT by
// rate): rounding shared out among the lines, a rest line for what they do not explain, the total
// whole when the lines cannot be its parts, no line of zero.

#include "CuadreTotal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{

struct CasoCuadre {
    const char *nombre;
    QVector<double> valores;
    int filas;
    double total;
    int decimales;
    QVector<qint64> partes; // expected, in units of the last decimal
    qint64 resto;
};

void PrintTo(const CasoCuadre &c, std::ostream *os)
{
    *os << c.nombre;
}

class CuadraConTotalCasos : public ::testing::TestWithParam<CasoCuadre>
{
};

TEST_P(CuadraConTotalCasos, LasLineasSumanElTotalImpreso)
{
    const CasoCuadre &c = GetParam();
    const CuadreTotal r = CuadraConTotal(c.valores, c.filas, c.total, c.decimales);
    EXPECT_EQ(r.partes, c.partes);
    EXPECT_EQ(r.resto, c.resto);
    // Whatever the case, what is shown is the total as printed.
    const qint64 total = qint64(std::llround(c.total * std::pow(10.0, c.decimales)));
    EXPECT_EQ(std::accumulate(r.partes.cbegin(), r.partes.cend(), qint64(0)) + r.resto, total);
    for (qint64 p : r.partes)
        EXPECT_GE(p * (total < 0 ? -1 : 1), 0) << "una línea en contra del total";
    EXPECT_GE(r.resto * (total < 0 ? -1 : 1), 0) << "un resto en contra del total";
}

const CasoCuadre kCasos[] = {
    {"exacto", {21.0, 21.0}, 2, 42.0, 2, {2100, 2100}, 0},
    // 630,189 and 210,063: 630,19 + 210,06 is a cent more than the 840,24 of a document that rounded
    // each of its five lines; the cent comes off the line rounded up the most.
    {"redondeo_por_renglon", {630.189, 210.063}, 5, 840.24, 2, {63018, 21006}, 0},
    // Each rate rounded up from a half: one of them gives its cent back, the larger between equals.
    {"dos_mitades", {10.125, 5.125}, 2, 15.25, 2, {1012, 513}, 0},
    // Short by rounding: the cent goes to the line rounded down the most.
    {"falta_un_centavo", {10.123, 5.114}, 2, 15.24, 2, {1012, 512}, 0},
    // Forty lines of one rate, each rounded by the program that made the document.
    {"una_alicuota_muchos_renglones", {100.1234}, 40, 100.30, 2, {10030}, 0},
    // VAT of lines whose rate is unknown: a rest line of its own.
    {"iva_sin_alicuota", {21.0, 10.5}, 2, 52.0, 2, {2100, 1050}, 2050},
    // The lines claim more VAT than the document has: they cannot be its parts.
    {"mas_que_el_total", {21.0, 10.5}, 2, 20.0, 2, {0, 0}, 2000},
    {"una_en_contra", {-5.0, 30.0}, 2, 25.0, 2, {0, 0}, 2500},
    // A rate whose VAT comes to nothing has no line.
    {"cero_sin_linea", {0.004, 21.0}, 2, 21.0, 2, {0, 2100}, 0},
    {"exento", {0.0, 21.0}, 2, 21.0, 2, {0, 2100}, 0},
    {"total_cero", {5.0, 3.0}, 2, 0.0, 2, {0, 0}, 0},
    // A document without lines that carry a rate: its VAT whole, in the rest line.
    {"sin_lineas", {}, 0, 37498.40, 2, {}, 3749840},
    // A document whose amounts are negative is split as its opposite is.
    {"negativo", {-21.0, -10.505}, 2, -31.51, 2, {-2100, -1051}, 0},
    {"sin_decimales", {10.3, 20.4}, 2, 31.0, 0, {10, 21}, 0},
    // A tie is rounded as the report writes it, away from zero.
    {"mitad_exacta", {0.125}, 1, 0.13, 2, {13}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cuadre, CuadraConTotalCasos, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoCuadre> &i) {
                             return std::string(i.param.nombre);
                         });

TEST(CuadreTotal, LosDecimalesDeCadaFormato)
{
    EXPECT_EQ(DecimalesMostrados(QStringLiteral("moneda")), 2);
    EXPECT_EQ(DecimalesMostrados(QStringLiteral("numero3")), 3);
    EXPECT_EQ(DecimalesMostrados(QStringLiteral("numero")), 0);
    EXPECT_EQ(DecimalesMostrados(QStringLiteral("entero")), 0);
    EXPECT_EQ(DecimalesMostrados(QStringLiteral("importe")), 4);
    EXPECT_EQ(DecimalesMostrados(QString()), 2);
}

} // namespace
