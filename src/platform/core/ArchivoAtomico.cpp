/*
 * Writes files so that a failure leaves the target as it was. ArchivoAtomico owns a private
 * unbuffered QSaveFile subclass that remembers the first failed write. Callers go Abre, then
 * Dispositivo or Escribe, then either Confirma, which syncs the data, renames it over the target
 * and syncs the folder, or Descarta, which the destructor also runs. AgregaArchivoSeguro appends
 * through plain POSIX calls and cuts the file back on failure.
 */
#include "ArchivoAtomico.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString TextoErrno(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

QString NoSePuedeGrabar(const QString &ruta, const QString &motivo)
{
    return QStringLiteral("No se puede grabar el archivo %1: %2").arg(ruta, motivo);
}

// Maps each owner, group and other flag to its POSIX bit: ReadOwner with WriteOwner gives 0600.
mode_t ModoDe(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner)
        m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner)
        m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner)
        m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        m |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        m |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        m |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        m |= S_IXOTH;
    return m;
}

// The rename reaches the disk with the folder's own entry; a failure here cannot be undone and the
// data are already safe, so it is not reported.
void SincronizaCarpeta(const QString &ruta)
{
    const QByteArray carpeta = QFile::encodeName(QFileInfo(ruta).absolutePath());
    // A folder that cannot be opened simply skips the sync.
    const int fd = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes all the bytes to the descriptor; false with errno set when the file took fewer.
bool EscribeTodo(int fd, const char *datos, qint64 largo)
{
    // A short write only advances the position: of 10 bytes, a write that takes 6 leaves 4 for the
    // next call.
    while (largo > 0) {
        const ssize_t n = ::write(fd, datos, size_t(largo));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of nothing would loop forever, so it counts as an I/O error.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        datos += n;
        largo -= n;
    }
    return true;
}

} // namespace

// A QSaveFile opened unbuffered, so that each write reaches the file at once and its result is seen
// here; the first short or failed write is remembered and makes the commit fail.
class ArchivoAtomico::Dispositivo_ : public QSaveFile
{
public:
    explicit Dispositivo_(const QString &ruta) : QSaveFile(ruta) {}

    bool fallo = false;
    QString motivo;

protected:
    qint64 writeData(const char *datos, qint64 largo) override
    {
        // After a failure every later write is refused, so later data cannot land after a gap.
        if (fallo)
            return -1;
        // Cleared so that an errno left by an earlier call is not blamed on this write.
        errno = 0;
        const qint64 escritos = QSaveFile::writeData(datos, largo);
        if (escritos != largo) {
            const int numero = errno;
            fallo = true;
            motivo = numero != 0 ? TextoErrno(numero) : errorString();
            if (motivo.isEmpty())
                motivo = QStringLiteral("no se pudieron escribir todos los datos");
        }
        return escritos;
    }
};

ArchivoAtomico::ArchivoAtomico(const QString &ruta, QFileDevice::Permissions permisos)
    : m_ruta(ruta), m_permisos(permisos)
{
}

ArchivoAtomico::~ArchivoAtomico()
{
    Descarta();
}

bool ArchivoAtomico::Falla(const QString &motivo, QString *error)
{
    m_error = NoSePuedeGrabar(m_ruta, motivo);
    if (error)
        *error = m_error;
    return false;
}

bool ArchivoAtomico::Abre(QString *error)
{
    Descarta();
    m_error.clear();
    if (m_ruta.trimmed().isEmpty())
        return Falla(QStringLiteral("no se indicó el nombre del archivo"), error);
    m_archivo = std::make_unique<Dispositivo_>(m_ruta);
    if (!m_archivo->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString motivo = m_archivo->errorString();
        m_archivo.reset();
        return Falla(motivo, error);
    }
    // A failure to set the requested permissions drops the temporary file at once.
    if (m_permisos && !m_archivo->setPermissions(m_permisos)) {
        const QString motivo = m_archivo->errorString();
        Descarta();
        return Falla(motivo, error);
    }
    return true;
}

QIODevice *ArchivoAtomico::Dispositivo()
{
    return m_archivo.get();
}

bool ArchivoAtomico::Escribe(const QByteArray &bytes)
{
    if (!m_archivo)
        return false;
    // Empty bytes succeed without a write; a short write is also recorded by the device, so
    // Confirma fails even if this result is ignored.
    return bytes.isEmpty() || m_archivo->write(bytes) == bytes.size();
}

bool ArchivoAtomico::Confirma(QString *error)
{
    // After a failed Abre, a Descarta or an earlier Confirma there is no device, and the stored
    // reason, if any, is repeated.
    if (!m_archivo)
        return Falla(m_error.isEmpty() ? QStringLiteral("el archivo no está abierto") : m_error, error);
    // Moved out so that every exit leaves m_archivo null: a second Confirma fails and the
    // destructor has nothing to drop.
    std::unique_ptr<Dispositivo_> archivo = std::move(m_archivo);
    if (archivo->fallo) {
        const QString motivo = archivo->motivo;
        archivo->cancelWriting();
        archivo->commit(); // removes the temporary file
        return Falla(motivo, error);
    }
    // Data still in the system's cache may fail to reach the disk (a full or vanished file system):
    // that failure must keep the old file too.
    const int fd = int(archivo->handle());
    if (fd >= 0) {
        int r;
        do {
            r = ::fsync(fd);
        } while (r != 0 && errno == EINTR);
        // EINVAL and EROFS mean the file cannot be synced at all, so they are not treated as lost
        // data.
        if (r != 0 && errno != EINVAL && errno != EROFS) {
            const QString motivo = TextoErrno(errno);
            archivo->cancelWriting();
            archivo->commit();
            return Falla(motivo, error);
        }
    }
    if (!archivo->commit())
        return Falla(archivo->errorString(), error);
    SincronizaCarpeta(m_ruta);
    return true;
}

void ArchivoAtomico::Descarta()
{
    if (!m_archivo)
        return;
    m_archivo->cancelWriting();
    m_archivo->commit();
    m_archivo.reset();
}

bool GrabaArchivoAtomico(const QString &ruta, const QByteArray &bytes, QString *error,
                         QFileDevice::Permissions permisos)
{
    ArchivoAtomico archivo(ruta, permisos);
    if (!archivo.Abre(error))
        return false;
    // The result can be ignored: a failed write marks the device, and Confirma reports it.
    archivo.Escribe(bytes);
    return archivo.Confirma(error);
}

bool AgregaArchivoSeguro(const QString &ruta, const QByteArray &bytes, QString *error,
                         QFileDevice::Permissions permisos)
{
    auto falla = [&](int numero) {
        if (error)
            *error = NoSePuedeGrabar(ruta, TextoErrno(numero));
        return false;
    };
    // The mode applies only when the file is created, and the umask still trims it; an existing
    // file keeps its own mode.
    const mode_t modo = permisos ? ModoDe(permisos) : mode_t(0666);
    const QByteArray nativo = QFile::encodeName(ruta);
    const int fd = ::open(nativo.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, modo);
    if (fd < 0)
        return falla(errno);
    struct stat st;
    // The length before writing is the point the file is cut back to: a 100-byte file whose
    // 20-byte append fails after 12 bytes returns to 100 bytes.
    if (::fstat(fd, &st) != 0) {
        const int numero = errno;
        ::close(fd);
        return falla(numero);
    }
    const off_t largoAnterior = st.st_size;
    bool ok = EscribeTodo(fd, bytes.constData(), bytes.size());
    if (ok) {
        int r;
        do {
            r = ::fsync(fd);
        } while (r != 0 && errno == EINTR);
        ok = r == 0 || errno == EINVAL || errno == EROFS;
    }
    if (!ok) {
        // Saved before ftruncate and close can overwrite errno.
        const int numero = errno;
        // No half line stays behind.
        const int cortado = ::ftruncate(fd, largoAnterior);
        Q_UNUSED(cortado);
        ::close(fd);
        return falla(numero);
    }
    if (::close(fd) != 0)
        return falla(errno);
    return true;
}

bool CopiaArchivoAtomico(const QString &origen, const QString &destino, QString *error)
{
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se puede leer el archivo %1: %2").arg(origen, entrada.errorString());
        return false;
    }
    ArchivoAtomico salida(destino);
    if (!salida.Abre(error))
        return false;
    constexpr qint64 kTrozo = 64 * 1024;
    QByteArray trozo;
    while (!entrada.atEnd()) {
        trozo = entrada.read(kTrozo);
        if (trozo.isEmpty() && entrada.error() != QFileDevice::NoError) {
            if (error)
                *error =
                    QStringLiteral("No se puede leer el archivo %1: %2").arg(origen, entrada.errorString());
            // Returning drops the destination unconfirmed, so its target is untouched.
            return false;
        }
        // On a failed write the loop stops, and Confirma then reports the recorded reason.
        if (!salida.Escribe(trozo))
            break;
    }
    return salida.Confirma(error);
}
