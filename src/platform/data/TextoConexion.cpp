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
    r.texto = QStringLiteral("DRIVER={") + a.driverOracle + QStringLiteral("};DBQ=") + ValorOdbc(nombre) +
              QStringLiteral(";UID=") + ValorOdbc(a.usuario) + QStringLiteral(";PWD=") + ValorOdbc(a.clave) +
              u';';
    r.visible = QStringLiteral("Provider=OraOLEDB.Oracle.1;DRIVER={") + a.driverOracle +
                QStringLiteral("};DBQ=") + nombre + QStringLiteral(";UID=") + a.usuario + u';';
    return r;
}

Resultado SqlServer(const Ajustes &a)
{
    Resultado r;
    r.destino = Destino::SqlServer;
    const bool freeTds = a.driverSqlServer.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
    QString host = a.servidor.trimmed(), puerto;
    const int coma = host.indexOf(u',');
    // "host,port": FreeTDS wants the port as its own keyword; other drivers (Microsoft's) read it
    // in the server value and ignore a Port keyword.
    if (coma > 0 && freeTds) {
        puerto = host.mid(coma + 1).trimmed();
        host = host.left(coma).trimmed();
    }
    QString comun = QStringLiteral("DRIVER={") + a.driverSqlServer + QStringLiteral("};Server=") +
                    ValorOdbc(host) + (puerto.isEmpty() ? QString() : QStringLiteral(";Port=") + puerto) +
                    QStringLiteral(";Database=") + ValorOdbc(a.base) + QStringLiteral(";UID=") +
                    ValorOdbc(a.usuario) + u';';
    if (freeTds)
        comun += QStringLiteral("TDS_Version=") + a.versionTds + u';';
    r.texto = comun + QStringLiteral("PWD=") + ValorOdbc(a.clave) + u';';
    r.visible = comun;
    return r;
}

} // namespace

QString ValorOdbc(const QString &valor)
{
    if (!valor.contains(u';') && !valor.contains(u'{') && !valor.contains(u'}') && valor.trimmed() == valor)
        return valor;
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
