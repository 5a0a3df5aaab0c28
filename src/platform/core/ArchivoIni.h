#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reader of the suite's INI files (Windows-1252 text, sections and keys compared without regard to
// case, as Windows reads them).
class ArchivoIni
{
public:
    // Value of `clave` in `seccion` of `archivo`, trimmed (surrounding double quotes removed), or
    // `defecto` when the file, the section or the key is missing. A bare file name is looked up in the
    // folder of the installation setting "CarpetaIni", else in the station's working folder; file
    // names are matched without regard to case.
    QString LeeIni(const QString &archivo, const QString &seccion, const QString &clave,
                   const QString &defecto = QString()) const;
    // The full path a file name resolves to (see LeeIni).
    QString RutaArchivo(const QString &archivo) const;
    // The value of `clave` in `seccion` of an INI file's bytes (what LeeIni reads), nullopt when
    // missing. Works on any bytes, without a file.
    static std::optional<QString> ValorIni(const QByteArray &contenido, const QString &seccion,
                                           const QString &clave);

    // Lets callers write either gArchivoIni.X() or gArchivoIni().X().
    ArchivoIni &operator()() { return *this; }
};

// The process-wide INI reader.
extern ArchivoIni gArchivoIni;
