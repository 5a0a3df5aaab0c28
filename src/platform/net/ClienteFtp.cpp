#include "ClienteFtp.h"

#include "ManejadoresCurl.h"

#include <QTimeZone>
#include <QUrl>
#include <cstring>

namespace
{

// Replies that say the server does not know a command (MLSD on older servers).
bool ComandoDesconocido(int codigo)
{
    return codigo == 500 || codigo == 501 || codigo == 502 || codigo == 504;
}

// libcurl's codes as our error numbers, each with what it means to the operator.
struct Traduccion {
    CURLcode curl;
    int numero;
    const char *texto;
};

const Traduccion kTraducciones[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, ClienteFtp::ErrorServidorInvalido, "El nombre del servidor no es válido."},
    {CURLE_URL_MALFORMAT, ClienteFtp::ErrorServidorInvalido, "El nombre del servidor no es válido."},
    {CURLE_COULDNT_RESOLVE_HOST, ClienteFtp::ErrorServidorDesconocido, "No se encuentra el servidor."},
    {CURLE_COULDNT_CONNECT, ClienteFtp::ErrorSinConexion,
     "No se pudo establecer la conexión con el servidor."},
    {CURLE_FTP_ACCEPT_FAILED, ClienteFtp::ErrorSinConexion,
     "El servidor no abrió la conexión de datos de la conexión activa."},
    {CURLE_FTP_WEIRD_PASV_REPLY, ClienteFtp::ErrorSinConexion, "El servidor no aceptó la conexión pasiva."},
    {CURLE_FTP_WEIRD_227_FORMAT, ClienteFtp::ErrorSinConexion, "El servidor no aceptó la conexión pasiva."},
    {CURLE_FTP_CANT_GET_HOST, ClienteFtp::ErrorSinConexion, "El servidor no aceptó la conexión pasiva."},
    {CURLE_FTP_PORT_FAILED, ClienteFtp::ErrorSinConexion, "El servidor no aceptó la conexión activa."},
    {CURLE_OPERATION_TIMEDOUT, ClienteFtp::ErrorTiempoAgotado, "El servidor no respondió a tiempo."},
    {CURLE_FTP_ACCEPT_TIMEOUT, ClienteFtp::ErrorTiempoAgotado,
     "El servidor no abrió a tiempo la conexión de datos de la conexión activa."},
    {CURLE_LOGIN_DENIED, ClienteFtp::ErrorAccesoRechazado, "El servidor rechazó el usuario o la contraseña."},
    {CURLE_ABORTED_BY_CALLBACK, ClienteFtp::ErrorCancelado, "Operación cancelada por el operador."},
    {CURLE_REMOTE_FILE_NOT_FOUND, ClienteFtp::ErrorArchivoInexistente,
     "El archivo no existe en el servidor."},
    {CURLE_OUT_OF_MEMORY, ClienteFtp::ErrorSinMemoria, "No hay memoria suficiente."},
    {CURLE_PARTIAL_FILE, ClienteFtp::ErrorTransferenciaCortada,
     "La transferencia se cortó antes de completarse: se perdió la conexión con el servidor."},
    {CURLE_SEND_ERROR, ClienteFtp::ErrorConexionCortada,
     "Se perdió la conexión con el servidor al enviar datos."},
    {CURLE_RECV_ERROR, ClienteFtp::ErrorConexionCortada,
     "Se perdió la conexión con el servidor al recibir datos."},
    {CURLE_GOT_NOTHING, ClienteFtp::ErrorConexionCortada, "El servidor cerró la conexión sin responder."},
    {CURLE_WEIRD_SERVER_REPLY, ClienteFtp::ErrorFtp, "El servidor dio una respuesta que no se entiende."},
    {CURLE_REMOTE_ACCESS_DENIED, ClienteFtp::ErrorFtp, "El servidor negó el acceso."},
    {CURLE_FTP_COULDNT_SET_TYPE, ClienteFtp::ErrorFtp, "El servidor no aceptó el modo de transferencia."},
    {CURLE_FTP_COULDNT_RETR_FILE, ClienteFtp::ErrorFtp, "El servidor no entregó el archivo."},
    {CURLE_QUOTE_ERROR, ClienteFtp::ErrorFtp, "El servidor rechazó el comando."},
    {CURLE_WRITE_ERROR, ClienteFtp::ErrorFtp, "No se pudo grabar lo recibido."},
    {CURLE_UPLOAD_FAILED, ClienteFtp::ErrorFtp, "El servidor no aceptó el archivo enviado."},
    {CURLE_READ_ERROR, ClienteFtp::ErrorFtp, "No se pudo leer el archivo a enviar."},
};

const Traduccion *TraduccionDe(CURLcode codigo)
{
    for (const Traduccion &t : kTraducciones)
        if (t.curl == codigo)
            return &t;
    return nullptr;
}

// libcurl takes no control character in the path of a transfer or a listing (it can still go in a
// command: DELE, RNFR and RNTO reach such a file).
bool TieneControles(const QString &ruta)
{
    for (const QChar c : ruta)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// The connection lost while a file travelled: the transfer was cut, whatever libcurl calls it.
bool CortaTransferencia(CURLcode codigo)
{
    return codigo == CURLE_PARTIAL_FILE || codigo == CURLE_SEND_ERROR || codigo == CURLE_RECV_ERROR ||
           codigo == CURLE_GOT_NOTHING;
}

} // namespace

struct ClienteFtp::Datos {
    // The address of the request that runs; the easy handle points at it, so it is declared first.
    Curl::Url direccion;
    Curl::Facil curl;
    // The requests run through a multi handle of our own, which also keeps the control connection
    // between them (see realiza). It holds the easy handle while a request runs: declared last, it
    // goes first.
    Curl::Multi multi;
    QString servidor;
    int puerto = 21;
    QString usuario;
    QString clave;
    bool pasivo = true;
    bool conectado = false;
    QString entrada = QStringLiteral("/");
    std::atomic<bool> cancelar{false};

    // Replies of the request that runs.
    QStringList lineas;
    QStringList respuestas;
    QString ultima;
    int ultimoCodigo = 0;

    // Data of the request that runs.
    LectorListado *lector = nullptr;
    const Receptor *receptor = nullptr;
    const Emisor *emisor = nullptr;

    static size_t Cabecera(char *datos, size_t tam, size_t cant, void *usuario);
    static size_t Escribe(char *datos, size_t tam, size_t cant, void *usuario);
    static size_t Lee(char *destino, size_t tam, size_t cant, void *usuario);
    static int Avance(void *usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    void nuevoManejador()
    {
        // The multi handle holds the connection: closing it says QUIT to the server.
        multi.reset();
        curl.reset(curl_easy_init());
        multi.reset(curl_multi_init());
    }
    CURLcode realiza();

    // Options of one request on the kept connection: the reset keeps the live connection.
    ResultadoFtp prepara(const QByteArray &ruta, int tiempoEspera);
    // The same for a request on one file of the connected server, after checking its path.
    ResultadoFtp preparaArchivo(const QString &ruta, int tiempoEspera);
    // One whole-file transfer: to the receiver (a download) or from the sender (an upload).
    ResultadoFtp transfiere(const QString &ruta, int tiempoEspera, bool ascii, const Receptor *haciaLocal,
                            const Emisor *desdeLocal);
    ResultadoFtp ejecuta();
    static ResultadoFtp exito()
    {
        ResultadoFtp r;
        r.ok = true;
        return r;
    }
    // A failure of libcurl, under our number.
    static ResultadoFtp falla(CURLcode codigo)
    {
        ResultadoFtp r;
        r.codigoTransporte = int(codigo);
        const Traduccion *t = TraduccionDe(codigo);
        r.codigo = t ? t->numero : ClienteFtp::ErrorFtp;
        r.mensaje = t ? QString::fromUtf8(t->texto)
                      : QStringLiteral("Falla de comunicación con el servidor FTP (%1).")
                            .arg(QString::fromUtf8(curl_easy_strerror(codigo)));
        return r;
    }
    // A failure found before libcurl was asked (one of our own numbers).
    static ResultadoFtp falla(int codigo)
    {
        ResultadoFtp r;
        r.codigo = codigo;
        r.mensaje = Descripcion(codigo);
        return r;
    }
};

size_t ClienteFtp::Datos::Cabecera(char *datos, size_t tam, size_t cant, void *usuario)
{
    auto *d = static_cast<Datos *>(usuario);
    QString linea = QString::fromUtf8(datos, qsizetype(tam * cant));
    while (linea.endsWith(QLatin1Char('\n')) || linea.endsWith(QLatin1Char('\r')))
        linea.chop(1);
    d->lineas.append(linea);
    // A reply ends on a line of its code and a blank; "ddd-" opens a reply of several lines that only
    // a line beginning with the same code and a blank closes.
    const QString &primera = d->lineas.first();
    const bool numerada = linea.size() >= 3 && linea.at(0).isDigit() && linea.at(1).isDigit() &&
                          linea.at(2).isDigit() && (linea.size() == 3 || linea.at(3) == QLatin1Char(' '));
    const bool varias = primera.size() >= 4 && primera.at(3) == QLatin1Char('-');
    if (numerada && (!varias || linea.left(3) == primera.left(3))) {
        d->ultima = d->lineas.join(QLatin1Char('\n'));
        d->ultimoCodigo = linea.left(3).toInt();
        d->respuestas.append(d->ultima);
        d->lineas.clear();
    }
    return tam * cant;
}

size_t ClienteFtp::Datos::Escribe(char *datos, size_t tam, size_t cant, void *usuario)
{
    auto *d = static_cast<Datos *>(usuario);
    const size_t n = tam * cant;
    if (d->cancelar.load())
        return 0;
    if (d->receptor)
        return (*d->receptor)(datos, qint64(n)) ? n : 0;
    if (!d->lector)
        return n;
    // A listing is read as it arrives; once it is cut, the rest is not fetched.
    d->lector->agrega(datos, qsizetype(n));
    return d->lector->lleno() ? 0 : n;
}

size_t ClienteFtp::Datos::Lee(char *destino, size_t tam, size_t cant, void *usuario)
{
    auto *d = static_cast<Datos *>(usuario);
    if (d->cancelar.load() || !d->emisor)
        return CURL_READFUNC_ABORT;
    const qint64 n = (*d->emisor)(destino, qint64(tam * cant));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

int ClienteFtp::Datos::Avance(void *usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Datos *>(usuario)->cancelar.load() ? 1 : 0;
}

ResultadoFtp ClienteFtp::Datos::prepara(const QByteArray &ruta, int tiempoEspera)
{
    if (!curl)
        return falla(CURLE_FAILED_INIT);
    // A cancel that came before the request started stops it here.
    if (cancelar.load())
        return falla(CURLE_ABORTED_BY_CALLBACK);
    CURL *c = curl.get();
    curl_easy_reset(c);
    direccion.reset();
    lineas.clear();
    respuestas.clear();
    ultima.clear();
    ultimoCodigo = 0;
    lector = nullptr;
    receptor = nullptr;
    emisor = nullptr;

    // The address is put together part by part so that no text of the operator can change it: the
    // host is checked by libcurl, the path arrives escaped.
    Curl::Url u(curl_url());
    QString host = servidor.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    if (!u || curl_url_set(u.get(), CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_HOST, host.toUtf8().constData(), 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_PORT, QByteArray::number(puerto).constData(), 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_PATH, ruta.constData(), 0) != CURLUE_OK)
        return falla(CURLE_URL_MALFORMAT);
    direccion = std::move(u);
    curl_easy_setopt(c, CURLOPT_CURLU, direccion.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // Active mode: the server connects back to the address our control connection comes from.
    if (!pasivo)
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Datos::Cabecera);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Datos::Escribe);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &Datos::Lee);
    curl_easy_setopt(c, CURLOPT_READDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Datos::Avance);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    if (tiempoEspera > 0) {
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(tiempoEspera));
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(tiempoEspera));
    }
    return exito();
}

// What curl_easy_perform does, with shorter waits: libcurl 7.88's own loop waits up to a second for
// news, and when the server's reply to EPSV arrives within the same step it starts the passive data
// connection only after that second (a small transfer took a whole second, now and then). Here the
// wait lasts 20 ms at the most.
CURLcode ClienteFtp::Datos::realiza()
{
    if (!multi || curl_multi_add_handle(multi.get(), curl.get()) != CURLM_OK)
        return CURLE_FAILED_INIT;
    int activos = 1;
    CURLMcode estado = CURLM_OK;
    while (estado == CURLM_OK) {
        estado = curl_multi_perform(multi.get(), &activos);
        if (estado != CURLM_OK || activos == 0)
            break;
        estado = curl_multi_poll(multi.get(), nullptr, 0, 20, nullptr);
    }
    CURLcode res = estado == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
    int pendientes = 0;
    while (CURLMsg *m = curl_multi_info_read(multi.get(), &pendientes))
        if (m->msg == CURLMSG_DONE && m->easy_handle == curl.get())
            res = m->data.result;
    curl_multi_remove_handle(multi.get(), curl.get());
    return res;
}

ResultadoFtp ClienteFtp::Datos::ejecuta()
{
    const CURLcode res = realiza();
    curl_easy_setopt(curl.get(), CURLOPT_CURLU, nullptr);
    direccion.reset();
    ResultadoFtp r = res == CURLE_OK ? exito() : falla(res);
    if (res != CURLE_OK && cancelar.load())
        r = falla(CURLE_ABORTED_BY_CALLBACK);
    r.codigoRespuesta = ultimoCodigo;
    r.respuesta = ultima;
    return r;
}

ClienteFtp::ClienteFtp() : d(std::make_unique<Datos>())
{
    Curl::Inicia();
    d->nuevoManejador();
}

ClienteFtp::~ClienteFtp() = default;

bool ClienteFtp::TextoSeguro(const QString &texto)
{
    for (const QChar c : texto)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return false;
    return true;
}

ResultadoFtp ClienteFtp::Conectar(const QString &servidor, int puerto, const QString &usuario,
                                  const QString &clave, bool pasivo)
{
    Desconectar();
    if (!TextoSeguro(servidor) || !TextoSeguro(usuario) || !TextoSeguro(clave))
        return d->falla(ErrorTexto);
    if (puerto < 1 || puerto > 65535)
        return d->falla(ErrorPuerto);
    d->servidor = servidor;
    d->puerto = puerto;
    d->usuario = usuario;
    d->clave = clave;
    d->pasivo = pasivo;

    ResultadoFtp r = d->prepara("/", TiempoEspera);
    if (!r.ok)
        return r;
    curl_easy_setopt(d->curl.get(), CURLOPT_NOBODY, 1L);
    r = d->ejecuta();
    if (!r.ok) {
        Desconectar();
        return r;
    }
    char *entrada = nullptr;
    curl_easy_getinfo(d->curl.get(), CURLINFO_FTP_ENTRY_PATH, &entrada);
    d->entrada = entrada && *entrada == '/' ? QString::fromUtf8(entrada) : QStringLiteral("/");
    d->conectado = true;
    return r;
}

void ClienteFtp::Desconectar()
{
    // A fresh handle closes the old one's connection (with QUIT) and forgets its state.
    d->nuevoManejador();
    d->conectado = false;
    d->clave.clear();
}

bool ClienteFtp::Conectado() const
{
    return d->conectado;
}

QString ClienteFtp::DirectorioInicial() const
{
    return d->entrada;
}

void ClienteFtp::Cancelar()
{
    d->cancelar = true;
}

void ClienteFtp::Reanudar()
{
    d->cancelar = false;
}

ResultadoFtp ClienteFtp::Comandos(const QStringList &comandos, QStringList *respuestas)
{
    if (!d->conectado)
        return d->falla(ErrorNoConectado);
    for (const QString &c : comandos)
        if (!TextoSeguro(c))
            return d->falla(ErrorTexto);
    ResultadoFtp r = d->prepara("/", TiempoEspera);
    if (!r.ok)
        return r;
    Curl::Lista lista;
    for (const QString &c : comandos)
        if (!lista.agrega(c.toUtf8().constData()))
            return d->falla(CURLE_OUT_OF_MEMORY);
    curl_easy_setopt(d->curl.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->curl.get(), CURLOPT_QUOTE, lista.get());
    r = d->ejecuta();
    // The list goes with this request: the handle no longer points at it.
    curl_easy_setopt(d->curl.get(), CURLOPT_QUOTE, nullptr);
    if (respuestas)
        *respuestas = d->respuestas;
    return r;
}

ResultadoFtp ClienteFtp::Datos::preparaArchivo(const QString &ruta, int tiempoEspera)
{
    if (!conectado)
        return falla(ErrorNoConectado);
    if (!TextoSeguro(ruta))
        return falla(ErrorTexto);
    if (TieneControles(ruta))
        return falla(ErrorNombreConControles);
    return prepara(RutaUrl(ruta, false), tiempoEspera);
}

ResultadoFtp ClienteFtp::Tamanio(const QString &ruta, qint64 *tamanio)
{
    *tamanio = -1;
    ResultadoFtp r = d->preparaArchivo(ruta, TiempoEspera);
    if (!r.ok)
        return r;
    // SIZE counts bytes only in binary type (some servers refuse it in ASCII).
    curl_easy_setopt(d->curl.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->curl.get(), CURLOPT_TRANSFERTEXT, 0L);
    r = d->ejecuta();
    if (r.ok) {
        curl_off_t largo = -1;
        curl_easy_getinfo(d->curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &largo);
        *tamanio = qint64(largo);
    }
    return r;
}

ResultadoFtp ClienteFtp::Listar(const QString &directorio, QVector<EntradaFtp> *entradas,
                                ResumenListado *resumen)
{
    entradas->clear();
    if (resumen)
        *resumen = ResumenListado();
    if (!d->conectado)
        return d->falla(ErrorNoConectado);
    if (!TextoSeguro(directorio))
        return d->falla(ErrorTexto);
    if (TieneControles(directorio))
        return d->falla(ErrorNombreConControles);
    ResultadoFtp r;
    for (const bool mlsd : {true, false}) {
        r = d->prepara(RutaUrl(directorio, true), TiempoEspera);
        if (!r.ok)
            return r;
        if (mlsd)
            curl_easy_setopt(d->curl.get(), CURLOPT_CUSTOMREQUEST, "MLSD");
        LectorListado lector(mlsd ? LectorListado::Formato::Mlsd : LectorListado::Formato::List);
        d->lector = &lector;
        r = d->ejecuta();
        d->lector = nullptr;
        // A listing cut at its limit stopped the transfer itself: what was read is the answer.
        if (!r.ok && lector.lleno() && r.codigoTransporte == int(CURLE_WRITE_ERROR)) {
            r = Datos::exito();
            // The server's rest of the answer is not waited for on this connection.
            d->nuevoManejador();
        }
        if (r.ok) {
            lector.termina();
            *entradas = lector.tomaEntradas();
            if (resumen)
                *resumen = lector.resumen();
            return r;
        }
        if (!mlsd || !ComandoDesconocido(r.codigoRespuesta))
            break;
    }
    return r;
}

ResultadoFtp ClienteFtp::Bajar(const QString &ruta, bool ascii, const Receptor &receptor)
{
    return d->transfiere(ruta, TiempoEspera, ascii, &receptor, nullptr);
}

ResultadoFtp ClienteFtp::Subir(const QString &ruta, bool ascii, const Emisor &emisor)
{
    return d->transfiere(ruta, TiempoEspera, ascii, nullptr, &emisor);
}

ResultadoFtp ClienteFtp::Datos::transfiere(const QString &ruta, int tiempoEspera, bool ascii,
                                           const Receptor *haciaLocal, const Emisor *desdeLocal)
{
    ResultadoFtp r = preparaArchivo(ruta, tiempoEspera);
    if (!r.ok)
        return r;
    receptor = haciaLocal;
    emisor = desdeLocal;
    if (emisor)
        curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    r = ejecuta();
    receptor = nullptr;
    emisor = nullptr;
    if (CortaTransferencia(CURLcode(r.codigoTransporte))) {
        r.codigo = ErrorTransferenciaCortada;
        r.mensaje = Descripcion(ErrorTransferenciaCortada);
    }
    return r;
}

QByteArray ClienteFtp::RutaUrl(const QString &ruta, bool directorio)
{
    QStringList partes = ruta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString archivo;
    if (!directorio && !partes.isEmpty())
        archivo = partes.takeLast();
    // "%2F" starts the path at the server's root instead of the login folder.
    QByteArray url = "/%2F";
    for (int i = 0; i < partes.size(); ++i) {
        if (i > 0)
            url += '/';
        url += QUrl::toPercentEncoding(partes.at(i));
    }
    url += '/';
    url += QUrl::toPercentEncoding(archivo);
    return url;
}

QString ClienteFtp::Descripcion(int codigo)
{
    switch (codigo) {
    case 0:
        return QString();
    case ErrorNoConectado:
        return QStringLiteral("No hay una conexión abierta con el servidor FTP.");
    case ErrorTexto:
        return QStringLiteral("El texto contiene saltos de línea o caracteres nulos, que no se admiten.");
    case ErrorPuerto:
        return QStringLiteral("El puerto debe ser un número entre 1 y 65535.");
    case ErrorNombreConControles:
        return QStringLiteral("El nombre tiene caracteres de control, con los que no se puede transferir ni "
                              "listar: renómbrelo en el servidor.");
    case ErrorConexionCortada:
        return QStringLiteral("Se perdió la conexión con el servidor.");
    case ErrorFtp:
        return QStringLiteral("Falla de comunicación con el servidor FTP.");
    default:
        for (const Traduccion &t : kTraducciones)
            if (t.numero == codigo)
                return QString::fromUtf8(t.texto);
        return QStringLiteral("Falla de comunicación con el servidor FTP.");
    }
}

QVector<EntradaFtp> ClienteFtp::LeeMlsd(const QByteArray &datos, ResumenListado *resumen)
{
    LectorListado lector(LectorListado::Formato::Mlsd);
    lector.agrega(datos.constData(), datos.size());
    lector.termina();
    if (resumen)
        *resumen = lector.resumen();
    return lector.tomaEntradas();
}

QVector<EntradaFtp> ClienteFtp::LeeList(const QByteArray &datos, const QDateTime &ahora,
                                        ResumenListado *resumen)
{
    LectorListado lector(LectorListado::Formato::List, ahora);
    lector.agrega(datos.constData(), datos.size());
    lector.termina();
    if (resumen)
        *resumen = lector.resumen();
    return lector.tomaEntradas();
}
