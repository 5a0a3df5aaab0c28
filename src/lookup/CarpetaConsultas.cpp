/*
 * Keeps the lookup folder in a function-local static string. While that string is empty, the
 * per-user folder is returned instead.
 */
#include "CarpetaConsultas.h"

#include "Programa.h"

namespace
{
QString &carpetaConsultas()
{
    static QString carpeta;
    return carpeta;
}
} // namespace

QString CarpetaProgramaConsultas()
{
    return carpetaConsultas().isEmpty() ? CarpetaUsuario() : carpetaConsultas();
}

void setCarpetaProgramaConsultas(const QString &carpeta)
{
    carpetaConsultas() = carpeta;
}
