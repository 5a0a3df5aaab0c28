#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <memory>

class QIODevice;

// The one way the program writes a file. The bytes go to a temporary file beside the target; every
// write is checked, the data is forced to the disk (fsync) and checked, and only then is the temporary
// file renamed over the target. On any failure (disk full, file size limit, no permission, a write
// that wrote less than asked) the temporary file is removed, the old file stays exactly as it was, and
// the caller gets false with a Spanish message that names the file and the reason.
//
// Never write a file with QFile or a buffered QSaveFile: a buffered QSaveFile::commit() can miss a
// failed final flush and rename a cut file over the good one.
//
//   One piece:  QString error;
//               if (!GrabaArchivoAtomico(ruta, bytes, &error)) ...;
//
//   Streamed:   ArchivoAtomico archivo(ruta);
//               if (!archivo.Abre(&error)) ...;
//               imagen.save(archivo.Dispositivo(), "PNG");   // or QDataStream, QPdfWriter, Escribe()
//               if (!archivo.Confirma(&error)) ...;          // the target is replaced only when true
//
//   An ArchivoAtomico destroyed (or Descarta'd) before Confirma leaves the target untouched.
//
// Permissions: by default a new file gets the usual ones (umask) and a replaced file keeps its own;
// `permisos` sets them explicitly (e.g. owner-only for files that hold encoded passwords).
class ArchivoAtomico
{
public:
    explicit ArchivoAtomico(const QString &ruta, QFileDevice::Permissions permisos = {});
    ~ArchivoAtomico();
    ArchivoAtomico(const ArchivoAtomico &) = delete;
    ArchivoAtomico &operator=(const ArchivoAtomico &) = delete;

    // Creates the temporary file. False (and `error`) when the folder cannot take it.
    bool Abre(QString *error = nullptr);
    // The device to hand to writers that take a QIODevice. Every write through it is checked: one that
    // fails or writes less than asked makes Confirma fail. Null before Abre.
    QIODevice *Dispositivo();
    // Writes the bytes; false when they could not all be written (Confirma then fails too).
    bool Escribe(const QByteArray &bytes);
    // Checks every write, forces the data to the disk and renames it over the target. False (and
    // `error`) when anything failed; the old file is then intact and the temporary file gone.
    bool Confirma(QString *error = nullptr);
    // Drops what was written; the target is not touched.
    void Descarta();

    const QString &Ruta() const { return m_ruta; }
    // The reason of the last failure ("" while none).
    const QString &Error() const { return m_error; }

private:
    class Dispositivo_;
    bool Falla(const QString &motivo, QString *error);

    QString m_ruta;
    QFileDevice::Permissions m_permisos;
    std::unique_ptr<Dispositivo_> m_archivo;
    QString m_error;
};

// Replaces (or creates) the file with the bytes, through ArchivoAtomico.
bool GrabaArchivoAtomico(const QString &ruta, const QByteArray &bytes, QString *error = nullptr,
                         QFileDevice::Permissions permisos = {});

// Appends the bytes at the end of a log-like file (created when missing, with `permisos` or the usual
// ones). Every write and the flush to the disk are checked; on a failure the file is cut back to the
// length it had, so no half line is left, and the result is false (and `error`).
bool AgregaArchivoSeguro(const QString &ruta, const QByteArray &bytes, QString *error = nullptr,
                         QFileDevice::Permissions permisos = {});

// Copies a file through ArchivoAtomico: the destination ends with exactly the source's bytes, or keeps
// what it had. False (and `error`) when the source cannot be read or the destination not written.
bool CopiaArchivoAtomico(const QString &origen, const QString &destino, QString *error = nullptr);
