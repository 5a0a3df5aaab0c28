#pragma once

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <functional>

class cFTP;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
struct cDirItem;

// The manual FTP client: server, user and password, transfer and connection modes, the remote
// directory in a list, and buttons to download, upload, rename, delete and create directories. The
// server, user and password of the last successful connection are kept per user (the password
// encrypted) and filled in when the window opens.
//
// Commands asked for while the session works (a transfer, a listing) are ignored; a transfer, or a
// listing that takes more than a moment, can be stopped with "Cancelar", and closing the window during
// one stops it first.
class frmMainFTP : public QDialog
{
    Q_OBJECT
public:
    explicit frmMainFTP(QWidget *parent = nullptr);
    ~frmMainFTP() override;

    cFTP *mFTP = nullptr;

    QGroupBox *FrameConexion = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtServer = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtUser = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QGroupBox *FrameTransferencia = nullptr;
    QRadioButton *optBin = nullptr;
    QRadioButton *optAscii = nullptr;
    QGroupBox *FrameModo = nullptr;
    QRadioButton *optActive = nullptr;
    QRadioButton *optPassive = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *TxtProxy = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *TxtProxyPass = nullptr;
    QPushButton *cmdConnect = nullptr;
    QPushButton *cmdDisconnect = nullptr;
    QLineEdit *TxtDir = nullptr;
    QTreeWidget *lv = nullptr;
    QPushButton *cmdDownload = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdUpload = nullptr;
    QPushButton *cmdRename = nullptr;
    QPushButton *cmdCreateDir = nullptr;
    QProgressBar *pb = nullptr;
    QPushButton *cmdCancelar = nullptr;

    // Settings of the window: application, section and keys of the per-user store.
    static const QString kAplicacion;
    static const QString kSeccion;

public slots:
    void cmdConnect_Click();
    void cmdDisconnect_Click();
    void cmdRefresh_Click();
    void cmdDownload_Click();
    void cmdUpload_Click();
    void cmdDelete_Click();
    void cmdRename_Click();
    void cmdCreateDir_Click();
    void cmdCancelar_Click();
    void TxtDir_KeyPress(int KeyAscii);
    void lv_DblClick();
    void mFTP_FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Form_Load();
    void CargarListaArchivos();
    void GuardaAjustes();
    // The selected row's text; empty without one.
    QString filaElegida() const;
    // The selected row when a command may act on it: not "..", and the session idle; empty otherwise.
    QString entradaElegida() const;
    // The same, only when it is not a directory (what a download or a rename acts on).
    QString archivoElegido() const;
    const cDirItem *entrada(const QString &nombre) const;
    void transfiere(bool elegido, const QString &local, const std::function<bool()> &hacer,
                    const QString &hecha, const QString &unidad);
    void bajar(const QString &remoto);
    void muestraTransferencia(bool visible);
    bool ocupada() const;
    void cierraSiPendiente();
    // After a command that ran while the window may have been asked to close: the list is refreshed,
    // or the window closes.
    void refrescaOCierra();
    void listar();

    QElapsedTimer m_reloj;
    QString m_carpetaLocal;
    QString m_avisoMostrado; // the folder and the listing's notice last told
    bool m_cerrarPendiente = false;
};

// "servidor" or "servidor:puerto" (an IPv6 address in brackets, "[::1]:2121") into the host and the
// port; 21 when the text names no port.
void SeparaServidor(const QString &texto, QString *servidor, int *puerto);

// A date and time in the general form the window shows.
QString FechaHoraGeneral(const QDateTime &momento);
