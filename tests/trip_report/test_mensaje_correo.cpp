// The "MENSAJE" key of the trip report on the demo company, through the real composer, to the message
// an SMTP server on 127.0.0.1 receives: the report travels as a PDF holding the filtered trips, the
// send is logged, and the temporary files go when the composer closes.

#include "ColumnaPrueba.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "FrmEnviar.h"
#include "Globales.h"
#include "GlobalesViajes.h"
#include "InstallationSettings.h"
#include "PdfTexto.h"
#include "Rutabels.h"
#include "ServidorSmtpPrueba.h"
#include "TBarRep.h"
#include "VentanaPrueba.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

const QString kLogin = QStringLiteral("envios@prueba.test");

TEST(MensajeDelReporte, DeLaTeclaAlMensajeRecibido)
{
    ConfiguracionPrueba config(true);
    InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), config.carpeta());
    qputenv("TEMP", config.carpeta().toUtf8());
    qputenv("TMP", config.carpeta().toUtf8());
    QTemporaryDir demo;
    // The demo database comes from the separate demo_db program: 40 trips up to 31 March 2026,
    // written into a temporary folder. The test allows it two minutes, and a non-zero exit fails
    // the test with its error output.
    QProcess generador;
    generador.start(QDir(QCoreApplication::applicationDirPath())
                        .absoluteFilePath(QStringLiteral("../../src/app/demo_db")),
                    {QStringLiteral("--carpeta"), demo.path(), QStringLiteral("--hasta"),
                     QStringLiteral("2026-03-31"), QStringLiteral("--viajes"), QStringLiteral("40")});
    ASSERT_TRUE(generador.waitForFinished(120000));
    ASSERT_EQ(generador.exitCode(), 0) << generador.readAllStandardError().toStdString();
    // The connection opens the freshly generated SQLite folder as the DEMO base, so every later
    // query reads the same trips the report prints.
    gConexion.setServidorBase(QStringLiteral("sqlite:") + demo.path());
    gConexion.setBaseDatos(QStringLiteral("DEMO"));
    ASSERT_TRUE(gConexion.ConectarBase());
    gUsuario = QStringLiteral("ANA");

    // The mail settings below point the send at this local server: server type Otro, its host, the
    // port it listens on, a sender for the reply address, and its CA file in the installation
    // settings.
    ServidorSmtpPrueba servidor;
    ASSERT_TRUE(servidor.iniciar()) << servidor.error().toStdString();
    InstallationSettings::setValue(QStringLiteral("CorreoArchivoCA"), servidor.archivoCA());
    GrabaDfg(QStringLiteral("email_server"), QStringLiteral("Otro"));
    GrabaDfg(QStringLiteral("email_usuario"), kLogin);
    GrabaDfg(QStringLiteral("email_password"), QStringLiteral("Clave-de-prueba-1"));
    GrabaDfg(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
    GrabaDfg(QStringLiteral("email_puerto"), QString::number(servidor.puerto()));
    GrabaDfg(QStringLiteral("eMail_De"), QStringLiteral("ventas@empresa.test"));

    // Every dialog shown while this object lives is recorded; after the send, each recorded one is
    // reported as a failure.
    ScopedScriptedDialogs dialogos;
    // The composer the key opens: once it shows, the recipient is typed and F2 pressed on it.
    struct {
        int veces = 0;
        QString adjunto, reporte;
    } composer;
    // Clicking MENSAJE runs the composer modally, so the click does not return until the composer
    // closes. This timer fires inside that modal loop every 20 ms. It acts only once, only when
    // the composer is visible and not waiting on the server. It copies the attachment path before
    // sending because the file is gone by the final checks.
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto *f = qobject_cast<FrmEnviar *>(QApplication::activeModalWidget());
        if (!f || !f->isVisible() || f->EsperandoServidor() || composer.veces > 0)
            return;
        ++composer.veces;
        composer.adjunto = f->archAdjunto;
        f->setTexto(QStringLiteral("Para"), QStringLiteral("cliente@destino.test"));
        // F2 on the text field at index 2 sends the message.
        QTest::keyClick(f->txtfields(2), Qt::Key_F2);
    });
    vigia.start();

    QString rpt;
    {
        // The window lives only in this block, so it is destroyed before the results are checked.
        auto w = VentanaSinInicio();
        // Option 0 selects the first list type, before its date and driver range are typed.
        w->OptTipo(0)->click();
        w->Caja(QStringLiteral("fecha_desde"))->setText(QStringLiteral("30/03/26"));
        w->Caja(QStringLiteral("fecha_hasta"))->setText(QStringLiteral("31/3/26"));
        w->Caja(QStringLiteral("Chofer_Desde"))->setText(QStringLiteral("0002"));
        w->Caja(QStringLiteral("Chofer_Hasta"))->setText(QStringLiteral("0002"));
        QToolButton *mensaje = w->TBarRep1()->Boton(QStringLiteral("MENSAJE"));
        ASSERT_NE(mensaje, nullptr);
        // A safety net: a composer still open after a minute is closed, so the test ends.
        QTimer::singleShot(60000, [] {
            if (auto *f = qobject_cast<FrmEnviar *>(QApplication::activeModalWidget()))
                f->Descargar();
        });
        mensaje->click();
        // The report file used for the send, read right after the composer closes; the end of the
        // test expects it deleted.
        rpt = gArchivoReporte;
    }
    vigia.stop();
    // Objects queued for deferred deletion are destroyed now, so their cleanup runs before the
    // file checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    for (const auto &d : dialogos.shown)
        ADD_FAILURE() << d.title.toStdString() << ": " << d.text.toStdString();
    ASSERT_EQ(composer.veces, 1);
    EXPECT_TRUE(composer.adjunto.endsWith(QStringLiteral(".PDF")));

    const auto recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0].destinatarios, QStringList{QStringLiteral("cliente@destino.test")});
    // The raw message is parsed into fields: parse defects, subject, reply address and attachments
    // with base64 data.
    const QJsonObject m = ServidorSmtpPrueba::Descompone(recibidos[0].crudo);
    EXPECT_TRUE(m.value("defectos").toArray().isEmpty());
    EXPECT_EQ(m.value("subject").toString(), QStringLiteral("Reporte de Viajes"));
    EXPECT_EQ(m.value("reply_to").toString(), QStringLiteral("ventas@empresa.test"));
    const QJsonArray adjuntos = m.value("adjuntos").toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_EQ(adjuntos[0].toObject().value("nombre").toString(), QFileInfo(composer.adjunto).fileName());

    // The PDF that arrived holds the trips of the filter.
    QTemporaryDir copia;
    const QString llegado = copia.filePath(QStringLiteral("llegado.pdf"));
    {
        QFile f(llegado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromBase64(adjuntos[0].toObject().value("datos").toString().toLatin1()));
    }
    const QString texto = TextoDePdf(llegado);
    // The expected trips use the window's filter: trip type VJ, not cancelled, driver 0002, dates
    // 30/03/26 to 31/3/26, which become '2026-03-30' and '2026-03-31'.
    const QStringList viajes = Columna(QStringLiteral(
        "SELECT IDCOMPROBANTE FROM MV_VIAJES WHERE TC = 'VJ' AND ANULADA = 0 AND CHOFER = '0002' "
        "AND FECHA >= '2026-03-30' AND FECHA <= '2026-03-31'"));
    // With no trips in range, the loop below would pass without checking anything.
    ASSERT_FALSE(viajes.isEmpty());
    for (const QString &v : viajes)
        EXPECT_TRUE(texto.contains(v)) << v.toStdString();

    // The send is logged as a single OK row carrying the message subject.
    const QStringList estado = Columna(QStringLiteral("SELECT STATUS FROM V_MA_EMAILMOV"));
    EXPECT_EQ(estado, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(Columna(QStringLiteral("SELECT ASUNTO FROM V_MA_EMAILMOV")),
              QStringList{QStringLiteral("Reporte de Viajes")});
    // The recipient typed in the composer is also stored among the contacts.
    EXPECT_EQ(Columna(QStringLiteral("SELECT EMAIL FROM MA_CONTACTOS WHERE EMAIL = 'cliente@destino.test'")),
              QStringList{QStringLiteral("cliente@destino.test")});
    // The report file and its PDF were for this send only.
    EXPECT_FALSE(QFile::exists(rpt)) << rpt.toStdString();
    EXPECT_FALSE(QFile::exists(composer.adjunto));
    gConexion.Desconectar();
}

} // namespace
