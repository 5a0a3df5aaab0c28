#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A small HTTPS receiver on 127.0.0.1 for tests: a Python server (/usr/bin/python3) with the server
// certificate of the process's test authority (AutoridadPrueba). It records every request it receives
// (path with query, headers, body) and answers with the status and body the test sets. Started by the
// constructor, stopped by the destructor; a suite's server is emptied before each test (vaciar).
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
    QString certificadoCA() const;
    // The certificate of another authority, which did not sign the server's.
    QString certificadoAjeno() const;

    // The answer to the next requests.
    void responder(int estado, const QByteArray &cuerpo);
    // Requests received so far, in order.
    QList<Peticion> peticiones() const;
    // Forgets the requests received so far.
    void vaciar();

private:
    QTemporaryDir m_dir;
    QProcess m_proceso;
    QString m_error;
    int m_puerto = 0;
};
