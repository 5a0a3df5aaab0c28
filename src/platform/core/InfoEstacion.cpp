#include "InfoEstacion.h"

#include "InstallationSettings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

InfoEstacion gInfoEstacion;

QString InfoEstacion::NombreEquipo() const
{
    return QSysInfo::machineHostName();
}

QString InfoEstacion::UsuarioSistema() const
{
    // The account the process runs under; the environment can be set by anyone, so it is only the
    // fallback when the account has no entry.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty())
        u = qEnvironmentVariable("LOGNAME");
    return u;
}

QString InfoEstacion::CarpetaTrabajo() const
{
    QString carpeta = InstallationSettings::text(QStringLiteral("CarpetaTrabajo")).trimmed();
    if (carpeta.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_DATA_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share");
        carpeta = base + QStringLiteral("/reporte-viajes");
    }
    carpeta = QDir::cleanPath(carpeta);
    if (!QFileInfo::exists(carpeta) && QDir().mkpath(carpeta))
        QFile::setPermissions(carpeta,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return carpeta;
}

bool InfoEstacion::EjecutarShell(QWidget *, const QString &, const QString &archivo,
                                 const QString &parametros, const QString &carpeta, int) const
{
    QString destino = archivo.trimmed();
    // The suite quotes paths with blanks; the quotes are not part of the name.
    if (destino.size() >= 2 && destino.startsWith(QLatin1Char('"')) && destino.endsWith(QLatin1Char('"')))
        destino = destino.mid(1, destino.size() - 2);
    if (destino.isEmpty())
        return false;
    const QFileInfo fi(destino);
    if (fi.isFile() && fi.isExecutable())
        return EjecutarPrograma(destino, QProcess::splitCommand(parametros), carpeta);
    return AbrirDocumento(destino);
}

bool InfoEstacion::EjecutarPrograma(const QString &programa, const QStringList &argumentos,
                                    const QString &carpeta) const
{
    if (programa.trimmed().isEmpty())
        return false;
    if (lanzadorProgramas)
        return lanzadorProgramas(programa, argumentos, carpeta);
    return QProcess::startDetached(programa, argumentos, carpeta);
}

bool InfoEstacion::AbrirDocumento(const QString &rutaOUrl) const
{
    const QString t = rutaOUrl.trimmed();
    if (t.isEmpty())
        return false;
    // An address with a scheme ("https://", "mailto:") goes as it is; anything else is a local path.
    QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().size() < 2)
        url = QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
    if (abridorDocumentos)
        return abridorDocumentos(url);
    return QDesktopServices::openUrl(url);
}
