/*
 * Tests the connection list file from text to disk and back. LeeConexionesRegistradas splits text
 * into records, NombreConexion and SeparaPuerto build names and split ports, and LineaParaAgregar
 * forms one appended line. RegistraBaseEnArchivo appends to the file at gRutaBases, and
 * LeeArchivoBases reads that file back. Before each test the fixture points gRutaBases at a file
 * in a fresh temporary directory and clears gPuertoBase, so appends start with no module port;
 * TearDown clears the path again.
 */
#include "ArchivosPrueba.h"
#include "BasesTxt.h"
#include "ConfiguracionPrueba.h"
#include "ErrorSistema.h"
#include "Utilidades.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class BasesTxt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stop the test before any write if the temporary directory could not be created.
        ASSERT_TRUE(dir.isValid());
        gRutaBases = dir.filePath(QStringLiteral("BASES.TXT"));
        // A set gPuertoBase is added to the server as ":port" (see PuertoDelModulo), so clearing
        // it keeps every other test's lines without a port.
        gPuertoBase.clear();
    }
    void TearDown() override { gRutaBases.clear(); }

    ConfiguracionPrueba config;
    QTemporaryDir dir;
};

TEST(LeeBases, CamposComillasYFinesDeLinea)
{
    const QString texto =
        QStringLiteral("VENTAS / SRV01,Ventas,sa,XYZ,srv01\r\n"
                       "  \"A, B / SRV\" , \"a, b\"x ,u,p, srv2 \r\n" // quoted fields keep commas; text after
                                                                      // a quote is dropped
                       "\r\n"                                         // an empty line gives a blank name
                       "OCULTA / SRV3,oc,u,p,#srv3\r"                 // a lone CR ends a line
                       "ULTIMA / SRV4,ul,u,p,srv4:1500");
    const QVector<ConexionRegistrada> r = LeeConexionesRegistradas(texto);
    // Five records: the empty line between two CRLFs still yields one record, so blank lines are
    // not skipped.
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0].Nombre, "VENTAS / SRV01");
    EXPECT_EQ(r[0].Dbname, "Ventas");
    EXPECT_EQ(r[0].Password, "XYZ");
    EXPECT_EQ(r[0].Servidor, "srv01");
    // Blanks around the quoted name are dropped, and the x after the closing quote of the second
    // field is discarded.
    EXPECT_EQ(r[1].Nombre, "A, B / SRV");
    EXPECT_EQ(r[1].Dbname, "a, b");
    EXPECT_EQ(r[1].Servidor, "srv2");
    EXPECT_TRUE(r[2].Nombre.isEmpty());
    // A server beginning with "#" is kept as written; the reader does not treat that line as a
    // comment.
    EXPECT_EQ(r[3].Servidor, "#srv3");
    EXPECT_EQ(r[4].Nombre, "ULTIMA / SRV4");
    // The last line has no line break yet is still read, and its ":1500" port stays part of
    // Servidor.
    EXPECT_EQ(r[4].Servidor, "srv4:1500");

    // The lookup trims the requested name but compares case-sensitively, as the next line shows.
    ASSERT_TRUE(BuscaConexion(r, QStringLiteral(" ULTIMA / SRV4 ")).has_value());
    EXPECT_FALSE(BuscaConexion(r, QStringLiteral("ultima / srv4")).has_value()); // exact case
}

TEST(LeeBases, NombresYPuertos)
{
    // The name is the trimmed, upper-cased database, " / ", then the server upper-cased with its
    // ":port" removed; an instance after a backslash is kept.
    EXPECT_EQ(NombreConexion(QStringLiteral(" ventas "), QStringLiteral(" srv01:1500 ")), "VENTAS / SRV01");
    EXPECT_EQ(NombreConexion(QStringLiteral("ventas"), QStringLiteral("srv01\\sql2019")),
              "VENTAS / SRV01\\SQL2019");
    // SeparaPuerto upper-cases the host and returns the text after the colon; a server with no
    // colon, or with ":/tmp/x" after it, gives no value.
    const auto p = SeparaPuerto(QStringLiteral("srv01:1500"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->first, "SRV01");
    EXPECT_EQ(p->second, "1500");
    EXPECT_FALSE(SeparaPuerto(QStringLiteral("srv01")).has_value());
    EXPECT_FALSE(SeparaPuerto(QStringLiteral("sqlite:/tmp/x")).has_value());
}

TEST(LeeBases, LoneCrRule)
{
    // A file that ends without a line break gets a single CR before the new line.
    EXPECT_EQ(LineaParaAgregar("A,b,c,d,e", "N", "d", "u", "p", "s"), QByteArray("\rN,d,u,p,s\r\n"));
    // The existing text already ends in CRLF, so nothing is put before the new line.
    EXPECT_EQ(LineaParaAgregar("A,b,c,d,e\r\n", "N", "d", "u", "p", "s"), QByteArray("N,d,u,p,s\r\n"));
    // An empty file needs no separator, and the name is trimmed.
    EXPECT_EQ(LineaParaAgregar("", " N ", "d", "u", "p", "s"), QByteArray("N,d,u,p,s\r\n"));
    // Blanks after a final CRLF still count as ending in a line break, so no CR is added.
    EXPECT_EQ(LineaParaAgregar("A\r\n   ", "N", "d", "u", "p", "s"), QByteArray("N,d,u,p,s\r\n"));
    // A comma inside a value is quoted so that the reader gets it back.
    EXPECT_EQ(LineaParaAgregar("", "N", "a,b", "u", "p", "s"), QByteArray("N,\"a,b\",u,p,s\r\n"));
    // A double quote inside a value cannot be written in this quoting, so the call throws
    // ErrorSistema and returns no line.
    EXPECT_THROW(LineaParaAgregar("", "N", "a\"b", "u", "p", "s"), ErrorSistema);
}

TEST_F(BasesTxt, RegistroIdaYVuelta)
{
    // The file starts without a trailing break, so the first append must add the lone CR.
    GrabaBytes(gRutaBases, "VIEJA / SRV,vieja,sa,Q,srv"); // no final line break
    // Dbname " Ventas " is stored trimmed; the second call passes instance INST and true, which
    // stores the server as "#srv02/INST:".
    RegistraBaseEnArchivo(QStringLiteral("VENTAS / SRV01"), QStringLiteral(" Ventas "), QStringLiteral("sa"),
                          QStringLiteral("secreta"), QStringLiteral("srv01"), QString(), false);
    RegistraBaseEnArchivo(QStringLiteral("OCULTA / SRV02"), QStringLiteral("Oculta"), QStringLiteral("sa"),
                          QStringLiteral("otra"), QStringLiteral("srv02"), QStringLiteral("INST"), true);

    const QByteArray bytes = LeeBytes(gRutaBases);
    // Passwords are stored encrypted, so their plain text never appears in the file.
    EXPECT_FALSE(bytes.contains("secreta"));
    EXPECT_FALSE(bytes.contains("otra"));
    // Splitting on CR alone gives four pieces: the old line, the line after the lone CR, the third
    // line led by the LF of the previous CRLF, and a final LF.
    const QList<QByteArray> lineas = bytes.split('\r');
    ASSERT_EQ(lineas.size(), 4) << bytes.constData();
    EXPECT_EQ(lineas[0], "VIEJA / SRV,vieja,sa,Q,srv");
    EXPECT_TRUE(lineas[1].startsWith("VENTAS / SRV01,Ventas,sa,"));
    EXPECT_TRUE(lineas[1].endsWith(",srv01"));
    EXPECT_TRUE(lineas[2].startsWith("\nOCULTA / SRV02,Oculta,sa,"));
    EXPECT_TRUE(lineas[2].endsWith(",#srv02/INST:"));
    EXPECT_EQ(lineas[3], "\n");

    // Reading back gives three records, and Desencripta restores each password from its stored
    // form.
    const auto conexiones = LeeArchivoBases(gRutaBases);
    ASSERT_TRUE(conexiones.has_value());
    ASSERT_EQ(conexiones->size(), 3);
    EXPECT_EQ(gUtilidades.Desencripta((*conexiones)[1].Password), "secreta");
    EXPECT_EQ(gUtilidades.Desencripta((*conexiones)[2].Password), "otra");
    EXPECT_EQ((*conexiones)[2].Servidor, "#srv02/INST:");

    // Readable and writable by its owner only.
    const QFileDevice::Permissions p = QFile::permissions(gRutaBases);
    // No group or other read or write bit may be set on the written file.
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                      QFileDevice::WriteOther));
}

// A damaged last record (a quote never closed, no line break) does not take the connection appended
// after it: the quote ends with its line.
TEST_F(BasesTxt, ComillaSinCerrarNoSeTragaLaConexionSiguiente)
{
    // Two damaged endings, a quote opened in the second field and a quote opened as the last
    // field; each is written fresh before a single append.
    for (const QByteArray &danado :
         {QByteArray("ROTA / SRV,\"rota,sa,Q,srv"), QByteArray("ROTA / SRV,rota,sa,Q,\"")}) {
        GrabaBytes(gRutaBases, danado);
        RegistraBaseEnArchivo(QStringLiteral("NUEVA / SRV9"), QStringLiteral("nueva"), QStringLiteral("sa"),
                              QStringLiteral("clave"), QStringLiteral("srv9"), QString(), false);
        const auto conexiones = LeeArchivoBases(gRutaBases);
        ASSERT_TRUE(conexiones.has_value());
        // Two records means the open quote stopped at its own line end instead of pulling the new
        // record into its field.
        ASSERT_EQ(conexiones->size(), 2) << danado.constData();
        EXPECT_EQ((*conexiones)[0].Nombre, "ROTA / SRV");
        EXPECT_EQ((*conexiones)[1].Nombre, "NUEVA / SRV9");
        EXPECT_EQ((*conexiones)[1].Servidor, "srv9");
        EXPECT_EQ(gUtilidades.Desencripta((*conexiones)[1].Password), "clave");
    }
    // Inside the text: the open quote of one line, then a whole line.
    const auto r = LeeConexionesRegistradas(QStringLiteral("A,\"b\r\nC / D,c,u,p,\"x,y\"\r\n"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].Dbname, "b");
    EXPECT_EQ(r[1].Nombre, "C / D");
    EXPECT_EQ(r[1].Servidor, "x,y");
}

TEST_F(BasesTxt, PuertoDelModulo)
{
    // The module port is added to the server in the written line, and the empty password becomes
    // an empty field.
    gPuertoBase = QStringLiteral("1500");
    RegistraBaseEnArchivo(QStringLiteral("A / S"), QStringLiteral("a"), QStringLiteral("u"), QString(),
                          QStringLiteral("s"), QString(), false);
    gPuertoBase.clear();
    EXPECT_EQ(LeeBytes(gRutaBases), QByteArray("A / S,a,u,,s:1500\r\n"));
    // A file that does not exist yields no value rather than an empty list.
    EXPECT_FALSE(LeeArchivoBases(dir.filePath(QStringLiteral("NO_EXISTE.TXT"))).has_value());
}

} // namespace
