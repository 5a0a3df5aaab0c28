#pragma once

#include "ConexionDatos.h"
#include "Globales.h"
#include "ServidorTdsPrueba.h"

// The main connection on the stand-in SQL Server's demo company, as the start-up leaves it (its command
// time-out and read-uncommitted isolation). The installation must already let the login go unencrypted.
inline bool ConectarPrincipalAlServidor(const ServidorTdsPrueba &servidor)
{
    gConexion.Desconectar();
    gConexion.setServidorBase(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()));
    gConexion.setBaseDatos(QStringLiteral("DEMO"));
    gConexion.setUsuarioBase(QStringLiteral("reportes"));
    gConexion.setClaveBase(QStringLiteral("Secreta"));
    gConexion.Conexion().CommandTimeout = 90;
    gConexion.Conexion().IsolationLevel = 256;
    return gConexion.ConectarBase();
}
