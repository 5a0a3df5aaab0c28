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

namespace
{

const QString kLogin = QStringLiteral("envios@prueba.test");
const QString kClave = QStringLiteral("Clave-de-prueba-1");

// Layouts of the documents for these tests: the invoice joins its view with this station's buffer
// rows; receipts, payment orders and certificates print from the buffer alone.
const char *kLayoutComprobante = R"([Reporte]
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
const char *kLayoutCertificado = R"([Reporte]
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
QStringList archivosBajo(const QString &carpeta)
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
std::vector<AdjuntoLeido> leeAdjuntos(const QJsonObject &mensaje, const QString &carpeta)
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
        const AlMostrarse cierre(f, [this, p, alMostrarse] {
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

// A rule without confirmation for invoices: the invoice leaves at once, as a PDF, to the contacts of
// its account that receive documents, with the rule's sender, subject and message; the rule of the
// purchase invoices ("FCC") is not taken for it. Nothing is left in the sending folders.
TEST_F(DocumentoDeCuenta, FacturaPorReglaSinConfirmacion)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    QString id, cuenta;
    unaFactura(&id, &cuenta);
    ejecutar(QStringLiteral(
        "INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, ASUNTO, MENSAJE) "
        "VALUES ('FCC', 0, 0, 'compras@empresa.test', 'Compra', 'no'), "
        "('FC,ND', 0, 1, 'facturacion@empresa.test', 'Su factura ', 'Adjuntamos su factura.')"));
    ejecutar(
        QStringLiteral("INSERT INTO MA_CONTACTOS (EMAIL, CUENTAREL, MAILPGCB) VALUES (?, ?, 1), (?, ?, 1), "
                       "(?, ?, 0)"),
        {"pagos@cliente.test", cuenta, "compras@cliente.test", cuenta, "nunca@cliente.test", cuenta});
    const QString nombreCuenta =
        escalar(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = ?"), {cuenta}).toString();
    ScopedScriptedDialogs dlg;

    QString tc = QStringLiteral("FC");
    EXPECT_EQ(verifica(cuenta, tc, id, false, false), DesenlaceDocumento::Enviado);

    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    const auto recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0].destinatarios,
              (QStringList{QStringLiteral("pagos@cliente.test"), QStringLiteral("compras@cliente.test")}));
    const QJsonObject m = ServidorSmtpPrueba::Descompone(recibidos[0].crudo);
    EXPECT_TRUE(m.value("defectos").toArray().isEmpty());
    EXPECT_EQ(m.value("subject").toString(),
              QStringLiteral("Su factura (FC ") + id + QStringLiteral(") ") + nombreCuenta);
    EXPECT_EQ(m.value("reply_to").toString(), QStringLiteral("facturacion@empresa.test"));
    EXPECT_TRUE(m.value("text").toString().contains(QStringLiteral("Adjuntamos su factura.")));
    const QJsonArray adj = m.value("adjuntos").toArray();
    ASSERT_EQ(adj.size(), 1);
    EXPECT_EQ(adj[0].toObject().value("nombre").toString(), cuenta + QStringLiteral("_FC1.PDF"));
    const QByteArray pdf = QByteArray::fromBase64(adj[0].toObject().value("datos").toString().toLatin1());
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    QTemporaryDir lectura;
    const QString rutaPdf = QDir(lectura.path()).filePath(QStringLiteral("f.pdf"));
    QFile f(rutaPdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    EXPECT_TRUE(TextoDePdf(rutaPdf).contains(QStringLiteral("FC-") + id.right(1) + QLatin1Char(' ') + id))
        << TextoDePdf(rutaPdf).toStdString();

    EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE STATUS = 'OK' AND TC = 'FC'"))
                  .toInt(),
              1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty())
        << archivosBajo(carpetaEnvios()).join(' ').toStdString();
}

// No rule for the type and no forced send: nothing is exported, shown or sent.
TEST_F(DocumentoDeCuenta, SinReglaNoPasaNada)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    QString id, cuenta;
    unaFactura(&id, &cuenta);
    ejecutar(QStringLiteral(
        "INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION) VALUES ('FCC', 0, 1)"));
    ScopedScriptedDialogs dlg;
    QString tc = QStringLiteral("FC");
    EXPECT_EQ(verifica(cuenta, tc, id, false, false), DesenlaceDocumento::SinRegla);
    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(dlg.shown.empty());
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(carpetaEnvios()));
}

// A print buffer that could not be filled whole stops the send: the operator is told why, nothing
// leaves, and no file stays behind.
TEST_F(DocumentoDeCuenta, BufferIncompletoDetieneElEnvio)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    QString id, cuenta;
    unaFactura(&id, &cuenta);
    ejecutar(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, ASUNTO) "
                            "VALUES ('FC', 0, 1, 'Factura')"));
    ejecutar(QStringLiteral("DROP VIEW V_MV_CPTE_OBSERV"));
    ScopedScriptedDialogs dlg;
    QString tc = QStringLiteral("FC");
    EXPECT_EQ(verifica(cuenta, tc, id, false, false, QStringLiteral("cliente@destino.test")),
              DesenlaceDocumento::Detenido);
    ASSERT_EQ(dlg.shown.size(), 1u);
    EXPECT_TRUE(dlg.shown[0].text.contains(QStringLiteral("no se pudieron preparar todas sus líneas")))
        << dlg.shown[0].text.toStdString();
    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
}

// A document whose form cannot be printed stops the send the same way.
TEST_F(DocumentoDeCuenta, ExportacionFallidaDetieneElEnvio)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    QString id, cuenta;
    unaFactura(&id, &cuenta);
    // Forms that cannot be printed: their query names a table the database does not have.
    for (const char *n : {"FC", "FC-A", "FC-B"})
        escribeLayout(
            n, "[Reporte]\nTitulo = %1\n\n[Consulta]\nSELECT x.A AS A FROM NO_EXISTE x WHERE {Seleccion}\n");
    ScopedScriptedDialogs dlg;
    gModoEnvio = 1;
    QString tc = QStringLiteral("FC");
    EXPECT_EQ(verifica(cuenta, tc, id, false, true, QStringLiteral("cliente@destino.test")),
              DesenlaceDocumento::Detenido);
    // The print driver tells of the missing form; the send then says it stops.
    ASSERT_FALSE(dlg.shown.empty());
    EXPECT_TRUE(dlg.lastText().contains(QStringLiteral("No se pudo generar el comprobante FC ") + id))
        << dlg.lastText().toStdString();
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
}

// A forced send of a payment order after a send with "ENVIO AUTOMATICO": no composer; the withholding
// certificates that its journal entries hold travel before the order, each as its own PDF.
TEST_F(DocumentoDeCuenta, OrdenDePagoConSusCertificados)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    const QString cuenta =
        escalar(QStringLiteral("SELECT TOP 1 CODIGO FROM MA_CUENTAS ORDER BY CODIGO")).toString();
    const QString nombreCuenta =
        escalar(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = ?"), {cuenta}).toString();
    const QString id = QStringLiteral("0001") + QStringLiteral("00000077") + QStringLiteral("X");
    ejecutar(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE) "
                            "VALUES ('OPG', ?, 0, '2026-06-30', ?, ?)"),
             {id, cuenta, nombreCuenta});
    ejecutar(QStringLiteral(
                 "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, LIVA_RET_IBTOS, "
                 "LIVA_RET_GANANCIAS, LIVA_RET_PERC) VALUES ('OPG', '0001', '00000077', 'X', ?, 150, 0, 0), "
                 "('OPG', '0001', '00000077', 'X', ?, 0, 420, 0), "
                 "('OPG', '0001', '00000078', 'X', ?, 0, 0, 90)"),
             {cuenta, cuenta, cuenta});
    // The receipts subsystem's preparation: the order's lines under the station key.
    QStringList vistas;
    InstalaPreparacionRecibo([&vistas](QString &tc, QString &suc, QString &nro, QString &letra, QString &c,
                                       QStringList &formulas, long &, long &) {
        vistas << tc + QLatin1Char('|') + c;
        gConexion.Ejecutar(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?"), nullptr,
                           {gClaveEstacion});
        for (const char *linea : {"Pago factura A 0002-00000010", "Retenciones"})
            gConexion.Ejecutar(QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, "
                                              "IDCOMPLEMENTO, COLUMNA1) VALUES (?, ?, '1', ?, 0, ?)"),
                               nullptr, {tc, gClaveEstacion, suc + nro + letra, QString::fromLatin1(linea)});
        formulas << QStringLiteral("Empresa = 'Distribuidora Demo'");
        return true;
    });
    gModoEnvio = 1;
    ScopedScriptedDialogs dlg;
    QString c = cuenta, tc = QStringLiteral("OPG");
    EXPECT_EQ(verifica(c, tc, id, true, true, QStringLiteral("proveedor@pagos.test")),
              DesenlaceDocumento::Enviado);

    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    EXPECT_EQ(tc, QStringLiteral("OPG"));
    EXPECT_EQ(vistas, QStringList{QStringLiteral("OPG|") + cuenta});
    const auto recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0].destinatarios, QStringList{QStringLiteral("proveedor@pagos.test")});
    const QJsonObject m = ServidorSmtpPrueba::Descompone(recibidos[0].crudo);
    EXPECT_TRUE(m.value("defectos").toArray().isEmpty());
    EXPECT_EQ(m.value("subject").toString(), QStringLiteral("OPG ") + id + QLatin1Char(' ') + nombreCuenta);
    EXPECT_EQ(m.value("reply_to").toString(), QStringLiteral("ventas@empresa.test"));
    const QJsonArray adj = m.value("adjuntos").toArray();
    QStringList nombres;
    for (const auto &a : adj) {
        nombres << a.toObject().value("nombre").toString();
        EXPECT_TRUE(
            QByteArray::fromBase64(a.toObject().value("datos").toString().toLatin1()).startsWith("%PDF"));
    }
    EXPECT_EQ(nombres,
              (QStringList{cuenta + QStringLiteral("_IBR1.PDF"), cuenta + QStringLiteral("_GAN1.PDF"),
                           cuenta + QStringLiteral("_OPG1.PDF")}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
}

// The budget link follows the recipient: however often "Para" changes, the message holds one link,
// that of the last recipient's contact.
TEST_F(DocumentoDeCuenta, LinkDePresupuestoUnicoAlCambiarElDestinatario)
{
    InstallationSettings::setValue(QStringLiteral("ServidorPortal"), QStringLiteral("portal.test"));
    GrabaDfg(QStringLiteral("GeneralinkPrespuesto"), QStringLiteral("SI"));
    ejecutar(
        QStringLiteral("INSERT INTO MA_CONTACTOS (EMAIL) VALUES ('uno@cliente.test'), ('dos@cliente.test')"));
    const QString idDos =
        escalar(QStringLiteral("SELECT IDCONTACTO FROM MA_CONTACTOS WHERE EMAIL = 'dos@cliente.test'"))
            .toString();
    ScopedScriptedDialogs dlg;
    FrmEnviar &f = FrmEnviar::Instancia();
    f.TC = QStringLiteral("PR");
    f.Cuenta = QStringLiteral("C001");
    f.setTexto(QStringLiteral("Mensaje"), QStringLiteral("Le enviamos la propuesta."));
    for (const char *para :
         {"uno@cliente.test", "nadie@cliente.test", "dos@cliente.test", "dos@cliente.test"}) {
        f.setTexto(QStringLiteral("Para"), QString::fromLatin1(para));
        f.txtfields_LostFocus(1);
    }
    const QString mensaje = f.Texto(QStringLiteral("Mensaje"));
    EXPECT_EQ(mensaje.count(QStringLiteral("<a href='")), 1) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Le enviamos la propuesta.\r\n")));
    // The link's id is drawn anew each time; the contact it carries is the last recipient's.
    EXPECT_TRUE(
        mensaje.endsWith(QStringLiteral("&ib=106&idc=") + idDos +
                         QStringLiteral("'> 'LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI' </a>.")))
        << mensaje.toStdString();

    // Another type keeps the message as it is.
    f.TC = QStringLiteral("FC");
    f.setTexto(QStringLiteral("Mensaje"), QStringLiteral("Factura"));
    f.txtfields_LostFocus(1);
    EXPECT_EQ(f.Texto(QStringLiteral("Mensaje")), QStringLiteral("Factura"));
    f.Descargar();
}

// A rule that asks for confirmation: the composer is shown filled with the document, and nothing
// leaves until the operator sends it.
TEST_F(DocumentoDeCuenta, ReglaConConfirmacionMuestraElComposer)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    QString id, cuenta;
    unaFactura(&id, &cuenta);
    ejecutar(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, ASUNTO, PARA) "
                            "VALUES ('FC', 0, 0, 'Factura ', 'administracion@cliente.test')"));
    ScopedScriptedDialogs dlg;
    QString tc = QStringLiteral("FC");
    QString adjunto, para;
    EXPECT_EQ(verifica(cuenta, tc, id, false, false, QString(), [&adjunto, &para](FrmEnviar &f) {
        adjunto = ControlDe<QLineEdit>(f, "txtAttach")->text();
        para = f.Texto(QStringLiteral("Para"));
    }), DesenlaceDocumento::NoEnviado);
    EXPECT_EQ(mostrados, 1);
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    EXPECT_TRUE(adjunto.endsWith(cuenta + QStringLiteral("_FC1.PDF"))) << adjunto.toStdString();
    EXPECT_EQ(para, QStringLiteral("administracion@cliente.test")); // no contact: the rule's recipients
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
}

// An automatic send (a rule without confirmation) that does not leave is never lost: the operator is
// told why, the send log keeps a row with the reason, the composer is shown filled with the document
// (the account's WhatsApp number included) and with how the send ended, and VerificaeMail says the
// document was not sent.
TEST_F(DocumentoDeCuenta, EnvioAutomaticoQueNoSaleAbreElComposer)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    // A server where the company's login is refused as a sender.
    ServidorSmtpPrueba remitenteRechazado(ServidorSmtpPrueba::Modo::StartTls,
                                          QStringLiteral("rechazado@prueba.test"), kClave);
    ASSERT_TRUE(remitenteRechazado.iniciar()) << remitenteRechazado.error().toStdString();
    QString id, cuenta;
    unaFactura(&id, &cuenta);
    ejecutar(QStringLiteral("UPDATE MA_CUENTAS SET CELULAR = '11 5555-0101' WHERE CODIGO = ?"), {cuenta});
    ejecutar(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, ASUNTO, "
                            "MENSAJE) VALUES ('FC', 0, 1, 'facturacion@empresa.test', 'Su factura ', "
                            "'Adjuntamos su factura.')"));
    const QString falla = QStringLiteral("El envío del Email falló por las posibles razones:: \r\n");
    const struct {
        const char *caso;
        std::function<void()> prepara;
        QString para;
        QString aviso;  // the box the operator gets
        QString motivo; // what the log's status and VerificaeMail's answer hold
    } casos[] = {
        {"destinatario rechazado", [] {}, QStringLiteral("rechazado@cliente.test"),
         falla + QStringLiteral("El servidor de correo rechazó el mensaje: 550 5.1.1 Destinatario rechazado"),
         QStringLiteral("550 5.1.1 Destinatario rechazado")},
        {"remitente rechazado",
         [&] { configuraCuenta(remitenteRechazado, QStringLiteral("rechazado@prueba.test")); },
         QStringLiteral("cliente@destino.test"), QString(), QStringLiteral("553 5.7.1 Remitente rechazado")},
        {"servidor caido",
         [] { GrabaDfg(QStringLiteral("email_puerto"), QString::number(ServidorSmtpPrueba::puertoLibre())); },
         QStringLiteral("cliente@destino.test"),
         QStringLiteral(" No hay conexión a internet. Proceso cancelado."),
         QStringLiteral("No hay conexión a internet")},
        {"certificado desconocido",
         [&] { InstallationSettings::setValue(QStringLiteral("CorreoArchivoCA"), servidor.archivoOtraCA()); },
         QStringLiteral("cliente@destino.test"), QString(),
         QStringLiteral("No se pudo verificar la conexión segura con el servidor de correo")},
        {"clave equivocada", [] { GrabaDfg(QStringLiteral("email_password"), QStringLiteral("clave-mala")); },
         QStringLiteral("cliente@destino.test"),
         QStringLiteral("No se ha podido autenticar en el server SMTP con los parametros indicados\r\n"
                        "Verifique los puertos habituales son: 587 465 25 verifique tambien usuario y "
                        "contraseña\r\ny vuelva a intentarlo"),
         QStringLiteral("No se ha podido autenticar en el server SMTP")},
        {"sin servidor de correo", [] { GrabaDfg(QStringLiteral("eMail_OtroServer"), QString()); },
         QStringLiteral("cliente@destino.test"), QStringLiteral("Faltan Datos. Verifique su Configuracion"),
         QStringLiteral("Faltan Datos. Verifique su Configuracion")},
    };
    int filas = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        configuraCuenta(servidor);
        c.prepara();
        mostrados = 0;
        visto = {};
        ScopedScriptedDialogs dlg;
        QString cta = cuenta, tc = QStringLiteral("FC");
        EXPECT_EQ(verifica(cta, tc, id, false, false, c.para), DesenlaceDocumento::NoEnviado);

        ASSERT_EQ(dlg.shown.size(), 1u);
        if (c.aviso.isEmpty())
            EXPECT_TRUE(dlg.shown[0].text.contains(c.motivo, Qt::CaseInsensitive))
                << dlg.shown[0].text.toStdString();
        else
            EXPECT_EQ(dlg.shown[0].text, c.aviso);
        EXPECT_EQ(mostrados, 1);
        EXPECT_EQ(visto.para, c.para);
        ASSERT_FALSE(visto.estado.isEmpty());
        EXPECT_TRUE(visto.estado.last().startsWith(QStringLiteral("No se envió el mensaje: ")))
            << visto.estado.join(u'|').toStdString();
        EXPECT_EQ(visto.whatsapp, QStringLiteral("11 5555-0101"));
        EXPECT_EQ(visto.etiquetaWhatsapp, QStringLiteral("11 5555-0101"));
        EXPECT_TRUE(desenlace.motivoAutomatico.contains(c.motivo, Qt::CaseInsensitive))
            << desenlace.motivoAutomatico.toStdString();

        EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), ++filas);
        const QString status =
            escalar(QStringLiteral("SELECT STATUS FROM V_MA_EMAILMOV WHERE TC = 'FC' AND IDCOMPROBANTE = ? "
                                   "ORDER BY ID DESC"),
                    {id})
                .toString();
        EXPECT_TRUE(status.contains(c.motivo, Qt::CaseInsensitive)) << status.toStdString();
        EXPECT_TRUE(servidor.mensajes().isEmpty());
        EXPECT_TRUE(remitenteRechazado.mensajes().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
    }
}

// The document mode of the link: the document is exported, uploaded to the budget folder, recorded
// once among the account's files, and the message becomes its link. A failed upload records nothing
// and leaves the message as it was.
TEST_F(DocumentoDeCuenta, LinkDelDocumentoSubidoUnaVez)
{
    ServidorHttpsPrueba web;
    ASSERT_TRUE(web.ok()) << web.error().toStdString();
    web.responder(200, "OK");
    ASSERT_TRUE(ConfiguraSubidas(web, QStringLiteral("C123")));
    InstallationSettings::setValue(QStringLiteral("ServidorPortal"), QStringLiteral("portal.test"));
    QString id, cuenta;
    unaFactura(&id, &cuenta);
    ScopedScriptedDialogs dlg;
    FrmEnviar &f = FrmEnviar::Instancia();
    f.TC = QStringLiteral("FC");
    f.IdComprobante = id;
    f.Cuenta = cuenta;
    f.setTexto(QStringLiteral("Mensaje"), QStringLiteral("Hola"));

    QString archivo, adjunto;
    EXPECT_TRUE(f.ObtenerLink(id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), false, archivo, adjunto));
    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    EXPECT_TRUE(adjunto.endsWith(cuenta + QStringLiteral("1.PDF"))) << adjunto.toStdString();
    EXPECT_TRUE(QFile::exists(adjunto));
    EXPECT_FALSE(archivo.isEmpty());
    EXPECT_FALSE(QFile::exists(archivo)); // the HTML copy goes at once
    EXPECT_EQ(ControlDe<QLineEdit>(f, "txtAttach")->text(), adjunto);
    EXPECT_TRUE(f.MostrarAntes);
    EXPECT_TRUE(
        f.Texto(QStringLiteral("Mensaje")).startsWith(QStringLiteral("<a href='https://portal.test/")));
    EXPECT_TRUE(f.Texto(QStringLiteral("Mensaje")).endsWith(QStringLiteral("'> '' </a>."))); // not a budget
    ASSERT_EQ(web.peticiones().size(), 1);
    EXPECT_TRUE(web.peticiones()[0].ruta.contains("PRESUPUESTOS")) << web.peticiones()[0].ruta.toStdString();
    const QString filas =
        QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE CUENTA = ? "
                       "AND NROPRESUPUESTO = ? AND RUTA_ARCHIVO = ? AND ESPRESUPUESTO = 0");
    EXPECT_EQ(escalar(filas, {cuenta, id, id + QStringLiteral(".PDF")}).toInt(), 1);

    // Again with the files given: no export, the same record.
    QString copia = QDir(trabajo.path()).filePath(QStringLiteral("copia.htm"));
    QFile(copia).open(QIODevice::WriteOnly);
    EXPECT_TRUE(f.ObtenerLink(id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), false, copia, adjunto));
    EXPECT_FALSE(QFile::exists(copia));
    EXPECT_EQ(web.peticiones().size(), 2);
    EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS")).toInt(), 1);

    // The server refuses the upload.
    web.responder(500, "Error");
    f.setTexto(QStringLiteral("Mensaje"), QStringLiteral("Sin cambios"));
    f.Cuenta = QStringLiteral("OTRA");
    QString otroArchivo, otroAdjunto;
    EXPECT_FALSE(f.ObtenerLink(id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), false, otroArchivo, otroAdjunto));
    ASSERT_FALSE(dlg.shown.empty());
    EXPECT_TRUE(dlg.lastText().contains(QStringLiteral("no se pudo subir"))) << dlg.lastText().toStdString();
    EXPECT_EQ(f.Texto(QStringLiteral("Mensaje")), QStringLiteral("Sin cambios"));
    EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS")).toInt(), 1);
    f.Descargar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
}

// A ready page to an account: shown in the composer, its lines joined into the message, the account's
// address as recipient, the user's login as sender, the style sheet written; sent, the page is the
// message's HTML body and travels attached.
TEST_F(DocumentoDeCuenta, PaginaPreparadaParaLaCuenta)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    ejecutar(
        QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('C777', 'saldos@cliente.test')"));
    // The user's own mail login: the sender shown, and the account the composer logs in with.
    ejecutar(QStringLiteral("DELETE FROM TA_USUARIOS WHERE NOMBRE = ?"), {gUsuario});
    ejecutar(
        QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, EMAIL_USUARIO, EMAIL_PASSWORD) VALUES (?, ?, ?)"),
        {gUsuario, kLogin, kClave});
    const QString pagina = QDir(trabajo.path()).filePath(QStringLiteral("saldo.htm"));
    QFile p(pagina);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("<html><body>\r\n<p>Saldo de <b>su cuenta</b>: $ 1.234,50</p>\r\n</body></html>\r\n");
    p.close();
    ScopedScriptedDialogs dlg;

    FrmEnviar &f = FrmEnviar::Instancia();
    f.EnviarMail_Especial(QStringLiteral("C777"), pagina);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Texto(QStringLiteral("Mensaje")),
              QStringLiteral("<html><body><p>Saldo de <b>su cuenta</b>: $ 1.234,50</p></body></html>"));
    EXPECT_EQ(f.Texto(QStringLiteral("Para")), QStringLiteral("saldos@cliente.test"));
    EXPECT_EQ(f.Texto(QStringLiteral("De")), kLogin);
    EXPECT_EQ(ControlDe<QLineEdit>(f, "txtAttach")->text(), pagina + QLatin1Char(';'));
    EXPECT_TRUE(QFile::exists(QDir(trabajo.path()).filePath(QStringLiteral("Style_ReduZURU.css"))));

    f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Su saldo"));
    f.cmdSend_Click();
    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    const auto recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 1);
    const QJsonObject m = ServidorSmtpPrueba::Descompone(recibidos[0].crudo);
    EXPECT_TRUE(m.value("defectos").toArray().isEmpty());
    EXPECT_TRUE(
        m.value("html").toString().contains(QStringLiteral("<p>Saldo de <b>su cuenta</b>: $ 1.234,50</p>")))
        << m.value("html").toString().toStdString();
    EXPECT_TRUE(m.value("text").toString().contains(QStringLiteral("Saldo de su cuenta: $ 1.234,50")))
        << m.value("text").toString().toStdString();
    const QJsonArray adj = m.value("adjuntos").toArray();
    ASSERT_EQ(adj.size(), 1);
    EXPECT_EQ(adj[0].toObject().value("nombre").toString(), QStringLiteral("saldo.htm"));
}

// Only a preview: the document goes to the screen, no composer, no recipients, no file.
TEST_F(DocumentoDeCuenta, VistaPreviaSinEnvio)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    QString id, cuenta;
    unaFactura(&id, &cuenta);
    ejecutar(QStringLiteral(
        "INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION) VALUES ('FC', 0, 1)"));
    ScopedScriptedDialogs dlg;
    gMotorReportes.CerrarVistas();
    QString tc = QStringLiteral("FC");
    EXPECT_EQ(verifica(cuenta, tc, id, true, false), DesenlaceDocumento::VistaPrevia);
    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    EXPECT_EQ(mostrados, 0);
    EXPECT_EQ(gMotorReportes.VistasAbiertas().size(), 1);
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
    gMotorReportes.CerrarVistas();
}

// A demo receipt (on account, or paid on delivery) by a rule without confirmation, through the
// receipts subsystem's own preparation and the receipt's form: its PDF goes to the contact that
// receives receipts and shows the invoices it pays, the means of payment and the total received.
class ReciboDeLaDemo : public DocumentoDeCuenta, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ReciboDeLaDemo, SaleConSuPdf)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    const QString tipo = QString::fromLatin1(GetParam());
    // A receipt under which a credit note of the same stop was applied, when the demo has one.
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TOP 1 r.IDCOMPROBANTE, r.CUENTA, r.IMPORTE FROM MV_CPTE r WHERE r.TC = ? "
                       "AND r.ANULADA = 0 ORDER BY (SELECT COUNT(*) FROM MV_APLICACION a "
                       "WHERE a.TC_PRINT = r.TC AND a.IDCOMPROBANTE_PRINT = r.IDCOMPROBANTE) DESC, r.ID"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tipo});
    ASSERT_FALSE(rs.Eof());
    const QString id = rs.Valor(0).toString();
    QString cuenta = rs.Valor(1).toString();
    const Moneda importe = gUtilidades.ValorMoneda(rs.Valor(2));
    rs.Close();
    QStringList aplicados, notas;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC, IDCOMPROBANTE FROM MV_APLICACION "
                       "WHERE TC_PRINT = ? AND IDCOMPROBANTE_PRINT = ? ORDER BY ID"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tipo, id});
    for (; !rs.Eof(); rs.MoveNext()) {
        aplicados << rs.Valor(0).toString() + QLatin1Char('-') + rs.Valor(1).toString();
        if (rs.Valor(2).toString() != tipo)
            notas << rs.Valor(2).toString() + QLatin1Char(' ') + rs.Valor(3).toString();
    }
    rs.Close();
    ASSERT_FALSE(aplicados.isEmpty());

    ejecutar(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, ASUNTO, "
                            "MENSAJE) VALUES ('CB CBCT', 0, 1, 'cobranzas@empresa.test', 'Su recibo ', "
                            "'Adjuntamos su recibo.')"));
    ejecutar(QStringLiteral("INSERT INTO MA_CONTACTOS (EMAIL, CUENTAREL, MAILPGCB) VALUES (?, ?, 1), "
                            "(?, ?, 0)"),
             {"tesoreria@cliente.test", cuenta, "ventas@cliente.test", cuenta});
    ScopedScriptedDialogs dlg;
    QString tc = tipo;
    EXPECT_EQ(verifica(cuenta, tc, id, false, false), DesenlaceDocumento::Enviado);

    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    const auto recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0].destinatarios, QStringList{QStringLiteral("tesoreria@cliente.test")});
    const QJsonObject m = ServidorSmtpPrueba::Descompone(recibidos[0].crudo);
    EXPECT_TRUE(m.value("defectos").toArray().isEmpty());
    EXPECT_TRUE(
        m.value("subject").toString().startsWith(QStringLiteral("Su recibo (") + tipo + ' ' + id + ')'))
        << m.value("subject").toString().toStdString();
    QTemporaryDir lectura;
    const auto adjuntos = leeAdjuntos(m, lectura.path());
    ASSERT_EQ(adjuntos.size(), 1u);
    EXPECT_EQ(adjuntos[0].nombre, cuenta + QLatin1Char('_') + tipo + QStringLiteral("1.PDF"));
    const QString texto = adjuntos[0].texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("RECIBO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(id.left(4) + QLatin1Char('-') + id.mid(4, 8))) << texto.toStdString();
    for (const QString &a : aplicados)
        EXPECT_TRUE(texto.contains(a)) << a.toStdString() << "\n" << texto.toStdString();
    for (const QString &n : notas)
        EXPECT_TRUE(texto.contains(n)) << n.toStdString() << "\n" << texto.toStdString();
    // The means of payment by the name of their account (long names are cut in their column).
    QStringList medios;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT c.DESCRIPCION FROM MV_ASIENTOS a JOIN MA_CUENTAS c ON c.CODIGO = a.CUENTA "
                       "WHERE a.TC = ? AND a.SUCURSAL = ? AND a.NUMERO = ? AND a.LETRA = ? "
                       "AND a.[DEBE-HABER] = 'D' AND c.MEDIODEPAGO IN ('EF', 'CH', 'DB', 'TJ')"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tipo, id.left(4), id.mid(4, 8), id.mid(12, 1)});
    for (; !rs.Eof(); rs.MoveNext())
        medios << rs.Valor(0).toString().left(15);
    rs.Close();
    ASSERT_FALSE(medios.isEmpty());
    for (const QString &medio : medios)
        EXPECT_TRUE(texto.contains(medio)) << medio.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total recibido: $ ") + FmtMoneda(importe, 2, true)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Importe a cuenta: $ 0,00"))) << texto.toStdString();

    EXPECT_EQ(
        escalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE STATUS = 'OK' AND TC = ?"), {tipo})
            .toInt(),
        1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty())
        << archivosBajo(carpetaEnvios()).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tipos, ReciboDeLaDemo, ::testing::Values("CB", "CBCT"));

// A demo payment order whose supplier line records the three withholdings: a forced send takes the
// order through the receipts subsystem's preparation and its form, and its three certificates travel
// before it, each showing the amount withheld.
TEST_F(DocumentoDeCuenta, OrdenDePagoDeLaDemoConSusCertificados)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral(
            "SELECT TOP 1 c.IDCOMPROBANTE, c.CUENTA, c.RETIBR_IMPORTE, c.RETGAN_IMPORTE, "
            "c.RETIVA_IMPORTE, c.CUIT, u.CUIT, u.CODIGO FROM MV_CPTE c JOIN TA_UNIDADNEGOCIO u ON u.CODIGO = "
            "c.UNEGOCIO WHERE c.TC = 'PG' AND c.ANULADA = 0 ORDER BY c.ID DESC"),
        rs);
    ASSERT_FALSE(rs.Eof());
    const QString id = rs.Valor(0).toString();
    const QString cuenta = rs.Valor(1).toString();
    const Moneda retIBrutos = gUtilidades.ValorMoneda(rs.Valor(2));
    const Moneda retGanancias = gUtilidades.ValorMoneda(rs.Valor(3));
    const Moneda retIVA = gUtilidades.ValorMoneda(rs.Valor(4));
    const QString cuitProveedor = rs.Valor(5).toString(), cuitAgente = rs.Valor(6).toString();
    ASSERT_FALSE(cuitProveedor.isEmpty() || cuitAgente.isEmpty() || cuitProveedor == cuitAgente);
    // The order's business unit has a tax id of its own: its gross-income number is the agent's.
    ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, "
                            "'901-222333-4')"),
             {QStringLiteral("INGRESOS_BRUTOS_UN_") + rs.Valor(7).toString().trimmed()});
    rs.Close();
    const QString factura =
        escalar(QStringLiteral("SELECT IDCOMPROBANTE_ORIGEN FROM MV_APLICACION WHERE TC_PRINT = 'PG' "
                               "AND IDCOMPROBANTE_PRINT = ?"),
                {id})
            .toString();
    ASSERT_FALSE(factura.isEmpty());
    ejecutar(QStringLiteral("INSERT INTO MA_CONTACTOS (EMAIL, CUENTAREL, MAILPGCB) VALUES (?, ?, 1)"),
             {"cobranzas@proveedor.test", cuenta});
    // The order's own form and the real certificates, with the withholdings the demo marks on its
    // journal lines; each certificate shows the amount its kind withheld.
    for (const char *real : {"LiqOPG", "RETIBR", "RETIGAN", "RETIVA"})
        ASSERT_TRUE(
            QFile::remove(QDir(layouts.path()).filePath(QLatin1String(real) + QStringLiteral(".txt"))));
    const char *const impuestos[] = {"Impuesto sobre los Ingresos Brutos", "Impuesto a las Ganancias",
                                     "Impuesto al Valor Agregado"};
    gModoEnvio = 1;
    ScopedScriptedDialogs dlg;
    QString c = cuenta, tc = QStringLiteral("PG");
    EXPECT_EQ(verifica(c, tc, id, false, true), DesenlaceDocumento::Enviado);

    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    EXPECT_EQ(tc, QStringLiteral("PG"));
    const auto recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0].destinatarios, QStringList{QStringLiteral("cobranzas@proveedor.test")});
    const QJsonObject m = ServidorSmtpPrueba::Descompone(recibidos[0].crudo);
    EXPECT_TRUE(m.value("defectos").toArray().isEmpty());
    QTemporaryDir lectura;
    const auto adjuntos = leeAdjuntos(m, lectura.path());
    QStringList nombres;
    for (const auto &a : adjuntos)
        nombres << a.nombre;
    ASSERT_EQ(nombres,
              (QStringList{cuenta + QStringLiteral("_IBR1.PDF"), cuenta + QStringLiteral("_GAN1.PDF"),
                           cuenta + QStringLiteral("_IVA1.PDF"), cuenta + QStringLiteral("_PG1.PDF")}));
    const Moneda retenidos[] = {retIBrutos, retGanancias, retIVA};
    for (int i = 0; i < 3; ++i) {
        const QString &texto = adjuntos[i].texto;
        EXPECT_TRUE(texto.contains(QStringLiteral("CERTIFICADO DE RETENCIÓN")) &&
                    texto.contains(QString::fromUtf8(impuestos[i])))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Importe retenido: $ ") + FmtMoneda(retenidos[i], 2, true)))
            << FmtMoneda(retenidos[i], 2, true).toStdString() << "\n"
            << texto.toStdString();
        // The agent that withheld and the supplier it withheld from, each by its tax id.
        EXPECT_TRUE(texto.contains(QStringLiteral("CUIT:") + cuitAgente)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("CUIT: ") + cuitProveedor)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Ingresos Brutos N°: 901-222333-4")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Son: "))) << texto.toStdString();
    }
    const QString orden = adjuntos[3].texto;
    EXPECT_TRUE(orden.contains(QStringLiteral("ORDEN DE PAGO"), Qt::CaseInsensitive)) << orden.toStdString();
    EXPECT_TRUE(orden.contains(QStringLiteral("FCC-") + factura)) << orden.toStdString();
    for (const Moneda &retenido : retenidos)
        EXPECT_TRUE(orden.contains(FmtMoneda(retenido, 2, true))) << orden.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
}

// A receipt whose preparation fails at a step (its applied documents' balances cannot be read) is not
// sent, whether the operator ignores the failures or aborts: the send says why, nothing leaves, no
// file stays and no send is logged.
TEST_F(DocumentoDeCuenta, ReciboIncompletoNoSeEnvia)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TOP 1 IDCOMPROBANTE, CUENTA FROM MV_CPTE WHERE TC = 'CB' AND ANULADA = 0"),
        rs);
    ASSERT_FALSE(rs.Eof());
    const QString id = rs.Valor(0).toString();
    const QString cuentaRecibo = rs.Valor(1).toString();
    rs.Close();
    ejecutar(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, ASUNTO) "
                            "VALUES ('CB', 0, 1, 'Recibo')"));
    ejecutar(QStringLiteral("DROP VIEW VE_SALDOAPLICACION"));
    for (const int respuesta : {Respuesta::Ignorar, Respuesta::Abortar}) {
        SCOPED_TRACE(respuesta);
        ScopedScriptedDialogs dlg;
        dlg.answers.assign(40, respuesta);
        QString cuenta = cuentaRecibo, tc = QStringLiteral("CB");
        EXPECT_EQ(verifica(cuenta, tc, id, false, false, QStringLiteral("cliente@destino.test")),
                  DesenlaceDocumento::Detenido);
        ASSERT_GE(dlg.shown.size(), 2u);
        EXPECT_EQ(dlg.shown.front().buttons & 0x7, Botones::AbortarReintentarIgnorar);
        EXPECT_EQ(dlg.lastText(),
                  QStringLiteral("El comprobante CB ") + id +
                      QStringLiteral(" no se envía: no se pudieron preparar todas sus líneas."));
        EXPECT_EQ(mostrados, 0);
        EXPECT_TRUE(servidor.mensajes().isEmpty());
        EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
        EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 0);
    }
}

// A receipt that is not there (its preparation leaves no line) is not sent as an empty form.
TEST_F(DocumentoDeCuenta, ReciboInexistenteNoSeEnvia)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    ejecutar(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, ASUNTO) "
                            "VALUES ('CB', 0, 1, 'Recibo')"));
    ScopedScriptedDialogs dlg;
    const QString id = QStringLiteral("000199999999X");
    QString cuenta = QStringLiteral("C00001"), tc = QStringLiteral("CB");
    EXPECT_EQ(verifica(cuenta, tc, id, false, false, QStringLiteral("cliente@destino.test")),
              DesenlaceDocumento::Detenido);
    EXPECT_EQ(dlg.lastText(), QStringLiteral("No se encontró el comprobante CB ") + id + QLatin1Char('.'));
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
}

// An account code is a name, never a path: "../x" and "a/b" export inside the send's own folder, and
// nothing is written anywhere else.
TEST_F(DocumentoDeCuenta, CuentaConSeparadoresExportaDentroDeSuCarpeta)
{
    QString id, cuentaFactura;
    unaFactura(&id, &cuentaFactura);
    const QStringList antes = archivosBajo(trabajo.path());
    const struct {
        const char *codigo, *adjunto;
    } casos[] = {{"../x", "_._x_FC1.PDF"}, {"a/b", "a_b_FC1.PDF"}, {"..\\..\\y", "_._.._y_FC1.PDF"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        QString cuenta = QString::fromLatin1(caso.codigo), tc = QStringLiteral("FC");
        ScopedScriptedDialogs dlg;
        const DocumentoExportado d = ExportaDocumentoEnvio(cuenta, tc, id, false);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        const QString carpeta = QDir(d.carpeta).canonicalPath();
        ASSERT_TRUE(carpeta.startsWith(QDir(carpetaEnvios()).canonicalPath() + u'/'));
        const QStringList adjuntos = d.adjuntos.split(u';', Qt::SkipEmptyParts);
        ASSERT_EQ(adjuntos.size(), 1);
        EXPECT_EQ(QFileInfo(adjuntos[0]).canonicalPath(), carpeta);
        EXPECT_EQ(QFileInfo(adjuntos[0]).fileName(), QString::fromLatin1(caso.adjunto));
        for (const QString &f : archivosBajo(trabajo.path()))
            EXPECT_TRUE(antes.contains(f) || QFileInfo(f).canonicalFilePath().startsWith(carpeta + u'/'))
                << f.toStdString();
        BorraCarpetaEnvio(d.carpeta);
    }
}

// A sending folder another user made beforehand in the shared temporary folder (open to everybody, or
// a link to a folder of theirs) is refused with the reason; nothing is written in it.
TEST_F(DocumentoDeCuenta, CarpetaDeEnviosAjenaSeRechaza)
{
    QString id, cuenta;
    unaFactura(&id, &cuenta);
    QTemporaryDir otro;
    const QString emails = QDir(trabajo.path()).filePath(QStringLiteral("E-MAILS"));
    struct Caso {
        const char *titulo, *motivo;
        std::function<void()> prepara;
    };
    const Caso casos[] = {
        {"a folder everybody writes in", "otros usuarios del equipo pueden escribir en ella",
         [&] {
             ASSERT_TRUE(QDir().mkpath(emails + QStringLiteral("/ENVIOS")));
             ASSERT_TRUE(QFile::setPermissions(emails, QFileDevice::Permissions(0x7777)));
         }},
        {"a link to another user's folder", "no es una carpeta sino un enlace",
         [&] { ASSERT_TRUE(QFile::link(otro.path(), emails)); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        QFile::remove(emails);
        QDir(emails).removeRecursively();
        c.prepara();
        ScopedScriptedDialogs dlg;
        QString cuentaExportada = cuenta, tc = QStringLiteral("FC");
        const DocumentoExportado d = ExportaDocumentoEnvio(cuentaExportada, tc, id, false);
        EXPECT_FALSE(d.ok);
        EXPECT_TRUE(d.error.contains(QString::fromUtf8(c.motivo))) << d.error.toStdString();
        EXPECT_TRUE(d.adjuntos.isEmpty());
        EXPECT_TRUE(archivosBajo(emails).isEmpty()) << archivosBajo(emails).join(' ').toStdString();
        EXPECT_TRUE(QDir(otro.path()).isEmpty());
        EXPECT_TRUE(QDir(emails + QStringLiteral("/ENVIOS"))
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
    QFile::remove(emails);
}

} // namespace
