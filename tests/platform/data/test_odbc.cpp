#include "ConexionDatos.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The ODBC road of the data-access layer, driven for real through QODBC and the SQLite ODBC driver
// on a database built from our schema: the same code reaches SQL Server through FreeTDS.
namespace {

class Odbc : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            GTEST_SKIP() << "falta el controlador QODBC de Qt (libqt6sql6-odbc)";
        base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'Juan Pérez')\r\n"
                                     "INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0002', 'O''Connor')"));
        odbc.setBaseDatos(QStringLiteral("PRUEBA"));
        odbc.setUsuarioBase(QStringLiteral("sa"));
        odbc.setClaveBase(QStringLiteral("clave-que-no-se-muestra"));
        const QString cadena = QStringLiteral("DRIVER={SQLite3};Database=") + base.archivoPrincipal() +
                               QStringLiteral(";PWD=clave-que-no-se-muestra;");
        ASSERT_TRUE(odbc.ConectarBase(false, 3, cadena))
            << (odbc.Conexion().Errors.isEmpty()
                    ? std::string()
                    : odbc.Conexion().Errors.Item(0).Description.toStdString());
    }
    void TearDown() override { odbc.Desconectar(); }

    ConexionDatos odbc{QStringLiteral("odbc")};
};

TEST_F(Odbc, LeeConElDialectoDelSistema)
{
    EXPECT_TRUE(odbc.CadenaConexion().contains(QStringLiteral("SQLite3")));
    EXPECT_FALSE(odbc.CadenaConexion().contains(QStringLiteral("clave-que-no-se-muestra")));
    Recordset rs;
    odbc.AbrirRecordset(QStringLiteral("SELECT TOP 1 CODIGO, NOMBRE FROM dbo.MA_CHOFERES with(nolock) "
                                                "WHERE NOMBRE = ? ORDER BY CODIGO"),
                                 rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {QStringLiteral("O'Connor")});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Valor(QStringLiteral("codigo")).toString(), QStringLiteral("0002"));

    // The forward-only read takes the same road.
    LectorFilas lector;
    QString error;
    ASSERT_TRUE(odbc.LeerFilas(QStringLiteral("SELECT CODIGO, NOMBRE FROM dbo.MA_CHOFERES WHERE CODIGO >= ? "
                                              "ORDER BY CODIGO"),
                               {QStringLiteral("0001")}, lector, &error))
        << error.toStdString();
    QStringList nombres;
    while (lector.Siguiente())
        nombres << lector.Texto(lector.Indice(QStringLiteral("nombre")));
    EXPECT_EQ(nombres, QStringList({QStringLiteral("Juan Pérez"), QStringLiteral("O'Connor")}));
    EXPECT_TRUE(lector.Error().isEmpty());
    EXPECT_TRUE(odbc.CamposDeTabla(QStringLiteral("MA_CHOFERES")).contains(QStringLiteral("NOMBRE")));

    EXPECT_TRUE(odbc.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("Juan Pérez"),
                                             QStringLiteral("NOMBRE")));
    EXPECT_EQ(odbc.BuscarValor(QStringLiteral("MA_CHOFERES"), QStringLiteral("0002"),
                                        QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"))
                  .toString(),
              QStringLiteral("O'Connor"));
}

TEST_F(Odbc, LoteYErrorConNumeroNativo)
{
    long filas = 0;
    EXPECT_TRUE(odbc.Ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0003')\r\n"
                                                      "UPDATE MA_CHOFERES SET NOMBRE = 'X' WHERE CODIGO = '0003'"),
                                       &filas));
    EXPECT_EQ(filas, 2);
    EXPECT_FALSE(odbc.Ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0004')\r\n"
                                                       "INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0001')\r\n"
                                                       "INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0005')")));
    ASSERT_FALSE(odbc.Conexion().Errors.isEmpty());
    EXPECT_EQ(odbc.Conexion().Errors.Item(0).NativeError, 2627);
    EXPECT_TRUE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0004"), QStringLiteral("CODIGO")));
    EXPECT_FALSE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0005"), QStringLiteral("CODIGO")));
}

TEST_F(Odbc, RecordsetActualizable)
{
    Recordset rs;
    odbc.AbrirRecordset(QStringLiteral("select top 1 * from MA_CHOFERES"), rs, Cursor::Dinamico,
                                 Bloqueo::Optimista);
    rs.AddNew();
    rs.AsignarValor(QStringLiteral("CODIGO"), QStringLiteral("0009"));
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("Nuevo"));
    rs.Update();
    odbc.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CHOFERES WHERE CODIGO = '0002'"), rs,
                                 Cursor::Dinamico, Bloqueo::Optimista);
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("Cambiado"));
    rs.Update();
    EXPECT_EQ(gConexion.BuscarValor(QStringLiteral("MA_CHOFERES"), QStringLiteral("0009"), QStringLiteral("NOMBRE"),
                                    QStringLiteral("CODIGO"))
                  .toString(),
              QStringLiteral("Nuevo"));
    EXPECT_EQ(gConexion.BuscarValor(QStringLiteral("MA_CHOFERES"), QStringLiteral("0002"), QStringLiteral("NOMBRE"),
                                    QStringLiteral("CODIGO"))
                  .toString(),
              QStringLiteral("Cambiado"));
    rs.Delete();
    EXPECT_FALSE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0002"), QStringLiteral("CODIGO")));
}

// SQL Server through FreeTDS: with no server listening the connection fails at once, says which
// server, and never shows the password.
TEST(OdbcSqlServer, SinServidorFallaConMensajeYSinClave)
{
    ConexionDatos cx(QStringLiteral("sqlserver"));
    cx.Conexion().CommandTimeout = 5;
    cx.setServidorBase(QStringLiteral("127.0.0.1,1"));
    cx.setBaseDatos(QStringLiteral("EMPRESA"));
    cx.setUsuarioBase(QStringLiteral("sa"));
    cx.setClaveBase(QStringLiteral("Clave;Secreta}"));
    EXPECT_FALSE(cx.ConectarBase());
    EXPECT_FALSE(cx.Conectado());
    ASSERT_FALSE(cx.Conexion().Errors.isEmpty());
    const QString desc = cx.Conexion().Errors.Item(0).Description;
    EXPECT_TRUE(desc.contains(QStringLiteral("127.0.0.1,1"))) << desc.toStdString();
    EXPECT_FALSE(desc.contains(QStringLiteral("Secreta")));
    EXPECT_FALSE(cx.CadenaConexion().contains(QStringLiteral("Secreta")));
    EXPECT_TRUE(cx.CadenaConexion().contains(QStringLiteral("Port=1")));
    EXPECT_THROW(cx.BuscarValor(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("B")),
                 ErrorSistema);
}

// The server value "host,port" reaches each ODBC driver in the form it reads: FreeTDS with its own
// Port keyword, Microsoft's driver inside the server value (it ignores Port).
TEST(OdbcSqlServer, PuertoSegunElControlador)
{
    struct Caso
    {
        const char *driver; // empty: the default
        const char *servidor;
        const char *contiene;
        const char *noContiene;
    };
    const Caso casos[] = {
        {"", "127.0.0.1,1", "{FreeTDS};Server=127.0.0.1;Port=1;Database=EMPRESA;", "127.0.0.1,1"},
        {"", "127.0.0.1", "Server=127.0.0.1;Database=EMPRESA;UID=sa;TDS_Version=7.4;", "Port="},
        {"ODBC Driver 18 for SQL Server", "127.0.0.1,1", "{ODBC Driver 18 for SQL Server};Server=127.0.0.1,1;Database=",
         "Port="},
        {"ODBC Driver 18 for SQL Server", "127.0.0.1,1", "UID=sa;", "TDS_Version"},
    };
    for (const Caso &c : casos) {
        QTemporaryDir config;
        qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
        if (*c.driver)
            InstallationSettings::setValue(QStringLiteral("DriverOdbcSqlServer"), QString::fromUtf8(c.driver));
        ConexionDatos cx(QStringLiteral("sqlserver"));
        cx.Conexion().CommandTimeout = 5;
        cx.setServidorBase(QString::fromUtf8(c.servidor));
        cx.setBaseDatos(QStringLiteral("EMPRESA"));
        cx.setUsuarioBase(QStringLiteral("sa"));
        cx.setClaveBase(QStringLiteral("Secreta"));
        EXPECT_FALSE(cx.ConectarBase()) << c.driver;
        const QString cadena = cx.CadenaConexion();
        EXPECT_TRUE(cadena.contains(QString::fromUtf8(c.contiene))) << cadena.toStdString();
        EXPECT_FALSE(cadena.contains(QString::fromUtf8(c.noContiene))) << cadena.toStdString();
        EXPECT_FALSE(cadena.contains(QStringLiteral("Secreta")));
        qunsetenv("SUITE_CONFIG_DIR");
    }
}

} // namespace
