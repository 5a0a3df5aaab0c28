/*
 * Tests ChequeoDialecto, which reads a statement's text and returns an optional hit. A hit names
 * the construct and the T-SQL to write instead (enTsql), and gives SQL Server's error number
 * (nativo) and whether the construct is SQLite's own or a SQL Server rule that SQLite lets pass
 * (deSqlite). The parameterized tables feed Buscar directly, one case per row, and Descripcion
 * builds the message from a hit. The fixture tests then send statements through gConexion under
 * ModoDialecto. In strict mode a hit throws ErrorSistema before anything runs and leaves one entry
 * in the connection's Errors; in warning mode the statement runs and one warning is logged per
 * text. The last test starts a child process to show that each process writes its own statement
 * list.
 */
#include "AvisosCapturados.h"
#include "ChequeoDialecto.h"
#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "LimiteArchivo.h"
#include "ModoDialecto.h"
#include "RegistroSentencias.h"
#include "TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using ReglasSqlServer::Modo;

// One SQLite construct the check must find. nativo defaults to 102, so only the rows SQL Server
// answers differently carry a third value: 174 for MAX or MIN with more than one argument, and 207
// for TRUE or FALSE.
struct Ajeno {
    const char *sql;
    const char *construccion; // as the error names it
    long nativo = 102;        // SQL Server's answer to it
};

// gtest prints a failing parameter with this, so a failing row is shown by its SQL text.
std::ostream &operator<<(std::ostream &os, const Ajeno &c)
{
    return os << c.sql;
}

class ConstruccionDeSqlite : public ::testing::TestWithParam<Ajeno>
{
};

// Each row must give a hit that names exactly the expected construct, has advice in enTsql and
// carries the expected number. The rows vary case and spacing ("select ifnull (a,0)", "DATETIME",
// "false"), so the match must not depend on either.
TEST_P(ConstruccionDeSqlite, SeEncuentraYSeNombra)
{
    const auto h = ChequeoDialecto::Buscar(QString::fromUtf8(GetParam().sql));
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->construccion.toStdString(), std::string(GetParam().construccion));
    EXPECT_FALSE(h->enTsql.isEmpty());
    EXPECT_EQ(h->nativo, GetParam().nativo);
}

// The last row holds both LENGTH( and LIMIT. The hit names LENGTH(, the construct that comes first
// in the text, so one statement reports a single construct.
INSTANTIATE_TEST_SUITE_P(
    Tabla, ConstruccionDeSqlite,
    ::testing::Values(
        Ajeno{"SELECT IFNULL(a, 0) FROM t", "IFNULL("}, Ajeno{"select ifnull (a,0) from t", "IFNULL("},
        Ajeno{"SELECT a FROM t ORDER BY a LIMIT 1", "LIMIT"}, Ajeno{"SELECT a FROM t LIMIT ?", "LIMIT"},
        Ajeno{"SELECT a FROM t ORDER BY a LIMIT 10 OFFSET 5", "LIMIT"},
        Ajeno{"SELECT a FROM t ORDER BY a OFFSET 5", "OFFSET sin ROWS"}, Ajeno{"SELECT a || b FROM t", "||"},
        Ajeno{"SELECT a FROM t WHERE b=a||'x'", "||"}, Ajeno{"SELECT SUBSTR(a, 1, 2) FROM t", "SUBSTR("},
        Ajeno{"SELECT INSTR(a, 'x') FROM t", "INSTR("}, Ajeno{"SELECT LENGTH(a) FROM t", "LENGTH("},
        Ajeno{"SELECT TRIM(a, '0') FROM t", "TRIM(x, caracteres)"},
        Ajeno{"SELECT GROUP_CONCAT(a) FROM t", "GROUP_CONCAT("},
        Ajeno{"SELECT strftime('%Y', f) FROM t", "strftime("}, Ajeno{"SELECT date('now')", "date("},
        Ajeno{"SELECT DATETIME('now', 'localtime')", "datetime("},
        Ajeno{"SELECT julianday(b) - julianday(a) FROM t", "julianday("},
        Ajeno{"SELECT typeof(a) FROM t", "typeof("}, Ajeno{"SELECT random()", "random("},
        Ajeno{"SELECT total(a) FROM t", "total("}, Ajeno{"SELECT last_insert_rowid()", "last_insert_rowid("},
        Ajeno{"SELECT SV_LEFT(a, 2) FROM t", "SV_LEFT("}, Ajeno{"SELECT MAX(a, b) FROM t", "MAX(a, b)", 174},
        // SQL Server's MAX and MIN take one argument (174); TRUE and FALSE are names of columns (207).
        Ajeno{"SELECT CODIGO, MAX(SALDO, 0) FROM MA_CUENTAS", "MAX(a, b)", 174},
        Ajeno{"SELECT MIN(SALDO, LIMITE, 0) FROM MA_CUENTAS", "MIN(a, b)", 174},
        Ajeno{"SELECT CODIGO FROM MA_CUENTAS WHERE BAJA = TRUE", "TRUE", 207},
        Ajeno{"SELECT ROUND(a) FROM t", "ROUND(x) sin decimales"},
        Ajeno{"SELECT SUBSTRING(a, 2) FROM t", "SUBSTRING(x, inicio) sin largo"},
        Ajeno{"INSERT OR REPLACE INTO t (a) VALUES (1)", "INSERT OR"},
        Ajeno{"insert or ignore into t (a) values (1)", "INSERT OR"},
        Ajeno{"REPLACE INTO t (a) VALUES (1)", "REPLACE INTO"},
        Ajeno{"INSERT INTO t (a) VALUES (1) ON CONFLICT (a) DO NOTHING", "ON CONFLICT"},
        Ajeno{"INSERT INTO t (a) VALUES (1) RETURNING a", "RETURNING"},
        Ajeno{"CREATE TABLE x (id INTEGER PRIMARY KEY AUTOINCREMENT)", "AUTOINCREMENT"},
        Ajeno{"CREATE TABLE IF NOT EXISTS x (a INT)", "TABLE IF NOT EXISTS"},
        Ajeno{"CREATE TEMP TABLE x (a INT)", "CREATE TEMP"}, Ajeno{"PRAGMA foreign_keys = ON", "PRAGMA"},
        Ajeno{"SELECT name FROM pragma_table_info('t')", "pragma_..."},
        Ajeno{"SELECT name FROM sqlite_master WHERE type = 'table'", "sqlite_..."},
        Ajeno{"SELECT * FROM t WHERE activo = TRUE", "TRUE", 207},
        Ajeno{"UPDATE t SET activo = false", "FALSE", 207},
        Ajeno{"SELECT * FROM t WHERE a GLOB 'x*'", "GLOB"},
        Ajeno{"SELECT * FROM t WHERE a IS 5", "IS entre valores"},
        Ajeno{"SELECT * FROM t WHERE a IS NOT ?", "IS entre valores"},
        Ajeno{"SELECT * FROM t WHERE a ISNULL", "x ISNULL"},
        Ajeno{"SELECT * FROM t WHERE a NOTNULL", "NOTNULL"},
        Ajeno{"SELECT * FROM t ORDER BY a NULLS LAST", "NULLS LAST"},
        Ajeno{"SELECT * FROM t WHERE a = 1 COLLATE NOCASE", "COLLATE NOCASE"},
        Ajeno{"SELECT X'0A1B'", "X'...'"}, Ajeno{"SELECT * FROM t WHERE a = ?1", "?n numerado"},
        Ajeno{"SELECT `a` FROM t", "`nombre`"}, Ajeno{"SELECT * FROM t WHERE a == 1", "=="},
        Ajeno{"SELECT SUM(p) FROM (SELECT DISTINCT a AS p FROM t)", "(SELECT ...) sin nombre"},
        Ajeno{"SELECT * FROM t JOIN (SELECT a FROM u) ON 1 = 1", "(SELECT ...) sin nombre"},
        Ajeno{"BEGIN IMMEDIATE", "BEGIN IMMEDIATE"}, Ajeno{"VACUUM", "VACUUM"},
        // the first construct of the statement is the one named
        Ajeno{"SELECT LENGTH(a) FROM t LIMIT 1", "LENGTH("}));

class TextoDeSqlServer : public ::testing::TestWithParam<const char *>
{
};

// Passing means Buscar returns an empty optional for valid T-SQL.
TEST_P(TextoDeSqlServer, NoSeRechaza)
{
    const auto h = ChequeoDialecto::Buscar(QString::fromUtf8(GetParam()));
    EXPECT_FALSE(h.has_value()) << h->construccion.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, TextoDeSqlServer,
    ::testing::Values(
        "SELECT ISNULL(a, 0), TOP_N FROM t", "SELECT TOP 1 a FROM t ORDER BY a",
        "SELECT TOP (5) a + b FROM t",
        // literals, names in brackets or quotes and comments are never read
        "SELECT 'IFNULL(a) LIMIT 1 || x' AS texto", "SELECT N'a IS 5 -- ; sqlite_master'",
        "SELECT a -- LIMIT 1 en un comentario\nFROM t", "SELECT /* IFNULL( || */ a FROM t",
        "SELECT [LIMIT], [date], [length] FROM t", "SELECT \"LENGTH\", \"TRUE\" FROM t",
        // SQL Server's types, INT and INTEGER and REAL among them
        "SELECT CAST(a AS INT), CAST(b AS INTEGER), CAST(c AS REAL), CAST(d AS TEXT) FROM t",
        "SELECT CONVERT(date, f), CAST(f AS datetime), CAST(f AS time(0)), CONVERT(varchar(10), f, 103) FROM "
        "t",
        "CREATE TABLE #aux (id INT IDENTITY(1,1) PRIMARY KEY, f DATE, h TIME(3), n VARCHAR(40))",
        // SQL Server's own forms of what SQLite also has
        "SELECT TRIM(a), TRIM('0' FROM a), LTRIM(a, '0'), RTRIM(a) FROM t",
        "SELECT LEN(a), DATALENGTH(a), SUBSTRING(a, 1, 2), CHARINDEX('x', a), REPLACE(a, 'x', 'y') FROM t",
        "SELECT * FROM t WHERE a IS NULL OR b IS NOT NULL OR c IS NOT DISTINCT FROM d",
        "SELECT a FROM t ORDER BY a OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY",
        "SELECT a FROM t ORDER BY a OFFSET (SELECT COUNT(*) FROM u) - 2 ROWS",
        "SELECT MAX(a), MIN(b), ROUND(SUM(c), 2), ROUND(SUM(d), 0, 1) FROM t",
        "SELECT MAX(e) OVER (PARTITION BY f) FROM t",
        "SELECT IIF(a > 0, 1, 0), CONCAT(a, b), GETDATE(), DATEADD(day, 1, f), GREATEST(a, b) FROM t",
        // a function of the database, and a table called as a function would be
        "SELECT dbo.LENGTH(a), DBO.FN_SOLO_FECHA(f) FROM t", "INSERT INTO total (a) VALUES (1)",
        "INSERT total (a) VALUES (1)", "DROP TABLE IF EXISTS #aux",
        "SELECT COUNT(*) AS LIMITE, X, 0x0A1B FROM t GROUP BY X",
        "SELECT * FROM t WHERE b <> -1 AND c >= 2 AND d != 3", "UPDATE t SET a = ? WHERE b = ?",
        "SELECT a FROM t WITH (NOLOCK) WHERE b = 'x' + c",
        "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN UPDATE SET b = s.b;", "BEGIN TRANSACTION",
        "DELETE AUX_ERR WHERE ESTACION = ?", "SELECT SUM(p) FROM (SELECT DISTINCT a AS p FROM t) x",
        "SELECT * FROM (SELECT a FROM t) AS [d] WHERE a > 0",
        "SELECT * FROM t WHERE a IN (SELECT a FROM u) AND EXISTS (SELECT 1 FROM v)",
        // SQL Server's limits kept: a column once in ORDER BY, every column grouped or summed up
        "SELECT a.ID FROM AUX_MV_CPTE a JOIN V_MV_CPTE c ON c.ID = a.ID ORDER BY a.ID, c.ID",
        "SELECT * FROM AUX_MV_CPTE a ORDER BY a.TIPO, a.ID DESC",
        "SELECT FECHA, MAX(FECHA) FROM AUX_ERR GROUP BY FECHA",
        "SELECT CONVERT(date, a.FECHA) AS FECHA, SUM(a.IMPORTE) FROM V_MV_CPTE a GROUP BY CONVERT(date, "
        "a.FECHA)",
        "SELECT x.FECHA F, SUM(y) AS s, COUNT(*) FROM t x GROUP BY x.FECHA",
        "SELECT ISNULL(SUM(x), 0) AS total, COUNT(DISTINCT y) FROM t",
        "SELECT a, SUM(b) OVER (PARTITION BY c), ROW_NUMBER() OVER (ORDER BY d) FROM t",
        "SELECT a.X, (SELECT MAX(c) FROM u WHERE u.k = a.k) FROM t a",
        "SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END, CAST(MAX(f) AS date) FROM t",
        "SELECT NOMBRE = a.N, dbo.FN(a.N), COUNT(*) FROM t a GROUP BY a.N"));

// What SQL Server refuses and SQLite lets pass: the rule is named, with SQL Server's own number.
struct Limite {
    // nombre labels the case in gtest output. sql is a QString because one row is built with
    // arg(). nombra is the text the message must contain.
    const char *nombre;
    QString sql;
    long nativo;
    const char *nombra; // what the message names
};

// Prints the case's name rather than its SQL, since one statement holds 2099 markers.
std::ostream &operator<<(std::ostream &os, const Limite &c)
{
    return os << c.nombre;
}

// Builds n placeholder markers joined by commas; for example, Marcas(3) gives "?,?,?".
QString Marcas(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(u',');
}

class LimiteDeSqlServer : public ::testing::TestWithParam<Limite>
{
};

// A SQL Server limit gives a hit with deSqlite false. The text from Descripcion must name the
// offending item and include "error N" with the native number, e.g. "error 8003" for the parameter
// case.
TEST_P(LimiteDeSqlServer, SeRechazaConSuNumero)
{
    const auto h = ChequeoDialecto::Buscar(GetParam().sql);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->nativo, GetParam().nativo);
    EXPECT_FALSE(h->deSqlite);
    const QString texto = ChequeoDialecto::Descripcion(*h, GetParam().sql);
    EXPECT_TRUE(texto.contains(QString::fromUtf8(GetParam().nombra))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("error %1").arg(GetParam().nativo))) << texto.toStdString();
}

// The parameter row refuses 2099 markers with 8003; HastaElLimiteDeParametrosPasa below lets 2098
// through, so the limit falls between them. A repeated ORDER BY column is detected across its
// spellings: an alias and the table name, [ID] and id, and a select-list alias (NRO stands for
// a.ID). The message names the second spelling. Code 8120 covers a column beside an aggregate
// without GROUP BY, also inside INSERT ... SELECT and in MAX(a) + b.
INSTANTIATE_TEST_SUITE_P(
    Tabla, LimiteDeSqlServer,
    ::testing::Values(
        Limite{"parametros_de_mas", QStringLiteral("SELECT * FROM t WHERE ID IN (%1)").arg(Marcas(2099)),
               8003, "2099 parámetros"},
        Limite{"orden_repetido", QStringLiteral("SELECT a.ID FROM AUX_MV_CPTE a ORDER BY a.ID, a.ID DESC"),
               169, "a.ID dos veces"},
        // the print driver's {Aux_Mv_Cpte.ID} and a layout's a.ID: one column, spelled two ways
        Limite{"orden_con_tabla_y_alias",
               QStringLiteral("SELECT * FROM AUX_MV_CPTE a ORDER BY a.ID ASC, AUX_MV_CPTE.ID"), 169,
               "AUX_MV_CPTE.ID dos veces"},
        Limite{"orden_entre_corchetes",
               QStringLiteral("SELECT * FROM AUX_MV_CPTE WITH (NOLOCK) ORDER BY [ID], id"), 169,
               "id dos veces"},
        Limite{"orden_por_alias", QStringLiteral("SELECT a.ID AS NRO FROM AUX_MV_CPTE a ORDER BY NRO, a.ID"),
               169, "a.ID dos veces"},
        Limite{"orden_en_subconsulta",
               QStringLiteral("SELECT * FROM (SELECT TOP 5 ID FROM AUX_ERR ORDER BY ID, ID) x"), 169,
               "ID dos veces"},
        Limite{"columna_sin_agrupar", QStringLiteral("SELECT FECHA, MAX(FECHA) AS ULTIMA FROM AUX_ERR"), 8120,
               "FECHA sin agrupar"},
        Limite{"agrupada_por_otra", QStringLiteral("SELECT a.NOMBRE, COUNT(*) FROM t a GROUP BY a.ID"), 8120,
               "a.NOMBRE sin agrupar"},
        Limite{"suma_mas_columna", QStringLiteral("SELECT MAX(a) + b FROM t"), 8120, "b sin agrupar"},
        Limite{"en_un_insert", QStringLiteral("INSERT INTO x (a, b) SELECT CUENTA, SUM(IMPORTE) FROM t"),
               8120, "CUENTA sin agrupar"}));

// SQL Server's own reading, both ways: valid T-SQL the check must let through, and invalid T-SQL that
// SQLite runs and the check must refuse with SQL Server's number (0: passes).
struct Lectura {
    // nativo 0 means the statement must pass. aconseja, when set, is text the advice in enTsql
    // must contain.
    const char *nombre;
    const char *sql;
    long nativo;
    const char *aconseja = nullptr; // what the advice must say, when the case asks for it
};

// Names the case in gtest output by its nombre.
std::ostream &operator<<(std::ostream &os, const Lectura &c)
{
    return os << c.nombre;
}

class LecturaDeSqlServer : public ::testing::TestWithParam<Lectura>
{
};

// The columns of the one table the database of these cases knows; the check asks for others too, and
// for them it cannot tell.
bool TieneColumna(const QString &tabla, const QString &columna)
{
    // Column lookup handed to Buscar, so the alias rules can tell whether a name is a real column.
    // It answers false for every table other than MA_CUENTAS, the same as for a column that is
    // missing.
    return tabla == QLatin1String("MA_CUENTAS") &&
           QStringList{"CODIGO", "NOMBRE", "SALDO", "LIMITE", "BAJA"}.contains(columna);
}

// The lookup is passed only here, which is what lets the alias cases on MA_CUENTAS pass or fail on
// real columns. Descripcion is streamed on failure so the whole message shows.
TEST_P(LecturaDeSqlServer, ComoLaLeeSqlServer)
{
    const QString sql = QString::fromUtf8(GetParam().sql);
    const auto h = ChequeoDialecto::Buscar(sql, TieneColumna);
    if (GetParam().nativo == 0) {
        EXPECT_FALSE(h.has_value()) << ChequeoDialecto::Descripcion(*h, sql).toStdString();
        return;
    }
    // A refused case must give a hit with the expected number, marked as SQL Server's rule
    // (deSqlite false), and, when aconseja is set, advice that contains it.
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->nativo, GetParam().nativo) << ChequeoDialecto::Descripcion(*h, sql).toStdString();
    EXPECT_FALSE(h->deSqlite);
    if (GetParam().aconseja)
        EXPECT_TRUE(h->enTsql.contains(QString::fromUtf8(GetParam().aconseja))) << h->enTsql.toStdString();
}

// In the alias rows, NOMBRE is a column of MA_CUENTAS according to TieneColumna, so "WHERE NOMBRE"
// reads that column and passes. DEUDA is not a column, so it gives 207 with advice naming SALDO,
// the expression behind the alias. The outer-query case passes because NOMBRE is a column of
// MA_CUENTAS c outside the subquery. GROUP BY 1 and GROUP BY 'x' give 164, while GROUP BY ()
// passes.
INSTANTIATE_TEST_SUITE_P(
    Tabla, LecturaDeSqlServer,
    ::testing::Values(
        // Valid: two aliases of one table are two sources.
        Lectura{"autounion",
                "SELECT c.ID, o.ID FROM MV_CPTE c JOIN MV_CPTE o ON o.IDREF = c.ID ORDER BY c.ID, o.ID", 0},
        Lectura{"cte_leida_dos_veces",
                "WITH x AS (SELECT ID, IDREF FROM MV_CPTE) SELECT a.ID FROM x a JOIN x b ON b.IDREF = a.ID "
                "ORDER BY a.ID, b.ID",
                0},
        // Valid: MAX as a type's length.
        Lectura{"varchar_max", "SELECT CUENTA, CAST(SUM(IMPORTE) AS varchar(max)) FROM t GROUP BY CUENTA", 0},
        Lectura{"nvarchar_max", "SELECT CONVERT(nvarchar(max), MAX(NOMBRE)) AS N FROM t", 0},
        Lectura{"varbinary_max", "SELECT CAST(MAX(FOTO) AS VARBINARY(MAX)) FROM t", 0},
        // Valid: an alias after a value that needs no column.
        Lectura{"alias_tras_null", "SELECT CUENTA, SUM(IMPORTE) IMPORTE, NULL SALDO FROM t GROUP BY CUENTA",
                0},
        Lectura{"alias_tras_variable", "SELECT CUENTA, @desde DESDE, COUNT(*) FROM t GROUP BY CUENTA", 0},
        Lectura{"alias_tras_fecha", "SELECT CUENTA, CURRENT_TIMESTAMP AHORA, COUNT(*) FROM t GROUP BY CUENTA",
                0},
        // Valid: a column of the outer query is a constant in the subquery that sums.
        Lectura{
            "columna_de_afuera",
            "SELECT c.ID, (SELECT SUM(i.IMPORTE) * c.COTIZACION FROM MV_ITEMS i WHERE i.ID = c.ID) AS TOTAL "
            "FROM MV_CPTE c",
            0},
        Lectura{"columna_de_afuera_en_having",
                "SELECT c.ID FROM MV_CPTE c WHERE EXISTS (SELECT i.ID FROM MV_ITEMS i GROUP BY i.ID "
                "HAVING SUM(i.IMPORTE) > c.TOPE)",
                0},
        // Valid forms of the rules below.
        Lectura{"distinct_ordenado_por_lo_que_muestra",
                "SELECT DISTINCT a.CUENTA AS C, a.NOMBRE FROM t a ORDER BY a.CUENTA, NOMBRE DESC, 1", 0},
        Lectura{"distinct_ordenado_por_alias", "SELECT DISTINCT UPPER(NOMBRE) AS N FROM t ORDER BY N", 0},
        Lectura{"distinct_con_asterisco", "SELECT DISTINCT * FROM t ORDER BY NOMBRE", 0},
        Lectura{"subconsulta_ordenada_con_top", "SELECT * FROM (SELECT TOP 5 ID FROM t ORDER BY FECHA) x", 0},
        Lectura{"subconsulta_ordenada_con_offset",
                "SELECT * FROM (SELECT ID FROM t ORDER BY FECHA OFFSET 0 ROWS) x", 0},
        Lectura{"ventana_ordenada", "SELECT ROW_NUMBER() OVER (ORDER BY ID) AS N FROM t", 0},
        Lectura{"alias_igual_a_su_columna", "SELECT x.CUENTA AS CUENTA FROM t x WHERE CUENTA = ?", 0},
        Lectura{"alias_que_tambien_es_columna", "SELECT a.X AS Y FROM t a JOIN u ON u.Y = a.X WHERE Y = 1",
                0},
        Lectura{"agrupada_ordenada_por_alias_y_suma",
                "SELECT CUENTA, SUM(IMPORTE) AS TOTAL FROM t GROUP BY CUENTA ORDER BY TOTAL DESC, CUENTA, "
                "COUNT(*)",
                0},
        Lectura{"having_sobre_agrupada",
                "SELECT CUENTA FROM t GROUP BY CUENTA HAVING CUENTA > ? AND COUNT(*) > 1", 0},
        // Invalid: SQLite runs each of them.
        Lectura{"distinct_ordenado_por_otra", "SELECT DISTINCT CUENTA FROM t ORDER BY FECHA", 145},
        Lectura{"distinct_ordenado_por_otra_con_alias",
                "SELECT DISTINCT a.CUENTA C FROM t a ORDER BY a.FECHA", 145},
        Lectura{"subconsulta_ordenada_sin_top", "SELECT * FROM (SELECT ID FROM t ORDER BY FECHA) x", 1033},
        Lectura{"cte_ordenada_sin_top", "WITH x AS (SELECT ID FROM t ORDER BY ID) SELECT ID FROM x", 1033},
        Lectura{"in_ordenado_sin_top", "SELECT ID FROM t WHERE ID IN (SELECT ID FROM u ORDER BY ID)", 1033},
        Lectura{"alias_en_where", "SELECT IMPORTE * 2 AS DOBLE FROM t WHERE DOBLE > 5", 207},
        Lectura{"alias_sin_as_en_where", "SELECT v.IDCOMPROBANTE VIAJE FROM mv_viajes v WHERE VIAJE = ?",
                207},
        Lectura{"agrupada_ordenada_por_otra",
                "SELECT CUENTA, SUM(IMPORTE) FROM t GROUP BY CUENTA ORDER BY FECHA", 8127},
        Lectura{"resumida_ordenada_por_columna", "SELECT COUNT(*) FROM t ORDER BY FECHA", 8127},
        Lectura{"having_sobre_otra", "SELECT CUENTA, SUM(IMPORTE) FROM t GROUP BY CUENTA HAVING FECHA > ?",
                8121},
        Lectura{"having_sin_group_by", "SELECT COUNT(*) FROM t HAVING MAX(A) > B", 8121},
        // Valid: the ORDER BY of a union orders the whole union by the first query's columns.
        Lectura{"union_de_agrupadas_ordenada_por_alias",
                "SELECT CUENTA, SUM(IMPORTE) AS TOTAL FROM t GROUP BY CUENTA UNION ALL SELECT CUENTA, "
                "SUM(IMPORTE) FROM u GROUP BY CUENTA ORDER BY TOTAL DESC",
                0},
        Lectura{"union_de_distinct_ordenada_por_la_primera",
                "SELECT DISTINCT CUENTA FROM t UNION ALL SELECT DISTINCT CODIGO FROM u ORDER BY CUENTA", 0},
        // Valid: TOTAL named with its columns is a CTE or a derived table, not SQLite's total(.
        Lectura{"cte_llamada_total",
                "WITH TOTAL (CUENTA, IMPORTE) AS (SELECT CUENTA, SUM(IMPORTE) FROM t GROUP BY CUENTA) "
                "SELECT CUENTA, IMPORTE FROM TOTAL ORDER BY CUENTA",
                0},
        Lectura{"derivada_llamada_total",
                "SELECT CUENTA, IMPORTE FROM (SELECT CUENTA, SUM(IMPORTE) FROM t GROUP BY CUENTA) AS TOTAL "
                "(CUENTA, IMPORTE)",
                0},
        // Valid forms of the rules below.
        Lectura{
            "agrupada_por_la_expresion_entera",
            "SELECT LEFT(c.NOMBRE, 3) + '-' AS INICIAL, COUNT(*) FROM MA_CHOFERES c GROUP BY LEFT(NOMBRE, 3) "
            "HAVING LEFT(NOMBRE, 3) <> 'X' ORDER BY INICIAL, LEFT(NOMBRE, 3)",
            0},
        Lectura{"distinct_ordenado_por_su_expresion",
                "SELECT DISTINCT UPPER(NOMBRE), CODIGO FROM t ORDER BY UPPER(NOMBRE)", 0},
        Lectura{"comillas_que_nombran_columnas",
                "SELECT \"NOMBRE\" FROM t c WHERE \"CODIGO\" = ? AND c.\"X\" = \"NOMBRE\"", 0},
        Lectura{"comparaciones_donde_van_condiciones",
                "SELECT IIF(IMPORTE > 0, 1, 0), CASE WHEN IMPORTE > 0 THEN 1 ELSE 0 END AS POSITIVO FROM t "
                "ORDER BY CASE WHEN IMPORTE > 0 THEN 0 ELSE 1 END",
                0},
        Lectura{"igual_que_asigna_o_nombra", "SELECT @total = SUM(IMPORTE) FROM t; SELECT 'Total' = 1", 0},
        Lectura{"condiciones_completas",
                "SELECT A FROM t WHERE NOT (BAJA = 1) AND (A BETWEEN 1 AND 2 OR B IS NULL) AND NOT EXISTS "
                "(SELECT 1 FROM u WHERE u.K = t.K) AND C IN (1, 2) AND CASE WHEN D > 0 THEN 1 ELSE 0 END = 1",
                0},
        // Invalid: SQLite runs each of them.
        Lectura{"alias_en_group_by",
                "SELECT LEFT(NOMBRE, 3) AS INICIAL, COUNT(*) FROM MA_CHOFERES GROUP BY INICIAL", 207},
        Lectura{"alias_en_una_expresion_de_order_by", "SELECT IMPORTE * 2 AS DOBLE FROM t ORDER BY DOBLE + 1",
                207},
        Lectura{"comillas_como_texto", "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = \"FC\"", 207, "'FC'"},
        Lectura{"comillas_en_una_lista", "SELECT A FROM t WHERE TC IN ('NC', \"FC\")", 207},
        Lectura{"comparacion_como_valor", "SELECT IMPORTE > 0 AS X FROM t", 102},
        Lectura{"not_sin_comparacion", "SELECT CODIGO FROM MA_CHOFERES WHERE NOT BAJA", 4145, "BAJA = 0"},
        Lectura{"valor_suelto_al_actualizar", "UPDATE t SET A = 1 WHERE B = 2 AND (C OR D = 1)", 4145},
        Lectura{"agrupada_solo_dentro_de_una_expresion",
                "SELECT NOMBRE, COUNT(*) FROM MA_CHOFERES GROUP BY LEFT(NOMBRE, 3)", 8120},
        Lectura{"distinct_ordenado_por_una_expresion",
                "SELECT DISTINCT CUENTA FROM t ORDER BY LEFT(CUENTA, 2)", 145},
        Lectura{"asterisco_agrupado", "SELECT * FROM t GROUP BY CUENTA", 8120},
        Lectura{"alias_en_having",
                "SELECT CUENTA, SUM(IMPORTE) AS TOTAL FROM t GROUP BY CUENTA HAVING TOTAL > 100", 207,
                "SUM(IMPORTE)"},
        // Valid: where SQL Server reads a column, an alias named as another column of the table is that
        // column; the database says so (the statement alone cannot).
        Lectura{"alias_que_es_otra_columna_de_la_tabla",
                "SELECT SALDO AS NOMBRE FROM MA_CUENTAS WHERE NOMBRE LIKE 'A%'", 0},
        Lectura{
            "alias_que_es_una_columna_de_la_consulta_de_afuera",
            "SELECT CODIGO FROM MA_CUENTAS c WHERE EXISTS (SELECT x.SALDO AS NOMBRE FROM t x WHERE NOMBRE "
            "= x.NOMBRE2)",
            0},
        Lectura{"alias_que_no_es_columna_de_la_tabla",
                "SELECT SALDO AS DEUDA FROM MA_CUENTAS WHERE DEUDA > 0", 207, "SALDO"},
        // Valid: parentheses that hold conditions or lists, and IIF's condition.
        Lectura{
            "parentesis_de_condiciones",
            "SELECT A, IIF(A > 0, 1, 0), COUNT(CASE WHEN B > 0 THEN 1 END) FROM t JOIN (u JOIN v ON u.K = "
            "v.K) ON t.K = u.K WHERE A IN (1, 2) AND (B > 0 OR C < 1) GROUP BY A",
            0},
        Lectura{"check_de_una_tabla", "CREATE TABLE #aux (A INT CHECK (A > 0), B INT DEFAULT (0))", 0},
        // Invalid: a comparison as a function's argument is a value, which SQL Server does not have.
        Lectura{"comparacion_en_una_suma", "SELECT CUENTA, SUM(IMPORTE > 0) FROM t GROUP BY CUENTA", 102,
                "CASE WHEN IMPORTE>0 THEN 1 ELSE 0 END"},
        Lectura{"comparacion_en_isnull", "SELECT ISNULL(SALDO > 0, 0) AS DEBE FROM MA_CUENTAS", 102,
                "CASE WHEN SALDO>0 THEN 1 ELSE 0 END"},
        Lectura{"comparacion_en_max", "SELECT MAX(FECHA >= '20260101') FROM t", 102,
                "CASE WHEN FECHA>='20260101' THEN 1 ELSE 0 END"},
        Lectura{"comparacion_en_el_valor_de_iif", "SELECT IIF(A > 0, B > 0, 0) FROM t", 102},
        Lectura{"comparacion_como_resultado_de_case", "SELECT CASE WHEN A > 0 THEN B > 0 ELSE 0 END FROM t",
                102},
        Lectura{"comparacion_en_un_case_simple", "SELECT CASE A WHEN B > 0 THEN 1 END AS X FROM t", 102},
        Lectura{
            "case_dentro_de_una_condicion",
            "SELECT CASE WHEN CASE WHEN A > 0 THEN 1 ELSE 0 END = 1 AND (B < 0 OR C = 1) THEN 2 ELSE 0 END "
            "FROM t",
            0},
        Lectura{"comparacion_en_una_funcion_del_where", "SELECT A FROM t WHERE ISNULL(B > 0, 0) = 1", 102},
        // Invalid: GROUP BY a place in the list, or a constant, names no column (164).
        Lectura{"agrupada_por_su_lugar", "SELECT NOMBRE, COUNT(*) FROM MA_CUENTAS GROUP BY 1", 164,
                "GROUP BY la columna"},
        Lectura{"agrupada_por_un_texto", "SELECT NOMBRE, COUNT(*) FROM MA_CUENTAS GROUP BY NOMBRE, 'x'", 164},
        Lectura{"agrupada_por_todo", "SELECT COUNT(*) FROM MA_CUENTAS GROUP BY ()", 0}));

// This is the boundary: 2098 markers give no hit, one fewer than the 2099 the table refuses with
// 8003. EXPECT_FALSE here uses the optional's bool conversion.
TEST(LimiteDeSqlServer, HastaElLimiteDeParametrosPasa)
{
    EXPECT_FALSE(
        ChequeoDialecto::Buscar(QStringLiteral("SELECT * FROM t WHERE ID IN (%1)").arg(Marcas(2098))));
}

// Rows of a query, one text per row with its values separated by "|".
QStringList Filas(const QString &sql)
{
    // Opens the query on gConexion with the default cursor and lock. Any ErrorSistema from
    // AbrirRecordset reaches the caller, and the tests below catch it to read the refusal.
    QStringList filas;
    Recordset rs;
    gConexion.AbrirRecordset(sql, rs);
    // One text per row: each value is converted with toString and the values are joined by "|".
    // For example, ('0002', 'Zárate', 1) becomes "0002|Zárate|1".
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList valores;
        for (int c = 0; c < rs.FieldCount(); ++c)
            valores << rs.Valor(c).toString();
        filas << valores.join(u'|');
    }
    return filas;
}

// Adds three drivers on top of the base fixture: one with a NULL name, one whose name holds an
// apostrophe (doubled in the literal), and all inserted out of code order so ORDER BY matters.
class ChequeoEnLaBase : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        // Runs the base SetUp first so the insert below has a database to write to.
        ConBaseDePrueba::SetUp();
        base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0002', 'Zárate'), "
                                     "('0001', NULL), ('0003', 'O''Connor')"));
    }
};

// The three constructs a new user writes first: refused in strict mode with the construct named; the
// T-SQL form passes and reads the rows the SQLite form reads where it may run (warning mode).
TEST_F(ChequeoEnLaBase, LaFormaDeSqliteSeRechazaYLaDeSqlServerDaLasMismasFilas)
{
    // The SQLite form, the equivalent T-SQL form, and the construct the strict-mode error must
    // name.
    struct Par {
        const char *sqlite, *tsql, *construccion;
    };
    // The IFNULL pair reaches the NULL-name row through '-'. The LIMIT pair reads the highest
    // code, and the || pair compares concatenations.
    const Par pares[] = {
        {"SELECT CODIGO, IFNULL(NOMBRE, '-') FROM MA_CHOFERES ORDER BY CODIGO",
         "SELECT CODIGO, ISNULL(NOMBRE, '-') FROM MA_CHOFERES ORDER BY CODIGO", "IFNULL("},
        {"SELECT CODIGO FROM MA_CHOFERES ORDER BY CODIGO DESC LIMIT 1",
         "SELECT TOP 1 CODIGO FROM MA_CHOFERES ORDER BY CODIGO DESC", "LIMIT"},
        {"SELECT CODIGO || '-' || NOMBRE FROM MA_CHOFERES ORDER BY CODIGO",
         "SELECT CODIGO + '-' + NOMBRE FROM MA_CHOFERES ORDER BY CODIGO", "||"},
    };
    // Keeps these texts, sent on purpose, out of the statement list, as the last test checks for
    // its child run.
    RegistroSentencias::SinRegistro sinRegistro;
    for (const Par &p : pares) {
        QStringList tsql, sqlite;
        {
            // Strict mode holds only for this block. The SQLite form is read again in the next
            // block under Modo::Aviso, so both forms are read on the same data.
            ModoDialecto estricto(Modo::Estricto);
            try {
                Filas(QString::fromUtf8(p.sqlite));
                // Reached only if the SQLite form ran without throwing.
                ADD_FAILURE() << "no se rechazó: " << p.sqlite;
            } catch (const ErrorSistema &e) {
                // The message names both the construct and the table the statement reads.
                EXPECT_TRUE(e.Descripcion.contains(QString::fromUtf8(p.construccion)))
                    << e.Descripcion.toStdString();
                EXPECT_TRUE(e.Descripcion.contains(QStringLiteral("MA_CHOFERES")))
                    << e.Descripcion.toStdString();
                // The refusal also leaves exactly one entry in the connection's Errors, with the
                // same text as the exception, for callers that read Errors instead of catching.
                ASSERT_EQ(gConexion.Conexion().Errors.Count(), 1);
                EXPECT_EQ(gConexion.Conexion().Errors.Item(0).Description, e.Descripcion);
            }
            // In strict mode the T-SQL form must run and read rows.
            tsql = Filas(QString::fromUtf8(p.tsql));
        }
        {
            ModoDialecto aviso(Modo::Aviso);
            // Warning mode lets the SQLite form run, giving the rows to compare with the T-SQL
            // form.
            sqlite = Filas(QString::fromUtf8(p.sqlite));
        }
        // Without this check, two empty results would compare equal and the test would pass
        // without reading any row.
        EXPECT_FALSE(tsql.isEmpty()) << p.tsql;
        EXPECT_EQ(tsql, sqlite) << p.tsql;
    }
}

// SQL Server's limits on the database: refused before anything runs, with SQL Server's number; the
// SQL Server form reads the rows.
TEST_F(ChequeoEnLaBase, LosLimitesDeSqlServerSeRechazanAntesDeEjecutar)
{
    ModoDialecto estricto(Modo::Estricto);
    RegistroSentencias::SinRegistro sinRegistro;
    struct Caso {
        QString sql;
        QVariantList parametros;
        long nativo;
    };
    // Builds 2099 codes, zero-padded to four digits; for example, i = 7 gives "0007". The list
    // includes 0001 to 0003, the fixture's codes.
    QVariantList codigos;
    for (int i = 0; i < 2099; ++i)
        codigos << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    // Each statement breaks one SQL Server limit: 2099 bound parameters (8003), one column ordered
    // twice through its alias and its table name (169), and NOMBRE beside COUNT without GROUP BY
    // (8120).
    const Caso casos[] = {
        {QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES WHERE CODIGO IN (%1)").arg(Marcas(2099)), codigos,
         8003},
        {QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES c ORDER BY c.CODIGO, MA_CHOFERES.CODIGO DESC"),
         {},
         169},
        {QStringLiteral("SELECT NOMBRE, COUNT(*) FROM MA_CHOFERES"), {}, 8120},
    };
    for (const Caso &c : casos) {
        Recordset rs;
        try {
            // The parameters are passed even though the statement is refused, so the refusal
            // happens with the full bound list in hand; the test then checks only the native
            // number.
            gConexion.AbrirRecordset(c.sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, c.parametros);
            ADD_FAILURE() << "no se rechazó: " << c.sql.left(80).toStdString();
        } catch (const ErrorSistema &e) {
            EXPECT_EQ(e.NumeroNativo, c.nativo) << e.Descripcion.left(200).toStdString();
        }
    }
    // Leaves 2098 codes to match the 2098 markers, one under the limit. The statement then runs
    // and reads all three rows, since 0001 to 0003 are among the codes.
    codigos.removeLast();
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES WHERE CODIGO IN (%1) ORDER BY CODIGO")
            .arg(Marcas(2098)),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, codigos);
    EXPECT_EQ(rs.RecordCount(), 3);
    // The same shape as the refused 8120 case passes once NOMBRE is grouped, giving Zárate with a
    // count of 1.
    EXPECT_EQ(Filas(QStringLiteral(
                  "SELECT NOMBRE, COUNT(*) FROM MA_CHOFERES WHERE CODIGO = '0002' GROUP BY NOMBRE")),
              QStringList{QStringLiteral("Zárate|1")});
}

// T-SQL's ways of naming a column read on the embedded engine as SQL Server reads them: a caption
// before "=" names the column (SQLite alone would compare), and a caption that is also a column of the
// table is, where SQL Server reads columns, that column, in strict mode too; a comparison as a value
// and GROUP BY a place are refused with SQL Server's numbers.
TEST_F(ChequeoEnLaBase, LosNombresDeColumnaSeLeenComoEnSqlServer)
{
    // Strict mode shows that the T-SQL captions are accepted, not merely let through with a
    // warning.
    ModoDialecto estricto(Modo::Estricto);
    RegistroSentencias::SinRegistro sinRegistro;
    Recordset rs;
    // Three T-SQL ways to caption a column: "caption = expression", "expression caption", and a
    // quoted caption before "=".
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT Clave = CODIGO, NOMBRE Nombre, 'Código y nombre' = CODIGO + "
                       "'-' + NOMBRE FROM MA_CHOFERES WHERE CODIGO <> '0001' ORDER BY CODIGO"),
        rs);
    // The field names come from the captions, so "Clave = CODIGO" was read as a column named Clave
    // and not as a comparison.
    ASSERT_EQ(rs.FieldCount(), 3);
    EXPECT_EQ(rs.Campo(0).Name, QStringLiteral("Clave"));
    EXPECT_EQ(rs.Campo(1).Name, QStringLiteral("Nombre"));
    EXPECT_EQ(rs.Campo(2).Name, QStringLiteral("Código y nombre"));
    rs.Close();
    // The row for 0001 is left out. Each value is the column or the concatenation itself, e.g.
    // "0002-Zárate".
    EXPECT_EQ(Filas(QStringLiteral("SELECT Clave = CODIGO, NOMBRE Nombre, 'Código y nombre' = CODIGO + '-' + "
                                   "NOMBRE FROM MA_CHOFERES WHERE CODIGO <> '0001' ORDER BY CODIGO")),
              (QStringList{QStringLiteral("0002|Zárate|0002-Zárate"),
                           QStringLiteral("0003|O'Connor|0003-O'Connor")}));
    // NOMBRE is both the caption and a real column, so the WHERE clause filters on the real
    // column: only 'Zárate' starts with Z, which gives code 0002. Filtering on the captioned codes
    // would match nothing.
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODIGO AS NOMBRE FROM MA_CHOFERES WHERE NOMBRE LIKE 'Z%'")),
              QStringList{QStringLiteral("0002")});
    // CLAVE is only a caption, so using it in WHERE gives 207. The other rows are a comparison
    // used as a value (102), GROUP BY a position (164), TRUE (207), and MAX with two arguments
    // (174).
    const struct {
        const char *sql;
        long nativo;
    } rechazadas[] = {
        {"SELECT CODIGO AS CLAVE FROM MA_CHOFERES WHERE CLAVE LIKE '0%'", 207},
        {"SELECT SUM(CODIGO > '0001') FROM MA_CHOFERES", 102},
        {"SELECT NOMBRE, COUNT(*) FROM MA_CHOFERES GROUP BY 1", 164},
        {"SELECT CODIGO FROM MA_CHOFERES WHERE BAJA = TRUE", 207},
        {"SELECT MAX(CODIGO, '0') FROM MA_CHOFERES", 174},
    };
    // Each statement must throw from Filas, with SQL Server's number.
    for (const auto &c : rechazadas) {
        try {
            Filas(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no se rechazó: " << c.sql;
        } catch (const ErrorSistema &e) {
            EXPECT_EQ(e.NumeroNativo, c.nativo) << e.Descripcion.toStdString();
        }
    }
}

// A batch with one refused statement runs none of them; reads of our own layers are refused too.
TEST_F(ChequeoEnLaBase, UnLoteConUnaInstruccionAjenaNoEjecutaNada)
{
    ModoDialecto estricto(Modo::Estricto);
    RegistroSentencias::SinRegistro sinRegistro;
    // The first statement of the batch would delete row 0001 and the second uses IFNULL(. Ejecutar
    // returns false, and the count below stays 3, so the whole text was checked before any part of
    // it ran.
    EXPECT_FALSE(gConexion.Ejecutar(
        QStringLiteral("DELETE FROM MA_CHOFERES WHERE CODIGO = '0001'\r\n"
                       "UPDATE MA_CHOFERES SET NOMBRE = IFNULL(NOMBRE, '') WHERE CODIGO = '0002'")));
    // The single error names the construct from the second statement.
    ASSERT_EQ(gConexion.Conexion().Errors.Count(), 1);
    EXPECT_TRUE(gConexion.Conexion().Errors.Item(0).Description.contains(QStringLiteral("IFNULL(")));
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT COUNT(*) FROM MA_CHOFERES")).toInt(), 3);

    LectorFilas lector;
    QString error;
    // LeerFilas, the row reader, applies the same check: it returns false and puts the construct
    // in its error text instead of throwing.
    EXPECT_FALSE(
        gConexion.LeerFilas(QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES LIMIT 1"), {}, lector, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("LIMIT"))) << error.toStdString();
}

// In production the statement runs and a warning is logged once per statement text.
TEST_F(ChequeoEnLaBase, EnModoAvisoSeEjecutaYSeAvisaUnaVez)
{
    ModoDialecto aviso(Modo::Aviso);
    RegistroSentencias::SinRegistro sinRegistro;
    QStringList avisos;
    {
        // Collects warnings while it exists; the list is copied out before the block ends.
        const AvisosCapturados capturados;
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM MA_CHOFERES WHERE LENGTH(CODIGO) = 4");
        // The same text runs twice and returns 3 each time, since every four-digit code has length
        // 4. Both runs must still log only one warning.
        EXPECT_EQ(base.escalar(sql).toInt(), 3);
        EXPECT_EQ(base.escalar(sql).toInt(), 3);
        avisos = capturados.lista();
    }
    ASSERT_EQ(avisos.size(), 1) << avisos.join(u'\n').toStdString();
    EXPECT_TRUE(avisos.first().contains(QStringLiteral("LENGTH("))) << avisos.first().toStdString();
}

// The statement list: the child run below records what it sends to the folder it is given, once per
// text, and leaves out what a test sends on purpose under SinRegistro.
TEST_F(ChequeoEnLaBase, DISABLED_HijoQueRegistra)
{
    // This test is disabled and runs only as the child started below. It sends one text twice, a
    // text with a CRLF line break, and, under SinRegistro, a text that must not be listed.
    base.escalar(QStringLiteral("SELECT COUNT(*) FROM MA_CHOFERES WHERE CODIGO <> ?"));
    base.escalar(QStringLiteral("SELECT COUNT(*) FROM MA_CHOFERES WHERE CODIGO <> ?"));
    base.escalar(QStringLiteral("SELECT NOMBRE\r\nFROM MA_CHOFERES"));
    RegistroSentencias::SinRegistro sinRegistro;
    base.escalar(QStringLiteral("SELECT 'a propósito' FROM MA_CHOFERES"));
}

TEST(ListaDeSentencias, CadaProcesoGrabaLasSuyas)
{
    // A fresh folder, so the count of .sql files below sees only what the child writes.
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // The child's own folder, not the one of the test run (the child inherits this environment).
    const QByteArray deLaCorrida = qgetenv("SUITE_REGISTRO_SENTENCIAS");
    // The saved value is put back after the child returns, but only when it was not empty; unset
    // and empty read the same through qgetenv.
    qunsetenv("SUITE_REGISTRO_SENTENCIAS");
    // Runs the disabled test by name in a child process, with the register folder set to the
    // temporary one; the child must exit with 0. The limit argument qint64(1) << 30 is 1073741824.
    EXPECT_EQ(EjecutaPruebasConLimite(QStringLiteral("ChequeoEnLaBase.DISABLED_HijoQueRegistra"),
                                      qint64(1) << 30,
                                      {QStringLiteral("SUITE_REGISTRO_SENTENCIAS=") + carpeta.path()}),
              0);
    if (!deLaCorrida.isEmpty())
        qputenv("SUITE_REGISTRO_SENTENCIAS", deLaCorrida);
    // Exactly one .sql file, written by the single child process.
    EXPECT_EQ(QDir(carpeta.path()).entryList({QStringLiteral("*.sql")}, QDir::Files).size(), 1);
    // The repeated text appears once, as the filter count shows. The CRLF text is kept as written,
    // and the text sent under SinRegistro is absent.
    const QStringList textos = RegistroSentencias::LeerRegistro(carpeta.path());
    EXPECT_TRUE(textos.contains(QStringLiteral("SELECT COUNT(*) FROM MA_CHOFERES WHERE CODIGO <> ?")));
    EXPECT_TRUE(textos.contains(QStringLiteral("SELECT NOMBRE\r\nFROM MA_CHOFERES")));
    EXPECT_FALSE(textos.contains(QStringLiteral("SELECT 'a propósito' FROM MA_CHOFERES")));
    EXPECT_EQ(textos.filter(QStringLiteral("CODIGO <> ?")).size(), 1);
}

} // namespace
