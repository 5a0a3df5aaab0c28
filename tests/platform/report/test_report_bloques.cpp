// What a document's foot and long texts need from the page model: lines kept together on one page, a
// line per value with that value's sums, lines shown only with a value, wrapped lines without a cap
// that go on over the pages, a left part that wraps clear of the parts beside it, and pages that name
// the group (the copy) they belong to and count their pages within it. Read back through the text
// canvas: each text at its baseline, in points.

#include "LienzoTexto.h"
#include "MetricasHelvetica.h"
#include "ReportBuilder.h"
#include "ReportLayout.h"
#include "ReportPages.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

struct LineaLeida {
    int y = 0;     // baseline, points
    QString texto; // the line's texts as the text canvas writes them
    bool raya = false;
};

// The pages of a report as the text canvas writes them, line by line.
QVector<QVector<LineaLeida>> Hojas(const ReportPages &p)
{
    QVector<QVector<LineaLeida>> hojas;
    static const QRegularExpression linea(QStringLiteral("^\\s*(-?\\d+) (.*)$"));
    for (const QString &l : TextoDePaginas(p).split(u'\n')) {
        if (l.startsWith(QStringLiteral("== Página "))) {
            hojas.append(QVector<LineaLeida>());
            continue;
        }
        const auto m = linea.match(l);
        if (m.hasMatch() && !hojas.isEmpty())
            hojas.last().append(
                LineaLeida{m.captured(1).toInt(), m.captured(2), l.contains(QStringLiteral(" raya hasta "))});
    }
    return hojas;
}

bool Tiene(const QVector<LineaLeida> &hoja, const QString &texto)
{
    return std::any_of(hoja.cbegin(), hoja.cend(),
                       [&](const LineaLeida &l) { return l.texto.contains(texto); });
}

int Cuenta(const QVector<LineaLeida> &hoja, const QString &texto)
{
    return int(std::count_if(hoja.cbegin(), hoja.cend(),
                             [&](const LineaLeida &l) { return l.texto.contains(texto); }));
}

ReportPages Arma(const QString &layoutTexto, const ReportData &d, QString *error = nullptr)
{
    ReportLayout l;
    QString e;
    EXPECT_TRUE(l.parse(layoutTexto, QStringLiteral("prueba"), &e)) << e.toStdString();
    ReportPages p;
    const bool ok = ArmaPaginas(l, d, &p, &e);
    if (error)
        *error = e;
    else
        EXPECT_TRUE(ok) << e.toStdString();
    return p;
}

ReportData Filas(const QStringList &columnas, const QList<QVariantList> &filas)
{
    ReportData d;
    d.columnas = columnas;
    for (const auto &f : filas)
        d.filas.append(f.toVector());
    d.impreso = QDateTime(QDate(2026, 3, 10), QTime(9, 5));
    return d;
}

// An invoice's shape: rows, then a foot that must stay on one page, and a foot on every page.
const QString kFactura = QStringLiteral(
    "[Reporte]\nLetra = 8\nTotal =\n"
    "[Consulta]\nSELECT CODIGO, DESCRIPCION, IMPORTE FROM t WHERE {Seleccion}\n"
    "[Encabezado de pagina]\nLinea negrita 12 = Empresa | | FACTURA\n"
    "[Columnas]\nColumna = Código | CODIGO | 10\nColumna = Descripción | DESCRIPCION | 40\n"
    "Columna = Importe | IMPORTE | 10 | moneda\n"
    "[Pie del reporte]\nBloque\nRaya\nLinea = Son: pesos\nLinea = | | Subtotal: {suma IMPORTE moneda}\n"
    "Linea negrita 11 = | | Total: {suma IMPORTE moneda}\nEspacio 30\nLinea = CAE Nº: 1234\n"
    "Linea cursiva = Comprobante autorizado\nFinBloque\n"
    "[Pie de pagina]\nLinea = ORIGINAL | | Página {#Pagina} de {#Paginas}\n");

// Every length from a page and a half of rows to four pages: wherever the rows end, the foot is whole
// on one page; a page that holds only the foot has no column titles; no row touches the page's foot.
TEST(ReportBloques, TheFootStaysTogetherWhereverTheRowsEnd)
{
    int maximo = 0, soloPie = 0;
    for (int n = 20; n <= 230; ++n) {
        SCOPED_TRACE(n);
        QList<QVariantList> filas;
        for (int i = 1; i <= n; ++i)
            filas.append({QStringLiteral("A%1").arg(i), QStringLiteral("Artículo %1").arg(i), 100});
        const auto hojas = Hojas(Arma(kFactura, Filas({"CODIGO", "DESCRIPCION", "IMPORTE"}, filas)));
        maximo = qMax(maximo, int(hojas.size()));
        int conPie = -1, articulos = 0;
        for (int h = 0; h < hojas.size(); ++h) {
            const auto &hoja = hojas.at(h);
            articulos += Cuenta(hoja, QStringLiteral("Artículo "));
            if (Tiene(hoja, QStringLiteral("Son: pesos"))) {
                ASSERT_EQ(conPie, -1);
                conPie = h;
            }
            const bool titulos = Tiene(hoja, QStringLiteral("Descripción"));
            EXPECT_EQ(titulos, Tiene(hoja, QStringLiteral("Artículo "))) << "hoja " << h + 1;
            // The page's foot a gap below the last row.
            int ultimaFila = 0, pie = 0;
            for (const LineaLeida &l : hoja) {
                if (l.texto.contains(QStringLiteral("Artículo ")))
                    ultimaFila = l.y;
                if (l.texto.contains(QStringLiteral("ORIGINAL")))
                    pie = l.y;
            }
            EXPECT_GE(pie - ultimaFila, 15) << "hoja " << h + 1;
        }
        ASSERT_GE(conPie, 0);
        EXPECT_EQ(articulos, n);
        for (const char *parte : {"Subtotal: ", "Total: ", "CAE Nº: 1234", "Comprobante autorizado"})
            EXPECT_TRUE(Tiene(hojas.at(conPie), QString::fromUtf8(parte))) << parte;
        soloPie += Tiene(hojas.at(conPie), QStringLiteral("Artículo ")) ? 0 : 1;
    }
    EXPECT_GE(maximo, 4);
    EXPECT_GT(soloPie, 0) << "some lengths leave the foot alone on a page";
}

// A report without rows whose foot is one block: one taller than the room under the first page's column
// titles but not than a page goes whole to the next page, and the titles, with nothing under them, are
// left out; only a block taller than a page is split.
TEST(ReportBloques, AFootBlockOfAReportWithoutRowsIsNotSplitUnderTheTitles)
{
    int enLaSegunda = 0;
    bool partido = false;
    for (int mm = 250; mm <= 290; ++mm) {
        SCOPED_TRACE(mm);
        const QString diseno =
            QStringLiteral(
                "[Reporte]\nLetra = 8\nTotal =\n[Consulta]\nSELECT CODIGO FROM t WHERE {Seleccion}\n"
                "[Columnas]\nColumna = Código | CODIGO | 10\n[Pie del reporte]\nBloque\n"
                "Linea = Primera\nEspacio %1\nEspacio %2\nLinea = Última\nFinBloque\n")
                .arg(mm / 2)
                .arg(mm - mm / 2);
        const auto hojas = Hojas(Arma(diseno, Filas({"CODIGO"}, {})));
        int primera = -1, ultima = -1;
        for (int h = 0; h < hojas.size(); ++h) {
            if (Tiene(hojas.at(h), QStringLiteral("Primera")))
                primera = h;
            if (Tiene(hojas.at(h), QStringLiteral("Última")))
                ultima = h;
        }
        ASSERT_GE(primera, 0);
        if (primera != ultima) {
            partido = true;
            continue;
        }
        EXPECT_FALSE(partido) << "a shorter block was split";
        if (primera == 1) {
            ++enLaSegunda;
            EXPECT_FALSE(Tiene(hojas.at(0), QStringLiteral("Código"))) << "titles with nothing under them";
        }
    }
    EXPECT_GT(enLaSegunda, 0);
    EXPECT_TRUE(partido) << "some heights are taller than a page";
}

// Two blocks one after the other are two: wherever the rows end, each stays whole on one page, and
// some lengths leave the first on the rows' page and take only the second to the next.
TEST(ReportBloques, TwoBlocksInARowAreKeptEachOnItsOwn)
{
    const QString diseno = QStringLiteral(
        "[Reporte]\nLetra = 8\nTotal =\n"
        "[Consulta]\nSELECT CODIGO FROM t WHERE {Seleccion}\n"
        "[Columnas]\nColumna = Código | CODIGO | 10\n"
        "[Pie del reporte]\nBloque\nLinea = Primero 1\nEspacio 30\nLinea = Primero 2\nFinBloque\n"
        "Bloque\nLinea = Segundo 1\nEspacio 30\nLinea = Segundo 2\nFinBloque\n");
    int separados = 0;
    for (int n = 40; n <= 90; ++n) {
        SCOPED_TRACE(n);
        QList<QVariantList> filas;
        for (int i = 1; i <= n; ++i)
            filas.append({QStringLiteral("A%1").arg(i)});
        const auto hojas = Hojas(Arma(diseno, Filas({"CODIGO"}, filas)));
        const auto hojaDe = [&](const char *texto) {
            for (int h = 0; h < hojas.size(); ++h) {
                if (Tiene(hojas.at(h), QString::fromUtf8(texto)))
                    return h;
            }
            return -1;
        };
        ASSERT_GE(hojaDe("Primero 1"), 0);
        EXPECT_EQ(hojaDe("Primero 1"), hojaDe("Primero 2"));
        EXPECT_EQ(hojaDe("Segundo 1"), hojaDe("Segundo 2"));
        EXPECT_LE(hojaDe("Segundo 1") - hojaDe("Primero 1"), 1);
        separados += hojaDe("Segundo 1") > hojaDe("Primero 1") ? 1 : 0;
    }
    EXPECT_GT(separados, 0);
}

// A block without lines keeps nothing together: at the end of a report whose last line ran past its
// page, it adds no blank page.
TEST(ReportBloques, AnEmptyBlockAddsNoPage)
{
    const QString diseno = QStringLiteral("[Reporte]\nHoja = horizontal\nTotal =\n"
                                          "[Consulta]\nSELECT CODIGO FROM t WHERE {Seleccion}\n"
                                          "[Columnas]\nColumna = Código | CODIGO | 10\n"
                                          "[Pie del reporte]\nEspacio 250\nBloque\nFinBloque\n");
    // The rows' page, and the blank line too tall for any page on one of its own.
    EXPECT_EQ(Arma(diseno, Filas({"CODIGO"}, {{QStringLiteral("A1")}})).cantidad(), 2);
}

// One line per value of the rate, in the order of the values, each with the sums of its rows; a line
// "si" only where its field has a value.
TEST(ReportBloques, ALinePerValueWithItsOwnSums)
{
    const QString layout =
        QStringLiteral("[Reporte]\nLetra = 8\nTotal =\n"
                       "[Consulta]\nSELECT CODIGO, TASA, IVA, NOTA FROM t WHERE {Seleccion}\n"
                       "[Columnas]\nColumna = Código | CODIGO | 10\n"
                       "[Pie del reporte]\nLinea por TASA = | | IVA {TASA cantidad} %: {suma IVA moneda}\n"
                       "Linea si NOTA = Nota: {NOTA}\nLinea si CODIGO = Último: {CODIGO}\nLinea = Fin\n");
    const auto hojas = Hojas(Arma(
        layout, Filas({"CODIGO", "TASA", "IVA", "NOTA"}, {{"A", 21.0, 21.0, QVariant()},
                                                          {"B", 10.5, 21.0, QVariant()},
                                                          {"C", QVariant(), QVariant(), QVariant()},
                                                          {"D", QStringLiteral("21"), 21.004, QVariant()},
                                                          {"E", 27.0, 2.7, QVariant()}})));
    ASSERT_EQ(hojas.size(), 1);
    QStringList pie;
    static const QRegularExpression texto(QStringLiteral("^\\[[^\\]]*\\]\\s+\\d+ (.*)$"));
    for (const LineaLeida &l : hojas.at(0)) {
        if (l.texto.contains(QStringLiteral("IVA ")) || l.texto.contains(QStringLiteral("Nota")) ||
            l.texto.contains(QStringLiteral("Último")) || l.texto.contains(QStringLiteral("Fin")))
            pie << texto.match(l.texto).captured(1);
    }
    EXPECT_EQ(pie.join(u'|').toStdString(), "IVA 10,5 %: 21,00|IVA 21 %: 42,00|IVA 27 %: 2,70|Último: E|Fin");
    // Each line of the foot right under the one before: the hidden line took no room.
    int antes = 0;
    for (const LineaLeida &l : hojas.at(0)) {
        if (l.texto.contains(QStringLiteral("Último"))) {
            EXPECT_NEAR(l.y - antes, 10.4, 1) << l.texto.toStdString();
        }
        if (l.texto.contains(QStringLiteral("IVA ")))
            antes = l.y;
    }
}

// Lines per rate that add up to the document's VAT as printed: the cent rounding leaves goes to one
// of them, what no rate explains is a line of its own, a rate whose VAT is nothing has no line, and
// lines that claim more than the document's VAT give way to the VAT whole. The line after them stands
// right under the last one shown.
TEST(ReportBloques, LinesPerValueAddUpToTheirTotal)
{
    const QString layout =
        QStringLiteral("[Reporte]\nLetra = 8\nTotal =\n"
                       "[Consulta]\nSELECT CODIGO, TASA, IVA, IVADOC FROM t WHERE {Seleccion}\n"
                       "[Columnas]\nColumna = Código | CODIGO | 10\n"
                       "[Pie del reporte]\nBloque\nLinea = Son: pesos\n"
                       "Linea por TASA cuadra IVADOC = | | IVA {TASA cantidad} %: $ {suma IVA moneda}\n"
                       "Linea resto TASA = | | IVA: $ {suma IVA moneda}\nLinea = | | Total\nFinBloque\n");
    struct Fila {
        QVariant tasa, iva;
    };
    const struct Caso {
        const char *nombre;
        QVector<Fila> filas;
        double ivaDocumento;
        const char *esperado; // the VAT lines, in order, "|" between them
    } casos[] = {
        // Five lines rounded one by one by the program that made the document: 840,24, not 840,25.
        {"redondeo",
         {{21.0, 210.063}, {21.0, 210.063}, {10.5, 105.0315}, {21.0, 210.063}, {10.5, 105.0315}},
         840.24,
         "IVA 10,5 %: $ 210,06|IVA 21 %: $ 630,18"},
        {"sin_alicuota", {{21.0, 21.0}, {QVariant(), QVariant()}}, 71.0, "IVA 21 %: $ 21,00|IVA: $ 50,00"},
        {"exento", {{0.0, 0.0}, {21.0, 21.0}}, 21.0, "IVA 21 %: $ 21,00"},
        {"de_mas", {{21.0, 21.0}}, 10.0, "IVA: $ 10,00"},
        {"sin_renglones", {{QVariant(), QVariant()}}, 37498.4, "IVA: $ 37.498,40"},
        {"sin_iva", {{21.0, 21.0}}, 0.0, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QList<QVariantList> filas;
        int n = 0;
        for (const Fila &f : c.filas)
            filas.append({QStringLiteral("A%1").arg(++n), f.tasa, f.iva, c.ivaDocumento});
        const auto hojas = Hojas(Arma(layout, Filas({"CODIGO", "TASA", "IVA", "IVADOC"}, filas)));
        ASSERT_EQ(hojas.size(), 1);
        QStringList iva;
        int son = 0, total = 0, lineas = 0;
        static const QRegularExpression texto(QStringLiteral("^\\[[^\\]]*\\]\\s+\\d+ (.*)$"));
        for (const LineaLeida &l : hojas.at(0)) {
            if (l.texto.contains(QStringLiteral("IVA"))) {
                iva << texto.match(l.texto).captured(1);
                ++lineas;
            }
            if (l.texto.contains(QStringLiteral("Son: pesos")))
                son = l.y;
            if (l.texto.contains(QStringLiteral("Total")))
                total = l.y;
        }
        EXPECT_EQ(iva.join(u'|').toStdString(), c.esperado);
        EXPECT_NEAR(total - son, 10.4 * (lineas + 1), 1.5) << "lugar sólo para las líneas que salen";
    }
}

// A field of [Campos] takes, row by row, the column its name gives: the rate column of each document's
// currency, whichever the query brought. A code without a column, or without a value (which would name
// the column "MONEDA" alone), gives nothing, and a line "si" on it does not show.
TEST(ReportBloques, AFieldOfCamposReadsTheColumnItsRowNames)
{
    const QString layout = QStringLiteral(
        "[Reporte]\nLetra = 8\nTotal =\n"
        "[Consulta]\nSELECT DOC, CODIGO, MONEDA, MONEDA2, MONEDA3 FROM t WHERE {Seleccion}\n"
        "[Campos]\nCOTIZACION = MONEDA{CODIGO}\n"
        "[Grupo]\nCampo = DOC\nEncabezado si COTIZACION = Documento {DOC}: {COTIZACION importe}\n"
        "[Columnas]\nColumna = Documento | DOC | 10\n");
    const auto hojas = Hojas(Arma(layout, Filas({"DOC", "CODIGO", "MONEDA", "MONEDA2", "MONEDA3"},
                                                {{"D2", QStringLiteral("2 "), "$", 350.75, 1210.25},
                                                 {"D3", 3, "$", 350.75, 1210.25},
                                                 {"D4", QStringLiteral("4"), "$", 350.75, 1210.25},
                                                 {"D1", QVariant(), "$", 350.75, 1210.25},
                                                 {"D5", QStringLiteral("3"), "$", 350.75, QVariant()}})));
    ASSERT_EQ(hojas.size(), 1);
    QStringList leidas;
    for (const LineaLeida &l : hojas.at(0)) {
        if (l.texto.contains(QStringLiteral("Documento D")))
            leidas << l.texto.mid(l.texto.indexOf(QStringLiteral("Documento D")));
    }
    EXPECT_EQ(leidas.join(u'|').toStdString(), "Documento D2: 350,75|Documento D3: 1.210,25");
}

// What the layout reader refuses about blocks and lines per value, and says where.
TEST(ReportBloques, BadBlocksAndLinesPerValueAreRefused)
{
    const QString base = QStringLiteral("[Consulta]\nSELECT A FROM t WHERE {Seleccion}\n"
                                        "[Columnas]\nColumna = A | A | 10\n");
    const struct {
        const char *texto;
        const char *error;
    } casos[] = {
        {"[Pie del reporte]\nBloque\nLinea = a\n", "falta el \"FinBloque\""},
        {"[Pie del reporte]\nLinea = a\nFinBloque\n", "\"FinBloque\" sin su \"Bloque\""},
        {"[Pie del reporte]\nBloque\nBloque\nFinBloque\nFinBloque\n", "dentro de otro"},
        {"[Pie de pagina]\nBloque\nFinBloque\n", "no va en el encabezado ni en el pie de página"},
        {"[Encabezado del reporte]\nLinea por A = {A}\n", "va en el [Pie del reporte]"},
        {"[Grupo]\nCampo = A\nPie por A = {A}\n", "va en el [Pie del reporte]"},
        {"[Pie del reporte]\nLinea si = {A}\n", "falta el campo después de \"si\""},
        {"[Pie del reporte]\nBloque = x\nFinBloque\n", "va solo en su línea"},
        {"[Pie del reporte]\nLinea cuadra A = {suma A}\n", "\"cuadra\" va en una línea \"por CAMPO\""},
        {"[Pie del reporte]\nLinea por A cuadra A = {suma A} y {suma A}\n", "una sola {suma CAMPO}"},
        {"[Pie del reporte]\nLinea por A cuadra A = {A}\n", "una sola {suma CAMPO}"},
        {"[Pie del reporte]\nLinea resto A = {suma A}\nLinea por A cuadra A = {suma A}\n",
         "va después de una línea \"por A cuadra"},
        {"[Pie del reporte]\nLinea por A = {suma A}\nLinea resto A = {suma A}\n", "va después de una línea"},
        {"[Encabezado del reporte]\nLinea resto A = x\n", "va en el [Pie del reporte]"},
        {"[Grupo]\nCampo = A\nPie resto A = x\n", "va en el [Pie del reporte]"},
        {"[Pie del reporte]\nLinea por A resto A = x\n", "no las dos"},
        {"[Campos]\nB\n", "se esperaba \"NOMBRE = COLUMNA{CAMPO}\""},
        {"[Campos]\nB = MONEDA{A fecha}\n", "lleva letras, números y {CAMPO}"},
        {"[Campos]\nB = MONEDA-{A}\n", "lleva letras, números y {CAMPO}"},
        {"[Campos]\nB = X{A}\nB = Y{A}\n", "ya está en [Campos]"},
        {"[Campos]\nB = X{A}\n[Grupo]\nCampo = B\n", "va sólo en el texto de las líneas"},
        {"[Campos]\nB = X{A}\n[Pie del reporte]\nLinea = {suma B}\n", "va sólo en el texto de las líneas"},
    };
    for (const auto &c : casos) {
        ReportLayout l;
        QString error;
        EXPECT_FALSE(l.parse(base + QString::fromUtf8(c.texto), QStringLiteral("x"), &error)) << c.texto;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("línea "))) << error.toStdString();
    }
}

// A heading text of 9,000 characters takes the lines it needs and goes on over the next pages: every
// word once, in order, nothing cut; the column titles come after it.
TEST(ReportBloques, ALongHeadingTextGoesOnOverThePages)
{
    QStringList palabras;
    for (int i = 1; i <= 1000; ++i)
        palabras << QStringLiteral("palabra%1").arg(i);
    const QString layout =
        QStringLiteral("[Reporte]\nLetra = 8\nTotal =\n"
                       "[Consulta]\nSELECT CODIGO, OBS FROM t WHERE {Seleccion}\n"
                       "[Encabezado de pagina]\nLinea = Empresa | | Página {#Pagina} de {#Paginas}\n"
                       "[Encabezado del reporte]\nLinea ajustar = Observaciones: {OBS}\n"
                       "[Columnas]\nColumna = Código | CODIGO | 10\n"
                       "[Pie de pagina]\nLinea = Pie\n");
    const auto hojas = Hojas(Arma(layout, Filas({"CODIGO", "OBS"}, {{"A1", palabras.join(u' ')}})));
    ASSERT_GE(hojas.size(), 2);
    QString todo;
    for (const auto &hoja : hojas)
        for (const LineaLeida &l : hoja)
            todo += u' ' + l.texto;
    EXPECT_FALSE(todo.contains(QStringLiteral("..."))) << "nada cortado";
    qsizetype desde = 0;
    for (const QString &w : std::as_const(palabras)) {
        const qsizetype en = todo.indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(w)), desde);
        ASSERT_GE(en, 0) << w.toStdString();
        desde = en;
    }
    // The titles and the row after the whole text, on the page where it ends.
    EXPECT_FALSE(Tiene(hojas.at(0), QStringLiteral("Código")));
    EXPECT_TRUE(Tiene(hojas.last(), QStringLiteral("Código")));
    EXPECT_TRUE(Tiene(hojas.last(), QStringLiteral("A1")));
    EXPECT_TRUE(Tiene(hojas.last(), QStringLiteral("palabra1000")));
}

// A customer's name in capitals beside the tax number: it wraps within the room the right part leaves,
// the account code and the tax number whole, nothing drawn over the other.
TEST(ReportBloques, ALeftPartWrapsClearOfTheRightPart)
{
    const QString nombre = QStringLiteral("FRIGORIFICO Y MATADERO REGIONAL DEL NOROESTE PAMPEANO SOCIEDAD "
                                          "ANONIMA COMERCIAL E INDUSTRIAL DE CARNES");
    ASSERT_GE(nombre.size(), 98);
    const QString layout = QStringLiteral("[Reporte]\nLetra = 8\nTotal =\n"
                                          "[Consulta]\nSELECT NOMBRE, CODIGOCUENTA FROM t WHERE {Seleccion}\n"
                                          "[Encabezado de pagina]\nLinea ajustar = Señor(es): {NOMBRE} "
                                          "({CODIGOCUENTA}) | | CUIT: 30-71234567-9\n"
                                          "Linea = Siguiente\n"
                                          "[Columnas]\nColumna = Cuenta | CODIGOCUENTA | 10\n");
    const ReportPages p =
        Arma(layout, Filas({"NOMBRE", "CODIGOCUENTA"}, {QVariantList{nombre, QStringLiteral("13001")}}));
    const auto hojas = Hojas(p);
    ASSERT_EQ(hojas.size(), 1);
    const QString texto = TextoDePaginas(p);
    EXPECT_FALSE(texto.contains(QStringLiteral("..."))) << texto.toStdString();
    // The tax number whole, on the name's first line.
    static const QRegularExpression cuit(QStringLiteral("\\| (\\d+) CUIT: 30-71234567-9$"));
    const auto m = cuit.match(hojas.at(0).value(0).texto);
    ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
    const int xCuit = m.captured(1).toInt();
    // Each line of the name ends before the tax number begins.
    EstiloTexto e;
    e.tamano = 8;
    QStringList lineas;
    for (const LineaLeida &l : hojas.at(0)) {
        if (l.texto.startsWith(QStringLiteral("[8]    28 "))) {
            const QString izquierda = l.texto.mid(10).section(QStringLiteral(" | "), 0, 0);
            lineas << izquierda;
            EXPECT_LT(28 + MetricasHelvetica::ancho(izquierda, e) / 10, xCuit) << izquierda.toStdString();
        }
    }
    EXPECT_GE(lineas.size(), 3) << texto.toStdString(); // two of the name, then "Siguiente"
    EXPECT_EQ(lineas.mid(0, lineas.size() - 1).join(u' ').toStdString(),
              (QStringLiteral("Señor(es): ") + nombre + QStringLiteral(" (13001)")).toStdString());
}

// Two copies of a receipt, each of three pages: every page says which copy it is and which of its
// pages, and a copy's foot moved to a page of its own still says its copy.
TEST(ReportBloques, EveryPageNamesItsCopyAndCountsItsPages)
{
    const QString layout = QStringLiteral(
        "[Reporte]\nLetra = 8\nTotal =\n"
        "[Consulta]\nSELECT COPIA, NOMBRECOPIA, APLICADO, IMPORTE FROM t WHERE {Seleccion}\n"
        "[Encabezado de pagina]\nLinea = RECIBO | | Hoja {#Pagina} de {#Paginas}\n"
        "[Grupo]\nCampo = COPIA\nNuevaPagina = si\nSumas = si\nPie Bloque\nPie negrita = Totales\n"
        "Pie Espacio 40\nPie = {NOMBRECOPIA} | | Firma\nPie FinBloque\n"
        "[Columnas]\nColumna = Comprobante | APLICADO | 20\nColumna = Importe | IMPORTE | 10 | moneda suma\n"
        "[Pie de pagina]\nLinea = {NOMBRECOPIA} | | Página {#PaginaDelGrupo} de {#PaginasDelGrupo}\n");
    for (const int n : {90, 150}) {
        SCOPED_TRACE(n);
        QList<QVariantList> filas;
        for (const char *copia : {"1", "2"})
            for (int i = 1; i <= n; ++i)
                filas.append({copia, QString::fromLatin1(*copia == '1' ? "ORIGINAL" : "DUPLICADO"),
                              QStringLiteral("FC-0002-%1").arg(i, 8, 10, QLatin1Char('0')), 10});
        const auto hojas = Hojas(Arma(layout, Filas({"COPIA", "NOMBRECOPIA", "APLICADO", "IMPORTE"}, filas)));
        ASSERT_EQ(hojas.size() % 2, 0);
        const int porCopia = int(hojas.size()) / 2;
        ASSERT_GE(porCopia, 2);
        for (int h = 0; h < hojas.size(); ++h) {
            const QString copia = h < porCopia ? QStringLiteral("ORIGINAL") : QStringLiteral("DUPLICADO");
            const QString numero = QStringLiteral("Página %1 de %2").arg(h % porCopia + 1).arg(porCopia);
            bool visto = false;
            for (const LineaLeida &l : hojas.at(h))
                visto = visto || (l.texto.contains(copia) && l.texto.endsWith(numero));
            EXPECT_TRUE(visto) << "hoja " << h + 1 << ": " << copia.toStdString() << ' '
                               << numero.toStdString();
            EXPECT_FALSE(
                Tiene(hojas.at(h), h < porCopia ? QStringLiteral("DUPLICADO") : QStringLiteral("ORIGINAL")))
                << "hoja " << h + 1;
        }
        // Each copy's totals and signature together, on that copy's last page.
        EXPECT_TRUE(Tiene(hojas.at(porCopia - 1), QStringLiteral("Totales")));
        EXPECT_TRUE(Tiene(hojas.at(porCopia - 1), QStringLiteral("Firma")));
        EXPECT_TRUE(Tiene(hojas.last(), QStringLiteral("Totales")));
    }
}

} // namespace
