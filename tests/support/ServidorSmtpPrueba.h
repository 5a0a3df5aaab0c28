#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real SMTP server on 127.0.0.1 (Debian's aiosmtpd under /usr/bin/python3), with the server
// certificate of the process's test authority (AutoridadPrueba). A test suite starts one and empties
// its mailbox before each test (preparar); a test that needs another mode starts its own. It requires a
// login and, on ports other than the implicit-TLS mode, STARTTLS before it. Addresses beginning
// "rechazado@" are refused at RCPT, and as the sender at MAIL (a login of that name logs in and sends
// nothing). A message to an address beginning "silencio@" is taken and never confirmed (for 30 seconds),
// one to "grande@" is refused as too big (552), one to "corta@" has its connection cut. Every accepted
// message is kept: its raw bytes and its envelope.
class ServidorSmtpPrueba
{
public:
    enum class Modo { StartTls, TlsImplicito, SinTls };

    struct Mensaje {
        QByteArray crudo;  // the message as received
        QString remitente; // MAIL FROM
        QStringList destinatarios;
        QString login; // the login the client authenticated with
    };

    explicit ServidorSmtpPrueba(Modo modo = Modo::StartTls,
                                QString usuario = QStringLiteral("envios@prueba.test"),
                                QString clave = QStringLiteral("Clave-de-prueba-1"));
    ~ServidorSmtpPrueba();

    // Listens on this port instead of a free one (before iniciar).
    void setPuerto(int puerto) { m_puertoFijo = puerto; }
    // Offers SMTPUTF8 (addresses with accents before "@") (before iniciar).
    void setSmtpUtf8(bool ofrece) { m_smtpUtf8 = ofrece; }
    // Makes the certificates and starts the server; false (and error()) when something is missing.
    bool iniciar();
    void detener();
    // Forgets the messages received so far.
    void vaciar();
    // For a suite's server: starts it on the first call and empties its mailbox on the next ones.
    bool preparar();

    int puerto() const { return m_puerto; }
    QString archivoCA() const; // the authority that signed the server's certificate
    QString archivoOtraCA();   // an unrelated authority (for verification failures)
    QString error() const { return m_error; }
    QList<Mensaje> mensajes() const;

    // The message read back by Python's own e-mail parser: "subject", "from", "reply_to", "to" (decoded
    // texts), "headers" (names), "text", "html", "adjuntos" ([{"nombre", "datos" in base64}]), "para"
    // (the addresses of To:, one entry each) and "defectos" (what the parser found wrong; none expected).
    static QJsonObject Descompone(const QByteArray &crudo);

    // A port on 127.0.0.1 where nothing listens (the same one for the whole process).
    static int puertoLibre();

private:
    Modo m_modo;
    QString m_usuario;
    QString m_clave;
    QTemporaryDir m_dir;
    QProcess m_proceso;
    int m_puerto = 0;
    int m_puertoFijo = 0;
    bool m_smtpUtf8 = false;
    QString m_error;
};
