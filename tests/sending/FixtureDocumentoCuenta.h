#pragma once

// What the tests of a document sent to an account share: the demo company (made once per suite, each
// test on its own copy), the layouts of the documents, one mail server per suite and the composer's
// surroundings.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ConfiguracionPrueba.h"
#include "DemoPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "EmpresaDemo.h"
#include "EntornoComposer.h"
#include "EnvioDocumento.h"
#include "Formatos.h"
#include "FrmEnviar.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "Moneda.h"
#include "MotorReportes.h"
#include "PdfTexto.h"
#include "ServidorHttpsPrueba.h"
#include "ServidorSmtpPrueba.h"
#include "SubidaArchivos.h"
#include "Utilidades.h"
#include "eMailAux.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Layouts of the documents for these tests: the invoice joins its view with this station's buffer
// rows; receipts, payment orders and certificates print from the buffer alone.
inline const char *const kLayoutComprobante = R"([Reporte]
Titulo = %1
Hoja = vertical
Letra = 9

[Tablas]
V_MV_CPTE = c
AUX_MV_CPTE = a

[Consulta]
SELECT c.TC AS TC, c.IDCOMPROBANTE AS NUMERO, c.NOMBRE AS NOMBRE, a.COLUMNA1 AS C1, a.COLUMNA2 AS C2
FROM V_MV_CPTE c JOIN AUX_MV_CPTE a ON a.TC = c.TC AND a.IDCOMPROBANTE = c.IDCOMPROBANTE
     AND a.IDCOMPLEMENTO = c.IDCOMPLEMENTO
WHERE {Seleccion}

[Orden]
Campos = a.ID

[Encabezado del reporte]
Linea negrita 12 = %1 {NUMERO} | | {NOMBRE}

[Columnas]
Columna = Codigo | C1 | 15
Columna = Detalle | C2 | 40
)";

// The withholding certificates print from the payment order's view.
inline const char *const kLayoutCertificado = R"([Reporte]
Titulo = %1
Hoja = vertical
Letra = 9

[Tablas]
V_MV_CPTE = c

[Consulta]
SELECT c.TC AS TC, c.IDCOMPROBANTE AS NUMERO, c.NOMBRE AS NOMBRE
FROM V_MV_CPTE c
WHERE {Seleccion}

[Encabezado del reporte]
Linea negrita 12 = %1 {NUMERO}

[Columnas]
Columna = Proveedor | NOMBRE | 40
)";

// Files left under a folder (sub-folders not counted).
inline QStringList archivosBajo(const QString &carpeta)
{
    QStringList l;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        l << it.next();
    return l;
}

// The attachments of a received message: name and, for a PDF, its text as pdftotext reads it.
struct AdjuntoLeido {
    QString nombre;
    QString texto;
};
inline std::vector<AdjuntoLeido> leeAdjuntos(const QJsonObject &mensaje, const QString &carpeta)
{
    std::vector<AdjuntoLeido> l;
    int n = 0;
    for (const auto &a : mensaje.value("adjuntos").toArray()) {
        AdjuntoLeido leido{a.toObject().value("nombre").toString(), QString()};
        const QByteArray datos = QByteArray::fromBase64(a.toObject().value("datos").toString().toLatin1());
        const QString ruta = QDir(carpeta).filePath(QString::number(++n) + QStringLiteral(".pdf"));
        QFile f(ruta);
        if (datos.startsWith("%PDF") && f.open(QIODevice::WriteOnly)) {
            f.write(datos);
            f.close();
            leido.texto = TextoDePdf(ruta);
        }
        l.push_back(leido);
    }
    return l;
}

// The demo company, generated once; each test works on its own copy.
class DocumentoDeCuenta : public ::testing::Test
{
protected:
    // Twenty trips: enough for receipts that are not paid on delivery. One mail server for the suite,
    // started by the first test that sends.
    static void SetUpTestSuite()
    {
        s_empresa = new DemoPrueba(false, QDate(2026, 6, 30), 20);
        s_servidor = new ServidorSmtpPrueba;
    }
    static void TearDownTestSuite()
    {
        delete s_empresa;
        delete s_servidor;
        s_servidor = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_empresa->generada()) << s_empresa->error().toStdString();
        ASSERT_TRUE(QFile::copy(QDir(s_empresa->dir().path()).filePath(QStringLiteral("DEMO.sqlite")),
                                QDir(datos.path()).filePath(QStringLiteral("DEMO.sqlite"))));
        gConexion.Desconectar();
        gConexion.setServidorBase(QStringLiteral("sqlite:") + datos.path());
        gConexion.setBaseDatos(QStringLiteral("DEMO"));
        ASSERT_TRUE(gConexion.ConectarBase());
        const QString estadisticas = QDir(datos.path()).filePath(QStringLiteral("SV_ESTADISTICAS.sqlite"));
        ASSERT_TRUE(EmpresaDemo::GenerarEstadisticas(estadisticas));
        gConexionEstadisticas.Desconectar();
        gConexionEstadisticas.setServidorBase(QStringLiteral("sqlite:") + datos.path());
        gConexionEstadisticas.setBaseDatos(QStringLiteral("SV_ESTADISTICAS"));
        ASSERT_TRUE(gConexionEstadisticas.ConectarBase());
        gCantidadDecimales = QStringLiteral("2");
        entorno = std::make_unique<EntornoComposer>(trabajo.path());
        // The program folder with the tax authority's logos that the printed invoice carries.
        m_programaAntes = qgetenv("SUITE_PROGRAM_DIR");
        qputenv("SUITE_PROGRAM_DIR", programa.path().toUtf8());
        for (const char *logo : {"AFIP.PNG", "ARCA.PNG"})
            ASSERT_TRUE(QFile::copy(qEnvironmentVariable("SUITE_SOURCE_DIR") + QStringLiteral("/resources/") +
                                        QLatin1String(logo),
                                    QDir(programa.path()).filePath(QLatin1String(logo))))
                << logo;

        // Layouts of the documents this test prints.
        m_carpetaReportes = gMotorReportes.CarpetaReportes();
        gMotorReportes.setCarpetaReportes(layouts.path());
        for (const char *n : {"FC", "FC-A", "FC-B", "PR", "PR-X", "OPG", "OPG-X", "LiqOPG"})
            escribeLayout(n, kLayoutComprobante);
        for (const char *n : {"RETIBR", "RETIGAN", "RETIVA"})
            escribeLayout(n, kLayoutCertificado);
        gMotorReportes.setMostrarErrores(false);
        gModoEnvio = 0;

        GrabaDfg(QStringLiteral("Nombre"), QStringLiteral("Distribuidora Demo"));
        GrabaDfg(QStringLiteral("eMail_De"), QStringLiteral("ventas@empresa.test"));
    }

    void TearDown() override
    {
        entorno.reset();
        qputenv("SUITE_PROGRAM_DIR", m_programaAntes);
        InstalaPreparacionRecibo({});
        gMotorReportes.setCarpetaReportes(m_carpetaReportes);
        gConexion.Desconectar();
        gConexionEstadisticas.Desconectar();
    }

    void escribeLayout(const char *nombre, const char *texto)
    {
        QFile f(QDir(layouts.path()).filePath(QString::fromLatin1(nombre) + QStringLiteral(".txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString::fromUtf8(texto).arg(QString::fromLatin1(nombre)).toUtf8());
    }

    // The suite's server with its mailbox empty, and the company's account sending through it.
    bool iniciaServidor()
    {
        if (!servidor.preparar())
            return false;
        configuraCuenta(servidor);
        return true;
    }

    QVariant escalar(const QString &sql, const QVariantList &parametros = {})
    {
        Recordset rs;
        gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, parametros);
        return rs.Eof() ? QVariant() : rs.Valor(0);
    }

    void ejecutar(const QString &sql, const QVariantList &parametros = {})
    {
        ASSERT_TRUE(gConexion.Ejecutar(sql, nullptr, parametros)) << sql.toStdString();
    }

    // One invoice of the demo company and its account.
    void unaFactura(QString *id, QString *cuenta)
    {
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT TOP 1 IDCOMPROBANTE, CUENTA FROM MV_CPTE WHERE TC = 'FC' "
                           "AND ANULADA = 0 ORDER BY ID"),
            rs);
        ASSERT_FALSE(rs.Eof());
        *id = rs.Valor(0).toString();
        *cuenta = rs.Valor(1).toString();
    }

    // Runs VerificaeMail; a composer shown for review is counted and closed as soon as it is up, after
    // `alMostrarse` looked at it, and what it showed is kept in `visto`. Gives what VerificaeMail says it
    // did (the whole answer stays in `desenlace`).
    DesenlaceDocumento::Estado verifica(QString &cuenta, QString &tc, const QString &id, bool porPantalla,
                                        bool forzar, const QString &fijo = QString(),
                                        const std::function<void(FrmEnviar &)> &alMostrarse = {})
    {
        FrmEnviar &f = FrmEnviar::Instancia();
        QPointer<FrmEnviar> p(&f);
        AlMostrarse cierre(f, [this, p, alMostrarse] {
            if (!p || !p->isVisible())
                return;
            ++mostrados;
            visto.para = p->Texto(QStringLiteral("Para"));
            visto.estado.clear();
            const auto *lista = p->findChild<QListWidget *>(QStringLiteral("lstEstado"));
            for (int i = 0; lista && i < lista->count(); ++i)
                visto.estado << lista->item(i)->text();
            visto.whatsapp = ControlDe<QLineEdit>(*p, "txtParaWhatsapp")->text();
            visto.etiquetaWhatsapp = ControlDe<QLabel>(*p, "LblMailWSapp")->text();
            if (alMostrarse)
                alMostrarse(*p);
            // A picture of the composer as the operator gets it, when asked for.
            const QString captura = qEnvironmentVariable("CAPTURA_COMPOSER");
            if (!captura.isEmpty())
                p->grab().save(captura);
            p->Descargar();
        });
        desenlace = f.VerificaeMail(cuenta, tc, id, porPantalla, forzar, fijo);
        return desenlace.estado;
    }

    // Sends through the test server with the company's account.
    void configuraCuenta(const ServidorSmtpPrueba &s, const QString &login = kLogin)
    {
        InstallationSettings::setValue(QStringLiteral("CorreoArchivoCA"), s.archivoCA());
        GrabaDfg(QStringLiteral("email_server"), QStringLiteral("Otro"));
        GrabaDfg(QStringLiteral("email_usuario"), login);
        GrabaDfg(QStringLiteral("email_password"), kClave);
        GrabaDfg(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
        GrabaDfg(QStringLiteral("email_puerto"), QString::number(s.puerto()));
    }

    QString carpetaEnvios() const { return QDir(trabajo.path()).filePath(QStringLiteral("E-MAILS/ENVIOS")); }

    static inline DemoPrueba *s_empresa = nullptr;
    static inline ServidorSmtpPrueba *s_servidor = nullptr;

    QTemporaryDir datos;
    QTemporaryDir trabajo;
    QTemporaryDir layouts;
    std::unique_ptr<EntornoComposer> entorno;
    ServidorSmtpPrueba &servidor = *s_servidor;
    AvisosTemporizados avisos;
    int mostrados = 0;
    DesenlaceDocumento desenlace;
    // What the last composer shown held when it was closed.
    struct {
        QString para;
        QStringList estado; // the lines of the "Estado" frame
        QString whatsapp, etiquetaWhatsapp;
    } visto;

    QTemporaryDir programa;

private:
    QString m_carpetaReportes;
    QByteArray m_programaAntes;
};
