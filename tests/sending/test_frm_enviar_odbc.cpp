#include "FixtureComposer.h"
#include "TrazaOdbc.h"

namespace
{

// The composer on the ODBC road (the SQLite ODBC driver, traced): two sends in a row, each saving the
// user's last message; the second save rewrites the row found by its ID alone, and the message read
// back is the second one.
TEST_F(Composer, ElUltimoMensajeSeGuardaEnDosEnviosPorOdbc)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    TrazaOdbc traza;
    ASSERT_TRUE(traza.ok());
    ASSERT_TRUE(gConexion.ConectarBase(false, 3, TrazaOdbc::Conexion(base.archivoPrincipal())));
    ScopedScriptedDialogs dlg;

    const QString mensajes[] = {
        QStringLiteral("Estimado cliente de Zárate:\r\n") + QString(280, u'a'),
        QStringLiteral("Señores de Río Cuarto:\r\n") + QString(290, u'b'),
    };
    for (const QString &mensaje : mensajes) {
        FrmEnviar &f = composer();
        f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Reporte de Viajes"));
        f.setTexto(QStringLiteral("Para"), QStringLiteral("cliente@destino.test"));
        f.setTexto(QStringLiteral("Mensaje"), mensaje);
        f.cmdSend_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    EXPECT_EQ(servidor.mensajes().size(), 2);
    const auto filas = filasLog();
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0].status, QStringLiteral("OK"));
    EXPECT_EQ(filas[1].status, QStringLiteral("OK"));

    QString ultimo;
    Cfg(ClaveUltimoMensaje(), &ultimo);
    EXPECT_EQ(ultimo, mensajes[1]);
    QStringList updates;
    for (const QString &s : traza.sentencias())
        if (s.startsWith(QLatin1String("UPDATE")) && s.contains(QLatin1String("VALORAUX")))
            updates << s;
    ASSERT_EQ(updates.size(), 1) << traza.sentencias().join(u'\n').toStdString();
    EXPECT_TRUE(updates[0].endsWith(QLatin1String(" WHERE ID = ?"))) << updates[0].toStdString();
}

} // namespace
