/*
 * Sends e-mail through an SMTP server with libcurl, always over TLS with a verified certificate.
 * Conectar runs only the connection phase (greeting, STARTTLS, login) to try the settings and
 * learn whether SMTPUTF8 is offered, then closes it. The message is composed with Crear, the
 * setters, AgregarDestinatario and Adjuntar. Enviar checks the addresses, builds the MIME text
 * with ArmaMensaje and sends it over a new connection in conversa. nombraFalla then turns
 * libcurl's code and the trace kept by ConversacionSmtp into UltimoFallo, UltimoError and
 * RespuestaServidor, or raises ErrorSistema. All state lives in the Datos held by d.
 */
#include "CorreoSmtp.h"

#include "ConversacionSmtp.h"
#include "ErrorSistema.h"
#include "InstallationSettings.h"
#include "ManejadoresCurl.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <cstring>
#include <optional>
#include <sys/socket.h>

namespace
{

// Installation setting read by the constructor for the CA bundle, and quoted in the advice given
// when a certificate cannot be verified.
const QString kSettingCA = QStringLiteral("CorreoArchivoCA");

struct Adjunto {
    QString nombre;
    QByteArray datos;
};

// Read cursor over the assembled message for libcurl's read callback. datos points at the message
// conversa receives, which outlives the handle.
struct Lector {
    const QByteArray *datos = nullptr;
    qsizetype pos = 0;
};

// Copies up to tam*n bytes from the cursor and advances it; returning 0 at the end tells libcurl
// the upload is complete. A 100-byte message read into a 64-byte buffer gives 64, then 36, then 0.
size_t leeMensaje(char *buffer, size_t tam, size_t n, void *usuario)
{
    auto *l = static_cast<Lector *>(usuario);
    const qsizetype resto = l->datos->size() - l->pos;
    const qsizetype cuanto = qMin<qsizetype>(resto, qsizetype(tam * n));
    if (cuanto <= 0)
        return 0;
    std::memcpy(buffer, l->datos->constData() + l->pos, size_t(cuanto));
    l->pos += cuanto;
    return size_t(cuanto);
}

// True for any C0 control character (CR and LF among them) or DEL. Server names and addresses
// holding one are refused, because they go into command lines and headers.
bool tieneControles(const QString &t)
{
    for (QChar c : t) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Space through '~' only; an empty text passes.
bool esAsciiImprimible(const QString &t)
{
    for (QChar c : t) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Base64 body lines of 76 characters.
QByteArray base64Lineas(const QByteArray &datos)
{
    // The reserve allows for CRLF after each 76-character line: 152 base64 characters make 2 lines
    // and 156 bytes. Empty data gives an empty result.
    const QByteArray b = datos.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) {
        out += b.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

// A random 64-bit value and the current milliseconds, both in hex. '_' is not in the base64
// alphabet, so no base64 body line can equal the boundary line.
QByteArray frontera()
{
    return QByteArrayLiteral("=_Parte_") + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
           QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 16);
}

QByteArray fechaRfc(const QDateTime &fecha)
{
    // The C locale keeps the day and month names in English, whatever the system language is.
    const QLocale c = QLocale::c();
    // The offset in minutes is split into hours and minutes: UTC-3:30 gives -210, which is written
    // "-0330".
    const int offset = fecha.offsetFromUtc() / 60;
    const QString zona = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(fecha, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zona).toLatin1();
}

// filename parameter: quoted ASCII, or the RFC 2231 form for other text and for names holding a quote
// or a back-slash (which some readers take apart inside a quoted value).
QByteArray parametroNombre(const char *parametro, const QString &nombre)
{
    // Control characters become '_' before the form is chosen. A name such as "informe ñ.pdf"
    // takes the RFC 2231 form filename*=UTF-8''informe%20%C3%B1.pdf.
    QString limpio = nombre;
    for (QChar &c : limpio) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    }
    if (esAsciiImprimible(limpio) && !limpio.contains(QLatin1Char('"')) &&
        !limpio.contains(QLatin1Char('\\')))
        return QByteArray(parametro) + "=\"" + limpio.toLatin1() + '"';
    return QByteArray(parametro) + "*=UTF-8''" + limpio.toUtf8().toPercentEncoding();
}

// Prefers libcurl's error buffer, which holds the specific detail, and falls back to the generic
// text for the code when the buffer stayed empty.
QString textoCurl(CURLcode codigo, const char *buffer)
{
    const QString detalle = QString::fromLocal8Bit(buffer).trimmed();
    return detalle.isEmpty() ? QString::fromLatin1(curl_easy_strerror(codigo)) : detalle;
}

// Reports bytes sent and the total to upload; the download counters are ignored. Returning 0 lets
// the transfer go on, since a nonzero value makes libcurl abort it.
int progresoCurl(void *usuario, curl_off_t, curl_off_t, curl_off_t total, curl_off_t enviados)
{
    const auto *aviso = static_cast<const std::function<void(qint64, qint64)> *>(usuario);
    if (aviso && *aviso)
        (*aviso)(qint64(enviados), qint64(total));
    return 0;
}

// One connection to the server, once its handle is gone: libcurl's outcome and words, and the server's.
// The handle points at `error` and `conversacion` while it lives.
struct Conversado {
    CURLcode codigo = CURLE_OK;
    char error[CURL_ERROR_SIZE] = {0};
    ConversacionSmtp conversacion;
};

} // namespace

// The connection settings come first, then the message being composed, then the outcome of the
// last Enviar.
struct CorreoSmtp::Datos {
    QString servidor;
    QString usuario;
    QString clave;
    int puerto = 0;
    bool conectado = false;
    bool smtpUtf8 = false;
    int tiempoEspera = 60;
    QString archivoCA;
    std::function<void(qint64, qint64)> avisoProgreso;

    QString remitente;
    QString responderA;
    QStringList destinatarios;
    QString motivo;
    QString texto;
    QString html;
    QList<Adjunto> adjuntos;
    QString ultimoError;
    QString respuesta;
    CorreoSmtp::Fallo fallo = CorreoSmtp::Fallo::Ninguno;
    QStringList aceptados;
    QList<CorreoSmtp::Rechazo> rechazados;

    QByteArray url() const
    {
        QString host = servidor.trimmed();
        if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        const int p = puerto > 0 ? puerto : 25;
        return ((p == 465 ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + host +
                QLatin1Char(':') + QString::number(p))
            .toUtf8();
    }

    // A handle with the common options of a connection: TLS required and verified, the login, the
    // bounded waits, and the protocol trace into `conversado`. libcurl copies every text it is given.
    Curl::Facil abre(Conversado &conversado) const
    {
        Curl::Facil manejador(curl_easy_init());
        CURL *c = manejador.get();
        if (!c)
            throw ErrorSistema(CorreoSmtp::ErrorConexion,
                               QStringLiteral("No se pudo iniciar la conexión de correo."),
                               QStringLiteral("CorreoSmtp"));
        // The handle keeps pointers into conversado, so conversado must outlive it. Callers reset
        // the handle before reading these fields.
        char *error = conversado.error;
        ConversacionSmtp *conversacion = &conversado.conversacion;
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(c, CURLOPT_URL, url().constData());
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        // With no file named, libcurl verifies against its default store.
        if (!archivoCA.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(archivoCA).constData());
        if (!usuario.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, usuario.toUtf8().constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, clave.toUtf8().constData());
        }
        // No limit on the whole transfer (a large attachment on a slow line may take long); each wait
        // for the server and each stall is bounded instead.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(tiempoEspera));
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(tiempoEspera));
        // A transfer that moves less than one byte per second for tiempoEspera seconds is aborted
        // as a timeout.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(tiempoEspera));
        // Keeps libcurl from using signals for its timeouts, which matters when several threads
        // use libcurl.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // Only SMTP and SMTPS are allowed, so the handle cannot be led to any other protocol.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &ConversacionSmtp::Traza);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, conversacion);
        // libcurl calls the debug function only in verbose mode; without this, ConversacionSmtp
        // would receive nothing.
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        return manejador;
    }

    // Enviar's steps, in order.
    std::optional<QByteArray> compruebaDirecciones();
    Conversado conversa(const QByteArray &mensaje, const QByteArray &remitente);
    bool nombraFalla(const Conversado &c);
};

CorreoSmtp::CorreoSmtp() : d(new Datos)
{
    Curl::Inicia();
    // The installation's CA bundle is the default; setArchivoCA can replace it later.
    d->archivoCA = InstallationSettings::text(kSettingCA).trimmed();
}

CorreoSmtp::~CorreoSmtp()
{
    d->clave.fill(QLatin1Char(' '));
    delete d;
}

namespace
{

// What the operator (and the administrator reading the logs) can do about a certificate that is not
// trusted: the setting that names the authorities to trust.
QString ComoConfiarEnElCertificado(const QString &archivoCA)
{
    // The text starts with a space so it can be appended straight after an error message.
    if (archivoCA.isEmpty())
        return QStringLiteral(
                   " Si el servidor usa un certificado propio o de una autoridad que este equipo no "
                   "conoce, indique el archivo (PEM) de esa autoridad en la opción %1 de "
                   "instalacion.ini.")
            .arg(kSettingCA);
    return QStringLiteral(" El certificado se verifica con el archivo %1, indicado en la opción %2 de "
                          "instalacion.ini: revise que sea el de la autoridad que firmó el del servidor.")
        .arg(archivoCA, kSettingCA);
}

// Raises the transport faults; returns the code for the caller to judge the others.
void lanzaSiTransporte(CURLcode r, const QString &texto, const QString &archivoCA)
{
    // Connection faults raise ErrorConexion; a refused TLS or a failed verification raises
    // ErrorSeguridad; a timeout raises with libcurl's own code. Any other code returns to the
    // caller.
    switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw ErrorSistema(CorreoSmtp::ErrorConexion,
                           QStringLiteral("No se pudo conectar con el servidor de correo: ") + texto,
                           QStringLiteral("CorreoSmtp"));
    case CURLE_USE_SSL_FAILED:
        throw ErrorSistema(CorreoSmtp::ErrorSeguridad,
                           QStringLiteral("El servidor de correo no ofrece una conexión segura (TLS); "
                                          "no se envían datos sin cifrar."),
                           QStringLiteral("CorreoSmtp"));
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        throw ErrorSistema(CorreoSmtp::ErrorSeguridad,
                           QStringLiteral("No se pudo verificar la conexión segura con el servidor de "
                                          "correo: ") +
                               texto + ComoConfiarEnElCertificado(archivoCA),
                           QStringLiteral("CorreoSmtp"));
    case CURLE_OPERATION_TIMEDOUT:
        throw ErrorSistema(long(r), QStringLiteral("El servidor de correo no responde: ") + texto,
                           QStringLiteral("CorreoSmtp"));
    default:
        break;
    }
}

} // namespace

bool CorreoSmtp::Conectar(const QString &servidor, const QString &usuario, const QString &clave, int puerto)
{
    // State is reset before anything can fail, so a failed attempt always leaves conectado false.
    d->conectado = false;
    d->smtpUtf8 = false;
    d->servidor = servidor;
    d->usuario = usuario;
    d->clave = clave;
    d->puerto = puerto;
    d->ultimoError.clear();
    d->respuesta.clear();
    // The server name goes into the URL, so a name holding a control character is refused like a
    // missing one.
    if (servidor.trimmed().isEmpty() || tieneControles(servidor)) {
        d->ultimoError = QStringLiteral("No se indicó el servidor de correo.");
        throw ErrorSistema(ErrorFaltanDatos, d->ultimoError, QStringLiteral("CorreoSmtp"));
    }

    Conversado conectado;
    Curl::Facil c = d->abre(conectado);
    // The connection phase of SMTP includes the greeting, STARTTLS and the login.
    curl_easy_setopt(c.get(), CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode r = curl_easy_perform(c.get());
    // Closed before the server's words are read: its goodbye is among them.
    c.reset();
    const ConversacionSmtp &conversacion = conectado.conversacion;
    // A refusal, such as the reply to a rejected AUTH, tells more than the last reply, which may
    // be the goodbye.
    d->respuesta =
        conversacion.ultimoRechazo.isEmpty() ? conversacion.ultimaRespuesta : conversacion.ultimoRechazo;
    if (r == CURLE_OK) {
        d->conectado = true;
        d->smtpUtf8 = conversacion.smtpUtf8;
        return true;
    }
    d->ultimoError = textoCurl(r, conectado.error);
    // A refused login is an answer about the credentials: it returns false with UltimoError set
    // instead of raising.
    if (r == CURLE_LOGIN_DENIED)
        return false;
    lanzaSiTransporte(r, d->ultimoError, d->archivoCA);
    // Other codes are raised as 1000 plus libcurl's code, which keeps them apart from the class's
    // own codes; CURLE_RECV_ERROR (56) becomes 1056.
    throw ErrorSistema(1000 + long(r), d->ultimoError, QStringLiteral("CorreoSmtp"));
}

bool CorreoSmtp::OfreceSmtpUtf8() const
{
    return d->smtpUtf8;
}

// Clears only the message. The connection settings and the outcome of the last Enviar stay.
bool CorreoSmtp::Crear()
{
    d->remitente.clear();
    d->responderA.clear();
    d->destinatarios.clear();
    d->motivo.clear();
    d->texto.clear();
    d->html.clear();
    d->adjuntos.clear();
    return true;
}

void CorreoSmtp::setRemitente(const QString &direccion)
{
    d->remitente = direccion;
}

QString CorreoSmtp::Remitente() const
{
    return d->remitente;
}

void CorreoSmtp::setResponderA(const QString &direccion)
{
    d->responderA = direccion;
}

QString CorreoSmtp::ResponderA() const
{
    return d->responderA;
}

bool CorreoSmtp::AgregarDestinatario(const QString &direccion)
{
    QString direccionSola;
    if (!SeparaDireccion(direccion, nullptr, &direccionSola))
        return false;
    const QString nueva = DireccionInternacional(direccionSola);
    for (const QString &x : std::as_const(d->destinatarios)) {
        QString ya;
        SeparaDireccion(x, nullptr, &ya);
        if (DireccionInternacional(ya).compare(nueva, Qt::CaseInsensitive) == 0)
            return true;
    }
    d->destinatarios.append(direccion.trimmed());
    return true;
}

QStringList CorreoSmtp::Destinatarios() const
{
    return d->destinatarios;
}

// CRLF pairs become one space, then every other control character becomes a space, so the subject
// always stays one header line: "a\r\nb" and "a\nb" both give "a b".
void CorreoSmtp::setMotivo(const QString &asunto)
{
    QString t = asunto;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : t) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    d->motivo = t;
}

QString CorreoSmtp::Motivo() const
{
    return d->motivo;
}

void CorreoSmtp::setMensajeTexto(const QString &texto)
{
    d->texto = texto;
}

void CorreoSmtp::setMensajeHTML(const QString &html)
{
    d->html = html;
}

// Tries the path as it is, then without surrounding quotes, then with every quote removed, and
// returns the first form that opens as a file. It returns empty when none does.
QString CorreoSmtp::ArchivoAdjunto(const QString &ruta)
{
    const auto legible = [](const QString &r) {
        QFile f(r);
        return !r.isEmpty() && QFileInfo(r).isFile() && f.open(QIODevice::ReadOnly);
    };
    // The path as it is names the file, even with a quote in its name; a path written between quotes
    // (as the composer's boxes may hold it) is read without them.
    QString r = ruta.trimmed();
    if (legible(r))
        return r;
    if (r.size() >= 2 && r.startsWith(QLatin1Char('"')) && r.endsWith(QLatin1Char('"'))) {
        r = r.mid(1, r.size() - 2).trimmed();
        if (legible(r))
            return r;
    }
    r.remove(QLatin1Char('"'));
    return legible(r) ? r : QString();
}

// The whole file is read into memory. Only its file name, without directories, goes into the MIME
// headers.
bool CorreoSmtp::Adjuntar(const QString &ruta)
{
    const QString archivo = ArchivoAdjunto(ruta);
    QFile f(archivo);
    if (archivo.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        d->ultimoError = QStringLiteral("No se puede leer el archivo ") + ruta.trimmed();
        return false;
    }
    Adjunto a;
    a.nombre = QFileInfo(archivo).fileName();
    a.datos = f.readAll();
    // Catches a read that fails after the file opened.
    if (f.error() != QFileDevice::NoError) {
        d->ultimoError = QStringLiteral("No se puede leer el archivo ") + archivo;
        return false;
    }
    d->adjuntos.append(a);
    return true;
}

int CorreoSmtp::CantidadAdjuntos() const
{
    return int(d->adjuntos.size());
}

void CorreoSmtp::setTiempoEspera(int segundos)
{
    // Values below 1 become 1, because libcurl reads 0 in these timeout options as no limit or as
    // its default.
    d->tiempoEspera = qMax(1, segundos);
}

int CorreoSmtp::TiempoEspera() const
{
    return d->tiempoEspera;
}

void CorreoSmtp::setArchivoCA(const QString &ruta)
{
    d->archivoCA = ruta.trimmed();
}

void CorreoSmtp::setAvisoProgreso(std::function<void(qint64, qint64)> aviso)
{
    d->avisoProgreso = std::move(aviso);
}

QString CorreoSmtp::UltimoError() const
{
    return d->ultimoError;
}

QString CorreoSmtp::RespuestaServidor() const
{
    return d->respuesta;
}

CorreoSmtp::Fallo CorreoSmtp::UltimoFallo() const
{
    return d->fallo;
}

QStringList CorreoSmtp::Aceptados() const
{
    return d->aceptados;
}

QList<CorreoSmtp::Rechazo> CorreoSmtp::Rechazados() const
{
    return d->rechazados;
}

bool CorreoSmtp::DireccionValida(const QString &direccion)
{
    static const QRegularExpression re(QStringLiteral(
        "^[^\\s@<>()\\[\\]\\\\,;:\"]+@[^\\s@<>()\\[\\]\\\\,;:\"]+\\.[^\\s@<>()\\[\\]\\\\,;:\"]+$"));
    if (direccion.isEmpty() || direccion.size() > 254 || tieneControles(direccion))
        return false;
    if (!re.match(direccion).hasMatch())
        return false;
    // A domain that has no international form cannot be reached.
    const QString dominio = direccion.section(QLatin1Char('@'), 1);
    // A non-ASCII domain counts only when it converts to ACE (xn--) form.
    return esAsciiImprimible(dominio) || !QUrl::toAce(dominio).isEmpty();
}

// Converts only the domain after the last '@' to its ACE form and leaves the local part untouched.
// When the conversion fails, the text comes back unchanged.
QString CorreoSmtp::DireccionInternacional(const QString &direccion)
{
    const qsizetype arroba = direccion.lastIndexOf(QLatin1Char('@'));
    if (arroba < 0)
        return direccion;
    const QString dominio = direccion.mid(arroba + 1);
    if (esAsciiImprimible(dominio))
        return direccion;
    const QByteArray ace = QUrl::toAce(dominio);
    return ace.isEmpty() ? direccion : direccion.left(arroba + 1) + QString::fromLatin1(ace);
}

bool CorreoSmtp::ParteLocalAscii(const QString &direccion)
{
    const qsizetype arroba = direccion.lastIndexOf(QLatin1Char('@'));
    return esAsciiImprimible(arroba < 0 ? direccion : direccion.left(arroba));
}

bool CorreoSmtp::SeparaDireccion(const QString &texto, QString *nombre, QString *direccion)
{
    if (tieneControles(texto))
        return false;
    const QString t = texto.trimmed();
    QString n;
    QString a = t;
    const qsizetype abre = t.lastIndexOf(QLatin1Char('<'));
    if (abre >= 0) {
        if (!t.endsWith(QLatin1Char('>')))
            return false;
        // Takes the text between '<' and the closing '>', both brackets dropped.
        a = t.mid(abre + 1, t.size() - abre - 2).trimmed();
        n = t.left(abre).trimmed();
        if (n.size() >= 2 && n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"')))
            n = n.mid(1, n.size() - 2);
    }
    if (!DireccionValida(a))
        return false;
    if (nombre)
        *nombre = n;
    if (direccion)
        *direccion = a;
    return true;
}

// Each piece holds at most 45 bytes of UTF-8, which base64 turns into 60 characters. With the 12
// characters of "=?UTF-8?B?" and "?=", a word has 72 characters, within the 75 allowed. A
// surrogate pair stays in one piece. Words are joined by CRLF and a space, which folds the header.
QByteArray CorreoSmtp::CodificaEncabezado(const QString &texto)
{
    if (esAsciiImprimible(texto))
        return texto.toLatin1();
    // Encoded words of at most 75 characters, never splitting a character.
    QList<QByteArray> palabras;
    QByteArray trozo;
    const auto cerrar = [&] {
        if (!trozo.isEmpty())
            palabras.append("=?UTF-8?B?" + trozo.toBase64() + "?=");
        trozo.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QString unidad(texto.at(i));
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size())
            unidad += texto.at(++i);
        const QByteArray b = unidad.toUtf8();
        if (trozo.size() + b.size() > 45)
            cerrar();
        trozo += b;
    }
    cerrar();
    return palabras.join("\r\n ");
}

QByteArray CorreoSmtp::EncabezadoDireccion(const QString &texto)
{
    QString nombre;
    QString direccion;
    if (!SeparaDireccion(texto, &nombre, &direccion))
        return QByteArray();
    // A local part that is not ASCII only travels to a server that offers SMTPUTF8, where headers
    // carry UTF-8 as it is.
    const QByteArray dir = DireccionInternacional(direccion).toUtf8();
    if (nombre.isEmpty())
        return dir;
    QByteArray n;
    // An ASCII name is quoted, with backslashes and quotes escaped: Ana "la" becomes "Ana \"la\"".
    if (esAsciiImprimible(nombre)) {
        QByteArray q = nombre.toLatin1();
        q.replace('\\', "\\\\").replace('"', "\\\"");
        n = '"' + q + '"';
    } else {
        n = CodificaEncabezado(nombre);
    }
    return n + " <" + dir + '>';
}

// Headers come first, then the body. With HTML, the body is multipart/alternative, plain text
// first and HTML last. Attachments wrap the body in multipart/mixed. Texts and files are always
// sent in base64.
QByteArray CorreoSmtp::ArmaMensaje(const QDateTime &fecha) const
{
    QByteArray m;
    QString dirRemitente;
    SeparaDireccion(d->remitente, nullptr, &dirRemitente);
    const QString dominio = DireccionInternacional(dirRemitente).section(QLatin1Char('@'), 1);

    m += "Date: " + fechaRfc(fecha) + "\r\n";
    m += "From: " + EncabezadoDireccion(d->remitente) + "\r\n";
    if (!d->responderA.trimmed().isEmpty())
        m += "Reply-To: " + EncabezadoDireccion(d->responderA) + "\r\n";
    QList<QByteArray> para;
    for (const QString &x : d->destinatarios)
        para.append(EncabezadoDireccion(x));
    // Several recipients are separated by a comma and a folded line.
    m += "To: " + para.join(",\r\n ") + "\r\n";
    m += "Subject: " + CodificaEncabezado(d->motivo) + "\r\n";
    // The Message-ID joins a random value and the time in base 36, with the sender's domain, or
    // localhost when there is none.
    m += "Message-ID: <" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '.' +
         QByteArray::number(fecha.toMSecsSinceEpoch(), 36) + '@' +
         (dominio.isEmpty() ? QByteArrayLiteral("localhost") : dominio.toLatin1()) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";

    const auto parteTexto = [](const char *tipo, const QString &t) {
        return QByteArray("Content-Type: ") + tipo + "; charset=UTF-8\r\n" +
               "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lineas(t.toUtf8());
    };
    QByteArray cuerpo;
    if (!d->html.isEmpty()) {
        const QByteArray b = frontera();
        cuerpo += "Content-Type: multipart/alternative; boundary=\"" + b + "\"\r\n\r\n";
        cuerpo += "--" + b + "\r\n" + parteTexto("text/plain", d->texto);
        cuerpo += "--" + b + "\r\n" + parteTexto("text/html", d->html);
        cuerpo += "--" + b + "--\r\n";
    } else {
        cuerpo = parteTexto("text/plain", d->texto);
    }

    if (d->adjuntos.isEmpty()) {
        m += cuerpo;
        return m;
    }
    const QByteArray b = frontera();
    m += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + b + "\r\n" + cuerpo;
    static const QMimeDatabase mimes;
    for (const Adjunto &a : d->adjuntos) {
        // The type is guessed from the name's extension only; the content is not read.
        QByteArray tipo = mimes.mimeTypeForFile(a.nombre, QMimeDatabase::MatchExtension).name().toLatin1();
        if (tipo.isEmpty())
            tipo = "application/octet-stream";
        m += "--" + b + "\r\n";
        m += "Content-Type: " + tipo + "; " + parametroNombre("name", a.nombre) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; " + parametroNombre("filename", a.nombre) + "\r\n\r\n";
        m += base64Lineas(a.datos);
    }
    m += "--" + b + "--\r\n";
    return m;
}

bool CorreoSmtp::Enviar()
{
    // The outcome fields are cleared first, so they describe only this call.
    d->ultimoError.clear();
    d->respuesta.clear();
    d->fallo = Fallo::Ninguno;
    d->aceptados.clear();
    d->rechazados.clear();
    const std::optional<QByteArray> remitente = d->compruebaDirecciones();
    if (!remitente)
        return false;
    return d->nombraFalla(d->conversa(ArmaMensaje(), *remitente));
}

// The sender as MAIL FROM gives it, once every address can travel; nothing when the reply address
// cannot (the message is refused). Raises ErrorSistema when a sender or a recipient is missing, or
// no connection was made.
std::optional<QByteArray> CorreoSmtp::Datos::compruebaDirecciones()
{
    QString dirRemitente;
    if (!SeparaDireccion(remitente, nullptr, &dirRemitente)) {
        ultimoError = QStringLiteral("La dirección del remitente no es válida.");
        throw ErrorSistema(ErrorFaltanDatos, ultimoError, QStringLiteral("CorreoSmtp"));
    }
    if (!responderA.trimmed().isEmpty() && !SeparaDireccion(responderA, nullptr, nullptr)) {
        ultimoError = QStringLiteral("La dirección de respuesta no es válida: ") + responderA.simplified();
        fallo = Fallo::Rechazado;
        return std::nullopt;
    }
    if (destinatarios.isEmpty()) {
        ultimoError = QStringLiteral("No se indicó ningún destinatario.");
        throw ErrorSistema(ErrorFaltanDatos, ultimoError, QStringLiteral("CorreoSmtp"));
    }
    if (!conectado) {
        ultimoError = QStringLiteral("No hay conexión con el servidor de correo.");
        throw ErrorSistema(ErrorConexion, ultimoError, QStringLiteral("CorreoSmtp"));
    }
    // MAIL FROM takes the bare address in angle brackets, with its domain in ACE form.
    return '<' + DireccionInternacional(dirRemitente).toUtf8() + '>';
}

// The message to the server, and what the server answered to each recipient.
Conversado CorreoSmtp::Datos::conversa(const QByteArray &mensaje, const QByteArray &remitente)
{
    Conversado conversado;
    // The recipients and the message outlive the handle that points at them.
    Curl::Lista rcpt;
    for (const QString &x : std::as_const(destinatarios)) {
        QString a;
        SeparaDireccion(x, nullptr, &a);
        // A recipient left out would pass for one the server never answered about.
        if (!rcpt.agrega(('<' + DireccionInternacional(a).toUtf8() + '>').constData())) {
            conversado.codigo = CURLE_OUT_OF_MEMORY;
            return conversado;
        }
    }
    // The cursor starts at 0 on each send.
    Lector lector{&mensaje, 0};
    Curl::Facil manejador = abre(conversado);
    CURL *c = manejador.get();
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, remitente.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    // Recipients the server refuses do not stop the message to the others (libcurl 7.88 spells the
    // option with three L).
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, leeMensaje);
    curl_easy_setopt(c, CURLOPT_READDATA, &lector);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // The size gives the progress callback its total.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mensaje.size()));
    if (avisoProgreso) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresoCurl);
        // Points at the member itself, which outlives the handle.
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &avisoProgreso);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    conversado.codigo = curl_easy_perform(c);
    // A server that stopped answering would get libcurl's QUIT on cleanup and be waited for a whole
    // limit again: the operator waited twice what the message says. Its connection is shut first, so
    // the goodbye fails at once.
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (conversado.codigo == CURLE_OPERATION_TIMEDOUT &&
        curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
        ::shutdown(socket, SHUT_RDWR);
    // Closed before the server's words are read: its goodbye is among them.
    manejador.reset();
    const ConversacionSmtp &dicho = conversado.conversacion;
    // The refusal is preferred as the server's words, as in Conectar.
    respuesta = dicho.ultimoRechazo.isEmpty() ? dicho.ultimaRespuesta : dicho.ultimoRechazo;
    aceptados = dicho.aceptados;
    rechazados = dicho.rechazados;
    return conversado;
}

// True when the message went; otherwise the failure named for the operator (UltimoFallo, UltimoError),
// or raised when it is a fault of the transport.
bool CorreoSmtp::Datos::nombraFalla(const Conversado &c)
{
    const CURLcode r = c.codigo;
    if (r == CURLE_OK)
        return true;
    ultimoError = textoCurl(r, c.error);
    // During a send, a refused login raises instead of returning false.
    if (r == CURLE_LOGIN_DENIED)
        throw ErrorSistema(ErrorCredenciales, ultimoError, QStringLiteral("CorreoSmtp"));
    const QString segundos = QString::number(tiempoEspera);
    if (r == CURLE_OPERATION_TIMEDOUT) {
        // After the body the message may have arrived: the operator must not take it for unsent.
        if (c.conversacion.cuerpoTomado) {
            fallo = Fallo::SinConfirmacion;
            ultimoError = QStringLiteral("El servidor de correo recibió el mensaje pero no confirmó su "
                                         "recepción en %1 segundos: puede que no haya sido entregado.")
                              .arg(segundos);
        } else {
            fallo = Fallo::SinRespuesta;
            ultimoError =
                QStringLiteral("El servidor de correo dejó de responder (%1 segundos sin respuesta); "
                               "el mensaje no fue enviado.")
                    .arg(segundos);
        }
        return false;
    }
    lanzaSiTransporte(r, ultimoError, archivoCA);
    // The connection broke while a reply was still owed. If the server had answered 354 and the
    // body went out, the message may have arrived without its final confirmation.
    if (c.conversacion.esperaRespuesta &&
        (r == CURLE_RECV_ERROR || r == CURLE_SEND_ERROR || r == CURLE_GOT_NOTHING)) {
        fallo = Fallo::ConexionCortada;
        ultimoError = QStringLiteral("El servidor de correo cortó la conexión");
        ultimoError += c.conversacion.cuerpoTomado
                           ? QStringLiteral(" después de recibir el mensaje, sin confirmarlo.")
                           : QStringLiteral("; el mensaje no fue enviado.");
        return false;
    }
    // Every remaining failure is a refusal, such as a 550 to MAIL FROM. The server's words replace
    // libcurl's text when there are any.
    fallo = Fallo::Rechazado;
    if (!respuesta.isEmpty())
        ultimoError = QStringLiteral("El servidor de correo rechazó el mensaje: ") + respuesta;
    return false;
}
