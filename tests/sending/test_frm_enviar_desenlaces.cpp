#include "FixtureComposer.h"
#include "TextoAnsi.h"

// How a send ends: a server that never confirms, the window closed during the notice, the "Estado"
// frame and the success notice.

namespace
{

// A server that takes the message and never confirms it: within the step limit the operator is told
// and a failure row is written; meanwhile the window keeps running and shows how the send goes.
TEST_F(Composer, ServidorSilenciosoNoTrabaLaVentana)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    InstallationSettings::setValue(QStringLiteral("CorreoTiempoEspera"), 2);
    ScopedScriptedDialogs dlg;
    FrmEnviar &f = composer();
    f.MostrarAntes = true;
    f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Prueba"));
    f.setTexto(QStringLiteral("Para"), QStringLiteral("silencio@destino.test"));
    int vueltas = 0;
    bool esperando = false;
    QStringList estado;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, &f, [&] {
        ++vueltas;
        if (!f.EsperandoServidor())
            return;
        esperando = true;
        estado.clear();
        const auto *lista = f.findChild<QListWidget *>(QStringLiteral("lstEstado"));
        for (int i = 0; lista && i < lista->count(); ++i)
            estado << lista->item(i)->text();
    });
    reloj.start(20);
    QElapsedTimer cronometro;
    cronometro.start();
    f.cmdSend_Click();
    reloj.stop();

    EXPECT_LT(cronometro.elapsed(), 15000);
    EXPECT_TRUE(esperando);
    EXPECT_GE(vueltas, 40); // two seconds of waiting, ticks every 20 ms
    EXPECT_TRUE(estado.contains(QStringLiteral("Enviando el mensaje..."))) << estado.join(u'|').toStdString();
    const QString motivo = QStringLiteral("El servidor de correo recibió el mensaje pero no confirmó su "
                                          "recepción en 2 segundos: puede que no haya sido entregado.");
    ASSERT_EQ(dlg.shown.size(), 1u);
    EXPECT_EQ(dlg.shown[0].text,
              QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + motivo);
    EXPECT_TRUE(f.Descargado());
    const auto log = filasLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].status, motivo);
    EXPECT_TRUE(contactos().isEmpty());
}

// The window closed while the success notice waits: the send finishes on a live window, which goes
// afterwards.
TEST_F(Composer, CerrarDuranteElAvisoDeEnvio)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    ScopedScriptedDialogs dlg;
    FrmEnviar &f = composer();
    f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Prueba"));
    f.setTexto(QStringLiteral("Para"), QStringLiteral("cliente@destino.test"));
    QPointer<FrmEnviar> p(&f);
    avisos.alMostrarse = [&f] { f.close(); };
    f.cmdSend_Click();
    EXPECT_EQ(avisos.vistos.size(), 1);
    EXPECT_FALSE(p.isNull());
    EXPECT_TRUE(f.Descargado());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
    ASSERT_EQ(filasLog().size(), 1);
    EXPECT_EQ(filasLog()[0].status, QStringLiteral("OK"));
}

// Every ending of a send leaves the "Estado" frame telling it: sent, refused by the server, stopped
// for a missing mail server (after "Conectando ..."), or refused for an empty subject; the progress
// label is empty after a send that did not leave.
TEST_F(Composer, ElEstadoDiceComoTerminoCadaEnvio)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    const struct {
        const char *caso;
        const char *servidor; // the account's mail server
        const char *asunto;
        const char *para;
        QString ultima; // the last line of the "Estado" list
    } casos[] = {
        {"enviado", "127.0.0.1", "Prueba", "cliente@destino.test", QStringLiteral("Mensaje enviado.")},
        {"rechazado", "127.0.0.1", "Prueba", "rechazado@destino.test",
         QStringLiteral("No se envió el mensaje: El servidor de correo rechazó el mensaje: 550 5.1.1 "
                        "Destinatario rechazado")},
        {"sin servidor", "", "Prueba", "cliente@destino.test",
         QStringLiteral("No se envió el mensaje: Faltan Datos. Verifique su Configuracion")},
        {"sin asunto", "127.0.0.1", " ", "cliente@destino.test",
         QStringLiteral("No se envió el mensaje: Debe informar el asunto del mensaje")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        GrabaDfg(QStringLiteral("eMail_OtroServer"), QString::fromLatin1(c.servidor));
        ScopedScriptedDialogs dlg;
        FrmEnviar &f = composer();
        f.MostrarAntes = true;
        f.setTexto(QStringLiteral("Asunto"), QString::fromLatin1(c.asunto));
        f.setTexto(QStringLiteral("Para"), QString::fromLatin1(c.para));
        f.cmdSend_Click();
        const auto *lista = ControlDe<QListWidget>(f, "lstEstado");
        ASSERT_GT(lista->count(), 0);
        EXPECT_EQ(lista->item(lista->count() - 1)->text(), c.ultima);
        if (QString::fromLatin1(c.caso) == QLatin1String("sin servidor")) {
            EXPECT_TRUE(
                lista->item(0)->text().startsWith(QStringLiteral("Conectando con el servidor de correo")))
                << lista->item(0)->text().toStdString();
        }
        if (!c.ultima.startsWith(QStringLiteral("Mensaje enviado"))) {
            EXPECT_TRUE(ControlDe<QLabel>(f, "lblProgreso")->text().isEmpty());
        }
        f.Descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The success notice: shown for two seconds after a send to one address, left out when the lookup
// chose several addresses (and the row is written either way).
TEST_F(Composer, AvisoDeEnvioCorrectoSalvoConVariasDirecciones)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    const struct {
        QStringList elegidas;
        QString para;
        bool aviso;
        QString paraRegistrado;
    } casos[] = {
        {{}, QStringLiteral("cliente@destino.test"), true, QStringLiteral("cliente@destino.test")},
        {{QStringLiteral("uno@destino.test"), QStringLiteral("dos@destino.test"),
          QStringLiteral("tres@destino.test")},
         QStringLiteral("Seleccion Multiple"),
         false,
         QStringLiteral("uno@destino.test; dos@destino.test; tres@destino.test")},
    };
    int filas = 0;
    for (const auto &c : casos) {
        ScopedScriptedDialogs dlg;
        FrmEnviar &f = composer();
        f.MostrarAntes = true;
        f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Prueba"));
        gDestinatarios = QStringList{QString()} + c.elegidas;
        f.setTexto(QStringLiteral("Para"), c.para);
        avisos.vistos.clear();
        f.cmdSend_Click();
        QStringList vistos;
        for (const auto &a : avisos.vistos)
            vistos << a.titulo << a.mensaje << QString::number(a.espera);
        EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
        if (c.aviso)
            EXPECT_EQ(vistos,
                      (QStringList{QStringLiteral("Aviso del mail"),
                                   QStringLiteral("Mensaje Enviado correctamente"), QStringLiteral("2")}));
        else
            EXPECT_TRUE(vistos.isEmpty()) << vistos.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(f.Descargado());
        ASSERT_EQ(filasLog().size(), ++filas);
        EXPECT_EQ(filasLog().last().status, QStringLiteral("OK"));
        EXPECT_EQ(filasLog().last().para, c.paraRegistrado);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

namespace
{

// A mail server whose certificate this station does not trust: the operator is told why and which
// setting fixes it, the composer stays open for another attempt, and the send is left in the mail log
// and in SVERR.LOG (an administrator asked why a list never came finds it there).
TEST_F(Composer, CertificadoNoConfiableQuedaEnLosRegistros)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    InstallationSettings::setValue(QStringLiteral("CorreoArchivoCA"), QString());
    const struct {
        const char *caso;
        QString archivoCA; // what CorreoArchivoCA names
    } casos[] = {
        {"autoridades del sistema", QString()},
        {"otra autoridad", servidor.archivoOtraCA()},
    };
    int filas = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        InstallationSettings::setValue(QStringLiteral("CorreoArchivoCA"), c.archivoCA);
        ScopedScriptedDialogs dlg;
        FrmEnviar &f = composer();
        f.MostrarAntes = true;
        f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Reporte de Viajes"));
        f.setTexto(QStringLiteral("Para"), QStringLiteral("cliente@destino.test"));
        f.cmdSend_Click();

        ASSERT_EQ(dlg.shown.size(), 1u);
        const QString aviso = dlg.shown[0].text;
        EXPECT_TRUE(aviso.startsWith(
            QStringLiteral("No se pudo verificar la conexión segura con el servidor de correo: ")))
            << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(QStringLiteral("opción CorreoArchivoCA de instalacion.ini")))
            << aviso.toStdString();
        if (!c.archivoCA.isEmpty())
            EXPECT_TRUE(aviso.contains(c.archivoCA)) << aviso.toStdString();
        EXPECT_FALSE(f.Descargado());
        EXPECT_TRUE(ControlDe<QPushButton>(f, "cmdSend")->isEnabled());
        EXPECT_TRUE(servidor.mensajes().isEmpty());

        const auto log = filasLog();
        ASSERT_EQ(log.size(), ++filas);
        EXPECT_TRUE(log.last().status.startsWith(
            QStringLiteral("No se pudo enviar el correo, verifique la configuracion de la cuenta: No se pudo "
                           "verificar la conexión segura con el servidor de correo")))
            << log.last().status.toStdString();
        EXPECT_EQ(log.last().para, QStringLiteral("cliente@destino.test"));
        EXPECT_EQ(log.last().asunto, QStringLiteral("Reporte de Viajes"));

        QFile sverr(temp.filePath(QStringLiteral("SVERR.LOG")));
        ASSERT_TRUE(sverr.open(QIODevice::ReadOnly));
        const QList<QByteArray> lineas = sverr.readAll().split('\n');
        ASSERT_EQ(lineas.size(), filas + 1); // the last line ends with CR LF too
        const QString linea = TextoAnsi::Decodifica(lineas[filas - 1]);
        EXPECT_TRUE(linea.contains(QStringLiteral(" Rutina: - EnviarDorvik Mensaje No se envió el correo "
                                                  "\"Reporte de Viajes\" a cliente@destino.test: No se pudo "
                                                  "verificar la conexión segura")))
            << linea.toStdString();
        EXPECT_TRUE(linea.contains(QStringLiteral("CorreoArchivoCA"))) << linea.toStdString();
        f.Descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
