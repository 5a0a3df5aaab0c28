/*
 * A fixed-size FTP client dialog. The constructor lays out its controls from twip coordinates and
 * wires them; Form_Load then creates the cFTP session and fills the connection fields from saved
 * settings. Each command acts through mFTP and then reloads the listing with CargarListaArchivos.
 * While the session reports itself busy, ocupada() makes the commands do nothing. A close asked
 * for at that time sets m_cerrarPendiente and cancels the transfer, and the window closes through
 * cierraSiPendiente once the running command returns. Rows keep the server's raw names, which the
 * commands look up in mFTP->Directory() to tell files from folders.
 */
#include "frmMainFTP.h"

#include "AjustesUsuario.h"
#include "Dialogos.h"
#include "ErrorSistema.h"
#include "FrmMsg.h"
#include "Utilidades.h"
#include "cFTP.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace
{

// Designed in twips (1/1440 inch); the screens are 96 dots per inch.
constexpr int px(int twips)
{
    // Example: 1440 twips are one inch, and 1440 / 15 = 96 pixels; the dialog's 8895-twip width
    // gives 593 pixels. The division truncates.
    return twips / 15;
}

QRect Tw(int izquierda, int arriba, int ancho, int alto)
{
    return QRect(px(izquierda), px(arriba), px(ancho), px(alto));
}

const QString kPadre = QStringLiteral("..");
const QString kMarcaDirectorio = QStringLiteral("< DIRECTORIO >");

template <class T> T *Control(QWidget *padre, const char *nombre, const QRect &r)
{
    auto *c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setGeometry(r);
    return c;
}

QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    auto *l = Control<QLabel>(padre, nombre, r);
    l->setText(texto);
    return l;
}

QPushButton *Boton(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    auto *b = Control<QPushButton>(padre, nombre, r);
    b->setText(texto);
    // Without auto-default, pressing Enter in a field such as the folder box does not press a
    // button of the dialog.
    b->setAutoDefault(false);
    return b;
}

QRadioButton *Opcion(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    auto *o = Control<QRadioButton>(padre, nombre, r);
    o->setText(texto);
    return o;
}

// A listing that takes longer than this offers "Cancelar"; a quick one does not flash the button.
constexpr int kEsperaOfreceCancelar = 300; // ms

// Two decimals with the locale's separators; for example, 2500 ms reads "2.50" in an English
// locale.
QString Segundos(qint64 milisegundos)
{
    // "###,##0.00"
    return QLocale().toString(double(milisegundos) / 1000.0, 'f', 2);
}

} // namespace

const QString frmMainFTP::kAplicacion = QStringLiteral("VAVIVOdodavi");
const QString frmMainFTP::kSeccion = QStringLiteral("Settings");

void SeparaServidor(const QString &texto, QString *servidor, int *puerto)
{
    // Accepts a host without colons, or a bracketed one, then a colon and one to five digits.
    // "servidor:2121" gives host "servidor" and port 2121, and "[a:b]:990" gives "a:b" and 990. A
    // port outside 1..65535, as in "servidor:0", or a text that does not match, leaves the whole
    // trimmed text as host with port 21.
    static const QRegularExpression conPuerto(QStringLiteral(R"(^(\[[^\]]+\]|[^:]+):(\d{1,5})$)"));
    const QString t = texto.trimmed();
    *servidor = t;
    *puerto = 21;
    const auto m = conPuerto.match(t);
    if (!m.hasMatch())
        return;
    const int p = m.captured(2).toInt();
    if (p < 1 || p > 65535)
        return;
    QString host = m.captured(1);
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    *servidor = host;
    *puerto = p;
}

QString FechaHoraGeneral(const QDateTime &momento)
{
    // The same day-first, 24-hour format serves the window title and the date column.
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

frmMainFTP::frmMainFTP(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMainFTP"));
    setWindowTitle(QStringLiteral("No Conectado"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    QFont letra = font();
    letra.setPointSize(8);
    setFont(letra);
    setFixedSize(px(8895), px(7335));
    move(px(2400), px(480));

    FrameConexion = Control<QGroupBox>(this, "FrameConexion", Tw(120, 0, 8655, 2655));
    FrameConexion->setTitle(QStringLiteral("Propiedades de Conexion"));
    Label1 = Etiqueta(FrameConexion, "Label1", QStringLiteral("Server:"), Tw(120, 360, 975, 255));
    txtServer = Control<QLineEdit>(FrameConexion, "txtServer", Tw(1200, 360, 2295, 285));
    Label2 = Etiqueta(FrameConexion, "Label2", QStringLiteral("Usuario:"), Tw(3720, 360, 855, 255));
    txtUser = Control<QLineEdit>(FrameConexion, "txtUser", Tw(4560, 360, 1935, 285));
    Label3 = Etiqueta(FrameConexion, "Label3", QStringLiteral("Password:"), Tw(3720, 720, 975, 255));
    txtPassword = Control<QLineEdit>(FrameConexion, "txtPassword", Tw(4560, 720, 1935, 285));
    txtPassword->setEchoMode(QLineEdit::Password);

    FrameTransferencia = Control<QGroupBox>(FrameConexion, "FrameTransferencia", Tw(240, 840, 3375, 855));
    FrameTransferencia->setTitle(QStringLiteral("Modo de Transferecia de archivos"));
    optBin = Opcion(FrameTransferencia, "optBin", QStringLiteral("Transferencia de archivos binarios"),
                    Tw(120, 240, 3135, 255));
    optAscii = Opcion(FrameTransferencia, "optAscii", QStringLiteral("Transferencia de archivos ASCII"),
                      Tw(120, 480, 3135, 255));
    // Binary is marked before the session exists; Form_Load sets both marks again once the modes
    // are applied.
    optBin->setChecked(true);

    FrameModo = Control<QGroupBox>(FrameConexion, "FrameModo", Tw(240, 1680, 3375, 855));
    FrameModo->setTitle(QStringLiteral("Modo de conexion"));
    optActive = Opcion(FrameModo, "optActive", QStringLiteral("Conexion Activa"), Tw(120, 240, 2535, 255));
    optPassive = Opcion(FrameModo, "optPassive", QStringLiteral("Conexion Pasiva"), Tw(120, 480, 2535, 255));

    Label4 = Etiqueta(FrameConexion, "Label4", QStringLiteral("Proxy:"), Tw(3840, 1680, 855, 255));
    TxtProxy = Control<QLineEdit>(FrameConexion, "TxtProxy", Tw(4680, 1680, 1815, 285));
    TxtProxy->setEchoMode(QLineEdit::Password);
    Label5 = Etiqueta(FrameConexion, "Label5", QStringLiteral("Password:"), Tw(3840, 2040, 855, 255));
    TxtProxyPass = Control<QLineEdit>(FrameConexion, "TxtProxyPass", Tw(4680, 2040, 1815, 285));
    TxtProxyPass->setEchoMode(QLineEdit::Password);
    cmdConnect = Boton(FrameConexion, "cmdConnect", QStringLiteral("&Conectar"), Tw(7080, 960, 1455, 375));
    cmdDisconnect =
        Boton(FrameConexion, "cmdDisconnect", QStringLiteral("&Desconectar"), Tw(7080, 1440, 1455, 375));

    TxtDir = Control<QLineEdit>(this, "TxtDir", Tw(120, 2760, 8655, 285));
    lv = Control<QTreeWidget>(this, "lv", Tw(120, 3060, 8655, 2715));
    lv->setRootIsDecorated(false);
    lv->setUniformRowHeights(true);
    lv->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Last Accessed"),
                         QStringLiteral("Attributes")});
    lv->setColumnWidth(0, px(3000));
    // Wide enough for the directory mark in the dialog font, whatever the font's metrics.
    lv->setColumnWidth(1, std::max(px(1500), lv->fontMetrics().horizontalAdvance(kMarcaDirectorio) + 16));
    lv->setColumnWidth(2, px(2000));
    lv->setColumnWidth(3, px(1500));
    lv->setIconSize(QSize(16, 16));
    // Double clicks are caught through the viewport's events; eventFilter handles them.
    lv->viewport()->installEventFilter(this);

    cmdDownload =
        Boton(this, "cmdDownload", QStringLiteral("Bajar Archivo del Servidor"), Tw(120, 5880, 2175, 375));
    cmdDelete = Boton(this, "cmdDelete", QStringLiteral("Eliminar Item"), Tw(2400, 5880, 1935, 375));
    cmdRefresh = Boton(this, "cmdRefresh", QStringLiteral("Refrescar Lista"), Tw(6600, 5880, 2175, 375));
    cmdUpload = Boton(this, "cmdUpload", QStringLiteral("Subir Archivo al Server"), Tw(120, 6360, 2175, 375));
    cmdRename = Boton(this, "cmdRename", QStringLiteral("Renombrar Archivo"), Tw(2400, 6360, 1935, 375));
    cmdCreateDir =
        Boton(this, "cmdCreateDir", QStringLiteral("Crear un Directorio"), Tw(6600, 6360, 2175, 375));
    // The bar leaves room for the button that stops a transfer; both show only while one runs.
    pb = Control<QProgressBar>(this, "pb", Tw(120, 6840, 7080, 375));
    pb->setVisible(false);
    cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("Cancelar"), Tw(7320, 6840, 1455, 375));
    cmdCancelar->setVisible(false);

    // These lambdas run only on later clicks, after Form_Load, at the end of the constructor, has
    // created mFTP.
    connect(optActive, &QRadioButton::clicked, this, [this] { mFTP->SetModeActive(); });
    connect(optPassive, &QRadioButton::clicked, this, [this] { mFTP->SetModePassive(); });
    connect(optAscii, &QRadioButton::clicked, this, [this] { mFTP->SetTransferASCII(); });
    connect(optBin, &QRadioButton::clicked, this, [this] { mFTP->SetTransferBinary(); });
    connect(cmdConnect, &QPushButton::clicked, this, &frmMainFTP::cmdConnect_Click);
    connect(cmdDisconnect, &QPushButton::clicked, this, &frmMainFTP::cmdDisconnect_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmMainFTP::cmdRefresh_Click);
    connect(cmdDownload, &QPushButton::clicked, this, &frmMainFTP::cmdDownload_Click);
    connect(cmdUpload, &QPushButton::clicked, this, &frmMainFTP::cmdUpload_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmMainFTP::cmdDelete_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmMainFTP::cmdRename_Click);
    connect(cmdCreateDir, &QPushButton::clicked, this, &frmMainFTP::cmdCreateDir_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmMainFTP::cmdCancelar_Click);
    // Enter in the folder box goes to the same handler as key code 13.
    connect(TxtDir, &QLineEdit::returnPressed, this, [this] { TxtDir_KeyPress(13); });

    Form_Load();
}

frmMainFTP::~frmMainFTP() = default;

void frmMainFTP::Form_Load()
{
    mFTP = new cFTP(this);
    connect(mFTP, &cFTP::FileTransferProgress, this, &frmMainFTP::mFTP_FileTransferProgress);
    txtServer->setText(LeeAjuste(kAplicacion, kSeccion, QStringLiteral("Server")));
    txtUser->setText(LeeAjuste(kAplicacion, kSeccion, QStringLiteral("User")));
    // A value that is not in the encrypted form is taken as it is.
    const QString guardada = LeeAjuste(kAplicacion, kSeccion, QStringLiteral("Password"));
    QString clave = guardada;
    try {
        // If Desencripta throws ErrorSistema, the stored text itself becomes the password; other
        // exceptions are not caught here.
        clave = gUtilidades.Desencripta(guardada);
    } catch (const ErrorSistema &) {
        clave = guardada;
    }
    txtPassword->setText(clave);
    mFTP->SetModePassive();
    mFTP->SetTransferBinary();
    // The marks show the modes the session really uses.
    optPassive->setChecked(true);
    optBin->setChecked(true);
    setWindowTitle(QStringLiteral("No Conectado."));
    // Uploads and downloads start in the home folder until a transfer records another.
    m_carpetaLocal = QDir::homePath();
}

bool frmMainFTP::ocupada() const
{
    return mFTP->Ocupado();
}

void frmMainFTP::closeEvent(QCloseEvent *event)
{
    if (ocupada()) {
        // The running transfer stops first; the window closes when it has.
        m_cerrarPendiente = true;
        mFTP->CancelarTransferencia();
        event->ignore();
        return;
    }
    // When the session is idle, its connection is closed before the window goes.
    mFTP->CloseConnection();
    event->accept();
}

void frmMainFTP::cierraSiPendiente()
{
    if (m_cerrarPendiente) {
        // The flag is cleared before the deferred close, so the next closeEvent, with the session
        // idle, closes the window instead of cancelling again.
        m_cerrarPendiente = false;
        // Queued, so the close runs after the current handler has returned rather than inside the
        // command that was running.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void frmMainFTP::refrescaOCierra()
{
    // No listing while closing, so a cancelled transfer is not followed by a fresh wait on the
    // server.
    if (!m_cerrarPendiente)
        CargarListaArchivos();
    cierraSiPendiente();
}

bool frmMainFTP::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == lv->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        // After the click has chosen the row, outside this event's handling.
        QTimer::singleShot(0, this, &frmMainFTP::lv_DblClick);
        // Returning false lets the list still receive the double click.
        return false;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmMainFTP::cmdConnect_Click()
{
    // Each command returns at once while the session reports itself busy, so none starts a second
    // operation.
    if (ocupada())
        return;
    QString servidor;
    int puerto = 21;
    // Port 21 unless the server field names another, as SeparaServidor reads it.
    SeparaServidor(txtServer->text(), &servidor, &puerto);
    if (!mFTP->OpenConnection(servidor, txtUser->text(), txtPassword->text(), puerto)) {
        // No failure message when a close has been asked for; the pending close goes ahead
        // instead.
        if (!m_cerrarPendiente)
            MsgBox(QStringLiteral("No se pudo conectar"), Botones::IconoCritico,
                   QStringLiteral("Aviso al Operador"));
        cierraSiPendiente();
        return;
    }
    // A new connection always starts by listing the root folder.
    mFTP->SetFTPDirectory(QStringLiteral("/"));
    setWindowTitle(QStringLiteral("Conectado a ") + txtServer->text() + QStringLiteral(" como ") +
                   txtUser->text() + QStringLiteral(" a la hora: ") +
                   FechaHoraGeneral(QDateTime::currentDateTime()));
    CargarListaArchivos();
    // Settings are written only after a successful connection, so a server that failed to connect
    // is not saved.
    GuardaAjustes();
    cierraSiPendiente();
}

void frmMainFTP::GuardaAjustes()
{
    QString clave;
    QString aviso;
    try {
        clave = gUtilidades.Encripta(txtPassword->text());
    } catch (const ErrorSistema &e) {
        // Never in the clear: without the installation's key the password is not kept.
        aviso = QStringLiteral("La contraseña no se guardó: ") + e.Descripcion;
    }
    QString error;
    // If encryption failed, clave is empty and the Password entry is written empty. A failed write
    // replaces the encryption notice rather than adding to it, so only one reason is shown.
    if (!GrabaAjustes(kAplicacion, kSeccion,
                      {{QStringLiteral("Server"), txtServer->text()},
                       {QStringLiteral("User"), txtUser->text()},
                       {QStringLiteral("Password"), clave}},
                      &error))
        aviso = QStringLiteral("No se guardaron los datos de la conexión: ") + error;
    if (!aviso.isEmpty())
        MsgBox(aviso, Botones::IconoExclamacion, QStringLiteral("Aviso al Operador"));
}

void frmMainFTP::cmdDisconnect_Click()
{
    if (ocupada())
        return;
    mFTP->CloseConnection();
    // The list is emptied so that no row refers to the closed session.
    lv->clear();
    setWindowTitle(QStringLiteral("No Conectado"));
}

void frmMainFTP::cmdRefresh_Click()
{
    if (ocupada())
        return;
    CargarListaArchivos();
}

void frmMainFTP::TxtDir_KeyPress(int KeyAscii)
{
    // Only Enter acts, and the listing reloads only when the server accepted the new folder.
    if (KeyAscii != 13 || ocupada())
        return;
    if (mFTP->SetFTPDirectory(TxtDir->text()))
        CargarListaArchivos();
}

// Each row shows its name with control characters escaped and keeps the name as the server listed
// it, which is what the commands act on.
void frmMainFTP::CargarListaArchivos()
{
    const QString directorio = mFTP->GetFTPDirectory().trimmed();
    TxtDir->setText(TextoVisible(directorio));
    // The listing is fetched before the old rows go, so the list stays filled during the wait.
    listar();
    lv->clear();
    const QIcon carpeta = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon archivo = style()->standardIcon(QStyle::SP_FileIcon);
    // The rows are made apart and handed to the list at once: one at a time, a folder of tens of
    // thousands of entries takes the list seconds.
    QList<QTreeWidgetItem *> nuevas;
    // One more than the entries, for the ".." row that always comes first.
    nuevas.reserve(mFTP->Directory().Count() + 1);
    auto *padre = new QTreeWidgetItem(QStringList{kPadre});
    padre->setData(0, Qt::UserRole, kPadre);
    padre->setIcon(0, carpeta);
    nuevas << padre;
    for (const cDirItem &i : mFTP->Directory()) {
        // Folders show the directory mark in the Size column with no date or attributes; a file
        // without a valid time gets an empty date.
        auto *fila = new QTreeWidgetItem(
            i.Directory
                ? QStringList{TextoVisible(i.Filename), kMarcaDirectorio}
                : QStringList{TextoVisible(i.Filename), QString::number(i.FileSize),
                              i.LastWriteTime.isValid() ? FechaHoraGeneral(i.LastWriteTime) : QString(),
                              TextoAtributos(i)});
        // filaElegida hands the commands this raw name, not the escaped text shown.
        fila->setData(0, Qt::UserRole, i.Filename);
        fila->setIcon(0, i.Directory ? carpeta : archivo);
        nuevas << fila;
    }
    lv->addTopLevelItems(nuevas);
    // What the listing left out is told once per folder, not at every refresh.
    const QString aviso = mFTP->AvisoListado();
    const QString clave = directorio + QLatin1Char('\n') + aviso;
    if (!aviso.isEmpty() && clave != m_avisoMostrado)
        MsgBox(aviso, Botones::IconoExclamacion, QStringLiteral("Aviso al Operador"));
    // A listing without a notice forgets the last one, so the same notice for the same folder
    // shows again after a clean listing. Because the key joins folder and notice, a different
    // notice in the same folder also shows.
    m_avisoMostrado = aviso.isEmpty() ? QString() : clave;
}

// A listing can take long (a slow server, a huge or hostile answer): after a moment "Cancelar", in the
// place it has during a transfer, offers to stop it. A cancelled listing fails as any other refresh
// does: the list keeps only "..", and nothing is told.
void frmMainFTP::listar()
{
    QTimer ofrecer;
    ofrecer.setSingleShot(true);
    connect(&ofrecer, &QTimer::timeout, cmdCancelar, [this] { cmdCancelar->setVisible(true); });
    ofrecer.start(kEsperaOfreceCancelar);
    // The timer can fire only if GetDirectoryListing lets events run while it waits; stopping it
    // afterwards keeps a quick listing from showing the button late.
    mFTP->GetDirectoryListing(QStringLiteral("*.*"));
    ofrecer.stop();
    // Afterwards the button matches the progress bar again, hidden unless a transfer is showing
    // it.
    cmdCancelar->setVisible(pb->isVisible());
}

QString frmMainFTP::filaElegida() const
{
    const QList<QTreeWidgetItem *> elegidas = lv->selectedItems();
    // Only the first selected row counts; with nothing selected the answer is empty, which callers
    // take as no choice.
    return elegidas.isEmpty() ? QString() : elegidas.first()->data(0, Qt::UserRole).toString();
}

QString frmMainFTP::entradaElegida() const
{
    const QString fila = filaElegida();
    // Empty while busy and for "..", so the commands built on it do nothing in those cases.
    return ocupada() || fila == kPadre ? QString() : fila;
}

QString frmMainFTP::archivoElegido() const
{
    const QString fila = entradaElegida();
    const cDirItem *i = fila.isEmpty() ? nullptr : entrada(fila);
    // Folders are refused; a name not found in the listing still counts as a file.
    return i && i->Directory ? QString() : fila;
}

const cDirItem *frmMainFTP::entrada(const QString &nombre) const
{
    return mFTP->Directory().Item(nombre);
}

void frmMainFTP::lv_DblClick()
{
    if (ocupada())
        return;
    const QString fila = filaElegida();
    // A double click with no row selected reloads the listing.
    if (fila.isEmpty()) {
        CargarListaArchivos();
        return;
    }
    if (fila == kPadre) {
        mFTP->SetFTPDirectory(kPadre);
    } else if (const cDirItem *i = entrada(fila)) {
        if (i->Directory)
            mFTP->SetFTPDirectory(fila);
        else
            bajar(fila);
    }
    // Runs after any change of folder or download, and ends in the pending close if one was asked
    // for.
    refrescaOCierra();
}

void frmMainFTP::cmdDownload_Click()
{
    const QString fila = archivoElegido();
    if (fila.isEmpty())
        return;
    bajar(fila);
    refrescaOCierra();
}

void frmMainFTP::muestraTransferencia(bool visible)
{
    pb->setVisible(visible);
    cmdCancelar->setVisible(visible);
    // Each transfer starts its bar from the minimum, not from where the last one stopped.
    if (visible)
        pb->setValue(pb->minimum());
}

// One transfer with the progress bar shown, told when it ends (not while the window is closing).
void frmMainFTP::transfiere(bool elegido, const QString &local, const std::function<bool()> &hacer,
                            const QString &hecha, const QString &unidad)
{
    muestraTransferencia(true);
    m_reloj.start();
    // When no file was chosen, the bar shows and hides again and nothing is transferred.
    if (elegido) {
        // The folder is remembered before the transfer, so the next dialog proposes it even if
        // this transfer fails.
        m_carpetaLocal = QFileInfo(local).absolutePath();
        const bool ok = hacer();
        if (!m_cerrarPendiente)
            MsgBox(ok ? hecha + Segundos(m_reloj.elapsed()) + unidad : mFTP->GetLastErrorMessage());
    }
    muestraTransferencia(false);
}

// The dialog proposes the bare name in the last folder used: whatever the server calls the file, the
// proposal stays in that folder.
void frmMainFTP::bajar(const QString &remoto)
{
    const QString sugerido = QDir(m_carpetaLocal).filePath(NombreLocal(remoto));
    const QString local =
        dialogs().saveFileName(QString(), sugerido, QStringLiteral("Todos los archivos (*)")).trimmed();
    transfiere(
        !local.isEmpty(), local, [&] { return mFTP->FTPDownloadFile(local, remoto); },
        QStringLiteral("Bajada completada en "), QStringLiteral(" Segundos."));
}

void frmMainFTP::cmdUpload_Click()
{
    if (ocupada())
        return;
    const QString local =
        dialogs().openFileName(QString(), m_carpetaLocal, QStringLiteral("Todos los archivos (*)"));
    // The remote name is the bare local file name. An empty local name leaves it empty, so nothing
    // is sent, though the listing still reloads.
    const QString remoto = QFileInfo(local).fileName().trimmed();
    transfiere(
        !remoto.isEmpty(), local, [&] { return mFTP->FTPUploadFile(local, remoto); },
        QStringLiteral("Subida de archivos completa en "), QStringLiteral(" segundos."));
    refrescaOCierra();
}

void frmMainFTP::cmdDelete_Click()
{
    const QString fila = entradaElegida();
    if (fila.isEmpty())
        return;
    const QString visible = TextoVisible(fila);
    if (MsgBox(QStringLiteral("Esta usted seguro que desea eliminar") + visible + QStringLiteral("?"),
               Botones::IconoPregunta + Botones::SiNo, QStringLiteral("Delete?")) != Respuesta::Si)
        return;
    // The listing decides between folder and file; a name not in it is deleted as a file.
    const cDirItem *i = entrada(fila);
    bool ok = false;
    if (i && i->Directory) {
        ok = mFTP->RemoveFTPDirectory(fila);
        if (ok)
            MsgBox(QStringLiteral("El directorio ") + visible +
                       QStringLiteral(" fue eliminado correctamente"),
                   Botones::IconoInformacion);
    } else {
        ok = mFTP->DeleteFTPFile(fila);
        if (ok)
            MsgBox(QStringLiteral("El Archivo ") + visible + QStringLiteral(" fue eliminado correctamente."),
                   Botones::IconoInformacion);
    }
    // A failure of either kind shows the session's last error, and the listing is not reloaded.
    if (ok)
        CargarListaArchivos();
    else
        MsgBox(mFTP->GetLastErrorMessage());
}

void frmMainFTP::cmdRename_Click()
{
    const QString fila = archivoElegido();
    if (fila.isEmpty())
        return;
    bool aceptado = false;
    const QString nuevo =
        dialogs()
            .inputBox(QStringLiteral("Por favor ingrese un nuevo nombre para este archivo:"), QString(),
                      QString(), &aceptado)
            .trimmed();
    // A cancelled dialog or a name of only spaces does nothing.
    if (!aceptado || nuevo.isEmpty())
        return;
    if (mFTP->RenameFTPFile(fila, nuevo)) {
        MsgBox(QStringLiteral("Se ha renombrado al archivo correctamente"));
        CargarListaArchivos();
    } else {
        MsgBox(mFTP->GetLastErrorMessage());
    }
}

void frmMainFTP::cmdCreateDir_Click()
{
    if (ocupada())
        return;
    bool aceptado = false;
    const QString nombre = dialogs()
                               .inputBox(QStringLiteral("Por Favor ingrese el nombre para el directorio:"),
                                         QString(), QString(), &aceptado)
                               .trimmed();
    if (!aceptado || nombre.isEmpty())
        return;
    if (mFTP->CreateFTPDirectory(nombre)) {
        MsgBox(QStringLiteral("El Directorio ") + TextoVisible(nombre) +
                   QStringLiteral(" fue creado correctamente"),
               Botones::IconoInformacion);
        CargarListaArchivos();
    } else {
        MsgBox(mFTP->GetLastErrorMessage());
    }
}

void frmMainFTP::cmdCancelar_Click()
{
    // Serves both a transfer and a listing, whichever is under way.
    mFTP->CancelarTransferencia();
}

void frmMainFTP::mFTP_FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes)
{
    QProgressBar *general = FrmMsg::Instancia()->pb;
    // The shared bar in FrmMsg and the dialog's own bar both follow the same totals.
    FijaMaximoProgreso(general, lTotalBytes);
    FijaMaximoProgreso(pb, lTotalBytes);
    // The last event of a transfer (all bytes moved) leaves the bars as they were.
    if (lCurrentBytes < lTotalBytes) {
        FijaValorProgreso(general, lCurrentBytes, lTotalBytes);
        FijaValorProgreso(pb, lCurrentBytes, lTotalBytes);
    }
}
