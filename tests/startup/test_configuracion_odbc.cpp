#include "BaseOdbcTrazada.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "DialogosPrueba.h"
#include "Globales.h"
#include "TestDatabase.h"
#include "TrazaOdbc.h"

#include <gtest/gtest.h>

// The configuration store on the ODBC road (the SQLite ODBC driver, traced): a key written twice in a
// row, as the composer saves the user's last message on every send.
namespace
{

class ConfiguracionOdbc : public BaseOdbcTrazada
{
protected:
    ConfiguracionOdbc() { gTablaConfiguracion = QStringLiteral("ta_configuracion"); }
};

// A 300-character message with accents: bound as a long text, which SQL Server cannot compare. The
// second save finds the row by its ID alone, succeeds, and is what is read back.
TEST_F(ConfiguracionOdbc, ElUltimoMensajeSeGrabaEnDosEnviosSeguidos)
{
    const QString clave = QStringLiteral("UM_ANAREPORTE_VIAJES");
    const QString primero = QStringLiteral("Estimado cliente de Zárate: ") + QString(272, u'a');
    const QString segundo = QStringLiteral("Señores de Río Cuarto: ") + QString(277, u'b');
    ScopedScriptedDialogs dialogos;
    ASSERT_TRUE(GrabaDfg(clave, QString(), primero));
    ASSERT_TRUE(GrabaDfg(clave, QString(), segundo));
    EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();

    QString aux;
    Cfg(clave, &aux);
    EXPECT_EQ(aux, segundo);
    EXPECT_EQ(
        FilasDeSqlite(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave)),
        QStringList{"1"});

    // the second save: an update whose WHERE holds the key alone
    QStringList updates;
    for (const QString &s : traza.sentencias())
        if (s.startsWith(QLatin1String("UPDATE")))
            updates << s;
    ASSERT_EQ(updates.size(), 1) << traza.sentencias().join(u'\n').toStdString();
    EXPECT_TRUE(updates[0].endsWith(QLatin1String(" WHERE ID = ?"))) << updates[0].toStdString();
    EXPECT_EQ(updates[0].count(QLatin1Char('?')), 6) << updates[0].toStdString();
}

// A write the database refuses is reported to the operator, never taken for done.
TEST_F(ConfiguracionOdbc, UnaEscrituraRechazadaSeInforma)
{
    ASSERT_TRUE(GrabaDfg(QStringLiteral("NOMBRE"), QStringLiteral("Transportes del Sur")));
    EjecutaEnSqlite(QStringLiteral("CREATE TRIGGER TA_CONFIGURACION_FIJA BEFORE UPDATE ON TA_CONFIGURACION "
                                   "BEGIN SELECT RAISE(ABORT, 'configuracion fija'); END;"));
    ScopedScriptedDialogs dialogos;
    EXPECT_FALSE(GrabaDfg(QStringLiteral("NOMBRE"), QStringLiteral("Otro nombre")));
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].title.contains(QStringLiteral("GrabaDfg")))
        << dialogos.shown[0].title.toStdString();
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("configuracion fija")))
        << dialogos.shown[0].text.toStdString();
    EXPECT_EQ(Cfg(QStringLiteral("NOMBRE")), QStringLiteral("Transportes del Sur"));
}

} // namespace
