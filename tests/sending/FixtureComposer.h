#pragma once

// The composer window's tests: a database, a private installation and temporary folder, one mail
// server for the suite, and how they read the mail log and the contacts back.

#include "ArchivoTemporal.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "EntornoComposer.h"
#include "FrmEnviar.h"
#include "FrmMsgBox.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "MotorReportes.h"
#include "ServidorSmtpPrueba.h"
#include "TestDatabase.h"
#include "eMailAux.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

// A test database, a private installation and temporary folder, and one mail server for the suite
// (started by the first test that sends). Timed notices close as soon as they show.
class Composer : public ConBaseDePrueba
{
protected:
    struct FilaLog {
        QString de, para, asunto, adjunto, status, cuentaEmail, usuario, tipo;
    };

    static QList<FilaLog> filasLog()
    {
        QList<FilaLog> filas;
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("select * from v_ma_emailmov order by id"), rs);
        while (!rs.Eof()) {
            filas.append({rs.Valor("De").toString(), rs.Valor("Para").toString(),
                          rs.Valor("Asunto").toString(), rs.Valor("Adjunto").toString(),
                          rs.Valor("status").toString(), rs.Valor("CuentaEmail").toString(),
                          rs.Valor("Usuario").toString(), rs.Valor("Tipo").toString()});
            rs.MoveNext();
        }
        return filas;
    }

    // The addresses of MA_CONTACTOS, in the order they were recorded.
    static QStringList contactos()
    {
        QStringList l;
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("select email from MA_CONTACTOS order by IdContacto"), rs);
        for (; !rs.Eof(); rs.MoveNext())
            l << rs.Valor(0).toString();
        return l;
    }

    static QByteArray leeArchivo(const QString &ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void SetUpTestSuite() { s_servidor = new ServidorSmtpPrueba; }
    static void TearDownTestSuite()
    {
        delete s_servidor;
        s_servidor = nullptr;
    }

    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        gUsuario = QStringLiteral("ANA");
        GrabaDfg(QStringLiteral("Nombre"), QStringLiteral("Transportes del Sur"));
        GrabaDfg(QStringLiteral("eMail_De"), QStringLiteral("ventas@empresa.test"));
        gMotorReportes.setMostrarErrores(false);
    }

    void TearDown() override
    {
        if (m_composer)
            m_composer->Descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gInfoEstacion.abridorDocumentos = nullptr;
    }

    FrmEnviar &composer()
    {
        FrmEnviar &f = FrmEnviar::Instancia();
        m_composer = &f;
        return f;
    }

    void configuraCuenta(int puerto, const QString &clave = kClave)
    {
        GrabaDfg(QStringLiteral("email_server"), QStringLiteral("Otro"));
        GrabaDfg(QStringLiteral("email_usuario"), kLogin);
        GrabaDfg(QStringLiteral("email_password"), clave);
        GrabaDfg(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
        GrabaDfg(QStringLiteral("email_puerto"), QString::number(puerto));
    }

    // The suite's server with its mailbox empty, and the account sending through it.
    bool iniciaServidor()
    {
        if (!servidor.preparar())
            return false;
        InstallationSettings::setValue(QStringLiteral("CorreoArchivoCA"), servidor.archivoCA());
        configuraCuenta(servidor.puerto());
        return true;
    }

    // The trip report's saved report of its "MENSAJE" key, named as it names it.
    QString reporteGuardado()
    {
        const QString rpt = ArchivoTemporal(QString(), QStringLiteral(".RPT"));
        gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), rpt);
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), 7);
        EXPECT_TRUE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_RESUMIDO"), {}, QString(),
                                                   gCadenaDSN,
                                                   QStringLiteral("NombreEmpresa = 'Transportes del Sur'")))
            << gMotorReportes.UltimoError().toStdString();
        gMotorReportes.FinImpresion(20);
        return rpt;
    }

    // Opens the composer the way the trip report does and presses F2 once it is up; returns when the
    // composer is unloaded (or after a safety time).
    void enviaComoElReporte(FrmEnviar &f)
    {
        QTimer::singleShot(0, &f, [&f] { QTest::keyClick(f.txtfields(1), Qt::Key_F2); });
        QPointer<FrmEnviar> p(&f);
        QTimer::singleShot(30000, &f, [p] {
            if (p)
                p->Descargar();
        });
        f.exec();
    }

    static inline ServidorSmtpPrueba *s_servidor = nullptr;
    ConfiguracionPrueba config{false};
    QTemporaryDir temp;
    EntornoTemporal temporales{temp.path()};
    ServidorSmtpPrueba &servidor = *s_servidor;
    AvisosTemporizados avisos;
    QPointer<FrmEnviar> m_composer;
};
