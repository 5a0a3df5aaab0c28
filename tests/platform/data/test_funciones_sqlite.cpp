#include "ManejadoresSqlite.h"
#include "SqliteFunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

// A bare connection with our functions: what CONVERT answers, without the rewrite in between.
class FuncionesSqlite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int rc = SQLITE_OK;
        base = Sqlite::Abre(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
        ASSERT_EQ(rc, SQLITE_OK);
        db = base.get();
        ASSERT_TRUE(SqliteFunctions::Registrar(db));
    }

    // The value of "SELECT <expresion>" as text, or "error: <message>".
    std::string valor(const std::string &expresion)
    {
        const std::string sql = "SELECT " + expresion;
        const Sqlite::Sentencia st = Sqlite::Prepara(db, sql.c_str());
        if (!st)
            return "error: " + std::string(sqlite3_errmsg(db));
        std::string r;
        if (sqlite3_step(st.get()) == SQLITE_ROW) {
            const auto *t = sqlite3_column_text(st.get(), 0);
            r = t ? reinterpret_cast<const char *>(t) : "NULL";
        } else {
            r = "error: " + std::string(sqlite3_errmsg(db));
        }
        return r;
    }

    Sqlite::Base base;
    sqlite3 *db = nullptr;
};

TEST_F(FuncionesSqlite, CadaEstiloDeFechaEscribeSuTexto)
{
    struct Caso {
        int estilo;
        const char *texto;
    };
    const Caso casos[] = {
        {103, "01/05/2026"},
        {3, "01/05/26"},
        {101, "05/01/2026"},
        {1, "05/01/26"},
        {104, "01.05.2026"},
        {105, "01-05-2026"},
        {112, "20260501"},
        {108, "09:08:07"},
        {8, "09:08:07"},
        {24, "09:08:07"},
        {23, "2026-05-01"},
        {120, "2026-05-01 09:08:07"},
        {20, "2026-05-01 09:08:07"},
        {121, "2026-05-01 09:08:07.000"},
        {21, "2026-05-01 09:08:07.000"},
        // a style the suite does not write leaves the stored text
        {0, "2026-05-01 09:08:07"},
        {999, "2026-05-01 09:08:07"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(valor("SV_CONVERT('varchar(30)', '2026-05-01 09:08:07', " + std::to_string(c.estilo) + ")"),
                  c.texto)
            << c.estilo;
    // the length cuts the styled text; a text that is not a date keeps its own
    EXPECT_EQ(valor("SV_CONVERT('varchar(5)', '2026-05-01', 103)"), "01/05");
    EXPECT_EQ(valor("SV_CONVERT('varchar(10)', 'sin fecha', 103)"), "sin fecha");
    EXPECT_EQ(valor("SV_CONVERT('varchar(10)', 20260501, 103)"), "20260501");
}

TEST_F(FuncionesSqlite, CadaEnteroGuardaSuRango)
{
    struct Caso {
        const char *tipo;
        const char *dentro;
        const char *fuera;
    };
    const Caso casos[] = {
        {"tinyint", "255", "256"},
        {"tinyint", "0", "-1"},
        {"smallint", "32767", "32768"},
        {"smallint", "-32768", "-32769"},
        {"int", "2147483647", "2147483648"},
        {"integer", "-2147483648", "-2147483649"}, // any other integer type is an int
        {"bigint", "9000000000000000000", "1e19"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(valor("SV_CONVERT('" + std::string(c.tipo) + "', " + c.dentro + ")"), c.dentro) << c.tipo;
        EXPECT_EQ(valor("SV_CONVERT('" + std::string(c.tipo) + "', " + c.fuera + ")"),
                  "error: Error de desbordamiento aritmético al convertir el valor al tipo de datos " +
                      std::string(c.tipo) + ".")
            << c.tipo;
    }
}

// LEN counts what RTRIM keeps: only trailing blanks go, not leading or inner ones, nor a tab.
TEST_F(FuncionesSqlite, LenCuentaLoQueRTrimDeja)
{
    struct Caso {
        const char *texto, *sinBlancos, *largo;
    };
    const Caso casos[] = {
        {"'abc  '", "abc", "3"},
        {"'  a b  '", "  a b", "5"},
        {"'a' || char(9)", "a\t", "2"},
        {"'   '", "", "0"},
        {"''", "", "0"},
        {"'ñandú '", "ñandú", "5"},
        {"NULL", "NULL", "NULL"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const std::string t = c.texto;
        EXPECT_EQ(valor("RTRIM(" + t + ")"), c.sinBlancos);
        EXPECT_EQ(valor("LEN(" + t + ")"), c.largo);
        EXPECT_EQ(valor("LEN(RTRIM(" + t + "))"), c.largo);
    }
}

} // namespace
