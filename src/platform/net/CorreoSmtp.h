#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Our mail component over libcurl, with the members the sending code drives: log in, start a message,
// sender, reply address, recipients, subject, plain and HTML bodies, attachments, send.
//
// Security: port 465 speaks TLS from the first byte; every other port must offer STARTTLS, or nothing
// (the login included) is sent. Server certificates are verified against the system's authorities,
// or against the file named by the installation setting "CorreoArchivoCA" when it is set. The login
// and password are never logged nor put into an error text.
//
// Faults of the transport (server unreachable, TLS refused or unverifiable, login refused while
// sending) raise ErrorSistema with the numbers the sending code tells apart:
//   ErrorConexion      (-2147220973) the server cannot be reached;
//   ErrorCredenciales  (-2147220975) the login was refused while sending;
//   ErrorFaltanDatos   (-2147220979) no sender or no recipient;
//   ErrorSeguridad     (-2147220990) TLS not offered or the certificate not trusted.
// A refusal of the server that concerns the message itself makes Enviar return false instead.
class CorreoSmtp
{
public:
    static constexpr long ErrorConexion = -2147220973L;
    static constexpr long ErrorCredenciales = -2147220975L;
    static constexpr long ErrorFaltanDatos = -2147220979L;
    static constexpr long ErrorSeguridad = -2147220990L;

    CorreoSmtp();
    ~CorreoSmtp();
    CorreoSmtp(const CorreoSmtp &) = delete;
    CorreoSmtp &operator=(const CorreoSmtp &) = delete;

    // Connects, secures the connection and logs in, then closes again (Enviar connects anew with
    // the same data). True when the login was accepted; false when the server refused it. Raises
    // ErrorSistema for the transport faults above.
    bool Conectar(const QString &servidor, const QString &usuario, const QString &clave, int puerto);

    // Starts a new, empty message (sender, reply address, recipients, texts and attachments cleared).
    bool Crear();

    // Sender address (plain address, or "Name <address>"). An address with line breaks, blanks or
    // other characters an address cannot hold is refused when the message is sent.
    void setRemitente(const QString &direccion);
    QString Remitente() const;
    // Reply-To address, same form; empty means no Reply-To header.
    void setResponderA(const QString &direccion);
    QString ResponderA() const;
    // Adds one recipient. False (and nothing added) for an address that is not a single valid one.
    bool AgregarDestinatario(const QString &direccion);
    QStringList Destinatarios() const;
    // Subject; line breaks become blanks; non-ASCII text is sent encoded (RFC 2047).
    void setMotivo(const QString &asunto);
    QString Motivo() const;
    void setMensajeTexto(const QString &texto);
    void setMensajeHTML(const QString &html);
    // Reads the file now and attaches its bytes. False when it cannot be read (nothing attached).
    bool Adjuntar(const QString &ruta);
    int CantidadAdjuntos() const;

    // Sends the message with the data of the last successful Conectar. True when the server accepted
    // it; false when it refused it (UltimoError says why). Raises ErrorSistema for transport faults.
    bool Enviar();

    // Seconds to wait for the server at each step (default 60).
    void setTiempoEspera(int segundos);
    // Text of the last failure, for the operator; never holds the password.
    QString UltimoError() const;

    // The message as it goes on the wire (CR LF lines). Exposed for tests and for saving a copy.
    QByteArray ArmaMensaje(const QDateTime &fecha = QDateTime::currentDateTime()) const;

    // Helpers, exposed for tests.
    // "=?UTF-8?B?...?=" words for a text that is not plain printable ASCII; the text itself otherwise.
    static QByteArray CodificaEncabezado(const QString &texto);
    // A single address: local@domain, no blanks, controls, quotes, brackets, commas or semicolons.
    static bool DireccionValida(const QString &direccion);
    // Splits "Name <address>" (or a plain address) into name and address; false when invalid.
    static bool SeparaDireccion(const QString &texto, QString *nombre, QString *direccion);
    // Header value of an address with its name encoded when needed.
    static QByteArray EncabezadoDireccion(const QString &texto);

    struct Datos;

private:
    Datos *d;
};
