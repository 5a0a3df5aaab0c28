#include "Pantalla.h"

#include "Programa.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace
{

// What to do about it, for the copy that is running: a build of the source tree (its build folder,
// two levels above the program, holds CMakeCache.txt) has the script that also prepares the demo; an
// installed copy is started by its own path with the suite's command line.
QString ComoIniciar()
{
    const QString programa = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString inicio =
        QStringLiteral("Inícielo desde una sesión de escritorio, o en un equipo sin pantalla con "
                       "una pantalla virtual: xvfb-run -a ");
    if (programa.isEmpty())
        return inicio +
               QStringLiteral("reporte_viajes \"@Server=...; @DbName=...; @Usuario=...; @Password=...;\"");
    if (QFileInfo::exists(QFileInfo(programa).dir().filePath(QStringLiteral("../../CMakeCache.txt"))))
        return inicio + QStringLiteral("scripts/run (en la carpeta de las fuentes)");
    const QString ruta = programa.contains(QLatin1Char(' ')) ? u'"' + programa + u'"' : programa;
    return inicio + ruta + QStringLiteral(" \"@Server=...; @DbName=...; @Usuario=...; @Password=...;\"");
}

QtMessageHandler gAnterior = nullptr;

bool UsaPantalla(const QString &plataforma)
{
    // Empty: Qt's choice, which is a display of the session. A list ("wayland;xcb") tries each.
    return plataforma.isEmpty() || plataforma.contains(QLatin1String("xcb")) ||
           plataforma.contains(QLatin1String("wayland"));
}

void Avisa(const QString &texto)
{
    const QByteArray b = (texto + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

void AlFallarPlataforma(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (tipo == QtFatalMsg && texto.contains(QLatin1String("platform plugin"))) {
        QStringList nombradas;
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (!qEnvironmentVariableIsEmpty(v))
                nombradas << QString::fromLatin1(v) + QLatin1Char('=') + qEnvironmentVariable(v);
        Avisa(QStringLiteral(
                  "%1 no pudo abrir la pantalla gráfica (%2): no responde, o no admite conexiones de "
                  "este usuario.\n%3")
                  .arg(QString::fromUtf8(kTituloPrograma), nombradas.join(QStringLiteral(", ")),
                       ComoIniciar()));
        std::_Exit(1);
    }
    if (gAnterior)
        gAnterior(tipo, contexto, texto);
}

} // namespace

std::optional<QString> FaltaPantalla()
{
    if (!UsaPantalla(qEnvironmentVariable("QT_QPA_PLATFORM").trimmed()))
        return std::nullopt;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::nullopt;
    return QStringLiteral("%1 necesita una pantalla gráfica y no encontró ninguna (DISPLAY y WAYLAND_DISPLAY "
                          "están vacías).\n%2")
        .arg(QString::fromUtf8(kTituloPrograma), ComoIniciar());
}

void AvisaPantallaInaccesible(bool activo)
{
    if (activo)
        gAnterior = qInstallMessageHandler(AlFallarPlataforma);
    else
        qInstallMessageHandler(gAnterior);
}
