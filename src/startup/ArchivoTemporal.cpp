#include "ArchivoTemporal.h"

#include "InfoEstacion.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString CarpetaTrabajoEstacion()
{
    try {
        return gInfoEstacion.CarpetaTrabajo();
    } catch (...) {
        return QString();
    }
}

// A folder only we can use: ours, a real folder (not a link), nothing for group or others. Exported
// reports and the error log are read back from here, and their names are predictable: others may
// neither plant files nor read ours.
bool EsPrivada(const QString &carpeta)
{
    struct stat st;
    if (lstat(QFile::encodeName(carpeta).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Our own sub-folder of a shared folder, created owner-only; empty when it cannot be trusted.
QString SubcarpetaPrivada(const QString &carpeta)
{
    const QString sub = QDir(carpeta).filePath(QStringLiteral("sv-%1").arg(geteuid()));
    const QByteArray nativo = QFile::encodeName(sub);
    if (mkdir(nativo.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st;
    if (lstat(nativo.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return QString();
    if ((st.st_mode & 0077) != 0 && chmod(nativo.constData(), 0700) != 0)
        return QString();
    return sub;
}

} // namespace

QString CarpetaTemporal()
{
    // TEMP is only tested; the folder is the one in TMP.
    QString carpeta;
    if (!qEnvironmentVariableIsEmpty("TEMP"))
        carpeta = qEnvironmentVariable("TMP").trimmed();
    if (carpeta.isEmpty())
        carpeta = CarpetaTrabajoEstacion();
    if (carpeta.isEmpty())
        return QString();
    // Files here carry predictable names (the time of day): never in a folder others can write to.
    if (QFile::exists(carpeta) && !EsPrivada(carpeta)) {
        QString privada = SubcarpetaPrivada(carpeta);
        if (privada.isEmpty())
            privada = CarpetaTrabajoEstacion();
        carpeta = privada;
    }
    if (carpeta.isEmpty())
        return QString();
    return gUtilidades.AgregaBarra(carpeta);
}

QString ArchivoTemporal(const QString &nombre, QString &extension)
{
    if (!extension.startsWith(QLatin1Char('.')))
        extension.prepend(QLatin1Char('.'));
    // A name is a file name, never a path out of the folder.
    QString archivo = nombre;
    archivo.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (archivo.isEmpty()) {
        // A name of its own: two reports in one second (or two programs) must not replace each other,
        // so an existing file keeps its name and this one gets the first free "_2", "_3"...
        const QString base = CarpetaTemporal() + QTime::currentTime().toString(QStringLiteral("HHmmss"));
        QString ruta = base + extension;
        for (int n = 2; n < 10000; ++n) {
            const int fd =
                open(QFile::encodeName(ruta).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd >= 0) {
                close(fd);
                break;
            }
            if (errno != EEXIST)
                break;
            ruta = base + QLatin1Char('_') + QString::number(n) + extension;
        }
        return ruta;
    }
    const QString ruta = CarpetaTemporal() + archivo + extension;
    const QByteArray nativo = QFile::encodeName(ruta);
    struct stat st;
    if (lstat(nativo.constData(), &st) == 0)
        unlink(nativo.constData());
    const int fd = open(nativo.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
    return ruta;
}

QString ArchivoTemporal(const QString &nombre, const QString &extension)
{
    QString e = extension;
    return ArchivoTemporal(nombre, e);
}
