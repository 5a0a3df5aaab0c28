#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>

// Outcome of one FTP request. `codigo` is one of ClienteFtp's error numbers below (never libcurl's:
// the FTP window shows it to the operator, and libcurl's 18, a cut transfer, is the window's "no more
// files"); `mensaje` its Spanish description; `codigoTransporte` libcurl's own code, for diagnosis.
// `respuesta` is the server's last complete reply (all its lines, without the final line break) and
// `codigoRespuesta` that reply's number.
struct ResultadoFtp {
    bool ok = false;
    int codigo = 0;
    QString mensaje;
    int codigoTransporte = 0;
    int codigoRespuesta = 0;
    QString respuesta;

    // The server answered the request with a refusal of its own (a 4xx or 5xx reply): its text says
    // more to the operator than any code of ours.
    bool rechazoServidor() const { return !ok && codigoRespuesta >= 400 && !respuesta.isEmpty(); }
};

// One entry of a remote directory listing, whatever format the server lists in.
struct EntradaFtp {
    QString nombre;
    bool directorio = false;
    bool soloLectura = false;
    qint64 tamanio = 0;
    QDateTime modificado; // UTC; invalid when the server gave no time
};
// A listing of tens of thousands grows by moving its entries' bytes, not entry by entry.
Q_DECLARE_TYPEINFO(EntradaFtp, Q_RELOCATABLE_TYPE);

// What a listing left out.
struct ResumenListado {
    int rechazados = 0;     // entries whose name cannot be a name in the directory ("/", "\", NUL, "..")
    bool recortado = false; // too long a listing: only its first LectorListado::MaximoEntradas kept
    // Cut after LectorListado::MaximoDescartadas lines that gave no entry: what a broken or hostile
    // server sends, not a folder.
    bool demasiadosDescartes = false;
};

// Reads a directory listing as it arrives, line by line, without keeping the answer: MLSD lines, or
// the LIST lines of Unix and Windows servers. An entry is kept only when its name can be the name of
// an entry of the listed directory: not empty, not "." or "..", and without "/", "\" or NUL (a name
// from the server then never leads outside the folder it is put in); others are counted as refused.
// Control characters stay in the name, as the server has it (whoever shows it escapes them). At most
// MaximoEntradas entries are kept, MaximoDescartadas lines that give none are read, and MaximoBytes of
// answer; a longer listing is cut there. A line's name is checked before its facts are read, so a
// refused line costs little more than finding its end.
class LectorListado
{
public:
    enum class Formato { Mlsd, List };
    static constexpr int MaximoEntradas = 50000;
    // Lines that give no entry (a refused name, the folder's own line, a line that is no entry at all):
    // a folder has a few, a hostile server millions.
    static constexpr int MaximoDescartadas = 50000;
    static constexpr qint64 MaximoBytes = 256LL * 1024 * 1024;
    // A longer line is no entry: its bytes are not kept.
    static constexpr qsizetype MaximoLinea = 16 * 1024;

    // `ahora`: the date LIST lines without a year are read against (UTC).
    explicit LectorListado(Formato formato, const QDateTime &ahora = QDateTime::currentDateTimeUtc());

    // The next bytes of the answer, cut anywhere.
    void agrega(const char *datos, qsizetype largo);
    // The end of the answer: a last line without its line break.
    void termina();
    // Nothing more is kept (the listing is cut).
    bool lleno() const { return m_resumen.recortado || m_resumen.demasiadosDescartes; }

    const QVector<EntradaFtp> &entradas() const { return m_entradas; }
    QVector<EntradaFtp> tomaEntradas() { return std::move(m_entradas); }
    const ResumenListado &resumen() const { return m_resumen; }

    // A name that can be the name of an entry of the listed directory.
    static bool NombreDeEntrada(const QString &nombre);
    // The time of an MLSD "modify" fact, "YYYYMMDDHHMMSS" and perhaps a fraction (not kept), in UTC;
    // invalid when its first fourteen characters are not the digits of a valid date and time.
    static QDateTime FechaMlsd(QByteArrayView texto);

private:
    // What one line of the answer gave.
    enum class Linea { Entrada, Propia, Rechazada, Ilegible };

    void linea(const char *datos, qsizetype largo);
    Linea leeMlsd(QByteArrayView linea, EntradaFtp &e) const;
    Linea leeList(const QString &linea, EntradaFtp &e) const;

    Formato m_formato;
    QDateTime m_ahora;
    QVector<EntradaFtp> m_entradas;
    ResumenListado m_resumen;
    QByteArray m_resto;      // the start of a line cut between two pieces
    bool m_saltando = false; // inside a line too long to be an entry
    qint64 m_leidos = 0;
    int m_descartadas = 0; // lines that gave no entry
};

// Our FTP client over libcurl: one control connection kept between requests (libcurl logs in again
// by itself when the server dropped it), passive or active data connections, every request blocking
// until the server's final reply. Remote paths are absolute ("/a/b.txt"); names are sent to the
// server as UTF-8.
//
// Nothing here may change what a command does: a server, user, password, path or command that holds
// a CR, LF or NUL is refused before anything is sent (ErrorTexto), because the control connection is
// line-based and such a text would smuggle in commands of its own.
//
// One request runs at a time. Cancelar may be called from any thread: it makes the running request end
// with CURLE_ABORTED_BY_CALLBACK, and every request after it until Reanudar, so that a cancel stops the
// rest of an operation of several requests and is not lost when it comes just before a request starts.
class ClienteFtp
{
public:
    // Error numbers: those of the internet library the suite's FTP code was written for (the numbers
    // its operators and messages know), and our own from 1001. libcurl's codes are translated.
    static constexpr int ErrorArchivoInexistente = 2;
    static constexpr int ErrorSinMemoria = 8;
    static constexpr int ErrorTiempoAgotado = 12002;
    static constexpr int ErrorServidorInvalido = 12005;
    static constexpr int ErrorServidorDesconocido = 12007;
    static constexpr int ErrorAccesoRechazado = 12015; // user or password refused
    static constexpr int ErrorCancelado = 12017;
    static constexpr int ErrorSinConexion = 12029;          // no connection (control or data) opened
    static constexpr int ErrorTransferenciaCortada = 12030; // a transfer cut before its end
    static constexpr int ErrorConexionCortada = 12031;      // the connection lost outside a transfer
    static constexpr int ErrorFtp = 12111;                  // any other failure of the conversation
    static constexpr int ErrorNoConectado = 1001;
    static constexpr int ErrorTexto = 1003;
    static constexpr int ErrorPuerto = 1004;
    static constexpr int ErrorNombreConControles = 1005; // transfers and listings take no control characters

    // Receives downloaded bytes (on the calling thread); false stops the transfer.
    using Receptor = std::function<bool(const char *datos, qint64 largo)>;
    // Fills `destino` with at most `maximo` bytes of the upload; 0 at the end, -1 on a read failure.
    using Emisor = std::function<qint64(char *destino, qint64 maximo)>;

    ClienteFtp();
    ~ClienteFtp();
    ClienteFtp(const ClienteFtp &) = delete;
    ClienteFtp &operator=(const ClienteFtp &) = delete;

    // Seconds to wait for the connection and for each reply of the server (0: libcurl's defaults).
    int TiempoEspera = 60;

    // Connects and logs in. `pasivo` false makes the server connect back to us for every transfer
    // (active mode, on the address of the control connection). A previous connection is closed first.
    ResultadoFtp Conectar(const QString &servidor, int puerto, const QString &usuario, const QString &clave,
                          bool pasivo);
    void Desconectar();
    bool Conectado() const;
    // The directory the server put us in at login (absolute).
    QString DirectorioInicial() const;

    // Sends the commands in order and stops at the first one the server refuses. `respuestas` gets
    // every complete reply of the request, in order (the login's included when it had to log in).
    ResultadoFtp Comandos(const QStringList &comandos, QStringList *respuestas = nullptr);
    // Size of a remote file in bytes (SIZE in binary type); a missing file gives
    // CURLE_REMOTE_FILE_NOT_FOUND.
    ResultadoFtp Tamanio(const QString &ruta, qint64 *tamanio);
    // The entries of a remote directory, without "." and "..": MLSD, or LIST on servers without it,
    // read by LectorListado; `resumen` says what was left out.
    ResultadoFtp Listar(const QString &directorio, QVector<EntradaFtp> *entradas,
                        ResumenListado *resumen = nullptr);
    // Retrieves a remote file into `receptor`; ok only once the server confirmed the whole transfer.
    ResultadoFtp Bajar(const QString &ruta, bool ascii, const Receptor &receptor);
    // Stores the bytes of `emisor` as the remote file; ok only once the server confirmed it stored them.
    ResultadoFtp Subir(const QString &ruta, bool ascii, const Emisor &emisor);

    void Cancelar();
    // Requests run again after a Cancelar: the start of the caller's next operation.
    void Reanudar();

    // Helpers, exposed for tests.
    // True when the text can go on the control connection (no CR, LF or NUL).
    static bool TextoSeguro(const QString &texto);
    // Spanish description of one of the error numbers above.
    static QString Descripcion(int codigo);
    // A whole listing in the MLSD form, or in the LIST forms of Unix and Windows servers.
    static QVector<EntradaFtp> LeeMlsd(const QByteArray &datos, ResumenListado *resumen = nullptr);
    static QVector<EntradaFtp> LeeList(const QByteArray &datos, const QDateTime &ahora,
                                       ResumenListado *resumen = nullptr);
    // "/a/b c" as the path of an FTP address: every part escaped, absolute from the server's root.
    static QByteArray RutaUrl(const QString &ruta, bool directorio);

    struct Datos;

private:
    std::unique_ptr<Datos> d;
};
