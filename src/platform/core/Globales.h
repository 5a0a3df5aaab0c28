#pragma once

#include <QColor>
#include <QString>

class ConexionDatos;

// The process-wide values of the program, written during start-up and read where needed. Every
// module reads them here, never through copies.

// Connections: main database and statistics database.
extern ConexionDatos gConexion;
extern ConexionDatos gConexionEstadisticas;

// Values of the command line and of the signed-in user.
extern QString gUsuario;  // current application user
extern QString gPassword; // the user's password, as typed or passed
extern QString gCaja;     // cash register, "1" by default
extern QString gParametroAdicional;
extern QString gMenu;
extern int gTimeOut;           // command time-out in seconds
extern QString gCadenaDSN;     // database logon text handed to every report call
extern QString gClaveEstacion; // station key of the work tables
extern QColor gColorFondo;     // focus colours
extern QColor gColorLetra;

// The values above back to what they are when the program starts (tests start each case from there).
void ReiniciaGlobales();

// Station identity: station name, "|", station user, as they are.
QString IdentidadEstacion();
// Station key: upper-cased station name, "|", upper-cased station user, cut to 50 characters.
QString CalculaClaveEstacion();

// The ~50 global settings of the configuration load (CargarVariablesGlobales).
#include "GlobalesConfiguracion.h"
