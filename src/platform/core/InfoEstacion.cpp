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
#include <sys/stat.h>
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

namespace
{

QString CarpetaTrabajoPredeterminada()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/reporte-viajes"));
}

// Created when missing and made owner-only (0700) whoever created it: the folder holds lookup
// definitions and registered connections, which no other local user may read or plant. False when
// it is not ours (its owner could still write there) or cannot be made private.
bool CarpetaPrivada(const QString &carpeta)
{
    if (!QFileInfo::exists(carpeta) && !QDir().mkpath(carpeta))
        return false;
    const QByteArray nativo = QFile::encodeName(carpeta);
    struct stat st;
    if (::stat(nativo.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(nativo.constData(), 0700) == 0;
}

} // namespace

QString InfoEstacion::CarpetaTrabajo() const
{
    const QString configurada =
        QDir::cleanPath(InstallationSettings::text(QStringLiteral("CarpetaTrabajo")).trimmed());
    const QString predeterminada = CarpetaTrabajoPredeterminada();
    const QString carpeta =
        configurada.isEmpty() || configurada == QLatin1String(".") ? predeterminada : configurada;
    if (CarpetaPrivada(carpeta) || carpeta == predeterminada)
        return carpeta;
    // A configured folder of another user: the program's own per-user folder instead.
    CarpetaPrivada(predeterminada);
    return predeterminada;
}

bool InfoEstacion::EjecutarShell(QObject *, const QString &, const QString &archivo,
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
