#include "ConexionDatos.h"
#include "InstallationSettings.h"
#include "LectorFilas.h"
#include "ServidorTdsPrueba.h"
#include "TrazaOdbc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// What the real FreeTDS driver puts on the wire for the data layer's statements, read by a server that
// stands in for SQL Server (it accepts the login, records each batch and procedure call, and answers
// with an empty success), with unixODBC's trace of what the driver was asked. The login goes in clear
// text only because the installation says so: the stand-in does not support encryption.
namespace
{

TEST(OdbcFreeTds, SinCursoresDelServidorYConElTiempoDeEsperaEnVigor)
{
    TrazaOdbc traza; // before the process's first ODBC connection
    ASSERT_TRUE(traza.ok());
    QTemporaryDir config;
    qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
    InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("desactivado"));
    ServidorTdsPrueba servidor(ServidorTdsPrueba::Login::Aceptado);
    ASSERT_NE(servidor.puerto(), 0);
    const auto archivoFreeTds = [&] {
        QFile f(QDir(config.path()).filePath(QStringLiteral("freetds.conf")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    ConexionDatos cx(QStringLiteral("freetds"));
    cx.Conexion().CommandTimeout = 5;
    cx.setServidorBase(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()));
    cx.setBaseDatos(QStringLiteral("EMPRESA"));
    cx.setUsuarioBase(QStringLiteral("sa"));
    cx.setClaveBase(QStringLiteral("Secreta"));
    ASSERT_TRUE(cx.ConectarBase()) << cx.Conexion().Errors.Item(0).Description.toStdString();
    EXPECT_TRUE(archivoFreeTds().contains(QStringLiteral("timeout = 5"))) << archivoFreeTds().toStdString();
    traza.vaciar();

    // As the start-up leaves the connection, then a unit of work, writes and reads with and without
    // values.
    cx.Conexion().CommandTimeout = 90;
    cx.Conexion().IsolationLevel = 256;
    EXPECT_TRUE(cx.Ejecutar(QStringLiteral("BEGIN TRANSACTION")));
    EXPECT_TRUE(cx.Ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES (?, ?)"), nullptr,
                            {QStringLiteral("0001"), QStringLiteral("Juan Pérez")}));
    EXPECT_TRUE(cx.Ejecutar(QStringLiteral("DELETE FROM AUX_VIAJES_CHOFER WHERE USUARIO = 'PC1'")));
    EXPECT_TRUE(cx.Ejecutar(QStringLiteral("COMMIT TRANSACTION")));
    for (const QVariantList &valores : {QVariantList{QStringLiteral("0001")}, QVariantList{}}) {
        Recordset rs;
        cx.AbrirRecordset(QStringLiteral("SELECT CODIGO FROM MA_CHOFERES") +
                              (valores.isEmpty() ? QString() : QStringLiteral(" WHERE CODIGO = ?")),
                          rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, valores);
        EXPECT_TRUE(rs.Eof());
    }
    EXPECT_TRUE(cx.CamposDeTabla(QStringLiteral("MA_CHOFERES")).isEmpty());
    cx.Desconectar();

    // The session's settings, the unit of work and the texts without values went as plain batches; the
    // statements with values as one parameterized call each (sp_executesql): no prepared statement to
    // release afterwards (sp_prepexec and sp_unprepare), no server cursor (sp_cursoropen and its kin,
    // numbers 1 to 9).
    const QStringList lotes = servidor.lotes();
    for (const char *lote : {"SET LOCK_TIMEOUT 90000", "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED",
                             "BEGIN TRANSACTION", "DELETE FROM AUX_VIAJES_CHOFER WHERE USUARIO = 'PC1'",
                             "COMMIT TRANSACTION", "SELECT CODIGO FROM MA_CHOFERES"})
        EXPECT_TRUE(lotes.contains(QString::fromLatin1(lote))) << lote << "\n"
                                                               << lotes.join(u'\n').toStdString();
    const QVector<int> procedimientos = servidor.procedimientos();
    EXPECT_EQ(procedimientos.count(10), 3) << "sp_executesql"; // the insert, the read, the catalogue
    for (const int p : procedimientos)
        EXPECT_EQ(p, 10) << "procedimiento " << p;

    // Each statement the driver ran carried the time-out in force (90 seconds), forward-only.
    int ejecutadas = 0;
    for (const TrazaOdbc::Ejecucion &e : traza.ejecuciones()) {
        ++ejecutadas;
        EXPECT_EQ(e.atributos.value(QStringLiteral("SQL_ATTR_QUERY_TIMEOUT")), QStringLiteral("0x5a"))
            << e.sql.toStdString();
        const QString cursor =
            e.atributos.value(QStringLiteral("SQL_ATTR_CURSOR_TYPE"), QStringLiteral("(nil)"));
        EXPECT_TRUE(cursor == u"(nil)" || cursor == u"0x0")
            << e.sql.toStdString() << ' ' << cursor.toStdString();
    }
    EXPECT_GE(ejecutadas, 9);
    // FreeTDS's file holds the figure the connection raised to, for the connections opened after it.
    EXPECT_TRUE(archivoFreeTds().contains(QStringLiteral("timeout = 90"))) << archivoFreeTds().toStdString();
    qunsetenv("SUITE_CONFIG_DIR");
}

} // namespace
