#include "TextoConexion.h"

#include <QDir>
#include <QRegularExpression>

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

Resultado Oracle(const Ajustes &a)
{
    Resultado r;
    r.destino = Destino::Oracle;
    const QString nombre = a.servidor.trimmed().mid(1);
    r.texto = QStringLiteral("DRIVER=") + ValorOdbc(a.driverOracle) + QStringLiteral(";DBQ=") +
              ValorOdbc(nombre) + QStringLiteral(";UID=") + ValorOdbc(a.usuario) + QStringLiteral(";PWD=") +
              ValorOdbc(a.clave) + u';';
    r.visible = QStringLiteral("Provider=OraOLEDB.Oracle.1;DRIVER=") + ValorOdbc(a.driverOracle) +
                QStringLiteral(";DBQ=") + ValorOdbc(nombre) + QStringLiteral(";UID=") + ValorOdbc(a.usuario) +
                u';';
    return r;
}

Resultado SqlServer(const Ajustes &a)
{
    Resultado r;
    r.destino = Destino::SqlServer;
    const bool freeTds = a.driverSqlServer.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
    QString host = a.servidor.trimmed(), puerto;
    const int coma = host.indexOf(u',');
    if (coma >= 0) {
        // Only digits after the comma: anything else would reach the driver as more of the text.
        puerto = host.mid(coma + 1).trimmed();
        bool ok = !puerto.isEmpty();
        for (const QChar c : puerto)
            ok = ok && c >= u'0' && c <= u'9';
        if (!ok || puerto.size() > 5 || puerto.toInt() < 1 || puerto.toInt() > 65535) {
            r.error =
                QStringLiteral("El puerto del servidor \"%1\" no es válido: después de la coma van solo "
                               "dígitos, de 1 a 65535 (por ejemplo: servidor,1433).")
                    .arg(a.servidor.trimmed());
            return r;
        }
        puerto = QString::number(puerto.toInt());
        host = host.left(coma).trimmed();
        if (host.isEmpty()) {
            r.error = QStringLiteral("No se indicó el servidor de la base de datos.");
            return r;
        }
    }
    // FreeTDS wants the port as its own keyword; other drivers (Microsoft's) read it in the server
    // value and ignore a Port keyword.
    const QString servidor = (puerto.isEmpty() || freeTds) ? host : host + u',' + puerto;
    QString comun =
        QStringLiteral("DRIVER=") + ValorOdbc(a.driverSqlServer) + QStringLiteral(";Server=") +
        ValorOdbc(servidor) +
        (puerto.isEmpty() || !freeTds ? QString() : QStringLiteral(";Port=") + ValorOdbc(puerto)) +
        QStringLiteral(";Database=") + ValorOdbc(a.base) + QStringLiteral(";UID=") + ValorOdbc(a.usuario) +
        u';';
    const bool cifrar = a.cifrado != Cifrado::Desactivado;
    if (freeTds) {
        // Texts travel as UTF-8 whatever the station's locale: FreeTDS would otherwise convert from the
        // locale's character set, and under C or Latin-1 "Zárate" would be stored as "ZÃ¡rate".
        comun += QStringLiteral("TDS_Version=") + ValorOdbc(a.versionTds) +
                 QStringLiteral(";ClientCharset={UTF-8};");
        comun += QStringLiteral("Encryption=") +
                 (cifrar ? QStringLiteral("{require};") : QStringLiteral("{off};"));
        // FreeTDS reads its certificate check and its query time-out only from a configuration file.
        r.configuracionFreeTds = QStringLiteral("[global]\n\tencryption = ") +
                                 (cifrar ? QStringLiteral("require") : QStringLiteral("off")) + u'\n';
        if (a.cifrado == Cifrado::Verificado) {
            // "system": the authorities the system trusts.
            const QString ca =
                a.archivoCa.trimmed().isEmpty() ? QStringLiteral("system") : a.archivoCa.trimmed();
            if (ca.contains(u'\n') || ca.contains(u'\r')) {
                r.error = QStringLiteral("El archivo de autoridades de certificación de la instalación no es "
                                         "válido.");
                return r;
            }
            r.configuracionFreeTds += QStringLiteral("\tca file = ") + ca +
                                      QStringLiteral("\n\tcheck certificate hostname = yes\n");
        }
        r.configuracionFreeTds += QStringLiteral("\ttimeout = %1\n").arg(qMax(0, a.segundosConsulta));
    } else {
        switch (a.cifrado) {
        case Cifrado::Verificado:
            comun += QStringLiteral("Encrypt={yes};TrustServerCertificate={no};");
            break;
        case Cifrado::SinVerificar:
            comun += QStringLiteral("Encrypt={yes};TrustServerCertificate={yes};");
            break;
        case Cifrado::Desactivado:
            comun += QStringLiteral("Encrypt={no};");
            break;
        }
    }
    r.texto = comun + QStringLiteral("PWD=") + ValorOdbc(a.clave) + u';';
    r.visible = comun;
    return r;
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

QString AyudaCifrado(const Ajustes &ajustes, long nativo)
{
    // 18456 login failed, 18452 untrusted login, 4060 unknown database: the server read the login, so
    // the encrypted channel was there.
    if (nativo == 18456 || nativo == 18452 || nativo == 4060)
        return QString();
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

QString ValorOdbc(const QString &valor)
{
    QString s = valor;
    s.replace(u'}', QStringLiteral("}}"));
    return u'{' + s + u'}';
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
