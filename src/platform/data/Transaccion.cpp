#include "Transaccion.h"

#include "Comprobacion.h"
#include "ConexionDatos.h"
#include "ErroresNativos.h"
#include "RegistroSentencias.h"

namespace
{

// A unit begun inside another: refused with the reason in the connection's error list.
void Anidada(ConexionDatos &cx)
{
    const QString motivo = QStringLiteral(
        "Ya hay una transacción abierta en esta conexión y no se abre otra dentro de ella: en SQL Server su "
        "ROLLBACK desharía también la de afuera.");
    ErrorConexion e;
    e.Number = ErroresNativos::kErrorProveedor;
    e.Description = motivo;
    e.Source = QStringLiteral("Transaccion");
    cx.Conexion().Errors.Clear();
    cx.Conexion().Errors.Append(e);
    RegistroSentencias::RegistrarFalta(
        QStringLiteral("Transacción anidada en la base %1: %2").arg(cx.BaseDatos(), motivo));
}

} // namespace

Transaccion::Transaccion(ConexionDatos &cx) : m_cx(cx)
{
    SUITE_CHECK(!Abierta(cx), Anidada(cx); return );
    if (!cx.EjecutarDeLaUnidad(ConexionDatos::PasoUnidad::Inicio))
        return;
    m_abierta = true;
    cx.m_unidadAbierta = true;
}

Transaccion::~Transaccion()
{
    Deshacer();
}

bool Transaccion::Abierta(const ConexionDatos &cx)
{
    return cx.m_unidadAbierta;
}

void Transaccion::Cierra()
{
    m_abierta = false;
    m_cx.m_unidadAbierta = false;
}

bool Transaccion::Confirmar()
{
    if (!m_abierta)
        return false;
    if (m_cx.EjecutarDeLaUnidad(ConexionDatos::PasoUnidad::Confirmacion)) {
        Cierra();
        return true;
    }
    // SQLite keeps the transaction open when its COMMIT fails (a busy file): nothing must stay of it.
    Deshacer();
    return false;
}

void Transaccion::Deshacer()
{
    if (!m_abierta)
        return;
    Cierra();
    const ColeccionErrores causa = m_cx.Conexion().Errors;
    // After a batch-aborting error SQL Server has no transaction left and answers 3903; either way
    // nothing of the unit stays.
    m_cx.EjecutarDeLaUnidad(ConexionDatos::PasoUnidad::Deshacer);
    m_cx.Conexion().Errors = causa;
}
