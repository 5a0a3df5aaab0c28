#pragma once

#include "LectorListado.h"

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
