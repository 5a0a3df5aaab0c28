#pragma once

#include "cDirList.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>

class ClienteFtp;
struct ResultadoFtp;

// One FTP client session: at most one connection, a current remote directory, listings, whole-file
// and block transfers with progress, rename, delete, create and remove. Every operation answers true
// or false (or a sentinel number); the reason of the last failure is GetLastErrorMessage:
//   - a refusal of the server: its reply alone ("550 /x.txt: No such file or directory.");
//   - any other failure: the operation's name, " error code: ", the code and " Message: " with a
//     Spanish description. The codes are the session's own (ClienteFtp's numbers, the ones the
//     suite's FTP messages have always shown, and those below), never the transport library's.
//
// The network work runs on a helper thread while this one keeps the event loop turning, so windows
// repaint and the progress event reaches its handler during a transfer, and CancelarTransferencia
// stops it. One operation runs at a time: another one asked for meanwhile (from an event handler)
// fails with ErrorOcupado.
//
// Names relative to the current directory are joined to it and the server resolves them ("..").
// Texts with CR, LF or NUL are refused before anything is sent.
class cFTP : public QObject
{
    Q_OBJECT
public:
    // Codes of the session's own failures, beside those of the transport.
    static constexpr int ErrorOcupado = 1002;
    static constexpr int ErrorSinTamanio = 1006;

    explicit cFTP(QObject *parent = nullptr);
    ~cFTP() override;

    // Proxy values: kept as given; the session connects directly.
    QVariant pProxyName;
    QVariant pProxyPass;
    // false: progress goes to FrmMsg, whose Label1 shows the server's refusals; true: progress goes to
    // FrmNotificacionRecepcioon and no reply is shown.
    bool OcultarMsg = false;

    // The list of the last listing (empty when none was made or it found nothing).
    cDirList &Directory() { return m_lista; }
    QString GetLastErrorMessage() const { return m_ultimoError; }

    void CloseConnection();
    bool OpenConnection(const QString &sServer, const QString &sUser, const QString &sPassword, int sPort);

    bool SimpleFTPPutFile(const QString &sLocal, const QString &sRemote);
    bool SimpleFTPGetFile(const QString &sLocal, const QString &sRemote);
    // Block transfers with the progress event every 255 bytes and a last one (total, total).
    bool FTPUploadFile(const QString &sLocal, const QString &sRemote);
    bool FTPDownloadFile(const QString &sLocal, const QString &sRemote);

    bool RenameFTPFile(const QString &sExisting, const QString &sNewName);
    bool CreateFTPDirectory(const QString &sDirectory);
    bool RemoveFTPDirectory(const QString &sDirectory);
    bool DeleteFTPFile(const QString &sRemote);

    QString GetFTPDirectory();
    bool SetFTPDirectory(const QString &sDir);
    // Makes the remote path exist, part by part from the root, and leaves it the current directory.
    void FtpCreaArbolDirectorios(const QString &sDir);
    // Size in bytes; -1 when there is no such file, -2 on another failure.
    qint64 GetFTPFileSize(const QString &sFile);
    // Lists the current directory into Directory, filtered by the pattern ("*.*" is everything).
    // nullptr when the listing failed or found nothing (nothing found records no error). Names the
    // server lists that cannot be names in the directory are left out, and a listing too long, or with
    // too many lines that are no entry, is cut: AvisoListado then says so (empty when the last listing
    // left nothing out). CancelarTransferencia stops a listing too.
    cDirList *GetDirectoryListing(const QString &sFilter);
    QString AvisoListado() const { return m_avisoListado; }

    void SetTransferASCII() { m_ascii = true; }
    void SetTransferBinary() { m_ascii = false; }
    // The connection mode applies from the next OpenConnection.
    void SetModeActive() { m_pasivo = false; }
    void SetModePassive() { m_pasivo = true; }
    bool ModoPasivo() const { return m_pasivo; }
    bool TransferenciaAscii() const { return m_ascii; }

    // "1,50 de 3,00 MB": both counts in megabytes.
    static QString MuestraMB(qint64 sum, qint64 size);

    // Stops the running transfer (or operation); it then fails as cancelled.
    void CancelarTransferencia();
    bool Ocupado() const { return m_ocupado; }

signals:
    void FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

private:
    struct Transferencia;
    struct Bajada;

    ResultadoFtp enHilo(const std::function<ResultadoFtp()> &trabajo, Transferencia *t = nullptr);
    bool libre(const QString &operacion);
    void RegistrarErrorInternet(const ResultadoFtp &r, const QString &operacion);
    void registra(int codigo, const QString &operacion, const QString &mensaje);
    QString absoluta(const QString &nombre) const;
    bool comando(const QString &operacion, const QStringList &comandos, QStringList *respuestas = nullptr);
    bool cambiaDirectorio(const QString &sDir, bool registrar);
    bool bajaArchivo(const QString &sLocal, const QString &sRemote, bool conAvance);
    // bajaArchivo's steps (cFTP.cpp).
    bool preparaAvance(Bajada &b);
    bool fallaLocal(Bajada &b, int codigo);
    bool creaDestino(Bajada &b);
    bool recibe(Bajada &b);
    bool reemplazaDestino(Bajada &b);
    bool subeArchivo(const QString &sLocal, const QString &sRemote, bool conAvance);
    void barraInicial(qint64 total);
    void avance(Transferencia &t, qint64 cuenta, bool final);

    std::unique_ptr<ClienteFtp> m_cliente;
    cDirList m_lista;
    QString m_ultimoError;
    QString m_avisoListado;
    QString m_directorio = QStringLiteral("/");
    bool m_ascii = true;
    bool m_pasivo = false;
    bool m_ocupado = false;
    bool m_cerrarAlTerminar = false;
    std::atomic<bool> m_cancelado{false};
};

// A listing's file time (100-nanosecond units since 1 January 1601, UTC) as local date and time. A time
// beyond what the system can convert shows the error code in a message box and gives 30 December
// 1899, midnight.
QDateTime ConvertirFileTime(quint64 fileTime);
// The file time of a UTC date and time (0 for an invalid one).
quint64 FileTimeDe(const QDateTime &momento);

// A text from the server as the operator may see it in a list or a message box: control characters
// (line feeds too, unless `conSaltos`) as \xHH and invisible format characters (those that reverse the
// writing direction, for one) as \uHHHH, so that a CR or ESC in a name neither breaks the list or the
// box nor hides part of the name. A listed name holds no "\" (LectorListado), so the marks are its own.
QString TextoVisible(const QString &texto, bool conSaltos = false);

// The bare local file name a remote name is saved under: separators, NUL and control characters
// become "_"; never empty, "." or "..". Put in a folder, it stays in that folder.
QString NombreLocal(const QString &remoto);

// The attributes of a listing entry as nine marks of three characters: A C D H N O R S T, each the
// letter between blanks when set and " - " when not.
QString TextoAtributos(const cDirItem &item);
