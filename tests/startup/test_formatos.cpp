/*
 * Tests for the number and amount words, FmtMoneda and DecimalesMoneda, the station's locale
 * patterns, TextoBooleano, DivideTexto and the file helpers. Most of the checks are parameter
 * tables: each TestWithParam fixture is empty and only carries one case struct. Amounts are built
 * from es-AR text by M. gCantidadDecimales is the global setting read by code -1 of FmtMoneda and
 * DecimalesMoneda, so each test that depends on it sets it first.
 */
#include "Formatos.h"

#include "EntornoServicios.h"
#include "ErrorSistema.h"
#include "GlobalesConfiguracion.h"
#include "Moneda.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

Moneda M(const char *texto)
{
    // Parsing with es-AR makes ',' the decimal separator and '.' the thousands separator, so the
    // table literals are written that way.
    return *Moneda::Parse(QString::fromUtf8(texto), QLocale(QLocale::Spanish, QLocale::Argentina));
}

struct CasoNumero {
    qint64 numero;
    const char *palabras;
};

class NumeroEnLetrasTabla : public ::testing::TestWithParam<CasoNumero>
{
};

TEST_P(NumeroEnLetrasTabla, EscribeLasPalabras)
{
    EXPECT_EQ(NumeroEnLetras(GetParam().numero).toStdString(), GetParam().palabras);
}

// One and the numbers ending in one are shortened to "un". 1000 is "un mil" and 10^9 is "un mil
// millones". Negatives start with "menos". Only "millón" carries an accent.
INSTANTIATE_TEST_SUITE_P(
    Resultados, NumeroEnLetrasTabla,
    ::testing::Values(CasoNumero{0, "cero"}, CasoNumero{1, "un"}, CasoNumero{16, "dieciseis"},
                      CasoNumero{21, "veintiun"}, CasoNumero{31, "treinta y un"}, CasoNumero{100, "cien"},
                      CasoNumero{101, "ciento un"}, CasoNumero{110, "ciento diez"},
                      CasoNumero{115, "ciento quince"}, CasoNumero{1000, "un mil"},
                      CasoNumero{1500, "un mil quinientos"}, CasoNumero{21000, "veintiun mil"},
                      CasoNumero{100000, "cien mil"}, CasoNumero{1000000, "un millón"},
                      CasoNumero{1500000, "un millón quinientos mil"},
                      CasoNumero{2500000, "dos millones quinientos mil"},
                      CasoNumero{1000000000, "un mil millones"}, CasoNumero{-5, "menos cinco"},
                      // beyond the table: groups and special words together
                      CasoNumero{999, "novecientos noventa y nueve"}, CasoNumero{1001, "un mil un"},
                      CasoNumero{12345678, "doce millones trescientos cuarenta y cinco mil "
                                           "seiscientos setenta y ocho"},
                      CasoNumero{200, "doscientos"}, CasoNumero{20, "veinte"}));

TEST(NumeroEnLetras, DesdeTexto)
{
    // The fraction is dropped, so "0,5" gives "cero". "1.500" reads '.' as thousands, giving 1500.
    // Text that is not a number gives "cero".
    EXPECT_EQ(NumeroEnLetras(QStringLiteral("0,5")), QStringLiteral("cero"));
    EXPECT_EQ(NumeroEnLetras(QStringLiteral("1.500")), QStringLiteral("un mil quinientos"));
    EXPECT_EQ(NumeroEnLetras(QStringLiteral("abc")), QStringLiteral("cero"));
}

struct CasoImporte {
    const char *importe;
    const char *moneda;
    int largo;
    const char *texto;
};

class ImporteEnLetrasTabla : public ::testing::TestWithParam<CasoImporte>
{
};

TEST_P(ImporteEnLetrasTabla, EscribeElImporte)
{
    const CasoImporte &c = GetParam();
    // The arguments are amount, width, currency and cents word. The cents word passed here appears
    // in none of the expected texts.
    EXPECT_EQ(ImporteEnLetras(QString::fromUtf8(c.importe), c.largo, QString::fromUtf8(c.moneda),
                              QStringLiteral("Centavos"))
                  .toStdString(),
              c.texto);
}

// Trace of width 14: "cinco Pesos" has 11 characters, is padded with 3 blanks to 14, and then "
// con 00/100" follows. The cents digits are cut and not rounded, so "125,459" gives 45/100.
INSTANTIATE_TEST_SUITE_P(
    Casos, ImporteEnLetrasTabla,
    ::testing::Values(CasoImporte{"125,45", "Pesos", 0, "ciento veinticinco Pesos con 45/100"},
                      // cents of 00: no cents text
                      CasoImporte{"125,00", "Pesos", 0, "ciento veinticinco Pesos"},
                      // no decimal separator: " con 00/100"
                      CasoImporte{"125", "Pesos", 0, "ciento veinticinco Pesos con 00/100"},
                      // cents digits are taken, not rounded; one digit is tens of cents
                      CasoImporte{"125,459", "Pesos", 0, "ciento veinticinco Pesos con 45/100"},
                      CasoImporte{"125,5", "Pesos", 0, "ciento veinticinco Pesos con 50/100"},
                      CasoImporte{"125,004", "Pesos", 0, "ciento veinticinco Pesos"},
                      CasoImporte{"125", " Pesos ", 0, "ciento veinticinco Pesos con 00/100"},
                      // below one: "cero", the currency and the cents
                      CasoImporte{"0,30", "Pesos", 0, "cero Pesos con 30/100"},
                      CasoImporte{"1000000", "", 0, "un millón con 00/100"},
                      CasoImporte{"-5,10", "Pesos", 0, "menos cinco Pesos con 10/100"},
                      // thousands separators and blanks in the amount
                      CasoImporte{"1.250,45", "Pesos", 0, "un mil doscientos cincuenta Pesos con 45/100"},
                      CasoImporte{"1 250,45", "Pesos", 0, "un mil doscientos cincuenta Pesos con 45/100"},
                      // with a width, " con 00/100" follows the aligned words
                      CasoImporte{"5", "Pesos", 14, "cinco Pesos    con 00/100"},
                      CasoImporte{"5,25", "Pesos", 8, "cinco Pe"}));

struct CasoMoneda {
    const char *valor;
    int decimales;
    bool miles;
    int ancho;
    const char *texto;
};

class FmtMonedaTabla : public ::testing::TestWithParam<CasoMoneda>
{
};

TEST_P(FmtMonedaTabla, Formatea)
{
    const CasoMoneda &c = GetParam();
    // "3" is what code -1 reads as the configured decimals in these cases.
    gCantidadDecimales = QStringLiteral("3");
    EXPECT_EQ(FmtMoneda(M(c.valor), c.decimales, c.miles, c.ancho).toStdString(), c.texto);
}

// Codes -2 and 0 round halves to the even neighbour: 2,5 becomes 2, 3,5 becomes 4, and 12,345
// becomes 12,34 while 12,355 becomes 12,36. Widths right-align the text.
INSTANTIATE_TEST_SUITE_P(Casos, FmtMonedaTabla,
                         ::testing::Values(
                             // -2: no decimals, halves to the even neighbour, no separator left
                             CasoMoneda{"2,5", -2, false, 0, "2"}, CasoMoneda{"3,5", -2, false, 0, "4"},
                             CasoMoneda{"-2,5", -2, false, 0, "-2"},
                             // 0: the station's currency decimals (two in es-AR)
                             CasoMoneda{"12,345", 0, false, 0, "12,34"},
                             CasoMoneda{"12,355", 0, false, 0, "12,36"},
                             CasoMoneda{"1234567,891", 2, true, 0, "1.234.567,89"},
                             CasoMoneda{"1234567,891", 2, false, 0, "1234567,89"},
                             // -1: the configured decimals (3 here)
                             CasoMoneda{"1,23456", -1, false, 0, "1,235"},
                             CasoMoneda{"1,2345", -1, false, 0, "1,234"},
                             CasoMoneda{"0,4", 2, false, 0, "0,40"}, CasoMoneda{"7", 6, false, 0, "7,000000"},
                             // -3: the value's own text
                             CasoMoneda{"12,5000", -3, false, 0, "12,5"},
                             // widths above 25 are lowered to 25
                             CasoMoneda{"1,5", 2, false, 30, "                     1,50"},
                             CasoMoneda{"1,5", 2, false, 6, "  1,50"},
                             // the largest amounts round up without overflowing into a negative amount
                             CasoMoneda{"922337203685477,5", -2, false, 0, "922337203685478"},
                             CasoMoneda{"922337203685477,5", -2, true, 0, "922.337.203.685.478"},
                             CasoMoneda{"-922337203685477,5807", 2, false, 0, "-922337203685477,58"}));

TEST(FmtMoneda, MillonesDeDecimalesConfiguradosNoArmanUnTextoGigante)
{
    // The configured count is capped at 30, so "1" gets a comma and thirty zeros.
    gCantidadDecimales = QStringLiteral("2000000000");
    EXPECT_EQ(FmtMoneda(M("1")), QStringLiteral("1,") + QString(30, QLatin1Char('0')));
}

TEST(FmtMoneda, DecimalesConfiguradosQueNoSonNumeroTomanLosDeLaMoneda)
{
    // A blank setting is not a number and counts as 0, so the es-AR two decimals apply: 3,14159
    // becomes 3,14.
    gCantidadDecimales = QStringLiteral(" ");
    EXPECT_EQ(FmtMoneda(M("3,14159")), QStringLiteral("3,14"));
}

TEST(FmtMoneda, DecimalesNegativosSonUnArgumentoInvalido)
{
    // Codes below -3 throw ErrorSistema instead of formatting.
    EXPECT_THROW(FmtMoneda(M("1"), -4), ErrorSistema);
}

// The receipts add their totals with the decimals DecimalesMoneda gives: they must be those that
// FmtMoneda writes, for every kind of setting and code.
TEST(DecimalesMoneda, SonLosQueEscribeFmtMoneda)
{
    struct Caso {
        const char *ajuste;
        int decimales;
        int esperados;
    };
    const Caso casos[] = {
        {"3", -1, 3},
        {" 2 ", -1, 2},
        {"7", -1, 7},
        {"0", -1, 2},           // 0: the station's currency decimals
        {"", -1, 2},            // not a number counts as 0
        {"-2", -1, 0},          // -2: none
        {"2000000000", -1, 30}, // past 30 every decimal is a zero anyway
        {"3", 0, 2},
        {"3", -2, 0},
        {"3", 5, 5},
    };
    // Each case checks the count DecimalesMoneda returns against the digits FmtMoneda writes after
    // the ',' for the same setting and code.
    for (const Caso &c : casos) {
        gCantidadDecimales = QString::fromLatin1(c.ajuste);
        EXPECT_EQ(DecimalesMoneda(c.decimales), c.esperados) << c.ajuste << " / " << c.decimales;
        const QString texto = FmtMoneda(M("1"), c.decimales);
        const qsizetype coma = texto.indexOf(u',');
        // Without a comma the text has no decimals, which counts as 0.
        EXPECT_EQ(coma < 0 ? 0 : texto.size() - coma - 1, c.esperados) << c.ajuste << " / " << c.decimales;
    }
}

TEST(DecimalesMoneda, CodigoNoValidoNombraAlQueLlama)
{
    // A setting of -3 is not valid for code -1. The ErrorSistema thrown carries number 5 and names
    // the caller passed in as its Origen.
    gCantidadDecimales = QStringLiteral("-3");
    try {
        DecimalesMoneda(-1, QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza"));
        FAIL() << "un ajuste de -3 decimales no es válido";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.Numero, 5);
        EXPECT_EQ(e.Origen, QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza"));
    }
    gCantidadDecimales = QStringLiteral("2");
}

TEST(Formatos, SeparadorYPatrones)
{
    // On this es-AR station the separator is ',' and the currency decimals are 2. The patterns
    // give dd/MM/yy, and times as HH:mm without seconds.
    EXPECT_EQ(SeparadorDecimal(), QStringLiteral(","));
    EXPECT_EQ(DecimalesMonedaLocal(), 2);
    const QDateTime t(QDate(2024, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(t.toString(FormatoFechaHora()), QStringLiteral("07/03/24 14:05"));
    EXPECT_EQ(t.toString(FormatoFecha()), QStringLiteral("07/03/24"));
    EXPECT_EQ(t.toString(FormatoHora()), QStringLiteral("14:05"));
}

TEST(TextoBooleano, Listas)
{
    struct Caso {
        const char *texto;
        bool porDefecto;
        bool resultado;
    } casos[] = {
        {"", true, false},   {"", false, false},         {"si", false, true},      {"S", false, true},
        {"-1", false, true}, {"verdadero", false, true}, {"quizas", false, false}, {"quizas", true, true},
        {"No", true, false}, {"n", true, false},         {"Falso", true, false},   {"0", true, false},
        {"SI", true, true},
    };
    // Empty text is false whatever the default. Known yes words (si, S, -1, verdadero) are true
    // and known no words are false, in any case. Unknown text returns the default.
    for (const Caso &c : casos)
        EXPECT_EQ(TextoBooleano(QString::fromUtf8(c.texto), c.porDefecto), c.resultado)
            << c.texto << " / " << c.porDefecto;
}

TEST(DivideTexto, Casos)
{
    struct Caso {
        const char *texto;
        const char *separador;
        QStringList partes;
    } casos[] = {
        {"a,,b", ",", {"a", "", "b", ""}},
        {"a,b,", ",", {"a", "b", ""}},
        {"a,b", ",", {"a", "b", ""}},
        {"", ",", {""}},
        {"abc", "", {"a", "b", "c", ""}},
        // the separator is found without regard to case
        {"unoYdosyTres", "y", {"uno", "dos", "Tres", ""}},
        {"FC;NC", ";", {"FC", "NC", ""}},
        {",", ",", {"", ""}},
    };
    // The result ends with one empty element, and a trailing separator does not add a second one:
    // "a,b," and "a,b" both give a, b, "". An empty separator splits per character. Empty text
    // gives a single empty element.
    for (const Caso &c : casos)
        EXPECT_EQ(DivideTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.separador)), c.partes)
            << c.texto;
}

QByteArray Lee(const QString &ruta)
{
    QFile f(ruta);
    // A missing file reads as a marker text, so a comparison with the expected bytes fails
    // visibly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
}

void Graba(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

TEST(Archivos, ExisteArchivo)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("a b.txt"));
    Graba(ruta, "x");
    EXPECT_TRUE(ExisteArchivo(ruta));
    // ExisteArchivo takes the path literally, quotes included, while ExisteArchivoSinComillas
    // strips them first. A folder and an empty path both count as absent.
    EXPECT_FALSE(ExisteArchivo(QLatin1Char('"') + ruta + QLatin1Char('"')));
    EXPECT_TRUE(ExisteArchivoSinComillas(QLatin1Char('"') + ruta + QLatin1Char('"')));
    EXPECT_FALSE(ExisteArchivo(dir.filePath(QStringLiteral("falta.txt"))));
    EXPECT_FALSE(ExisteArchivo(dir.path()));
    EXPECT_FALSE(ExisteArchivo(QString()));
}

TEST(Archivos, CopiaArchivo)
{
    QTemporaryDir dir;
    const QString origen = dir.filePath(QStringLiteral("origen.bin"));
    const QString destino = dir.filePath(QStringLiteral("destino.bin"));
    // Longer than one 32 KB block and not a multiple of it.
    QByteArray datos;
    // i*7 varies the bytes, and 70000 bytes span two full 32 KB blocks plus a remainder.
    for (int i = 0; i < 70000; ++i)
        datos.append(char(i * 7));
    Graba(origen, datos);
    EXPECT_TRUE(CopiaArchivo(origen, destino));
    EXPECT_EQ(Lee(destino), datos);

    // An empty source gives an empty destination.
    const QString vacio = dir.filePath(QStringLiteral("vacio.bin"));
    Graba(vacio, QByteArray());
    EXPECT_TRUE(CopiaArchivo(vacio, destino));
    EXPECT_EQ(Lee(destino), QByteArray());

    // A missing source leaves the destination as it was.
    Graba(destino, "previo");
    // A failed copy returns false and leaves the destination's old content.
    EXPECT_FALSE(CopiaArchivo(dir.filePath(QStringLiteral("falta.bin")), destino));
    EXPECT_EQ(Lee(destino), QByteArray("previo"));

    // A copy onto itself keeps the file whole.
    EXPECT_TRUE(CopiaArchivo(origen, origen));
    EXPECT_EQ(Lee(origen), datos);
}

} // namespace
