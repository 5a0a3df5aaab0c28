#pragma once

#include "ErroresNativos.h"

#include <QString>
#include <QVector>
#include <memory>

// The driver manager's handles (unixODBC), owned: each is freed with its kind when its owner goes, a
// connection disconnected first. The handles are the driver manager's opaque pointers; the ODBC
// headers stay in the files that call the driver, as they define names of their own (BOOL, CHAR...).
namespace Odbc
{

enum class Clase : short { Entorno = 1, Conexion = 2, Sentencia = 3 };

struct Liberador {
    Clase clase = Clase::Sentencia;
    void operator()(void *h) const;
};
using Manejo = std::unique_ptr<void, Liberador>;

// An environment that speaks ODBC 3 (a cancelled statement is HYT00, not ODBC 2's S1T00), a connection
// of it, a statement of a connection. Null when the driver manager refuses.
Manejo NuevoEntorno();
Manejo NuevaConexion(void *entorno);
Manejo NuevaSentencia(void *conexion);

// Every diagnostic record of a handle, in the driver's order.
QVector<ErroresNativos::Diagnostico> Diagnosticos(Clase clase, void *h);

} // namespace Odbc
