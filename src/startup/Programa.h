#pragma once

#include <QString>

// The program's identity and its folders, shared by the start-up's pieces without going through the
// start-up itself.

// The name under which the suite knows this program (logs, per-program keys, the launcher).
inline constexpr char kNombreEjecutable[] = "ruvoruzezor";
// The window title of the program (the desktop shortcut is named after it).
inline constexpr char kTituloPrograma[] = "Reporte de Viajes";

// Name of the running program's executable as the suite knows it, without folder or extension.
QString NombreEjecutable();
// Replaces that name (a program of the suite that shares this code; tests). Empty restores it.
void EstableceNombreEjecutable(const QString &nombre);

// Folder of the installed program and of what is installed with it (skins, siblings, the help
// file); ends with "/". SUITE_PROGRAM_DIR overrides the executable's folder (tests, installations
// that split files). The program never writes here: it may be read-only.
QString CarpetaPrograma();
// The program's icon, installed beside it (desktop shortcuts point at it).
QString IconoPrograma();
// The per-user working folder for the files the program writes and reads back (registered
// connections "BASES.TXT", lookup definitions, column widths, form states): the station's working
// folder, owner-only; ends with "/". Another local user can neither read nor plant anything there.
QString CarpetaUsuario();

// Installation settings of the start-up, none with a built-in value: the database login of the main
// and of the statistics connection, and the password the INI fallback uses when the station's
// section has none.
QString UsuarioLoginBase();
QString ClaveLoginBase();
QString UsuarioLoginEstadisticas();
QString ClaveLoginEstadisticas();
QString ClaveIniDefecto();
