#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Our mail component over libcurl, with the members the sending code drives: log in, start a message,
// sender, reply address, recipients, subject, plain and HTML bodies, attachments, send.
//
// Security: port 465 speaks TLS from the first byte; every other port must offer STARTTLS, or nothing
// (the login included) is sent. Server certificates are verified against the system's authorities,
// or against the file named by the installation setting "CorreoArchivoCA" when it is set. The login
// and password are never logged nor put into an error text.
//
// Waits are bounded: each reply of the server is awaited at most TiempoEspera seconds (also after the
// message's body, where a silent server would otherwise hold the sender for minutes), a transfer that
// moves nothing for that long is cut, and so is a connection that does not open in that time.
//
// Addresses: a domain written with accents or "ñ" travels in its international (IDNA) form; a local
// part (before "@") that is not ASCII can only travel when the server offers SMTPUTF8
// (OfreceSmtpUtf8, known after Conectar). The same address given twice is one recipient.
//
// Faults of the transport (server unreachable, TLS refused or unverifiable, login refused while
// sending) raise ErrorSistema with the numbers the sending code tells apart:
//   ErrorConexion      (-2147220973) the server cannot be reached;
//   ErrorCredenciales  (-2147220975) the login was refused while sending;
//   ErrorFaltanDatos   (-2147220979) no sender or no recipient;
//   ErrorSeguridad     (-2147220990) TLS not offered or the certificate not trusted.
// A refusal of the server that concerns the message itself makes Enviar return false instead, and
// RespuestaServidor then holds the server's own words.
class CorreoSmtp
{
public:
    // Why the last Enviar returned false.
    enum class Fallo {
        Ninguno,
        Rechazado,       // the server refused the message (or every recipient)
        SinConfirmacion, // the server took the message and did not confirm it within TiempoEspera
        SinRespuesta,    // the server stopped answering before it took the message
        ConexionCortada, // the connection was cut
    };

    // A recipient the server refused at RCPT, and its reply.
    struct Rechazo {
        QString direccion;
        QString motivo;
    };

    static constexpr long ErrorConexion = -2147220973L;
    static constexpr long ErrorCredenciales = -2147220975L;
    static constexpr long ErrorFaltanDatos = -2147220979L;
    static constexpr long ErrorSeguridad = -2147220990L;

    // Reads the installation's certificate setting ("CorreoArchivoCA") here, so that Conectar and Enviar
    // read no setting and may run on a worker thread.
    CorreoSmtp();
    ~CorreoSmtp();
    CorreoSmtp(const CorreoSmtp &) = delete;
    CorreoSmtp &operator=(const CorreoSmtp &) = delete;

    // Connects, secures the connection and logs in, then closes again (Enviar connects anew with
    // the same data). True when the login was accepted; false when the server refused it. Raises
    // ErrorSistema for the transport faults above.
    bool Conectar(const QString &servidor, const QString &usuario, const QString &clave, int puerto);
    // The server's greeting of the last successful Conectar offered SMTPUTF8.
    bool OfreceSmtpUtf8() const;

    // Starts a new, empty message (sender, reply address, recipients, texts and attachments cleared).
    bool Crear();

    // Sender address (plain address, or "Name <address>"). An address with line breaks, blanks or
    // other characters an address cannot hold is refused when the message is sent.
    void setRemitente(const QString &direccion);
    QString Remitente() const;
    // Reply-To address, same form; empty means no Reply-To header.
    void setResponderA(const QString &direccion);
    QString ResponderA() const;
    // Adds one recipient. False (and nothing added) for an address that is not a single valid one; an
    // address already added is not added again (true).
    bool AgregarDestinatario(const QString &direccion);
    QStringList Destinatarios() const;
    // Subject; line breaks become blanks; non-ASCII text is sent encoded (RFC 2047).
    void setMotivo(const QString &asunto);
    QString Motivo() const;
    void setMensajeTexto(const QString &texto);
    void setMensajeHTML(const QString &html);
    // Reads the file now and attaches its bytes. False when it cannot be read (nothing attached).
    bool Adjuntar(const QString &ruta);
    // The file a path names as Adjuntar reads it: the path as it is (a quote may be part of a file's
    // name), else without the quotes around it; empty when no readable file is found.
    static QString ArchivoAdjunto(const QString &ruta);
    int CantidadAdjuntos() const;

    // Sends the message with the data of the last successful Conectar. True when the server accepted
    // it for at least one recipient (Rechazados names the others); false when it refused it, or
    // stopped answering, or cut the connection (UltimoFallo, UltimoError and RespuestaServidor say
    // which and why). Raises ErrorSistema for the transport faults above.
    bool Enviar();
    Fallo UltimoFallo() const;
    QStringList Aceptados() const;
    QList<Rechazo> Rechazados() const;

    // Seconds to wait for each reply of the server, for the connection and for a stalled transfer
    // (default 60).
    void setTiempoEspera(int segundos);
    int TiempoEspera() const;
    // Certificate authorities to verify the server with (PEM file); empty: the system's.
    void setArchivoCA(const QString &ruta);
    // Called while the message travels, with the bytes sent and the total; on the sending thread.
    void setAvisoProgreso(std::function<void(qint64 enviados, qint64 total)> aviso);
    // Text of the last failure, for the operator; never holds the password.
    QString UltimoError() const;
    // The server's last reply (code and text, e.g. "552 5.3.4 Message too big"); empty when none.
    QString RespuestaServidor() const;

    // The message as it goes on the wire (CR LF lines). Exposed for tests and for saving a copy.
    QByteArray ArmaMensaje(const QDateTime &fecha = QDateTime::currentDateTime()) const;

    // Helpers, exposed for tests.
    // "=?UTF-8?B?...?=" words for a text that is not plain printable ASCII; the text itself otherwise.
    static QByteArray CodificaEncabezado(const QString &texto);
    // A single address: local@domain, no blanks, controls, quotes, brackets, commas or semicolons; the
    // domain must have an international (IDNA) form.
    static bool DireccionValida(const QString &direccion);
    // The address with its domain in the international form ("ñandú.com.ar" -> "xn--and-6ma2c.com.ar").
    static QString DireccionInternacional(const QString &direccion);
    // The part before "@" is plain ASCII.
    static bool ParteLocalAscii(const QString &direccion);
    // Splits "Name <address>" (or a plain address) into name and address; false when invalid.
    static bool SeparaDireccion(const QString &texto, QString *nombre, QString *direccion);
    // Header value of an address with its name encoded when needed.
    static QByteArray EncabezadoDireccion(const QString &texto);

    struct Datos;

private:
    Datos *d;
};
