#include "ClienteFtp.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace
{

void IniciaCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Replies that say the server does not know a command (MLSD on older servers).
bool ComandoDesconocido(int codigo)
{
    return codigo == 500 || codigo == 501 || codigo == 502 || codigo == 504;
}

// "20240115093000" or "20240115093000.123", UTC.
QDateTime FechaMlsd(const QString &texto)
{
    QDateTime d = QDateTime::fromString(texto.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (!d.isValid())
        return {};
    d.setTimeSpec(Qt::UTC);
    return d;
}

int MesIngles(const QString &abreviatura)
{
    static const QStringList meses = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                      QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                      QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                      QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return int(meses.indexOf(abreviatura.toLower())) + 1;
}

} // namespace

struct ClienteFtp::Datos {
    CURL *curl = nullptr;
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
    QByteArray listado;
    const Receptor *receptor = nullptr;
    const Emisor *emisor = nullptr;

    static size_t Cabecera(char *datos, size_t tam, size_t cant, void *usuario);
    static size_t Escribe(char *datos, size_t tam, size_t cant, void *usuario);
    static size_t Lee(char *destino, size_t tam, size_t cant, void *usuario);
    static int Avance(void *usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    void nuevoManejador()
    {
        if (curl)
            curl_easy_cleanup(curl);
        curl = curl_easy_init();
    }

    // Options of one request on the kept connection: the reset keeps the live connection.
    ResultadoFtp prepara(const QByteArray &ruta, int tiempoEspera, CURLU **url);
    // The same for a request on one file of the connected server, after checking its path.
    ResultadoFtp preparaArchivo(const QString &ruta, int tiempoEspera, CURLU **url);
    ResultadoFtp ejecuta(CURLU *url);
    static ResultadoFtp exito()
    {
        ResultadoFtp r;
        r.ok = true;
        return r;
    }
    ResultadoFtp falla(int codigo) const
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
    // A listing: a sane directory never comes near this.
    if (d->listado.size() + qsizetype(n) > 256 * 1024 * 1024)
        return 0;
    d->listado.append(datos, qsizetype(n));
    return n;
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

ResultadoFtp ClienteFtp::Datos::prepara(const QByteArray &ruta, int tiempoEspera, CURLU **url)
{
    *url = nullptr;
    if (!curl)
        return falla(CURLE_FAILED_INIT);
    curl_easy_reset(curl);
    cancelar = false;
    lineas.clear();
    respuestas.clear();
    ultima.clear();
    ultimoCodigo = 0;
    listado.clear();
    receptor = nullptr;
    emisor = nullptr;

    // The address is put together part by part so that no text of the operator can change it: the
    // host is checked by libcurl, the path arrives escaped.
    CURLU *u = curl_url();
    QString host = servidor.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    if (!u || curl_url_set(u, CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
        curl_url_set(u, CURLUPART_HOST, host.toUtf8().constData(), 0) != CURLUE_OK ||
        curl_url_set(u, CURLUPART_PORT, QByteArray::number(puerto).constData(), 0) != CURLUE_OK ||
        curl_url_set(u, CURLUPART_PATH, ruta.constData(), 0) != CURLUE_OK) {
        if (u)
            curl_url_cleanup(u);
        return falla(CURLE_URL_MALFORMAT);
    }
    *url = u;
    curl_easy_setopt(curl, CURLOPT_CURLU, u);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, clave.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // Active mode: the server connects back to the address our control connection comes from.
    if (!pasivo)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Datos::Cabecera);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Datos::Escribe);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Datos::Lee);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Datos::Avance);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    if (tiempoEspera > 0) {
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(tiempoEspera));
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(tiempoEspera));
    }
    return exito();
}

ResultadoFtp ClienteFtp::Datos::ejecuta(CURLU *url)
{
    const CURLcode res = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_CURLU, nullptr);
    curl_url_cleanup(url);
    ResultadoFtp r = res == CURLE_OK ? exito() : falla(int(res));
    if (res != CURLE_OK && cancelar.load())
        r = falla(ErrorCancelado);
    r.codigoRespuesta = ultimoCodigo;
    r.respuesta = ultima;
    return r;
}

ClienteFtp::ClienteFtp() : d(std::make_unique<Datos>())
{
    IniciaCurl();
    d->nuevoManejador();
}

ClienteFtp::~ClienteFtp()
{
    if (d->curl)
        curl_easy_cleanup(d->curl);
}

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

    CURLU *url = nullptr;
    ResultadoFtp r = d->prepara("/", TiempoEspera, &url);
    if (!r.ok)
        return r;
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    r = d->ejecuta(url);
    if (!r.ok) {
        Desconectar();
        return r;
    }
    char *entrada = nullptr;
    curl_easy_getinfo(d->curl, CURLINFO_FTP_ENTRY_PATH, &entrada);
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

ResultadoFtp ClienteFtp::Comandos(const QStringList &comandos, QStringList *respuestas)
{
    if (!d->conectado)
        return d->falla(ErrorNoConectado);
    for (const QString &c : comandos)
        if (!TextoSeguro(c))
            return d->falla(ErrorTexto);
    CURLU *url = nullptr;
    ResultadoFtp r = d->prepara("/", TiempoEspera, &url);
    if (!r.ok)
        return r;
    curl_slist *lista = nullptr;
    QList<QByteArray> textos;
    for (const QString &c : comandos) {
        textos.append(c.toUtf8());
        lista = curl_slist_append(lista, textos.last().constData());
    }
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->curl, CURLOPT_QUOTE, lista);
    r = d->ejecuta(url);
    curl_slist_free_all(lista);
    if (respuestas)
        *respuestas = d->respuestas;
    return r;
}

ResultadoFtp ClienteFtp::Datos::preparaArchivo(const QString &ruta, int tiempoEspera, CURLU **url)
{
    if (!conectado)
        return falla(ErrorNoConectado);
    if (!TextoSeguro(ruta))
        return falla(ErrorTexto);
    return prepara(RutaUrl(ruta, false), tiempoEspera, url);
}

ResultadoFtp ClienteFtp::Tamanio(const QString &ruta, qint64 *tamanio)
{
    *tamanio = -1;
    CURLU *url = nullptr;
    ResultadoFtp r = d->preparaArchivo(ruta, TiempoEspera, &url);
    if (!r.ok)
        return r;
    // SIZE counts bytes only in binary type (some servers refuse it in ASCII).
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->curl, CURLOPT_TRANSFERTEXT, 0L);
    r = d->ejecuta(url);
    if (r.ok) {
        curl_off_t largo = -1;
        curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &largo);
        *tamanio = qint64(largo);
    }
    return r;
}

ResultadoFtp ClienteFtp::Listar(const QString &directorio, QVector<EntradaFtp> *entradas)
{
    entradas->clear();
    if (!d->conectado)
        return d->falla(ErrorNoConectado);
    if (!TextoSeguro(directorio))
        return d->falla(ErrorTexto);
    ResultadoFtp r;
    for (const bool mlsd : {true, false}) {
        CURLU *url = nullptr;
        r = d->prepara(RutaUrl(directorio, true), TiempoEspera, &url);
        if (!r.ok)
            return r;
        if (mlsd)
            curl_easy_setopt(d->curl, CURLOPT_CUSTOMREQUEST, "MLSD");
        r = d->ejecuta(url);
        if (r.ok) {
            *entradas = mlsd ? LeeMlsd(d->listado) : LeeList(d->listado, QDateTime::currentDateTimeUtc());
            return r;
        }
        if (!mlsd || !ComandoDesconocido(r.codigoRespuesta))
            break;
    }
    return r;
}

ResultadoFtp ClienteFtp::Bajar(const QString &ruta, bool ascii, const Receptor &receptor)
{
    CURLU *url = nullptr;
    ResultadoFtp r = d->preparaArchivo(ruta, TiempoEspera, &url);
    if (!r.ok)
        return r;
    d->receptor = &receptor;
    curl_easy_setopt(d->curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    r = d->ejecuta(url);
    d->receptor = nullptr;
    return r;
}

ResultadoFtp ClienteFtp::Subir(const QString &ruta, bool ascii, const Emisor &emisor)
{
    CURLU *url = nullptr;
    ResultadoFtp r = d->preparaArchivo(ruta, TiempoEspera, &url);
    if (!r.ok)
        return r;
    d->emisor = &emisor;
    curl_easy_setopt(d->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    r = d->ejecuta(url);
    d->emisor = nullptr;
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
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("El nombre del servidor no es válido.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encuentra el servidor.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se pudo establecer la conexión con el servidor.");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("El servidor dio una respuesta que no se entiende.");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("El servidor negó el acceso.");
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return QStringLiteral("El servidor no abrió la conexión de datos de la conexión activa.");
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
        return QStringLiteral("El servidor no aceptó la conexión pasiva.");
    case CURLE_FTP_PORT_FAILED:
        return QStringLiteral("El servidor no aceptó la conexión activa.");
    case CURLE_FTP_COULDNT_SET_TYPE:
        return QStringLiteral("El servidor no aceptó el modo de transferencia.");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("La transferencia terminó antes de completarse.");
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("El servidor no entregó el archivo.");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("El servidor rechazó el comando.");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("No se pudo grabar lo recibido.");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("El servidor no aceptó el archivo enviado.");
    case CURLE_READ_ERROR:
        return QStringLiteral("No se pudo leer el archivo a enviar.");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("No hay memoria suficiente.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor no respondió a tiempo.");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Operación cancelada por el operador.");
    case CURLE_SEND_ERROR:
        return QStringLiteral("Se perdió la conexión con el servidor al enviar datos.");
    case CURLE_RECV_ERROR:
        return QStringLiteral("Se perdió la conexión con el servidor al recibir datos.");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("El servidor cerró la conexión sin responder.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("El servidor rechazó el usuario o la contraseña.");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("El archivo no existe en el servidor.");
    default:
        return QStringLiteral("Falla de comunicación con el servidor FTP (%1).")
            .arg(QString::fromUtf8(curl_easy_strerror(CURLcode(codigo))));
    }
}

QVector<EntradaFtp> ClienteFtp::LeeMlsd(const QByteArray &datos)
{
    QVector<EntradaFtp> lista;
    for (QByteArray linea : datos.split('\n')) {
        if (linea.endsWith('\r'))
            linea.chop(1);
        // "fact=value;fact=value; name": the name follows the first blank and may hold anything.
        const int blanco = int(linea.indexOf(' '));
        if (blanco < 0)
            continue;
        EntradaFtp e;
        e.nombre = QString::fromUtf8(linea.mid(blanco + 1));
        bool propia = false;
        QString permisos;
        bool hayPermisos = false;
        for (const QByteArray &hecho : linea.left(blanco).split(';')) {
            const int igual = int(hecho.indexOf('='));
            if (igual < 0)
                continue;
            const QString clave = QString::fromUtf8(hecho.left(igual)).toLower();
            const QString valor = QString::fromUtf8(hecho.mid(igual + 1));
            if (clave == QLatin1String("type")) {
                const QString tipo = valor.toLower();
                propia = tipo == QLatin1String("cdir") || tipo == QLatin1String("pdir");
                e.directorio = tipo == QLatin1String("dir");
            } else if (clave == QLatin1String("size")) {
                e.tamanio = valor.toLongLong();
            } else if (clave == QLatin1String("modify")) {
                e.modificado = FechaMlsd(valor);
            } else if (clave == QLatin1String("perm")) {
                permisos = valor.toLower();
                hayPermisos = true;
            }
        }
        if (propia || e.nombre.isEmpty() || e.nombre == QLatin1String(".") || e.nombre == QLatin1String(".."))
            continue;
        e.soloLectura = !e.directorio && hayPermisos && !permisos.contains(QLatin1Char('w'));
        lista.append(e);
    }
    return lista;
}

QVector<EntradaFtp> ClienteFtp::LeeList(const QByteArray &datos, const QDateTime &ahora)
{
    // Unix: "drwxr-xr-x 2 owner group 4096 Jan 15 09:30 name" (a year instead of the time for old
    // files; some servers leave out the group). Windows: "01-15-24  09:30AM  <DIR>  name".
    static const QRegularExpression formatoUnix(QStringLiteral(
        R"(^([-dlbcps])([-rwxsStT]{9})\S*\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.*)$)"));
    static const QRegularExpression formatoWindows(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2,4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s(.*)$)"));
    QVector<EntradaFtp> lista;
    for (QByteArray bytes : datos.split('\n')) {
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const QString linea = QString::fromUtf8(bytes);
        EntradaFtp e;
        if (const auto m = formatoUnix.match(linea); m.hasMatch()) {
            e.directorio = m.captured(1) == QLatin1String("d");
            e.soloLectura = !e.directorio && m.captured(2).at(1) != QLatin1Char('w');
            e.tamanio = m.captured(3).toLongLong();
            e.nombre = m.captured(7).trimmed();
            if (m.captured(1) == QLatin1String("l"))
                e.nombre = e.nombre.section(QStringLiteral(" -> "), 0, 0);
            const int mes = MesIngles(m.captured(4));
            const int dia = m.captured(5).toInt();
            const QString horaOAnio = m.captured(6);
            if (horaOAnio.contains(QLatin1Char(':'))) {
                // Without a year the date lies within the last twelve months.
                int anio = ahora.date().year();
                if (QDate(anio, mes, dia) > ahora.date().addDays(1))
                    --anio;
                e.modificado = QDateTime(
                    QDate(anio, mes, dia),
                    QTime::fromString(horaOAnio.rightJustified(5, QLatin1Char('0')), QStringLiteral("HH:mm")),
                    Qt::UTC);
            } else {
                e.modificado = QDateTime(QDate(horaOAnio.toInt(), mes, dia), QTime(0, 0), Qt::UTC);
            }
        } else if (const auto w = formatoWindows.match(linea); w.hasMatch()) {
            int anio = w.captured(3).toInt();
            if (w.captured(3).size() == 2)
                anio += anio < 70 ? 2000 : 1900;
            int hora = w.captured(4).toInt();
            const QString ampm = w.captured(6).toUpper();
            if (ampm == QLatin1String("PM") && hora < 12)
                hora += 12;
            else if (ampm == QLatin1String("AM") && hora == 12)
                hora = 0;
            e.modificado = QDateTime(QDate(anio, w.captured(1).toInt(), w.captured(2).toInt()),
                                     QTime(hora, w.captured(5).toInt()), Qt::UTC);
            e.directorio = w.captured(7) == QLatin1String("<DIR>");
            if (!e.directorio)
                e.tamanio = w.captured(7).toLongLong();
            e.nombre = w.captured(8).trimmed();
        } else {
            continue;
        }
        if (e.nombre.isEmpty() || e.nombre == QLatin1String(".") || e.nombre == QLatin1String(".."))
            continue;
        lista.append(e);
    }
    return lista;
}
