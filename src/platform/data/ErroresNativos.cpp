/*
 * Turns SQLite result codes and messages into SQL Server native error numbers, so callers test one
 * set of numbers. It also gives each number its Spanish description and picks the record that
 * explains a failed ODBC statement. It sorts time-outs and lost connections apart and writes what
 * the operator reads for them. A caller first gets a number from NativoSqlServer, then passes it
 * to DescripcionNativa or tests it with EsRestriccion or EsClaveDuplicada.
 */
#include "ErroresNativos.h"

#include <sqlite3.h>

namespace ErroresNativos
{

namespace
{

// One SQLite extended result code and the native number it becomes; NativoSqlServer searches these
// before any message.
struct PorCodigo {
    int extendido;
    long nativo;
};

// Several codes share one number (PRIMARYKEY and UNIQUE both give 2627), so the number cannot tell
// which SQLite code it came from.
constexpr PorCodigo kPorCodigo[] = {
    {SQLITE_CONSTRAINT_PRIMARYKEY, 2627},
    {SQLITE_CONSTRAINT_UNIQUE, 2627},
    {SQLITE_CONSTRAINT_FOREIGNKEY, 547},
    {SQLITE_CONSTRAINT_CHECK, 547},
    {SQLITE_CONSTRAINT_NOTNULL, 515},
    {SQLITE_BUSY, 1222},
    {SQLITE_LOCKED, 1222},
};

// The message decides where the code does not: older drivers (the SQLite ODBC driver gives 19 for
// every constraint) and the errors of the statement's text.
struct PorMensaje {
    // Kept in lower case, because it is compared with the message after that message is lowered;
    // an entry with a capital letter would never match.
    const char *texto;
    // True: the message must start with the text. False: the text may appear anywhere in the
    // message.
    bool alInicio;
    long nativo;
};

// The first matching entry wins. For example, "UNIQUE constraint failed: T.C" lowers to a text
// that contains the first entry, so it gives 2627.
constexpr PorMensaje kPorMensaje[] = {
    {"unique constraint failed", false, 2627},
    {"foreign key constraint failed", false, 547},
    {"check constraint failed", false, 547},
    {"not null constraint failed", false, 515},
    {"no such table", true, 208},
    {"no such column", true, 207},
    {"no such function", true, 195},
    // Our SQLite connections' check of a column's declared length (LargosDeclarados).
    {"los datos de cadena o binarios se trunc", true, 2628},
    {"syntax error", false, 102},
    {"incomplete input", false, 102},
};

struct Descripcion {
    long nativo;
    const char *texto; // %1: the engine's message
};

// Each text has %1 where the engine's message goes; a number not listed here keeps the engine's
// message as it is.
const Descripcion kDescripciones[] = {
    {2627, "Infracción de la restricción PRIMARY KEY o UNIQUE KEY: no se puede insertar una clave duplicada "
           "(%1)."},
    {2601, "No se puede insertar una fila de clave duplicada en un índice único (%1)."},
    {547, "La instrucción entró en conflicto con una restricción de referencia o de comprobación (%1)."},
    {515, "No se puede insertar el valor NULL en la columna: la columna no admite valores NULL (%1)."},
    {208, "El nombre de objeto no es válido (%1)."},
    {207, "El nombre de columna no es válido (%1)."},
    {1222, "Se superó el tiempo de espera de un bloqueo: otra estación tiene bloqueadas las filas o la tabla "
           "(%1)."},
};

// SQLSTATE class 01: a notice or a warning that came with the statement, never its failure.
bool EsAviso(const Diagnostico &d)
{
    // Tests only the first two characters of the SQLSTATE, so any class-01 state counts as a
    // notice.
    return d.estado.startsWith(QLatin1String("01"));
}

} // namespace

// Matching on the code comes first, so an exact extended code beats the message text. For example,
// code 1 with "no such table: X" matches no code, then starts with "no such table" and gives 208.
long NativoSqlServer(int extendido, const QString &mensaje)
{
    for (const PorCodigo &c : kPorCodigo)
        if (c.extendido == extendido)
            return c.nativo;
    // Lowered once here, so every comparison below ignores case.
    const QString m = mensaje.toLower();
    for (const PorMensaje &p : kPorMensaje) {
        const QLatin1String texto(p.texto);
        if (p.alInicio ? m.startsWith(texto) : m.contains(texto))
            return p.nativo;
    }
    // Neither table matched: the SQLite code itself passes through, and DescripcionNativa then
    // leaves the message alone.
    return extendido;
}

QString DescripcionNativa(long nativo, const QString &mensaje)
{
    // Example: 208 with "no such table: X" gives "El nombre de objeto no es válido (no such table:
    // X)."
    for (const Descripcion &d : kDescripciones)
        if (d.nativo == nativo)
            return QString::fromUtf8(d.texto).arg(mensaje);
    return mensaje;
}

// Each of the four passes drops one rule. Take [{01000, 3621}, {HYT00, 0}]: the first pass skips
// the notice and the record with no number; the second returns HYT00.
Diagnostico DiagnosticoPrincipal(const QVector<Diagnostico> &registros)
{
    for (const Diagnostico &d : registros)
        if (d.nativo != 0 && !EsAviso(d))
            return d;
    for (const Diagnostico &d : registros)
        if (!EsAviso(d))
            return d;
    for (const Diagnostico &d : registros)
        if (d.nativo != 0)
            return d;
    // An empty vector gives a default record: nativo 0 and empty strings.
    return registros.isEmpty() ? Diagnostico() : registros.first();
}

bool EsTiempoAgotado(long nativo, const QString &estado)
{
    // 20003: FreeTDS's own number for a server that did not answer in time.
    return nativo == 1222 || nativo == 20003 || estado == u"HYT00" || estado == u"HYT01" ||
           estado == u"S1T00";
}

bool EsConexionPerdida(long nativo, const QString &estado)
{
    // Either the FreeTDS number or the SQLSTATE is enough on its own.
    return nativo == 20004 || nativo == 20006 || nativo == 20017 || estado == u"08S01" ||
           estado == u"08003" || estado == u"08007";
}

namespace
{

// simplified() turns newlines and runs of spaces into single spaces, so the statement reads on one
// line. Beyond 200 characters it is cut and "..." is added.
QString Instruccion(const QString &sql)
{
    QString instruccion = sql.simplified();
    if (instruccion.size() > 200)
        instruccion = instruccion.left(200) + QStringLiteral("...");
    return instruccion;
}

} // namespace

QString DescripcionConexionPerdida(const QString &sql, const QString &mensaje)
{
    return QStringLiteral(
               "Se perdió la conexión con el servidor de la base de datos (se cortó la red o la VPN, "
               "o se reinició el servidor) y la instrucción no se completó. El programa vuelve a "
               "conectarse en la próxima operación; si no lo consigue, revise la red y que el "
               "servidor esté en marcha. Instrucción: %1 (%2)")
        .arg(Instruccion(sql), mensaje.trimmed());
}

QString UnidadCortada()
{
    return QStringLiteral(
        "La conexión se perdió en medio de una operación que se graba entera: la operación se "
        "deshizo y nada de ella quedó grabado. Vuelva a hacerla.");
}

QString ConfirmacionIncierta()
{
    return QStringLiteral(
        "Se perdió la conexión con el servidor de la base de datos mientras confirmaba una operación que "
        "se graba entera, y su respuesta no llegó: no se sabe si la operación quedó grabada. Antes de "
        "volver a hacerla, consulte si lo que grababa ya está en la base (el comprobante, el recibo o el "
        "dato que cargó); si está, no la repita, porque quedaría grabada dos veces. El programa vuelve a "
        "conectarse en la próxima operación.");
}

QString DescripcionTiempoAgotado(int segundos, const QString &sql, const QString &mensaje)
{
    const QString instruccion = Instruccion(sql);
    // For example, 1 gives "1 segundo" and 30 gives "30 segundos"; zero or a negative value gives
    // the server's own limit.
    const QString espera = segundos == 1  ? QStringLiteral("1 segundo")
                           : segundos > 0 ? QStringLiteral("%1 segundos").arg(segundos)
                                          : QStringLiteral("el tiempo que admite el servidor");
    return QStringLiteral("La base de datos no respondió en %1. La instrucción esperaba filas o tablas que "
                          "otra estación tiene bloqueadas mientras las escribe (las tablas de trabajo y el "
                          "buffer de impresión compartidos quedan bloqueados mientras otra estación los "
                          "llena), o la consulta es muy lenta. Vuelva a intentarlo en unos momentos; si se "
                          "repite, aumente el tiempo de espera de los comandos (TimeOut). Instrucción: %2 "
                          "(%3)")
        .arg(espera, instruccion, mensaje.trimmed());
}

bool EsClaveDuplicada(long nativo)
{
    // SQL Server reports the same duplicate fault under either number.
    return nativo == 2627 || nativo == 2601;
}

bool EsRestriccion(long nativo)
{
    // True for 2627, 2601, 547 and 515.
    return EsClaveDuplicada(nativo) || nativo == 547 || nativo == 515;
}

} // namespace ErroresNativos
