// Characters the PDF standard fonts cannot draw (Hebrew, Greek, Cyrillic, an emoji) are drawn from a font
// of the machine that has them, each at its own advance width as any PDF reader would draw the name, and
// read back as themselves; one that no font of the machine has stays a "?"; the page measures each as it
// draws it, so the rest of its line stands where the page put it.

#include "PdfTexto.h"
#include "ReportBuilder.h"
#include "ReportLayout.h"
#include "ReportPages.h"
#include "ReportPainter.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Whether some font of this machine draws `c`; the tests that need one say so when none does.
bool AlgunaFuenteTiene(char32_t c)
{
    for (const QString &familia : QFontDatabase::families()) {
        QFont f(familia);
        f.setStyleStrategy(QFont::NoFontMerging);
        if (QRawFont::fromFont(f).supportsCharacter(uint(c)))
            return true;
    }
    return false;
}

// The advance of `c` in thousandths of an em, in the font of this machine a PDF reader would be handed
// for it: the first face that draws it, sans-serif faces first; 0 when none does.
int AvanceEnLaMaquina(char32_t c)
{
    QStringList familias = QFontDatabase::families();
    std::stable_sort(familias.begin(), familias.end(), [](const QString &a, const QString &b) {
        const auto sans = [](const QString &f) {
            return f.contains(QLatin1String("Sans"), Qt::CaseInsensitive) &&
                   !f.contains(QLatin1String("Mono"), Qt::CaseInsensitive);
        };
        return sans(a) && !sans(b);
    });
    for (const QString &familia : familias) {
        QFont f(familia);
        f.setStyleStrategy(QFont::NoFontMerging);
        f.setPixelSize(1000);
        const QRawFont r = QRawFont::fromFont(f);
        if (!r.isValid() || !r.supportsCharacter(uint(c)))
            continue;
        const QList<quint32> i = r.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (i.size() != 1 || i.at(0) == 0 || r.pathForGlyph(i.at(0)).isEmpty())
            continue;
        return int(std::lround(r.advancesForGlyphIndexes(i).value(0).x()));
    }
    return 0;
}

int Avance(const QString &texto)
{
    int a = 0;
    for (const char32_t c : texto.toUcs4())
        a += AvanceEnLaMaquina(c);
    return a;
}

// Helvetica's "?" and blank, in thousandths of an em.
constexpr int kPregunta = 556;

ReportPages Paginas(const QStringList &textos, const QStringList &segundas = {})
{
    ReportLayout l;
    QString error;
    EXPECT_TRUE(l.parse(QStringLiteral("[Reporte]\nLetra = 10\nTotal =\n[Consulta]\nSELECT T, U FROM t WHERE "
                                       "{Seleccion}\n[Columnas]\nColumna = Texto | T | 10\n"
                                       "Columna = Otro | U | 10\n"),
                        QStringLiteral("glifos"), &error))
        << error.toStdString();
    ReportData d;
    d.columnas = {QStringLiteral("T"), QStringLiteral("U")};
    for (int i = 0; i < textos.size(); ++i)
        d.filas.append({textos.at(i), segundas.value(i)});
    ReportPages p;
    EXPECT_TRUE(ArmaPaginas(l, d, &p, &error)) << error.toStdString();
    return p;
}

// The text without blanks and without the direction marks a reader puts around right-to-left words:
// where it puts the blank next to such a word is the reader's own choice.
QString SinMarcas(QString texto)
{
    static const QRegularExpression marcas(QStringLiteral(u"[\u202A-\u202E\u200E\u200F ]"));
    return texto.remove(marcas);
}

// The left edge of each word `palabra` of the file, in reading order.
QList<double> Izquierdas(const QList<PalabraPdf> &palabras, const QString &palabra)
{
    QList<double> x;
    for (const PalabraPdf &p : palabras)
        if (p.texto == palabra)
            x << p.caja.left();
    return x;
}

TEST(GlifosPdf, HebreoYEmojiConLaFuenteDeLaMaquina)
{
    const char32_t alef = U'\u05D0', cara = U'\U0001F600', han = U'\u4E2D';
    if (!AlgunaFuenteTiene(alef) || !AlgunaFuenteTiene(cara))
        GTEST_SKIP() << "ninguna fuente de esta máquina dibuja hebreo y emojis";
    ASSERT_FALSE(AlgunaFuenteTiene(han))
        << "esta máquina tiene una fuente china: el caso del '?' no se prueba";
    const QString shalom = QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD");
    const QString emoji = QString::fromUcs4(&cara, 1);
    const QStringList textos{QStringLiteral("? fin1"),
                             shalom.left(1) + QStringLiteral(" fin2"),
                             emoji + QStringLiteral(" fin3"),
                             QStringLiteral("?? fin4"),
                             QString::fromUcs4(&han, 1) + QStringLiteral(" fin5"),
                             QStringLiteral("Pedido ") + shalom + QStringLiteral(" entregado")};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("g.pdf"));
    QString error;
    ASSERT_TRUE(EscribePdf(Paginas(textos), pdf, &error)) << error.toStdString();
    const QString texto = SinMarcas(TextoDePdf(pdf));
    EXPECT_TRUE(texto.contains(shalom.left(1) + QStringLiteral("fin2"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(emoji + QStringLiteral("fin3"))) << texto.toStdString();
    // A word turned around to be drawn reads back in its own order.
    EXPECT_TRUE(texto.contains(QStringLiteral("Pedido") + shalom + QStringLiteral("entregado")))
        << texto.toStdString();
    // No font of the machine has it: the "?" it always was.
    EXPECT_TRUE(texto.contains(QStringLiteral("?fin5"))) << texto.toStdString();
    // The glyph takes its own advance in place of the "?" (an emoji in place of two): what follows it
    // moves by the difference, at ten points a letter; a "?" left as it was moves nothing.
    const QList<PalabraPdf> palabras = PalabrasDePdf(pdf);
    const auto x = [&](const char *p) { return Izquierdas(palabras, QString::fromLatin1(p)).value(0, -1); };
    EXPECT_NEAR(x("fin2"), x("fin1") + (Avance(shalom.left(1)) - kPregunta) / 100.0, 0.02);
    EXPECT_NEAR(x("fin5"), x("fin1"), 0.01);
    EXPECT_NEAR(x("fin3"), x("fin4") + (Avance(emoji) - 2 * kPregunta) / 100.0, 0.02);
}

// A Greek and a Cyrillic name: each letter at its own width (a wide capital as wide as it is, not
// narrowed into a "?"), as a reader would set the name in that font; the next column stays where it was.
TEST(GlifosPdf, GriegoYCirilicoConSuPropioAncho)
{
    const QString griego = QStringLiteral(u"\u0391\u039B\u0395\u039E\u0391\u039D\u0394\u03A1\u039F\u03A3");
    const QString cirilico = QStringLiteral(u"\u041E\u041E\u041E");
    const QString minusculas = QStringLiteral(u"\u043E\u043E\u043E");
    if (!Avance(griego.left(1)) || !Avance(cirilico.left(1)))
        GTEST_SKIP() << "ninguna fuente de esta máquina dibuja griego y cirílico";
    ASSERT_GT(Avance(cirilico), Avance(minusculas)) << "la fuente no tiene mayúsculas más anchas";
    const QStringList textos{QStringLiteral("? fin0"), griego + QStringLiteral(" fin1"),
                             cirilico + QStringLiteral(" fin2"), minusculas + QStringLiteral(" fin3")};
    const QStringList segundas(textos.size(), QStringLiteral("columna"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("gc.pdf"));
    QString error;
    ASSERT_TRUE(EscribePdf(Paginas(textos, segundas), pdf, &error)) << error.toStdString();
    const QString texto = TextoDePdf(pdf);
    for (const QString &nombre : {griego, cirilico, minusculas})
        EXPECT_TRUE(texto.contains(nombre)) << texto.toStdString();
    const QList<PalabraPdf> palabras = PalabrasDePdf(pdf);
    const auto x = [&](const char *p) { return Izquierdas(palabras, QString::fromLatin1(p)).value(0, -1); };
    // Ten points a letter: an advance of a thousandth of an em is a hundredth of a point.
    const struct {
        const char *fin;
        QString nombre;
    } filas[] = {{"fin1", griego}, {"fin2", cirilico}, {"fin3", minusculas}};
    for (const auto &f : filas)
        EXPECT_NEAR(x(f.fin), x("fin0") + (Avance(f.nombre) - kPregunta) / 100.0, 0.05) << f.fin;
    // The name's own box: its letters' advances.
    for (const QString &nombre : {griego, cirilico, minusculas}) {
        const QList<double> izquierdas = Izquierdas(palabras, nombre);
        ASSERT_EQ(izquierdas.size(), 1) << nombre.toStdString();
        for (const PalabraPdf &p : palabras) {
            if (p.texto == nombre) {
                EXPECT_NEAR(p.caja.width(), Avance(nombre) / 100.0, 0.05) << nombre.toStdString();
            }
        }
    }
    const QList<double> columna = Izquierdas(palabras, QStringLiteral("columna"));
    ASSERT_EQ(columna.size(), 4);
    for (const double c : columna)
        EXPECT_NEAR(c, columna.first(), 0.01);
}

// A long report is drawn by several threads: each asks for its glyphs, and every page gets them.
TEST(GlifosPdf, PaginasDibujadasEnParalelo)
{
    const char32_t alef = U'\u05D0';
    if (!AlgunaFuenteTiene(alef))
        GTEST_SKIP() << "ninguna fuente de esta máquina dibuja hebreo";
    QStringList textos;
    for (int i = 0; i < 600; ++i)
        textos << QStringLiteral(u"Fila %1 \u05E9\u05DC\u05D5\u05DD %2").arg(i).arg(QChar(0x05D0 + i % 27));
    const ReportPages paginas = Paginas(textos);
    ASSERT_GT(paginas.cantidad(), 8);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    QString error;
    ASSERT_TRUE(EscribePdf(paginas, pdf, &error, 4)) << error.toStdString();
    // Each row whole on a line of its own; which part a reader puts first on a line that mixes the two
    // directions is its own choice.
    QSet<QString> lineas;
    for (const QString &l : TextoDePdf(pdf).split(u'\n'))
        lineas.insert(SinMarcas(l));
    for (int i = 0; i < 600; ++i) {
        const QString numero = QStringLiteral("Fila%1").arg(i);
        const QString hebreo =
            SinMarcas(QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD %1").arg(QChar(0x05D0 + i % 27)));
        ASSERT_TRUE(lineas.contains(numero + hebreo) || lineas.contains(hebreo + numero)) << i;
    }
}

} // namespace
