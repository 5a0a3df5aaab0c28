#pragma once

#include <QString>
#include <QVector>

// SQL Server's native error numbers on every target, so that callers test one set of numbers: the
// SQLite codes and messages map onto them, and each known number carries its Spanish description.
namespace ErroresNativos
{

// ADO's numbers for what our callers may test.
constexpr long kErrorProveedor = -2147217900;   // general error of the statement
constexpr long kErrorRestriccion = -2147217873; // integrity constraint violated
constexpr long kErrorConexion = -2147467259;    // the connection could not be opened
constexpr long kSinRegistroActual = 3021;
constexpr long kNoEncontradoEnColeccion = 3265;
constexpr long kObjetoCerrado = 3704;
constexpr long kNoActualizable = 3251;
constexpr long kFilaNoUbicada = -2147217864;
constexpr long kTipoNoCoincide = 13;
constexpr long kTiempoAgotado = -2147217871; // the command's time-out ran out

// One diagnostic record of an ODBC statement, in the driver's order.
struct Diagnostico {
    QString estado; // SQLSTATE
    long nativo = 0;
    QString mensaje;
};

// The record that tells what failed: the first error with a number, not a notice or a warning
// (SQLSTATE class "01") such as SQL Server's 3621 "the statement has been terminated" that follows a
// 2627; else the first error (a driver's own, as FreeTDS's HYT00 time-out, carries no number); else
// the first record with a number; else the first. Empty when there is none.
Diagnostico DiagnosticoPrincipal(const QVector<Diagnostico> &registros);
// The statement waited longer than the command's time-out: the driver cancelled it (SQLSTATE HYT00 or
// HYT01 under ODBC 3, S1T00 under ODBC 2), or the server gave up waiting for a lock (1222).
bool EsTiempoAgotado(long nativo, const QString &estado);
// What the operator reads then: how long it waited, for what, and what to do; `mensaje` is the
// driver's.
QString DescripcionTiempoAgotado(int segundos, const QString &sql, const QString &mensaje);

// The connection to the server is gone: a communication link failure (SQLSTATE 08S01, or 08003 and
// 08007 of a connection that no longer exists) or FreeTDS's own read failed (20004), write failed
// (20006) or unexpected end of the server's answer (20017).
bool EsConexionPerdida(long nativo, const QString &estado);
// What the operator reads then: the statement did not complete, the program connects again for the
// next one; `mensaje` is the driver's.
QString DescripcionConexionPerdida(const QString &sql, const QString &mensaje);
// What is added when the loss cut a unit of work, and what a statement of that unit reads afterwards:
// none of it was written.
QString UnidadCortada();
// What the operator reads when the connection was lost on the COMMIT of a unit of work itself: the
// server may have committed it before the loss, so whether it was recorded is not known.
QString ConfirmacionIncierta();

// SQL Server's number for an SQLite extended code and its message.
long NativoSqlServer(int extendido, const QString &mensaje);

// The description the suite shows for a native number (the engine's message inside it).
QString DescripcionNativa(long nativo, const QString &mensaje);

// A duplicate key: of a primary key or unique constraint (2627) or of a unique index (2601), which
// SQL Server reports apart for one and the same fault.
bool EsClaveDuplicada(long nativo);

// Duplicate key, reference or check, NULL: the statement failed on a constraint.
bool EsRestriccion(long nativo);

} // namespace ErroresNativos
