#include "BaseOdbcTrazada.h"
#include "ConexionDatos.h"
#include "ErroresNativos.h"
#include "Globales.h"
#include "ManejadoresSqlite.h"
#include "RegistroSentencias.h"
#include "TestDatabase.h"
#include "TrazaOdbc.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

// What the ODBC engine hands the driver when a recordset writes, read back from the driver manager's
// trace over the SQLite ODBC driver: the row found by its key alone, each NULL with its column's type,
// BIT read as true or false, the command time-out on each statement.
namespace
{

class OdbcEscrituras : public BaseOdbcTrazada
{
protected:
    ConexionDatos &conexion() override { return odbc; }
    void TearDown() override { odbc.Desconectar(); }

    // The SQL types the driver received for the parameters of `sentencia`'s last run: the "SQL Type"
    // line of each SQLBindParameter entry between its statement's allocation and its SQLExecDirect.
    QStringList parametrosDe(const QString &sentencia) const
    {
        const QString t = traza.texto();
        const qsizetype fin = t.lastIndexOf(u'[' + sentencia + u']');
        if (fin < 0)
            return {};
        const qsizetype inicio = t.lastIndexOf(QStringLiteral("SQLAllocHandle"), fin);
        const QString tramo = t.mid(qMax<qsizetype>(inicio, 0), fin - qMax<qsizetype>(inicio, 0));
        QStringList tipos;
        static const QRegularExpression re(QStringLiteral(R"(SQL Type = (-?\d+)[^\n]*)"));
        for (auto it = re.globalMatch(tramo); it.hasNext();)
            tipos << it.next().captured(0).trimmed();
        return tipos;
    }

    ConexionDatos odbc{QStringLiteral("odbc")};
};

// The texts SQL Server cannot compare (a TEXT, a 300-character value bound as a long text, a date with
// milliseconds) stay out of the WHERE: the row is found by ID alone, and the write goes through the
// dialect check and the statement list as every statement does.
TEST_F(OdbcEscrituras, LaActualizacionUbicaLaFilaSoloPorSuClave)
{
    const QString largo = QString(300, u'x');
    base.ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX, "
                                 "FECHAHORA_MODIFICACION) VALUES ('DATOS', 'UM_ANA', 'v', '%1', "
                                 "'2024-05-01 10:20:30.123')")
                      .arg(largo));
    RegistroSentencias::Escucha escucha;
    Recordset rs;
    odbc.AbrirRecordset(QStringLiteral("SELECT * FROM ta_configuracion with(nolock)  WHERE CLAVE = ?"), rs,
                        Cursor::Dinamico, Bloqueo::Optimista, {QStringLiteral("UM_ANA")});
    ASSERT_FALSE(rs.Eof());
    rs.AsignarValor(QStringLiteral("Valor"), QStringLiteral("nuevo"));
    rs.AsignarValor(QStringLiteral("ValorAux"), QString(300, u'y'));
    rs.Update();

    const QString update = QStringLiteral("UPDATE ta_configuracion SET VALOR = ?,VALORAUX = ? WHERE ID = ?");
    EXPECT_EQ(escucha.textos().last(), update) << escucha.textos().join(u'\n').toStdString();
    EXPECT_TRUE(traza.sentencias().contains(update)) << traza.sentencias().join(u'\n').toStdString();
    EXPECT_EQ(parametrosDe(update).size(), 3) << parametrosDe(update).join(u'\n').toStdString();
    EXPECT_EQ(
        base.escalar(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'UM_ANA'")).toString(),
        QStringLiteral("nuevo"));
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'UM_ANA'"))
                  .toString(),
              QString(300, u'y'));

    rs.Delete();
    EXPECT_EQ(escucha.textos().last(), QStringLiteral("DELETE FROM ta_configuracion WHERE ID = ?"));
    EXPECT_FALSE(
        base.escalar(QStringLiteral("SELECT ID FROM TA_CONFIGURACION WHERE CLAVE = 'UM_ANA'")).isValid());
}

// A table whose key is not ID is written by its own key; a row another station deleted meanwhile is
// reported, not taken for written.
TEST_F(OdbcEscrituras, ClavePrimariaDeLaTablaYFilaQueYaNoEsta)
{
    base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'Juan')"));
    RegistroSentencias::Escucha escucha;
    Recordset rs;
    odbc.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CHOFERES WHERE CODIGO = '0001'"), rs,
                        Cursor::Dinamico, Bloqueo::Optimista);
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("Juan Zárate"));
    rs.Update();
    EXPECT_EQ(escucha.textos().last(), QStringLiteral("UPDATE MA_CHOFERES SET NOMBRE = ? WHERE CODIGO = ?"));
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES WHERE CODIGO = '0001'")).toString(),
              QStringLiteral("Juan Zárate"));

    base.ejecutar(QStringLiteral("DELETE FROM MA_CHOFERES WHERE CODIGO = '0001'"));
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("otro"));
    try {
        rs.Update();
        FAIL() << "una fila que ya no está no se da por escrita";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.Numero, ErroresNativos::kFilaNoUbicada);
        EXPECT_TRUE(e.Descripcion.contains(QStringLiteral("MA_CHOFERES"))) << e.Descripcion.toStdString();
    }
}

// A table with neither a primary key nor an ID column cannot say which row is meant: the error names it.
TEST_F(OdbcEscrituras, TablaSinClaveSeNombraEnElError)
{
    EjecutaEnSqlite(QStringLiteral("CREATE TABLE AUX_SIN_CLAVE (NOMBRE VARCHAR(20), VALOR VARCHAR(20));\n"
                                   "INSERT INTO AUX_SIN_CLAVE VALUES ('a', '1');"));
    Recordset rs;
    odbc.AbrirRecordset(QStringLiteral("SELECT * FROM AUX_SIN_CLAVE"), rs, Cursor::Dinamico,
                        Bloqueo::Optimista);
    rs.AsignarValor(QStringLiteral("VALOR"), QStringLiteral("2"));
    try {
        rs.Update();
        FAIL() << "sin clave no se escribe";
    } catch (const ErrorSistema &e) {
        EXPECT_TRUE(e.Descripcion.contains(QStringLiteral("AUX_SIN_CLAVE"))) << e.Descripcion.toStdString();
    }
    ASSERT_FALSE(odbc.Conexion().Errors.isEmpty());
    EXPECT_TRUE(odbc.Conexion().Errors.Item(0).Description.contains(QStringLiteral("AUX_SIN_CLAVE")));
    EXPECT_EQ(FilasDeSqlite(QStringLiteral("SELECT VALOR FROM AUX_SIN_CLAVE")), QStringList{"1"});
}

// Each NULL reaches the driver with its column's type: never as binary, which SQL Server refuses
// into a date, a float or a text.
TEST_F(OdbcEscrituras, NulosConElTipoDeSuColumna)
{
    EjecutaEnSqlite(QStringLiteral(
        "CREATE TABLE AUX_TIPOS (ID INTEGER PRIMARY KEY, FECHA DATE, MOMENTO DATETIME, MONTO FLOAT, "
        "CANTIDAD INTEGER, NOTA TEXT, NOMBRE VARCHAR(20), ACTIVO BIT);\n"
        "INSERT INTO AUX_TIPOS VALUES (1, '2024-05-01', '2024-05-01 10:20:30', 1.5, 3, 'n', 'x', 1);"));
    Recordset rs;
    odbc.AbrirRecordset(QStringLiteral("SELECT * FROM AUX_TIPOS"), rs, Cursor::Dinamico, Bloqueo::Optimista);
    const QStringList columnas = {QStringLiteral("FECHA"), QStringLiteral("MOMENTO"),
                                  QStringLiteral("MONTO"), QStringLiteral("CANTIDAD"),
                                  QStringLiteral("NOTA"),  QStringLiteral("NOMBRE"),
                                  QStringLiteral("ACTIVO")};
    for (const QString &c : columnas)
        rs.AsignarValor(c, QVariant());
    rs.Update();
    const QString update = QStringLiteral("UPDATE AUX_TIPOS SET FECHA = ?,MOMENTO = ?,MONTO = ?,CANTIDAD = "
                                          "?,NOTA = ?,NOMBRE = ?,ACTIVO = ? WHERE ID = ?");
    const QStringList tipos = parametrosDe(update);
    ASSERT_EQ(tipos.size(), 8) << traza.texto().right(4000).toStdString();
    for (const QString &t : tipos)
        EXPECT_FALSE(t.contains(QStringLiteral("BINARY"))) << tipos.join(u'\n').toStdString();
    EXPECT_TRUE(tipos[0].contains(QStringLiteral("DATE"))) << tipos[0].toStdString();
    EXPECT_TRUE(tipos[1].contains(QStringLiteral("TIMESTAMP"))) << tipos[1].toStdString();
    EXPECT_TRUE(tipos[2].contains(QStringLiteral("DOUBLE"))) << tipos[2].toStdString();
    EXPECT_TRUE(tipos[3].contains(QStringLiteral("BIGINT"))) << tipos[3].toStdString();
    EXPECT_TRUE(tipos[4].contains(QStringLiteral("CHAR"))) << tipos[4].toStdString();
    EXPECT_TRUE(tipos[5].contains(QStringLiteral("CHAR"))) << tipos[5].toStdString();
    EXPECT_TRUE(tipos[6].contains(QStringLiteral("BIT"))) << tipos[6].toStdString();
    EXPECT_EQ(FilasDeSqlite(QStringLiteral("SELECT quote(FECHA) || quote(MOMENTO) || quote(MONTO) || "
                                           "quote(CANTIDAD) || quote(NOTA) || quote(NOMBRE) || quote(ACTIVO) "
                                           "FROM AUX_TIPOS")),
              QStringList{"NULLNULLNULLNULLNULLNULLNULL"});
}

// A BIT reads as true or false, as the data layer promises, whatever number the driver gives.
TEST_F(OdbcEscrituras, BitSeLeeComoLogico)
{
    base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, BAJA) VALUES ('0001', 1)\r\n"
                                 "INSERT INTO MA_CHOFERES (CODIGO, BAJA) VALUES ('0002', 0)"));
    const struct {
        const char *codigo;
        bool baja;
    } casos[] = {{"0001", true}, {"0002", false}};
    for (const auto &c : casos) {
        Recordset rs;
        odbc.AbrirRecordset(QStringLiteral("SELECT BAJA FROM MA_CHOFERES WHERE CODIGO = ?"), rs,
                            Cursor::SoloAdelante, Bloqueo::SoloLectura, {QString::fromLatin1(c.codigo)});
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Campo(0).Type, TipoCampo::Boolean) << c.codigo;
        EXPECT_EQ(rs.Valor(0).typeId(), QMetaType::Bool) << c.codigo;
        EXPECT_EQ(rs.Valor(0).toBool(), c.baja) << c.codigo;
    }
}

// The command time-out of the moment goes with each statement the engine prepares.
TEST_F(OdbcEscrituras, CadaSentenciaLlevaElTiempoDeEsperaDelMomento)
{
    for (const int segundos : {7, 120}) {
        traza.vaciar();
        odbc.Conexion().CommandTimeout = segundos;
        Recordset rs;
        odbc.AbrirRecordset(QStringLiteral("SELECT CODIGO FROM MA_CHOFERES WHERE CODIGO = ?"), rs,
                            Cursor::SoloAdelante, Bloqueo::SoloLectura, {QStringLiteral("0001")});
        bool hallado = false;
        for (const QString &e : traza.llamadas(QStringLiteral("SQLSetStmtAttr")))
            if (e.contains(QStringLiteral("SQL_ATTR_QUERY_TIMEOUT")) &&
                e.contains(QStringLiteral("Value = 0x%1").arg(segundos, 0, 16)))
                hallado = true;
        EXPECT_TRUE(hallado) << segundos << "\n"
                             << traza.llamadas(QStringLiteral("SQLSetStmtAttr")).join(u'\n').toStdString();
    }
}

// A write that waits for a table another station holds gives up with the time-out's message, which
// says what it waited on, for how long, and names the statement: with values (a prepared call) and
// without (a plain batch) alike.
TEST_F(OdbcEscrituras, UnaEsperaDeBloqueoDiceQueEsperaba)
{
    base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'Juan')"));
    // The SQLite driver waits for a lock as long as its connection text says (milliseconds).
    ConexionDatos espera(QStringLiteral("espera"));
    ASSERT_TRUE(espera.ConectarBase(
        false, 3, TrazaOdbc::Conexion(base.archivoPrincipal()) + QStringLiteral("Timeout=1000;")));
    const struct {
        int segundos;
        const char *sql;
        QVariantList valores;
        const char *dice;
    } casos[] = {
        {1,
         "UPDATE MA_CHOFERES SET NOMBRE = ? WHERE CODIGO = ?",
         {QStringLiteral("otro"), QStringLiteral("0001")},
         "en 1 segundo."},
        {3, "UPDATE MA_CHOFERES SET NOMBRE = 'otro' WHERE CODIGO = '0001'", {}, "en 3 segundos."},
    };
    for (const auto &c : casos) {
        espera.Conexion().CommandTimeout = c.segundos;
        int rc = SQLITE_OK;
        Sqlite::Base duena =
            Sqlite::Abre(base.archivoPrincipal().toUtf8().constData(), SQLITE_OPEN_READWRITE, &rc);
        ASSERT_EQ(rc, SQLITE_OK);
        sqlite3 *otra = duena.get();
        ASSERT_EQ(sqlite3_exec(otra, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QElapsedTimer reloj;
        reloj.start();
        const QString sql = QString::fromLatin1(c.sql);
        EXPECT_FALSE(espera.Ejecutar(sql, nullptr, c.valores));
        sqlite3_exec(otra, "ROLLBACK", nullptr, nullptr, nullptr);
        duena.reset();
        EXPECT_LT(reloj.elapsed(), 30000);
        ASSERT_FALSE(espera.Conexion().Errors.isEmpty());
        const ErrorConexion &e = espera.Conexion().Errors.Item(0);
        EXPECT_EQ(e.Number, ErroresNativos::kTiempoAgotado) << c.sql;
        EXPECT_EQ(e.NativeError, 1222) << c.sql;
        EXPECT_TRUE(e.Description.contains(QString::fromLatin1(c.dice))) << e.Description.toStdString();
        EXPECT_TRUE(e.Description.contains(QStringLiteral("bloqueadas"))) << e.Description.toStdString();
        EXPECT_TRUE(e.Description.contains(sql)) << e.Description.toStdString();
    }
}

} // namespace
