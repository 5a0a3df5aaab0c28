#pragma once

#include <QString>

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

// SQL Server's number for an SQLite extended code and its message.
long NativoSqlServer(int extendido, const QString &mensaje);

// The description the suite shows for a native number (the engine's message inside it).
QString DescripcionNativa(long nativo, const QString &mensaje);

// Duplicate key, reference or check, NULL: the statement failed on a constraint.
bool EsRestriccion(long nativo);

} // namespace ErroresNativos
