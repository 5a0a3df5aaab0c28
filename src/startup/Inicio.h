#pragma once

#include "LineaComandos.h"
#include "Programa.h"

#include <QString>
#include <functional>

// Start-up of every run: notice window, command line, station key, main and statistics connections,
// time-out and isolation level, report logon text, report folder, lookup set-up, global settings,
// user check with at most three login attempts, access log.

// The program's help file (program folder, "htmlhelp/ruvoruzezor.chm"); set by the start-up.
extern QString gArchivoAyuda;

// Runs the start-up. Returns true with an open connection and an accepted user; false when the
// program must end (connection not opened, login cancelled, three failed attempts, a failure of
// the start-up): the caller then quits without further message.
// `lineaComando` empty means the process command line; `cadenaConexion` may be filled for an Oracle
// server; `modo` is handed to the data-access component.
bool IniciarAplicacion(bool usarIniSinComando, const QString &lineaComando, QString &cadenaConexion,
                       int modo);
// The call of the startup window: no INI fallback, the process command line, mode 3.
bool IniciarAplicacion();

// The lookup service lives above the start-up; the program hands in its set-up (connection text,
// definition file with its default records in the given folder: the per-user working folder), which
// the start-up runs once the database is known. Without one that step is passed over.
void FijarPreparacionConsultas(std::function<void(const QString &carpeta)> preparacion);

// Seconds the start-up's connections wait for the server: the installation's "TiempoEsperaConexion",
// 30 unless set. Once connected, statements wait the statistics database's "TimeOut".
int SegundosEsperaConexion();

// (Re)opens the statistics connection and sets gTimeOut (90 unless "TimeOut" says otherwise).
void ConectarEstadisticas();

// Server name as the connection wants it: the part after the first "/", cut before the first ":".
QString NombreServidor(const QString &servidor);

// The station's "FlatToolbars" INI value (default 1); kept for the suite's shared code.
extern double gFlatToolbars;
