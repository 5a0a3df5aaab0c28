/*
 * Sends one HTTPS POST through libcurl and collects the reply body in memory. Each call builds its
 * own easy handle, refuses any address that is not https, and verifies the server's certificate
 * and host name against a CA file. It returns either the HTTP status with the body, or libcurl's
 * code and error text.
 */
#include "ClienteHttp.h"

#include "InstallationSettings.h"
#include "ManejadoresCurl.h"

namespace
{

// Write callback: appends each chunk to the QByteArray given as WRITEDATA; returning the full
// count lets the transfer go on.
size_t AcumulaRespuesta(char *datos, size_t tamanio, size_t cantidad, void *destino)
{
    static_cast<QByteArray *>(destino)->append(datos, qsizetype(tamanio * cantidad));
    return tamanio * cantidad;
}

} // namespace

QString ClienteHttp::ArchivoCertificadosInstalacion()
{
    return InstallationSettings::text(QStringLiteral("CertificadosCA")).trimmed();
}

RespuestaHttp ClienteHttp::Post(const QString &url, const Cabeceras &cabeceras,
                                const QByteArray &cuerpo) const
{
    RespuestaHttp r;
    if (!url.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        r.error = QStringLiteral("Solo se admiten direcciones https: ") + url;
        return r;
    }
    Curl::Inicia();
    // What the handle points at is declared before it, so that it outlives the handle.
    char textoError[CURL_ERROR_SIZE] = {0};
    Curl::Lista lista;
    bool cabecerasListas = true;
    // Once one header fails to go into the list, the && skips the rest, and the request is refused
    // below.
    for (const auto &c : cabeceras)
        cabecerasListas = cabecerasListas && lista.agrega((c.first + ": " + c.second).constData());
    // The server answers the whole request; no interim "100 Continue" round trip.
    cabecerasListas = cabecerasListas && lista.agrega("Expect:");
    const Curl::Facil manejador(curl_easy_init());
    CURL *curl = manejador.get();
    if (!curl || !cabecerasListas) {
        r.error = QStringLiteral("No se pudo iniciar el cliente HTTPS");
        return r;
    }

    const QByteArray direccion = url.trimmed().toUtf8();
    // The object's own CA file comes first, then the installation's; if both are empty, CAINFO is
    // not set and libcurl keeps its default bundle.
    QString ca = ArchivoCA.trimmed();
    if (ca.isEmpty())
        ca = ArchivoCertificadosInstalacion();
    const QByteArray caBytes = ca.toLocal8Bit();

    curl_easy_setopt(curl, CURLOPT_URL, direccion.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects may not leave https either.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBytes.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caBytes.constData());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, cuerpo.constData());
    // The size is given explicitly, so a body holding NUL bytes is sent whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(cuerpo.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lista.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AcumulaRespuesta);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.cuerpo);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, textoError);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    if (TiempoEspera > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(TiempoEspera));

    const CURLcode res = curl_easy_perform(curl);
    r.codigoCurl = int(res);
    if (res == CURLE_OK) {
        r.respondio = true;
        // Any completed exchange counts as answered, a 404 or 500 included: the caller reads the
        // status.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.estado);
    } else {
        // The detailed error buffer is preferred over the generic text; a partial body is dropped.
        r.error = QString::fromLocal8Bit(textoError[0] ? textoError : curl_easy_strerror(res));
        r.cuerpo.clear();
    }
    return r;
}
