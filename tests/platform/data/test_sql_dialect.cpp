/*
 * Checks how SQL Server statement texts are rewritten into texts SQLite reads, and how a batch is
 * cut into statements. Three parameterized GoogleTest suites each read a table of plain cases.
 * ReescrituraSqlite compares SqlDialect::ASqlite's output with an exact expected text. SinTocar
 * expects ASqlite to hand its input back unchanged. Lotes compares the pieces from
 * SqlDialect::DividirLote, each trimmed, with an expected list. No case depends on another, so the
 * order they run in does not matter.
 */
#include "SqlDialect.h"

#include <gtest/gtest.h>

namespace
{

// One rewriting case: the statement fed to ASqlite and the exact text it must return, spaces
// included.
struct Caso {
    const char *entrada;
    const char *esperado;
};

// Lets GoogleTest name a failing rewriting case by its input statement alone, which is what tells
// the cases apart in a report.
std::ostream &operator<<(std::ostream &os, const Caso &c)
{
    return os << c.entrada;
}

class ReescrituraSqlite : public ::testing::TestWithParam<Caso>
{
};

TEST_P(ReescrituraSqlite, DaElTextoQueLeeSqlite)
{
    const Caso &c = GetParam();
    // Both sides go through UTF-8, so cases with non-ASCII letters such as 'Ñandú' are compared
    // exactly.
    EXPECT_EQ(SqlDialect::ASqlite(QString::fromUtf8(c.entrada)).toStdString(), std::string(c.esperado));
}

// Expected texts keep the spacing left where a word was removed, as in the nolock case that ends
// in two spaces. A change to how removals treat the spaces around them therefore fails these
// cases. In the date cases, '01/02/26' is expected as '2026-02-01': day 01, month 02, and the
// two-digit year 26 read as 2026. '31/02/2026' and '1/2' stand beside converted dates and are
// expected unchanged. The arithmetic cases pin down that "+" between values with no text nearby
// stays an addition.
INSTANTIATE_TEST_SUITE_P(
    Formas, ReescrituraSqlite,
    ::testing::Values(
        // TOP n at the end of the statement, ORDER BY kept before it
        Caso{"SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES ORDER BY RAZON_SOCIAL",
             "SELECT RAZON_SOCIAL,CODIGO FROM VT_CLIENTES ORDER BY RAZON_SOCIAL LIMIT 1000"},
        Caso{"select  top 1 * from AUX_ERR  with(nolock) ", "select  * from AUX_ERR LIMIT 1  "},
        Caso{"SELECT TOP (5) a FROM t", "SELECT a FROM t LIMIT 5"},
        Caso{"SELECT DISTINCT TOP 3 a FROM t", "SELECT DISTINCT a FROM t LIMIT 3"},
        Caso{"SELECT TOP 0 * FROM AUX_MV_CPTEQR", "SELECT * FROM AUX_MV_CPTEQR LIMIT 0"},
        // a trailing comment must not swallow the LIMIT
        Caso{"SELECT TOP 2 a FROM t -- nota", "SELECT a FROM t LIMIT 2 -- nota"},
        // the subquery keeps its own limit inside its parenthesis
        Caso{"SELECT     TOP 100 PERCENT IdFamilia, (SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a "
             " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY "
             "IdFamilia",
             "SELECT     IdFamilia, (SELECT     idfamilia FROM v_ta_familias a  ORDER BY idfamilia DESC "
             "LIMIT 1 ) "
             "AS [relative] FROM V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"},
        // every spelling of the table hint
        Caso{"SELECT * FROM T WITH(NOLOCK) WHERE A=1", "SELECT * FROM T WHERE A=1"},
        Caso{"SELECT * FROM T with ( nolock ) WHERE A=1", "SELECT * FROM T WHERE A=1"},
        Caso{"SELECT * FROM T With (NoLock, ROWLOCK)", "SELECT * FROM T "},
        Caso{"SELECT * FROM T (nolock) JOIN U (NOLOCK) ON T.a=U.a", "SELECT * FROM T JOIN U ON T.a=U.a"},
        Caso{"SELECT * FROM [dbo].[MA_CUENTAS]", "SELECT * FROM [MA_CUENTAS]"},
        Caso{"select ISNULL(a, 0), isnull (b,'') from t", "select IFNULL(a, 0), IFNULL (b,'') from t"},
        Caso{"SELECT * FROM t WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = '2026-05-01'",
             "SELECT * FROM t WHERE FN_SOLO_FECHA(FECHA_HORA) = '2026-05-01'"},
        // "+" joins texts only next to a text
        Caso{"SELECT NOMBRE + ' ' + APELLIDO, A + B FROM t",
             "SELECT NOMBRE || ' ' || APELLIDO, A + B FROM t"},
        Caso{"SELECT RTRIM(A) + RTRIM(B) FROM t", "SELECT RTRIM(A) || RTRIM(B) FROM t"},
        // a chain compared with a text joins texts; mixed with other arithmetic it adds
        Caso{"SELECT * FROM t WHERE TC='FC' AND SUCURSAL + NUMERO + LETRA = '000100000001A'",
             "SELECT * FROM t WHERE TC='FC' AND SUCURSAL || NUMERO || LETRA = '000100000001A'"},
        Caso{"SELECT * FROM t WHERE (TC + IDCOMPROBANTE <> 'FC0001')",
             "SELECT * FROM t WHERE (TC || IDCOMPROBANTE <> 'FC0001')"},
        Caso{"SELECT a.X + b.Y + 'z' FROM t", "SELECT a.X || b.Y || 'z' FROM t"},
        Caso{"SELECT SUM(d.V) + SUM(d.I) - SUM(d.C), A + B * 2 FROM t WHERE A + 1 = 3",
             "SELECT SUM(d.V) + SUM(d.I) - SUM(d.C), A + B * 2 FROM t WHERE A + 1 = 3"},
        Caso{"SELECT CONVERT(varchar(10), FECHA, 103) FROM t",
             "SELECT SV_CONVERT('varchar(10)', FECHA, 103) FROM t"},
        Caso{"SELECT CAST(F AS DATETIME), CAST(N AS INT) FROM t",
             "SELECT SV_CONVERT('datetime', F ), CAST(N AS INT) FROM t"},
        Caso{"SELECT DATEADD(day, 1, F), DATEDIFF(month, A, B) FROM t",
             "SELECT DATEADD('day', 1, F), DATEDIFF('month', A, B) FROM t"},
        Caso{"SELECT LEFT(A, 2), RIGHT(A,3) FROM t LEFT JOIN u ON 1=1",
             "SELECT SV_LEFT(A, 2), SV_RIGHT(A,3) FROM t LEFT JOIN u ON 1=1"},
        Caso{"SELECT N'Ñandú'", "SELECT 'Ñandú'"},
        // two literals side by side stay two literals once N goes
        Caso{"SELECT 'a'N'b'", "SELECT 'a' 'b'"}, Caso{"SELECT N'a'N'b'", "SELECT 'a' 'b'"},
        Caso{"BEGIN TRAN", "BEGIN TRANSACTION"},
        Caso{"DELETE AUX_MV_CPTE WHERE USUARIO = 'X'", "DELETE FROM AUX_MV_CPTE WHERE USUARIO = 'X'"},
        Caso{"DELETE FROM t", "DELETE FROM t"},
        Caso{"INSERT t (a) VALUES (1)", "INSERT INTO t (a) VALUES (1)"},
        Caso{"SELECT @@IDENTITY AS ID FROM AUX_MV_CPTE", "SELECT last_insert_rowid() AS ID FROM AUX_MV_CPTE"},
        Caso{"SELECT TC, [NUMERO ASIENTO] FROM @ADMIN_MV_ASIENTOS with(nolock) WHERE TC='FC'",
             "SELECT TC, [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC='FC'"},
        // day-first date texts become ISO dates; other texts stay
        Caso{"SELECT * FROM t WHERE FECHA >= '01/02/26' AND FECHA <= '28/02/2026'",
             "SELECT * FROM t WHERE FECHA >= '2026-02-01' AND FECHA <= '2026-02-28'"},
        Caso{"INSERT INTO t VALUES ('14/12/2026 17:05:09', '31/02/2026', '1/2')",
             "INSERT INTO t VALUES ('2026-12-14 17:05:09', '31/02/2026', '1/2')"}));

// Literals, bracketed names, quoted names and comments pass through untouched.
class SinTocar : public ::testing::TestWithParam<const char *>
{
};

// A case passes only if the output is identical to the input. Any rewrite that reaches inside a
// literal, a bracketed or quoted name, or a comment fails here.
TEST_P(SinTocar, QuedaIgual)
{
    const QString sql = QString::fromUtf8(GetParam());
    EXPECT_EQ(SqlDialect::ASqlite(sql).toStdString(), sql.toStdString());
}

// The doubled quote in 'O''Brien + x' must not end the literal early, or the "+" inside it would
// be joined as text. The last case keeps additions between names and leaves IS NULL alone.
INSTANTIATE_TEST_SUITE_P(Literales, SinTocar,
                         ::testing::Values("SELECT 'TOP 5 with(nolock) dbo.x ISNULL(' FROM t",
                                           "SELECT [TOP 5], [dbo.x], \"with(nolock)\" FROM t",
                                           "SELECT a FROM t /* TOP 5 with(nolock) */ -- ISNULL(a,b) dbo.",
                                           "SELECT 'O''Brien + x' FROM t",
                                           "SELECT a + 1, b + c FROM t WHERE a IS NULL"));

// One batch case: the batch text and the statements expected from it, in order, without
// surrounding whitespace.
struct CasoLote {
    const char *entrada;
    std::vector<std::string> partes;
};

class Lotes : public ::testing::TestWithParam<CasoLote>
{
};

TEST_P(Lotes, SeDividenEnSentencias)
{
    // Every piece is trimmed before the comparison. The cases therefore fix only where the batch
    // is cut, not the spaces or line ends left around each cut.
    const QStringList partes = SqlDialect::DividirLote(QString::fromUtf8(GetParam().entrada));
    std::vector<std::string> obtenidas;
    for (const QString &p : partes)
        obtenidas.push_back(p.trimmed().toStdString());
    EXPECT_EQ(obtenidas, GetParam().partes);
}

// The first case shows that runs of bare "\r" give no empty statements: three separators, three
// statements. A line break inside a quoted literal must not cut the statement. The ';' inside a
// trigger body stays within the trigger. A batch of only blanks gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Formas, Lotes,
    ::testing::Values(
        CasoLote{"BEGIN TRANSACTION \r\r\rINSERT INTO t VALUES (1)\rUPDATE t SET a=2\r",
                 {"BEGIN TRANSACTION", "INSERT INTO t VALUES (1)", "UPDATE t SET a=2"}},
        CasoLote{"\r\nINSERT INTO t (a) VALUES ('x\r\nDELETE FROM t')\r\nDELETE FROM t",
                 {"INSERT INTO t (a) VALUES ('x\r\nDELETE FROM t')", "DELETE FROM t"}},
        // a statement written over several lines stays whole
        CasoLote{"INSERT INTO t (a)\r\nSELECT a FROM u\r\nUNION\r\nSELECT b FROM v",
                 {"INSERT INTO t (a)\r\nSELECT a FROM u\r\nUNION\r\nSELECT b FROM v"}},
        CasoLote{"UPDATE t\nSET a = 1\nWHERE b IN (\nSELECT b FROM u)\nDELETE FROM u",
                 {"UPDATE t\nSET a = 1\nWHERE b IN (\nSELECT b FROM u)", "DELETE FROM u"}},
        CasoLote{"DELETE FROM a; DELETE FROM b;", {"DELETE FROM a", "DELETE FROM b"}},
        // a trigger body keeps its own statements
        CasoLote{
            "CREATE TRIGGER x BEFORE INSERT ON t BEGIN SELECT RAISE(ABORT, 'no'); END\r\nDELETE FROM t",
            {"CREATE TRIGGER x BEFORE INSERT ON t BEGIN SELECT RAISE(ABORT, 'no'); END", "DELETE FROM t"}},
        CasoLote{"SELECT CASE WHEN a = 1\r\nTHEN 'x' END FROM t\r\nSELECT 2",
                 {"SELECT CASE WHEN a = 1\r\nTHEN 'x' END FROM t", "SELECT 2"}},
        CasoLote{"  \r\n ", {}}));

} // namespace
