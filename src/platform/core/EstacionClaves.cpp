/*
 * Derives the station's identity text and its work-table key from the host name and the system
 * user.
 */
#include "Globales.h"
#include "InfoEstacion.h"

QString IdentidadEstacion()
{
    return gInfoEstacion.NombreEquipo() + QLatin1Char('|') + gInfoEstacion.UsuarioSistema();
}

QString CalculaClaveEstacion()
{
    return (gInfoEstacion.NombreEquipo().toUpper() + QLatin1Char('|') +
            gInfoEstacion.UsuarioSistema().toUpper())
        .left(50);
}
