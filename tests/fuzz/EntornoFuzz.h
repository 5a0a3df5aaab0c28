#pragma once

// What the file targets share: a Qt application without a screen (fonts and widgets need one), a
// private configuration and working folder, so that a run never touches the user's files, and the
// input written to a file there for the readers that open a path.

#include "InstallationSettings.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace EntornoFuzz
{

inline QTemporaryDir &Carpeta()
{
    static QTemporaryDir carpeta(QDir::tempPath() + QStringLiteral("/fuzz-XXXXXX"));
    return carpeta;
}

// Once, from LLVMFuzzerInitialize.
inline void Inicia(bool conAplicacion)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(Carpeta().filePath(QStringLiteral("config")));
    QDir().mkpath(Carpeta().filePath(QStringLiteral("trabajo")));
    qputenv("SUITE_CONFIG_DIR", QFile::encodeName(Carpeta().filePath(QStringLiteral("config"))));
    InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"),
                                   Carpeta().filePath(QStringLiteral("trabajo")));
    if (conAplicacion) {
        static int argc = 1;
        static char nombre[] = "fuzz";
        static char *argv[] = {nombre, nullptr};
        static QApplication aplicacion(argc, argv);
    }
}

// The input as the whole content of `nombre` in the working folder; returns its path.
inline QString Escribe(const QString &nombre, const uint8_t *data, size_t size)
{
    const QString ruta = Carpeta().filePath(QStringLiteral("trabajo/") + nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
        std::abort();
    }
    return ruta;
}

// A broken promise of the code under test counts as a finding, like a crash.
[[noreturn]] inline void Falla(const char *que)
{
    std::fprintf(stderr, "promesa rota: %s\n", que);
    std::abort();
}

// The input as text: UTF-8 (invalid sequences become U+FFFD), or raw UTF-16 code units after the
// byte-order mark FF FE, so that lone surrogates and NULs reach the readers too.
inline QString Texto(const uint8_t *data, size_t size)
{
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        QString t(qsizetype((size - 2) / 2), Qt::Uninitialized);
        std::memcpy(t.data(), data + 2, size_t(t.size()) * 2);
        return t;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace EntornoFuzz
