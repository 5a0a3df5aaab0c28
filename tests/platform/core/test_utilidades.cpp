/*
 * Checks the shared helpers reached through gUtilidades, plus a few free functions. They cover
 * date parsing and formula literals, padding and alignment, text cleaning, reading texts and
 * database values as Moneda amounts or whole numbers, the text of each value type, path splitting,
 * and encryption of stored passwords with a per-installation key file. Parameterised suites list
 * input and expected output as rows. The randomised tests compare one helper against another, or
 * against QString::number, over fixed seeds so failures repeat. Date picking runs against scripted
 * dialogs.
 */
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "Utilidades.h"

#include <QFile>
#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// ---------------------------------------------------------------- the shared date parser

struct CasoFecha {
    const char *texto;
    QDate esperada; // invalid: not a date
};

class ParseFechaTest : public ::testing::TestWithParam<CasoFecha>
{
};

TEST_P(ParseFechaTest, Lee)
{
    const CasoFecha &c = GetParam();
    // ParseFecha gets the text as a QString and returns an empty optional for anything that is not
    // a date.
    const std::optional<QDate> d = ParseFecha(QString::fromUtf8(c.texto));
    // Rows with an invalid QDate are the ones that must be refused.
    if (c.esperada.isValid()) {
        ASSERT_TRUE(d.has_value()) << c.texto;
        EXPECT_EQ(*d, c.esperada) << c.texto;
    } else {
        EXPECT_FALSE(d.has_value()) << c.texto;
    }
}

// Day and month take one or two digits and the year two or four, with blanks around the text
// dropped; other separators, a time part, a three-digit year or a three-digit day are refused.
INSTANTIATE_TEST_SUITE_P(
    Fechas, ParseFechaTest,
    ::testing::Values(CasoFecha{"01/02/24", QDate(2024, 2, 1)}, CasoFecha{"1/2/24", QDate(2024, 2, 1)},
                      CasoFecha{"1/2/2024", QDate(2024, 2, 1)}, CasoFecha{"15/11/1987", QDate(1987, 11, 15)},
                      CasoFecha{" 5/6/07 ", QDate(2007, 6, 5)},
                      // the century pivot: 00-49 are 20xx, 50-99 are 19xx
                      CasoFecha{"1/1/00", QDate(2000, 1, 1)}, CasoFecha{"31/12/49", QDate(2049, 12, 31)},
                      CasoFecha{"1/1/50", QDate(1950, 1, 1)}, CasoFecha{"31/12/99", QDate(1999, 12, 31)},
                      CasoFecha{"29/02/24", QDate(2024, 2, 29)},
                      // not dates
                      CasoFecha{"29/02/23", QDate()}, CasoFecha{"32/01/24", QDate()},
                      CasoFecha{"01/13/24", QDate()}, CasoFecha{"0/1/24", QDate()}, CasoFecha{"", QDate()},
                      CasoFecha{"  ", QDate()}, CasoFecha{"1/2", QDate()}, CasoFecha{"1/2/124", QDate()},
                      CasoFecha{"1-2-24", QDate()}, CasoFecha{"01/02/24 10:00", QDate()},
                      CasoFecha{"aa/bb/cc", QDate()}, CasoFecha{"001/02/24", QDate()}));

TEST(FechaFormula, LiteralDeLaFormula)
{
    // FechaFormula turns a day/month/year text into Date(year,month,day), with four-digit year and
    // two-digit month and day, using the same century pivot as ParseFecha.
    EXPECT_EQ(gUtilidades.FechaFormula("05/03/24"), "Date(2024,03,05)");
    EXPECT_EQ(gUtilidades.FechaFormula("1/2/1999"), "Date(1999,02,01)");
    EXPECT_EQ(gUtilidades.FechaFormula("31/12/49"), "Date(2049,12,31)");
    // TextoFecha goes the other way, with two digits each for day, month and year.
    EXPECT_EQ(TextoFecha(QDate(2007, 6, 5)), "05/06/07");
}

TEST(FechaFormula, FechaInvalidaEsError)
{
    // An empty text, an impossible day, a word and a one-digit year must all fail the same way.
    for (const char *t : {"", "31/02/24", "hoy", "1/1/1"}) {
        try {
            gUtilidades.FechaFormula(QString::fromUtf8(t));
            ADD_FAILURE() << "sin error para " << t;
        } catch (const ErrorSistema &e) {
            // Number 13 is what every bad date raises, the same number ValorMoneda uses for bad
            // numbers.
            EXPECT_EQ(e.Numero, 13) << t;
        }
    }
}

// ---------------------------------------------------------------- fixed-width texts

struct CasoCodigo {
    const char *codigo;
    int ancho;
    const char *esperado;
};

class FormatoCodigoTest : public ::testing::TestWithParam<CasoCodigo>
{
};

TEST_P(FormatoCodigoTest, Formato)
{
    const CasoCodigo &c = GetParam();
    // FormatoCodigo trims the code and right-aligns it in the width only when it is all digits;
    // any other code comes back trimmed.
    EXPECT_EQ(gUtilidades.FormatoCodigo(QString::fromUtf8(c.codigo), c.ancho), QString::fromUtf8(c.esperado))
        << "'" << c.codigo << "'";
}

// A digits-only code shorter than the width gets leading blanks, e.g. "7" at width 25 gets 24;
// codes with a sign, point or letter come back trimmed.
INSTANTIATE_TEST_SUITE_P(Codigos, FormatoCodigoTest,
                         ::testing::Values(CasoCodigo{"1", 4, "   1"}, CasoCodigo{" 12 ", 4, "  12"},
                                           CasoCodigo{"123", 4, " 123"}, CasoCodigo{"1234", 4, "1234"},
                                           // longer than the width: never cut
                                           CasoCodigo{"12345", 4, "12345"},
                                           // not digits only: trimmed, not aligned
                                           CasoCodigo{"FC", 4, "FC"}, CasoCodigo{" A1 ", 4, "A1"},
                                           CasoCodigo{"-1", 4, "-1"}, CasoCodigo{"1.5", 4, "1.5"},
                                           CasoCodigo{"", 4, ""}, CasoCodigo{"   ", 4, ""},
                                           CasoCodigo{"7", 25, "                        7"},
                                           CasoCodigo{"ART-01", 25, "ART-01"}, CasoCodigo{"0", 1, "0"}));

TEST(FormatoCodigo, AnchoPorDefectoEsCuatro)
{
    // Without a width it uses four, so "3" gets three leading blanks.
    EXPECT_EQ(gUtilidades.FormatoCodigo("3"), "   3");
}

TEST(Alineacion, DerechaEIzquierda)
{
    struct Caso {
        const char *texto;
        int ancho;
        const char *derecha;
        const char *izquierda;
    };
    const Caso casos[] = {
        {"abc", 5, "  abc", "abc  "},
        {"abc", 3, "abc", "abc"},
        {"abcdef", 3, "abcdef", "abc"}, // right alignment never loses characters; left is exact
        {"", 2, "  ", "  "},
        {"abc", 0, "abc", ""},
        {"ñandú", 7, "  ñandú", "ñandú  "},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(gUtilidades.AlineaDerecha(QString::fromUtf8(c.texto), c.ancho),
                  QString::fromUtf8(c.derecha))
            << c.texto << " " << c.ancho;
        EXPECT_EQ(gUtilidades.AlineaIzquierda(QString::fromUtf8(c.texto), c.ancho),
                  QString::fromUtf8(c.izquierda))
            << c.texto << " " << c.ancho;
    }
}

TEST(Textos, QuitaCaracterReemplazaYPalabras)
{
    // Each given character is removed wherever it occurs.
    EXPECT_EQ(gUtilidades.QuitaCaracter("O'Brien's", "'"), "OBriens");
    EXPECT_EQ(gUtilidades.QuitaCaracter("11 4-555/123", " ", "-", "/"), "114555123");
    // Empty texts in the extra slots remove nothing.
    EXPECT_EQ(gUtilidades.QuitaCaracter("a|b|c", "|", "", ""), "abc");
    EXPECT_EQ(gUtilidades.QuitaCaracter("sin cambios", "x"), "sin cambios");
    EXPECT_EQ(gUtilidades.QuitaCaracter("", "x"), "");

    EXPECT_EQ(gUtilidades.Reemplaza("a-b-c", "-", "+"), "a+b+c");
    // Replacement runs left to right without overlap: "aaa" holds one "aa" followed by a lone "a".
    EXPECT_EQ(gUtilidades.Reemplaza("aaa", "aa", "b"), "ba");
    EXPECT_EQ(gUtilidades.Reemplaza("Abc abc", "abc", "x"), "Abc x"); // exact case
    // An empty search text leaves the text unchanged rather than inserting at every position.
    EXPECT_EQ(gUtilidades.Reemplaza("abc", "", "x"), "abc");
    EXPECT_EQ(gUtilidades.ReemplazaCadena("1,2,3", ",", ";"), "1;2;3");

    struct Caso {
        const char *texto;
        int palabras;
    };
    // Words are runs of non-blank characters; tabs and line breaks separate them like spaces.
    for (const Caso &c : {Caso{"", 0}, Caso{"   ", 0}, Caso{"uno", 1}, Caso{"select top 10 *", 4},
                          Caso{"  dos   palabras  ", 2}, Caso{"a\tb\r\nc", 3}})
        EXPECT_EQ(gUtilidades.CantidadPalabras(QString::fromUtf8(c.texto)), c.palabras) << c.texto;
}

TEST(Textos, LimpiezasYListas)
{
    // LimpiaTexto removes control characters such as 0x01, 0x1F and 0x7F but keeps CR, LF and tab,
    // as the next check shows.
    EXPECT_EQ(gUtilidades.LimpiaTexto(QStringLiteral("ok\x01\x1f fin\x7f")), "ok fin");
    EXPECT_EQ(gUtilidades.LimpiaTexto("línea 1\r\nlínea 2\tcol"), "línea 1\r\nlínea 2\tcol");
    // an apostrophe can no longer close a quoted value
    EXPECT_EQ(gUtilidades.LimpiaTexto("D'Angelo"), QString::fromUtf8("D´Angelo"));
    // ConvierteTexto turns each line break or tab into one blank; CR LF counts as a single break.
    EXPECT_EQ(gUtilidades.ConvierteTexto("lote\r\n12\tA\nB"), "lote 12 A B");

    // Matching ignores case and trailing blanks in the searched text.
    EXPECT_TRUE(gUtilidades.EstaEnLista("oc", {"RMC", "OC", "FCC"}));
    EXPECT_TRUE(gUtilidades.EstaEnLista("FC  ", {"FC"}));
    EXPECT_FALSE(gUtilidades.EstaEnLista("NCCP", {"NCC", "NDC"}));
    EXPECT_FALSE(gUtilidades.EstaEnLista("X", {}));

    // LimpiaCadenaFija cuts at the first zero character and drops trailing blanks, the way a
    // fixed-width field is filled.
    EXPECT_EQ(gUtilidades.LimpiaCadenaFija(QStringLiteral("TxtFields3    ")), "TxtFields3");
    EXPECT_EQ(gUtilidades.LimpiaCadenaFija(QString::fromLatin1("abc\0zzz", 7)), "abc");
    EXPECT_EQ(gUtilidades.LimpiaCadenaFija("   1  "), "   1"); // leading blanks belong to the value
    EXPECT_EQ(gUtilidades.LimpiaCadenaFija(""), "");
}

// ---------------------------------------------------------------- numbers from texts

struct CasoImporte {
    const char *texto;
    int64_t diezmilesimos;
};

class ValorMonedaTest : public ::testing::TestWithParam<CasoImporte>
{
};

TEST_P(ValorMonedaTest, Lee)
{
    const CasoImporte &c = GetParam();
    // Texts are read in the es-AR locale, and the expected values are in ten-thousandths.
    EXPECT_EQ(gUtilidades.ValorMoneda(QString::fromUtf8(c.texto)).Diezmilesimos(), c.diezmilesimos)
        << c.texto;
}

// A blank text is zero, and a currency sign and blanks are ignored. &H colour texts are read as
// hexadecimal: the rows show four digits taken as signed 16-bit and eight as signed 32-bit, so
// "&HFFFF" is -1. An exponent with a decimal comma is accepted.
INSTANTIATE_TEST_SUITE_P(
    Importes, ValorMonedaTest,
    ::testing::Values(CasoImporte{"", 0}, CasoImporte{" ", 0}, CasoImporte{"0", 0}, CasoImporte{"12", 120000},
                      CasoImporte{"1234,56", 12345600}, CasoImporte{"1.234,56", 12345600},
                      CasoImporte{"-1.234,5", -12345000}, CasoImporte{"  $ 10,25 ", 102500},
                      CasoImporte{"0,00005", 1}, // halves away from zero
                      CasoImporte{"0,00004", 0},
                      // a lone point that cannot group thousands is a decimal point
                      CasoImporte{"12.5", 125000}, CasoImporte{"1234.500", 12345000},
                      // a valid thousands grouping in es-AR
                      CasoImporte{"1.500", 15000000}, CasoImporte{"1.234.567", 12345670000},
                      // both marks: the last one separates the decimals
                      CasoImporte{"1,234.56", 12345600},
                      // colours
                      CasoImporte{"&HFF", 2550000}, CasoImporte{"&H00FFFFFF&", 167772150000},
                      CasoImporte{"&H8000000F&", -21474836330000}, CasoImporte{"&HFFFF", -10000},
                      CasoImporte{"1,5E-03", 15}, CasoImporte{"+7", 70000}));

TEST(ValorMoneda, TextoQueNoEsNumeroEsError)
{
    // Stray letters, repeated marks, a bad grouping and a value beyond the range all raise number
    // 13 here, not 6.
    for (const char *t : {"abc", "1,2,3", "12a", "1..2", "--1", "1.23.4", "999999999999999999999", "&HXYZ"}) {
        try {
            gUtilidades.ValorMoneda(QString::fromUtf8(t));
            ADD_FAILURE() << "sin error para " << t;
        } catch (const ErrorSistema &e) {
            EXPECT_EQ(e.Numero, 13) << t;
        }
    }
}

TEST(ValorMoneda, ValoresDeLaBase)
{
    // A null variant counts as zero.
    EXPECT_EQ(gUtilidades.ValorMoneda(QVariant()).Diezmilesimos(), 0);
    EXPECT_EQ(gUtilidades.ValorMoneda(QVariant(42)).Diezmilesimos(), 420000);
    // A double is rounded to four decimals, so 0.1 + 0.2 gives exactly 3000.
    EXPECT_EQ(gUtilidades.ValorMoneda(QVariant(0.1 + 0.2)).Diezmilesimos(), 3000);
    EXPECT_EQ(gUtilidades.ValorMoneda(QVariant(QStringLiteral("3,5"))).Diezmilesimos(), 35000);
}

TEST(ValorEntero, LeeYRedondea)
{
    struct Caso {
        const char *texto;
        long long valor;
    };
    // Halves round away from zero, and "1.000" is a thousands grouping, so it reads as 1000.
    for (const Caso &c : {Caso{"", 0}, Caso{"42", 42}, Caso{" -7 ", -7}, Caso{"2,5", 3}, Caso{"-2,5", -3},
                          Caso{"2,4", 2}, Caso{"1.000", 1000}, Caso{"9600", 9600}})
        EXPECT_EQ(gUtilidades.ValorEntero(QString::fromUtf8(c.texto)), c.valor) << c.texto;
    EXPECT_THROW(gUtilidades.ValorEntero("x1"), ErrorSistema);
    try {
        gUtilidades.ValorEntero("99999999999999999999999");
        ADD_FAILURE();
    } catch (const ErrorSistema &e) {
        // A whole number beyond the range raises the overflow number 6.
        EXPECT_EQ(e.Numero, 6);
    }
}

TEST(Locale, ElDeLaInstalacionDesdeElArranque)
{
    // The default QLocale must already be es-AR when the tests run; this test sets nothing.
    EXPECT_EQ(LocaleSuite().territory(), QLocale::Argentina);
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    EXPECT_EQ(QLocale().groupSeparator(), ".");
}

TEST(ValorTexto, TextoDeCadaTipo)
{
    EXPECT_EQ(gUtilidades.ValorTexto(QVariant()), "");
    // A null QString variant also gives an empty text.
    EXPECT_EQ(gUtilidades.ValorTexto(QVariant(QMetaType::fromType<QString>())), "");
    // Texts come back unchanged, blanks included.
    EXPECT_EQ(gUtilidades.ValorTexto(QStringLiteral(" abc ")), " abc ");
    EXPECT_EQ(gUtilidades.ValorTexto(12), "12");
    EXPECT_EQ(gUtilidades.ValorTexto(1.5), "1,5");
    EXPECT_EQ(gUtilidades.ValorTexto(-1234567.25), "-1234567,25");
    EXPECT_EQ(gUtilidades.ValorTexto(QDate(2024, 3, 5)), "05/03/2024");
    // A date-time at midnight is written as the date alone; any other time adds hh:mm:ss.
    EXPECT_EQ(gUtilidades.ValorTexto(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024");
    EXPECT_EQ(gUtilidades.ValorTexto(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))), "05/03/2024 09:07:03");
    // true is written as 1.
    EXPECT_EQ(gUtilidades.ValorTexto(true), "1");
    EXPECT_EQ(gUtilidades.ValorTexto(QVariant::fromValue(Moneda::DesdeDiezmilesimos(12500))), "1,25");
    // the text of a number reads back as the same amount
    EXPECT_EQ(gUtilidades.ValorMoneda(gUtilidades.ValorTexto(1234.5678)).Diezmilesimos(), 12345678);
}

// Numbers of a row as a database gives them: amounts of up to four decimals, of two, whole numbers, and
// doubles of any bits (the finite ones), 20,000 of each from the seed.
QVector<double> NumerosAlAzar(quint32 semilla)
{
    QVector<double> valores;
    // A fixed seed makes the sequence, and any failure, repeat on every run.
    QRandomGenerator azar(semilla);
    for (int i = 0; i < 20000; ++i) {
        // Draws a value in [-1e15, 1e15) ten-thousandths, that is, amounts up to 1e11 with four
        // decimals.
        const qint64 diezmilesimos = qint64(azar.generate64() % 2000000000000000ULL) - 1000000000000000LL;
        // From the same draw come the amount itself, a two-decimal amount from its last eight
        // digits and a whole number from its last six; % keeps the sign of negative draws.
        valores << double(diezmilesimos) / 10000.0 << double(diezmilesimos % 100000000) / 100.0
                << double(diezmilesimos % 1000000);
        quint64 bits = azar.generate64();
        double cualquiera;
        // Reinterprets 64 random bits as a double, which may be subnormal, NaN or infinite; only
        // finite ones are kept.
        std::memcpy(&cualquiera, &bits, sizeof cualquiera);
        if (std::isfinite(cualquiera))
            valores << cualquiera;
    }
    return valores;
}

// The text of a double is the one QString::number(d, 'g', 15) gives, with the decimal comma, whatever
// the value: amounts of up to four decimals, whole numbers, halves that round either way, values too
// large or too small for four decimals, negative zero, and doubles of any bits.
TEST(ValorTexto, NumeroComoQStringNumber)
{
    const auto esperado = [](double d) {
        // The reference text: 15 significant digits, an upper-case exponent, and a comma in place
        // of the point.
        return QString::number(d, 'g', 15).toUpper().replace(QLatin1Char('.'), QLatin1Char(','));
    };
    QVector<double> valores = {0.0,
                               -0.0,
                               1.0,
                               -1.0,
                               21.0,
                               0.1,
                               0.0001,
                               0.00005,
                               -0.00015,
                               0.00015,
                               1002.5,
                               1e11,
                               99999999999.9999,
                               1e15,
                               1e16,
                               123456.789,
                               -98765.4321,
                               1.23456789,
                               2.675,
                               1.0 / 3};
    // Adds between 60,000 and 80,000 random values to the fixed ones.
    valores << NumerosAlAzar(42);
    int fallas = 0;
    for (const double d : valores)
        if (gUtilidades.ValorTexto(d) != esperado(d) && ++fallas < 10)
            ADD_FAILURE() << QString::number(d, 'g', 17).toStdString() << ": "
                          << gUtilidades.ValorTexto(d).toStdString() << " en lugar de "
                          << esperado(d).toStdString();
}

// The amount of a field's value is the one its text reads as, or the same error, for values of every
// kind: numbers of up to four decimals, halves, values too large or too small for four decimals,
// negative zero, doubles of any bits, whole numbers, texts and nulls.
TEST(ValorMonedaDelTexto, ComoElDeSuTexto)
{
    // Turns an amount, or its error, into one comparable text, so a value that fails both ways
    // with the same number counts as a match.
    const auto resultado = [](const std::function<Moneda()> &f) {
        try {
            return QString::number(f().Diezmilesimos());
        } catch (const ErrorSistema &e) {
            return QStringLiteral("error %1").arg(e.Numero);
        }
    };
    // Nulls, a typed null double, a float, an integer, texts and a Moneda join the doubles, so
    // every kind of field value is compared.
    QVariantList valores = {QVariant(),
                            QVariant(QMetaType::fromType<double>()),
                            0.0,
                            -0.0,
                            21.0,
                            0.00005,
                            -0.00015,
                            2.675,
                            1.0 / 3,
                            99999999999.9999,
                            1e11,
                            -1e11,
                            1e15,
                            1e30,
                            QVariant(1.25f),
                            42,
                            QStringLiteral("3,5"),
                            QStringLiteral("abc"),
                            QVariant::fromValue(Moneda::DesdeDiezmilesimos(12500))};
    for (const double d : NumerosAlAzar(7))
        valores << d;
    int fallas = 0;
    for (const QVariant &v : valores) {
        // The reference goes through the value's text; ValorMonedaDelTexto must give the same
        // amount or the same error number.
        const QString esperado =
            resultado([&] { return gUtilidades.ValorMoneda(gUtilidades.ValorTexto(v)); });
        const QString obtenido = resultado([&] { return gUtilidades.ValorMonedaDelTexto(v); });
        if (obtenido != esperado && ++fallas < 10)
            ADD_FAILURE() << gUtilidades.ValorTexto(v).toStdString() << ": " << obtenido.toStdString()
                          << " en lugar de " << esperado.toStdString();
    }
}

// ---------------------------------------------------------------- paths

TEST(Rutas, AgregaBarraYSeparaRuta)
{
    struct Caso {
        const char *ruta;
        const char *esperada;
    };
    // AgregaBarra collapses trailing slashes to one and turns a trailing backslash into a slash,
    // but leaves inner backslashes; an empty path stays empty.
    for (const Caso &c :
         {Caso{"/tmp", "/tmp/"}, Caso{"/tmp/", "/tmp/"}, Caso{"/tmp//", "/tmp/"},
          Caso{"C:\\Suite\\", "C:\\Suite/"}, Caso{"rel", "rel/"}, Caso{"", ""}, Caso{"/", "/"}})
        EXPECT_EQ(gUtilidades.AgregaBarra(QString::fromUtf8(c.ruta)), QString::fromUtf8(c.esperada))
            << c.ruta;

    struct CasoRuta {
        const char *ruta, *carpeta, *nombre, *extension, *archivo;
    };
    // SeparaRuta accepts both separators. The extension is only what follows the last point, and a
    // name starting with a point has none.
    for (const CasoRuta &c :
         {CasoRuta{"/a/b/factura.pdf", "/a/b/", "factura", "pdf", "factura.pdf"},
          CasoRuta{"C:\\x\\foto.tar.gz", "C:\\x\\", "foto.tar", "gz", "foto.tar.gz"},
          CasoRuta{"sinext", "", "sinext", "", "sinext"},
          CasoRuta{"/d/.oculto", "/d/", ".oculto", "", ".oculto"}, CasoRuta{"/d/", "/d/", "", "", ""}}) {
        const PartesRuta p = gUtilidades.SeparaRuta(QString::fromUtf8(c.ruta));
        EXPECT_EQ(p.Carpeta, QString::fromUtf8(c.carpeta)) << c.ruta;
        EXPECT_EQ(p.Nombre, QString::fromUtf8(c.nombre)) << c.ruta;
        EXPECT_EQ(p.Extension, QString::fromUtf8(c.extension)) << c.ruta;
        EXPECT_EQ(p.Archivo, QString::fromUtf8(c.archivo)) << c.ruta;
        QString carpeta, nombre, extension;
        // The overload with out-parameters must agree with the struct form.
        gUtilidades.SeparaRuta(QString::fromUtf8(c.ruta), carpeta, nombre, extension);
        EXPECT_EQ(nombre, p.Nombre);
        EXPECT_EQ(extension, p.Extension);
    }
}

// ---------------------------------------------------------------- stored passwords

TEST(Encripta, IdaYVuelta)
{
    // Built with no argument, unlike the false form in SinArchivoDeClaveEsErrorClaro, so that a
    // key file is present.
    ConfiguracionPrueba config;
    for (const QString &clave :
         {QStringLiteral("x"), QStringLiteral("Selvane"), QStringLiteral("con, coma; y | barra"),
          QStringLiteral("ñandú €"), QString(500, QLatin1Char('a'))}) {
        const QString guardada = gUtilidades.Encripta(clave);
        EXPECT_NE(guardada, clave);
        EXPECT_FALSE(guardada.contains(QLatin1Char(','))) << "BASES.TXT separa sus campos con comas";
        // Only keys longer than four characters are checked for appearing in the output, since a
        // short one could occur there by chance.
        if (clave.size() > 4) {
            EXPECT_FALSE(guardada.contains(clave));
        }
        EXPECT_EQ(gUtilidades.Desencripta(guardada), clave);
    }
    // a fresh nonce every time
    EXPECT_NE(gUtilidades.Encripta("igual"), gUtilidades.Encripta("igual"));
    // An empty text maps to an empty text both ways.
    EXPECT_EQ(gUtilidades.Encripta(""), "");
    EXPECT_EQ(gUtilidades.Desencripta(""), "");
}

TEST(Encripta, DetectaAlteraciones)
{
    ConfiguracionPrueba config;
    const QString guardada = gUtilidades.Encripta("secreto");
    // The first three characters are kept apart as the prefix, and only the rest is altered.
    const QString cuerpo = guardada.mid(3);
    QStringList alteradas;
    // one changed character at the start, in the middle and at the end of the encoded bytes
    for (int pos : {0, int(cuerpo.size()) / 2, int(cuerpo.size()) - 3}) {
        QString t = cuerpo;
        // Any character becomes 'A', and 'A' becomes 'B', so each copy differs in exactly one
        // place.
        t[pos] = t[pos] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        alteradas << guardada.left(3) + t;
    }
    alteradas << guardada.left(guardada.size() - 4) // cut
              << QStringLiteral("secreto")          // never encoded
              << QStringLiteral("E1:%%%");          // not base64
    // Every altered, cut, plain or malformed text must raise an error.
    for (const QString &a : alteradas)
        EXPECT_THROW(gUtilidades.Desencripta(a), ErrorSistema) << a.toStdString();
}

TEST(Encripta, OtraInstalacionNoLee)
{
    QString guardada;
    {
        ConfiguracionPrueba una;
        guardada = gUtilidades.Encripta("secreto");
    }
    // A second configuration has a different key, so text encrypted under the first cannot be
    // decrypted.
    ConfiguracionPrueba otra;
    EXPECT_THROW(gUtilidades.Desencripta(guardada), ErrorSistema);
}

TEST(Encripta, SinArchivoDeClaveEsErrorClaro)
{
    // With false no key file exists, so Encripta must fail with a message naming the key file and
    // its path.
    ConfiguracionPrueba config(false);
    try {
        gUtilidades.Encripta("x");
        FAIL() << "sin error";
    } catch (const ErrorSistema &e) {
        EXPECT_TRUE(e.Descripcion.contains(QStringLiteral("archivo de clave")))
            << e.Descripcion.toStdString();
        EXPECT_TRUE(e.Descripcion.contains(Utilidades::RutaArchivoClave()));
    }
}

TEST(Encripta, ClaveLegiblePorOtrosSeRechaza)
{
    ConfiguracionPrueba config;
    const QString ruta = Utilidades::RutaArchivoClave();
    EXPECT_EQ(QFile::permissions(ruta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // Opening the key file to others must make Encripta refuse it.
    QFile::setPermissions(ruta, QFile::permissions(ruta) | QFileDevice::ReadOther);
    EXPECT_THROW(gUtilidades.Encripta("x"), ErrorSistema);
    // a second key over the first is refused
    QString error;
    // CreaArchivoClave refuses to write over an existing key and says why.
    EXPECT_FALSE(Utilidades::CreaArchivoClave(ruta, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Encripta, ArchivoDeClaveNombradoPorLaInstalacion)
{
    ConfiguracionPrueba config(false);
    ASSERT_TRUE(InstallationSettings::setValue("ArchivoClave", "claves/suite.key"));
    // A relative ArchivoClave is taken inside the configuration folder.
    EXPECT_EQ(Utilidades::RutaArchivoClave(), config.ruta("claves/suite.key"));
    ASSERT_TRUE(Utilidades::CreaArchivoClave(Utilidades::RutaArchivoClave()));
    EXPECT_EQ(gUtilidades.Desencripta(gUtilidades.Encripta("abc")), "abc");
}

// ---------------------------------------------------------------- date picker

TEST(SeleccionaFecha, DejaLaFechaElegidaComoTexto)
{
    // Scripted dialogs answer the date picker from the dates queue and record the date each picker
    // opened on.
    ScopedScriptedDialogs d;
    d.dates.push_back(QDate(2024, 12, 31));
    QString fecha = "05/03/24";
    // The chosen date is written back with a two-digit year.
    EXPECT_TRUE(gUtilidades.SeleccionaFecha(fecha));
    EXPECT_EQ(fecha, "31/12/24");
    ASSERT_EQ(d.pickerShownOn.size(), 1u);
    EXPECT_EQ(d.pickerShownOn[0], QDate(2024, 3, 5)); // opened on the box's date

    // cancelled: the text stays; a text that is no date opens on today
    QString otra = "no es fecha";
    // No second date is scripted; the call returns false and leaves the text as it was.
    EXPECT_FALSE(gUtilidades.SeleccionaFecha(otra));
    EXPECT_EQ(otra, "no es fecha");
    EXPECT_EQ(d.pickerShownOn[1], QDate::currentDate());
}

// ---------------------------------------------------------------- station keys

TEST(Estacion, IdentidadYClave)
{
    const QString equipo = gInfoEstacion.NombreEquipo();
    const QString usuario = gInfoEstacion.UsuarioSistema();
    EXPECT_FALSE(equipo.isEmpty());
    EXPECT_FALSE(usuario.isEmpty());
    // IdentidadEstacion joins machine name and user name with a bar, as given.
    EXPECT_EQ(IdentidadEstacion(), equipo + "|" + usuario);
    // CalculaClaveEstacion upper-cases both parts and keeps at most 50 characters.
    EXPECT_EQ(CalculaClaveEstacion(), (equipo.toUpper() + "|" + usuario.toUpper()).left(50));
    EXPECT_LE(CalculaClaveEstacion().size(), 50);
    // both callers' forms reach the same instance
    EXPECT_EQ(&gUtilidades(), &gUtilidades);
}

} // namespace
