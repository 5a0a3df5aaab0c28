#include "Transaccion.h"

#include "ChequeoDialecto.h"
#include "Comprobacion.h"
#include "ConexionDatos.h"
#include "ErroresNativos.h"

#include <QMutex>
#include <QSet>

namespace
{

// The connections with a unit open. A connection belongs to one thread, but the threads that read in
// the background have connections of their own and may begin units of their own.
QMutex &Guarda()
{
    static QMutex m;
    return m;
}

QSet<const ConexionDatos *> &Abiertas()
{
    static QSet<const ConexionDatos *> abiertas;
    return abiertas;
}

bool Ejecuta(ConexionDatos &cx, const char *sql)
{
    const ChequeoDialecto::DeLaTransaccion propia;
    return cx.Ejecutar(QString::fromLatin1(sql));
}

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
    ChequeoDialecto::RegistrarFalta(
        QStringLiteral("Transacción anidada en la base %1: %2").arg(cx.BaseDatos(), motivo));
}

} // namespace

Transaccion::Transaccion(ConexionDatos &cx) : m_cx(cx)
{
    SUITE_CHECK(!Abierta(cx), Anidada(cx); return );
    if (!Ejecuta(cx, "BEGIN TRANSACTION"))
        return;
    m_abierta = true;
    QMutexLocker l(&Guarda());
    Abiertas().insert(&cx);
}

Transaccion::~Transaccion()
{
    Deshacer();
}

bool Transaccion::Abierta(const ConexionDatos &cx)
{
    QMutexLocker l(&Guarda());
    return Abiertas().contains(&cx);
}

void Transaccion::Cierra()
{
    m_abierta = false;
    QMutexLocker l(&Guarda());
    Abiertas().remove(&m_cx);
}

bool Transaccion::Confirmar()
{
    if (!m_abierta)
        return false;
    if (Ejecuta(m_cx, "COMMIT TRANSACTION")) {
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
    Ejecuta(m_cx, "ROLLBACK TRANSACTION");
    m_cx.Conexion().Errors = causa;
}
