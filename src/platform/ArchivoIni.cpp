/*
 * Reads no file: LeeIni returns the default it is given, and RutaArchivo returns the name
 * unchanged.
 */
#include "ArchivoIni.h"

ArchivoIni gArchivoIni;

QString ArchivoIni::LeeIni(const QString &, const QString &, const QString &, const QString &d) const
{
    return d;
}
QString ArchivoIni::RutaArchivo(const QString &a) const { return a; }
