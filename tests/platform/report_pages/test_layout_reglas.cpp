// The layout text and the value formats of the page model, without a display: a mistake in a layout
// names its line, and every value format reads as the Argentine locale writes it.

#include "ReportLayout.h"
#include "TextoRtf.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace
{

// A layout fragment that must fail to read, and a piece of text the error message must contain.
struct CasoError {
    const char *texto;
    const char *mensaje; // part of the message
};

TEST(ReportLayout, MistakesInALayoutNameTheLine)
{
    const QString base =
        QStringLiteral("[Consulta]\nSELECT 1 AS A WHERE {Seleccion}\n[Columnas]\nColumna = A | A | 1\n");
    // The size cases are refused at the line where they are written, including nan and inf. A size
    // of 2 for a line is refused as a letter size, and a negative Espacio is refused as well.
    const CasoError casos[] = {
        {"[Reporte]\nHoja = diagonal\n", "línea 2"},
        {"[Reporte]\nColor = rojo\n", "clave desconocida"},
        {"[Secciones]\n", "sección desconocida"},
        {"[Encabezado de pagina]\nLinea = {@}\n", "fórmula"},
        {"[Encabezado de pagina]\nLinea = {CAMPO raro}\n", "formato"},
        {"[Encabezado de pagina]\nLinea subrayada = x\n", "opción desconocida"},
        {"[Columnas]\nColumna = Importe | IMPORTE\n", "Título | CAMPO"},
        {"[Columnas]\nColumna = Importe | IMPORTE | ancho\n", "ancho"},
        {"[Columnas]\nColumna = Importe | IMPORTE | 5 | suma por\n", "suma por"},
        {"[Tablas]\nmv viajes = v\n", "TABLA = alias"},
        {"[Grupo]\nEncabezado = x\n", "Grupo"},
        {"Linea = suelta\n", "fuera de una sección"},
        // Sizes that would overflow a conversion further on are refused where they are written.
        {"[Reporte]\nLetra = 1e30\n", "tamaño de letra"},
        {"[Reporte]\nLetra = nan\n", "línea 2"},
        {"[Reporte]\nMargen = inf\n", "margen"},
        {"[Encabezado de pagina]\nLinea negrita 1e30 = x\n", "tamaño de letra"},
        {"[Encabezado de pagina]\nLinea 2 = x\n", "tamaño de letra"},
        {"[Encabezado de pagina]\nEspacio 1e30\n", "Espacio"},
        {"[Encabezado de pagina]\nEspacio -3\n", "Espacio"},
        {"[Encabezado de pagina]\nImagen 1e30 = LOGO\n", "Imagen"},
        {"[Columnas]\nColumna = Importe | IMPORTE | 1e30\n", "ancho"},
        {"[Columnas]\nColumna = Importe | IMPORTE | inf\n", "ancho"},
    };
    for (const auto &c : casos) {
        ReportLayout l;
        QString error;
        // A refused case streams its own fragment and the message it got, so a failure shows which
        // fragment it was.
        EXPECT_FALSE(l.parse(QString::fromUtf8(c.texto) + base, QStringLiteral("x"), &error)) << c.texto;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mensaje))) << c.texto << " -> " << error.toStdString();
    }
    ReportLayout l;
    QString error;
    // Without {Seleccion} the query is refused, and the message names the missing placeholder.
    EXPECT_FALSE(l.parse(QStringLiteral("[Consulta]\nSELECT 1 AS A\n[Columnas]\nColumna = A | A | 1\n"),
                         QStringLiteral("x"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("{Seleccion}")));
    // The base alone parses, so every failure above comes from the fragment put before it.
    EXPECT_TRUE(l.parse(base, QStringLiteral("x"), &error)) << error.toStdString();
}

TEST(ReportLayout, ValueFormats)
{
    struct Caso {
        QVariant valor;
        const char *formato;
        const char *esperado;
    };
    // These cases expect the following. Grouping uses a point and decimals a comma. A negative
    // that rounds to zero is written without a sign (-0.001 as moneda gives 0,00). Strings with a
    // comma or point decimal are read as numbers. Null gives an empty text. A date with no format
    // is written as dd/MM/yyyy. Trailing spaces are trimmed.
    const Caso casos[] = {
        {1234.5, "moneda", "1.234,50"},
        {-0.001, "moneda", "0,00"},
        {QStringLiteral("1234.567"), "numero3", "1.234,567"},
        {1234567, "numero", "1.234.567"},
        {1234567, "entero", "1234567"},
        {QStringLiteral("2026-03-01 10:20:00"), "fecha", "01/03/2026"},
        {QStringLiteral("2026-03-01"), "fechacorta", "01/03/26"},
        {QDate(2026, 12, 5), "", "05/12/2026"},
        {QStringLiteral("AB12   "), "", "AB12"},
        {QVariant(), "moneda", ""},
        // Quantities keep the decimals they were loaded with, never rounded to a column's decimals.
        {2.25, "cantidad", "2,25"},
        {3.0, "cantidad", "3"},
        {1234.5, "cantidad", "1.234,5"},
        {0.12345, "cantidad", "0,1235"},
        {-0.00001, "cantidad", "0"},
        {QVariant(), "cantidad", ""},
        // Amounts that come as the programs write them: a decimal comma or point, no grouping.
        {QStringLiteral("9876543,21"), "moneda", "9.876.543,21"},
        {QStringLiteral("9876543,21"), "importe", "9.876.543,21"},
        {QStringLiteral("1,234.5"), "moneda", "1.234,50"},
        {QStringLiteral(" 12000 "), "importe", "12.000,00"},
        {QStringLiteral("1.234,5"), "importe", "1.234,50"},
        {0.1234, "importe", "0,1234"},
        {QStringLiteral("-0,00001"), "importe", "0,00"},
        {QStringLiteral("-0,001"), "importe", "-0,001"},
        {QStringLiteral("00:05"), "importe", "00:05"}, // no number: shown as it is
        {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Cambio de aceite\\par}"),
         "rtf", "Cambio de aceite"},
        {QStringLiteral("Texto llano  "), "rtf", "Texto llano"},
    };
    // The expected text is streamed after a mismatch, so the failing case can be found among the
    // many in the table.
    for (const auto &c : casos)
        EXPECT_EQ(FormatoValor(c.valor, QString::fromUtf8(c.formato)).toStdString(), c.esperado)
            << c.esperado;
}

// A rich text reads as its letters: control words, font and colour tables, hidden groups and the
// file's own line breaks left out; paragraphs as line feeds, escapes as their letters.
TEST(ReportLayout, RichTextReadsAsItsLetters)
{
    struct Caso {
        const char *rtf;
        const char *texto;
    };
    const Caso casos[] = {
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Microsoft Sans Serif;}}"
         "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\f0\\fs17 Reparaci\\'f3n del "
         "motor\\par\r\n\\cf1\\b Cambio\\b0  de aceite\\par\r\n}",
         "Reparación del motor\nCambio de aceite"},
        // cut before its closing brace, with a line break of the file inside a paragraph
        {"{\\rtf1\\ansi Cambio de filtro\r\n y correa", "Cambio de filtro y correa"},
        {"{\\rtf1\\ansi {\\*\\generator Riched20 10.0;}Hola\\tab mundo \\{llave\\} \\\\ fin}",
         "Hola mundo {llave} \\ fin"},
        {"{\\rtf1\\ansi\\uc1 Precio \\u8364? 10 \\u-3913?}", "Precio € 10 \xef\x82\xb7"},
        {"Tarea: {\\rtf1 hecha}", "Tarea: hecha"},
        {"{\\rtf1\\ansi Precio \\'80 10 \\'93cerrado\\'94}", "Precio € 10 “cerrado”"},
        {"{\\RTF1\\ANSI En mayúsculas}", "En mayúsculas"},
        {"Sin marcas \\par", "Sin marcas \\par"},
        {"", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoDeRtf(QString::fromUtf8(c.rtf)).toStdString(), c.texto) << c.rtf;
}

// Numbers are written without the locale's general machinery; every cell must still read exactly as the
// Argentine locale writes it: halfway cases, negatives that round to zero, every grouping, huge values.
TEST(ReportLayout, NumbersReadAsTheLocaleWritesThem)
{
    // The reference comes from Qt's own Spanish (Argentina) locale, against which FormatoValor's
    // output is compared.
    const QLocale local(QLocale::Spanish, QLocale::Argentina);
    const auto porLocale = [&](double d, const QString &formato) {
        // For cantidad, the value is rounded to four decimals, then trailing zeros and a bare
        // decimal comma are stripped. For example, 1234.5 gives 1.234,5000, then 1.234,5. A result
        // of -0 becomes 0.
        if (formato == QLatin1String("cantidad")) {
            QString s = local.toString(std::round(d * 10000.0) / 10000.0, 'f', 4);
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(local.decimalPoint()))
                s.chop(local.decimalPoint().size());
            return s == QLatin1String("-0") ? QStringLiteral("0") : s;
        }
        // moneda takes 2 decimals. A seven-letter name such as numero2 or numero9 takes its last
        // digit. numero and entero take 0.
        const int decimales = formato == QLatin1String("moneda") ? 2
                              : formato.size() == 7              ? formato.at(6).digitValue()
                                                                 : 0;
        // A value that rounds to zero at those decimals is written as plain 0. For example,
        // -0.0049 at 2 decimals gives round(-0.49) = 0, so the output is 0,00 rather than -0,00.
        if (std::round(d * std::pow(10.0, decimales)) == 0)
            d = 0;
        QString s = local.toString(d, 'f', decimales);
        // entero is the same number with the group separator removed: 1234567 instead of
        // 1.234.567.
        if (formato == QLatin1String("entero"))
            s.remove(local.groupSeparator());
        return s;
    };
    // These are fixed hard cases: halves that binary stores just below or above (2.675, 1.005),
    // negatives near zero, values near and past 1e15, -0.0, and infinity.
    std::vector<double> valores = {0.125,
                                   2.675,
                                   1.005,
                                   999.995,
                                   -999.995,
                                   0.5,
                                   -0.5,
                                   1.5,
                                   -1234567.125,
                                   1e14 - 0.005,
                                   999999999999999.0,
                                   1e15,
                                   -1e15,
                                   1e20,
                                   123456789012.3456,
                                   -0.0049,
                                   -0.005,
                                   0.0,
                                   -0.0,
                                   100,
                                   1000,
                                   -1000.004,
                                   std::numeric_limits<double>::infinity(),
                                   4.35,
                                   0.1 + 0.2,
                                   2.5e-7,
                                   1e14 + 0.125,
                                   -(1e14 + 0.375),
                                   123456789.0625};
    // The fixed seed keeps the same 40000 random values on every run, so a failure can be
    // reproduced.
    std::mt19937_64 azar(18);
    for (int i = 0; i < 20000; ++i) {
        // The magnitude is 10 raised to a power from -3 to 12.
        const double magnitud = std::pow(10.0, double(azar() % 16) - 3);
        // The value is a multiple of one millionth between -1 and 1, scaled by the magnitude.
        const double v = double(qint64(azar() % 2000001) - 1000000) / 1000000.0 * magnitud;
        valores.push_back(v);
        // Each value is rounded to cents and half a cent is added, to land on rounding boundaries.
        // For example, 3.14159 becomes 3.14 + 0.005 = 3.145.
        valores.push_back(std::round(v * 100) / 100 + 0.005); // near the half cent
    }
    const char *formatos[] = {"moneda", "numero", "numero2", "numero4", "numero9", "entero", "cantidad"};
    int distintos = 0;
    for (const char *f : formatos) {
        const QString formato = QString::fromLatin1(f);
        for (double v : valores) {
            const QString esperado = porLocale(v, formato), dado = FormatoValor(v, formato);
            // Every mismatch is counted, but only the first ten are reported, so a broken
            // formatter does not flood the output. The check after the loop still fails on any
            // count.
            if (dado != esperado && ++distintos <= 10)
                ADD_FAILURE() << f << " " << std::setprecision(17) << v << ": " << dado.toStdString()
                              << " en lugar de " << esperado.toStdString();
        }
    }
    EXPECT_EQ(distintos, 0);
}

// A day is written from its numbers; it must read as the same day at midnight always did.
TEST(ReportLayout, DaysReadAsTheirMidnight)
{
    // The dates run from year 1 to 9999 and include years with fewer than four digits and the leap
    // day of 2000.
    std::vector<QDate> dias = {QDate(1, 1, 1),     QDate(9, 2, 3),      QDate(99, 12, 31),
                               QDate(999, 7, 4),   QDate(1900, 1, 1),   QDate(2000, 2, 29),
                               QDate(2026, 3, 31), QDate(9999, 12, 31), QDate(2007, 12, 30),
                               QDate(2008, 10, 19)};
    // 3000 steps of 13 days cover 39000 days from 1950, about 107 years.
    for (int i = 0; i < 3000; ++i)
        dias.push_back(QDate(1950, 1, 1).addDays(i * 13));
    for (const QDate &d : dias) {
        // The reference is the same day as a QDateTime at midnight, written with Qt's format
        // patterns.
        const QDateTime medianoche(d, QTime(0, 0));
        EXPECT_EQ(FormatoValor(d, QStringLiteral("fecha")),
                  medianoche.toString(QStringLiteral("dd/MM/yyyy")));
        // An empty format writes a date the same way as fecha.
        EXPECT_EQ(FormatoValor(d, QString()), medianoche.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(FormatoValor(d, QStringLiteral("fechacorta")),
                  medianoche.toString(QStringLiteral("dd/MM/yy")));
        // fechahora must show the midnight time, 00:00.
        EXPECT_EQ(FormatoValor(d, QStringLiteral("fechahora")),
                  medianoche.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    }
}

} // namespace
