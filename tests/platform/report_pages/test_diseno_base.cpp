// A form that starts from a base states only what it changes: the reader puts it in the base's text and
// reads one layout, as if written whole; a mistake names the file and line where the text stands.

#include "ReportLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The base in the folder "bases" beside the forms: a part in the query and one in the page heading.
const char *const kBase = "# Una base\n"
                          "[Reporte]\n"
                          "Titulo = Factura\n"
                          "Letra = 9\n"
                          "[Consulta]\n"
                          "SELECT a.X AS X,\n"
                          "Parte Columnas\n"
                          "       a.Y AS Y\n"
                          "FinParte\n"
                          "FROM T a WHERE {Seleccion}\n"
                          "[Encabezado de pagina]\n"
                          "Parte Titulo\n"
                          "Linea = | FACTURA |\n"
                          "FinParte\n"
                          "Linea = {@Empresa}\n"
                          "[Columnas]\n"
                          "Columna = X | X | 1\n"
                          "[Pie del reporte]\n"
                          "Linea = Total\n";

struct Caso {
    const char *nombre;
    const char *formulario;
    const char *resuelto; // the lines read, without blanks and comments; empty when it fails
    const char *error;    // part of the message
};

const Caso kCasos[] = {
    // The title, a heading line and a line of the query replaced; the rest is the base's.
    {"una linea", "[Reporte]\nBase = Base1\nTitulo = Nota de crédito\n[Parte Titulo]\nLinea = | NOTA |\n",
     "[Reporte]|Titulo = Nota de crédito|Letra = 9|[Consulta]|SELECT a.X AS X,|       a.Y AS Y|"
     "FROM T a WHERE {Seleccion}|[Encabezado de pagina]|Linea = | NOTA ||Linea = {@Empresa}|[Columnas]|"
     "Columna = X | X | 1|[Pie del reporte]|Linea = Total",
     ""},
    {"una parte de la consulta", "[Reporte]\nBase = Base1\n[Parte Columnas]\n       a.Z AS Z\n",
     "[Reporte]|Titulo = Factura|Letra = 9|[Consulta]|SELECT a.X AS X,|       a.Z AS Z|"
     "FROM T a WHERE {Seleccion}|[Encabezado de pagina]|Linea = | FACTURA ||Linea = {@Empresa}|[Columnas]|"
     "Columna = X | X | 1|[Pie del reporte]|Linea = Total",
     ""},
    // A section whole: the foot; one the base has not goes last; a part emptied leaves nothing.
    {"una seccion",
     "[Reporte]\nBase = Base1\nMargen = 5\n[Pie del reporte]\nRaya\nLinea = Son\n"
     "[Pie de pagina]\nLinea = {#Pagina}\n[Parte Titulo]\n",
     "[Reporte]|Titulo = Factura|Letra = 9|Margen = 5|[Consulta]|SELECT a.X AS X,|       a.Y AS Y|"
     "FROM T a WHERE {Seleccion}|[Encabezado de pagina]|Linea = {@Empresa}|[Columnas]|"
     "Columna = X | X | 1|[Pie del reporte]|Raya|Linea = Son|[Pie de pagina]|Linea = {#Pagina}",
     ""},
    {"una base que no esta", "# Un formulario\n[Reporte]\nBase = Otra\n", "",
     "diseño de reporte F, línea 3: no se encontró el diseño base \"Otra\""},
    {"una base que se nombra", "[Reporte]\nBase = ../Base1\n", "", "línea 2: se esperaba \"Base = NOMBRE\""},
    {"una parte que la base no tiene", "[Reporte]\nBase = Base1\n\n[Parte Pie]\nLinea = x\n", "",
     "F, línea 4: la base Base1 no tiene la parte \"Pie\""},
    {"una parte sin base", "[Parte Titulo]\nLinea = x\n", "", "F, línea 1: una sección [Parte Titulo]"},
    // A mistake in the form names the form's line; in the base, the base's.
    {"un error del formulario", "[Reporte]\nBase = Base1\n[Encabezado del reporte]\nLinea rara = x\n", "",
     "F, línea 4: opción desconocida"},
    {"un error de la base", "[Reporte]\nBase = Mala\n", "", "Mala (base de F), línea 3: clave desconocida"},
};

class DisenoConBase : public ::testing::TestWithParam<Caso>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        Escribe(QStringLiteral("bases/Base1.txt"), kBase);
        Escribe(QStringLiteral("bases/Mala.txt"), "[Reporte]\nTitulo = x\nColor = rojo\n");
        // A base that is its own, through another.
        Escribe(QStringLiteral("bases/Ciclo1.txt"), "[Reporte]\nBase = Ciclo2\n");
        Escribe(QStringLiteral("bases/Ciclo2.txt"), "[Reporte]\nBase = ciclo1\n");
    }

    QString Escribe(const QString &nombre, const char *texto)
    {
        const QString ruta = carpeta.filePath(nombre);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        return ruta;
    }

    QTemporaryDir carpeta;
};

TEST_P(DisenoConBase, SeLeeComoUnDisenoEntero)
{
    const Caso &c = GetParam();
    ReportLayout layout;
    QString error;
    const bool leido = layout.cargar(Escribe(QStringLiteral("F.txt"), c.formulario), &error);
    if (*c.error) {
        EXPECT_FALSE(leido);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        return;
    }
    ASSERT_TRUE(leido) << error.toStdString();
    QStringList lineas;
    for (const QString &l : layout.fuenteTexto.split(u'\n')) {
        if (!l.trimmed().isEmpty() && !l.trimmed().startsWith(u'#'))
            lineas << l;
    }
    EXPECT_EQ(lineas.join(u'|'), QString::fromUtf8(c.resuelto));
    EXPECT_EQ(layout.nombre, QStringLiteral("F"));
    // A saved report reads the text as resolved again, with no base to look for.
    ReportLayout guardado;
    ASSERT_TRUE(guardado.parse(layout.fuenteTexto, QStringLiteral("F"), &error)) << error.toStdString();
    EXPECT_EQ(guardado.consulta, layout.consulta);
    EXPECT_EQ(guardado.titulo, layout.titulo);
    EXPECT_EQ(guardado.encabezadoPagina.size(), layout.encabezadoPagina.size());
    EXPECT_EQ(guardado.pieReporte.size(), layout.pieReporte.size());
}

INSTANTIATE_TEST_SUITE_P(Casos, DisenoConBase, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) {
                             QString n = QString::fromUtf8(i.param.nombre);
                             n.replace(u' ', u'_');
                             return n.toStdString();
                         });

TEST_F(DisenoConBase, UnaBaseQueEsSuPropiaBaseSeRechaza)
{
    ReportLayout layout;
    QString error;
    EXPECT_FALSE(layout.cargar(Escribe(QStringLiteral("F.txt"), "[Reporte]\nBase = Ciclo1\n"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("es base de sí mismo"))) << error.toStdString();
}

TEST_F(DisenoConBase, LasPartesMalCerradasNombranSuLinea)
{
    const struct {
        const char *texto, *error;
    } casos[] = {
        {"[Reporte]\nTitulo = x\n[Encabezado de pagina]\nParte A\nLinea = x\n[Columnas]\n",
         "línea 4: falta el \"FinParte\""},
        {"[Encabezado de pagina]\nLinea = x\nFinParte\n", "línea 3: \"FinParte\" sin su \"Parte\""},
        {"[Encabezado de pagina]\nParte A\nParte B\nFinParte\n", "línea 3: una parte no va dentro de otra"},
    };
    for (const auto &c : casos) {
        ReportLayout layout;
        QString error;
        EXPECT_FALSE(layout.parse(QString::fromUtf8(c.texto), QStringLiteral("F"), &error)) << c.texto;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    }
    // A part left open over many lines and sections still names the line that opened it.
    QString largo = QStringLiteral("[Encabezado de pagina]\nParte A\n");
    for (int i = 0; i < 300; ++i)
        largo += QStringLiteral("Linea = %1\n").arg(i);
    largo += QStringLiteral("[Columnas]\nColumna = A | A | 1\n");
    ReportLayout layout;
    QString error;
    EXPECT_FALSE(layout.parse(largo, QStringLiteral("F"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("F, línea 2: falta el \"FinParte\""))) << error.toStdString();
}

} // namespace
