#pragma once

#include <QString>
#include <functional>

class QLoggingCategory;

// What SQL Server refuses and our SQLite connections would let pass. Each rule is checked where the
// statement or the value shows it:
//   - SQLite's own dialect (IFNULL, LIMIT, ||...), on each statement's text before the rewrite:
//     ChequeoDialecto.cpp (suite.datos.dialecto, once per text);
//   - SQL Server's limits (2,100 parameters, a column twice in ORDER BY, a column neither grouped nor
//     summed up...), in the same check: LimitesSqlServer.cpp; and how it reads expressions (an alias
//     in WHERE, a comparison as a value, "FC" as a text, a value as a condition):
//     ExpresionesSqlServer.cpp;
//   - a transaction statement sent by anyone but the connection's unit of work: ChequeoDialecto.cpp
//     (once per text, and listed for the statement review);
//   - a text longer than its column's declared length (2628), in the SQLite connection's triggers:
//     LargosDeclarados.cpp (suite.datos.largos, once per column);
//   - a statement sent while another's rows are still pending on the connection (24000), on every
//     engine: MotorDatos.cpp, UnResultadoALaVez (suite.datos.resultados, once per pair of texts);
//   - a unit of work begun inside another, refused in either mode: Transaccion.cpp.
// The mode decides what a broken rule meets: refused as SQL Server would refuse it (the tests, the
// demo), or run with a warning in the log (a customer's SQLite file keeps working).
namespace ReglasSqlServer
{

enum class Modo {
    Aviso,    // logs a warning once per key and lets it run
    Estricto, // refuses it as SQL Server would
};

// The process-wide mode. At first use it is read from the environment variable SUITE_DIALECTO
// ("estricto" or "aviso"); without it, Aviso.
Modo ModoActual();
void FijarModo(Modo modo);

// Who sends a statement: a transaction statement (BEGIN, COMMIT, ROLLBACK, SAVE TRAN) passes only from
// the connection's unit of work (Transaccion.h), which sends its own through a road of its own.
enum class Remitente {
    Programa, // the program and our own layers
    Unidad,   // the unit of work of the connection
};

// The one way a rule applies the mode to what broke it. Strict: runs `falla` (the caller's refusal,
// with `texto` or its own) and returns false. Otherwise: logs `texto` on `categoria`, once per `clave`
// in the process, and returns true: the statement or the value goes on.
bool Aplica(const QLoggingCategory &categoria, const QString &clave, const QString &texto,
            const std::function<void()> &falla);

// Logs `texto` on `categoria` once per `clave` in the process, whatever the mode.
void AvisaUnaVez(const QLoggingCategory &categoria, const QString &clave, const QString &texto);

} // namespace ReglasSqlServer
