#include "ChequeoDialecto.h"

#include "LimitesSqlServer.h"
#include "RegistroSentencias.h"
#include "SqlDialect.h"

#include <QHash>
#include <QLoggingCategory>
#include <QVector>
#include <cctype>
#include <functional>

namespace ChequeoDialecto
{

using ReglasSqlServer::Remitente;

namespace
{

using SqlDialect::Token;

Q_LOGGING_CATEGORY(lcDialecto, "suite.datos.dialecto")

// The statement's tokens without blanks and comments.
struct Fichas {
    QVector<Token> t;
    QVector<bool> pegadoAlAnterior; // nothing (not even a blank) between it and the previous token
};

Fichas Significativas(const QString &sql)
{
    Fichas f;
    bool hueco = true;
    for (const Token &x : SqlDialect::Tokenizar(sql)) {
        if (x.tipo == Token::Espacio || x.tipo == Token::Comentario) {
            hueco = true;
            continue;
        }
        f.t.append(x);
        f.pegadoAlAnterior.append(!hueco);
        hueco = false;
    }
    return f;
}

bool EsPalabra(const Fichas &f, int i, const char *palabra)
{
    return i >= 0 && i < f.t.size() && f.t[i].tipo == Token::Palabra &&
           f.t[i].texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

bool EsSimbolo(const Fichas &f, int i, const char *s)
{
    return i >= 0 && i < f.t.size() && f.t[i].tipo == Token::Simbolo && f.t[i].texto == QLatin1String(s);
}

// Top-level arguments of the call whose "(" is at `abre` (0 for "()").
int Argumentos(const Fichas &f, int abre)
{
    int nivel = 0, comas = 0;
    bool alguno = false;
    for (int i = abre; i < f.t.size(); ++i) {
        if (EsSimbolo(f, i, "(")) {
            ++nivel;
        } else if (EsSimbolo(f, i, ")")) {
            if (--nivel == 0)
                return alguno ? comas + 1 : 0;
        } else if (nivel == 1) {
            alguno = true;
            if (EsSimbolo(f, i, ","))
                ++comas;
        }
        if (nivel > 1)
            alguno = true;
    }
    return alguno ? comas + 1 : 0;
}

// Where the "(" at `abre` closes; the text's end when it does not.
int Cierre(const Fichas &f, int abre)
{
    int nivel = 0;
    for (int i = abre; i < f.t.size(); ++i) {
        if (EsSimbolo(f, i, "("))
            ++nivel;
        else if (EsSimbolo(f, i, ")") && --nivel == 0)
            return i;
    }
    return int(f.t.size());
}

// The word at `i` is called as a function of its own: followed by "(", not a qualified name
// (dbo.F( is a function of the database) and not a table followed by its column list, nor a CTE or a
// derived table named with its columns ("WITH TOTAL (CUENTA, IMPORTE) AS (", ") AS TOTAL (A, B)").
bool EsLlamada(const Fichas &f, int i)
{
    if (!EsSimbolo(f, i + 1, "("))
        return false;
    if (EsSimbolo(f, i - 1, ".") || EsSimbolo(f, i - 1, ")") || EsPalabra(f, i - 1, "AS"))
        return false;
    const int cierra = Cierre(f, i + 1);
    if (EsPalabra(f, cierra + 1, "AS") && EsSimbolo(f, cierra + 2, "("))
        return false;
    static const char *const antesDeTabla[] = {"INTO",    "TABLE", "UPDATE",     "FROM",      "JOIN",
                                               "WITH",    "VIEW",  "INDEX",      "ON",        "EXEC",
                                               "EXECUTE", "PROC",  "PROCEDURE",  "FUNCTION",  "INSERT",
                                               "TRIGGER", "APPLY", "REFERENCES", "CONSTRAINT"};
    for (const char *w : antesDeTabla)
        if (EsPalabra(f, i - 1, w))
            return false;
    return true;
}

// How an entry of the table is matched at token `i` (the first word of its pattern).
enum class Forma {
    Llamada,   // the word called as a function
    Palabra,   // the bare word, wherever it stands
    Secuencia, // the words of the pattern in a row
    Simbolos,  // the symbols of the pattern with nothing between them
    Prefijo,   // any word that begins so
};

// An extra test at the match; true when the construct is there.
using Condicion = bool (*)(const Fichas &f, int i);

struct Construccion {
    const char *patron; // the word, the words separated by blanks, or the symbols
    Forma forma;
    const char *enTsql;  // what SQL Server reads instead
    Condicion condicion; // nullptr: the match alone
    const char *nombre;  // how the message names it, when not the pattern itself
    long nativo = 102;   // what SQL Server answers to it: mostly a syntax error
};

bool DosArgumentosOMas(const Fichas &f, int i)
{
    return Argumentos(f, i + 1) >= 2;
}

bool UnArgumento(const Fichas &f, int i)
{
    return Argumentos(f, i + 1) == 1;
}

bool DosArgumentos(const Fichas &f, int i)
{
    return Argumentos(f, i + 1) == 2;
}

// LIMIT is no word of SQL Server's: a column may have that name, but never with a count after it.
bool SeguidoDeCuenta(const Fichas &f, int i)
{
    if (i + 1 >= f.t.size())
        return false;
    const Token &s = f.t[i + 1];
    return s.tipo == Token::Numero || EsSimbolo(f, i + 1, "?") || EsSimbolo(f, i + 1, "(") ||
           (s.tipo == Token::Palabra && s.texto.startsWith(u'@'));
}

// SQL Server's OFFSET always says ROW or ROWS after its count (ORDER BY ... OFFSET n ROWS).
bool OffsetSinRows(const Fichas &f, int i)
{
    int nivel = 0;
    for (int k = i + 1; k < f.t.size(); ++k) {
        if (EsSimbolo(f, k, "("))
            ++nivel;
        else if (EsSimbolo(f, k, ")") && --nivel < 0)
            break;
        else if (nivel == 0 && (EsPalabra(f, k, "ROW") || EsPalabra(f, k, "ROWS")))
            return false;
        else if (nivel == 0 && (EsSimbolo(f, k, ";") || EsPalabra(f, k, "FETCH")))
            break;
    }
    return true;
}

// SQL Server's IS only tests for NULL (IS [NOT] NULL) or, since 2022, IS [NOT] DISTINCT FROM; SQLite's
// IS compares any two values.
bool IsDeValores(const Fichas &f, int i)
{
    int k = i + 1;
    if (EsPalabra(f, k, "NOT"))
        ++k;
    return !(EsPalabra(f, k, "NULL") || EsPalabra(f, k, "DISTINCT"));
}

// SQLite's postfix "x ISNULL"; SQL Server's ISNULL is only the function.
bool SinParentesis(const Fichas &f, int i)
{
    return !EsSimbolo(f, i + 1, "(");
}

// X'0A1B' is SQLite's binary literal (SQL Server writes 0x0A1B): hexadecimal digits in pairs right
// after the X (SQL Server would read a column X with a text as its name).
bool LiteralBinario(const Fichas &f, int i)
{
    if (i + 1 >= f.t.size() || f.t[i + 1].tipo != Token::Texto || !f.pegadoAlAnterior[i + 1])
        return false;
    const QString &lit = f.t[i + 1].texto;
    if (!lit.startsWith(u'\'') || lit.size() % 2 != 0)
        return false;
    for (int k = 1; k + 1 < lit.size(); ++k)
        if (!std::isxdigit(static_cast<unsigned char>(lit[k].toLatin1())))
            return false;
    return true;
}

// ?1, ?2: numbered markers (ODBC has only the bare "?").
bool MarcaNumerada(const Fichas &f, int i)
{
    return i + 1 < f.t.size() && f.t[i + 1].tipo == Token::Numero && f.pegadoAlAnterior[i + 1];
}

// FROM (SELECT ...) with no name after it: SQL Server wants every derived table named
// (derived_table [AS] table_alias); SQLite does not.
bool TablaDerivadaSinAlias(const Fichas &f, int i)
{
    if (!EsSimbolo(f, i + 1, "(") || !EsPalabra(f, i + 2, "SELECT"))
        return false;
    const int cierra = Cierre(f, i + 1);
    if (cierra + 1 >= f.t.size())
        return true;
    const Token &sig = f.t[cierra + 1];
    if (sig.tipo == Token::Corchete || sig.tipo == Token::Comillas)
        return false;
    if (sig.tipo != Token::Palabra)
        return true;
    static const char *const clausulas[] = {"WHERE",  "GROUP",     "ORDER",  "JOIN",   "INNER", "LEFT",
                                            "RIGHT",  "FULL",      "CROSS",  "OUTER",  "ON",    "UNION",
                                            "EXCEPT", "INTERSECT", "HAVING", "OPTION", "FOR",   "WINDOW"};
    for (const char *w : clausulas)
        if (EsPalabra(f, cierra + 1, w))
            return true;
    return false;
}

// The SQLite-only constructs. Each entry was checked against SQL Server's reference so that nothing
// SQL Server 2022 reads is refused: INT, INTEGER, REAL and TEXT are its types; TRIM(x) (2017),
// LTRIM/RTRIM with the characters to remove, GREATEST/LEAST and IS [NOT] DISTINCT FROM (2022) are
// its own; time(n) is its type with a precision (date and datetime take none); DROP TABLE IF EXISTS
// is its own. "||" and SUBSTRING without a length only came with SQL Server 2025, which no
// installation runs yet: they stay refused.
// A new entry: one line here and one case in tests/platform/data/test_chequeo_dialecto.cpp.
const Construccion kConstrucciones[] = {
    // Functions SQL Server does not have.
    {"IFNULL", Forma::Llamada, "ISNULL(", nullptr, "IFNULL("},
    {"SUBSTR", Forma::Llamada, "SUBSTRING(x, inicio, largo)", nullptr, "SUBSTR("},
    {"INSTR", Forma::Llamada, "CHARINDEX(buscado, texto)", nullptr, "INSTR("},
    {"LENGTH", Forma::Llamada, "LEN(", nullptr, "LENGTH("},
    {"OCTET_LENGTH", Forma::Llamada, "DATALENGTH(", nullptr, "OCTET_LENGTH("},
    {"GROUP_CONCAT", Forma::Llamada, "STRING_AGG(", nullptr, "GROUP_CONCAT("},
    {"STRFTIME", Forma::Llamada, "CONVERT(varchar, fecha, estilo) o DATEPART(", nullptr, "strftime("},
    {"DATE", Forma::Llamada, "CONVERT(date, x) o GETDATE()", nullptr, "date("},
    {"DATETIME", Forma::Llamada, "CONVERT(datetime, x) o GETDATE()", nullptr, "datetime("},
    {"JULIANDAY", Forma::Llamada, "DATEDIFF(day, desde, hasta)", nullptr, "julianday("},
    {"UNIXEPOCH", Forma::Llamada, "DATEDIFF(second, '19700101', x)", nullptr, "unixepoch("},
    {"TIMEDIFF", Forma::Llamada, "DATEDIFF(", nullptr, "timediff("},
    {"TYPEOF", Forma::Llamada, "SQL_VARIANT_PROPERTY(x, 'BaseType')", nullptr, "typeof("},
    {"PRINTF", Forma::Llamada, "FORMAT( o CONVERT(", nullptr, "printf("},
    {"RANDOM", Forma::Llamada, "RAND() o NEWID()", nullptr, "random("},
    {"RANDOMBLOB", Forma::Llamada, "CRYPT_GEN_RANDOM(", nullptr, "randomblob("},
    {"ZEROBLOB", Forma::Llamada, "CONVERT(varbinary(n), REPLICATE(CHAR(0), n))", nullptr, "zeroblob("},
    {"HEX", Forma::Llamada, "CONVERT(varchar(max), x, 2)", nullptr, "hex("},
    {"QUOTE", Forma::Llamada, "un parámetro \"?\"", nullptr, "quote("},
    {"TOTAL", Forma::Llamada, "ISNULL(SUM(x), 0)", nullptr, "total("},
    {"LAST_INSERT_ROWID", Forma::Llamada, "SCOPE_IDENTITY()", nullptr, "last_insert_rowid("},
    {"CHANGES", Forma::Llamada, "@@ROWCOUNT", nullptr, "changes("},
    {"TOTAL_CHANGES", Forma::Llamada, "@@ROWCOUNT", nullptr, "total_changes("},
    {"LIKELY", Forma::Llamada, "la condición sola", nullptr, "likely("},
    {"UNLIKELY", Forma::Llamada, "la condición sola", nullptr, "unlikely("},
    {"LIKELIHOOD", Forma::Llamada, "la condición sola", nullptr, "likelihood("},
    {"RAISE", Forma::Llamada, "THROW o RAISERROR(", nullptr, "RAISE("},
    {"JSON_EXTRACT", Forma::Llamada, "JSON_VALUE( o JSON_QUERY(", nullptr, "json_extract("},
    {"JSON_EACH", Forma::Llamada, "OPENJSON(", nullptr, "json_each("},
    {"JSON_GROUP_ARRAY", Forma::Llamada, "FOR JSON", nullptr, "json_group_array("},
    // Our SQLite functions behind the rewrite: the statement names SQL Server's own.
    {"SV_CONVERT", Forma::Llamada, "CONVERT( o CAST(", nullptr, "SV_CONVERT("},
    {"SV_LEFT", Forma::Llamada, "LEFT(", nullptr, "SV_LEFT("},
    {"SV_RIGHT", Forma::Llamada, "RIGHT(", nullptr, "SV_RIGHT("},
    // Functions both have, called as only SQLite reads them.
    {"TRIM", Forma::Llamada, "TRIM(caracteres FROM texto)", DosArgumentosOMas, "TRIM(x, caracteres)"},
    {"ROUND", Forma::Llamada, "ROUND(x, 0)", UnArgumento, "ROUND(x) sin decimales"},
    {"SUBSTRING", Forma::Llamada, "SUBSTRING(x, inicio, largo)", DosArgumentos,
     "SUBSTRING(x, inicio) sin largo"},
    // SQL Server's MAX and MIN sum up a column and take one argument (error 174).
    {"MAX", Forma::Llamada,
     "MAX( de un solo argumento; el mayor de dos valores: CASE WHEN a > b THEN a ELSE b END",
     DosArgumentosOMas, "MAX(a, b)", 174},
    {"MIN", Forma::Llamada,
     "MIN( de un solo argumento; el menor de dos valores: CASE WHEN a < b THEN a ELSE b END",
     DosArgumentosOMas, "MIN(a, b)", 174},
    // Clauses and operators.
    {"LIMIT", Forma::Palabra, "TOP n", SeguidoDeCuenta, nullptr},
    {"OFFSET", Forma::Palabra, "OFFSET n ROWS FETCH NEXT m ROWS ONLY", OffsetSinRows, "OFFSET sin ROWS"},
    {"||", Forma::Simbolos, "+ (o CONCAT()", nullptr, nullptr},
    {"= =", Forma::Simbolos, "=", nullptr, "=="},
    {"- >", Forma::Simbolos, "JSON_VALUE(", nullptr, "->"},
    {"`", Forma::Simbolos, "[nombre]", nullptr, "`nombre`"},
    {"?", Forma::Simbolos, "?", MarcaNumerada, "?n numerado"},
    {"X", Forma::Palabra, "0x...", LiteralBinario, "X'...'"},
    {"IS", Forma::Palabra, "= (IS sólo va con NULL)", IsDeValores, "IS entre valores"},
    {"ISNULL", Forma::Palabra, "x IS NULL", SinParentesis, "x ISNULL"},
    {"NOTNULL", Forma::Palabra, "x IS NOT NULL", nullptr, nullptr},
    {"GLOB", Forma::Palabra, "LIKE", nullptr, nullptr},
    {"REGEXP", Forma::Palabra, "LIKE", nullptr, nullptr},
    // SQL Server reads TRUE and FALSE as names of columns that no table has (error 207).
    {"TRUE", Forma::Palabra, "1 (TRUE es, para SQL Server, el nombre de una columna)", nullptr, nullptr, 207},
    {"FALSE", Forma::Palabra, "0 (FALSE es, para SQL Server, el nombre de una columna)", nullptr, nullptr,
     207},
    {"NULLS FIRST", Forma::Secuencia, "ORDER BY CASE WHEN x IS NULL THEN 0 ELSE 1 END, x", nullptr, nullptr},
    {"NULLS LAST", Forma::Secuencia, "ORDER BY CASE WHEN x IS NULL THEN 1 ELSE 0 END, x", nullptr, nullptr},
    {"NATURAL JOIN", Forma::Secuencia, "JOIN ... ON", nullptr, nullptr},
    {"INDEXED BY", Forma::Secuencia, "WITH (INDEX(...))", nullptr, nullptr},
    {"COLLATE NOCASE", Forma::Secuencia, "la intercalación de la columna", nullptr, nullptr},
    {"COLLATE BINARY", Forma::Secuencia, "COLLATE Latin1_General_BIN", nullptr, nullptr},
    {"COLLATE RTRIM", Forma::Secuencia, "la intercalación de la columna", nullptr, nullptr},
    {"FROM", Forma::Palabra, "(SELECT ...) AS nombre", TablaDerivadaSinAlias, "(SELECT ...) sin nombre"},
    {"JOIN", Forma::Palabra, "(SELECT ...) AS nombre", TablaDerivadaSinAlias, "(SELECT ...) sin nombre"},
    {"APPLY", Forma::Palabra, "(SELECT ...) AS nombre", TablaDerivadaSinAlias, "(SELECT ...) sin nombre"},
    // Statements.
    {"INSERT OR", Forma::Secuencia, "INSERT, UPDATE o MERGE", nullptr, nullptr},
    {"REPLACE INTO", Forma::Secuencia, "UPDATE o MERGE", nullptr, nullptr},
    {"ON CONFLICT", Forma::Secuencia, "MERGE", nullptr, nullptr},
    {"RETURNING", Forma::Palabra, "OUTPUT", nullptr, nullptr},
    {"AUTOINCREMENT", Forma::Palabra, "IDENTITY(1,1)", nullptr, nullptr},
    {"WITHOUT ROWID", Forma::Secuencia, "la tabla sin esa cláusula", nullptr, nullptr},
    {"TABLE IF NOT EXISTS", Forma::Secuencia, "IF OBJECT_ID('tabla') IS NULL CREATE TABLE", nullptr, nullptr},
    {"INDEX IF NOT EXISTS", Forma::Secuencia, "IF NOT EXISTS (SELECT ... FROM sys.indexes ...)", nullptr,
     nullptr},
    {"VIEW IF NOT EXISTS", Forma::Secuencia, "CREATE OR ALTER VIEW", nullptr, nullptr},
    {"TRIGGER IF NOT EXISTS", Forma::Secuencia, "CREATE OR ALTER TRIGGER", nullptr, nullptr},
    {"CREATE TEMP", Forma::Secuencia, "CREATE TABLE #tabla", nullptr, nullptr},
    {"CREATE TEMPORARY", Forma::Secuencia, "CREATE TABLE #tabla", nullptr, nullptr},
    {"BEGIN IMMEDIATE", Forma::Secuencia, "BEGIN TRANSACTION", nullptr, nullptr},
    {"BEGIN EXCLUSIVE", Forma::Secuencia, "BEGIN TRANSACTION", nullptr, nullptr},
    {"BEGIN DEFERRED", Forma::Secuencia, "BEGIN TRANSACTION", nullptr, nullptr},
    {"ATTACH", Forma::Palabra, "el nombre de tres partes base.dbo.tabla", nullptr, nullptr},
    {"DETACH", Forma::Palabra, "el nombre de tres partes base.dbo.tabla", nullptr, nullptr},
    {"VACUUM", Forma::Palabra, "DBCC SHRINKDATABASE", nullptr, nullptr},
    {"PRAGMA", Forma::Palabra, "las vistas sys.*", nullptr, nullptr},
    {"PRAGMA_", Forma::Prefijo, "las vistas sys.*", nullptr, "pragma_..."},
    {"SQLITE_", Forma::Prefijo, "las vistas sys.* o INFORMATION_SCHEMA", nullptr, "sqlite_..."},
};

bool CoincidePatron(const Fichas &f, int i, const Construccion &c, const QStringList &partes)
{
    const Token &x = f.t[i];
    if (x.tipo != (c.forma == Forma::Simbolos ? Token::Simbolo : Token::Palabra))
        return false;
    switch (c.forma) {
    case Forma::Llamada:
        return EsLlamada(f, i);
    case Forma::Palabra:
        return true;
    case Forma::Prefijo:
        return x.texto.startsWith(partes.first(), Qt::CaseInsensitive);
    case Forma::Secuencia:
        for (int k = 1; k < partes.size(); ++k)
            if (i + k >= f.t.size() || f.t[i + k].tipo != Token::Palabra ||
                f.t[i + k].texto.compare(partes[k], Qt::CaseInsensitive) != 0)
                return false;
        return true;
    case Forma::Simbolos:
        for (int k = 1; k < partes.size(); ++k)
            if (i + k >= f.t.size() || f.t[i + k].tipo != Token::Simbolo || f.t[i + k].texto != partes[k] ||
                !f.pegadoAlAnterior[i + k])
                return false;
        return true;
    }
    return false;
}

struct Entrada {
    const Construccion *c;
    QStringList partes;
};

// The table by the first word or symbol of each pattern (upper case), so that a token costs one
// look-up; prefixes apart.
struct Indice {
    QHash<QString, QVector<Entrada>> porInicio;
    QVector<Entrada> prefijos;
};

const Indice &Tabla()
{
    static const Indice indice = [] {
        Indice ix;
        for (const Construccion &c : kConstrucciones) {
            const Entrada e{&c, QString::fromUtf8(c.patron).split(u' ', Qt::SkipEmptyParts)};
            if (c.forma == Forma::Prefijo)
                ix.prefijos.append(e);
            else
                ix.porInicio[e.partes.first().toUpper()].append(e);
        }
        return ix;
    }();
    return indice;
}

// The strict mode's refusal: the reason, where the caller wants it.
std::function<void()> Rechazo(QString *motivo, const QString &texto)
{
    return [motivo, texto] {
        if (motivo)
            *motivo = texto;
    };
}

} // namespace

std::optional<Hallazgo> Buscar(const QString &sql,
                               const std::function<bool(const QString &, const QString &)> &tieneColumna)
{
    const Fichas f = Significativas(sql);
    const Indice &ix = Tabla();
    const auto hallado = [](const Construccion &c) {
        return Hallazgo{QString::fromUtf8(c.nombre ? c.nombre : c.patron), QString::fromUtf8(c.enTsql),
                        c.nativo};
    };
    for (int i = 0; i < f.t.size(); ++i) {
        const Token &x = f.t[i];
        if (x.tipo != Token::Palabra && x.tipo != Token::Simbolo)
            continue;
        const auto candidatas = ix.porInicio.constFind(x.texto.toUpper());
        if (candidatas != ix.porInicio.cend())
            for (const Entrada &e : *candidatas)
                if (CoincidePatron(f, i, *e.c, e.partes) && (!e.c->condicion || e.c->condicion(f, i)))
                    return hallado(*e.c);
        for (const Entrada &e : ix.prefijos)
            if (CoincidePatron(f, i, *e.c, e.partes) && (!e.c->condicion || e.c->condicion(f, i)))
                return hallado(*e.c);
    }
    return BuscarLimite(f.t, tieneColumna);
}

QString Descripcion(const Hallazgo &h, const QString &sql)
{
    if (!h.deSqlite)
        return QStringLiteral("SQL Server rechaza la instrucción (error %1): lleva %2 (en su lugar: %3): %4")
            .arg(h.nativo)
            .arg(h.construccion, h.enTsql, sql.simplified());
    return QStringLiteral(
               "La instrucción usa %1, propio de SQLite, que SQL Server no acepta (en su lugar: %2): %3")
        .arg(h.construccion, h.enTsql, sql.simplified());
}

bool AdmitirBuscado(const QString &sql, const std::optional<Hallazgo> &h, bool deTransaccion,
                    Remitente remitente, QString *motivo, long *nativo)
{
    RegistroSentencias::Anotar(sql);
    if (h) {
        const QString texto = Descripcion(*h, sql);
        if (nativo)
            *nativo = h->nativo;
        return ReglasSqlServer::Aplica(lcDialecto(), sql, texto, Rechazo(motivo, texto));
    }
    if (remitente == Remitente::Unidad || !deTransaccion)
        return true;
    // SQL Server would run it, nested inside whatever unit is open: the refusal is ours, so the one
    // helper keeps count of the units on each connection. Logged and listed in either mode (the mode's
    // warning is that same one, so it goes out once).
    const QString texto =
        QStringLiteral("La instrucción abre, confirma o deshace una transacción por su cuenta; "
                       "las transacciones pasan por Transaccion, una a la vez en cada conexión: %1")
            .arg(sql.simplified());
    RegistroSentencias::RegistrarFalta(texto);
    if (nativo)
        *nativo = 0;
    return ReglasSqlServer::Aplica(lcDialecto(), texto, texto, Rechazo(motivo, texto));
}

bool EsDeTransaccion(const QString &sql)
{
    // Most texts name none of the words: they are not read token by token.
    if (!sql.contains(QLatin1String("TRAN"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1String("COMMIT"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1String("ROLLBACK"), Qt::CaseInsensitive))
        return false;
    const Fichas f = Significativas(sql);
    for (int i = 0; i < f.t.size(); ++i) {
        if (EsPalabra(f, i, "COMMIT") || EsPalabra(f, i, "ROLLBACK"))
            return true;
        if ((EsPalabra(f, i, "BEGIN") || EsPalabra(f, i, "SAVE")) &&
            (EsPalabra(f, i + 1, "TRAN") || EsPalabra(f, i + 1, "TRANSACTION") ||
             EsPalabra(f, i + 1, "DISTRIBUTED")))
            return true;
    }
    return false;
}

} // namespace ChequeoDialecto
