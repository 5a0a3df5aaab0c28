/*
 * Logs each failed SUITE_CHECK as a warning stamped with its source location.
 */
#include "Comprobacion.h"

#include <QLoggingCategory>

void RegistraComprobacionFallida(const char *condicion, const char *archivo, int linea)
{
    QMessageLogger(archivo, linea, nullptr).warning("%s:%d: no se cumple %s", archivo, linea, condicion);
}
