#include "FrmEnviar.h"

#include "ArchivoTemporal.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Contactos.h"
#include "ControlCampos.h"
#include "CorreoSmtp.h"
#include "Dialogos.h"
#include "ErrorSistema.h"
#include "Formatos.h"
#include "FrmMsgBox.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "MotorReportes.h"
#include "SqlBuilders.h"
#include "StepRunner.h"
#include "Utilidades.h"
#include "VariablesGlobales.h"
#include "eMailAux.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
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

const QString kTituloAviso = QStringLiteral("Aviso al operador");
const QString kArreglo = QStringLiteral("txtfields");

QPointer<FrmEnviar> &instanciaActual()
{
    static QPointer<FrmEnviar> p;
    return p;
}

QString nombrePrograma()
{
    return NombreEjecutable().trimmed();
}

// Text of a box of the array: line edits as they are; the message box with CR LF line breaks, as the
// stored messages and the HTML conversion expect them.
QString textoCaja(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLineEdit *>(w))
        return l->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return QString();
}

void asignaCaja(QWidget *w, const QString &texto)
{
    if (auto *l = qobject_cast<QLineEdit *>(w)) {
        l->setText(texto);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        QString t = texto;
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
    return !p.isEmpty() && p.compare(nombrePrograma(), Qt::CaseInsensitive) == 0;
}

bool EsProgramaTareas()
{
    const QString p = InstallationSettings::text(QStringLiteral("ProgramaTareas")).trimmed();
    return !p.isEmpty() && p.compare(nombrePrograma(), Qt::CaseInsensitive) == 0;
}

QString ClaveUltimoMensaje()
{
    return QStringLiteral("UM_") + gUsuario.trimmed() + nombrePrograma();
}

// ---------------------------------------------------------------------------------------------------
// Window

FrmEnviar::FrmEnviar(QWidget *parent) : QDialog(parent)
{
    construye();
}

FrmEnviar::~FrmEnviar() = default;

FrmEnviar &FrmEnviar::Instancia()
{
    QPointer<FrmEnviar> &p = instanciaActual();
    if (p && p->Descargado())
        p = nullptr; // the unloaded one is on its way out; a new use gets a fresh window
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
    auto *raiz = new QVBoxLayout(this);

    // Method of sending.
    frameMetodo = new QGroupBox(QStringLiteral("Método de envío"), this);
    auto *lm = new QHBoxLayout(frameMetodo);
    Image2 = new QLabel(QStringLiteral("✉"), frameMetodo);
    Image2->setToolTip(QStringLiteral("Email"));
    optMetodoEnvio[0] = new QRadioButton(QStringLiteral("Email"), frameMetodo);
    Image1 = new QLabel(QStringLiteral("☎"), frameMetodo);
    Image1->setToolTip(QStringLiteral("Whatsapp"));
    optMetodoEnvio[1] = new QRadioButton(QStringLiteral("Whatsapp"), frameMetodo);
    optMetodoEnvio[0]->setChecked(true);
    for (int i = 0; i < 2; ++i)
        ControlCampos::Asigna(optMetodoEnvio[i], QStringLiteral("optMetodoEnvio"), i);
    lm->addWidget(Image2);
    lm->addWidget(optMetodoEnvio[0]);
    lm->addWidget(Image1);
    lm->addWidget(optMetodoEnvio[1]);
    lm->addStretch();
    chkAutomatico = new QCheckBox(QStringLiteral("ENVIO AUTOMATICO"), frameMetodo);
    chkAutomatico->setToolTip(QStringLiteral("No pide confirmacion"));
    lm->addWidget(chkAutomatico);
    raiz->addWidget(frameMetodo);
    Image1->installEventFilter(this);
    Image2->installEventFilter(this);
    connect(optMetodoEnvio[0], &QRadioButton::clicked, this, [this] { optMetodoEnvio_Click(0); });
    connect(optMetodoEnvio[1], &QRadioButton::clicked, this, [this] { optMetodoEnvio_Click(1); });

    // E-mail data: sender, recipients, subject, attachments and the contact boxes.
    frameEmail = new QGroupBox(QStringLiteral("Datos de email"), this);
    auto *le = new QGridLayout(frameEmail);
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
    linea(1, "Para", "Para:", 150);
    linea(2, "Asunto", "Asunto:", 250);
    txtAttach = new QLineEdit(frameEmail);
    txtAttach->setObjectName(QStringLiteral("txtAttach"));
    txtAttach->setProperty("DataField", QStringLiteral("Adjunto"));
    txtAttach->setStyleSheet(QStringLiteral("background-color: #C8F0C8;"));
    cmdBrowse = new QPushButton(QStringLiteral("Agregar"), frameEmail);
    cmdBrowse->setToolTip(QStringLiteral("Buscar"));
    CmdAbrir = new QPushButton(QStringLiteral("Abrir"), frameEmail);
    CmdAbrir->setToolTip(QStringLiteral("Abrir"));
    le->addWidget(new QLabel(QStringLiteral("Adjunto:"), frameEmail), 3, 0);
    le->addWidget(txtAttach, 3, 1);
    le->addWidget(cmdBrowse, 3, 2);
    le->addWidget(CmdAbrir, 3, 3);
    TxtNombre = new QLineEdit(frameEmail);
    TxtNombre->setObjectName(QStringLiteral("TxtNombre"));
    TxtNombre->setToolTip(QStringLiteral("Nombre del contacto"));
    TxtCargo = new QLineEdit(frameEmail);
    TxtCargo->setObjectName(QStringLiteral("TxtCargo"));
    TxtCargo->setToolTip(QStringLiteral("Cargo"));
    TxtTelefono = new QLineEdit(frameEmail);
    TxtTelefono->setObjectName(QStringLiteral("TxtTelefono"));
    TxtTelefono->setToolTip(QStringLiteral("Telefono"));
    auto *contactos = new QHBoxLayout;
    contactos->addWidget(TxtNombre);
    contactos->addWidget(TxtCargo);
    contactos->addWidget(TxtTelefono);
    le->addLayout(contactos, 4, 1, 1, 3);
    raiz->addWidget(frameEmail);

    // Message: the browser box over the message box.
    frameMensaje = new QGroupBox(QStringLiteral("Mensaje"), this);
    auto *lmsg = new QVBoxLayout(frameMensaje);
    WebBrowser = new QTextBrowser(frameMensaje);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowser->setAcceptDrops(false);
    WebBrowser->setOpenLinks(false);
    auto *mensaje = new QPlainTextEdit(frameMensaje);
    QFont letraMensaje(QStringLiteral("Arial"));
    letraMensaje.setPointSizeF(8.25);
    mensaje->setFont(letraMensaje);
    mensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mensaje->setTabChangesFocus(true);
    ControlCampos::Asigna(mensaje, kArreglo, 3, QStringLiteral("Mensaje"));
    m_txtfields.append(mensaje);
    lmsg->addWidget(WebBrowser);
    lmsg->addWidget(mensaje);
    raiz->addWidget(frameMensaje);

    auto *rutaImagen = new QLineEdit(this);
    ControlCampos::Asigna(rutaImagen, kArreglo, 4, QStringLiteral("RutaImagen"));
    rutaImagen->setVisible(false);
    m_txtfields.append(rutaImagen);

    // Status.
    frameEstado = new QGroupBox(QStringLiteral("Estado"), this);
    auto *lest = new QHBoxLayout(frameEstado);
    lstEstado = new QListWidget(frameEstado);
    lstEstado->setMaximumHeight(60);
    lblProgreso = new QLabel(frameEstado);
    lest->addWidget(lstEstado, 1);
    lest->addWidget(lblProgreso);
    raiz->addWidget(frameEstado);

    // WhatsApp layout (hidden in the e-mail layout).
    frameWhatsapp = new QGroupBox(QStringLiteral("Datos de Whatsapp"), this);
    auto *lw = new QGridLayout(frameWhatsapp);
    txtParaWhatsapp = new QLineEdit(frameWhatsapp);
    txtParaWhatsapp->setObjectName(QStringLiteral("txtParaWhatsapp"));
    txtParaWhatsapp->setMaxLength(150);
    txtMensajeWhatsapp = new QPlainTextEdit(frameWhatsapp);
    txtMensajeWhatsapp->setObjectName(QStringLiteral("txtMensajeWhatsapp"));
    CmdCopiar = new QPushButton(QStringLiteral("Copiar mensaje"), frameWhatsapp);
    CmdCopiar->setToolTip(QStringLiteral("copiar el mensaje a memoria"));
    lblAviso = new QLabel(QStringLiteral("COPIADO"), frameWhatsapp);
    lblAviso->setStyleSheet(QStringLiteral("color: white; background: red; font-weight: bold;"));
    lblAviso->setVisible(false);
    PicLogo = new QLabel(frameWhatsapp);
    PicLogo->setObjectName(QStringLiteral("PicLogo"));
    PicLogo->setMinimumSize(200, 80);
    imglogo = new QLabel(frameWhatsapp);
    imglogo->setObjectName(QStringLiteral("imglogo"));
    imglogo->setVisible(false);
    cmdPegar = new QPushButton(QStringLiteral("Pegar imagen"), frameWhatsapp);
    CmdBuscar = new QPushButton(QStringLiteral("Buscar"), frameWhatsapp);
    cmdAbrirImg = new QPushButton(QStringLiteral("Abrir"), frameWhatsapp);
    cmdAbrirImg->setToolTip(QStringLiteral("Abrir URL"));
    cmdEnviarWhatsapp = new QPushButton(QStringLiteral("[F2] Enviar Mensaje"), frameWhatsapp);
    cmdConsultarContacto = new QPushButton(QStringLiteral("[F5] Consultar"), frameWhatsapp);
    cmdSalir = new QPushButton(QStringLiteral("[ESC] Salir"), frameWhatsapp);
    lw->addWidget(new QLabel(QStringLiteral("Para:"), frameWhatsapp), 0, 0);
    lw->addWidget(txtParaWhatsapp, 0, 1, 1, 3);
    lw->addWidget(new QLabel(QStringLiteral("Mensaje : (Recuerde que tambien puede copiar el mensaje y "
                                            "pegarlo en un whatsapp)"),
                             frameWhatsapp),
                  1, 0, 1, 4);
    lw->addWidget(txtMensajeWhatsapp, 2, 0, 1, 4);
    lw->addWidget(CmdCopiar, 3, 0);
    lw->addWidget(lblAviso, 3, 1);
    lw->addWidget(new QLabel(QStringLiteral("Si lo desea, puede pegar una imagen."), frameWhatsapp), 4, 0, 1,
                  4);
    lw->addWidget(new QLabel(QStringLiteral("Al pegar o buscar una imagen, se adjuntara automáticamente al "
                                            "mensaje."),
                             frameWhatsapp),
                  5, 0, 1, 4);
    lw->addWidget(PicLogo, 6, 0, 1, 4);
    lw->addWidget(imglogo, 6, 0, 1, 4);
    lw->addWidget(cmdPegar, 7, 0);
    lw->addWidget(CmdBuscar, 7, 1);
    lw->addWidget(cmdAbrirImg, 7, 2);
    lw->addWidget(cmdEnviarWhatsapp, 8, 0);
    lw->addWidget(cmdConsultarContacto, 8, 1);
    lw->addWidget(cmdSalir, 8, 2);
    frameWhatsapp->setVisible(false);
    raiz->addWidget(frameWhatsapp);

    frmEspera = new QGroupBox(this);
    frmEspera->setStyleSheet(QStringLiteral("background: #FFFFE0;"));
    auto *lesp = new QVBoxLayout(frmEspera);
    lesp->addWidget(new QLabel(QStringLiteral("SUBIENDO ARCHIVO"), frmEspera));
    lesp->addWidget(new QLabel(QStringLiteral("Aguarde por favor"), frmEspera));
    lesp->addWidget(new QLabel(QStringLiteral("Al enviar mensaje, el sistema pedirá que tenga abierto "
                                              "WhatsApp Web"),
                               frmEspera));
    frmEspera->setVisible(false);
    raiz->addWidget(frmEspera);

    // E-mail buttons.
    auto *botones = new QHBoxLayout;
    cmdSend = new QPushButton(QStringLiteral("[F2] Enviar Email"), this);
    CmdConsultar = new QPushButton(QStringLiteral("[F5] Consultar"), this);
    cmdExit = new QPushButton(QStringLiteral("[ESC] Salir"), this);
    for (QPushButton *b : {cmdSend, CmdConsultar, cmdExit}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    raiz->addLayout(botones);

    connect(cmdSend, &QPushButton::clicked, this, &FrmEnviar::cmdSend_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmEnviar::CmdConsultar_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmEnviar::cmdExit_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmEnviar::cmdBrowse_Click);
    connect(CmdAbrir, &QPushButton::clicked, this, &FrmEnviar::CmdAbrir_Click);
    connect(cmdEnviarWhatsapp, &QPushButton::clicked, this, &FrmEnviar::cmdEnviarWhatsapp_Click);
    connect(CmdCopiar, &QPushButton::clicked, this, &FrmEnviar::CmdCopiar_Click);
    connect(cmdConsultarContacto, &QPushButton::clicked, this, &FrmEnviar::cmdConsultarContacto_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &FrmEnviar::cmdSalir_Click);
    connect(cmdPegar, &QPushButton::clicked, this, &FrmEnviar::cmdPegar_Click);
    connect(CmdBuscar, &QPushButton::clicked, this, &FrmEnviar::CmdBuscar_Click);
    connect(cmdAbrirImg, &QPushButton::clicked, this, &FrmEnviar::cmdAbrirImg_Click);
    for (auto *b : {cmdBrowse, CmdAbrir, cmdEnviarWhatsapp, CmdCopiar, cmdConsultarContacto, cmdSalir,
                    cmdPegar, CmdBuscar, cmdAbrirImg})
        b->setAutoDefault(false);

    // Each control is found by the name of its member (tests, the WhatsApp layout's helpers).
    const std::pair<QWidget *, const char *> nombres[] = {
        {cmdBrowse, "cmdBrowse"},
        {CmdAbrir, "CmdAbrir"},
        {cmdSend, "cmdSend"},
        {CmdConsultar, "CmdConsultar"},
        {cmdExit, "cmdExit"},
        {chkAutomatico, "chkAutomatico"},
        {frameMetodo, "frameMetodo"},
        {Image1, "Image1"},
        {Image2, "Image2"},
        {frameEmail, "frameEmail"},
        {frameMensaje, "frameMensaje"},
        {frameEstado, "frameEstado"},
        {lstEstado, "lstEstado"},
        {lblProgreso, "lblProgreso"},
        {frameWhatsapp, "frameWhatsapp"},
        {CmdCopiar, "CmdCopiar"},
        {lblAviso, "lblAviso"},
        {cmdEnviarWhatsapp, "cmdEnviarWhatsapp"},
        {cmdConsultarContacto, "cmdConsultarContacto"},
        {cmdSalir, "cmdSalir"},
        {cmdPegar, "cmdPegar"},
        {CmdBuscar, "CmdBuscar"},
        {cmdAbrirImg, "cmdAbrirImg"},
        {frmEspera, "frmEspera"},
    };
    for (const auto &[control, nombre] : nombres)
        control->setObjectName(QLatin1String(nombre));

    // The window sees every key before the focused box does; the boxes report losing and taking focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------------
// Boxes

QList<QWidget *> FrmEnviar::txtfields()
{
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

// ---------------------------------------------------------------------------------------------------
// Load and unload

void FrmEnviar::Cargar()
{
    if (m_cargado)
        return;
    m_cargado = true;

    StepRunner r = StepRunner::saltando(QStringLiteral("Form_Load"));
    r([&] {
        if (pSilencioso)
            setWindowState(windowState() | Qt::WindowMinimized);
    });
    r([&] { ConvierteReporte(); });
    r([&] { GeneraLinkPresupuesto = Cfg(QStringLiteral("GeneralinkPrespuesto")); });
    r([&] { CargaCuentaCorreo(); });
    r([&] { CargaMensaje(); });
    r([&] {
        if (Texto(QStringLiteral("De")).trimmed().isEmpty())
            setTexto(QStringLiteral("De"), m_cuenta.DePorDefecto);
    });
    r([&] { txtfields(3)->setVisible(true); });
    r([&] { VerificarContacto(); });
}

void FrmEnviar::CargaCuentaCorreo()
{
    m_cuenta = CuentaCorreo();
    m_cuenta = LeeCuentaCorreo(gUsuario);
    gUtilidades.PreparaFormulario(this, false);
    gDestinatarios = QStringList{QString()};

    WebBrowser->setAcceptDrops(false);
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
    if (Texto(QStringLiteral("Mensaje")).trimmed().isEmpty()) {
        QString texto;
        if (!EsProgramaFacturacionAutomatica()) {
            QString aux;
            Cfg(ClaveUltimoMensaje(), &aux);
            texto = aux;
        }
        if (texto.contains(QLatin1String("http:"), Qt::CaseInsensitive))
            texto.clear();
        setTexto(QStringLiteral("Mensaje"), texto);
    }
    if (Texto(QStringLiteral("Mensaje")).trimmed().isEmpty())
        setTexto(QStringLiteral("Mensaje"),
                 QStringLiteral("\r\n\r\n") + Cfg(QStringLiteral("Nombre")).trimmed());
}

void FrmEnviar::Descargar()
{
    if (m_descargado)
        return;
    StepRunner r = StepRunner::saltando(QStringLiteral("Form_Unload"));
    r([&] {
        gPara = textoCaja(ControlCampos::Control(m_txtfields, 1));
        gAsunto = textoCaja(ControlCampos::Control(m_txtfields, 2));
        gMensaje = textoCaja(ControlCampos::Control(m_txtfields, 3));
    });
    pSalir = true;
    if (!ConservarTemporales) {
        Rtf_Html_EliminarTemp(ArchivoWeb);
        EnvioManual = false;
    }
    BorraTemporales();
    m_descargado = true;
    QDialog::done(QDialog::Rejected);
    if (instanciaActual() == this) {
        instanciaActual() = nullptr;
        // Closed from inside a send (the success notice runs an event loop): the send still uses
        // the window, so it is deleted when the send is over.
        if (m_enviando)
            m_borrarPendiente = true;
        else
            deleteLater();
    }
}

void FrmEnviar::Rtf_Html_EliminarTemp(const QString &) {}

namespace
{

// A PDF without its end-of-file mark near its end was cut while it was written (a full disk): it must
// not leave as the document.
bool PdfCompleto(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16 || !f.read(5).startsWith("%PDF-"))
        return false;
    const qint64 cola = qMin<qint64>(f.size(), 2048);
    return f.seek(f.size() - cola) && f.read(cola).contains("%%EOF");
}

bool EnCarpetaTemporal(const QString &ruta)
{
    const QString carpeta = QFileInfo(CarpetaTemporal()).canonicalFilePath();
    return !carpeta.isEmpty() && QFileInfo(ruta).canonicalPath() == carpeta;
}

} // namespace

void FrmEnviar::ConvierteReporte()
{
    if (!archAdjunto.contains(QLatin1String(".RPT"), Qt::CaseInsensitive))
        return;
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
    m_temporales.clear();
}

void FrmEnviar::showEvent(QShowEvent *evento)
{
    Cargar();
    QDialog::showEvent(evento);
}

void FrmEnviar::closeEvent(QCloseEvent *evento)
{
    // While the server is being waited for, the window stays: the send's outcome still has to be told
    // and logged.
    if (m_esperandoServidor) {
        evento->ignore();
        return;
    }
    Descargar();
    evento->accept();
}

void FrmEnviar::reject()
{
    // Esc: the exit button in the e-mail layout, nothing in the WhatsApp layout.
    if (!ModoWhatsapp() && !m_esperandoServidor)
        cmdExit_Click();
}

// ---------------------------------------------------------------------------------------------------
// Keys

bool FrmEnviar::ProcesaTecla(int tecla)
{
    if (tecla != Qt::Key_F2 && tecla != Qt::Key_F5 && tecla != Qt::Key_Escape)
        return false;
    if (m_esperandoServidor)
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
    }
    return true;
}

bool FrmEnviar::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->modifiers() == Qt::NoModifier && ProcesaTecla(k->key()))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (objeto == Image1) {
            Image1_Click();
            return true;
        }
        if (objeto == Image2) {
            Image2_Click();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (objeto == TxtNombre)
            TxtNombre_GotFocus();
        else if (objeto == TxtCargo)
            TxtCargo_GotFocus();
        else if (objeto == TxtTelefono)
            TxtTelefono_GotFocus();
        break;
    case QEvent::FocusOut: {
        auto *w = qobject_cast<QWidget *>(objeto);
        if (w && m_txtfields.contains(w))
            txtfields_LostFocus(ControlCampos::Indice(w));
        else if (objeto == TxtNombre)
            TxtNombre_LostFocus();
        else if (objeto == TxtCargo)
            TxtCargo_LostFocus();
        else if (objeto == TxtTelefono)
            TxtTelefono_LostFocus();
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
    if (Index != 1 || m_descargado)
        return;
    VerificarContacto();
    ObtenerLink(QString(), QString(), QString(), true, QString(), QString());
}

// ---------------------------------------------------------------------------------------------------
// Buttons

void FrmEnviar::cmdSend_Click()
{
    Cargar();
    gModoEnvio = chkAutomatico->checkState() != Qt::Unchecked ? 1 : 0;
    if (Texto(QStringLiteral("Asunto")).trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe informar el asunto del mensaje"), Botones::IconoInformacion,
               QStringLiteral("Aviso al operador!"));
        if (QWidget *w = txtfields(2))
            w->setFocus();
        return;
    }
    EnviarDorvik();
}

void FrmEnviar::cmdExit_Click()
{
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
    if (dynamic_cast<QtOperatorDialogs *>(&dialogs())) {
        const QStringList elegidos = QFileDialog::getOpenFileNames(this, titulo, QString(), filtro);
        if (elegidos.size() == 1) {
            devuelto = elegidos.first();
        } else if (elegidos.size() > 1) {
            devuelto = QFileInfo(elegidos.first()).absolutePath();
            for (const QString &e : elegidos)
                devuelto += QChar(0) + QFileInfo(e).fileName();
        }
    } else {
        devuelto = dialogs().openFileName(titulo, QString(), filtro);
    }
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
    for (const QString &a : archivos) {
        if (txtAttach->text().isEmpty())
            txtAttach->setText(a);
        else
            txtAttach->setText(txtAttach->text() + QLatin1Char(';') + a);
    }
}

void FrmEnviar::CmdAbrir_Click()
{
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
// Send

std::unique_ptr<CorreoSmtp> FrmEnviar::getDorvik()
{
    return std::make_unique<CorreoSmtp>();
}

namespace
{

// What the operator is told of a send that did not reach the server, one row per outcome: the text
// (the outcome's addresses or files follow it, one per line), the buttons and icon, and the title.
struct AvisoEnvioFallido {
    EstadoEnvio estado;
    const char *texto;
    int botones;
    const char *titulo;
};

const AvisoEnvioFallido kAvisos[] = {
    {EstadoEnvio::SinRemitente, "Por favor escriba el Email De, y vuelva a intentar",
     Botones::IconoInformacion, "Aviso al operador"},
    {EstadoEnvio::RemitenteInvalido,
     "La dirección del remitente (De) no es una dirección de correo válida, corríjala y vuelva a intentar:",
     Botones::IconoInformacion, "Aviso al operador"},
    {EstadoEnvio::DestinatarioInvalido,
     "No se ha podido agregar los destinatarios el correo con los parametros indicados, verifiquelo y "
     "vuelva a intentarlo",
     Botones::IconoCritico, "Aviso al operador"},
    {EstadoEnvio::AdjuntoIlegible,
     "No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
     Botones::IconoCritico, "Aviso al operador"},
    {EstadoEnvio::SinAutenticar,
     "No se ha podido autenticar en el server SMTP con los parametros indicados\r\nVerifique los puertos "
     "habituales son: 587 465 25 verifique tambien usuario y contraseña\r\ny vuelva a intentarlo",
     Botones::IconoCritico, "Aviso al operador"},
    {EstadoEnvio::NoCreado,
     "No se ha podido crear el correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
     Botones::IconoCritico, "Aviso al operador"},
    {EstadoEnvio::DireccionNoAscii,
     "El servidor de correo no admite letras con acento ni otros signos antes de la @ de una dirección. "
     "Escriba estas direcciones sin ellos, o use otras:",
     Botones::IconoInformacion, "Aviso al operador"},
};

// Transport faults, by the error number the mail component raises.
struct AvisoError {
    long numero;
    const char *titulo;
    const char *texto;
};

const AvisoError kErrores[] = {
    {3749, "Aviso al Operador",
     "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta"},
    {CorreoSmtp::ErrorConexion, "Error al enviar correo", " No hay conexión a internet. Proceso cancelado."},
    {CorreoSmtp::ErrorFaltanDatos, "Error al enviar correo", "Faltan Datos. Verifique su Configuracion"},
    {CorreoSmtp::ErrorCredenciales, " No se envió el correo ",
     "La dirección de correo y/o la contraseña\r\nno son correctas."},
};

} // namespace

// Every send of the window is this one procedure: the boxes are read, the send unit builds the
// message and sends it on a worker thread while the window shows its state, and each outcome is told
// to the operator as the table above (or the outcome and log of a message that reached the server)
// says. Contacts are recorded only once the server accepted the message.
bool FrmEnviar::EnviarDorvik()
{
    Cargar();
    if (m_enviando)
        return false;
    m_enviando = true;
    struct FinDeEnvio {
        FrmEnviar *f;
        ~FinDeEnvio()
        {
            f->m_enviando = false;
            f->m_paraRegistro.clear();
            f->m_notaRegistro.clear();
            if (f->m_borrarPendiente)
                f->deleteLater();
        }
    } fin{this};
    QPointer<FrmEnviar> yo(this);

    StepRunner::saltando(QStringLiteral("EnviarDorvik"))([&] {
        if (!EsProgramaFacturacionAutomatica())
            GrabaDfg(ClaveUltimoMensaje(), QString(), Texto(QStringLiteral("Mensaje")), false,
                     QStringLiteral("DATOS"), true, false);
    });

    ServidorSmtp servidor;
    DatosCorreo datos;
    std::unique_ptr<CorreoSmtp> correo;
    try {
        servidor = ElijeServidorSmtp(m_cuenta, Cfg(QStringLiteral("email_puerto")));
        datos = DatosDelEnvio();
        correo = getDorvik();
    } catch (const ErrorSistema &e) {
        ResultadoEnvio r;
        r.numeroError = e.Numero;
        r.detalle = e.Descripcion;
        AvisaResultado(r);
        return false;
    }
    if (!correo) {
        if (!pSilencioso)
            MsgBox(QStringLiteral("No se encuentra la biblioteca Tavrimo.DLL o la misma no esta registrada "
                                  "correctamente, verifiquelo y vuelva a intentarlo"),
                   Botones::IconoCritico, kTituloAviso);
        return false;
    }
    const ArmadoCorreo armado = ArmaMensajeCorreo(m_cuenta, datos);
    if (!armado.ok) {
        AvisaResultado(armado.resultado);
        return false;
    }
    m_cuerpoHtml = armado.mensaje.html;

    cmdSend->setEnabled(false);
    lstEstado->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window keeps painting and shows the send's state; what the operator could change waits.
    const QList<QWidget *> enEspera{frameMetodo, frameEmail, frameMensaje, CmdConsultar, cmdExit};
    for (QWidget *w : enEspera)
        w->setEnabled(false);
    m_esperandoServidor = true;
    correo->setTiempoEspera(TiempoEsperaCorreo());
    const CuentaCorreo cuenta = m_cuenta;
    const MensajeCorreo mensaje = armado.mensaje;
    CorreoSmtp *componente = correo.get();
    const ResultadoEnvio r = EnviaSinBloquear([=] {
        return EnviaCorreo(*componente, servidor, cuenta, mensaje,
                           [yo](const QString &estado, int porcentaje) {
                               QMetaObject::invokeMethod(
                                   yo,
                                   [yo, estado, porcentaje] {
                                       if (yo)
                                           yo->MuestraEstado(estado, porcentaje);
                                   },
                                   Qt::QueuedConnection);
                           });
    });
    QApplication::restoreOverrideCursor();
    if (!yo)
        return false;
    m_esperandoServidor = false;
    for (QWidget *w : enEspera)
        w->setEnabled(true);

    if (!r.LlegoAlServidor() && r.estado != EstadoEnvio::NoCreado) {
        // Nothing reached the server: the composer stays open with its data for another attempt.
        cmdSend->setEnabled(true);
        lblProgreso->clear();
        AvisaResultado(r);
        return false;
    }
    if (r.estado == EstadoEnvio::NoCreado)
        AvisaResultado(r);
    else if (r.estado == EstadoEnvio::Enviado || r.estado == EstadoEnvio::EnviadoEnParte)
        TerminaEnvioAceptado(r, mensaje);
    else if (r.detalle.isEmpty())
        EnvioFallido();
    else
        InformaErrorEnvio(r.detalle);
    if (!yo)
        return false;
    FinEnvio();
    if (yo)
        Descargar();
    return false;
}

DatosCorreo FrmEnviar::DatosDelEnvio()
{
    DatosCorreo d;
    d.De = Texto(QStringLiteral("De"));
    d.DeConfigurado = Cfg(QStringLiteral("email_de")).trimmed();
    d.Para = Texto(QStringLiteral("Para"));
    d.Seleccion = gDestinatarios;
    d.Asunto = Texto(QStringLiteral("Asunto"));
    d.Mensaje = Texto(QStringLiteral("Mensaje"));
    d.Adjuntos = txtAttach->text();
    return d;
}

void FrmEnviar::MuestraEstado(const QString &estado, int porcentaje)
{
    if (!estado.isEmpty())
        AgregaEstado(estado);
    if (porcentaje >= 0)
        MuestraProgreso(porcentaje);
}

// The message left: the log's row, the success notice (or which recipients the server refused), and
// one contact per address that received it.
void FrmEnviar::TerminaEnvioAceptado(const ResultadoEnvio &r, const MensajeCorreo &m)
{
    if (m.seleccionMultiple)
        m_paraRegistro = r.aceptados.join(QStringLiteral("; "));
    if (!r.rechazados.isEmpty())
        m_notaRegistro = QStringLiteral(" - Rechazados: ") + r.rechazados.join(QStringLiteral("; "));
    EnvioCorrecto();
    if (!r.rechazados.isEmpty() && !pSilencioso)
        MsgBox(QStringLiteral("El mensaje se envió a:\r\n") + r.aceptados.join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\n\r\nEl servidor de correo rechazó estos destinatarios:\r\n") +
                   r.rechazados.join(QStringLiteral("\r\n")),
               Botones::IconoExclamacion, kTituloAviso);
    // The contact boxes describe the one address typed; a list gives each address its own contact.
    if (m.seleccionMultiple)
        return;
    const bool una = m.destinatarios.size() == 1;
    StepRunner pasos = StepRunner::saltando(QStringLiteral("GrabarContacto"));
    for (const QString &direccion : r.aceptados) {
        pasos([&] {
            ::GrabarContacto(direccion, una ? Marcador::Valor(TxtNombre, Marcador::Nombre) : QString(),
                             una ? Marcador::Valor(TxtCargo, Marcador::Cargo) : QString(),
                             una ? Marcador::Valor(TxtTelefono, Marcador::Celular) : QString(), QString(),
                             QString(), QString());
        });
    }
}

void FrmEnviar::AvisaResultado(const ResultadoEnvio &r)
{
    if (r.estado == EstadoEnvio::SinRemitente || r.estado == EstadoEnvio::RemitenteInvalido) {
        if (QWidget *de = txtfields(0))
            de->setFocus();
    }
    if (pSilencioso)
        return;
    if (r.estado == EstadoEnvio::Error) {
        QString titulo = QStringLiteral(" No se envió el correo. ");
        QString texto = r.detalle;
        for (const AvisoError &e : kErrores) {
            if (e.numero == r.numeroError) {
                titulo = QString::fromUtf8(e.titulo);
                texto = QString::fromUtf8(e.texto);
            }
        }
        MsgBox(texto, Botones::IconoCritico, titulo);
        return;
    }
    for (const AvisoEnvioFallido &a : kAvisos) {
        if (a.estado != r.estado)
            continue;
        QString texto = QString::fromUtf8(a.texto);
        if (!r.detalle.isEmpty() && r.estado == EstadoEnvio::RemitenteInvalido)
            texto += QStringLiteral("\r\n") + r.detalle;
        for (const QString &d : r.direcciones) {
            texto += QStringLiteral("\r\n") + d;
            // A report whose PDF could not be written: say why, not only that the file is missing.
            if (r.estado == EstadoEnvio::AdjuntoIlegible && d == m_pdfFallido &&
                !m_motivoPdfFallido.isEmpty())
                texto += QStringLiteral("\r\nNo se pudo generar el PDF del reporte: ") + m_motivoPdfFallido;
        }
        MsgBox(texto, a.botones, QString::fromUtf8(a.titulo));
        return;
    }
}

// The common ending of a send that reached the server: remember the sender, and close the window.
void FrmEnviar::FinEnvio()
{
    StepRunner r = StepRunner::saltando(QStringLiteral("EnviarDorvik"));
    r([&] { EnvioManual = false; });
    r([&] { cmdSend->setEnabled(true); });
    r([&] { pSalir = true; });
    r([&] {
        if (!MostrarAntes)
            return;
        const QString de = Texto(QStringLiteral("De"));
        if (!de.trimmed().isEmpty() && Cfg(QStringLiteral("email_de")).trimmed().isEmpty())
            GrabaDfg(QStringLiteral("email_de"), de, QString(), false, QStringLiteral("DATOS"), true, false);
    });
}

// ---------------------------------------------------------------------------------------------------
// Outcome and log

void FrmEnviar::EnvioCorrecto()
{
    StepRunner r = StepRunner::saltando(QStringLiteral("EnvioCorrecto"));
    r([&] { RegistrarEnvio(false, QString(), QString(), false); });
    if (!IdEvento.isEmpty()) {
        r([&] { lblProgreso->clear(); });
        r([&] { hide(); });
        return;
    }
    // After a lookup of several addresses, and when refused recipients are told instead, no notice.
    if (gDestinatarios.size() - 1 >= 2 || !m_notaRegistro.isEmpty()) {
        r([&] { lblProgreso->clear(); });
        return;
    }
    r([&] {
        if (pSilencioso)
            return;
        FrmMsgBox aviso(this);
        aviso.Mensaje = QStringLiteral("Mensaje Enviado correctamente");
        aviso.Titulo = QStringLiteral("Aviso del mail");
        aviso.Espera = 2;
        aviso.exec();
    });
    r([&] { lblProgreso->clear(); });
}

void FrmEnviar::EnvioFallido()
{
    InformaErrorEnvio(QStringLiteral("No se pudo enviar el correo, verifique la configuracion de la cuenta"));
}

void FrmEnviar::InformaErrorEnvio(const QString &TextoError)
{
    if (MostrarAntes && !pSilencioso)
        MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + TextoError,
               Botones::OK, QString());
    lblProgreso->clear();
    cmdSend->setEnabled(true);
    RegistrarEnvio(true, TextoError, QString(), false);
}

void FrmEnviar::RegistrarEnvio(bool HayError, const QString &TextoError, const QString &CodigoActivador,
                               const QVariant &esWhatsapp)
{
    const bool whatsapp = esWhatsapp.toBool();
    StepRunner r = StepRunner::reportando(QStringLiteral("RegistrarEnvio"));
    Recordset rs;
    if (!r([&] {
            gConexion.AbrirRecordset(QStringLiteral("select top 1 * from v_ma_emailmov"), rs,
                                     Cursor::Dinamico, Bloqueo::Optimista);
        }))
        return;
    if (!r([&] { rs.AddNew(); }))
        return;

    // The log's texts are cut to its columns' widths, where a long list would be refused.
    QString para = m_paraRegistro.isEmpty() ? textoCaja(ControlCampos::Control(m_txtfields, 1))
                                            : m_paraRegistro.left(1000);
    if (whatsapp) {
        para = txtParaWhatsapp->text();
        para.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
        para = gUtilidades.LimpiaTexto(para);
    }
    const QList<QPair<const char *, std::function<QVariant()>>> columnas = {
        {"De", [&] { return QVariant(whatsapp ? gUsuario : textoCaja(txtfields(0))); }},
        {"Para", [&] { return QVariant(para); }},
        {"Asunto",
         [&] {
             return QVariant(whatsapp ? QStringLiteral("Enviado Via Whatsapp") : textoCaja(txtfields(2)));
         }},
        {"Mensaje",
         [&] { return QVariant(whatsapp ? txtMensajeWhatsapp->toPlainText() : textoCaja(txtfields(3))); }},
        {"Adjunto", [&] { return QVariant(whatsapp ? QString() : txtAttach->text()); }},
        {"CodigoActivador", [&] { return QVariant(CodigoActivador); }},
        {"fechahora", [&] { return QVariant(FechaServidor()); }},
        {"Usuario", [&] { return QVariant(gUsuario); }},
        {"TC", [&] { return QVariant(TC); }},
        {"IdComprobante", [&] { return QVariant(IdComprobante); }},
        {"status",
         [&] { return QVariant((HayError ? TextoError : QStringLiteral("OK") + m_notaRegistro).left(255)); }},
        {"Cuenta", [&] { return QVariant(Cuenta); }},
        {"CuentaEmail",
         [&] { return QVariant(whatsapp ? QStringLiteral("Whatsapp") : m_cuenta.UsuarioCorreo); }},
        {"Tipo", [&] { return QVariant(QStringLiteral("E")); }},
    };
    for (const auto &[columna, valor] : columnas) {
        if (!r([&] { rs.AsignarValor(QString::fromLatin1(columna), valor()); }))
            return;
    }
    if (!r([&] { rs.Update(); }))
        return;
    r([&] { rs.Close(); });
}

void FrmEnviar::MuestraProgreso(int porcentaje)
{
    lblProgreso->setText(QString::number(porcentaje) + QLatin1Char('%'));
}

void FrmEnviar::AgregaEstado(const QString &texto)
{
    lstEstado->addItem(texto);
    lstEstado->setCurrentRow(lstEstado->count() - 1);
    lstEstado->scrollToBottom();
    lstEstado->clearSelection();
}
