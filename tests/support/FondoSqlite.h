#pragma once

#include "ServidorTdsPrueba.h"

#include <QString>

// A far end for the stand-in SQL Server: each session opens "<carpeta>/<base>.sqlite" (a database of
// our schema, the demo company's) through the embedded engine, and every statement it receives runs
// there as the embedded engine runs SQL Server's dialect; rows go back typed as SQL Server types
// them. So the program's own paths go through the real FreeTDS driver and read the rows they would
// read. The catalogue reads of the ODBC engine (INFORMATION_SCHEMA) are answered from the file's
// schema.
ServidorTdsPrueba::FabricaFondo FondoSqlite(const QString &carpeta);
