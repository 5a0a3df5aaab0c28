#include "TextoConexion.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <initializer_list>

namespace TextoConexion
{

namespace
{

Resultado Sqlite(const Ajustes &a)
{
    Resultado r;
    r.destino = Destino::Sqlite;
    r.archivo =
        QDir(a.servidor.trimmed().mid(7)).absoluteFilePath(a.base.trimmed() + QStringLiteral(".sqlite"));
    r.visible = QStringLiteral("Driver=SQLite;Database=") + r.archivo + u';';
    if (a.base.trimmed().isEmpty())
        r.error = QStringLiteral("No se indicó la base de datos.");
    return r;
}

// Lengths beyond which a value does not reach the server whole: SQL Server's names and passwords
// (sysname) are 128 characters, and FreeTDS cuts a longer password or database name to that without a
// word; a host name is at most 253 characters, with its instance after it. Anything else (a driver's
// name or library, an Oracle service) has a bound no real value comes near.
constexpr qsizetype kLargoNombre = 128;
constexpr qsizetype kLargoServidor = 255;
constexpr qsizetype kLargoOtro = 1024;

// A control character (NUL, a line break, a tab...): no driver reads it back as part of the value.
bool TieneControl(const QString &valor)
{
    for (const QChar c : valor)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The attribute "clave=valor;" of each value, or *error naming the value that cannot travel.
class Atributos
{
public:
    void agregar(const char *clave, const QString &valor, const QString &nombre, qsizetype largo = kLargoOtro)
    {
        if (m_error.isEmpty())
            m_error = Motivo(valor, nombre, largo);
        const std::optional<QString> v = ValorOdbc(valor);
        if (!v && m_error.isEmpty())
            m_error =
                QStringLiteral("%1 no puede llegar entera al controlador ODBC: tiene una \"}\" y además un "
                               "\";\", o empieza con \"{\", o empieza o termina con un blanco. Hace falta "
                               "un valor sin esa combinación de caracteres.")
                    .arg(nombre);
        m_texto += QLatin1String(clave) + u'=' + v.value_or(QString()) + u';';
    }
    const QString &texto() const { return m_texto; }
    const QString &error() const { return m_error; }

private:
    static QString Motivo(const QString &valor, const QString &nombre, qsizetype largo)
    {
        if (TieneControl(valor))
            return QStringLiteral("%1 tiene un carácter de control (un carácter nulo, un salto de línea o un "
                                  "tabulador), que no llega al controlador ODBC como parte del valor. Hace "
                                  "falta un valor sin él.")
                .arg(nombre);
        if (valor.size() > largo)
            return QStringLiteral(
                       "%1 tiene %2 caracteres y no puede pasar de %3: el servidor o el controlador "
                       "ODBC recibirían el valor cortado. Hace falta uno más corto.")
                .arg(nombre)
                .arg(valor.size())
                .arg(largo);
        return QString();
    }

    QString m_texto;
    QString m_error;
};

// The text with the password last; the text without it stays what may be shown even when the password
// cannot travel.
Resultado ConClave(Resultado r, const Atributos &comun, const Ajustes &a)
{
    Atributos clave;
    clave.agregar("PWD", a.clave, QStringLiteral("La clave de la base de datos"),
                  r.destino == Destino::SqlServer ? kLargoNombre : kLargoOtro);
    r.error = clave.error();
    if (r.error.isEmpty())
        r.texto = comun.texto() + clave.texto();
    return r;
}

const QString kNombreServidor = QStringLiteral("El nombre del servidor");
const QString kNombreBase = QStringLiteral("El nombre de la base de datos");
const QString kNombreUsuario = QStringLiteral("El usuario de la base de datos");
const QString kNombreDriver = QStringLiteral("El controlador ODBC de la instalación");

Resultado Oracle(const Ajustes &a)
{
    Resultado r;
    r.destino = Destino::Oracle;
    Atributos comun;
    comun.agregar("DRIVER", a.driverOracle, kNombreDriver);
    comun.agregar("DBQ", a.servidor.trimmed().mid(1), kNombreServidor);
    comun.agregar("UID", a.usuario, kNombreUsuario);
    r.error = comun.error();
    if (!r.error.isEmpty())
        return r;
    r.visible = QStringLiteral("Provider=OraOLEDB.Oracle.1;") + comun.texto();
    return ConClave(r, comun, a);
}

// The host and the port of "host,port" (the port empty when not given); *error when the port is not
// one.
bool HostYPuerto(const QString &servidor, QString *host, QString *puerto, QString *error)
{
    *host = servidor.trimmed();
    puerto->clear();
    const int coma = host->indexOf(u',');
    if (coma < 0)
        return true;
    // Only digits after the comma: anything else would reach the driver as more of the text.
    QString p = host->mid(coma + 1).trimmed();
    bool ok = !p.isEmpty();
    for (const QChar c : p)
        ok = ok && c >= u'0' && c <= u'9';
    if (!ok || p.size() > 5 || p.toInt() < 1 || p.toInt() > 65535) {
        *error = QStringLiteral("El puerto del servidor \"%1\" no es válido: después de la coma van solo "
                                "dígitos, de 1 a 65535 (por ejemplo: servidor,1433).")
                     .arg(servidor.trimmed());
        return false;
    }
    *puerto = QString::number(p.toInt());
    *host = host->left(coma).trimmed();
    if (host->isEmpty()) {
        *error = QStringLiteral("No se indicó el servidor de la base de datos.");
        return false;
    }
    return true;
}

bool EsFreeTds(const Ajustes &a)
{
    const QString driver = a.driverSqlServer.trimmed();
    // By its name in odbcinst.ini, or by its library as the distribution installs it
    // (/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so), which the driver manager also takes.
    return driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive) ||
           QFileInfo(driver).fileName().startsWith(QLatin1String("libtdsodbc"), Qt::CaseInsensitive);
}

Resultado SqlServer(const Ajustes &a)
{
    Resultado r;
    r.destino = Destino::SqlServer;
    const bool freeTds = EsFreeTds(a);
    QString host, puerto;
    if (!HostYPuerto(a.servidor, &host, &puerto, &r.error))
        return r;
    r.configuracionFreeTds = ConfiguracionFreeTds(a, &r.error);
    if (!r.error.isEmpty())
        return r;
    Atributos comun;
    comun.agregar("DRIVER", a.driverSqlServer, kNombreDriver);
    // FreeTDS wants the port as its own keyword; other drivers (Microsoft's) read it in the server
    // value and ignore a Port keyword.
    comun.agregar("Server", (puerto.isEmpty() || freeTds) ? host : host + u',' + puerto, kNombreServidor,
                  kLargoServidor);
    if (!puerto.isEmpty() && freeTds)
        comun.agregar("Port", puerto, kNombreServidor);
    comun.agregar("Database", a.base, kNombreBase, kLargoNombre);
    comun.agregar("UID", a.usuario, kNombreUsuario, kLargoNombre);
    const bool cifrar = a.cifrado != Cifrado::Desactivado;
    if (freeTds) {
        // Texts travel as UTF-8 whatever the station's locale: FreeTDS would otherwise convert from the
        // locale's character set, and under C or Latin-1 "Zárate" would be stored as "ZÃ¡rate".
        comun.agregar("TDS_Version", a.versionTds, QStringLiteral("La versión de TDS de la instalación"));
        comun.agregar("ClientCharset", QStringLiteral("UTF-8"), QString());
        comun.agregar("Encryption", cifrar ? QStringLiteral("require") : QStringLiteral("off"), QString());
    } else {
        comun.agregar("Encrypt", cifrar ? QStringLiteral("yes") : QStringLiteral("no"), QString());
        if (cifrar)
            comun.agregar("TrustServerCertificate",
                          a.cifrado == Cifrado::SinVerificar ? QStringLiteral("yes") : QStringLiteral("no"),
                          QString());
    }
    r.error = comun.error();
    if (!r.error.isEmpty())
        return r;
    r.visible = comun.texto();
    return ConClave(r, comun, a);
}

bool Contiene(const QString &texto, std::initializer_list<const char *> partes)
{
    for (const char *p : partes)
        if (texto.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

Cifrado CifradoDe(const QString &valor)
{
    QString v = valor.trimmed().toLower();
    v.remove(u' ');
    v.remove(u'_');
    v.remove(u'-');
    if (v == u"desactivado")
        return Cifrado::Desactivado;
    if (v == u"sinverificar")
        return Cifrado::SinVerificar;
    return Cifrado::Verificado;
}

QString AyudaCifrado(const Ajustes &ajustes)
{
    const QString desactivado =
        QStringLiteral("CifradoSqlServer=desactivado: sin cifrado; el usuario, la clave y los datos viajan "
                       "legibles por la red (solo para un servidor que no admite cifrado, en una red de "
                       "confianza).");
    switch (ajustes.cifrado) {
    case Cifrado::Verificado:
        return QStringLiteral(
                   "\n\nLa conexión exige cifrado y un certificado del servidor firmado por una autoridad de "
                   "confianza. Si el servidor tiene un certificado propio (autofirmado), elija en el archivo "
                   "de ajustes de la instalación (instalacion.ini) una de estas opciones:\n"
                   "- CertificadosSqlServer=<archivo PEM de la autoridad que firmó el certificado>: cifrada "
                   "y verificada, la opción segura.\n"
                   "- CifradoSqlServer=sinverificar: cifrada pero sin comprobar el certificado; otro equipo "
                   "de la red podría hacerse pasar por el servidor y recibir el usuario y la clave.\n- ") +
               desactivado;
    case Cifrado::SinVerificar:
        return QStringLiteral("\n\nLa conexión exige cifrado (sin comprobar el certificado). Si el servidor "
                              "no admite cifrado, en el archivo de ajustes de la instalación "
                              "(instalacion.ini):\n- ") +
               desactivado;
    case Cifrado::Desactivado:
        break;
    }
    return QString();
}

Causa CausaDeFalla(long nativo, const QString &textoDriver, Cifrado cifrado)
{
    // FreeTDS: 20013 unknown host, 20009 nothing at the address and port, 20002 the connection failed
    // after the pre-login (with encryption required: the server refused it or its certificate was not
    // trusted). Microsoft's driver reports the socket's error code in its text (0x2AF9 host not found,
    // 0x274D refused, 0x274C timed out). The server's own: 18456 and kin, 4060. Qt keeps the number
    // of one record only and every record's text, so the texts are read too (English and Spanish).
    if (nativo == 20013 ||
        Contiene(textoDriver, {"Unknown host machine name", "0x2AF9", "0x2AFA", "Name or service not known",
                               "Temporary failure in name resolution"}))
        return Causa::NombreDesconocido;
    if (nativo == 4060 ||
        Contiene(textoDriver, {"Cannot open database", "No se puede abrir la base de datos"}))
        return Causa::BaseDesconocida;
    if (nativo == 18456 || nativo == 18452 || nativo == 18470 || nativo == 18486 || nativo == 18487 ||
        nativo == 18488 || Contiene(textoDriver, {"Login failed", "Error de inicio de sesi"}))
        return Causa::LoginRechazado;
    if (nativo == 20009 ||
        Contiene(textoDriver, {"unavailable or does not exist", "Connection refused", "0x274D", "0x2749"}))
        return Causa::NadaEscucha;
    if (nativo == 20003 || Contiene(textoDriver, {"Timeout expired", "timeout expired", "0x274C"}))
        return Causa::SinRespuesta;
    if (cifrado != Cifrado::Desactivado &&
        (nativo == 20002 || Contiene(textoDriver, {"SSL", "TLS", "certificate", "certificado", "encrypt"})))
        return Causa::Cifrado;
    return Causa::Otra;
}

// Nothing answered at the server's address and port, or it did not answer in time. A named instance
// has no port of its own: the client asks the server's SQL Browser for it on UDP port 1434, and
// nothing is tried without its answer.
QString TextoSinRespuesta(const Ajustes &ajustes, const QString &host, const QString &puerto, Causa causa)
{
    const QString servidor = ajustes.servidor.trimmed();
    if (const qsizetype barra = host.indexOf(u'\\'); barra >= 0 && puerto.isEmpty())
        return QStringLiteral(
                   "No se encuentra la instancia \"%1\" del servidor \"%2\": una instancia con nombre se "
                   "busca "
                   "por medio del servicio SQL Server Browser de ese equipo (puerto UDP 1434), que no "
                   "respondió "
                   "o no la conoce. Revise que el servicio SQL Server Browser esté en marcha y que ningún "
                   "cortafuegos bloquee el puerto UDP 1434, que la instancia exista y acepte conexiones "
                   "TCP/IP; o indique el puerto de la instancia (servidor,puerto).")
            .arg(host.mid(barra + 1), host.left(barra));
    if (causa == Causa::SinRespuesta) {
        const int s = qMax(1, ajustes.segundosConsulta);
        return QStringLiteral(
                   "El servidor \"%1\" no respondió en %2: un cortafuegos descarta la conexión, o el "
                   "equipo o la red están sobrecargados. Revise el servidor, el puerto y la red. Al "
                   "iniciar, la conexión espera lo que indica la opción TiempoEsperaConexion de "
                   "instalacion.ini (30 segundos si no se indica); una vez conectado, lo que indica "
                   "TimeOut en la base SV_ESTADISTICAS (90 segundos si no se indica).")
            .arg(servidor, s == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(s));
    }
    // The port is said once: "servidor,puerto" is named by its host when the port follows.
    return QStringLiteral(
               "Nada responde en el servidor \"%1\"%2: SQL Server no está en marcha en ese equipo, "
               "escucha en otro puerto o en una instancia con nombre, tiene desactivado TCP/IP, o "
               "un cortafuegos corta la conexión. Revise el servidor y el puerto (servidor,puerto) y "
               "que el servicio de SQL Server acepte conexiones TCP/IP.")
        .arg(puerto.isEmpty() || host.isEmpty() ? servidor : host,
             puerto.isEmpty() ? QStringLiteral(" (puerto 1433, el de forma predeterminada)")
                              : QStringLiteral(" en el puerto %1").arg(puerto));
}

QString MensajeDeFalla(const Ajustes &ajustes, long nativo, const QString &textoDriver, bool conAyuda)
{
    const QString servidor = ajustes.servidor.trimmed();
    QString host, puerto, error;
    HostYPuerto(servidor, &host, &puerto, &error);
    QString texto;
    QString ayuda;
    const Causa causa = CausaDeFalla(nativo, textoDriver, ajustes.cifrado);
    switch (causa) {
    case Causa::NombreDesconocido:
        texto =
            QStringLiteral("No se encuentra el servidor \"%1\": su nombre no se resuelve en la red de este "
                           "equipo. Revise el nombre del servidor (o indique su dirección IP) y la "
                           "conexión de red del equipo.")
                .arg(servidor);
        break;
    case Causa::NadaEscucha:
    case Causa::SinRespuesta:
        texto = TextoSinRespuesta(ajustes, host, puerto, causa);
        break;
    case Causa::Cifrado:
        texto =
            QStringLiteral("El servidor \"%1\" respondió, pero no se pudo establecer la conexión cifrada: no "
                           "admite cifrado o su certificado no es de confianza para este equipo.")
                .arg(servidor);
        if (conAyuda)
            ayuda = AyudaCifrado(ajustes);
        break;
    case Causa::LoginRechazado:
        texto =
            QStringLiteral("El servidor \"%1\" rechazó el usuario \"%2\" o su clave. Revise el usuario y la "
                           "clave de la base de datos.")
                .arg(servidor, ajustes.usuario);
        break;
    case Causa::BaseDesconocida:
        texto = QStringLiteral(
                    "El servidor \"%1\" no tiene la base de datos \"%2\", o el usuario \"%3\" no puede "
                    "abrirla. Revise el nombre de la base de datos.")
                    .arg(servidor, ajustes.base, ajustes.usuario);
        break;
    case Causa::Otra:
        // FreeTDS's "Unexpected EOF from the server": the connection was taken and closed at once.
        if (nativo == 20017 || Contiene(textoDriver, {"Unexpected EOF"}))
            texto =
                QStringLiteral("El servidor \"%1\" aceptó la conexión y la cerró sin responder: en esa "
                               "dirección y puerto escucha un programa que no es SQL Server, o el servidor "
                               "cortó la conexión (por ejemplo, por el cifrado o por la versión del "
                               "protocolo). Revise el servidor y el puerto (servidor,puerto).")
                    .arg(servidor);
        else
            texto = QStringLiteral("No se puede conectar con la base de datos \"%1\" del servidor \"%2\".")
                        .arg(ajustes.base, servidor);
        break;
    }
    return texto + QStringLiteral(" (%1)").arg(textoDriver.trimmed()) + ayuda;
}

std::optional<QString> ValorOdbc(const QString &valor)
{
    const bool llaves =
        valor.contains(u';') || valor.startsWith(u'{') || valor.startsWith(u' ') || valor.endsWith(u' ');
    if (!llaves)
        return valor;
    if (valor.contains(u'}'))
        return std::nullopt;
    return u'{' + valor + u'}';
}

QString MotivoRutaFreeTds(const QString &ruta)
{
    // FreeTDS reads each line of its file into 256 bytes, ends a value at ";" or "#" (a comment) and
    // folds each run of blanks into one: there is no quoting that keeps them.
    if (TieneControl(ruta))
        return QStringLiteral("su ruta tiene un carácter de control (un salto de línea o un tabulador).");
    if (ruta.contains(u';') || ruta.contains(u'#'))
        return QStringLiteral("su ruta tiene un \";\" o un \"#\", donde FreeTDS da por terminado el valor. "
                              "Ponga el archivo en una carpeta cuya ruta no los tenga.");
    if (ruta.contains(QLatin1String("  ")))
        return QStringLiteral("su ruta tiene dos blancos seguidos, que FreeTDS lee como uno solo. Ponga el "
                              "archivo en una carpeta cuya ruta no los tenga.");
    constexpr qsizetype kLinea = 255 - 12; // "\tca file = " and the line's end
    if (ruta.toUtf8().size() > kLinea)
        return QStringLiteral("su ruta tiene más de %1 bytes y FreeTDS la leería cortada. Ponga el archivo "
                              "en una carpeta de ruta más corta.")
            .arg(kLinea);
    return QString();
}

QString ConfiguracionFreeTds(const Ajustes &a, QString *error)
{
    if (!EsFreeTds(a))
        return QString();
    // FreeTDS reads its certificate check and its query time-out only from a configuration file.
    const bool cifrar = a.cifrado != Cifrado::Desactivado;
    QString texto = QStringLiteral("[global]\n\tencryption = ") +
                    (cifrar ? QStringLiteral("require") : QStringLiteral("off")) + u'\n';
    if (a.cifrado == Cifrado::Verificado) {
        // "system": the authorities the system trusts.
        const QString ca = a.archivoCa.trimmed().isEmpty() ? QStringLiteral("system") : a.archivoCa.trimmed();
        const QString motivo = MotivoRutaFreeTds(ca);
        if (!motivo.isEmpty()) {
            if (error)
                *error = QStringLiteral("El archivo de autoridades de certificación de la instalación "
                                        "(CertificadosSqlServer, \"%1\") no se puede indicar a FreeTDS: %2")
                             .arg(ca, motivo);
            return QString();
        }
        texto +=
            QStringLiteral("\tca file = ") + ca + QStringLiteral("\n\tcheck certificate hostname = yes\n");
    }
    texto += QStringLiteral("\ttimeout = %1\n").arg(qMax(0, a.segundosConsulta));
    return texto;
}

QString SinClave(const QString &texto)
{
    static const QRegularExpression rePwd(QStringLiteral(R"((?i)\bPWD\s*=\s*(\{([^}]|\}\})*\}|[^;]*);?)"));
    return QString(texto).remove(rePwd);
}

Resultado Armar(const Ajustes &ajustes, const QString &cadena)
{
    const QString servidor = ajustes.servidor.trimmed();
    if (!cadena.trimmed().isEmpty()) {
        Resultado r;
        r.texto = cadena.trimmed();
        const QString baja = r.texto.toLower();
        // A server beginning with "#" is Oracle whatever its driver is called.
        r.destino = servidor.startsWith(u'#') || baja.contains(u"oracle")
                        ? Destino::Oracle
                        : (baja.contains(u"sqlite") ? Destino::SqliteOdbc : Destino::SqlServer);
        r.visible = SinClave(r.texto);
        if (r.destino == Destino::Oracle && !r.visible.contains(QLatin1String("oracle"), Qt::CaseInsensitive))
            r.visible.prepend(QStringLiteral("Provider=OraOLEDB.Oracle.1;"));
        return r;
    }
    if (servidor.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return Sqlite(ajustes);
    if (servidor.startsWith(u'#'))
        return Oracle(ajustes);
    if (!servidor.isEmpty())
        return SqlServer(ajustes);
    Resultado r;
    r.error = QStringLiteral("No se indicó el servidor de la base de datos.");
    return r;
}

} // namespace TextoConexion
