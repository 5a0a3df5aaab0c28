/*
 * Tests the buffer-printing helper routines against tables of inputs and expected outputs: RTF
 * accent escapes, splitting serial and lot lists, AFIP receipt and document codes, fixed-width
 * AS400 numbers, hour formatting by a configured separator, resolving paths against the program
 * folder, and copying file bytes into recordset fields. Most tests loop over a case array and tag
 * each failed expectation with its input. The hour and file tests run on the fixture database
 * through gConexion, and the file tests also write into a temporary folder.
 */
#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "Formatos.h"
#include "Globales.h"
#include "LlenadoBuffer.h"
#include "RutinasBuffer.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(ReemplazaEscapesRtf, AcentosYUSinTilde)
{
    struct Caso {
        const char *texto, *esperado;
    } casos[] = {
        {"Camion r\\E1pido \\f3 men\\fa", "Camion rápido ó men\\fa"}, // "\fa" is not one of the four
        {"Último", "ultimo"},                                         // the capital matches "ú" too
        {"\\ed\\e9 y \\e1", "íé y á"},
        {"sin escapes", "sin escapes"},
    };
    for (const Caso &c : casos) {
        QString texto = QString::fromUtf8(c.texto);
        // Both the returned text and the argument are checked, because the routine rewrites the
        // string it is given as well as returning it.
        EXPECT_EQ(ReemplazaEscapesRtf(texto), QString::fromUtf8(c.esperado)) << c.texto;
        EXPECT_EQ(texto, QString::fromUtf8(c.esperado)) << "the argument receives it too";
    }
}

TEST(Cuenta_Series_Y_Lotes, SeparaEnEntradasConUnaVaciaAlFinal)
{
    // A leading pipe and outer blanks are dropped, entries are trimmed, an empty entry between two
    // pipes is kept, and one empty entry always closes the list, even for empty input.
    struct Caso {
        const char *texto;
        QStringList lista;
    } casos[] = {
        {"", {""}},
        {"A", {"A", ""}},
        {"|A| B |", {"A", "B", ""}},
        {"A||B", {"A", "", "B", ""}},
        {"  |L1|L2  ", {"L1", "L2", ""}},
    };
    for (const Caso &c : casos) {
        QString texto = QString::fromUtf8(c.texto);
        // The list starts with a stray entry, so the test proves the routine replaces the list
        // rather than appending to it.
        QStringList lista{QStringLiteral("basura")};
        Cuenta_Series_Y_Lotes(texto, lista);
        EXPECT_EQ(lista, c.lista) << c.texto;
    }
}

TEST(Cuenta_Series_Lotes, LotesConCantidadPositiva)
{
    // Series and quantities pair by position, and each series whose quantity is above zero is
    // returned followed by one blank: "L1|L2|L3" with "2|0|1" gives "L1 L3 ". Since "1,5" counts
    // as positive, quantities are read with a decimal comma.
    struct Caso {
        const char *series, *cantidades, *esperado;
    } casos[] = {
        {"L1|L2|L3", "2|0|1", "L1 L3 "}, {"|L1|L2|L3", "|5|0|2", "L1 L3 "}, {"L1|L2|L3", "", ""},
        {"L1|L2|L3", "1", "L1 "},      // no quantity for the others
        {"L1ÿ|L2", "1|1,5", "L1 L2 "}, // the fill character of code 255 goes
        {"S1|S2", "AB-12|2", "S2 "},   // a serial number where a quantity goes is not positive
        {"L1|L2", "-3|0", ""},
    };
    for (const Caso &c : casos) {
        QString series = QString::fromUtf8(c.series), cantidades = QString::fromUtf8(c.cantidades);
        EXPECT_EQ(Cuenta_Series_Lotes(series, cantidades), QString::fromUtf8(c.esperado))
            << c.series << " / " << c.cantidades;
        // The routine is expected to strip the 0xFF filler from the series argument itself, not
        // only from its result.
        EXPECT_FALSE(series.contains(QChar(0xFF)));
    }
}

TEST(CodigoCpteAfip, TipoLetraYFacturaDeCredito)
{
    // Type and letter match without regard to case and with blanks trimmed, so "fc " with "a"
    // gives the same 1 as "FC" with "A". The credit flag selects a different code, and a
    // combination with no code, such as letter E with the flag, yields 0.
    struct Caso {
        const char *tc, *letra;
        bool credito;
        int codigo;
    } casos[] = {
        {"FC", "A", false, 1},  {"FC", "B", false, 6},  {"FC", "C", false, 11}, {"ND", "A", false, 2},
        {"NC", "B", false, 8},  {"NC", "C", false, 13}, {"FC", "E", false, 19}, {"FC", "M", false, 51},
        {"FC", "A", true, 201}, {"ND", "B", true, 207}, {"NC", "C", true, 213}, {"FCE", "B", false, 206},
        {"fc ", "a", false, 1}, {"RM", "R", false, 0},  {"FC", "X", false, 0},  {"FC", "E", true, 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CodigoCpteAfip(QString::fromLatin1(c.tc), QString::fromLatin1(c.letra), c.credito),
                  c.codigo)
            << c.tc << c.letra << c.credito;
}

TEST(CodigoDocAfip, NombreOCodigoDelDocumento)
{
    // The document type may be a name, in any case and with blanks around it, or the numeric code
    // as text; empty and unknown texts both give 99.
    struct Caso {
        const char *tipo;
        int codigo;
    } casos[] = {{"CUIT", 80},      {"80", 80}, {"dni", 96}, {" CUIL ", 86},
                 {"Pasaporte", 94}, {"", 99},   {"OTRO", 99}};
    for (const Caso &c : casos)
        EXPECT_EQ(CodigoDocAfip(QString::fromLatin1(c.tipo)), c.codigo) << c.tipo;
}

TEST(FormatoNroAS400, DigitosFijosConComaDecimal)
{
    // The inputs are written with a comma, so these cases only hold while the configured decimal
    // separator is one.
    ASSERT_EQ(SeparadorDecimal(), QStringLiteral(","));
    // The result has enteros plus decimales digits, zero-padded on the left, so "1234,5" with 13
    // and 2 gives thirteen whole digits then "50". A minus sign goes in front and is not counted
    // in the width, as "-5,5" with 3 and 2 shows: "-00550".
    struct Caso {
        const char *valor;
        int enteros, decimales;
        const char *esperado;
    } casos[] = {
        {"1234,5", 13, 2, "000000000123450"},
        {"1234", 13, 2, "000000000123400"},
        {"12,3456789", 13, 6, "0000000000012345678"}, // cut, not rounded
        {"-5,5", 3, 2, "-00550"},
        {"12,9", 5, 0, "00012"},
        {"350,75", 13, 6, "0000000000350750000"},
        {"12,5", 13, 2, "000000000001250"},
        {"123456,", 3, 2, "12345600"}, // more digits than the width keep them all
        {"abc", 4, 2, "000000"},
        // Whole parts past fifteen digits (a 25-digit amount, 2^63, an exponent) are refused with the
        // empty text; fifteen digits still pass whole.
        {"1234567890123456789012345,67", 13, 2, ""},
        {"-1234567890123456789012345,67", 13, 2, ""},
        {"9223372036854775808", 13, 2, ""},
        {"1e30", 13, 2, ""},
        {"1e999", 13, 2, ""},
        {"1000000000000000,00", 13, 2, ""},
        {"999999999999999,99", 13, 2, "99999999999999999"},
        {"-999999999999999,5", 13, 2, "-99999999999999950"},
        // As a large amount reaches text: split at its real decimal point, not at the mantissa's.
        {"1.2345678901234568e+24", 13, 2, ""},
        {"1,5e3", 13, 2, "000000000150000"},
        {"-2.5E-1", 3, 2, "00025"}, // as "-0,25": the whole part is 0
    };
    for (const Caso &c : casos)
        EXPECT_EQ(FormatoNroAS400(QString::fromLatin1(c.valor), c.enteros, c.decimales),
                  QString::fromLatin1(c.esperado))
            << c.valor;
}

// This fixture rewrites the SeparadorHora key of TA_CONFIGURACION before each hour case.
class ConBase : public ConBaseDePrueba
{
protected:
    void Separador(const char *valor)
    {
        // The old row is deleted first, so each case sees at most one SeparadorHora row, and a
        // null value leaves the key missing.
        base.ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'SeparadorHora'"));
        if (valor) {
            ASSERT_TRUE(gConexion.Ejecutar(
                QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SeparadorHora', ?)"),
                nullptr, {QString::fromLatin1(valor)}));
        }
    }
};

TEST_F(ConBase, FmtHorasSegunElSeparador)
{
    // Take 90 minutes, which is one hour and thirty. A missing or blank separator prints "01:30",
    // and "." prints decimal hours, "1.50", with no leading zero below one hour. Any other text
    // goes between the two parts as given.
    struct Caso {
        const char *separador; // nullptr: the key is missing
        double minutos;
        const char *esperado;
    } casos[] = {
        {nullptr, 90, "01:30"},   {nullptr, 5, "00:05"},    {nullptr, 6000, "100:00"}, {"  ", 90, "01:30"},
        {".", 90, "1.50"},        {".", 30, ".50"},         {".", 0, ".00"},           {"h", 90, "01h30"},
        {" - ", 90, "01 - 30"},   {nullptr, 90.5, "01:30"}, // halves to the even minute
        {nullptr, 91.5, "01:32"},
    };
    for (const Caso &c : casos) {
        Separador(c.separador);
        EXPECT_EQ(FmtHoras(c.minutos), QString::fromLatin1(c.esperado))
            << (c.separador ? c.separador : "-") << c.minutos;
        // The same from a recordset's value read in its own type.
        EXPECT_EQ(FmtHoras(ValorCampo::Real(c.minutos, Clase::Real)), QString::fromLatin1(c.esperado));
    }
    // Text, a null QVariant, a text field and an empty field value are all refused with
    // ErrorSistema rather than formatted.
    EXPECT_THROW(FmtHoras(QStringLiteral("una hora")), ErrorSistema);
    EXPECT_THROW(FmtHoras(QVariant()), ErrorSistema);
    EXPECT_THROW(FmtHoras(ValorCampo::Bytes(TipoCelda::Texto, "una hora", Clase::Texto)), ErrorSistema);
    EXPECT_THROW(FmtHoras(ValorCampo()), ErrorSistema);
}

TEST(RutaAbsoluta, ArchivosYCarpetasContraLaCarpetaDelPrograma)
{
    QTemporaryDir dir;
    // The program folder is read from this variable, pointed here at a fresh temporary folder so
    // the expected paths are known. It is unset at the end so later tests do not inherit it.
    qputenv("SUITE_PROGRAM_DIR", dir.path().toUtf8());
    const QString p = dir.path() + u'/';
    struct Caso {
        QString ruta, esperada;
    } casos[] = {
        {"ab", ""},
        {"logo.jpg", p + "logo.jpg"},
        {" logo.jpg", p + " logo.jpg"}, // a missing RutaImagenes reads as one blank
        {"/srv/imagenes/x.jpg", "/srv/imagenes/x.jpg"},
        {"\\\\servidor\\compartida\\x.jpg", "\\\\servidor\\compartida\\x.jpg"},
        {"D:\\x.jpg", "D:\\x.jpg"},
        {"Imagenes", p + "Imagenes/"},
        {"/srv/Imagenes", "/srv/Imagenes/"},
        {"/srv/Imageneslogo.jpg", "/srv/Imageneslogo.jpg"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(RutaAbsoluta(c.ruta), c.esperada) << c.ruta.toStdString();
    qunsetenv("SUITE_PROGRAM_DIR");
}

// The byte columns of a new picture row.
class ArchivoACampoTest : public ConBaseDePrueba
{
protected:
    QString Archivo(const QString &nombre, const QByteArray &bytes)
    {
        // Writes the bytes to a file in the fixture's temporary folder and returns its path; the
        // file is closed when f leaves scope, before the caller reads it.
        const QString ruta = QDir(dir.path()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    static QByteArray Bytes(int n)
    {
        // Each byte is i*7 % 251, a sequence that only repeats every 251 bytes, so a shifted or
        // dropped block in the copy changes the content; byte 3, for example, is 21.
        QByteArray b(n, '\0');
        for (int i = 0; i < n; ++i)
            b[i] = char(i * 7 % 251);
        return b;
    }
    QTemporaryDir dir;
};

TEST_F(ArchivoACampoTest, ElCampoRecibeExactamenteLosBytesDelArchivo)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT TOP 0 * FROM AUX_MV_CPTEQR"), rs, Cursor::Dinamico,
                             Bloqueo::Optimista);
    rs.AddNew();
    rs.AsignarValor(QStringLiteral("TC"), QStringLiteral("FC"));
    rs.AsignarValor(QStringLiteral("IDCOMPROBANTE"), QStringLiteral("000200000015A"));
    // The sizes are above 2048, exactly 2048, one byte and an empty file. Each pass overwrites
    // QR_AFIP, but it appends to IMG_AFIP after resetting it to "previo".
    for (int n : {2500, 2048, 1, 0}) {
        const QString ruta = Archivo(QStringLiteral("f%1.png").arg(n), Bytes(n));
        QString error;
        ASSERT_TRUE(ArchivoACampo(rs, QStringLiteral("QR_AFIP"), ruta, &error)) << error.toStdString();
        EXPECT_EQ(rs.Valor(QStringLiteral("QR_AFIP")).toByteArray(), Bytes(n)) << n;
        rs.AsignarValor(QStringLiteral("IMG_AFIP"), QByteArray("previo"));
        // ArchivoACampoPorPartes appends the file to what the field already holds, while
        // ArchivoACampo replaces the field's value.
        ASSERT_TRUE(ArchivoACampoPorPartes(rs, QStringLiteral("IMG_AFIP"), ruta, &error))
            << error.toStdString();
        EXPECT_EQ(rs.Valor(QStringLiteral("IMG_AFIP")).toByteArray(), QByteArray("previo") + Bytes(n)) << n;
    }
    // Only the values from the last pass, the empty file, are saved, so QR_AFIP reads back empty
    // and IMG_AFIP as "previo" alone.
    rs.Update();
    Recordset leido;
    gConexion.AbrirRecordset(QStringLiteral("SELECT QR_AFIP, IMG_AFIP FROM AUX_MV_CPTEQR"), leido);
    ASSERT_FALSE(leido.Eof());
    EXPECT_TRUE(leido.Valor(0).toByteArray().isEmpty());
    EXPECT_EQ(leido.Valor(1).toByteArray(), QByteArray("previo"));
}

TEST_F(ArchivoACampoTest, UnArchivoQueNoSeLeeSeInformaYNoTocaElCampo)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT TOP 0 * FROM AUX_MV_CPTEQR"), rs, Cursor::Dinamico,
                             Bloqueo::Optimista);
    rs.AddNew();
    rs.AsignarValor(QStringLiteral("LOGO_EMPRESA"), QByteArray("antes"));
    QString error;
    const QString falta = QDir(dir.path()).filePath(QStringLiteral("no-esta.png"));
    // A missing file makes both routines return false and name the file in the error text, and the
    // field keeps its earlier bytes.
    EXPECT_FALSE(ArchivoACampo(rs, QStringLiteral("LOGO_EMPRESA"), falta, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no-esta.png"))) << error.toStdString();
    EXPECT_FALSE(ArchivoACampoPorPartes(rs, QStringLiteral("LOGO_EMPRESA"), falta, &error));
    EXPECT_EQ(rs.Valor(QStringLiteral("LOGO_EMPRESA")).toByteArray(), QByteArray("antes"));
}

} // namespace
