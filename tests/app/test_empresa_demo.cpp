/*
 * Tests the demo company generator against a database built anew in a temporary folder for every
 * test: the fixture generates a demo of 90 trips ending on a fixed date plus its statistics file,
 * and opens the DEMO base through a SQLite connection. Each test reads the generated data with SQL
 * and checks what later screens rely on: an operator password stored encrypted, trips with their
 * delivery notes, invoices and collections, distinct vehicle descriptions, balances that agree
 * with invoice debts, payment-order withholding marks, and the refusal to overwrite an existing
 * file.
 */
#include "ConexionDatos.h"
#include "EmpresaDemo.h"
#include "Utilidades.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class EmpresaDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // SUITE_CONFIG_DIR points into the temporary folder, which is created before anything is
        // generated or opened; TearDown removes the variable so it does not reach later tests.
        qputenv("SUITE_CONFIG_DIR", QDir(dir.path()).filePath(QStringLiteral("config")).toUtf8());
        QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("config")));
        EmpresaDemo::Opciones op;
        op.viajes = 90;
        op.hasta = QDate(2026, 6, 30);
        QString error;
        ASSERT_TRUE(
            EmpresaDemo::Generar(QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite")), op, &error))
            << error.toStdString();
        ASSERT_TRUE(EmpresaDemo::GenerarEstadisticas(
            QDir(dir.path()).filePath(QStringLiteral("SV_ESTADISTICAS.sqlite")), &error));
        // The connection gets the folder holding DEMO.sqlite as its server base and DEMO as its
        // database name.
        cx.setServidorBase(QStringLiteral("sqlite:") + dir.path());
        cx.setBaseDatos(QStringLiteral("DEMO"));
        ASSERT_TRUE(cx.ConectarBase());
    }
    void TearDown() override
    {
        cx.Desconectar();
        qunsetenv("SUITE_CONFIG_DIR");
    }

    // Reads the first column of the query's first row as a double, so counts such as 90 are
    // compared through that double.
    double numero(const QString &sql)
    {
        Recordset rs;
        cx.AbrirRecordset(sql, rs);
        return rs.Valor(0).toDouble();
    }

    // `dir` is declared before `cx`, so `cx` is destroyed first, after TearDown disconnected it,
    // and the folder goes last.
    QTemporaryDir dir;
    ConexionDatos cx{QStringLiteral("demo")};
};

TEST_F(EmpresaDemoTest, ElOperadorEntraConLaClaveDeLaDemo)
{
    const QString guardada = cx.BuscarValor(QStringLiteral("ta_usuarios"), QStringLiteral("operador"),
                                            QStringLiteral("Password"), QStringLiteral("Nombre"))
                                 .toString();
    EXPECT_NE(guardada, QStringLiteral("demo")); // never stored in the clear
    EXPECT_EQ(gUtilidades.Desencripta(guardada), QStringLiteral("demo"));
}

TEST_F(EmpresaDemoTest, ViajesConRemitosFacturasYCobranzas)
{
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM mv_viajes")), 90);
    Recordset rs;
    cx.AbrirRecordset(QStringLiteral("SELECT MIN(FECHA), MAX(FECHA) FROM mv_viajes"), rs);
    EXPECT_EQ(rs.Valor(1).toDate(), QDate(2026, 6, 30));
    // 90 trips at six a day take 15 working days, so the first and last dates lie at least 14 days
    // apart.
    EXPECT_GE(rs.Valor(0).toDate().daysTo(rs.Valor(1).toDate()), 14); // six trips a day, Sundays off
    for (const char *tc : {"RM", "FC", "CBCT"})
        EXPECT_GT(
            numero(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = '%1'").arg(QLatin1String(tc))),
            0)
            << tc;
    // every delivery note travels on a trip and carries lines of the four article types
    EXPECT_EQ(
        numero(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE c LEFT JOIN mv_viajes v ON v.TC = c.TCVIAJE "
                              "AND v.IDCOMPROBANTE = c.IDVIAJE WHERE c.TC = 'RM' AND v.ID IS NULL")),
        0);
    // Four distinct types among the delivery-note lines, one for each type setting checked below.
    EXPECT_EQ(
        numero(QStringLiteral("SELECT COUNT(DISTINCT a.IDTIPO) FROM V_MV_CpteInsumos l JOIN V_MA_ARTICULOS a "
                              "ON a.IDARTICULO = l.IDARTICULO WHERE l.TC = 'RM'")),
        4);
    // The four settings SentenciaTropa reads through TiposArticuloTropa, and NOMBRE, must each
    // hold text.
    for (const char *clave :
         {"TipoMatadero", "TipoMataderoOvino", "TipoMataderoPorcino", "TipoMenudencias", "NOMBRE"})
        EXPECT_FALSE(cx.BuscarValor(QStringLiteral("TA_CONFIGURACION"), QLatin1String(clave),
                                    QStringLiteral("VALOR"), QStringLiteral("CLAVE"))
                         .toString()
                         .trimmed()
                         .isEmpty())
            << clave;
}

// The vehicle lookup shows the description first: no two trucks read alike there.
TEST_F(EmpresaDemoTest, CadaVehiculoSeDistinguePorSuDescripcion)
{
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(DISTINCT DESCRIPCION) FROM MA_VEHICULOS")),
              numero(QStringLiteral("SELECT COUNT(*) FROM MA_VEHICULOS")));
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM MA_VEHICULOS")), 4); // more trucks than makes
}

TEST_F(EmpresaDemoTest, LosSaldosCierran)
{
    // what each account owes at its last date is what its invoices still owe
    const double deuda = numero(QStringLiteral("SELECT SUM(s.SALDOACUMULADO) FROM dbo.VE_SaldosCtaFhAcum s "
                                               "WHERE s.FECHA = (SELECT MAX(x.FECHA) FROM "
                                               "VE_SaldosCtaFhAcum x WHERE x.CODIGO = s.CODIGO)"));
    const double saldos =
        numero(QStringLiteral("SELECT SUM(SALDO) FROM V_MV_CPTE WHERE TC = 'FC' AND ANULADA = 0"));
    EXPECT_NEAR(deuda, saldos, 1.0); // amounts are rounded to cents one by one
    EXPECT_GT(saldos, 0);
}

// Every payment order marks on its supplier's journal line the withholdings its own withholding lines
// and its header carry, so that it goes out with one certificate per withholding.
TEST_F(EmpresaDemoTest, LasOrdenesDePagoMarcanSusRetenciones)
{
    // Orders are counted on MV_CPTE itself, the same table the marks below are joined with.
    const double ordenes = numero(QStringLiteral("SELECT COUNT(*) FROM MV_CPTE WHERE TC = 'PG'"));
    ASSERT_GT(ordenes, 0);
    struct Marca {
        const char *columna, *cuentaRetencion, *cabecera;
    };
    // Each mark pairs a journal column with the withholding account whose credit lines it must sum
    // and the header amount of the same withholding.
    for (const Marca &m : {Marca{"LIVA_RET_IBTOS", "2.1.03", "RETIBR_IMPORTE"},
                           Marca{"LIVA_RET_GANANCIAS", "2.1.01", "RETGAN_IMPORTE"},
                           Marca{"LIVA_RET_PERC", "2.1.02", "RETIVA_IMPORTE"}}) {
        SCOPED_TRACE(m.columna);
        // An order counts when its supplier line, the one on the order's own CUENTA, carries a
        // positive mark within half a cent of both the header amount and the credits on the
        // withholding account.
        const QString marcadas =
            QStringLiteral(
                "SELECT COUNT(*) FROM MV_CPTE c JOIN MV_ASIENTOS s ON s.TC = c.TC AND s.SUCURSAL = "
                "c.SUCURSAL "
                "AND s.NUMERO = c.NUMERO AND s.LETRA = c.LETRA AND s.CUENTA = c.CUENTA "
                "WHERE c.TC = 'PG' AND s.%1 > 0 AND ABS(s.%1 - c.%3) < 0.005 AND ABS(s.%1 - (SELECT "
                "SUM(r.HABER) FROM MV_ASIENTOS r WHERE r.TC = c.TC AND r.SUCURSAL = c.SUCURSAL AND "
                "r.NUMERO = c.NUMERO AND r.LETRA = c.LETRA AND r.CUENTA = '%2')) < 0.005")
                .arg(QLatin1String(m.columna), QLatin1String(m.cuentaRetencion), QLatin1String(m.cabecera));
        // Every order must match, so each order carries all three withholdings.
        EXPECT_EQ(numero(marcadas), ordenes);
        // no other line of an order carries the mark
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'PG' AND %1 > 0")
                             .arg(QLatin1String(m.columna))),
                  ordenes);
    }
}

TEST_F(EmpresaDemoTest, NoPisaUnaBaseExistente)
{
    QString error;
    // Generating onto the same path with default options must fail with a message, and the
    // unchanged trip count shows the existing base was left as it was.
    EXPECT_FALSE(EmpresaDemo::Generar(QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM mv_viajes")), 90);
}

} // namespace
