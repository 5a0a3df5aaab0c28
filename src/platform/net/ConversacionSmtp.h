#pragma once

#include "CorreoSmtp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <curl/curl.h>

// What the server said during one connection, read from libcurl's protocol trace: the replies (never
// the commands, which carry the login), which recipient each RCPT reply concerns, and whether the
// greeting offered SMTPUTF8 and the body was taken. CorreoSmtp hands Traza to libcurl as the trace
// function of a handle, with the conversation as its data.
struct ConversacionSmtp {
    QString ultimaRespuesta;
    QString ultimoRechazo; // the last reply that refused something: the reason of a failure
    QString lineas;        // lines of the reply being read (a reply may take several lines)
    QString rcptPendiente;
    bool esperaDatos = false;     // DATA sent, its 354 not yet seen
    bool esperaRespuesta = false; // a command went out and its reply has not come
    bool cuerpoTomado = false;    // the server answered 354 to DATA: the body went to it
    bool smtpUtf8 = false;
    QStringList aceptados;
    QList<CorreoSmtp::Rechazo> rechazados;

    // A command line we sent.
    void comando(const QByteArray &linea);
    // Reply lines the server sent (several lines may come at once).
    void respuesta(const QByteArray &bytes);

    // CURLOPT_DEBUGFUNCTION; `usuario` is the conversation.
    static int Traza(CURL *, curl_infotype tipo, char *datos, size_t largo, void *usuario);

private:
    void cierraRespuesta(const QString &codigo, const QString &texto);
};
