#pragma once

#include <QString>
#include <QTemporaryDir>

// The certificates of the loopback TLS servers (SMTP, HTTPS): a test-only authority, a server
// certificate for 127.0.0.1 and localhost signed by it with its key, and an unrelated authority that
// signed nothing of the server's (for verification failures). They are kept in the source, long-lived,
// and written once per test process to a private temporary folder the first time a server asks for
// them: no test waits for keys to be made.
class AutoridadPrueba
{
public:
    // The process's set; made on the first call.
    static const AutoridadPrueba &Comun();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString certificadoCA() const { return ruta("ca.pem"); }
    QString certificadoServidor() const { return ruta("srv.pem"); }
    QString claveServidor() const { return ruta("srv.key"); }
    QString certificadoAjeno() const { return ruta("ajena.pem"); }

private:
    AutoridadPrueba();
    QString ruta(const char *nombre) const { return m_dir.filePath(QString::fromLatin1(nombre)); }

    QTemporaryDir m_dir;
    QString m_error;
};
