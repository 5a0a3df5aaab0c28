#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A small HTTPS receiver on 127.0.0.1 for tests: a Python server (/usr/bin/python3) with a server
// certificate signed by a certificate authority made with openssl for this object. It records every
// request it receives (path with query, headers, body) and answers with the status and body the
// test sets. Started by the constructor, stopped by the destructor.
class ServidorHttpsPrueba
{
public:
    struct Peticion {
        QString metodo;
        QByteArray ruta;                  // path and query as received, still encoded
        QMap<QString, QString> cabeceras; // header names in lower case
        QByteArray cuerpo;
    };

    ServidorHttpsPrueba();
    ~ServidorHttpsPrueba();
    ServidorHttpsPrueba(const ServidorHttpsPrueba &) = delete;
    ServidorHttpsPrueba &operator=(const ServidorHttpsPrueba &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    int puerto() const { return m_puerto; }
    // "127.0.0.1:<port>", as a host setting holds it.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_puerto); }
    // The authority's certificate (PEM): the file a client must trust.
    QString certificadoCA() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    // The certificate of another authority, which did not sign the server's.
    QString certificadoAjeno() const { return m_dir.filePath(QStringLiteral("ajena.pem")); }

    // The answer to the next requests.
    void responder(int estado, const QByteArray &cuerpo);
    // Requests received so far, in order.
    QList<Peticion> peticiones() const;

private:
    bool ejecuta(const QString &programa, const QStringList &argumentos);

    QTemporaryDir m_dir;
    QProcess m_proceso;
    QString m_error;
    int m_puerto = 0;
};
