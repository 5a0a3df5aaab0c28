/*
 * Exercises the connection class over ODBC end to end. The Odbc fixture adds two drivers to the
 * test database through `base`, then opens a second connection named "odbc" through the SQLite
 * ODBC driver on the same file. Its tests read through recordsets and the forward-only reader,
 * write through batches and updatable recordsets, and check what landed through gConexion. The
 * OdbcSqlServer and OdbcCausas tests build SQL Server connections and check the connection string
 * and the first error. OdbcCifrado connects to ServidorTdsPrueba on a local port and reads back
 * the freetds.conf written under the directory named by SUITE_CONFIG_DIR.
 */
#include "ConexionDatos.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "ServidorTdsPrueba.h"
#include "TestDatabase.h"
#include "TrazaOdbc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The ODBC road of the data-access layer, driven for real through the driver manager and the SQLite
// ODBC driver on a database built from our schema: the same code reaches SQL Server through FreeTDS.
namespace
{

// The rows are inserted through `base` before the ODBC connection opens, so every test starts with
// drivers '0001' and '0002' visible to both connections.
class Odbc : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        // Two statements in one batch, split by CRLF; the doubled quote stores O'Connor, which the
        // reading test later binds as a parameter.
        base.ejecutar(
            QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'Juan Pérez')\r\n"
                           "INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0002', 'O''Connor')"));
        odbc.setBaseDatos(QStringLiteral("PRUEBA"));
        odbc.setUsuarioBase(QStringLiteral("sa"));
        // The password is given both as a setting and as PWD in the string, so
        // LeeConElDialectoDelSistema can check that CadenaConexion shows it in neither form.
        odbc.setClaveBase(QStringLiteral("clave-que-no-se-muestra"));
        const QString cadena =
            TrazaOdbc::Conexion(base.archivoPrincipal()) + QStringLiteral("PWD=clave-que-no-se-muestra;");
        // On failure the first error is printed; the Errors check avoids reading Item(0) of an
        // empty list.
        ASSERT_TRUE(odbc.ConectarBase(false, 3, cadena))
            << (odbc.Conexion().Errors.isEmpty() ? std::string()
                                                 : odbc.Conexion().Errors.Item(0).Description.toStdString());
    }
    void TearDown() override { odbc.Desconectar(); }

    // A connection separate from gConexion: results are checked through gConexion, which reaches
    // the same file by another road.
    ConexionDatos odbc{QStringLiteral("odbc")};
};

TEST_F(Odbc, LeeConElDialectoDelSistema)
{
    EXPECT_TRUE(odbc.CadenaConexion().contains(QStringLiteral("SQLite3")));
    EXPECT_FALSE(odbc.CadenaConexion().contains(QStringLiteral("clave-que-no-se-muestra")));
    Recordset rs;
    // TOP 1, the dbo. prefix and with(nolock) are SQL Server syntax that must pass through to
    // SQLite; the quoted name goes as a bound parameter, not spliced into the text.
    odbc.AbrirRecordset(QStringLiteral("SELECT TOP 1 CODIGO, NOMBRE FROM dbo.MA_CHOFERES with(nolock) "
                                       "WHERE NOMBRE = ? ORDER BY CODIGO"),
                        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {QStringLiteral("O'Connor")});
    ASSERT_EQ(rs.RecordCount(), 1);
    // The column is looked up as "codigo" although the query names CODIGO, so the lookup ignores
    // case.
    EXPECT_EQ(rs.Valor(QStringLiteral("codigo")).toString(), QStringLiteral("0002"));

    // The forward-only read takes the same road.
    LectorFilas lector;
    QString error;
    // Parameter '0001' with >= matches both rows, which come back ordered by CODIGO as Juan Pérez
    // then O'Connor.
    ASSERT_TRUE(odbc.LeerFilas(QStringLiteral("SELECT CODIGO, NOMBRE FROM dbo.MA_CHOFERES WHERE CODIGO >= ? "
                                              "ORDER BY CODIGO"),
                               {QStringLiteral("0001")}, lector, &error))
        << error.toStdString();
    QStringList nombres;
    while (lector.Siguiente())
        nombres << lector.Texto(lector.Indice(QStringLiteral("nombre")));
    EXPECT_EQ(nombres, QStringList({QStringLiteral("Juan Pérez"), QStringLiteral("O'Connor")}));
    // An empty Error after Siguiente returns false means the rows ran out rather than the read
    // failing.
    EXPECT_TRUE(lector.Error().isEmpty());
    EXPECT_TRUE(odbc.CamposDeTabla(QStringLiteral("MA_CHOFERES")).contains(QStringLiteral("NOMBRE")));

    EXPECT_TRUE(odbc.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("Juan Pérez"),
                                    QStringLiteral("NOMBRE")));
    // Arguments run table, key value, column returned, key column: the NOMBRE of the row whose
    // CODIGO is '0002'.
    EXPECT_EQ(odbc.BuscarValor(QStringLiteral("MA_CHOFERES"), QStringLiteral("0002"),
                               QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"))
                  .toString(),
              QStringLiteral("O'Connor"));
}

// SQLite keeps a value longer than its column declares, and the driver describes a MONEY or IMAGE
// column by a size of its own: such values are read whole, whatever the buffer their size gave, next to
// short ones, a NULL and an empty binary.
TEST_F(Odbc, ValoresMasLargosQueLoDeclaradoSeLeenEnteros)
{
    // IMAGE and MONEY are the columns whose size the driver reports by its own rule, next to a
    // five-character VARCHAR.
    base.ejecutar(QStringLiteral("CREATE TABLE LARGOS_PRUEBA (ID INT PRIMARY KEY, CORTO VARCHAR(5), "
                                 "IMAGEN IMAGE, IMPORTE MONEY)"));
    // 300 'ñ' plus "fin" is 303 characters, 603 bytes of UTF-8, far past VARCHAR(5); the trailing
    // "fin" shows the tail was not cut.
    const QString largo = QString(300, u'ñ') + QStringLiteral("fin");
    // Written straight through SQLite, since the program's connections refuse a text longer than
    // its column. Row 2 holds an empty blob and a NULL amount; row 3 holds NULL text and blob with
    // a zero amount.
    EjecutaEnSqlite(
        QStringLiteral("INSERT INTO LARGOS_PRUEBA VALUES (1, '%1', randomblob(1000), 2366523.25), "
                       "(2, 'abc', X'', NULL), (3, NULL, NULL, 0)")
            .arg(largo));
    // EXPRESION is computed from the over-long CORTO, so it is 304 characters with no column of
    // its own behind it.
    const QString sql = QStringLiteral("SELECT ID, CORTO, IMAGEN, IMPORTE, CORTO + 'x' AS EXPRESION FROM "
                                       "LARGOS_PRUEBA ORDER BY ID");
    Recordset rs;
    odbc.AbrirRecordset(sql, rs);
    ASSERT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Valor(1).toString(), largo);
    // randomblob gives random content, so only the length of 1000 bytes is checked.
    EXPECT_EQ(rs.Valor(2).toByteArray().size(), 1000);
    EXPECT_EQ(rs.Valor(3).toDouble(), 2366523.25);
    EXPECT_EQ(rs.Valor(4).toString(), largo + u'x');
    rs.MoveNext();
    EXPECT_EQ(rs.Valor(1).toString(), QStringLiteral("abc"));
    // An empty blob must come back as an empty value, not as NULL.
    EXPECT_FALSE(rs.Valor(2).isNull());
    EXPECT_TRUE(rs.Valor(2).toByteArray().isEmpty());
    EXPECT_TRUE(rs.Valor(3).isNull());
    rs.MoveNext();
    EXPECT_TRUE(rs.Valor(1).isNull());
    EXPECT_TRUE(rs.Valor(2).isNull());
    EXPECT_EQ(rs.Valor(3).toDouble(), 0.0);

    LectorFilas lector;
    QString error;
    // The forward-only reader gets the same query; its first row must match the recordset's.
    ASSERT_TRUE(odbc.LeerFilas(sql, {}, lector, &error)) << error.toStdString();
    ASSERT_TRUE(lector.Siguiente());
    EXPECT_EQ(lector.Texto(1), largo);
    EXPECT_EQ(lector.Valor(2).toByteArray().size(), 1000);
}

TEST_F(Odbc, LoteYErrorConNumeroNativo)
{
    // Receives the rows touched by the whole batch: one insert plus one update gives 2.
    long filas = 0;
    EXPECT_TRUE(odbc.Ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0003')\r\n"
                                             "UPDATE MA_CHOFERES SET NOMBRE = 'X' WHERE CODIGO = '0003'"),
                              &filas));
    EXPECT_EQ(filas, 2);
    // The middle insert repeats '0001', already present since SetUp, so the batch fails with
    // native number 2627.
    EXPECT_FALSE(odbc.Ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0004')\r\n"
                                              "INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0001')\r\n"
                                              "INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0005')")));
    ASSERT_FALSE(odbc.Conexion().Errors.isEmpty());
    EXPECT_EQ(odbc.Conexion().Errors.Item(0).NativeError, 2627);
    // '0004', before the failing statement, stays and '0005', after it, never ran: the batch stops
    // at its first error and keeps what came before.
    EXPECT_TRUE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0004"),
                                         QStringLiteral("CODIGO")));
    EXPECT_FALSE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0005"),
                                          QStringLiteral("CODIGO")));
}

TEST_F(Odbc, RecordsetActualizable)
{
    Recordset rs;
    // A dynamic, optimistic recordset is needed to write; AddNew adds a row whatever row TOP 1
    // selected.
    odbc.AbrirRecordset(QStringLiteral("select top 1 * from MA_CHOFERES"), rs, Cursor::Dinamico,
                        Bloqueo::Optimista);
    rs.AddNew();
    rs.AsignarValor(QStringLiteral("CODIGO"), QStringLiteral("0009"));
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("Nuevo"));
    rs.Update();
    // Reopening into the same rs replaces what it held; the change below goes to driver '0002'.
    odbc.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CHOFERES WHERE CODIGO = '0002'"), rs,
                        Cursor::Dinamico, Bloqueo::Optimista);
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("Cambiado"));
    rs.Update();
    EXPECT_EQ(gConexion
                  .BuscarValor(QStringLiteral("MA_CHOFERES"), QStringLiteral("0009"),
                               QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"))
                  .toString(),
              QStringLiteral("Nuevo"));
    EXPECT_EQ(gConexion
                  .BuscarValor(QStringLiteral("MA_CHOFERES"), QStringLiteral("0002"),
                               QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"))
                  .toString(),
              QStringLiteral("Cambiado"));
    // Deletes the recordset's current row, '0002', which gConexion must no longer find.
    rs.Delete();
    EXPECT_FALSE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0002"),
                                          QStringLiteral("CODIGO")));
}

// SQL Server through FreeTDS: with no server listening the connection fails at once, says which
// server, and never shows the password.
TEST(OdbcSqlServer, SinServidorFallaConMensajeYSinClave)
{
    // No test server exists here; port 1 on loopback has nothing listening, and the timeout of 5
    // bounds the attempt.
    ConexionDatos cx(QStringLiteral("sqlserver"));
    cx.Conexion().CommandTimeout = 5;
    cx.setServidorBase(QStringLiteral("127.0.0.1,1"));
    cx.setBaseDatos(QStringLiteral("EMPRESA"));
    cx.setUsuarioBase(QStringLiteral("sa"));
    // A password with ';' in it must stay hidden too, in both the error and the connection string.
    cx.setClaveBase(QStringLiteral("Clave;Secreta"));
    EXPECT_FALSE(cx.ConectarBase());
    EXPECT_FALSE(cx.Conectado());
    ASSERT_FALSE(cx.Conexion().Errors.isEmpty());
    const QString desc = cx.Conexion().Errors.Item(0).Description;
    EXPECT_TRUE(desc.contains(QStringLiteral("\"127.0.0.1\" en el puerto 1:"))) << desc.toStdString();
    EXPECT_FALSE(desc.contains(QStringLiteral("Secreta")));
    EXPECT_FALSE(cx.CadenaConexion().contains(QStringLiteral("Secreta")));
    EXPECT_TRUE(cx.CadenaConexion().contains(QStringLiteral(";Port=1;")));
    // After the failed connection a lookup throws ErrorSistema instead of returning a value.
    EXPECT_THROW(
        cx.BuscarValor(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("B")),
        ErrorSistema);
}

// The server value "host,port" reaches each ODBC driver in the form it reads: FreeTDS with its own
// Port keyword, Microsoft's driver inside the server value (it ignores Port).
TEST(OdbcSqlServer, PuertoSegunElControlador)
{
    struct Caso {
        // Empty means no DriverOdbcSqlServer setting is written and the default FreeTDS string is
        // built.
        const char *driver; // empty: the default
        const char *servidor;
        const char *contiene;
        const char *noContiene;
    };
    const Caso casos[] = {
        {"", "127.0.0.1,1", "=FreeTDS;Server=127.0.0.1;Port=1;Database=EMPRESA;", "127.0.0.1,1"},
        {"", "127.0.0.1",
         "Server=127.0.0.1;Database=EMPRESA;UID=sa;TDS_Version=7.4;ClientCharset=UTF-8;Encryption=require;",
         "Port="},
        {"ODBC Driver 18 for SQL Server", "127.0.0.1,1",
         "=ODBC Driver 18 for SQL Server;Server=127.0.0.1,1;Database=", "Port="},
        {"ODBC Driver 18 for SQL Server", "127.0.0.1,1", "UID=sa;Encrypt=yes;TrustServerCertificate=no;",
         "TDS_Version"},
    };
    for (const Caso &c : casos) {
        // Each case gets its own empty configuration directory before any setting is written.
        QTemporaryDir config;
        qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
        if (*c.driver)
            InstallationSettings::setValue(QStringLiteral("DriverOdbcSqlServer"),
                                           QString::fromUtf8(c.driver));
        ConexionDatos cx(QStringLiteral("sqlserver"));
        cx.Conexion().CommandTimeout = 5;
        cx.setServidorBase(QString::fromUtf8(c.servidor));
        cx.setBaseDatos(QStringLiteral("EMPRESA"));
        cx.setUsuarioBase(QStringLiteral("sa"));
        cx.setClaveBase(QStringLiteral("Secreta"));
        // The connection fails with no server, but CadenaConexion is built and checked all the
        // same.
        EXPECT_FALSE(cx.ConectarBase()) << c.driver;
        const QString cadena = cx.CadenaConexion();
        EXPECT_TRUE(cadena.contains(QString::fromUtf8(c.contiene))) << cadena.toStdString();
        EXPECT_FALSE(cadena.contains(QString::fromUtf8(c.noContiene))) << cadena.toStdString();
        EXPECT_FALSE(cadena.contains(QStringLiteral("Secreta")));
        // Reached even when an EXPECT above failed, since none of them ends the case.
        qunsetenv("SUITE_CONFIG_DIR");
    }
}

// Runs against ServidorTdsPrueba listening on a local port. The configuration directory is set in
// SetUp, before any setting a test writes, and cleared in TearDown.
class OdbcCifrado : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
        ASSERT_NE(servidor.puerto(), 0);
    }
    void TearDown() override { qunsetenv("SUITE_CONFIG_DIR"); }

    // A fresh connection per call. It keeps the first error's description in `error`, or an empty
    // text when there is none, and returns whether ConectarBase succeeded.
    bool conectar(const QString &servidorBase)
    {
        ConexionDatos cx(QStringLiteral("cifrado"));
        cx.Conexion().CommandTimeout = 5;
        cx.setServidorBase(servidorBase);
        cx.setBaseDatos(QStringLiteral("EMPRESA"));
        cx.setUsuarioBase(QStringLiteral("sa"));
        cx.setClaveBase(QStringLiteral("Secreta"));
        const bool ok = cx.ConectarBase();
        error = cx.Conexion().Errors.isEmpty() ? QString() : cx.Conexion().Errors.Item(0).Description;
        return ok;
    }

    QTemporaryDir config;
    ServidorTdsPrueba servidor;
    QString error;
};

// The login never leaves in clear text for a server that refuses encryption.
TEST_F(OdbcCifrado, UnServidorSinCifradoNoRecibeElLogin)
{
    // The default test server refuses encryption: it sees the prelogin but never the login.
    EXPECT_FALSE(conectar(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto())));
    EXPECT_TRUE(servidor.recibioPrelogin());
    EXPECT_FALSE(servidor.recibioLogin());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QStringLiteral("Secreta")));
    // the certificate is checked against the system's authorities, in an owner-only file
    QFile conf(QDir(config.path()).filePath(QStringLiteral("freetds.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(conf.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("ca file = system"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("encryption = require")));
    // Neither the group nor others may read the file.
    EXPECT_EQ(conf.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(OdbcCifrado, ElArchivoDeAutoridadesEsDeLaInstalacion)
{
    // The installation's CertificadosSqlServer replaces "system" on the ca file line.
    InstallationSettings::setValue(QStringLiteral("CertificadosSqlServer"),
                                   QStringLiteral("/etc/empresa/ca.pem"));
    EXPECT_FALSE(conectar(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto())));
    EXPECT_FALSE(servidor.recibioLogin());
    QFile conf(QDir(config.path()).filePath(QStringLiteral("freetds.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(conf.readAll()).contains(QStringLiteral("ca file = /etc/empresa/ca.pem")));
}

// Encrypted without checking the certificate still never sends the login in clear text; the file
// FreeTDS reads then names no authority, and the failure says which setting allows clear text.
TEST_F(OdbcCifrado, SinVerificarTambienExigeCifrado)
{
    // "sinverificar" still writes encryption = require but no ca file line, and the error points
    // to CifradoSqlServer=desactivado as the setting that allows clear text.
    InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("sinverificar"));
    EXPECT_FALSE(conectar(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto())));
    EXPECT_TRUE(servidor.recibioPrelogin());
    EXPECT_FALSE(servidor.recibioLogin());
    EXPECT_TRUE(error.contains(QStringLiteral("CifradoSqlServer=desactivado"))) << error.toStdString();
    QFile conf(QDir(config.path()).filePath(QStringLiteral("freetds.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(conf.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("encryption = require"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("ca file"))) << texto.toStdString();
    // The timeout line carries 5, the same number conectar gives CommandTimeout.
    EXPECT_TRUE(texto.contains(QStringLiteral("timeout = 5"))) << texto.toStdString();
}

// Only the installation's explicit setting lets the login go in clear text; the same fake server then
// receives it, which shows it would have seen one above.
TEST_F(OdbcCifrado, TextoClaroSoloPorAjusteExplicito)
{
    // ConectarBase still returns false; what matters is that the login reached this server.
    InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("desactivado"));
    EXPECT_FALSE(conectar(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto())));
    EXPECT_TRUE(servidor.recibioLogin());
}

// A port that is not digits is refused before anything connects, with a message that says why.
TEST_F(OdbcCifrado, PuertoQueNoEsNumeroNoConecta)
{
    const QString base = QStringLiteral("127.0.0.1,%1").arg(servidor.puerto());
    // Covered cases: an attribute or a brace after the port, letters, an empty port, 70000 (above
    // 65535), a negative port, hex, and an empty host. Each must be refused with a message naming
    // the port or the server.
    const QString casos[] = {base + QStringLiteral(";Encryption=off"), base + QStringLiteral("}"),
                             QStringLiteral("127.0.0.1,abc"),          QStringLiteral("127.0.0.1,"),
                             QStringLiteral("127.0.0.1,70000"),        QStringLiteral("127.0.0.1,-1"),
                             QStringLiteral("127.0.0.1,0x5a"),         QStringLiteral(",1433")};
    for (const QString &c : casos) {
        EXPECT_FALSE(conectar(c)) << c.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("puerto")) || error.contains(QStringLiteral("servidor")))
            << error.toStdString();
    }

    // A value cannot add an attribute: in braces where it needs them, refused where no form carries it
    // whole (FreeTDS 1.3 would end a braced value at its "};").
    ConexionDatos cx(QStringLiteral("llaves"));
    cx.setServidorBase(base);
    cx.setBaseDatos(QStringLiteral("EMPRESA"));
    // A ';' in the user is wrapped in braces so it stays one UID value; the string still ends with
    // Encryption=require.
    cx.setUsuarioBase(QStringLiteral("a;Encryption=off"));
    EXPECT_TRUE(cx.CadenaConexion().contains(QStringLiteral(";UID={a;Encryption=off};")));
    EXPECT_TRUE(cx.CadenaConexion().endsWith(QStringLiteral(";Encryption=require;")));
    // A database name holding "};" has no form that reaches the driver whole, so ConectarBase
    // refuses it outright.
    cx.setBaseDatos(QStringLiteral("EMP};Encryption={off"));
    EXPECT_FALSE(cx.ConectarBase());
    ASSERT_FALSE(cx.Conexion().Errors.isEmpty());
    EXPECT_TRUE(cx.Conexion().Errors.Item(0).Description.startsWith(
        QStringLiteral("El nombre de la base de datos no puede llegar entera al controlador ODBC")))
        << cx.Conexion().Errors.Item(0).Description.toStdString();
    // No case in this test, the eight above included, opened a connection to the server.
    EXPECT_EQ(servidor.conexiones(), 0);
}

// The server read the login and refused it: the user or its password (18456), or the database (4060,
// which SQL Server follows with 18456). Each cause its own message, with no certificate choices. The
// login goes in clear text only because the installation says so, as for a server without encryption.
TEST(OdbcCausas, LoginYBaseRechazadosPorElServidor)
{
    const QString login = QStringLiteral("Login failed for user 'sa'.");
    // The number is the first error's: the database refused, which SQL Server follows with 18456.
    const struct {
        // The errors the server sends back, in order, after reading the login.
        std::vector<std::pair<int, QString>> errores;
        const char *contiene;
        // Native number of the first error: 4060 for the database case, not the 18456 that follows
        // it.
        long nativo;
    } casos[] = {
        {{{18456, login}}, "rechazó el usuario \"sa\" o su clave", 18456},
        {{{4060,
           QStringLiteral("Cannot open database \"EMPRESA\" requested by the login. The login failed.")},
          {18456, login}},
         "no tiene la base de datos \"EMPRESA\"",
         4060},
    };
    for (const auto &c : casos) {
        QTemporaryDir config;
        qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
        // Clear text is allowed here so the login actually reaches a server that does not encrypt.
        InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("desactivado"));
        ServidorTdsPrueba servidor(ServidorTdsPrueba::Login::Rechazado, c.errores);
        ASSERT_NE(servidor.puerto(), 0);
        ConexionDatos cx(QStringLiteral("rechazo"));
        cx.Conexion().CommandTimeout = 5;
        cx.setServidorBase(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()));
        cx.setBaseDatos(QStringLiteral("EMPRESA"));
        cx.setUsuarioBase(QStringLiteral("sa"));
        cx.setClaveBase(QStringLiteral("Secreta"));
        EXPECT_FALSE(cx.ConectarBase());
        EXPECT_TRUE(servidor.recibioLogin());
        ASSERT_FALSE(cx.Conexion().Errors.isEmpty());
        const ErrorConexion &e = cx.Conexion().Errors.Item(0);
        EXPECT_TRUE(e.Description.contains(QString::fromUtf8(c.contiene))) << e.Description.toStdString();
        EXPECT_EQ(e.NativeError, c.nativo);
        EXPECT_FALSE(e.Description.contains(QStringLiteral("Secreta")));
        // The message names the rejected login or database, never the encryption setting.
        EXPECT_FALSE(e.Description.contains(QStringLiteral("CifradoSqlServer")))
            << e.Description.toStdString();
        qunsetenv("SUITE_CONFIG_DIR");
    }
}

} // namespace
