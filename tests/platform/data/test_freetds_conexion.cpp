#include "ConServidorTds.h"
#include "ConexionDatos.h"
#include "InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// The connection's values on their way to the real FreeTDS driver, read back by a server that stands
// in for SQL Server (the login it received, password unscrambled): every value the settings accept
// arrives unchanged, whatever it holds; one that cannot arrive whole is refused before anything
// connects, naming the setting.
namespace
{

class ConexionFreeTds : public ConServidorTds
{
protected:
    // Connects with these values; the first error's text in *error.
    bool conectar(const QString &base, const QString &usuario, const QString &clave, QString *error,
                  const QString &otro = QString())
    {
        ConexionDatos cx(QStringLiteral("valores"));
        Apuntar(cx, base, usuario, clave, otro);
        const bool ok = cx.ConectarBase();
        *error = PrimerError(cx);
        cadena = cx.CadenaConexion();
        return ok;
    }

    QString archivoFreeTds() const
    {
        QFile f(QDir(config.path()).filePath(QStringLiteral("freetds.conf")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString cadena;
};

// ".dsn" anywhere once turned the whole text into a file-DSN request; ";", "=", "}" and braces, blanks
// and accents go as the server must read them; 128 characters, SQL Server's limit, arrive whole.
TEST_F(ConexionFreeTds, CadaValorAceptadoLlegaSinCambios)
{
    const struct {
        const char *nombre;
        QString base, usuario, clave;
    } casos[] = {
        {"clave con .dsn", QStringLiteral("EMPRESA"), QStringLiteral("sa"), QStringLiteral("mi.dsn2024")},
        {"base y usuario con .dsn", QStringLiteral("EMPRESA.DSN"), QStringLiteral("op.dsn"),
         QStringLiteral("x")},
        {"clave con ; y =", QStringLiteral("EMPRESA"), QStringLiteral("sa"), QStringLiteral("a;PWD=b;c")},
        {"clave con }", QStringLiteral("EMPRESA"), QStringLiteral("sa"), QStringLiteral("a}b}")},
        {"clave con blancos y acentos", QStringLiteral("Distribuidora Pampeana"), QStringLiteral("reportes"),
         QStringLiteral(" Ñandú 2024 ")},
        {"128 caracteres", QString(128, u'b'), QString(128, u'u'), QString(127, u'c') + u'ñ'},
    };
    for (const auto &c : casos) {
        QString error;
        EXPECT_TRUE(conectar(c.base, c.usuario, c.clave, &error)) << c.nombre << ": " << error.toStdString();
        const ServidorTdsPrueba::DatosLogin login = servidor.ultimoLogin();
        EXPECT_EQ(login.clave, c.clave) << c.nombre;
        EXPECT_EQ(login.base, c.base) << c.nombre;
        EXPECT_EQ(login.usuario, c.usuario) << c.nombre;
        EXPECT_FALSE(cadena.contains(c.clave)) << c.nombre;
    }
}

// What cannot arrive whole is refused, naming the value, and nothing connects: a value past SQL
// Server's limit (FreeTDS would send the first 128 characters), a value of 33,000 characters (the
// length once travelled as a 16-bit number), a NUL or another control character.
TEST_F(ConexionFreeTds, LoQueNoLlegaEnteroSeRechazaNombrandoElValor)
{
    const QString nul = QStringLiteral("clave") + QChar(u'\0') + QStringLiteral("resto");
    const struct {
        const char *nombre;
        QString base, usuario, clave;
        const char *empieza;
    } casos[] = {
        {"clave de 129", QStringLiteral("EMPRESA"), QStringLiteral("sa"), QString(129, u'c'),
         "La clave de la base de datos tiene 129 caracteres y no puede pasar de 128"},
        {"clave de 33.000", QStringLiteral("EMPRESA"), QStringLiteral("sa"), QString(33000, u'c'),
         "La clave de la base de datos tiene 33000 caracteres"},
        {"base de 200", QString(200, u'b'), QStringLiteral("sa"), QStringLiteral("x"),
         "El nombre de la base de datos tiene 200 caracteres"},
        {"NUL en la clave", QStringLiteral("EMPRESA"), QStringLiteral("sa"), nul,
         "La clave de la base de datos tiene un carácter de control"},
        {"salto de línea en la base", QStringLiteral("EMPRESA\nOTRA"), QStringLiteral("sa"),
         QStringLiteral("x"), "El nombre de la base de datos tiene un carácter de control"},
        {"tabulador en el usuario", QStringLiteral("EMPRESA"), QStringLiteral("s\ta"), QStringLiteral("x"),
         "El usuario de la base de datos tiene un carácter de control"},
    };
    for (const auto &c : casos) {
        QString error;
        EXPECT_FALSE(conectar(c.base, c.usuario, c.clave, &error)) << c.nombre;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.empieza)))
            << c.nombre << ": " << error.toStdString();
        EXPECT_FALSE(error.contains(c.clave)) << c.nombre;
    }
    EXPECT_EQ(servidor.conexiones(), 0);
    EXPECT_FALSE(servidor.recibioLogin());
}

// The driver named by its library, as the distribution installs it, is FreeTDS: its port keyword,
// texts as UTF-8, its configuration file with the encryption and the time-out.
TEST_F(ConexionFreeTds, ControladorNombradoPorSuBiblioteca)
{
    const QString biblioteca = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so");
    if (!QFileInfo::exists(biblioteca))
        GTEST_SKIP() << "no está " << biblioteca.toStdString();
    InstallationSettings::setValue(QStringLiteral("DriverOdbcSqlServer"), biblioteca);
    QString error;
    EXPECT_TRUE(conectar(QStringLiteral("EMPRESA"), QStringLiteral("sa"), QStringLiteral("x"), &error))
        << error.toStdString();
    EXPECT_TRUE(servidor.recibioLogin());
    EXPECT_TRUE(
        cadena.startsWith(QStringLiteral("DRIVER=") + biblioteca + QStringLiteral(";Server=127.0.0.1;Port=")))
        << cadena.toStdString();
    EXPECT_TRUE(cadena.endsWith(QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8;Encryption=off;")))
        << cadena.toStdString();
    EXPECT_TRUE(archivoFreeTds().contains(QStringLiteral("encryption = off")))
        << archivoFreeTds().toStdString();
    EXPECT_TRUE(archivoFreeTds().contains(QStringLiteral("timeout = 5"))) << archivoFreeTds().toStdString();
}

// FreeTDS's file has no quoting: it ends a value at ";" or "#", folds a run of blanks into one and
// reads 255 bytes of a line. A certificate path it would read cut or changed is refused, naming the
// setting, before anything connects; one blank is fine.
TEST_F(ConexionFreeTds, RutaDeCertificadosQueFreeTdsLeeriaCambiada)
{
    InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("requerido"));
    const struct {
        QString ruta;
        const char *motivo; // empty: accepted
    } casos[] = {
        {QStringLiteral("/etc/empresa;sql/ca.pem"), "\";\""},
        {QStringLiteral("/etc/empresa#2/ca.pem"), "\"#\""},
        {QStringLiteral("/etc/mi  empresa/ca.pem"), "dos blancos seguidos"},
        {QStringLiteral("/etc/") + QString(240, u'x') + QStringLiteral("/ca.pem"), "más de 243 bytes"},
        {QStringLiteral("/etc/mi empresa/ca.pem"), ""},
    };
    for (const auto &c : casos) {
        InstallationSettings::setValue(QStringLiteral("CertificadosSqlServer"), c.ruta);
        QString error;
        EXPECT_FALSE(conectar(QStringLiteral("EMPRESA"), QStringLiteral("sa"), QStringLiteral("x"), &error));
        if (*c.motivo) {
            EXPECT_TRUE(error.contains(QStringLiteral("(CertificadosSqlServer, \"") + c.ruta + u'"'))
                << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.motivo))) << error.toStdString();
        } else {
            // accepted: written whole, and the server (without encryption) refused as it should
            EXPECT_TRUE(archivoFreeTds().contains(QStringLiteral("\tca file = ") + c.ruta + u'\n'))
                << archivoFreeTds().toStdString();
        }
    }
    EXPECT_EQ(servidor.conexiones(), 1);
    EXPECT_FALSE(servidor.recibioLogin());
}

// A named instance is found through the server's SQL Browser (UDP 1434), not on port 1433: when it
// does not answer, the message says so.
TEST_F(ConexionFreeTds, InstanciaConNombreQueNoResponde)
{
    QString error;
    EXPECT_FALSE(conectar(QStringLiteral("EMPRESA"), QStringLiteral("sa"), QStringLiteral("Secreta"), &error,
                          QStringLiteral("127.0.0.1\\SQLEXPRESS")));
    EXPECT_TRUE(error.startsWith(QStringLiteral(
        "No se encuentra la instancia \"SQLEXPRESS\" del servidor \"127.0.0.1\": una instancia con nombre")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("SQL Server Browser"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("puerto UDP 1434"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("1433"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("Secreta")));
}

} // namespace
