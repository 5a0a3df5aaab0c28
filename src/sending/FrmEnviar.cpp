#include "FrmEnviar.h"

#include "eMailAux.h"
#include "ConexionDatos.h"
#include "ControlCampos.h"
#include "CorreoSmtp.h"
#include "Dialogos.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "Utilidades.h"
#include "ArchivoTemporal.h"
#include "Configuracion.h"
#include "FrmMsgBox.h"
#include "SqlBuilders.h"
#include "StepRunner.h"
#include "VariablesGlobales.h"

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
const QString kSeleccionMultiple = QStringLiteral("Seleccion Multiple");

QPointer<FrmEnviar> &instanciaActual()
{
    static QPointer<FrmEnviar> p;
    return p;
}

QString textoDe(const QVariant &v)
{
    return gUtilidades.ValorTexto(v);
}

// Leading digits of a text as a number; 0 when there are none.
int numeroInicial(const QString &texto)
{
    const QString t = texto.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit() && n < 9)
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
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
// Account and server choice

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

CuentaCorreo LeeCuentaCorreo(const QString &usuario)
{
    CuentaCorreo c;
    Recordset rs;
    if (gConexion.ExisteRegistro(QStringLiteral("ta_usuarios"), usuario, QStringLiteral("nombre"), &rs)) {
        c.ServidorCorreo = textoDe(rs.Valor(QStringLiteral("eMail_Server")));
        c.UsuarioCorreo = textoDe(rs.Valor(QStringLiteral("email_usuario")));
        c.ClaveCorreo = textoDe(rs.Valor(QStringLiteral("email_Password")));
        c.OtroServidor = textoDe(rs.Valor(QStringLiteral("email_ServerOtro")));
        c.DePorDefecto = textoDe(rs.Valor(QStringLiteral("email_de")));
    }
    rs.Close();
    const auto completa = [](QString &variable, const char *clave) {
        if (variable.trimmed().isEmpty())
            variable = Cfg(QString::fromLatin1(clave)).trimmed();
    };
    completa(c.ServidorCorreo, "email_server");
    completa(c.UsuarioCorreo, "email_usuario");
    completa(c.ClaveCorreo, "email_password");
    completa(c.OtroServidor, "eMail_OtroServer");
    if (c.UsuarioCorreo.trimmed().isEmpty()) {
        c.UsuarioCorreo = InstallationSettings::text(QStringLiteral("CuentaEnvioDefecto")).trimmed();
        c.ServidorCorreo = QStringLiteral("Otro");
        c.ClaveCorreo = InstallationSettings::text(QStringLiteral("ClaveEnvioDefecto"));
        c.OtroServidor = InstallationSettings::text(QStringLiteral("ServidorEnvioDefecto")).trimmed();
    }
    if (c.DePorDefecto.trimmed().isEmpty())
        c.DePorDefecto = Cfg(QStringLiteral("eMail_De")).trimmed();
    return c;
}

ServidorSmtp ElijeServidorSmtp(const CuentaCorreo &cuenta, const QString &puertoConfigurado)
{
    ServidorSmtp s;
    const int puerto = numeroInicial(puertoConfigurado);
    if (cuenta.ServidorCorreo.trimmed().compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0) {
        s.host = InstallationSettings::text(QStringLiteral("ServidorSmtpHotmail")).trimmed();
        s.puerto = puerto == 0 ? 25 : puerto;
    } else if (cuenta.ServidorCorreo.trimmed().compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0) {
        s.host = InstallationSettings::text(QStringLiteral("ServidorSmtpGmail")).trimmed();
        s.puerto = puerto == 0 ? 465 : puerto;
    } else {
        s.host = cuenta.OtroServidor;
        s.puerto = puerto;
        const QString defecto = InstallationSettings::text(QStringLiteral("CuentaEnvioDefecto")).trimmed();
        if (cuenta.UsuarioCorreo.trimmed().compare(defecto, Qt::CaseInsensitive) == 0)
            s.puerto = 465;
    }
    return s;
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
    r([&] {
        if (!archAdjunto.contains(QLatin1String(".RPT"), Qt::CaseInsensitive))
            return;
        QString extension = QStringLiteral("PDF");
        const QString pdf = ArchivoTemporal(QString(), extension);
        // A failed export must not leave the empty placeholder behind: the send then finds no file
        // and stops instead of sending without the document.
        if (!ExportaReporte(archAdjunto, pdf, 31))
            QFile::remove(pdf);
        archAdjunto = pdf;
        txtAttach->setText(pdf);
    });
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

void FrmEnviar::showEvent(QShowEvent *evento)
{
    Cargar();
    QDialog::showEvent(evento);
}

void FrmEnviar::closeEvent(QCloseEvent *evento)
{
    Descargar();
    evento->accept();
}

void FrmEnviar::reject()
{
    // Esc: the exit button in the e-mail layout, nothing in the WhatsApp layout.
    if (!ModoWhatsapp())
        cmdExit_Click();
}

// ---------------------------------------------------------------------------------------------------
// Keys

bool FrmEnviar::ProcesaTecla(int tecla)
{
    if (tecla != Qt::Key_F2 && tecla != Qt::Key_F5 && tecla != Qt::Key_Escape)
        return false;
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
            if (f->m_borrarPendiente)
                f->deleteLater();
        }
    } fin{this};
    QPointer<FrmEnviar> yo(this);
    bool punteroOcupado = false;
    const auto restaura = [&] {
        if (punteroOcupado)
            QApplication::restoreOverrideCursor();
        punteroOcupado = false;
        if (yo)
            cmdSend->setEnabled(true);
    };
    const auto aviso = [&](const QString &texto, int icono, const QString &titulo = kTituloAviso) {
        if (!pSilencioso)
            MsgBox(texto, icono, titulo);
    };

    try {
        if (!EsProgramaFacturacionAutomatica())
            GrabaDfg(ClaveUltimoMensaje(), QString(), Texto(QStringLiteral("Mensaje")), false,
                     QStringLiteral("DATOS"), true, false);
        GrabarContacto(QString(), QString(), QString());

        const ServidorSmtp servidor = ElijeServidorSmtp(m_cuenta, Cfg(QStringLiteral("email_puerto")));
        std::unique_ptr<CorreoSmtp> correo = getDorvik();
        if (!correo) {
            aviso(QStringLiteral("No se encuentra la biblioteca Tavrimo.DLL o la misma no esta registrada "
                                 "correctamente, verifiquelo y vuelva a intentarlo"),
                  Botones::IconoCritico);
            return false;
        }
        if (!correo->Conectar(servidor.host, m_cuenta.UsuarioCorreo, m_cuenta.ClaveCorreo, servidor.puerto)) {
            aviso(
                QStringLiteral("No se ha podido autenticar en el server SMTP con los parametros indicados\r\n"
                               "Verifique los puertos habituales son: 587 465 25 verifique tambien usuario "
                               "y contraseña\r\ny vuelva a intentarlo"),
                Botones::IconoCritico);
            return false;
        }

        cmdSend->setEnabled(false);
        lstEstado->clear();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        punteroOcupado = true;

        if (!correo->Crear()) {
            aviso(
                QStringLiteral("No se ha podido crear el correo con los parametros indicados, verifiquelo y "
                               "vuelva a intentarlo"),
                Botones::IconoCritico);
        } else {
            // The account's login is the sender; "De" (or the company's sender) is where replies go.
            const QString de = Texto(QStringLiteral("De"));
            const QString deConfigurado = Cfg(QStringLiteral("email_de")).trimmed();
            if (de.contains(QLatin1Char('@'))) {
                correo->setRemitente(m_cuenta.UsuarioCorreo);
                correo->setResponderA(de);
            } else if (!deConfigurado.isEmpty()) {
                correo->setRemitente(m_cuenta.UsuarioCorreo);
                correo->setResponderA(deConfigurado);
            } else {
                restaura();
                aviso(QStringLiteral("Por favor escriba el Email De, y vuelva a intentar"),
                      Botones::IconoInformacion);
                txtfields(0)->setFocus();
                return false;
            }

            // Every recipient must be accepted: a send to part of the list is not made. A multiple
            // selection of the lookup sends to each chosen address.
            const QString paraCaja = Texto(QStringLiteral("Para"));
            QStringList lista;
            if (paraCaja.trimmed().compare(kSeleccionMultiple, Qt::CaseInsensitive) == 0 &&
                gDestinatarios.size() > 1)
                lista = gDestinatarios.mid(1);
            else
                lista = paraCaja.trimmed().split(QLatin1Char(';'));
            QStringList rechazadas;
            int aceptadas = 0;
            for (const QString &p : std::as_const(lista)) {
                if (p.trimmed().isEmpty())
                    continue;
                if (correo->AgregarDestinatario(p.trimmed()))
                    ++aceptadas;
                else
                    rechazadas << p.trimmed();
            }
            if (!rechazadas.isEmpty() || aceptadas == 0) {
                restaura();
                QString texto = QStringLiteral("No se ha podido agregar los destinatarios el correo con los "
                                               "parametros indicados, verifiquelo y vuelva a intentarlo");
                if (!rechazadas.isEmpty())
                    texto += QStringLiteral("\r\n") + rechazadas.join(QStringLiteral("; "));
                aviso(texto, Botones::IconoCritico);
                return false;
            }

            correo->setMotivo(Texto(QStringLiteral("Asunto")));
            QString mensaje = Texto(QStringLiteral("Mensaje"));
            m_cuerpoHtml = TextoAHtml(mensaje);
            static const std::pair<const char *, const char *> acentos[] = {
                {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}};
            for (const auto &[con, sin] : acentos)
                m_cuerpoHtml.replace(QString::fromUtf8(con), QLatin1String(sin), Qt::CaseInsensitive);
            correo->setMensajeTexto(gUtilidades.LimpiaTexto(Texto(QStringLiteral("Mensaje"))));
            correo->setMensajeHTML(gUtilidades.LimpiaTexto(m_cuerpoHtml));

            // Every attachment must be read: a message never leaves without its document.
            bool adjuntos = true;
            const QString adjunto = txtAttach->text();
            if (!adjunto.trimmed().isEmpty()) {
                for (const QString &p : adjunto.trimmed().split(QLatin1Char(';'))) {
                    if (p.trimmed().isEmpty())
                        continue;
                    if (!correo->Adjuntar(p.trimmed())) {
                        aviso(
                            QStringLiteral("No se ha podido Adjuntar al correo con los parametros indicados, "
                                           "verifiquelo y vuelva a intentarlo\r\n") +
                                p.trimmed(),
                            Botones::IconoCritico);
                        adjuntos = false;
                        break;
                    }
                }
            }
            if (adjuntos) {
                if (correo->Enviar())
                    EnvioCorrecto();
                else
                    EnvioFallido();
            }
        }
        if (!yo)
            return false;
        FinEnvio();
        restaura();
        if (yo)
            Descargar();
    } catch (const ErrorSistema &e) {
        restaura();
        QString titulo = QStringLiteral(" No se envió el correo. ");
        QString texto = e.Descripcion;
        switch (e.Numero) {
        case 3749:
            titulo = QStringLiteral("Aviso al Operador");
            texto =
                QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuración "
                               "de su Cuenta");
            break;
        case CorreoSmtp::ErrorConexion:
            titulo = QStringLiteral("Error al enviar correo");
            texto = QStringLiteral(" No hay conexión a internet. Proceso cancelado.");
            break;
        case CorreoSmtp::ErrorFaltanDatos:
            titulo = QStringLiteral("Error al enviar correo");
            texto = QStringLiteral("Faltan Datos. Verifique su Configuracion");
            break;
        case CorreoSmtp::ErrorCredenciales:
            titulo = QStringLiteral(" No se envió el correo ");
            texto = QStringLiteral("La dirección de correo y/o la contraseña\r\nno son correctas.");
            break;
        default:
            break;
        }
        if (yo && !pSilencioso)
            MsgBox(texto, Botones::IconoCritico, titulo);
    }
    return false;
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
    if (gDestinatarios.size() - 1 >= 2) {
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

    QString para = textoCaja(ControlCampos::Control(m_txtfields, 1));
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
        {"status", [&] { return QVariant(HayError ? TextoError : QStringLiteral("OK")); }},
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
