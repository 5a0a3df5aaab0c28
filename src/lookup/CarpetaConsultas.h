#pragma once

#include <QString>

// The folder of the lookup files ("consultas.slv", "CONSULTASLEN.SLV"): the per-user working folder
// unless the start-up's set-up of the lookups was given another.
QString CarpetaProgramaConsultas();
void setCarpetaProgramaConsultas(const QString &carpeta);
