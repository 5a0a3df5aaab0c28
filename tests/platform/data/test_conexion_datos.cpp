/*
 * Exercises the data connection layer against a seeded test database: connecting, read-only and
 * updatable recordsets, the forward-only row reader, batches with their native error codes,
 * literal builders and the T-SQL functions the backend answers. Every test runs on the fixture,
 * which supplies `base` to seed tables without going through the code under test, and the global
 * connections gConexion and gConexionEstadisticas, which reach two different databases. Reads go
 * through AbrirRecordset or LeerFilas and writes through Ejecutar or an updatable recordset's
 * AddNew, AsignarValor and Update. A failure both throws ErrorSistema or returns false and fills
 * the connection's Errors list, which a later successful call leaves empty.
 */
#include "ConexionDatos.h"
#include "ErroresNativos.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "TestDatabase.h"
#include "Transaccion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Fixture that adds one seeding helper to ConBaseDePrueba; every test in this file uses it.
class Conexion : public ConBaseDePrueba
{
protected:
    // Seeds three drivers with codes 0001 to 0003 through the fixture's own executor, so the
    // connection under test plays no part in the seeding. One name carries an apostrophe, written
    // doubled in the SQL, and another carries accented letters. Tests that call this count on
    // exactly three rows in code order.
    void cargarChoferes()
    {
        // Three statements separated by line breaks, sent as one batch in a single call.
        base.ejecutar(
            QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'Juan Pérez')\r\n"
                           "INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0002', 'O''Connor')\r\n"
                           "INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0003', 'Zárate')"));
    }
};

// Both global connections are open before any test body runs.
TEST_F(Conexion, ConectaAmbasBasesConServidorSqlite)
{
    EXPECT_TRUE(gConexion.Conectado());
    EXPECT_TRUE(gConexionEstadisticas.Conectado());
    // The default database of the main connection is the name the fixture gave it.
    EXPECT_EQ(gConexion.Conexion().DefaultDatabase, QStringLiteral("PRUEBA"));
    // On this backend the database name becomes a file named `<name>.sqlite` in the fixture's
    // folder, and that file path shows in the connection string.
    EXPECT_TRUE(gConexion.CadenaConexion().contains(QStringLiteral("PRUEBA.sqlite")));
}

// A database that does not exist fails to connect, leaves the connection closed and reports
// exactly one error whose text names the database.
TEST_F(Conexion, UnaBaseInexistenteNoConectaYDiceCual)
{
    // A fresh connection that borrows only the fixture's server and names a different database.
    ConexionDatos cx(QStringLiteral("otra"));
    cx.setServidorBase(base.servidor());
    cx.setBaseDatos(QStringLiteral("NO_EXISTE"));
    EXPECT_FALSE(cx.ConectarBase());
    EXPECT_FALSE(cx.Conectado());
    ASSERT_EQ(cx.Conexion().Errors.Count(), 1);
    EXPECT_TRUE(cx.Conexion().Errors.Item(0).Description.contains(QStringLiteral("NO_EXISTE")));
    // Opening a file-backed database would normally create the file; the failed connection must
    // leave no empty database behind.
    EXPECT_FALSE(QFile::exists(QDir(base.carpeta()).filePath(QStringLiteral("NO_EXISTE.sqlite"))));
}

// Asked for its data, the connection opens what the operator gave; a cancelled question leaves it
// closed without an error; not asked, the asker is never called.
TEST_F(Conexion, PedirDatosUsaLoQueDaElOperador)
{
    // Puts the global asker back to null when the test ends, even when an ASSERT leaves early.
    // Later tests must not call a lambda that captures this test's locals after they are gone.
    struct Restaura {
        ~Restaura() { ConexionDatos::FijarPedidoDatos(nullptr); }
    } restaura;
    int preguntas = 0;
    bool responde = true;
    // The asker fills in server and database on the connection it is given and returns whether the
    // operator accepted; `preguntas` counts its calls.
    ConexionDatos::FijarPedidoDatos([&](ConexionDatos &cx) {
        ++preguntas;
        cx.setServidorBase(base.servidor());
        cx.setBaseDatos(QStringLiteral("PRUEBA"));
        return responde;
    });
    ConexionDatos cx(QStringLiteral("pedida"));
    // Passing true makes ConectarBase call the asker before it connects.
    EXPECT_TRUE(cx.ConectarBase(true));
    EXPECT_TRUE(cx.Conectado());
    EXPECT_EQ(cx.BaseDatos(), "PRUEBA");
    EXPECT_EQ(preguntas, 1);

    // With the asker now refusing, the connection ends up closed and, because a cancel is not a
    // failure, Errors stays empty.
    responde = false;
    EXPECT_FALSE(cx.ConectarBase(true));
    EXPECT_FALSE(cx.Conectado());
    EXPECT_EQ(cx.Conexion().Errors.Count(), 0);
    EXPECT_EQ(preguntas, 2);

    // Passing false skips the asker, so the count stays at 2. The connection still succeeds
    // because cx kept the server and database set by the first answer.
    EXPECT_TRUE(cx.ConectarBase(false));
    EXPECT_EQ(preguntas, 2);
}

// The connection string shown to users or logs never contains the password, whichever driver or
// form is chosen.
TEST_F(Conexion, LaCadenaNoLlevaLaClave)
{
    ConexionDatos cx(QStringLiteral("sqlserver"));
    cx.setServidorBase(QStringLiteral("servidor,1433"));
    cx.setBaseDatos(QStringLiteral("EMPRESA"));
    cx.setUsuarioBase(QStringLiteral("operador"));
    // The password includes `;` and `}`, the characters that need brace quoting in an ODBC
    // connection string.
    cx.setClaveBase(QStringLiteral("secreto;}"));
    EXPECT_FALSE(cx.CadenaConexion().contains(QStringLiteral("secreto")));
    EXPECT_TRUE(cx.CadenaConexion().startsWith(QStringLiteral("DRIVER=FreeTDS;")));

    // the ODBC driver is the installation's choice
    QTemporaryDir config;
    // Pointing the configuration directory at a throwaway folder keeps the setting written next
    // from touching a real installation; the variable is unset once the check is done.
    qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
    InstallationSettings::setValue(QStringLiteral("DriverOdbcSqlServer"),
                                   QStringLiteral("ODBC Driver 18 for SQL Server"));
    EXPECT_TRUE(cx.CadenaConexion().startsWith(QStringLiteral("DRIVER=ODBC Driver 18 for SQL Server;")));
    qunsetenv("SUITE_CONFIG_DIR");

    // A server name that starts with `#` switches the connection string to its Oracle form, as the
    // case-insensitive check shows, and the password is still left out.
    cx.setServidorBase(QStringLiteral("#ORCL"));
    EXPECT_TRUE(cx.CadenaConexion().contains(QStringLiteral("oracle"), Qt::CaseInsensitive));
    EXPECT_FALSE(cx.CadenaConexion().contains(QStringLiteral("secreto")));

    // a connection text given whole: its password (braced, with "}}" inside) is never shown
    EXPECT_FALSE(
        cx.ConectarBase(false, 3, QStringLiteral("DRIVER={NoExiste};DBQ=x;PWD={se;cr}}eto};UID=u;")));
    // Both halves of the braced password are absent. The masking therefore treats `}}` as an
    // escaped brace inside the value and does not stop at the first `}`.
    EXPECT_FALSE(cx.CadenaConexion().contains(QStringLiteral("se;cr")));
    EXPECT_FALSE(cx.CadenaConexion().contains(QStringLiteral("eto")));
    EXPECT_TRUE(cx.CadenaConexion().contains(QStringLiteral("UID=u")));
    // The connection text is masked, but the server set earlier still decides which form is
    // displayed.
    EXPECT_TRUE(cx.CadenaConexion().contains(QStringLiteral("oracle"), Qt::CaseInsensitive)); // "#" server
    // The error texts from the failed connection must not echo the password either.
    for (int i = 0; i < cx.Conexion().Errors.Count(); ++i)
        EXPECT_FALSE(cx.Conexion().Errors.Item(i).Description.contains(QStringLiteral("eto}")));
}

// Read-only recordset: moving, bounds, bulk fetch and field metadata. The query uses TOP and
// with(nolock), which the backend accepts.
TEST_F(Conexion, RecordsetDeLecturaRecorreYCuenta)
{
    cargarChoferes();
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TOP 10 CODIGO, NOMBRE FROM MA_CHOFERES with(nolock) ORDER BY CODIGO"), rs);
    ASSERT_TRUE(rs.Abierto());
    // With rows present, opening leaves the first row current, so neither Bof nor Eof is set.
    EXPECT_FALSE(rs.Bof());
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 3);
    // Field names match case-insensitively, and the indexer returns the same values as Valor.
    EXPECT_EQ(rs.Valor(QStringLiteral("codigo")).toString(), QStringLiteral("0001"));
    EXPECT_EQ(rs[QStringLiteral("NOMBRE")].toString(), QStringLiteral("Juan Pérez"));
    rs.MoveLast();
    EXPECT_EQ(rs.Valor(0).toString(), QStringLiteral("0003"));
    // Moving past the last row sets Eof, and any Valor read there throws.
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_THROW(rs.Valor(0), ErrorSistema);
    // MovePrevious from the first row leaves Bof set.
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    rs.MoveFirst();
    rs.MoveNext();
    // GetRows fetches from the current row to the end: starting at row 2 of 3 it returns 2 rows,
    // the last holding the third driver's name, and it leaves the recordset at Eof.
    const auto filas = rs.GetRows();
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[1][1].toString(), QStringLiteral("Zárate"));
    EXPECT_TRUE(rs.Eof());

    // Field metadata comes from the table definition: CODIGO is a VarChar of size 4.
    EXPECT_EQ(rs.Campo(0).Name, QStringLiteral("CODIGO"));
    EXPECT_EQ(rs.Campo(0).Type, TipoCampo::VarChar);
    EXPECT_EQ(rs.Campo(0).DefinedSize, 4);
    // IndiceCampo also ignores case and gives -1 for an unknown name instead of throwing.
    EXPECT_EQ(rs.IndiceCampo(QStringLiteral("nombre")), 1);
    EXPECT_EQ(rs.IndiceCampo(QStringLiteral("otro")), -1);
    // MoveFirst runs first so that a current row exists and the throw comes from the unknown
    // field, with number 3265, and not from a missing row.
    try {
        rs.MoveFirst();
        rs.Valor(QStringLiteral("otro"));
        ADD_FAILURE() << "un campo inexistente debe fallar";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.Numero, 3265);
    }
    // CerrarRecordset goes through the connection, and afterwards the recordset reports itself
    // closed.
    gConexion.CerrarRecordset(rs);
    EXPECT_FALSE(rs.Abierto());
}

// An empty result sets both Bof and Eof at once and has a RecordCount of zero.
TEST_F(Conexion, RecordsetVacioEstaEnBofYEof)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CHOFERES"), rs);
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
    // The column count still comes from the table's schema even though no row was read.
    EXPECT_EQ(rs.FieldCount(), 6);
    // Valor with no current row throws number 3021, a different number from the unknown-field
    // case.
    try {
        rs.Valor(0);
        ADD_FAILURE() << "sin fila actual debe fallar";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.Numero, 3021);
    }
}

// A failed read throws. The exception carries the native code of the missing table, the recordset
// stays closed, and Errors holds that one error with the same code.
TEST_F(Conexion, UnaLecturaFallidaLanzaYDejaElError)
{
    Recordset rs;
    try {
        gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM NO_EXISTE"), rs);
        ADD_FAILURE() << "debe fallar";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.NumeroNativo, 208);
    }
    EXPECT_FALSE(rs.Abierto());
    ASSERT_EQ(gConexion.Conexion().Errors.Count(), 1);
    EXPECT_EQ(gConexion.Conexion().Errors.Item(0).NativeError, 208);
}

// Values come back with types taken from the column definitions, not as raw text.
TEST_F(Conexion, TiposDeValores)
{
    base.ejecutar(QStringLiteral("INSERT INTO MV_VIAJES (IDCOMPROBANTE, FECHA, KM_SALIDA, ANULADA) VALUES "
                                 "('0001000000011', '2026-03-05', 1200, 1)"));
    base.ejecutar(
        QStringLiteral("INSERT INTO AUX_ERR (FECHA, ERROR, SQL) VALUES ('2026-03-05 10:20:30', 2627, NULL)"));
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT FECHA, KM_SALIDA, ANULADA, OBSERVACIONES FROM MV_VIAJES"),
                             rs);
    // A date column converts to a QDate.
    EXPECT_EQ(rs.Valor(0).toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(rs.Valor(1).toInt(), 1200);
    // ANULADA holds a real Bool QVariant, not the integer 1 the insert wrote.
    EXPECT_EQ(rs.Valor(2).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(rs.Valor(2).toBool());
    // A column never written reads as a null QVariant.
    EXPECT_TRUE(rs.Valor(3).isNull());
    EXPECT_EQ(rs.Campo(0).Type, TipoCampo::DBTimeStamp);
    EXPECT_EQ(rs.Campo(2).Type, TipoCampo::Boolean);

    // Reopening the same recordset object on a new query replaces its rows. Aggregates and
    // getDate() also come back as datetimes.
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT FECHA, MAX(FECHA) AS ULTIMA, getDate() AS AHORA FROM AUX_ERR GROUP BY FECHA"),
        rs);
    EXPECT_EQ(rs.Valor(0).toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(rs.Valor(1).toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)));
    // getDate() is the current time; five seconds of slack allows for slow runs.
    EXPECT_LE(qAbs(rs.Valor(2).toDateTime().secsTo(QDateTime::currentDateTime())), 5);
}

// The forward-only reader must return exactly the values the recordset returns for the same
// statement and the same bound parameters.
TEST_F(Conexion, LecturaHaciaAdelanteDaLosValoresDelRecordset)
{
    base.ejecutar(QStringLiteral(
        "INSERT INTO MV_VIAJES (IDCOMPROBANTE, FECHA, KM_SALIDA, ANULADA) VALUES ('0001000000011', "
        "'2026-03-05', 1200, 1)\r\n"
        "INSERT INTO MV_VIAJES (IDCOMPROBANTE, FECHA, KM_SALIDA, ANULADA) VALUES ('0001000000012', "
        "'2026-03-06 23:59:59', NULL, 0)\r\n"
        "INSERT INTO MV_VIAJES (IDCOMPROBANTE, FECHA, KM_SALIDA, ANULADA) VALUES ('0001000000013', "
        "'2026-03-07', 7, 0)"));
    // The date is bound as a date: the data layer writes it as the file keeps it.
    const QString sql =
        QStringLiteral("SELECT TOP 5 IDCOMPROBANTE, FECHA, KM_SALIDA, ANULADA, KM_SALIDA * 1.5 AS MEDIO "
                       "FROM dbo.MV_VIAJES with(nolock) WHERE FECHA >= ? AND FECHA < ? ORDER BY FECHA");
    // Values for the two `?` placeholders, bound in order. The third row's date equals the upper
    // bound, so the strict `<` leaves it out and two rows remain.
    const QVariantList desde = {QDate(2026, 3, 5), QDate(2026, 3, 7)};
    // The recordset first: it reads its rows at the open, while the reader keeps the connection
    // busy until its last row (SQL Server takes one statement at a time on a connection).
    Recordset rs;
    // The recordset reads all its rows at open; only after that is the reader started on the same
    // connection.
    gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, desde);
    LectorFilas lector;
    QString error;
    // On failure the text put into `error` is printed with the assertion.
    ASSERT_TRUE(gConexion.LeerFilas(sql, desde, lector, &error)) << error.toStdString();
    ASSERT_EQ(lector.Columnas(), 5);
    EXPECT_EQ(lector.Indice(QStringLiteral("km_salida")), 2);
    EXPECT_EQ(lector.Indice(QStringLiteral("otro")), -1);
    EXPECT_EQ(lector.Campo(1).Type, TipoCampo::DBTimeStamp);
    int filas = 0;
    // Each reader row is checked column by column against the recordset row at the same position,
    // and both advance in step.
    while (lector.Siguiente()) {
        ASSERT_FALSE(rs.Eof());
        for (int c = 0; c < lector.Columnas(); ++c)
            EXPECT_EQ(lector.Valor(c), rs.Valor(c)) << "fila " << filas << " columna " << c;
        rs.MoveNext();
        ++filas;
    }
    EXPECT_EQ(filas, 2);
    EXPECT_TRUE(rs.Eof());
    // Reaching the end normally leaves Error() empty.
    EXPECT_TRUE(lector.Error().isEmpty());
    EXPECT_FALSE(lector.Siguiente()); // stays at the end

    // The typed readers, with NULL and a time of day.
    ASSERT_TRUE(gConexion.LeerFilas(sql, desde, lector, &error));
    // The second LeerFilas call reuses the same reader object and starts its rows again from the
    // first one.
    ASSERT_TRUE(lector.Siguiente());
    EXPECT_EQ(lector.Texto(0), QStringLiteral("0001000000011"));
    // A stored date with no time reads back as midnight.
    EXPECT_EQ(lector.FechaHora(1), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(lector.Entero(2), 1200);
    EXPECT_EQ(lector.Entero(3), 1);
    // The computed column: 1200 * 1.5 = 1800.0.
    EXPECT_DOUBLE_EQ(lector.Real(4), 1800.0);
    ASSERT_TRUE(lector.Siguiente());
    EXPECT_EQ(lector.FechaHora(1), QDateTime(QDate(2026, 3, 6), QTime(23, 59, 59)));
    // For NULL the typed readers give neutral values: Entero gives 0, Texto gives an empty string,
    // and Valor gives an invalid QVariant rather than a valid null one.
    EXPECT_TRUE(lector.EsNulo(2));
    EXPECT_EQ(lector.Entero(2), 0);
    EXPECT_TRUE(lector.Texto(2).isEmpty());
    EXPECT_FALSE(lector.Valor(2).isValid());
}

TEST_F(Conexion, LecturaHaciaAdelanteFallaConSuMotivo)
{
    // LeerFilas reports failure by returning false and filling `error`; it does not throw.
    LectorFilas lector;
    QString error;
    // One statement only: a second one never runs.
    EXPECT_FALSE(
        gConexion.LeerFilas(QStringLiteral("SELECT 1\r\nDELETE FROM MA_CHOFERES"), {}, lector, &error));
    // A refused statement never opens the reader.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(lector.Abierto());
    // A semicolon as separator is refused just like a line break.
    EXPECT_FALSE(gConexion.LeerFilas(QStringLiteral("SELECT 1; SELECT 2"), {}, lector, &error));

    // The error text names the missing table, and the connection's Errors gets the same single
    // entry with the same native code as a failed recordset open.
    EXPECT_FALSE(gConexion.LeerFilas(QStringLiteral("SELECT * FROM NO_EXISTE"), {}, lector, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("NO_EXISTE"))) << error.toStdString();
    ASSERT_EQ(gConexion.Conexion().Errors.Count(), 1);
    EXPECT_EQ(gConexion.Conexion().Errors.Item(0).NativeError, 208);

    // A failure while stepping (a value the function refuses) ends the rows with its message.
    cargarChoferes();
    // The statement prepares and opens without error; the conversion only fails when a name that
    // is not a number is reached while stepping.
    ASSERT_TRUE(gConexion.LeerFilas(
        QStringLiteral("SELECT CONVERT(int, NOMBRE) FROM MA_CHOFERES ORDER BY CODIGO"), {}, lector, &error));
    // Draining with Siguiente stops at the failing row, and the message is then available from
    // Error().
    while (lector.Siguiente()) {
    }
    EXPECT_FALSE(lector.Error().isEmpty());

    // The connection closes under an open read: the statement goes with it.
    ASSERT_TRUE(gConexion.LeerFilas(QStringLiteral("SELECT CODIGO FROM MA_CHOFERES"), {}, lector, &error));
    // A row has been read, so the statement is active at the moment the connection closes.
    ASSERT_TRUE(lector.Siguiente());
    // Closing the connection ends the open read, so the next step gives false instead of reading
    // from a closed connection.
    gConexion.Desconectar();
    EXPECT_FALSE(lector.Siguiente());
    // While disconnected, a new read fails too.
    EXPECT_FALSE(gConexion.LeerFilas(QStringLiteral("SELECT 1"), {}, lector, &error));
}

// CamposDeTabla looks up the table name case-insensitively and returns the column names in the
// case the database stores them.
TEST_F(Conexion, CamposDeUnaTablaComoLaBaseLosEscribe)
{
    const QStringList campos = gConexion.CamposDeTabla(QStringLiteral("ma_choferes"));
    EXPECT_TRUE(campos.contains(QStringLiteral("CODIGO")));
    EXPECT_TRUE(campos.contains(QStringLiteral("NOMBRE")));
    // An owner prefix on the table name gives the same list.
    EXPECT_EQ(gConexion.CamposDeTabla(QStringLiteral("dbo.MA_CHOFERES")), campos);
    EXPECT_TRUE(gConexion.CamposDeTabla(QStringLiteral("NO_EXISTE")).isEmpty());
    // A table that does not exist gives an empty list. So does a name carrying a quote and a
    // comment marker, which is treated as a name and not as SQL.
    EXPECT_TRUE(gConexion.CamposDeTabla(QStringLiteral("MA_CHOFERES') --")).isEmpty());
}

// Bound values are compared as plain data. The text shaped like an injection matches no name, so
// only the row with code 0002 matches and the result has one row.
TEST_F(Conexion, ParametrosLigadosNoCambianLaSentencia)
{
    cargarChoferes();
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES WHERE NOMBRE = ? OR CODIGO = ?"),
                             rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                             {QStringLiteral("x' OR '1'='1"), QStringLiteral("0002")});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Valor(0).toString(), QStringLiteral("O'Connor"));
}

// ExisteRegistro and BuscarValor build their own lookups from a table, a value and a column.
TEST_F(Conexion, ExisteRegistroYBuscarValorConApostrofe)
{
    cargarChoferes();
    // A value with an apostrophe finds its row; the quote-breaking text after it finds none.
    EXPECT_TRUE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("O'Connor"),
                                         QStringLiteral("NOMBRE")));
    EXPECT_FALSE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("x' OR 'a'='a"),
                                          QStringLiteral("NOMBRE")));
    Recordset rs;
    // codes compare as SQL Server does: case and trailing blanks do not count
    EXPECT_TRUE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("zárate  "),
                                         QStringLiteral("NOMBRE"), &rs));
    // Given a recordset pointer, ExisteRegistro leaves the found row in it.
    EXPECT_EQ(rs.Valor(QStringLiteral("CODIGO")).toString(), QStringLiteral("0003"));
    // a condition replaces the key test
    EXPECT_TRUE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("nada"),
                                         QStringLiteral("CODIGO"), nullptr, 8,
                                         QStringLiteral("NOMBRE LIKE 'Juan%'")));
    // the driver check of the trip report: a whole WHERE clause on another column than the key
    EXPECT_TRUE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("3"),
                                         QStringLiteral("Apellido"), &rs, 8,
                                         QStringLiteral(" WHERE LTRIM(RTRIM(CODIGO)) = '0003'")));
    // Here the column argument names no real column. The given WHERE clause, leading keyword
    // included, is used as the whole condition and selects the third driver.
    EXPECT_EQ(rs.Valor(QStringLiteral("NOMBRE")).toString(), QStringLiteral("Zárate"));

    // The last argument receives whether a row matched, so a found empty value can be told from no
    // row at all.
    bool encontrado = false;
    // Looks the value up in NOMBRE and returns that row's CODIGO.
    EXPECT_EQ(gConexion
                  .BuscarValor(QStringLiteral("MA_CHOFERES"), QStringLiteral("O'Connor"),
                               QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), 8, QString(), true,
                               &encontrado)
                  .toString(),
              QStringLiteral("0002"));
    EXPECT_TRUE(encontrado);
    // the extra condition is added to the key test
    EXPECT_EQ(gConexion
                  .BuscarValor(QStringLiteral("MA_CHOFERES"), QStringLiteral("0002"),
                               QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"), 8,
                               QStringLiteral("NOMBRE LIKE 'Juan%'"), true, &encontrado)
                  .toString(),
              QString());
    // No row has both the code and a name matching the pattern, so the call returns an empty
    // string and the flag is false.
    EXPECT_FALSE(encontrado);
    // A missing table makes BuscarValor throw; it does not return an empty value.
    EXPECT_THROW(gConexion.BuscarValor(QStringLiteral("NO_EXISTE"), QStringLiteral("1"), QStringLiteral("A"),
                                       QStringLiteral("B")),
                 ErrorSistema);
}

// Ejecutar splits a batch on CRLF and on a lone CR and runs the parts in order. The optional
// pointer gets the total rows affected.
TEST_F(Conexion, LoteCorreEnOrdenYSeDetieneEnElPrimerError)
{
    long filas = -1;
    EXPECT_TRUE(gConexion.Ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0001')\r\n"
                                                  "INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0002')\r"
                                                  "UPDATE MA_CHOFERES SET NOMBRE = 'X'"),
                                   &filas));
    // Rows affected: 1 + 1 for the inserts plus 2 for the UPDATE, which touches both rows, gives
    // 4.
    EXPECT_EQ(filas, 4);
    EXPECT_TRUE(gConexion.Conexion().Errors.isEmpty());

    // the duplicate key stops the batch; what ran before stays done
    EXPECT_FALSE(gConexion.Ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0003')\r\n"
                                                   "INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0001')\r\n"
                                                   "INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0004')")));
    // After the failure Errors starts with the duplicate-key code and ends with a second code for
    // the stopped statement.
    const auto &errores = gConexion.Conexion().Errors;
    ASSERT_GE(errores.Count(), 1);
    EXPECT_EQ(errores.Item(0).NativeError, 2627);
    EXPECT_EQ(errores.Item(errores.Count() - 1).NativeError, 3621);
    EXPECT_TRUE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0003"),
                                         QStringLiteral("CODIGO")));
    // The row inserted before the failure stays in the table, and the row after it was never
    // inserted.
    EXPECT_FALSE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0004"),
                                          QStringLiteral("CODIGO")));

    // a later successful run leaves no stale error
    EXPECT_TRUE(gConexion.Ejecutar(QStringLiteral("DELETE FROM MA_CHOFERES WHERE CODIGO = '0003'")));
    // Success after a failure leaves Errors empty.
    EXPECT_TRUE(gConexion.Conexion().Errors.isEmpty());
}

// Every read path allows one statement only: the text is refused before it runs, and the table
// still has three rows afterwards.
TEST_F(Conexion, UnaLecturaCorreUnaSolaInstruccion)
{
    cargarChoferes();
    // Counts the drivers through a fresh recordset, so each check sees what is really in the
    // table.
    const auto cuantos = [] {
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM MA_CHOFERES"), rs);
        return rs.Valor(0).toInt();
    };
    // a second statement is refused before anything runs, on every read path
    const char *rechazadas[] = {
        "SELECT * FROM MA_CHOFERES; DELETE FROM MA_CHOFERES",
        "SELECT * FROM MA_CHOFERES\r\nDELETE FROM MA_CHOFERES",
        "SELECT * FROM MA_CHOFERES WHERE NOMBRE = 'x' DELETE FROM MA_CHOFERES",
        "SELECT * FROM MA_CHOFERES WHERE NOMBRE LIKE '%a%' ORDER BY 1 SELECT * FROM TA_USUARIOS",
        "DELETE FROM MA_CHOFERES; SELECT * FROM MA_CHOFERES",
        "SELECT 1 UPDATE MA_CHOFERES SET NOMBRE = 'X'",
        "SELECT (SELECT 1) DROP TABLE MA_CHOFERES",
        "EXEC sp_algo 'a' DELETE FROM MA_CHOFERES",
        "WITH c AS (SELECT CODIGO FROM MA_CHOFERES) SELECT * FROM c DELETE FROM MA_CHOFERES",
        "SELECT 1 /* nota */ ; /* y */ SELECT 2",
    };
    // The refused cases cover a second statement after a semicolon, after a line break, right
    // after a closing quote, after ORDER BY, after a subquery, after a CTE or EXEC, and with
    // comments around a semicolon.
    for (const char *texto : rechazadas) {
        const QString sql = QString::fromUtf8(texto);
        Recordset rs;
        try {
            gConexion.AbrirRecordset(sql, rs);
            ADD_FAILURE() << texto;
        } catch (const ErrorSistema &e) {
            // The refusal is recognised by its message text, because the statement never reaches
            // the database and so no native code exists.
            EXPECT_TRUE(e.Descripcion.contains(QStringLiteral("más de una instrucción"))) << texto;
        }
        LectorFilas lector;
        QString error;
        // LeerFilas refuses the same texts with the same message.
        EXPECT_FALSE(gConexion.LeerFilas(sql, {}, lector, &error)) << texto;
        EXPECT_TRUE(error.contains(QStringLiteral("más de una instrucción"))) << texto;
        EXPECT_EQ(cuantos(), 3) << texto;
    }
    // ExisteRegistro applies the same rule to a condition the caller supplies.
    EXPECT_THROW(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QString(), QStringLiteral("CODIGO"),
                                          nullptr, 8, QStringLiteral("WHERE 1 = 1 DELETE FROM MA_CHOFERES")),
                 ErrorSistema);
    EXPECT_EQ(cuantos(), 3);

    // one statement, however it is laid out, still reads
    const char *aceptadas[] = {
        "SELECT CODIGO FROM MA_CHOFERES\r\nUNION ALL\r\nSELECT CODIGO FROM MA_CHOFERES;",
        "SELECT NOMBRE FROM MA_CHOFERES WHERE NOMBRE <> '; DELETE FROM MA_CHOFERES' -- DELETE\r\nORDER BY 1",
        "SELECT CASE WHEN CODIGO = '0001' THEN 'uno' ELSE 'otro' END AS C FROM MA_CHOFERES",
        "SELECT * FROM MA_CHOFERES WHERE CODIGO IN\r\n(SELECT CODIGO FROM MA_CHOFERES)",
        "WITH c AS (SELECT CODIGO FROM MA_CHOFERES)\r\nSELECT * FROM c",
        "SELECT NOMBRE AS [UPDATE] FROM MA_CHOFERES",
    };
    // Accepted texts: a trailing semicolon, a semicolon or keyword inside a string literal or
    // after `--`, CASE, an IN subquery, a CTE, and a keyword used as a bracketed alias. Each must
    // open and return at least one row.
    for (const char *texto : aceptadas) {
        Recordset rs;
        EXPECT_NO_THROW(gConexion.AbrirRecordset(QString::fromUtf8(texto), rs)) << texto;
        EXPECT_FALSE(rs.Eof()) << texto;
    }
}

// Each failing statement must put the native code the test expects first in Errors, the same codes
// used elsewhere in this file.
TEST_F(Conexion, CodigosNativosDeSqlServer)
{
    struct Caso {
        const char *sql;
        long nativo;
    };
    // One existing driver, so that the first two cases collide with it.
    base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0001')"));
    // A trailing blank still collides because comparisons ignore trailing blanks. User names that
    // differ only in case also collide within one batch.
    const Caso casos[] = {
        {"INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0001 ')", 2627}, // trailing blank: the same code
        {"INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0001')", 2627},
        {"INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('A')\r\nINSERT INTO TA_USUARIOS (NOMBRE) VALUES ('a')",
         2627},
        {"INSERT INTO MV_VIAJES (IDCOMPROBANTE, FECHA, CHOFER) VALUES ('X', '2026-01-01', '9999')", 547},
        {"INSERT INTO MA_CHOFERES (CODIGO) VALUES (NULL)", 515},
        {"INSERT INTO NO_EXISTE VALUES (1)", 208},
        {"SELEC 1", 102},
    };
    // The loop does not clear anything between cases, so each case's first error must come from
    // its own statement.
    for (const Caso &c : casos) {
        EXPECT_FALSE(gConexion.Ejecutar(QString::fromUtf8(c.sql))) << c.sql;
        ASSERT_FALSE(gConexion.Conexion().Errors.isEmpty()) << c.sql;
        EXPECT_EQ(gConexion.Conexion().Errors.Item(0).NativeError, c.nativo) << c.sql;
    }
}

TEST_F(Conexion, TransaccionDeUnLoteSeDeshace)
{
    // the script runner's form: a unit, the statements as one batch, undone after a failure
    Transaccion transaccion(gConexion);
    // Transaccion starts the transaction in its constructor; the test checks this before using it.
    ASSERT_TRUE(transaccion.Iniciada());
    // The leading and trailing CRs produce empty parts that are skipped. The second insert repeats
    // the code and fails.
    EXPECT_FALSE(gConexion.Ejecutar(QStringLiteral("\r\rINSERT INTO MA_CHOFERES (CODIGO) VALUES ('0007')"
                                                   "\rINSERT INTO MA_CHOFERES (CODIGO) VALUES ('0007')\r")));
    // The rollback also removes the first insert, which succeeded on its own.
    transaccion.Deshacer();
    EXPECT_EQ(gConexion.Conexion().Errors.Item(0).NativeError, 2627); // the cause, not the rollback's answer
    EXPECT_FALSE(gConexion.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0007"),
                                          QStringLiteral("CODIGO")));
}

// ValorSQL turns a value into SQL literal text. `'` asks for a quoted text literal and `@` for a
// number.
TEST_F(Conexion, ValorSQL)
{
    struct Caso {
        QVariant valor;
        const char *marcador;
        const char *esperado;
    };
    // Quoted text doubles its apostrophes, and an empty string gives `''`, not NULL. For numbers a
    // comma is the decimal mark and a dot groups thousands, so "1.234,56" becomes 1234.56. Blank
    // text and an invalid QVariant give NULL, and true gives 1.
    const Caso casos[] = {
        {QStringLiteral("O'Brien"), "'", "'O''Brien'"},
        {QString(), "'", "''"},
        {QStringLiteral("12,5"), "@", "12.5"},
        {QStringLiteral("1.234,56"), "@", "1234.56"},
        {QStringLiteral("-3"), "@", "-3"},
        {QStringLiteral("  "), "@", "NULL"},
        {QVariant(), "@", "NULL"},
        {QVariant(2.25), "@", "2.25"},
        {QVariant(7), "@", "7"},
        {QVariant(true), "@", "1"},
        {QDate(2026, 2, 1), "'", "'2026-02-01'"},
    };
    // The input value is printed with a failing case.
    for (const Caso &c : casos)
        EXPECT_EQ(gConexion.ValorSQL(c.valor, QString::fromLatin1(c.marcador)).toStdString(),
                  std::string(c.esperado))
            << c.valor.toString().toStdString();
    // Text that is not a number, given with the number marker, throws number 13 and is never
    // placed into the SQL.
    try {
        gConexion.ValorSQL(QStringLiteral("1; DROP TABLE MA_CHOFERES"), QStringLiteral("@"));
        ADD_FAILURE() << "un texto que no es número debe fallar";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.Numero, 13);
    }
}

// Date literals are quoted year-month-day text.
TEST_F(Conexion, LiteralesDeFecha)
{
    EXPECT_EQ(gConexion.LiteralFecha(QDate(2026, 12, 4)), QStringLiteral("'2026-12-04'"));
    EXPECT_EQ(gConexion.LiteralFechaHora(QDateTime(QDate(2026, 12, 4), QTime(8, 5, 0))),
              QStringLiteral("'2026-12-04 08:05:00'"));
    // A datetime at midnight drops its time part and is written like a plain date.
    EXPECT_EQ(gConexion.LiteralFechaHora(QDateTime(QDate(2026, 12, 4), QTime(0, 0))),
              QStringLiteral("'2026-12-04'"));
    // A connection that was only given a server, never connected, still builds literals; an
    // invalid date gives NULL.
    ConexionDatos cx;
    cx.setServidorBase(QStringLiteral("servidor"));
    EXPECT_EQ(cx.LiteralFecha(QDate()), QStringLiteral("NULL"));
}

// The backend answers the T-SQL functions that the application's queries use.
TEST_F(Conexion, FuncionesDeTSql)
{
    // Three quotations, two of them on the same day.
    base.ejecutar(QStringLiteral(
        "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA) VALUES ('2026-05-01 09:00:00', 900)\r\n"
        "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA) VALUES ('2026-05-01 15:00:00', 910)\r\n"
        "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA) VALUES ('2026-05-02 09:00:00', 920)"));
    // The date is written day-first, and the scalar function cuts the stored timestamp to its day.
    // Of the two quotations that day, MAX(ID) picks the later one, whose value is 910.
    Recordset rs;
    // the quotation query of the document printing, with a day-first date
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT top 1 * FROM TA_COTIZACION WITH(NOLOCK) WHERE "
                       "DBO.FN_SOLO_FECHA(FECHA_HORA) = '01/05/2026' AND ID = (SELECT MAX(ID) "
                       "AS ELID FROM TA_COTIZACION WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = "
                       "'01/05/2026' )"),
        rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_DOUBLE_EQ(rs.Valor(QStringLiteral("MONEDA")).toDouble(), 910.0);

    struct Caso {
        const char *expresion;
        QVariant esperado;
    };
    // Examples: LEN ignores trailing blanks, so it gives 3; CONVERT with style 103 formats and
    // parses day-first; DATEADD by a month lands on the last day of a shorter month; CHARINDEX
    // counts from 1, so 'c' in 'abcabc' is at 3; UPPER handles accented letters.
    const Caso casos[] = {
        {"LEN('abc  ')", 3},
        {"LEN(LTRIM(RTRIM('  ab  ')))", 2},
        {"ISNULL(NULL, 'x')", QStringLiteral("x")},
        {"'a' + 'b' + RTRIM('c ')", QStringLiteral("abc")},
        {"CONVERT(varchar(10), '2026-05-01 10:00:00', 103)", QStringLiteral("01/05/2026")},
        {"CONVERT(datetime, '01/05/2026', 103)", QDate(2026, 5, 1)},
        {"CONVERT(int, '12')", 12},
        {"CAST('2026-05-01' AS DATETIME)", QDate(2026, 5, 1)},
        {"DATEDIFF(day, '2026-05-01', '2026-05-31')", 30},
        {"DATEADD(month, 1, '2026-01-31')", QDate(2026, 2, 28)},
        {"YEAR('2026-05-01')", 2026},
        {"LEFT('ABCDE', 2) + RIGHT('ABCDE', 2)", QStringLiteral("ABDE")},
        {"CHARINDEX('c', 'abcabc')", 3},
        {"UPPER('ñandú')", QStringLiteral("ÑANDÚ")},
    };
    // The same recordset is reopened for each expression, and its single column is compared as a
    // QVariant, type included.
    for (const Caso &c : casos) {
        gConexion.AbrirRecordset(QStringLiteral("SELECT ") + QString::fromUtf8(c.expresion), rs);
        EXPECT_EQ(rs.Valor(0), c.esperado) << c.expresion << " -> " << rs.Valor(0).toString().toStdString();
    }
}

// Each case states whether the expression should give NULL, throw, or give a certain value.
TEST_F(Conexion, FuncionesDeTSqlEnLosExtremos)
{
    // Values outside what SQL Server holds give its NULL or its overflow error, never a wrapped
    // number, an empty date or a huge allocation.
    enum Espera { Nulo, Error, Valor };
    struct Caso {
        const char *expresion;
        Espera espera;
        QVariant valor;
    };
    // Rules shown by these cases: conversions to int truncate, so 2147483647.9 gives the largest
    // int; STR pads to its width, so STR(12, 4) is two blanks then 12, and fills the width with
    // stars when the number does not fit; REPLICATE and SPACE results are cut at 8000 characters.
    const Caso casos[] = {
        {"'a'N'b'", Valor, QStringLiteral("a")}, // the second literal is the column's alias
        {"DATEADD(day, 2147483647, '2026-01-01')", Error, {}},
        {"DATEADD(day, 9223372036854775807, '2026-01-01')", Error, {}},
        {"DATEADD(year, 2147483647, '2026-01-01')", Error, {}},
        {"DATEADD(month, -2147483648, '2026-01-01')", Error, {}},
        {"DATEADD(quarter, 1000000000, '2026-01-01')", Error, {}},
        {"DATEADD(hour, 2147483647, '2026-01-01')", Error, {}},
        {"DATEADD(second, 1e300, '2026-01-01')", Error, {}},
        {"DATEADD(day, 1, 1e300)", Error, {}},
        {"DATEADD(year, 1, '9999-06-01')", Error, {}},
        {"DATEADD(year, -1, '2026-05-01')", Valor, QDate(2025, 5, 1)},
        {"DATEADD(minute, 90, '2026-05-01')", Valor, QDateTime(QDate(2026, 5, 1), QTime(1, 30))},
        {"DATEDIFF(day, 0, 1e300)", Error, {}},
        {"DATEDIFF(day, -1e300, 0)", Error, {}},
        {"DATEDIFF(second, '1753-01-01', '9999-12-31')", Error, {}},
        {"DATEDIFF(day, '1753-01-01', '9999-12-31')", Valor, 3012153},
        {"CONVERT(int, 1e300)", Error, {}},
        {"CONVERT(int, -1e300)", Error, {}},
        {"CONVERT(int, 2147483648)", Error, {}},
        {"CONVERT(int, 2147483647.9)", Valor, 2147483647},
        {"CONVERT(smallint, 40000)", Error, {}},
        {"CONVERT(tinyint, -1)", Error, {}},
        {"CONVERT(bigint, 1e19)", Error, {}},
        {"CONVERT(money, 1e300)", Error, {}},
        {"CONVERT(decimal(10,2), 1e300)", Error, {}},
        {"CONVERT(decimal(10,2), 12.345)", Valor, 12.35},
        {"CONVERT(varchar(99999999999), 'abc')", Valor, QStringLiteral("abc")},
        {"STR(1, 1073741825)", Nulo, {}},
        {"STR(1, 0)", Nulo, {}},
        {"STR(1, 8001)", Nulo, {}},
        {"STR(1e300, 5)", Valor, QStringLiteral("*****")},
        {"STR(2.5, 6, 1073741825)", Valor, QStringLiteral("2.5000")},
        {"STR(12, 4)", Valor, QStringLiteral("  12")},
        {"LEN(REPLICATE('abcdefgh', 2147483647))", Valor, 8000},
        {"REPLICATE('ab', -1)", Nulo, {}},
        {"LEN(SPACE(1000000000))", Valor, 0}, // LEN ignores trailing blanks
        {"DATALENGTH(SPACE(1000000000))", Valor, 8000},
        {"SPACE(-1)", Nulo, {}},
        {"LEFT('abc', 4294967297)", Error, {}},
        {"RIGHT('abc', -1)", Error, {}},
        {"CHARINDEX('c', 'abc', 4294967297)", Error, {}},
    };
    for (const Caso &c : casos) {
        Recordset rs;
        try {
            // Each expression runs in its own recordset, so a failed open leaves nothing behind
            // for the next case.
            gConexion.AbrirRecordset(QStringLiteral("SELECT ") + QString::fromUtf8(c.expresion), rs);
        } catch (const ErrorSistema &e) {
            // A throw is only correct for cases marked Error, and the test moves on to the next
            // case.
            EXPECT_EQ(c.espera, Error) << c.expresion << ": " << e.Descripcion.toStdString();
            continue;
        }
        // Expressions that did not throw must produce a row.
        ASSERT_FALSE(rs.Eof()) << c.expresion;
        const QVariant v = rs.Valor(0);
        // NULL shows as an invalid QVariant. Doubles are compared with a tolerance, because a
        // rounded decimal such as 12.35 need not be exact.
        if (c.espera == Nulo)
            EXPECT_FALSE(v.isValid()) << c.expresion << " -> " << v.toString().toStdString();
        else if (c.espera == Valor && c.valor.metaType().id() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.valor.toDouble()) << c.expresion;
        else
            EXPECT_EQ(v, c.valor) << c.expresion << " -> " << v.toString().toStdString();
        // Getting here for a case marked Error means the expression did not fail when it should
        // have.
        EXPECT_NE(c.espera, Error) << c.expresion << " -> " << v.toString().toStdString();
    }
}

// An updatable recordset needs Cursor::Dinamico and Bloqueo::Optimista, and writes through a view
// work as well.
TEST_F(Conexion, RecordsetActualizableAgregaModificaYBorra)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("select top 1 * from v_ma_emailmov"), rs, Cursor::Dinamico,
                             Bloqueo::Optimista);
    // The view starts empty; TOP 1 still supplies the columns that AddNew fills.
    EXPECT_TRUE(rs.Eof());
    // Columns are set by name in any case. The date is given as day-first text with a two-digit
    // year, and it is stored as a datetime.
    rs.AddNew();
    rs.AsignarValor(QStringLiteral("De"), QStringLiteral("ventas@empresa.com.ar"));
    rs.AsignarValor(QStringLiteral("Asunto"), QStringLiteral("Reporte de Viajes"));
    rs.AsignarValor(QStringLiteral("fechahora"), QStringLiteral("14/12/26 17:05"));
    rs.AsignarValor(QStringLiteral("status"), QStringLiteral("OK"));
    rs.Update();
    // After Update the recordset shows the columns the database filled in: the identity and TIPO's
    // default.
    EXPECT_GT(rs.Valor(QStringLiteral("ID")).toInt(), 0); // the identity the database gave
    EXPECT_EQ(rs.Valor(QStringLiteral("TIPO")).toString(), QStringLiteral("E")); // its default
    EXPECT_EQ(rs.Valor(QStringLiteral("FECHAHORA")).toDateTime(),
              QDateTime(QDate(2026, 12, 14), QTime(17, 5)));

    // A separate read-only recordset confirms the row really reached the table.
    Recordset lectura;
    gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_EMAILMOV"), lectura);
    ASSERT_EQ(lectura.RecordCount(), 1);
    EXPECT_EQ(lectura.Valor(QStringLiteral("ASUNTO")).toString(), QStringLiteral("Reporte de Viajes"));

    // edit through a view: the change lands in the base table
    base.ejecutar(QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION) VALUES ('VJ', 'Viaje')"));
    // The view exposes only two columns of the base table; the update through it is checked
    // afterwards in the base table with BuscarValor.
    gConexion.AbrirRecordset(QStringLiteral("SELECT CODIGO, A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'VJ'"),
                             rs, Cursor::Dinamico, Bloqueo::Optimista);
    rs.AsignarValor(QStringLiteral("A_ULTIMO_NRO"), 42);
    rs.Update();
    EXPECT_EQ(gConexion
                  .BuscarValor(QStringLiteral("TA_CPTE"), QStringLiteral("VJ"),
                               QStringLiteral("A_ULTIMO_NRO"), QStringLiteral("CODIGO"))
                  .toInt(),
              42);

    // Delete removes the current row, which is the only one; MoveNext then reaches the end and the
    // lookup finds nothing.
    gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_EMAILMOV"), rs, Cursor::Dinamico,
                             Bloqueo::Optimista);
    rs.Delete();
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(gConexion.ExisteRegistro(QStringLiteral("V_MA_EMAILMOV"), QStringLiteral("OK"),
                                          QStringLiteral("STATUS")));
}

// What Valor reads follows the recordset through each change of its state, also one that fails: the
// row it moves to, a value being edited, the row a deletion leaves current, a new row, the end, a close.
TEST_F(Conexion, ValorSigueCadaCambioDelRecordset)
{
    // A table made for this test, with an integer key, so rows can be deleted, added and collide
    // on purpose.
    base.ejecutar(QStringLiteral("CREATE TABLE PRUEBA_PASOS (ID INT PRIMARY KEY, NOMBRE VARCHAR(10))"));
    base.ejecutar(QStringLiteral("INSERT INTO PRUEBA_PASOS VALUES (1, 'uno'), (2, 'dos'), (3, 'tres')"));
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT ID, NOMBRE FROM PRUEBA_PASOS ORDER BY ID"), rs,
                             Cursor::Dinamico, Bloqueo::Optimista);
    // Reads the NOMBRE column of the current row.
    const auto nombre = [&] { return rs.Valor(1).toString(); };
    // Returns the error number Valor throws, or 0 when it reads without throwing.
    const auto error = [&] {
        try {
            rs.Valor(1);
        } catch (const ErrorSistema &e) {
            return e.Numero;
        }
        return 0L;
    };
    EXPECT_EQ(nombre(), QStringLiteral("uno"));
    // An assigned value can be read back before it is written.
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("UNO"));
    EXPECT_EQ(nombre(), QStringLiteral("UNO")); // pending
    // Moving off an edited row writes the change, so coming back shows the new value.
    rs.MoveNext();                              // writes it
    EXPECT_EQ(nombre(), QStringLiteral("dos"));
    rs.MovePrevious();
    EXPECT_EQ(nombre(), QStringLiteral("UNO"));
    rs.MoveNext();
    // After Delete the next row becomes current. The row with ID 2 is gone and ID 3 takes its
    // place.
    rs.Delete();
    EXPECT_EQ(rs.Valor(0).toInt(), 3); // the next row takes its place
    rs.MoveLast();
    EXPECT_EQ(nombre(), QStringLiteral("tres"));
    rs.MoveNext();
    // Past the end, Valor fails with the no-current-row number, and one more MoveNext throws
    // without changing that.
    EXPECT_EQ(error(), ErroresNativos::kSinRegistroActual);
    EXPECT_THROW(rs.MoveNext(), ErrorSistema);
    EXPECT_EQ(error(), ErroresNativos::kSinRegistroActual);

    // A new row starts with every value NULL.
    rs.AddNew();
    EXPECT_TRUE(rs.Valor(1).isNull());
    // The key repeats an existing row, so Update throws. Afterwards no current row is left, so the
    // failed row is not shown as if it had been saved.
    rs.AsignarValor(QStringLiteral("ID"), 1); // a key already there
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("otro"));
    EXPECT_THROW(rs.Update(), ErrorSistema);
    EXPECT_EQ(error(), ErroresNativos::kSinRegistroActual); // no phantom row
    rs.MoveFirst();
    EXPECT_EQ(nombre(), QStringLiteral("UNO"));
    // A valid new row is saved with Update and stays current afterwards.
    rs.AddNew();
    rs.AsignarValor(QStringLiteral("ID"), 4);
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("cuatro"));
    rs.Update();
    EXPECT_EQ(nombre(), QStringLiteral("cuatro"));
    // Rows 1, 3 and 4 remain after row 2 was deleted and row 4 added, so the count is 3.
    EXPECT_EQ(rs.RecordCount(), 3);

    // After Close, Valor throws the closed-object number instead of the no-current-row one.
    rs.Close();
    EXPECT_EQ(error(), ErroresNativos::kObjetoCerrado);
}

// Binary column values are written and rewritten through an updatable recordset and come back
// unchanged.
TEST_F(Conexion, RecordsetActualizableConColumnasBinarias)
{
    base.ejecutar(
        QStringLiteral("CREATE TABLE IMAGENES (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(20), DATOS IMAGE)"));
    // 70,000 bytes cycling through 0 to 255, so every byte value occurs, zero included, and the
    // size is above 65,536.
    QByteArray datos;
    for (int i = 0; i < 70000; ++i)
        datos.append(char(i % 256));
    // TOP 0 gives an empty but updatable recordset with the table's columns, ready for AddNew. ID
    // is not assigned, so the database supplies the key.
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT TOP 0 * FROM IMAGENES"), rs, Cursor::Dinamico,
                             Bloqueo::Optimista);
    rs.AddNew();
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("logo"));
    rs.AsignarValor(QStringLiteral("DATOS"), datos);
    rs.Update();

    // The row is read back whole, and the column is reported as LongVarBinary.
    gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM IMAGENES"), rs, Cursor::Dinamico,
                             Bloqueo::Optimista);
    EXPECT_EQ(rs.Valor(QStringLiteral("DATOS")).toByteArray(), datos);
    EXPECT_EQ(rs.Campo(2).Type, TipoCampo::LongVarBinary);
    // The overwrite is shorter and begins with a zero byte; a fresh read-only recordset must
    // return exactly those 3 bytes.
    rs.AsignarValor(QStringLiteral("DATOS"), QByteArray("\x00\x01\x02", 3));
    rs.Update();
    Recordset otra;
    gConexion.AbrirRecordset(QStringLiteral("SELECT DATOS FROM IMAGENES"), otra);
    EXPECT_EQ(otra.Valor(0).toByteArray(), QByteArray("\x00\x01\x02", 3));
}

// Every row of an updatable recordset is changed in a loop: assign, Update, MoveNext.
TEST_F(Conexion, SegundaPasadaActualizaCadaFila)
{
    // the "Cliente / Chofer" second pass: open the rows for update, set two fields, update, next
    base.ejecutar(QStringLiteral(
        "INSERT INTO AUX_VIAJES_CHOFER (USUARIO, FECHA, CUENTA) VALUES ('EST|OP', '2026-01-02', 'C1')\r\n"
        "INSERT INTO AUX_VIAJES_CHOFER (USUARIO, FECHA, CUENTA) VALUES ('EST|OP', '2026-01-02', 'C1')\r\n"
        "INSERT INTO AUX_VIAJES_CHOFER (USUARIO, FECHA, CUENTA) VALUES ('EST|OP', '2026-01-01', 'C2')"));
    // Two of the rows hold the same values in every column inserted, so each update has to reach
    // its own row even though the inserted data cannot tell them apart.
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT * FROM AUX_VIAJES_CHOFER WHERE USUARIO = 'EST|OP' ORDER BY FECHA, CUENTA"), rs,
        Cursor::Dinamico, Bloqueo::Optimista);
    // The rows get n = 1, 2, 3, so PAGO sums to 6 and DEUDA to 10 + 20 + 30 = 60. These sums hold
    // only if each row got its own n.
    double n = 1;
    while (!rs.Eof()) {
        rs.AsignarValor(QStringLiteral("pago"), n);
        rs.AsignarValor(QStringLiteral("deuda"), n * 10);
        rs.Update();
        rs.MoveNext();
        ++n;
    }
    Recordset lectura;
    gConexion.AbrirRecordset(QStringLiteral("SELECT SUM(PAGO), SUM(DEUDA), COUNT(*) FROM AUX_VIAJES_CHOFER"),
                             lectura);
    // A separate read-only recordset totals the table after the loop.
    EXPECT_DOUBLE_EQ(lectura.Valor(0).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(lectura.Valor(1).toDouble(), 60.0);
    EXPECT_EQ(lectura.Valor(2).toInt(), 3);
}

// A recordset opened with the default options rejects AddNew, AsignarValor and Delete, and each
// throws.
TEST_F(Conexion, RecordsetDeLecturaNoSeActualiza)
{
    base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0001')"));
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CHOFERES"), rs);
    EXPECT_THROW(rs.AddNew(), ErrorSistema);
    EXPECT_THROW(rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("x")), ErrorSistema);
    EXPECT_THROW(rs.Delete(), ErrorSistema);
}

// An insert that fails leaves no extra row in the recordset.
TEST_F(Conexion, AltaFallidaNoDejaFilaFantasma)
{
    base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO) VALUES ('0001')"));
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CHOFERES"), rs, Cursor::Dinamico,
                             Bloqueo::Optimista);
    // The code repeats the only existing row.
    rs.AddNew();
    rs.AsignarValor(QStringLiteral("CODIGO"), QStringLiteral("0001"));
    try {
        rs.Update();
        ADD_FAILURE() << "la clave duplicada debe fallar";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.NumeroNativo, 2627);
    }
    // The recordset still has its one original row, and the connection keeps the duplicate-key
    // error.
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(gConexion.Conexion().Errors.Item(0).NativeError, 2627);
}

// The statistics connection has a database of its own.
TEST_F(Conexion, EstadisticasEsOtraBase)
{
    // The row is written only through the statistics connection.
    EXPECT_TRUE(gConexionEstadisticas.Ejecutar(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TIMEOUT', '120')")));
    // The key lookup finds the row even though the case differs from what was stored.
    EXPECT_EQ(gConexionEstadisticas
                  .BuscarValor(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("timeout"),
                               QStringLiteral("VALOR"), QStringLiteral("CLAVE"))
                  .toString(),
              QStringLiteral("120"));
    // The main connection has no such row, so the two connections do not share data.
    EXPECT_FALSE(gConexion.ExisteRegistro(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("TIMEOUT"),
                                          QStringLiteral("CLAVE")));
}

} // namespace
