#pragma once

#include <QString>

// Process-wide values of the trip report that the suite keeps as globals of their own modules.

// The text the date picker of a filter box leaves its chosen date in ("dd/mm/yy").
extern QString gFechaSeleccionada;

// Path of the report file that the "MENSAJE" key has the report engine export; the composer receives
// it as its attachment.
extern QString gArchivoReporte;
