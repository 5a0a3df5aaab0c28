/*
 * Follows one SMTP connection through libcurl's trace: Traza passes each command line to comando
 * and each reply chunk to respuesta. comando notes what the next reply will answer (a recipient,
 * DATA, or a new EHLO), respuesta joins the lines of a multi-line reply, and cierraRespuesta
 * settles the reply once its last line arrives. All state stays in the struct, where CorreoSmtp
 * reads it after the handle is gone.
 */
#include "ConversacionSmtp.h"

void ConversacionSmtp::comando(const QByteArray &linea)
{
    const QByteArray l = linea.trimmed();
    const QByteArray mayus = l.toUpper();
    esperaRespuesta = true;
    // An EHLO clears the flag, so only the capability list that follows the latest EHLO counts.
    if (mayus.startsWith("EHLO"))
        smtpUtf8 = false;
    else if (mayus.startsWith("RCPT TO:"))
        rcptPendiente =
            QString::fromUtf8(l.mid(8)).trimmed().remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    else if (mayus == "DATA")
        esperaDatos = true;
}

void ConversacionSmtp::respuesta(const QByteArray &bytes)
{
    for (const QByteArray &crudo : bytes.split('\n')) {
        const QString linea = QString::fromUtf8(crudo).trimmed();
        if (linea.isEmpty())
            continue;
        lineas += (lineas.isEmpty() ? QString() : QStringLiteral(" ")) + linea;
        // mid(4) skips the code and its separator, so both "250-SMTPUTF8" and "250 SMTPUTF8"
        // match.
        if (linea.mid(4).compare(QLatin1String("SMTPUTF8"), Qt::CaseInsensitive) == 0 &&
            linea.startsWith(QLatin1String("250")))
            smtpUtf8 = true;
        // "250-..." continues the reply; "250 ..." (or a bare code) ends it.
        if (linea.size() > 3 && linea.at(3) == QLatin1Char('-'))
            continue;
        cierraRespuesta(linea.left(3), lineas);
        lineas.clear();
    }
}

void ConversacionSmtp::cierraRespuesta(const QString &codigo, const QString &texto)
{
    esperaRespuesta = false;
    ultimaRespuesta = texto.simplified();
    if (codigo.startsWith(QLatin1Char('4')) || codigo.startsWith(QLatin1Char('5')))
        ultimoRechazo = ultimaRespuesta;
    if (!rcptPendiente.isEmpty()) {
        if (codigo.startsWith(QLatin1Char('2')))
            aceptados << rcptPendiente;
        else
            rechazados.append({rcptPendiente, ultimaRespuesta});
        rcptPendiente.clear();
    }
    if (esperaDatos) {
        esperaDatos = false;
        cuerpoTomado = codigo == QLatin1String("354");
        // The body follows; its confirmation is the reply still owed.
        esperaRespuesta = cuerpoTomado;
    }
}

int ConversacionSmtp::Traza(CURL *, curl_infotype tipo, char *datos, size_t largo, void *usuario)
{
    auto *c = static_cast<ConversacionSmtp *>(usuario);
    if (tipo == CURLINFO_HEADER_IN)
        c->respuesta(QByteArray(datos, qsizetype(largo)));
    else if (tipo == CURLINFO_HEADER_OUT)
        c->comando(QByteArray(datos, qsizetype(largo)));
    return 0;
}
