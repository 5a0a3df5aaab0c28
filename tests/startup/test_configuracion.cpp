/*
 * Tests the configuration store. Cfg, CfgAux and GrabaDfg read and write TA_CONFIGURACION on
 * gConexion, while CfgSV and GrabaCfgSV do the same on gConexionEstadisticas. Keys are trimmed and
 * upper-cased, a missing key reads as a single blank, and failures show a dialog; scripted dialogs
 * record each question and return prepared answers. The fixture sets gTablaConfiguracion before
 * each test, and Filas lists one key's stored rows so that a test can compare what was written.
 */
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "Globales.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class ConfiguracionTest : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        gTablaConfiguracion = QStringLiteral("ta_configuracion");
    }

    // Rows of one key on the main database: "GRUPO|CLAVE|VALOR|VALORAUX" in id order.
    QStringList Filas(const QString &clave, ConexionDatos &conexion = gConexion)
    {
        Recordset rs;
        // The key is a bound parameter, and rows come in ID order, so the expected lists below are
        // in that order.
        conexion.AbrirRecordset(QStringLiteral("SELECT GRUPO, CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION "
                                               "WHERE CLAVE = ? ORDER BY ID"),
                                rs, 0, 1, {clave});
        QStringList filas;
        // A null VALORAUX is shown as <null> so that it differs from an empty value.
        for (; !rs.Eof(); rs.MoveNext())
            filas << QStringList{rs.Valor(0).toString(), rs.Valor(1).toString(), rs.Valor(2).toString(),
                                 rs.Valor(3).isNull() ? QStringLiteral("<null>") : rs.Valor(3).toString()}
                         .join(QLatin1Char('|'));
        return filas;
    }
};

TEST_F(ConfiguracionTest, MissingKeyReadsAsOneBlank)
{
    ScopedScriptedDialogs dialogos;
    QString aux = QStringLiteral("previo");
    // A missing key gives one blank, not an empty string, and clears the aux out-parameter.
    EXPECT_EQ(Cfg(QStringLiteral("NO_EXISTE"), aux), QStringLiteral(" "));
    EXPECT_EQ(aux, QString());
    EXPECT_EQ(CfgAux(QStringLiteral("NO_EXISTE")), QStringLiteral(" "));
    aux = QStringLiteral("previo");
    EXPECT_EQ(CfgSV(QStringLiteral("NO_EXISTE"), aux), QStringLiteral(" "));
    EXPECT_EQ(aux, QString());
    // A missing key is not an error, so no message is shown.
    EXPECT_TRUE(dialogos.shown.empty());
}

TEST_F(ConfiguracionTest, RoundTripKeepsValueAuxAndApostrophes)
{
    // Value and aux are stored trimmed by default, and the apostrophe survives the write.
    ASSERT_TRUE(
        GrabaDfg(QStringLiteral("Nombre"), QStringLiteral("  O'Higgins S.A.  "), QStringLiteral(" aux ")));
    QString aux;
    // The lookup trims and upper-cases " nombre " before matching.
    EXPECT_EQ(Cfg(QStringLiteral(" nombre "), aux), QStringLiteral("O'Higgins S.A."));
    EXPECT_EQ(aux, QStringLiteral("aux"));
    EXPECT_EQ(CfgAux(QStringLiteral("NOMBRE")), QStringLiteral("aux"));
    // With a value given, CfgAux returns the aux only when the stored value equals it; "otro"
    // gives a blank.
    EXPECT_EQ(CfgAux(QStringLiteral("NOMBRE"), QStringLiteral("O'Higgins S.A.")), QStringLiteral("aux"));
    EXPECT_EQ(CfgAux(QStringLiteral("NOMBRE"), QStringLiteral("otro")), QStringLiteral(" "));
    // Without a group the row is stored under DATOS with the key upper-cased.
    EXPECT_EQ(Filas(QStringLiteral("NOMBRE")), QStringList{"DATOS|NOMBRE|O'Higgins S.A.|aux"});

    // A key written with blanks around it finds the same row again; an empty ValorAux keeps the stored
    // one; a number is stored as its text.
    ASSERT_TRUE(GrabaDfg(QStringLiteral("  nombre "), 42));
    EXPECT_EQ(Filas(QStringLiteral("NOMBRE")), QStringList{"DATOS|NOMBRE|42|aux"});

    // Without trimming the value keeps its blanks; the key is still stored trimmed and upper-cased.
    ASSERT_TRUE(GrabaDfg(QStringLiteral(" Leyenda "), QStringLiteral("  con blancos  "), QString(), false,
                         QStringLiteral("DATOS"), false));
    // An empty ValorAux on a new row is stored as NULL.
    EXPECT_EQ(Filas(QStringLiteral("LEYENDA")), QStringList{"DATOS|LEYENDA|  con blancos  |<null>"});
    EXPECT_EQ(Cfg(QStringLiteral("leyenda")), QStringLiteral("  con blancos  "));
}

TEST_F(ConfiguracionTest, GroupRules)
{
    base.ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) "
                                 "VALUES ('IMPRESION', 'COPIAS', '3', 'x')"));
    QString aux;
    // The default group DATOS, in any case, matches a row of any group; any other group must match
    // the row's own.
    EXPECT_EQ(Cfg(QStringLiteral("COPIAS")), QStringLiteral("3")); // "DATOS": any group
    EXPECT_EQ(Cfg(QStringLiteral("COPIAS"), aux, QStringLiteral("datos")), QStringLiteral("3"));
    EXPECT_EQ(Cfg(QStringLiteral("COPIAS"), aux, QStringLiteral("IMPRESION")), QStringLiteral("3"));
    EXPECT_EQ(Cfg(QStringLiteral("COPIAS"), aux, QStringLiteral("OTRO")), QStringLiteral(" "));

    // Written under the default group, the row found in another group is rewritten and moves to DATOS.
    ASSERT_TRUE(GrabaDfg(QStringLiteral("copias"), QStringLiteral("4")));
    // The row keeps its aux "x" because no new one was given.
    EXPECT_EQ(Filas(QStringLiteral("COPIAS")), QStringList{"DATOS|COPIAS|4|x"});

    // With a group, only that group's row is looked up: a row is added there.
    ASSERT_TRUE(
        GrabaDfg(QStringLiteral("copias"), QStringLiteral("5"), QString(), false, QStringLiteral("REMITOS")));
    EXPECT_EQ(Filas(QStringLiteral("COPIAS")), (QStringList{"DATOS|COPIAS|4|x", "REMITOS|COPIAS|5|<null>"}));
}

TEST_F(ConfiguracionTest, ThemeDefaultsToOne)
{
    // THEME with no row reads as 1, and so does a stored blank; CfgAux still gives the usual
    // blank.
    EXPECT_EQ(Cfg(QStringLiteral("THEME")), QStringLiteral("1"));
    EXPECT_EQ(CfgAux(QStringLiteral("THEME")), QStringLiteral(" "));
    ASSERT_TRUE(GrabaDfg(QStringLiteral("THEME"), QStringLiteral(" ")));
    EXPECT_EQ(Cfg(QStringLiteral("THEME")), QStringLiteral("1"));
    ASSERT_TRUE(GrabaDfg(QStringLiteral("THEME"), QStringLiteral("3")));
    EXPECT_EQ(Cfg(QStringLiteral("THEME")), QStringLiteral("3"));
}

TEST_F(ConfiguracionTest, DateRangeKeysAreReadUpperCased)
{
    base.ejecutar(QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('[FECHA DESDE]', 'primero de mes')"));
    // The brackets and inner blank are kept; only the outer blanks are trimmed and the letters
    // upper-cased.
    EXPECT_EQ(Cfg(QStringLiteral(" [fecha desde] ")), QStringLiteral("primero de mes"));
}

// VALOR holds 255 characters: a longer value (an address typed in the composer) is kept cut, on
// both databases, and the long auxiliary value stays whole.
TEST_F(ConfiguracionTest, LongValueIsCutToItsColumn)
{
    const QString largo = QStringLiteral("ventas ") + QString(300, QLatin1Char('v'));
    const QString aux = QString(2000, QLatin1Char('x'));
    // The return value is not checked here; the stored row is.
    GrabaDfg(QStringLiteral("email_de"), largo, aux);
    EXPECT_EQ(Filas(QStringLiteral("EMAIL_DE")),
              QStringList{QStringLiteral("DATOS|EMAIL_DE|%1|%2").arg(largo.left(255), aux)});
    GrabaCfgSV(QStringLiteral("largo"), largo);
    // The statistics database cuts the value the same way.
    EXPECT_EQ(CfgSV(QStringLiteral("largo")), largo.left(255));
}

TEST_F(ConfiguracionTest, DeleteRemovesTheRowAndNeverAddsOne)
{
    ASSERT_TRUE(GrabaDfg(QStringLiteral("BORRAR"), QStringLiteral("1")));
    // With the seventh argument true, the call deletes the key's row and returns true.
    ASSERT_TRUE(
        GrabaDfg(QStringLiteral("BORRAR"), QString(), QString(), false, QStringLiteral("DATOS"), true, true));
    EXPECT_TRUE(Filas(QStringLiteral("BORRAR")).isEmpty());
    // Deleting a key that has no row succeeds and adds nothing.
    ASSERT_TRUE(GrabaDfg(QStringLiteral("NUNCA"), QStringLiteral("1"), QString(), false,
                         QStringLiteral("DATOS"), true, true));
    EXPECT_TRUE(Filas(QStringLiteral("NUNCA")).isEmpty());
}

TEST_F(ConfiguracionTest, ClosedConnectionReadsEmptyWithoutQuery)
{
    ScopedScriptedDialogs dialogos;
    // With the connection closed, Cfg returns an empty string rather than a blank, leaves aux
    // untouched and shows nothing.
    gConexion.Desconectar();
    QString aux = QStringLiteral("intacto");
    EXPECT_EQ(Cfg(QStringLiteral("THEME"), aux), QString());
    EXPECT_EQ(aux, QStringLiteral("intacto"));
    EXPECT_TRUE(dialogos.shown.empty());
}

TEST_F(ConfiguracionTest, ReadFailuresAskTheOperatorRetryOnlyRepeatsOnStatistics)
{
    // Dropping the table makes every read on the main database fail.
    base.ejecutar(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    {
        // Cfg treats Retry like Abort: one question, empty result.
        ScopedScriptedDialogs dialogos;
        // A Retry answer is scripted, yet only one dialog appears: Cfg does not repeat the read.
        dialogos.answers = {Respuesta::Reintentar};
        EXPECT_EQ(Cfg(QStringLiteral("NOMBRE")), QString());
        ASSERT_EQ(dialogos.shown.size(), 1u);
        EXPECT_TRUE(dialogos.shown[0].title.contains(QStringLiteral(" - Cfg Aviso al operador!!! - 2 ")))
            << dialogos.shown[0].title.toStdString();
        EXPECT_TRUE(dialogos.shown[0].text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
    }
    {
        ScopedScriptedDialogs dialogos;
        dialogos.answers = {Respuesta::Reintentar};
        // CfgAux behaves like Cfg: one question and an empty result.
        EXPECT_EQ(CfgAux(QStringLiteral("NOMBRE")), QString());
        EXPECT_EQ(dialogos.shown.size(), 1u);
    }
    {
        // CfgSV repeats the failing read on Retry.
        Recordset rs;
        // The statistics table is dropped too, so that CfgSV fails on its own database.
        ASSERT_TRUE(gConexionEstadisticas.Ejecutar(QStringLiteral("DROP TABLE TA_CONFIGURACION")));
        ScopedScriptedDialogs dialogos;
        // Each Retry repeats the read and Abort ends it: three questions, then an empty result.
        dialogos.answers = {Respuesta::Reintentar, Respuesta::Reintentar, Respuesta::Abortar};
        EXPECT_EQ(CfgSV(QStringLiteral("TimeOut")), QString());
        EXPECT_EQ(dialogos.shown.size(), 3u);
    }
}

TEST_F(ConfiguracionTest, FailedWriteIsReported)
{
    base.ejecutar(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    ScopedScriptedDialogs dialogos;
    // A failed write returns false and shows one message whose title names GrabaDfg.
    EXPECT_FALSE(GrabaDfg(QStringLiteral("NOMBRE"), QStringLiteral("x")));
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].title.contains(QStringLiteral("GrabaDfg")));
}

TEST_F(ConfiguracionTest, StatisticsDatabaseWriteAndRead)
{
    ASSERT_TRUE(
        GrabaCfgSV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true));
    QString aux;
    // The lowercase key finds the row stored as TIMEOUT.
    EXPECT_EQ(CfgSV(QStringLiteral("timeout"), aux), QStringLiteral("0"));
    // Even with the sixth argument false, the aux " nota " is stored as "nota", and the group
    // keeps its given case.
    ASSERT_TRUE(GrabaCfgSV(QStringLiteral(" TIMEOUT "), QStringLiteral("120"), QStringLiteral(" nota "),
                           false, QStringLiteral("BaseDeDatos"), false));
    EXPECT_EQ(Filas(QStringLiteral("TIMEOUT"), gConexionEstadisticas),
              QStringList{"BaseDeDatos|TIMEOUT|120|nota"});
    EXPECT_EQ(CfgSV(QStringLiteral("TimeOut"), aux), QStringLiteral("120"));
    EXPECT_EQ(aux, QStringLiteral("nota"));
    // The main database is another table.
    EXPECT_EQ(Cfg(QStringLiteral("TimeOut")), QStringLiteral(" "));
}

} // namespace
