/*
 * Defines storage for the trip report's shared picked date and report file path; both start empty.
 */
#include "GlobalesViajes.h"

QString gFechaSeleccionada;
QString gArchivoReporte;
