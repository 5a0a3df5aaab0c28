/*
 * Tests WhatsApp sending in two layers. The first is the free functions, which read a typed
 * number, build and percent-encode the message text, upload attachments, check a send and open the
 * address. The second is the composer window (FrmEnviar), driven through its method option, keys
 * and buttons. The window tests use a fixture that records every URL handed to the station's
 * document opener instead of opening it. They read the send log back from v_ma_emailmov and
 * compare the upload server's request count before and after choosing WhatsApp. Installation
 * settings such as ServidorWhatsappWeb and SubidaWebHabilitada are set per test, and each message
 * box ends up in dialogos.shown.
 */
#include "../lookup/VentanaModal.h"
#include "AlMostrarse.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "EntornoComposer.h"
#include "FrmEnviar.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "ServidorHttpsPrueba.h"
#include "TestDatabase.h"
#include "VentanaEnPantalla.h"
#include "Whatsapp.h"
#include "eMailAux.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace
{

// One typed number with its two expected forms. The address form comes from NumeroWhatsapp and is
// empty when the number is refused. The log form comes from NumeroRegistroWhatsapp, which in these
// cases only drops spaces, '-' and '/', keeping '+', parentheses and even letters.
struct CasoNumero {
    const char *tecleado;
    const char *direccion; // number in the send address
    const char *registro;  // number in the log
};

// Worked case: "0351 15 512-3456" loses the area code's leading 0 and the 15 after 351, then gets
// "+549", giving "+5493515123456". The log form of the same input is "0351155123456".
TEST(NumeroWhatsapp, LimpioYConPrefijo)
{
    const CasoNumero casos[] = {
        {"11 4567-8901", "+5491145678901", "1145678901"},
        {"+54 9 11 4567/8901", "+5491145678901", "+5491145678901"}, // "+" stays in the log only
        {"5491112345678", "+5491112345678", "5491112345678"},
        // The leading 0 of the area code goes; so does the 15 written after it.
        {"(011) 4567-8901", "+5491145678901", "(011)45678901"},
        {"011 15 4567-8901", "+5491145678901", "0111545678901"},
        {"0351 15 512-3456", "+5493515123456", "0351155123456"},
        {"351 155123456", "+5493515123456", "351155123456"},
        {"02901 15 40-1234", "+5492901401234", "0290115401234"},
        // Written with "+": the international form the operator chose, kept as given (a landline
        // has no mobile 9). Without it, "54" and an Argentine number get the mobile 9.
        {"+54 11 4567 8901", "+541145678901", "+541145678901"},
        {"+54 11 4567-8901", "+541145678901", "+541145678901"},
        {"+54 9 351 512-3456", "+5493515123456", "+5493515123456"},
        {"+54 9 351 15 512-3456", "+549351155123456", "+549351155123456"},
        {"54 351 512 3456", "+5493515123456", "543515123456"},
        {"0054 351 512 3456", "+5493515123456", "00543515123456"},
        {"+598 99 123 456", "+59899123456", "+59899123456"},
        {"0034 612 345 678", "+34612345678", "0034612345678"},
        // Numbers that cannot be read: refused.
        {"15 4567-8901", "", "1545678901"}, // the mobile prefix with no area code
        {"4567-8901", "", "45678901"},
        {"11 4567-89O1", "", "11456789O1"},
        {"0351-155 123", "", "0351155123"},
        {"+1 23", "", "+123"},
    };
    // The streamed input names the failing case, since every row runs under one test.
    for (const auto &c : casos) {
        EXPECT_EQ(NumeroWhatsapp(QString::fromUtf8(c.tecleado)), QString::fromUtf8(c.direccion))
            << c.tecleado;
        EXPECT_EQ(NumeroRegistroWhatsapp(QString::fromUtf8(c.tecleado)), QString::fromUtf8(c.registro))
            << c.tecleado;
    }
}

// The "\r\n" pair becomes a single %0A, so a Windows line break is not doubled. Reserved
// characters are escaped, and ñ goes out as its two UTF-8 bytes.
TEST(CodificaTextoWhatsapp, CadaCaracterLlegaComoSeEscribio)
{
    EXPECT_EQ(CodificaTextoWhatsapp("Hola a todos\r\nChau"), "Hola%20a%20todos%0AChau");
    EXPECT_EQ(CodificaTextoWhatsapp(QString::fromUtf8("&#+ñ?=%")), "%26%23%2B%C3%B1%3F%3D%25");
    // A lone "\r" and a lone "\n" each give one %0A, the same as the pair.
    EXPECT_EQ(CodificaTextoWhatsapp("a\rb\nc"), "a%0Ab%0Ac");
}

// The text is laid out as: the message, then "\r\n \r\n\r\n", then the trimmed subject and "\r\n",
// then, when the link is not blank, "\r\nLink del documento : " with the trimmed link and "\r\n".
// An empty message leaves only a leading "\r\n" before the subject.
TEST(TextoWhatsapp, MensajeAsuntoYLink)
{
    EXPECT_EQ(TextoWhatsapp("", " Reporte ", ""), "\r\nReporte\r\n");
    EXPECT_EQ(TextoWhatsapp("Hola", "Asunto", ""), "Hola\r\n \r\n\r\nAsunto\r\n");
    EXPECT_EQ(TextoWhatsapp("Hola", "Asunto", " https://s/x.pdf "),
              "Hola\r\n \r\n\r\nAsunto\r\n\r\nLink del documento : https://s/x.pdf\r\n");
    // A cash-closing message is not carried over; the subject and the link are.
    EXPECT_EQ(TextoWhatsapp("Saldo consolidado de caja al dia", "Caja", "L"),
              "\r\nCaja\r\n\r\nLink del documento : L\r\n");
    // The anchors of an HTML message are taken apart, the proposal line starts on a new line.
    EXPECT_EQ(TextoWhatsapp("Ver link para visualizar y firmar nuestra propuesta, aqui <a href='http://p'>.",
                            "S", ""),
              "Ver \r\nlink para visualizar y firmar nuestra propuesta, aqui http://p.\r\n \r\n\r\nS\r\n");
}

// Records the three arguments each call to the upload callback received.
struct Subida {
    QString archivo, nombre, ext;
};

// Uploaded names are the prefix plus number when given ("FC" + "000100000012A"), else the date as
// yyyyMMdd. With several files the date gets "_" and the file's position in the list. Extensions
// go upper case, and ".htm" becomes "HTML".
TEST(SubeAdjuntosWhatsapp, NombresYListaDeLinks)
{
    const QDate hoy(2026, 3, 7);
    std::vector<Subida> subidas;
    // Fake uploader: records the call and answers a URL made from the name and extension. It adds
    // ".css" when the source was a style sheet, so the test can prove that link is left out.
    const SubidaUnArchivo subir = [&](const QString &a, const QString &n, const QString &e) {
        subidas.push_back({a, n, e});
        return SubidaWeb{"https://s/" + n + "." + e + (a.endsWith(".css") ? ".css" : ""), true};
    };

    // A list of spaces only counts as no attachment.
    QString link = SubeAdjuntosWhatsapp("   ", "", "", hoy, subir);
    EXPECT_TRUE(subidas.empty());
    EXPECT_EQ(link, ""); // no attachment: no upload, no link

    link = SubeAdjuntosWhatsapp("/t/a.pdf", "FC", "000100000012A", hoy, subir);
    ASSERT_EQ(subidas.size(), 1u);
    EXPECT_EQ(subidas[0].nombre, "FC000100000012A");
    EXPECT_EQ(subidas[0].ext, "PDF");
    EXPECT_EQ(link, "https://s/FC000100000012A.PDF");

    subidas.clear();
    link = SubeAdjuntosWhatsapp("/t/pagina.htm", "", "", hoy, subir);
    EXPECT_EQ(subidas[0].nombre, "20260307");
    EXPECT_EQ(subidas[0].ext, "HTML");

    subidas.clear();
    // Three files separated by ';'. The suffix is the position in the list, so b.pdf is "_2" even
    // though the style sheet sits between them.
    link = SubeAdjuntosWhatsapp("/t/a.html;/t/Style_ReduZURU.css;/t/b.pdf", "", "", hoy, subir);
    ASSERT_EQ(subidas.size(), 3u);
    EXPECT_EQ(subidas[1].archivo, "/t/Style_ReduZURU.css");
    EXPECT_EQ(subidas[2].nombre, "20260307_2");
    // The last file's link first; the style sheet left out.
    EXPECT_EQ(link, "\r\nhttps://s/20260307_2.PDF\r\nhttps://s/20260307_0.PDF\r\n\r\n");

    // Uploads skipped (no client code): no link at all, so the text gets no empty link line.
    const SubidaUnArchivo omitir = [](const QString &, const QString &, const QString &) {
        // A default SubidaWeb stands for an upload that was skipped.
        return SubidaWeb();
    };
    link = SubeAdjuntosWhatsapp("/t/a.pdf;/t/b.pdf", "", "", hoy, omitir);
    EXPECT_EQ(link, "");
    EXPECT_FALSE(TextoWhatsapp("", "Asunto", link).contains("Link del documento"));
}

// An empty result means the send may go. Each case below changes one input from the valid pair
// (numero, "x") to reach one message.
TEST(ValidaEnvioWhatsapp, NumeroLuegoTextoLuegoServidorDeLaInstalacion)
{
    // A fresh test installation has no ServidorWhatsappWeb, so even a valid number and text are
    // refused with the configuration message.
    ConfiguracionPrueba config(false);
    const QString numero = QStringLiteral("011 15 4567-8901");
    EXPECT_TRUE(ValidaEnvioWhatsapp(numero, "x").startsWith("Falta configurar la direccion de WhatsApp Web"));
    InstallationSettings::setValue("ServidorWhatsappWeb", "web.whatsapp.prueba");
    EXPECT_EQ(ValidaEnvioWhatsapp("  ", "x"), QString::fromUtf8("Debe informar el número de contacto"));
    // Text made only of spaces and line breaks counts as missing.
    EXPECT_EQ(ValidaEnvioWhatsapp(numero, " \r\n"), "Debe informar el mensaje a enviar");
    EXPECT_EQ(ValidaEnvioWhatsapp("15 4567-8901", "x"),
              QString::fromUtf8("No se puede leer el número de WhatsApp: 15 4567-8901\r\nEscríbalo con su "
                                "código de área, por ejemplo 011 15 4567-8901, 0351 15 512-3456 o "
                                "+54 9 11 4567-8901."));
    EXPECT_EQ(ValidaEnvioWhatsapp(numero, "x"), "");
}

// The input is a decimal colour with red in the low byte. The output is "#RRGGBB". For example,
// 0x123456 has red 0x56, green 0x34 and blue 0x12, giving "#563412".
TEST(ColorARGB, AzulVerdeRojoARojoVerdeAzul)
{
    EXPECT_EQ(ColorARGB("255"), "#FF0000");
    EXPECT_EQ(ColorARGB(QString::number(0xFF0000)), "#0000FF");
    EXPECT_EQ(ColorARGB(QString::number(0x123456)), "#563412");
    EXPECT_EQ(ColorARGB("0"), "#000000");
}

// Replaces the station's document opener for one test. It records each URL and answers the fixed
// result. The destructor clears the opener because the lambda captures this and must not outlive
// the object.
class AbridorPrueba
{
public:
    explicit AbridorPrueba(bool resultado)
    {
        gInfoEstacion.abridorDocumentos = [this, resultado](const QUrl &u) {
            abiertas.push_back(u);
            return resultado;
        };
    }
    ~AbridorPrueba() { gInfoEstacion.abridorDocumentos = nullptr; }
    std::vector<QUrl> abiertas;
};

TEST(AbrirWhatsapp, ElManejadorDeUrlRecibeElTextoIntacto)
{
    ConfiguracionPrueba config(false);
    InstallationSettings::setValue("ServidorWhatsappWeb", "web.whatsapp.prueba");
    AbridorPrueba abridor(true);
    const QString texto = QString::fromUtf8("Precio: 10 & más #1 + IVA\r\nAño 2026\r\nfin");
    EXPECT_TRUE(AbrirWhatsapp(DireccionWhatsapp("11 4567-8901", texto)));
    ASSERT_EQ(abridor.abiertas.size(), 1u);
    const QUrl &u = abridor.abiertas[0];
    EXPECT_EQ(u.scheme(), "https");
    EXPECT_EQ(u.host(), "web.whatsapp.prueba");
    EXPECT_EQ(u.path(), "/send");
    const QUrlQuery q(u);
    EXPECT_EQ(q.queryItemValue("phone", QUrl::FullyDecoded), "+5491145678901");
    EXPECT_EQ(q.queryItemValue("text", QUrl::FullyDecoded),
              QString::fromUtf8("Precio: 10 & más #1 + IVA\nAño 2026\nfin"));
    EXPECT_TRUE(u.fragment().isEmpty()); // the "#" did not cut the address
}

// When the opener reports failure, AbrirWhatsapp returns false so the caller can warn.
TEST(AbrirWhatsapp, UnaAperturaFallidaSeAvisa)
{
    ConfiguracionPrueba config(false);
    AbridorPrueba abridor(false);
    EXPECT_FALSE(AbrirWhatsapp(DireccionWhatsapp("1", "x")));
}

} // namespace

// ---- through the composer window -----------------------------------------------------------------

namespace
{

// One log row, with fields in the column order of the select in FilasLog.
struct FilaWhatsapp {
    QString de, para, asunto, mensaje, adjunto, status, cuentaEmail, tipo;
};

// Reads every logged send, oldest id first, with each column converted to text. The vector is
// empty when nothing was logged.
std::vector<FilaWhatsapp> FilasLog()
{
    std::vector<FilaWhatsapp> filas;
    Recordset rs;
    gConexion.AbrirRecordset("select De, Para, Asunto, Mensaje, Adjunto, status, CuentaEmail, Tipo "
                             "from v_ma_emailmov order by id",
                             rs);
    for (; !rs.Eof(); rs.MoveNext())
        filas.push_back({rs.Valor(0).toString(), rs.Valor(1).toString(), rs.Valor(2).toString(),
                         rs.Valor(3).toString(), rs.Valor(4).toString(), rs.Valor(5).toString(),
                         rs.Valor(6).toString(), rs.Valor(7).toString()});
    return filas;
}

// The window fixture. SetUp points the installation at the test WhatsApp server and swaps in an
// opener that records into abiertas and answers abrirResulta. TearDown removes that opener,
// because its lambda captures this.
class ComposerWhatsapp : public ConServidorSubidas
{
protected:
    void SetUp() override
    {
        ConServidorSubidas::SetUp();
        InstallationSettings::setValue("ServidorWhatsappWeb", "web.whatsapp.prueba");
        gInfoEstacion.abridorDocumentos = [this](const QUrl &u) {
            abiertas.push_back(u);
            return abrirResulta;
        };
    }

    void TearDown() override { gInfoEstacion.abridorDocumentos = nullptr; }

    FrmEnviar &composer() { return entorno.composer(); }

    // Writes a small file starting with a PDF header into the input folder and returns its path.
    // The same content is used whatever the extension, including .html and .css.
    QString adjunto(const QString &nombre)
    {
        const QString ruta = entrada.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 prueba");
        return ruta;
    }

    // Members are built in declaration order, so trabajo exists before entorno takes its path.
    QTemporaryDir trabajo;
    QTemporaryDir entrada;
    EntornoComposer entorno{trabajo.path()};
    ScopedScriptedDialogs dialogos;
    std::vector<QUrl> abiertas;
    // What the fake opener answers. Set it to false before sending to simulate WhatsApp Web
    // failing to open.
    bool abrirResulta = true;
};

// Option 1 switches the window to WhatsApp and uploads the attachment once. F2 then opens the
// address and writes one log row, leaving the window open.
TEST_F(ComposerWhatsapp, CambiarSubeElAdjuntoYEnviarAbreLaDireccionYRegistra)
{
    FrmEnviar &f = composer();
    f.archAdjunto = adjunto("reporte.pdf");
    f.setTexto("Asunto", "Reporte de Viajes");
    f.setTexto("Mensaje", "Hola");
    const int antes = servidor->peticiones().size();
    OpcionMetodo(f, 1)->click();
    EXPECT_EQ(f.windowTitle(), "Formulario Envio de Whatsapp");
    EXPECT_FALSE(ControlDe<QGroupBox>(f, "frameWhatsapp")->isHidden());
    EXPECT_TRUE(ControlDe<QGroupBox>(f, "frameEmail")->isHidden());
    EXPECT_TRUE(ControlDe<QGroupBox>(f, "frmEspera")->isHidden());
    // Exactly one new upload request. On failure, the last dialog text explains why.
    ASSERT_EQ(servidor->peticiones().size(), antes + 1) << dialogos.lastText().toStdString();
    const QString texto = ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp")->toPlainText();
    // The editor shows lines with "\n" where TextoWhatsapp wrote "\r\n". The link points at the
    // upload server under /Clientes/C123/.
    EXPECT_TRUE(texto.startsWith("Hola\n \n\nReporte de Viajes\n\nLink del documento : https://" +
                                 servidor->host() + "/Clientes/C123/"))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(".PDF\n")) << texto.toStdString();

    ControlDe<QLineEdit>(f, "txtParaWhatsapp")->setText("11 4567-8901");
    const QString escrito = QString::fromUtf8("Precio: 10 & más #1 + IVA\nAño 2026\nfin");
    ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp")->setPlainText(escrito);
    QTest::keyClick(&f, Qt::Key_F2);
    ASSERT_EQ(abiertas.size(), 1u);
    const QUrlQuery q(abiertas[0]);
    EXPECT_EQ(abiertas[0].host(), "web.whatsapp.prueba");
    EXPECT_EQ(q.queryItemValue("phone", QUrl::FullyDecoded), "+5491145678901");
    EXPECT_EQ(q.queryItemValue("text", QUrl::FullyDecoded), escrito);

    const auto filas = FilasLog();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].de, "ANA");
    // The log keeps the NumeroRegistroWhatsapp form, not the "+549" address form.
    EXPECT_EQ(filas[0].para, "1145678901");
    EXPECT_EQ(filas[0].asunto, "Enviado Via Whatsapp");
    EXPECT_EQ(filas[0].adjunto, "");
    EXPECT_EQ(filas[0].status, "OK");
    EXPECT_EQ(filas[0].cuentaEmail, "Whatsapp");
    EXPECT_EQ(filas[0].tipo, "E");
    EXPECT_TRUE(f.pSalir);
    EXPECT_FALSE(f.Descargado()); // the window stays open
    EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
}

// Counts the times a control is put on screen, however briefly.
class Apariciones : public QObject
{
public:
    explicit Apariciones(QWidget *w) { w->installEventFilter(this); }
    int veces = 0;

protected:
    // Show covers appearing on screen, and ShowToParent covers being made visible inside the
    // window. Counting both catches a panel shown and hidden again within one call. Returning
    // false lets the event go on as usual.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::ShowToParent)
            ++veces;
        return false;
    }
};

// A station that does not upload (the setting left out, as the README leaves it; "NO" alike): choosing
// WhatsApp uploads nothing and puts up neither the waiting panel nor any box, the client-code one
// included (this station has no client code either); the text carries no link.
TEST_F(ComposerWhatsapp, SinSubidasNoSubeNadaNiAvisa)
{
    // Both an empty value and "NO" must disable uploads. FTP_CODIGOCTA is set to blank so the
    // station also has no client code.
    for (const char *valor : {"", "NO"}) {
        SCOPED_TRACE(valor);
        InstallationSettings::setValue("SubidaWebHabilitada", QString::fromLatin1(valor));
        ASSERT_TRUE(GrabaCfgSV("FTP_CODIGOCTA", " "));
        FrmEnviar &f = composer();
        f.archAdjunto = adjunto("reporte.pdf");
        f.setTexto("Asunto", "Reporte de Viajes");
        f.setTexto("Mensaje", "Hola");
        f.show();
        QCoreApplication::processEvents();
        // The watcher is installed after the window is shown, so only appearances caused by the
        // click are counted.
        Apariciones espera(ControlDe<QGroupBox>(f, "frmEspera"));
        const int antes = servidor->peticiones().size();
        OpcionMetodo(f, 1)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.windowTitle(), "Formulario Envio de Whatsapp");
        EXPECT_EQ(servidor->peticiones().size(), antes);
        EXPECT_EQ(espera.veces, 0);
        EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
        EXPECT_EQ(ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp")->toPlainText(),
                  "Hola\n \n\nReporte de Viajes\n");
        // Nothing was copied or prepared in the working folder: no PDF and no ComandosI.txt.
        EXPECT_TRUE(
            QDir(trabajo.path()).entryList({"*.pdf", "*.PDF", "ComandosI.txt"}, QDir::Files).isEmpty());
        // Processing the posted deletions here leaves no window from this pass when the next one
        // asks for a composer.
        f.Descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The same station, seen by the dispatcher: the WhatsApp frame says that the document does not go with
// the message, which setting uploads it, and where the PDF is to send it another way; with uploads on,
// or without a document, nothing of that shows.
TEST_F(ComposerWhatsapp, SinSubidasElMarcoDiceQueElDocumentoNoVaYDondeEsta)
{
    // Each case gives the SubidaWebHabilitada value, whether a PDF is attached, and whether
    // lblSinSubidas must show. It shows only when uploads are off and there is a document to leave
    // behind.
    const struct {
        const char *caso;
        const char *subidas;
        bool conAdjunto;
        bool aviso;
    } casos[] = {
        {"sin subidas", "", true, true},
        {"sin subidas ni documento", "NO", false, false},
        {"con subidas", "SI", true, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        InstallationSettings::setValue("SubidaWebHabilitada", QString::fromLatin1(c.subidas));
        FrmEnviar &f = composer();
        const QString pdf = c.conAdjunto ? adjunto("reporte.pdf") : QString();
        f.archAdjunto = pdf;
        f.setTexto("Asunto", "Reporte de Viajes");
        f.setTexto("Mensaje", "Hola");
        f.show();
        OpcionMetodo(f, 1)->click();
        QCoreApplication::processEvents();
        const auto *aviso = ControlDe<QLabel>(f, "lblSinSubidas");
        EXPECT_EQ(aviso->isVisible(), c.aviso);
        if (c.aviso) {
            EXPECT_TRUE(aviso->text().startsWith("Este equipo no sube archivos a la web (opción "
                                                 "SubidaWebHabilitada de instalacion.ini): el mensaje de "
                                                 "WhatsApp sale sin el documento"))
                << aviso->text().toStdString();
            EXPECT_TRUE(aviso->text().endsWith("\n" + pdf)) << aviso->text().toStdString();
            // Whole inside the frame, above the message it speaks of.
            const auto *texto = ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp");
            // The notice's bottom edge, in window coordinates, lies above the top of the message
            // box. The next check asks the label to be at least as tall as its wrapped text needs,
            // so no line is clipped.
            EXPECT_LT(aviso->mapTo(&f, QPoint(0, aviso->height())).y(), texto->mapTo(&f, QPoint(0, 0)).y());
            EXPECT_GE(aviso->height(), aviso->heightForWidth(aviso->width()));
        }
        EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
        // Back to e-mail: the frame with its notice goes.
        OpcionMetodo(f, 0)->click();
        EXPECT_FALSE(aviso->isVisible());
        f.Descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Esc does what the exit button of the layout on screen reads: "[ESC] Salir" in both.
TEST_F(ComposerWhatsapp, EscapeSaleEnLaVistaDeWhatsappComoSuBoton)
{
    // Esc in the message box unloads the window and sets pSalir. gModoEnvio is left at 0 and the
    // subject is kept in gAsunto.
    FrmEnviar &f = composer();
    f.setTexto("Asunto", "Reporte");
    gModoEnvio = 0;
    OpcionMetodo(f, 1)->click();
    QTest::keyClick(ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp"), Qt::Key_Escape);
    EXPECT_TRUE(f.Descargado());
    EXPECT_TRUE(f.pSalir);
    EXPECT_EQ(gModoEnvio, 0); // the WhatsApp exit is not the e-mail one's "closed by the operator"
    EXPECT_EQ(gAsunto, "Reporte");
}

// A failed upload leaves its error text where the link would go, as the operator and the recipient
// read it.
TEST_F(ComposerWhatsapp, SubidaFallidaDejaSuTextoEnLugarDelLink)
{
    // A 500 answer from the server shows one box with the status and body. The link line then
    // carries "** Error al subir el archivo" and the file name.
    FrmEnviar &f = composer();
    f.archAdjunto = adjunto("Resumen.html");
    f.setTexto("Asunto", "Resumen");
    f.setTexto("Mensaje", "Hola");
    servidor->responder(500, "rechazado");
    OpcionMetodo(f, 1)->click();
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.lastText(), "Error en la subida: 500 - rechazado");
    EXPECT_EQ(ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp")->toPlainText(),
              "Hola\n \n\nResumen\n\nLink del documento : ** Error al subir el archivo Resumen.html\n");
}

// A message typed right against the company's signature reaches the WhatsApp text with the signature
// on a line of its own.
TEST_F(ComposerWhatsapp, MensajePegadoALaFirmaLlegaConSuSalto)
{
    // With the company name "Transportes del Sur" saved, "Saludos.Transportes del Sur" is split
    // into "Saludos.", a blank line, and then the name.
    GrabaDfg("Nombre", "Transportes del Sur");
    FrmEnviar &f = composer();
    f.setTexto("Asunto", "Reporte de Viajes");
    f.setTexto("Mensaje", "Saludos.Transportes del Sur");
    OpcionMetodo(f, 1)->click();
    const QString texto = ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp")->toPlainText();
    EXPECT_TRUE(texto.startsWith("Saludos.\n\nTransportes del Sur\n \n\nReporte de Viajes"))
        << texto.toStdString();
    EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
}

// The opener answers false. The row is logged with the failure text as its status, and the same
// text is shown to the operator.
TEST_F(ComposerWhatsapp, UnaAperturaFallidaSeRegistraComoFallida)
{
    abrirResulta = false;
    FrmEnviar &f = composer();
    f.setTexto("Asunto", "Reporte");
    f.Image1_Click();
    ControlDe<QLineEdit>(f, "txtParaWhatsapp")->setText("3511234567");
    QTest::keyClick(&f, Qt::Key_F2);
    ASSERT_EQ(abiertas.size(), 1u);
    const auto filas = FilasLog();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].status, "No se pudo abrir WhatsApp Web");
    EXPECT_EQ(filas[0].cuentaEmail, "Whatsapp");
    EXPECT_EQ(dialogos.lastText(), "No se pudo abrir WhatsApp Web");
}

// No attachment means no upload request, and the text is "\n" + subject + "\n". Each blocked send
// shows one "Aviso" box; nothing is opened or logged.
TEST_F(ComposerWhatsapp, SinNumeroOTextoNoSeEnvia)
{
    FrmEnviar &f = composer();
    f.setTexto("Asunto", "Reporte");
    const int antes = servidor->peticiones().size();
    f.optMetodoEnvio_Click(1);
    // Without an attachment nothing is uploaded and the text is the subject alone.
    EXPECT_EQ(ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp")->toPlainText(), "\nReporte\n");
    EXPECT_EQ(servidor->peticiones().size(), antes);
    EXPECT_TRUE(dialogos.shown.empty());
    f.cmdEnviarWhatsapp_Click();
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, QString::fromUtf8("Debe informar el número de contacto"));
    EXPECT_EQ(dialogos.shown[0].title, "Aviso");
    // A number with no area code reaches the unreadable-number message rather than the
    // missing-number one.
    ControlDe<QLineEdit>(f, "txtParaWhatsapp")->setText("15 4567-8901");
    f.cmdEnviarWhatsapp_Click();
    EXPECT_TRUE(dialogos.lastText().startsWith(QString::fromUtf8("No se puede leer el número de WhatsApp")));
    ControlDe<QLineEdit>(f, "txtParaWhatsapp")->setText("11 4567-8901");
    ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp")->setPlainText("  \n ");
    f.cmdEnviarWhatsapp_Click();
    EXPECT_EQ(dialogos.lastText(), "Debe informar el mensaje a enviar");
    EXPECT_TRUE(abiertas.empty());
    EXPECT_TRUE(FilasLog().empty());

    // Back to e-mail: the layout returns, its boxes untouched.
    f.optMetodoEnvio_Click(0);
    EXPECT_EQ(f.windowTitle(), "Formulario Envio de eMail");
    EXPECT_TRUE(ControlDe<QGroupBox>(f, "frameWhatsapp")->isHidden());
    EXPECT_FALSE(ControlDe<QGroupBox>(f, "frameEmail")->isHidden());
    EXPECT_EQ(f.Texto("Asunto"), "Reporte");
}

// A refused upload shows its box while the upload is still running, so onShow can see the waiting
// panel and the window height at that moment.
TEST_F(ComposerWhatsapp, CadaDisenioMuestraSusBotonesAlAltoDeLaVentana)
{
    FrmEnviar &f = composer();
    f.archAdjunto = adjunto("reporte.pdf");
    f.setTexto("Asunto", "Reporte");
    f.show();
    QCoreApplication::processEvents();
    bool esperaVisible = false;
    int altoDuranteSubida = 0;
    // A refused upload puts up its box while the upload runs: the moment to look at the window.
    servidor->responder(500, "rechazado");
    dialogos.onShow = [&](const ScriptedDialogs::Shown &) {
        esperaVisible = ControlDe<QGroupBox>(f, "frmEspera")->isVisible();
        altoDuranteSubida = f.height();
    };
    OpcionMetodo(f, 1)->click();
    QCoreApplication::processEvents();
    dialogos.onShow = nullptr;
    ASSERT_EQ(dialogos.lastText(), "Error en la subida: 500 - rechazado");
    // The waiting panel floats over the window while the upload runs, and the window keeps its height:
    // 709 pixels where its screen has room for them, else all the screen gives it, every button on it.
    const QRect area = AreaDisponible(&f).marginsRemoved(MarcoVentana(&f));
    // For example, a usable area of 680 pixels after removing the window frame gives 680, and one
    // of 1000 gives 709.
    const int alto = qMin(709, area.height());
    EXPECT_TRUE(esperaVisible);
    EXPECT_EQ(altoDuranteSubida, alto);
    EXPECT_EQ(f.height(), alto);
    EXPECT_TRUE(area.contains(f.geometry())) << f.geometry().y() << " " << f.geometry().height();
    EXPECT_TRUE(ControlDe<QGroupBox>(f, "frmEspera")->isHidden());
    // A negative index means the layout does not manage the panel, so it overlays the window
    // instead of pushing the buttons down.
    EXPECT_TRUE(f.layout()->indexOf(ControlDe<QGroupBox>(f, "frmEspera")) < 0);
    // Only the WhatsApp buttons are visible, and each lies wholly inside the window rectangle.
    for (QPushButton *b : {ControlDe<QPushButton>(f, "cmdSend"), ControlDe<QPushButton>(f, "CmdConsultar"),
                           ControlDe<QPushButton>(f, "cmdExit")})
        EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
    for (QPushButton *b :
         {ControlDe<QPushButton>(f, "cmdEnviarWhatsapp"), ControlDe<QPushButton>(f, "cmdConsultarContacto"),
          ControlDe<QPushButton>(f, "cmdSalir"), ControlDe<QPushButton>(f, "cmdPegar")}) {
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
        EXPECT_TRUE(f.rect().contains(QRect(b->mapTo(&f, QPoint(0, 0)), b->size())))
            << b->text().toStdString();
    }

    OpcionMetodo(f, 0)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.height(), alto);
    for (QPushButton *b : {ControlDe<QPushButton>(f, "cmdSend"), ControlDe<QPushButton>(f, "CmdConsultar"),
                           ControlDe<QPushButton>(f, "cmdExit")})
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
    EXPECT_FALSE(ControlDe<QPushButton>(f, "cmdEnviarWhatsapp")->isVisible());
}

// Bruno comes first in the lookup, and his CELULAR is empty, so his TELEFONO "4555" is taken. F5
// opens the contact lookup for account C1, and the AlAbrir callback picks the first row and
// accepts.
TEST_F(ComposerWhatsapp, BuscaElNumeroEntreLosContactosDeLaCuenta)
{
    base.ejecutar(
        "INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, CELULAR, TELEFONO) VALUES ('Bruno', '', '4555')");
    base.ejecutar(
        "INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, CELULAR, TELEFONO) VALUES ('Carla', '11-22', '1')");
    base.ejecutar("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (1, 'C1')");
    base.ejecutar("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (2, 'C1')");
    QTemporaryDir programa;
    setCarpetaProgramaConsultas(programa.path());
    gConsulta.gUsarMascarasConsultas = false;
    FrmEnviar &f = composer();
    f.Cuenta = "C1";
    f.setTexto("Asunto", "x");
    f.Image1_Click();
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        w->ListView1->selectRow(0); // Bruno: no mobile, the telephone is taken
        QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
    });
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(ControlDe<QLineEdit>(f, "txtParaWhatsapp")->text(), "4555");
}

// The copy notice is shown and then hidden before the click returns. AlMostrarse samples it on
// ShowToParent, while it is still up. The clipboard receives the text with each "\n" turned into
// "\r\n".
TEST_F(ComposerWhatsapp, CopiarPoneElTextoEnElPortapapelesYLoDiceUnSegundo)
{
    FrmEnviar &f = composer();
    f.setTexto("Asunto", "Reporte");
    f.Image1_Click();
    ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp")->setPlainText(QString::fromUtf8("Línea 1\nLínea 2"));
    // Looked at from the event loop of the wait, once the notice is shown.
    QLabel *aviso = ControlDe<QLabel>(f, "lblAviso");
    bool avisoVisible = false;
    AlMostrarse alMostrarse(
        *aviso, [&] { avisoVisible = !aviso->isHidden(); }, QEvent::ShowToParent);
    ControlDe<QPushButton>(f, "CmdCopiar")->click();
    EXPECT_TRUE(avisoVisible);
    EXPECT_TRUE(ControlDe<QLabel>(f, "lblAviso")->isHidden());
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Línea 1\r\nLínea 2"));
}

// The page and its style sheet make two requests, the last for the style sheet; "%2F" is the
// escaped '/' in its path. Only the page's URL appears in the text.
TEST_F(ComposerWhatsapp, PaginaYHojaDeEstilosSeSubenPeroSoloSeEnlazaLaPagina)
{
    FrmEnviar &f = composer();
    f.archAdjunto = adjunto("Saldo.html") + ";" + adjunto("Style_ReduZURU.css");
    f.setTexto("Asunto", "Saldo");
    const int antes = servidor->peticiones().size();
    f.Image1_Click();
    const auto pet = servidor->peticiones();
    ASSERT_EQ(pet.size(), antes + 2) << dialogos.lastText().toStdString();
    EXPECT_TRUE(pet.last().ruta.endsWith("%2FStyle_ReduZURU.css"));
    const QString texto = ControlDe<QPlainTextEdit>(f, "txtMensajeWhatsapp")->toPlainText();
    EXPECT_TRUE(texto.contains("Link del documento : https://" + servidor->host() + "/Clientes/C123/"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("/Saldo.html\n")) << texto.toStdString();
    EXPECT_FALSE(texto.contains(".css")) << texto.toStdString();
}

} // namespace
