// A total split into lines whose printed amounts add up to the printed total (a document's VAT by
// rate): rounding shared out among the lines, a rest line for what they do not explain, the total
// whole when the lines cannot be its parts, no line of zero.

#include "CuadreTotal.h"
#include "FormatosValor.h"
#include "ReportLayout.h"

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
    const char *formato;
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
    const CuadreTotal r = CuadraConTotal(c.valores, c.filas, c.total, QString::fromLatin1(c.formato));
    EXPECT_TRUE(r.contado);
    EXPECT_EQ(r.partes, c.partes);
    EXPECT_EQ(r.resto, c.resto);
    // Whatever the case, what is shown is the total as printed.
    const qint64 total =
        qint64(std::llround(c.total * std::pow(10.0, DecimalesMostrados(QString::fromLatin1(c.formato)))));
    EXPECT_EQ(std::accumulate(r.partes.cbegin(), r.partes.cend(), qint64(0)) + r.resto, total);
    for (qint64 p : r.partes)
        EXPECT_GE(p * (total < 0 ? -1 : 1), 0) << "una línea en contra del total";
    EXPECT_GE(r.resto * (total < 0 ? -1 : 1), 0) << "un resto en contra del total";
}

const CasoCuadre kCasos[] = {
    {"exacto", {21.0, 21.0}, 2, 42.0, "moneda", {2100, 2100}, 0},
    // 630,189 and 210,063: 630,19 + 210,06 is a cent more than the 840,24 of a document that rounded
    // each of its five lines; the cent comes off the line rounded up the most.
    {"redondeo_por_renglon", {630.189, 210.063}, 5, 840.24, "moneda", {63018, 21006}, 0},
    // Each rate rounded up from a half: one of them gives its cent back, the larger between equals.
    {"dos_mitades", {10.125, 5.125}, 2, 15.25, "moneda", {1012, 513}, 0},
    // Short by rounding: the cent goes to the line rounded down the most.
    {"falta_un_centavo", {10.123, 5.114}, 2, 15.24, "moneda", {1012, 512}, 0},
    // Forty lines of one rate, each rounded by the program that made the document.
    {"una_alicuota_muchos_renglones", {100.1234}, 40, 100.30, "moneda", {10030}, 0},
    // VAT of lines whose rate is unknown: a rest line of its own.
    {"iva_sin_alicuota", {21.0, 10.5}, 2, 52.0, "moneda", {2100, 1050}, 2050},
    // The lines claim more VAT than the document has: they cannot be its parts.
    {"mas_que_el_total", {21.0, 10.5}, 2, 20.0, "moneda", {0, 0}, 2000},
    {"una_en_contra", {-5.0, 30.0}, 2, 25.0, "moneda", {0, 0}, 2500},
    // A rate whose VAT comes to nothing has no line.
    {"cero_sin_linea", {0.004, 21.0}, 2, 21.0, "moneda", {0, 2100}, 0},
    {"exento", {0.0, 21.0}, 2, 21.0, "moneda", {0, 2100}, 0},
    {"total_cero", {5.0, 3.0}, 2, 0.0, "moneda", {0, 0}, 0},
    // A document without lines that carry a rate: its VAT whole, in the rest line.
    {"sin_lineas", {}, 0, 37498.40, "moneda", {}, 3749840},
    // A document whose amounts are negative is split as its opposite is.
    {"negativo", {-21.0, -10.505}, 2, -31.51, "moneda", {-2100, -1051}, 0},
    {"sin_decimales", {10.3, 20.4}, 2, 31.0, "numero", {10, 21}, 0},
    // A tie is rounded as the report writes it, away from zero.
    {"mitad_exacta", {0.125}, 1, 0.13, "moneda", {13}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cuadre, CuadraConTotalCasos, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoCuadre> &i) {
                             return std::string(i.param.nombre);
                         });

// A line whose own amount is zero is no part of the total: it never takes a share of the rounding,
// and what no other line can take is the rest.
TEST(CuadreTotal, UnaLineaEnCeroNoTomaParte)
{
    const CuadreTotal a = CuadraConTotal({21.00, 0.00}, 3, 21.02, QStringLiteral("moneda"));
    EXPECT_EQ(a.partes, (QVector<qint64>{2102, 0}));
    EXPECT_EQ(a.resto, 0);
    const CuadreTotal b = CuadraConTotal({0, 0, 0}, 7, 0.03, QStringLiteral("moneda"));
    EXPECT_EQ(b.partes, (QVector<qint64>{0, 0, 0}));
    EXPECT_EQ(b.resto, 3);
}

// Amounts whose printed digits cannot all be counted are not reconciled: the lines show their own
// amounts, and nothing wraps to the other sign.
TEST(CuadreTotal, ImportesFueraDeRangoNoSeCuadran)
{
    for (const double total : {9.3e16, 9.3e13, -9.3e16, 1e300}) {
        SCOPED_TRACE(total);
        const CuadreTotal c = CuadraConTotal({total, 1.0}, 2, total, QStringLiteral("moneda"));
        EXPECT_FALSE(c.contado);
        EXPECT_EQ(c.partes, (QVector<qint64>{0, 0}));
        EXPECT_EQ(c.resto, 0);
    }
    // A line past counting under a total that can be counted, and one that is no number.
    EXPECT_FALSE(CuadraConTotal({9.3e16}, 1, 10.0, QStringLiteral("moneda")).contado);
    EXPECT_FALSE(CuadraConTotal({std::nan("")}, 1, 10.0, QStringLiteral("moneda")).contado);
    // The largest that can: fifteen digits.
    const CuadreTotal c =
        CuadraConTotal({4999999999999.99, 5000000000000.0}, 2, 9999999999999.99, QStringLiteral("moneda"));
    EXPECT_TRUE(c.contado);
    EXPECT_EQ(c.partes, (QVector<qint64>{499999999999999, 500000000000000}));
}

// A gap of many units (rows that each rounded away a share) is shared out at once, not a unit at a
// time: a billion units to share costs what one does.
TEST(CuadreTotal, UnaDiferenciaGrandeSeRepartePorCuenta)
{
    const CuadreTotal dar = CuadraConTotal({0.01, 0.02}, 2000000000, 10000000.0, QStringLiteral("moneda"));
    // One turn after another, the larger line first.
    EXPECT_EQ(dar.partes, (QVector<qint64>{499999999, 500000001}));
    EXPECT_EQ(dar.resto, 0);
    // Taken back one at a time in turn from those rounded up the most, never below zero.
    const CuadreTotal quitar =
        CuadraConTotal({3.004, 0.014, 5.004}, 2000000000, 0.05, QStringLiteral("moneda"));
    EXPECT_EQ(quitar.partes, (QVector<qint64>{0, 0, 5}));
    EXPECT_EQ(quitar.resto, 0);
}

// With four decimals the lines and the total are counted as they are printed: "importe" writes
// 8.617,79985 as 8.617,7999, and so do its lines.
TEST(CuadreTotal, CuatroDecimalesComoSeImprimen)
{
    const QString importe = QStringLiteral("importe");
    ASSERT_EQ(FormatoValor(8617.79985, importe), QStringLiteral("8.617,7999"));
    const CuadreTotal c = CuadraConTotal({8617.79985}, 1, 8617.79985, importe);
    EXPECT_EQ(c.partes, (QVector<qint64>{86177999}));
    EXPECT_EQ(c.resto, 0);
    // Two decimals written, four counted: 0,5 is 5000 ten-thousandths.
    const CuadreTotal d = CuadraConTotal({0.25, 0.25}, 2, 0.5, importe);
    EXPECT_EQ(d.partes, (QVector<qint64>{2500, 2500}));
}

// The units of an amount are the digits its format prints, whatever the format of numbers: at a tie,
// negative, rounding to nothing, with more decimals than shown, at the edge of what can be counted.
TEST(CuadreTotal, SeCuentaLoQueSeImprime)
{
    const double valores[] = {
        0.125,   -0.125, 2.5, -2.5, 0.004, -0.004,           8617.79985,       1234.5,           -1234.56789,
        0.00005, 1e-9,   0.0, 1e13, -1e13, 999999999999.995, 9999999999999.99, 123456789012.3456};
    for (const char *nombre :
         {"moneda", "numero", "numero1", "numero2", "numero3", "numero4", "entero", "cantidad", "importe"}) {
        const QString formato = QString::fromLatin1(nombre);
        for (const double v : valores) {
            SCOPED_TRACE(std::string(nombre) + " " + std::to_string(v));
            // The printed digits, with the decimals a format leaves out when they are zeros.
            const QString texto = FormatoValor(v, formato);
            const qsizetype coma = texto.indexOf(u',');
            QString cifras;
            for (const QChar c : texto)
                cifras += c.isDigit() ? QString(c) : QString();
            for (qsizetype d = coma < 0 ? 0 : texto.size() - coma - 1; d < DecimalesMostrados(formato); ++d)
                cifras += u'0';
            while (cifras.startsWith(u'0'))
                cifras.remove(0, 1);
            const CuadreTotal c = CuadraConTotal({v}, 1, v, formato);
            if (cifras.size() > 15) {
                EXPECT_FALSE(c.contado);
                continue;
            }
            const qint64 impreso = cifras.toLongLong() * (texto.startsWith(u'-') ? -1 : 1);
            EXPECT_TRUE(c.contado);
            EXPECT_EQ(c.partes.value(0) + c.resto, impreso) << texto.toStdString();
        }
    }
}

// A sum shown as a text or a date is no amount to reconcile: its lines show their own amounts.
TEST(CuadreTotal, UnTextoOUnaFechaNoSeCuadran)
{
    for (const char *formato : {"", "texto", "rtf", "fecha", "fechacorta", "fechahora"}) {
        const CuadreTotal c = CuadraConTotal({21.02, 10.5}, 2, 31.52, QString::fromLatin1(formato));
        EXPECT_FALSE(c.contado) << formato;
        EXPECT_EQ(c.partes, (QVector<qint64>{0, 0})) << formato;
        EXPECT_EQ(c.resto, 0) << formato;
    }
}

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
