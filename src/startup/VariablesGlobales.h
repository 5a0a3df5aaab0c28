#pragma once

#include "Programa.h"

#include <QString>

// Loads, once per run, the global settings of the suite's shared code from TA_CONFIGURACION and
// from the current user's row of ta_usuarios (values in GlobalesConfiguracion.h). Every step stands
// alone: a failing one leaves its value as it was and the load goes on. `rutaPrograma` is the
// program folder, ending in a separator.
void CargarVariablesGlobales(const QString &rutaPrograma);

// Company data of a business unit (empty unit: the company's own data), falling back to the
// company-wide settings for every output still empty (PuntoDeVenta has no fallback). Also sets
// gCondicionIva and, when it is a number, gCondIvaEmpresa. Raises ErrorSistema on a failed read.
void DatosEmpresa(const QString &unidadNegocio, QString &razonSocial, QString &cuit,
                  QString &inicioActividades, QString &ingresosBrutos, QString &condicionIva,
                  QString &puntoDeVenta, QString &domicilio);

// Logs one program start in Control_Acceso (station, user, program, menu task, time) and keeps the
// id of the inserted row in gIdControlAcceso. An empty `programa` means the running program.
void RegistrarIngreso(const QString &programa = QString());
