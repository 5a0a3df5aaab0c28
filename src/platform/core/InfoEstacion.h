#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QUrl;

// The station: computer name, the user signed in to it, its working folder, and starting programs or
// opening documents (always without a shell).
class InfoEstacion
{
public:
    // Host name of the computer.
    QString NombreEquipo() const;
    // Login name of the user running the program.
    QString UsuarioSistema() const;
    // The station's working folder: the installation setting "CarpetaTrabajo", else a per-user folder
    // under the XDG data home. Created when missing and made owner-only (0700) whoever created it; a
    // configured folder owned by another user is not used (the per-user folder is). No trailing
    // separator.
    QString CarpetaTrabajo() const;

    // Opens `archivo` (a document, folder or URL) with the desktop's handler, or, when it is an
    // executable program, starts it with `parametros` split into arguments (no shell) in `carpeta`.
    // `ventana`, `operacion` and `estiloVentana` are accepted as the suite passes them. True when the
    // program started or the handler accepted the document.
    bool EjecutarShell(QObject *ventana, const QString &operacion, const QString &archivo,
                       const QString &parametros = QString(), const QString &carpeta = QString(),
                       int estiloVentana = 1) const;
    // Starts a program with an argument list, detached, no shell.
    bool EjecutarPrograma(const QString &programa, const QStringList &argumentos = {},
                          const QString &carpeta = QString()) const;
    // Opens a document path or URL with the desktop's handler.
    bool AbrirDocumento(const QString &rutaOUrl) const;

    // Tests replace what opens documents and starts programs (empty functions restore the real ones).
    std::function<bool(const QUrl &)> abridorDocumentos;
    std::function<bool(const QString &, const QStringList &, const QString &)> lanzadorProgramas;

    // Lets callers write either gInfoEstacion.X() or gInfoEstacion().X().
    InfoEstacion &operator()() { return *this; }
};

// The process-wide station component.
extern InfoEstacion gInfoEstacion;
