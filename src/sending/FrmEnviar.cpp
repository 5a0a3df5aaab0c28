/*
 * Builds the send composer's window and runs its life from first use to unload. The constructor
 * only lays out the widgets and puts an event filter on each of them. The first use of a box, or
 * the first showing, runs the load once: it turns a report into a PDF, reads the account and fills
 * the boxes. Keys, label clicks and focus changes go through the filter to one key handler, which
 * picks the e-mail or the WhatsApp action; no key acts and the window does not close while a send
 * waits for the server. The unload copies the boxes to globals, removes the temporaries and lets
 * the process instance go.
 */
#include "FrmEnviar.h"

#include "ArchivoTemporal.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Contactos.h"
#include "ControlCampos.h"
#include "CorreoSmtp.h"
#include "Dialogos.h"
#include "DialogosQt.h"
#include "EnvioDocumento.h"
#include "EnvioEnCurso.h"
#include "ErrorSistema.h"
#include "Formatos.h"
#include "FrmMsgBox.h"
#include "Globales.h"
#include "Imagenes.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "MotorReportes.h"
#include "PreparaFormulario.h"
#include "SqlBuilders.h"
#include "StepRunner.h"
#include "SubidaArchivos.h"
#include "Utilidades.h"
#include "VariablesGlobales.h"
#include "Whatsapp.h"
#include "eMailAux.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

// Name of the box array: each box is registered under it with its index, 0 "De" to 4 "RutaImagen",
// and its field name.
const QString kArreglo = QStringLiteral("txtfields");

// The one instance Instancia hands out; a QPointer, so it reads null once that window has been
// deleted.
QPointer<FrmEnviar> &instanciaActual()
{
    static QPointer<FrmEnviar> p;
    return p;
}

// Compared with the installation settings and part of the last-message key.
QString nombrePrograma()
{
    return NombreEjecutable().trimmed();
}

// Text of a box of the array: line edits as they are; the message box with CR LF line breaks, as the
// stored messages and the HTML conversion expect them.
QString textoCaja(const QWidget *w)
{
    // Any widget that is neither a line edit nor a plain-text edit yields an empty string; for
    // example "a\nb" in the message box comes back as "a\r\nb".
    if (auto *l = qobject_cast<const QLineEdit *>(w))
        return l->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return QString();
}

// Each control is found by the name of its member (tests, the callers' helpers).
template <class T> T *Nombrado(T *control, const char *nombre)
{
    // The object name is the member's name, so a control can be found by that name.
    control->setObjectName(QLatin1String(nombre));
    return control;
}

// Inverse of textoCaja; widgets of any other type are left unchanged.
void asignaCaja(QWidget *w, const QString &texto)
{
    if (auto *l = qobject_cast<QLineEdit *>(w)) {
        l->setText(texto);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        QString t = texto;
        // CR LF is replaced before lone CR, or each CR LF would become two line breaks; for
        // example "a\r\nb\rc" becomes "a\nb\nc".
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        p->setPlainText(t);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Programs and the last message

bool EsProgramaFacturacionAutomatica()
{
    const QString p = InstallationSettings::text(QStringLiteral("ProgramaFacturacionAutomatica")).trimmed();
    // An empty setting matches no program; the comparison ignores case.
    return !p.isEmpty() && p.compare(nombrePrograma(), Qt::CaseInsensitive) == 0;
}

bool EsProgramaTareas()
{
    const QString p = InstallationSettings::text(QStringLiteral("ProgramaTareas")).trimmed();
    return !p.isEmpty() && p.compare(nombrePrograma(), Qt::CaseInsensitive) == 0;
}

QString ClaveUltimoMensaje()
{
    // For example, user " ANA " in program "Ventas" gives "UM_ANAVentas".
    return QStringLiteral("UM_") + gUsuario.trimmed() + nombrePrograma();
}

// ---------------------------------------------------------------------------------------------------
// Window

FrmEnviar::FrmEnviar(QWidget *parent) : QDialog(parent)
{
    // Only the widgets are built here; boxes are filled by Cargar, on first use.
    construye();
}

FrmEnviar::~FrmEnviar() = default;

FrmEnviar &FrmEnviar::Instancia()
{
    QPointer<FrmEnviar> &p = instanciaActual();
    if (p && p->Descargado())
        p = nullptr; // the unloaded one is on its way out; a new use gets a fresh window
    // Made without a parent; Descargar deletes it through deleteLater once it is no longer the
    // current instance.
    if (!p)
        p = new FrmEnviar;
    return *p;
}

void FrmEnviar::construye()
{
    setObjectName(QStringLiteral("FrmEnviar"));
    setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Wide enough for a whole temporary path in the attachment box and a line of the message.
    setMinimumWidth(680);
    // Frames from top to bottom: method, e-mail data, message, status, the hidden WhatsApp frame,
    // then the buttons.
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(ConstruyeMetodo());
    raiz->addWidget(ConstruyeEmail());
    raiz->addWidget(ConstruyeMensaje());
    raiz->addWidget(ConstruyeEstado());
    raiz->addWidget(ConstruyeWhatsapp());
    ConstruyeBotones(raiz);

    // Enter presses no button: the window's keys are F2, F5 and Esc. The window sees every key before
    // the focused box does; the boxes report losing the focus.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // Only widgets that exist at this point get the filter, including those the contact and
    // WhatsApp frames built in their constructors.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// Method of sending, the option "Email" chosen.
QGroupBox *FrmEnviar::ConstruyeMetodo()
{
    frameMetodo = Nombrado(new QGroupBox(QStringLiteral("Método de envío"), this), "frameMetodo");
    auto *lm = new QHBoxLayout(frameMetodo);
    Image2 = Nombrado(new QLabel(QStringLiteral("✉"), frameMetodo), "Image2");
    Image2->setToolTip(QStringLiteral("Email"));
    // The two options form the array "optMetodoEnvio" (0 Email, 1 Whatsapp); each click passes its
    // index to optMetodoEnvio_Click.
    optMetodoEnvio[0] = new QRadioButton(QStringLiteral("Email"), frameMetodo);
    Image1 = Nombrado(new QLabel(QStringLiteral("☎"), frameMetodo), "Image1");
    Image1->setToolTip(QStringLiteral("Whatsapp"));
    optMetodoEnvio[1] = new QRadioButton(QStringLiteral("Whatsapp"), frameMetodo);
    // E-mail is the starting layout, so ModoWhatsapp is false until option 1 is chosen.
    optMetodoEnvio[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        ControlCampos::Asigna(optMetodoEnvio[i], QStringLiteral("optMetodoEnvio"), i);
        connect(optMetodoEnvio[i], &QRadioButton::clicked, this, [this, i] { optMetodoEnvio_Click(i); });
    }
    lm->addWidget(Image2);
    lm->addWidget(optMetodoEnvio[0]);
    lm->addWidget(Image1);
    lm->addWidget(optMetodoEnvio[1]);
    lm->addStretch();
    chkAutomatico = Nombrado(new QCheckBox(QStringLiteral("ENVIO AUTOMATICO"), frameMetodo), "chkAutomatico");
    chkAutomatico->setToolTip(QStringLiteral("No pide confirmacion"));
    lm->addWidget(chkAutomatico);
    return frameMetodo;
}

// E-mail data: sender, recipients, subject, attachments and the contact boxes.
QGroupBox *FrmEnviar::ConstruyeEmail()
{
    frameEmail = Nombrado(new QGroupBox(QStringLiteral("Datos de email"), this), "frameEmail");
    auto *le = new QGridLayout(frameEmail);
    // Each call places a label and a line edit on grid row `indice`, the box spanning columns 1 to
    // 3, and appends the box to m_txtfields. The calls run in index order, so the list ends up
    // holding 0 to 4 in that order.
    const auto linea = [&](int indice, const char *campo, const char *etiqueta, int largo) {
        auto *caja = new QLineEdit(frameEmail);
        caja->setMaxLength(largo);
        ControlCampos::Asigna(caja, kArreglo, indice, QString::fromLatin1(campo));
        le->addWidget(new QLabel(QString::fromUtf8(etiqueta), frameEmail), indice, 0);
        le->addWidget(caja, indice, 1, 1, 3);
        m_txtfields.append(caja);
        return caja;
    };
    QLineEdit *de = linea(0, "De", "De:", 150);
    de->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
    linea(1, "Para", "Para:", 150)->setPlaceholderText(QStringLiteral("Ingrese el eMail (F5 Consultar)"));
    linea(2, "Asunto", "Asunto:", 250);
    txtAttach = Nombrado(new QLineEdit(frameEmail), "txtAttach");
    // The attachment box has the DataField "Adjunto", but it is not appended to the array
    // m_txtfields.
    txtAttach->setProperty("DataField", QStringLiteral("Adjunto"));
    txtAttach->setStyleSheet(QStringLiteral("background-color: #C8F0C8;"));
    cmdBrowse = Nombrado(new QPushButton(QStringLiteral("Agregar"), frameEmail), "cmdBrowse");
    cmdBrowse->setToolTip(QStringLiteral("Buscar"));
    CmdAbrir = Nombrado(new QPushButton(QStringLiteral("Abrir"), frameEmail), "CmdAbrir");
    CmdAbrir->setToolTip(QStringLiteral("Abrir"));
    le->addWidget(new QLabel(QStringLiteral("Adjunto:"), frameEmail), 3, 0);
    le->addWidget(txtAttach, 3, 1);
    le->addWidget(cmdBrowse, 3, 2);
    le->addWidget(CmdAbrir, 3, 3);
    m_contactos = new MarcoContactos(frameEmail);
    le->addWidget(m_contactos, 4, 1, 1, 3);
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmEnviar::cmdBrowse_Click);
    connect(CmdAbrir, &QPushButton::clicked, this, &FrmEnviar::CmdAbrir_Click);
    return frameEmail;
}

// Message: the browser box over the message box.
QGroupBox *FrmEnviar::ConstruyeMensaje()
{
    frameMensaje = Nombrado(new QGroupBox(QStringLiteral("Mensaje"), this), "frameMensaje");
    auto *lmsg = new QVBoxLayout(frameMensaje);
    WebBrowser = Nombrado(new QTextBrowser(frameMensaje), "WebBrowser");
    WebBrowser->setAcceptDrops(false);
    // Clicking a link in the HTML preview does not open it.
    WebBrowser->setOpenLinks(false);
    auto *mensaje = new QPlainTextEdit(frameMensaje);
    QFont letraMensaje(QStringLiteral("Arial"));
    letraMensaje.setPointSizeF(8.25);
    mensaje->setFont(letraMensaje);
    mensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of typing a tab into the message.
    mensaje->setTabChangesFocus(true);
    ControlCampos::Asigna(mensaje, kArreglo, 3, QStringLiteral("Mensaje"));
    m_txtfields.append(mensaje);
    lmsg->addWidget(WebBrowser);
    lmsg->addWidget(mensaje);
    return frameMensaje;
}

// Status: the send's lines and its progress.
QGroupBox *FrmEnviar::ConstruyeEstado()
{
    frameEstado = Nombrado(new QGroupBox(QStringLiteral("Estado"), this), "frameEstado");
    auto *lest = new QHBoxLayout(frameEstado);
    lstEstado = Nombrado(new QListWidget(frameEstado), "lstEstado");
    lstEstado->setMaximumHeight(60);
    lblProgreso = Nombrado(new QLabel(frameEstado), "lblProgreso");
    lest->addWidget(lstEstado, 1);
    lest->addWidget(lblProgreso);
    return frameEstado;
}

// The WhatsApp layout, hidden in the e-mail one; its picture path is the last box of the array.
MarcoWhatsapp *FrmEnviar::ConstruyeWhatsapp()
{
    m_whatsapp = new MarcoWhatsapp(this);
    m_whatsapp->setVisible(false);
    connect(m_whatsapp, &MarcoWhatsapp::Usado, this, &FrmEnviar::AlUsarWhatsapp);
    connect(m_whatsapp, &MarcoWhatsapp::Enviado, this, &FrmEnviar::WhatsappEnviado);
    connect(m_whatsapp, &MarcoWhatsapp::Salir, this, &FrmEnviar::cmdSalir_Click);
    // The picture path box lives in the WhatsApp frame but is index 4 of the same array, after the
    // message box.
    ControlCampos::Asigna(m_whatsapp->RutaImagen(), kArreglo, 4, QStringLiteral("RutaImagen"));
    m_txtfields.append(m_whatsapp->RutaImagen());
    return m_whatsapp;
}

// The e-mail layout's buttons, under everything.
void FrmEnviar::ConstruyeBotones(QVBoxLayout *raiz)
{
    auto *botones = new QHBoxLayout;
    cmdSend = Nombrado(new QPushButton(QStringLiteral("[F2] Enviar Email"), this), "cmdSend");
    CmdConsultar = Nombrado(new QPushButton(QStringLiteral("[F5] Consultar"), this), "CmdConsultar");
    cmdExit = Nombrado(new QPushButton(QStringLiteral("[ESC] Salir"), this), "cmdExit");
    for (QPushButton *b : {cmdSend, CmdConsultar, cmdExit})
        botones->addWidget(b);
    raiz->addLayout(botones);
    connect(cmdSend, &QPushButton::clicked, this, &FrmEnviar::cmdSend_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmEnviar::CmdConsultar_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmEnviar::cmdExit_Click);
}

// ---------------------------------------------------------------------------------------------------
// Boxes

QList<QWidget *> FrmEnviar::txtfields()
{
    // Reading the array runs the load first, so the report conversion sees only what the caller
    // set before this call.
    Cargar();
    return m_txtfields;
}

QWidget *FrmEnviar::txtfields(int indice)
{
    Cargar();
    return ControlCampos::Control(m_txtfields, indice);
}

QString FrmEnviar::Texto(const QString &campo)
{
    Cargar();
    // The field name is turned into its index in the array, then the text is read as textoCaja
    // gives it (CR LF line breaks).
    return textoCaja(ControlCampos::Control(m_txtfields, gControlCampos.IndiceCampo(campo, m_txtfields)));
}

void FrmEnviar::setTexto(const QString &campo, const QString &texto)
{
    Cargar();
    asignaCaja(ControlCampos::Control(m_txtfields, gControlCampos.IndiceCampo(campo, m_txtfields)), texto);
}

bool FrmEnviar::ModoWhatsapp() const
{
    return optMetodoEnvio[1]->isChecked();
}

bool FrmEnviar::EsperandoServidor() const
{
    // False when no send is in progress.
    return m_envio && m_envio->esperandoServidor;
}

// ---------------------------------------------------------------------------------------------------
// Load and unload

void FrmEnviar::Cargar()
{
    if (m_cargado)
        return;
    // Set before the steps: they call Texto and setTexto, which call Cargar again, and those calls
    // must return at once instead of recursing.
    m_cargado = true;

    StepRunner r = StepRunner::saltando(QStringLiteral("Form_Load"));
    r([&] {
        if (pSilencioso)
            setWindowState(windowState() | Qt::WindowMinimized);
    });
    // Runs before the boxes are filled, so the attachment box and archAdjunto already hold the
    // PDF.
    r([&] { ConvierteReporte(); });
    r([&] { GeneraLinkPresupuesto = Cfg(QStringLiteral("GeneralinkPrespuesto")); });
    r([&] { CargaCuentaCorreo(); });
    r([&] { CargaMensaje(); });
    r([&] {
        // A sender the caller already wrote is kept; only an empty one takes the account's
        // default.
        if (Texto(QStringLiteral("De")).trimmed().isEmpty())
            setTexto(QStringLiteral("De"), m_cuenta.DePorDefecto);
    });
    r([&] { txtfields(3)->setVisible(true); });
    // The contact boxes for the recipient as it stands; the focus stays for the recipient box, where
    // the window opens.
    r([&] {
        m_focoElegido = true;
        VerificarContacto();
        m_focoElegido = false;
    });
}

void FrmEnviar::CargaCuentaCorreo()
{
    m_cuenta = CuentaCorreo();
    // The account is read for the current user and kept for the send.
    m_cuenta = LeeCuentaCorreo(gUsuario);
    PreparaFormulario(this, false);
    // The recipient list starts out with one empty entry.
    gDestinatarios = QStringList{QString()};

    WebBrowser->setAcceptDrops(false);
    // With a web file, MostrarAntes shows it and EnvioManual hides it; with no file, the browser
    // is hidden. A file with neither flag leaves the browser as it was.
    if (!ArchivoWeb.isEmpty() && MostrarAntes) {
        WebBrowser->setVisible(true);
        WebBrowser->setSource(QUrl::fromLocalFile(ArchivoWeb));
    }
    if (ArchivoWeb.isEmpty() || EnvioManual)
        WebBrowser->setVisible(false);
    txtfields(3)->setVisible(true);
    // The message box is short under a visible browser and takes the whole frame otherwise.
    txtfields(3)->setMaximumHeight(WebBrowser->isVisibleTo(this) && !EsProgramaTareas() ? 80
                                                                                        : QWIDGETSIZE_MAX);
}

void FrmEnviar::CargaMensaje()
{
    // A message the caller already wrote is kept; otherwise the user's last message is read,
    // except in the automatic-invoicing program.
    if (Texto(QStringLiteral("Mensaje")).trimmed().isEmpty()) {
        QString texto;
        if (!EsProgramaFacturacionAutomatica()) {
            QString aux;
            Cfg(ClaveUltimoMensaje(), &aux);
            texto = aux;
        }
        // A stored message that contains "http:" is not reused.
        if (texto.contains(QLatin1String("http:"), Qt::CaseInsensitive))
            texto.clear();
        setTexto(QStringLiteral("Mensaje"), texto);
    }
    // Still empty: two blank lines and the configured "Nombre" setting, for example
    // "\r\n\r\nSales".
    if (Texto(QStringLiteral("Mensaje")).trimmed().isEmpty())
        setTexto(QStringLiteral("Mensaje"),
                 QStringLiteral("\r\n\r\n") + Cfg(QStringLiteral("Nombre")).trimmed());
}

void FrmEnviar::Descargar()
{
    // Repeated unloads (the exit button, then the close event) do the work once.
    if (m_descargado)
        return;
    StepRunner r = StepRunner::saltando(QStringLiteral("Form_Unload"));
    r([&] {
        // Recipient, subject and message stay readable in the globals after the window goes, with
        // CR LF line breaks.
        gPara = textoCaja(ControlCampos::Control(m_txtfields, 1));
        gAsunto = textoCaja(ControlCampos::Control(m_txtfields, 2));
        gMensaje = textoCaja(ControlCampos::Control(m_txtfields, 3));
    });
    pSalir = true;
    if (!ConservarTemporales) {
        Rtf_Html_EliminarTemp(ArchivoWeb);
        EnvioManual = false;
    }
    // Removes the report's PDF and the other files and folders taken for this composer.
    BorraTemporales();
    m_descargado = true;
    // Ends a running exec() with Rejected and hides the window.
    QDialog::done(QDialog::Rejected);
    // Only the process instance is deleted here; a window made by any other means is left to its
    // owner.
    if (instanciaActual() == this) {
        instanciaActual() = nullptr;
        // Closed from inside a send (the success notice runs an event loop): the send still uses
        // the window, so it is deleted when the send is over.
        if (m_envio)
            m_envio->borrarVentana = true;
        else
            deleteLater();
    }
}

void FrmEnviar::Rtf_Html_EliminarTemp(const QString &) {}

namespace
{

bool EnCarpetaTemporal(const QString &ruta)
{
    const QString carpeta = QFileInfo(CarpetaTemporal()).canonicalFilePath();
    // Canonical paths are empty for a missing file or folder, so those give false. Only files
    // directly in the temporary folder count, not files in its subfolders.
    return !carpeta.isEmpty() && QFileInfo(ruta).canonicalPath() == carpeta;
}

} // namespace

void FrmEnviar::ConvierteReporte()
{
    // Whatever the letter case, archAdjunto is then taken as one report path.
    if (!archAdjunto.contains(QLatin1String(".RPT"), Qt::CaseInsensitive))
        return;
    // The attachment becomes the new PDF's path even when the export failed and the PDF was
    // removed.
    const QString reporte = archAdjunto;
    QString extension = QStringLiteral("PDF");
    const QString pdf = ArchivoTemporal(QString(), extension);
    // Both files exist for this send only: the report the caller wrote into the temporary folder and
    // the PDF made of it go when the composer does.
    m_temporales << pdf;
    if (EnCarpetaTemporal(reporte))
        m_temporales << reporte;
    const bool exportado = ExportaReporte(reporte, pdf, 31);
    if (!exportado || !PdfCompleto(pdf)) {
        // Neither the empty placeholder nor a cut file may leave as the document: the send then finds
        // no file and says why.
        QFile::remove(pdf);
        if (ExisteArchivoSinComillas(reporte)) {
            // A reason is kept only when the report exists: an exported but incomplete file gets a
            // fixed text, a failed export gets the report engine's last error.
            m_pdfFallido = pdf;
            m_motivoPdfFallido =
                exportado ? QStringLiteral("el archivo quedó incompleto.") : gMotorReportes.UltimoError();
        }
    }
    archAdjunto = pdf;
    txtAttach->setText(pdf);
}

void FrmEnviar::BorraTemporales()
{
    for (const QString &ruta : std::as_const(m_temporales))
        QFile::remove(ruta);
    // Clearing the lists makes a second call do nothing.
    m_temporales.clear();
    for (const QString &carpeta : std::as_const(m_carpetasEnvio))
        BorraCarpetaEnvio(carpeta);
    m_carpetasEnvio.clear();
}

void FrmEnviar::showEvent(QShowEvent *evento)
{
    // The load runs before the window is painted, so the boxes appear already filled.
    Cargar();
    QDialog::showEvent(evento);
    // It opens where the operator types first: the recipient.
    if (!evento->spontaneous() && !m_mostrada) {
        m_mostrada = true;
        if (QWidget *para = txtfields(1))
            para->setFocus(Qt::OtherFocusReason);
    }
}

void FrmEnviar::closeEvent(QCloseEvent *evento)
{
    // While the server is being waited for, the window stays: the send's outcome still has to be told
    // and logged.
    if (EsperandoServidor()) {
        // Ignoring the event keeps the window open.
        evento->ignore();
        return;
    }
    Descargar();
    evento->accept();
}

void FrmEnviar::reject()
{
    // Esc: the exit button of the layout on screen, as both buttons read "[ESC] Salir".
    ProcesaTecla(Qt::Key_Escape);
}

// ---------------------------------------------------------------------------------------------------
// Keys

bool FrmEnviar::ProcesaTecla(int tecla)
{
    // Other keys return false, so the box or the dialog handles them as usual.
    if (tecla != Qt::Key_F2 && tecla != Qt::Key_F5 && tecla != Qt::Key_Escape)
        return false;
    if (EsperandoServidor())
        return true;
    if (!ModoWhatsapp()) {
        if (tecla == Qt::Key_F2)
            cmdSend_Click();
        else if (tecla == Qt::Key_F5)
            CmdConsultar_Click();
        else
            cmdExit_Click();
    } else {
        if (tecla == Qt::Key_F2)
            cmdEnviarWhatsapp_Click();
        else if (tecla == Qt::Key_F5)
            cmdConsultarContacto_Click();
        else
            cmdSalir_Click();
    }
    return true;
}

bool FrmEnviar::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Only plain keys count: Shift+F2, for example, goes on to the focused box.
        if (k->modifiers() == Qt::NoModifier && ProcesaTecla(k->key()))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease:
        // The method labels act as buttons on mouse release; the release is swallowed.
        if (objeto == Image1)
            Image1_Click();
        else if (objeto == Image2)
            Image2_Click();
        else
            break;
        return true;
    case QEvent::FocusOut: {
        auto *w = qobject_cast<QWidget *>(objeto);
        if (w && m_txtfields.contains(w)) {
            const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
            // Tab gives false; a mouse click or a shortcut gives true. It is reset afterwards so
            // later contact checks are not affected.
            m_focoElegido = razon == Qt::MouseFocusReason || razon == Qt::ShortcutFocusReason;
            txtfields_LostFocus(ControlCampos::Indice(w));
            m_focoElegido = false;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmEnviar::keyPressEvent(QKeyEvent *evento)
{
    if (evento->modifiers() == Qt::NoModifier && ProcesaTecla(evento->key()))
        return;
    QDialog::keyPressEvent(evento);
}

void FrmEnviar::txtfields_LostFocus(int Index)
{
    // Only leaving "Para" (index 1) counts, and never once the window has been unloaded.
    if (Index != 1 || m_descargado)
        return;
    VerificarContacto();
    QString archivo, adjunto;
    // Link mode: the message's link is refreshed for the new recipient; the two output paths are
    // not used here.
    ObtenerLink(QString(), QString(), QString(), true, archivo, adjunto);
}

// ---------------------------------------------------------------------------------------------------
// Buttons

void FrmEnviar::cmdExit_Click()
{
    // Before unloading, the global send mode is set to 2, manual mode is switched off and pSalir
    // is marked.
    gModoEnvio = 2;
    EnvioManual = false;
    pSalir = true;
    Descargar();
}

void FrmEnviar::cmdBrowse_Click()
{
    Cargar();
    const QString titulo = QStringLiteral("Select File Attachment(s)");
    const QString filtro = QStringLiteral("All Files (*);;HTML Files (*.htm *.html *.shtml);;"
                                          "Images (*.bmp *.jpg *.gif)");
    // The chooser's answer in its classic form: one path, or the folder and the names separated by NUL.
    QString devuelto;
    // Only the Qt dialog provider offers multiple selection; any other provider answers in the
    // classic form already.
    if (dynamic_cast<QtOperatorDialogs *>(&dialogs())) {
        const QStringList elegidos = QFileDialog::getOpenFileNames(this, titulo, QString(), filtro);
        if (elegidos.size() == 1) {
            devuelto = elegidos.first();
        } else if (elegidos.size() > 1) {
            // For example, picking /d/a.pdf and /d/b.pdf gives "/d", NUL, "a.pdf", NUL, "b.pdf";
            // splitting it below rebuilds both paths from the folder.
            devuelto = QFileInfo(elegidos.first()).absolutePath();
            for (const QString &e : elegidos)
                devuelto += QChar(0) + QFileInfo(e).fileName();
        }
    } else {
        devuelto = dialogs().openFileName(titulo, QString(), filtro);
    }
    // An empty answer means the chooser was cancelled; the message is shown only when the window
    // is not silent.
    if (devuelto.isEmpty()) {
        if (!pSilencioso)
            MsgBox(QStringLiteral("Se canceló la selección de archivos."), Botones::IconoCritico,
                   QStringLiteral("Error"));
        return;
    }
    const QStringList partes = devuelto.split(QChar(0));
    QStringList archivos;
    if (partes.size() == 1) {
        archivos << partes.first();
    } else {
        const QString carpeta = gUtilidades.AgregaBarra(partes.first());
        for (qsizetype i = 1; i < partes.size(); ++i)
            archivos << carpeta + partes.at(i);
    }
    // Each file is appended with ";", the separator AbrirAdjunto splits on.
    for (const QString &a : archivos) {
        if (txtAttach->text().isEmpty())
            txtAttach->setText(a);
        else
            txtAttach->setText(txtAttach->text() + QLatin1Char(';') + a);
    }
}

void FrmEnviar::CmdAbrir_Click()
{
    // The 2 is passed through, but AbrirAdjunto does not use it.
    AbrirAdjunto(txtAttach->text(), 2);
}

// Each attached file is handed to the desktop's handler by itself; no shell ever sees the text.
void FrmEnviar::AbrirAdjunto(const QString &QueArchivo, const QVariant &MostrarVentana)
{
    Q_UNUSED(MostrarVentana)
    const QStringList partes = QString(QueArchivo).remove(QLatin1Char('"')).split(QLatin1Char(';'));
    for (const QString &p : partes) {
        const QString ruta = p.trimmed();
        if (!ruta.isEmpty())
            gInfoEstacion.AbrirDocumento(ruta);
    }
}

// ---------------------------------------------------------------------------------------------------
// Operations known by their names, done by the free functions of the same names

SubidaWeb FrmEnviar::uploadAdjuntoWeb(const QString &archivoOriginal, const QString &NombreArchivo,
                                      const QString &Ext, bool MantenerNombre, bool EsContrato,
                                      bool EsPresupuesto)
{
    // The load runs first, so the upload uses pSilencioso as it stands at that moment.
    Cargar();
    return ::uploadAdjuntoWeb(pSilencioso, archivoOriginal, NombreArchivo, Ext, MantenerNombre, EsContrato,
                              EsPresupuesto);
}

void FrmEnviar::crearArchivo(const QString &ruta, const QString &dato, bool NoAgrega)
{
    ::crearArchivo(ruta, dato, NoAgrega);
}

QString FrmEnviar::GetStringFile(const QString &Value, bool Force)
{
    return ::GetStringFile(Value, Force);
}

bool FrmEnviar::SubirArchivoHTTPS(const QString &sURL, const QString &sRutaArchivo,
                                  const QString &sRutaDestino)
{
    return ::SubirArchivoHTTPS(sURL, sRutaArchivo, sRutaDestino);
}

QString FrmEnviar::URLEncode(const QString &str)
{
    return ::URLEncode(str);
}

QString FrmEnviar::ColorARGB(const QString &Color)
{
    return ::ColorARGB(Color);
}

void FrmEnviar::Escalar_Imagen(const QString &Img1, QLabel *Destino)
{
    ::Escalar_Imagen(QImage(Img1), Destino);
}
