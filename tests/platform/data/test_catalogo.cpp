#include "ConexionDatos.h"
#include "Globales.h"
#include "TestDatabase.h"
#include "TrazaOdbc.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

// The catalogue read that the start-up compares with what the program expects: every column of every
// table and view, in one read, on the embedded engine and through ODBC.
namespace
{

QSet<QString> Nombres(const QVector<ColumnaCatalogo> &columnas)
{
    QSet<QString> nombres;
    for (const ColumnaCatalogo &c : columnas)
        nombres.insert(c.objeto.toUpper() + u'.' + c.columna.toUpper());
    return nombres;
}

class Catalogo : public ConBaseDePrueba
{
};

TEST_F(Catalogo, TablasYVistasConSusColumnas)
{
    QVector<ColumnaCatalogo> columnas;
    QString error;
    ASSERT_TRUE(gConexion.LeerCatalogo(columnas, &error)) << error.toStdString();
    const QSet<QString> nombres = Nombres(columnas);
    EXPECT_TRUE(nombres.contains(QStringLiteral("MV_VIAJES.DESTINO")));
    EXPECT_TRUE(nombres.contains(QStringLiteral("V_MV_CPTE.TCVIAJE"))); // a view's columns
    EXPECT_TRUE(nombres.contains(QStringLiteral("V_TA_CPRA_VTA.DESCRIPCION")));
    EXPECT_TRUE(nombres.contains(QStringLiteral("MV_ASIENTOS.NUMERO ASIENTO"))); // a name with a blank
    for (const QString &n : nombres)
        EXPECT_FALSE(n.startsWith(QLatin1String("SQLITE_"))) << n.toStdString();

    // Only the objects asked for, whatever their case; one that does not exist gives nothing.
    ASSERT_TRUE(gConexion.LeerCatalogo(
        columnas, &error,
        {QStringLiteral("mv_viajes"), QStringLiteral("V_TA_Cpra_Vta"), QStringLiteral("NO_EXISTE")}))
        << error.toStdString();
    QSet<QString> objetos;
    for (const ColumnaCatalogo &c : columnas)
        objetos.insert(c.objeto.toUpper());
    EXPECT_EQ(objetos, QSet<QString>({QStringLiteral("MV_VIAJES"), QStringLiteral("V_TA_CPRA_VTA")}));
}

// A view whose table went no longer compiles: it is left out, as missing, and the rest is read.
TEST_F(Catalogo, UnaVistaRotaQuedaAfuera)
{
    EjecutaEnSqlite(QStringLiteral("CREATE TABLE T_PASAJERA (A INT)"));
    EjecutaEnSqlite(QStringLiteral("CREATE VIEW V_ROTA AS SELECT A FROM T_PASAJERA"));
    EjecutaEnSqlite(QStringLiteral("DROP TABLE T_PASAJERA"));
    QVector<ColumnaCatalogo> columnas;
    QString error;
    ASSERT_TRUE(gConexion.LeerCatalogo(columnas, &error)) << error.toStdString();
    const QSet<QString> nombres = Nombres(columnas);
    EXPECT_FALSE(nombres.contains(QStringLiteral("V_ROTA.A")));
    EXPECT_TRUE(nombres.contains(QStringLiteral("MV_VIAJES.DESTINO")));
}

// A server's driver takes one result at a time on a connection: the catalogue is not read while a
// reader is still open, and is once it is closed.
TEST_F(Catalogo, NoSeLeeConOtraLecturaAbierta)
{
    base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'Ana')"));
    LectorFilas lector;
    QString error;
    ASSERT_TRUE(gConexion.LeerFilas(QStringLiteral("SELECT CODIGO FROM MA_CHOFERES"), {}, lector, &error))
        << error.toStdString();
    ASSERT_TRUE(lector.Siguiente());
    QVector<ColumnaCatalogo> columnas{{QStringLiteral("X"), QStringLiteral("Y")}};
    EXPECT_FALSE(gConexion.LeerCatalogo(columnas, &error));
    EXPECT_EQ(error, QStringLiteral("La conexión tiene otra lectura abierta."));
    EXPECT_TRUE(columnas.isEmpty());
    lector.Cerrar();
    EXPECT_TRUE(gConexion.LeerCatalogo(columnas, &error)) << error.toStdString();
    EXPECT_FALSE(columnas.isEmpty());

    gConexion.Desconectar();
    EXPECT_FALSE(gConexion.LeerCatalogo(columnas, &error));
    EXPECT_TRUE(columnas.isEmpty());
}

// On Oracle a table's columns and key come from the driver's own catalogue calls, which carry the
// command time-out as every statement does. The SQLite ODBC driver stands in for Oracle's here: a
// connection text that names "oracle" (its file) is read as an Oracle one. Before the process's first
// ODBC connection, for the driver manager's trace.
TEST_F(Catalogo, LasLlamadasDeCatalogoDelControladorLlevanElTiempoDeEspera)
{
    TrazaOdbc traza;
    ASSERT_TRUE(traza.ok());
    const QString copia =
        QFileInfo(base.archivoPrincipal()).absolutePath() + QStringLiteral("/oracle.sqlite");
    ASSERT_TRUE(QFile::copy(base.archivoPrincipal(), copia));
    base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'Juan')"));
    ConexionDatos odbc(QStringLiteral("catalogo_oracle"));
    odbc.setBaseDatos(QStringLiteral("PRUEBA"));
    odbc.Conexion().CommandTimeout = 33;
    ASSERT_TRUE(odbc.ConectarBase(false, 3, TrazaOdbc::Conexion(copia)));
    // Oracle's date literals: the connection took the Oracle road.
    ASSERT_TRUE(odbc.LiteralFecha(QDate(2026, 1, 2)).startsWith(QStringLiteral("TO_DATE(")));
    EXPECT_TRUE(odbc.CamposDeTabla(QStringLiteral("MA_CHOFERES")).contains(QStringLiteral("NOMBRE")));
    odbc.Ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0002', 'Ana')"));
    Recordset rs;
    odbc.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CHOFERES WHERE CODIGO = '0002'"), rs,
                        Cursor::Dinamico, Bloqueo::Optimista);
    ASSERT_FALSE(rs.Eof());
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("Ana María"));
    rs.Update();
    odbc.Desconectar();
    QStringList llamadas;
    for (const TrazaOdbc::Ejecucion &e : traza.ejecuciones())
        if (e.funcion == u"SQLColumns" || e.funcion == u"SQLPrimaryKeys") {
            llamadas << e.funcion;
            EXPECT_EQ(e.atributos.value(QStringLiteral("SQL_ATTR_QUERY_TIMEOUT")), QStringLiteral("0x21"))
                << e.funcion.toStdString();
        }
    EXPECT_EQ(llamadas, QStringList({QStringLiteral("SQLColumns"), QStringLiteral("SQLPrimaryKeys")}));
}

// Through ODBC (here the SQLite driver on the same file; a SQL Server answers INFORMATION_SCHEMA).
TEST_F(Catalogo, PorOdbc)
{
    ConexionDatos odbc(QStringLiteral("catalogo_odbc"));
    odbc.setBaseDatos(QStringLiteral("PRUEBA"));
    ASSERT_TRUE(odbc.ConectarBase(false, 3, TrazaOdbc::Conexion(base.archivoPrincipal())))
        << (odbc.Conexion().Errors.isEmpty() ? std::string()
                                             : odbc.Conexion().Errors.Item(0).Description.toStdString());
    QVector<ColumnaCatalogo> columnas;
    QString error;
    ASSERT_TRUE(odbc.LeerCatalogo(columnas, &error)) << error.toStdString();
    const QSet<QString> nombres = Nombres(columnas);
    EXPECT_TRUE(nombres.contains(QStringLiteral("MV_VIAJES.DESTINO")));
    EXPECT_TRUE(nombres.contains(QStringLiteral("V_TA_CPRA_VTA.DESCRIPCION")));

    // Only the objects asked for, whatever their case.
    ASSERT_TRUE(
        odbc.LeerCatalogo(columnas, &error, {QStringLiteral("mv_viajes"), QStringLiteral("NO_EXISTE")}))
        << error.toStdString();
    EXPECT_TRUE(Nombres(columnas).contains(QStringLiteral("MV_VIAJES.DESTINO")));
    for (const ColumnaCatalogo &c : columnas)
        EXPECT_EQ(c.objeto.toUpper(), QStringLiteral("MV_VIAJES"));
    odbc.Desconectar();
}

} // namespace
