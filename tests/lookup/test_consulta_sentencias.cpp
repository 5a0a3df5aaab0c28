/*
 * Tests for the lookup statement builders, mostly as tables of inputs and expected texts.
 * ArmaConsulta builds a lookup's SELECT from a table name or a caller's statement, a decoded mask
 * definition, an optional statement, a row-limit text and a field lister, and rewrites the
 * caller's search column and condition in place. The smaller helpers are pinned one by one:
 * condition wrapping, the row limit, the table after FROM, the column behind a caption, splitting
 * a column list, locating the clauses, appending bound filters, LIKE patterns and the stock level.
 * Texts are compared as std::string so a failure prints both.
 */
#include "ConsultaSentencias.h"
#include "MascaraConsulta.h"

#include <gtest/gtest.h>

namespace
{

// Builds a mask with only table, fields and filter set and decodes it; fields are written
// bar-delimited, as "|A|B|", and a field may carry its caption.
std::optional<DefinicionConsulta> Definicion(const char *tabla, const char *campos, const char *filtro = "")
{
    MascaraConsulta m;
    m.Tabla = QLatin1String(tabla);
    m.Campos = QLatin1String(campos);
    m.Filtro = QLatin1String(filtro);
    return DecodificaMascara(m);
}

// Fields of the tables the scan may meet.
std::optional<QStringList> Campos(const QString &tabla)
{
    // MA_CHOFERES and v_mv_mutuales match in any case, MA_SINMARCA only as written; the scan cases
    // show the builder listing the fields in reverse, e.g. ID, CODIGO, NOMBRE, DOMICILIO gives
    // "DOMICILIO,NOMBRE,CODIGO".
    if (tabla.compare(QLatin1String("MA_CHOFERES"), Qt::CaseInsensitive) == 0)
        return QStringList{"ID", "CODIGO", "NOMBRE", "DOMICILIO"};
    if (tabla.compare(QLatin1String("v_mv_mutuales"), Qt::CaseInsensitive) == 0)
        return QStringList{"CODIGO", "ID", "FECHAHORA_GRABACION", "IMPORTE"};
    if (tabla == QLatin1String("MA_SINMARCA"))
        return QStringList{"PATENTE", "MARCA", "FECHAHORA_MODIFICACION"};
    // An empty answer makes the builder fall back to "*" with no ORDER BY unless the caller gave a
    // search column.
    return std::nullopt; // any other table cannot be read
}

// One ArmaConsulta case: sql to definicion are the inputs, the last three the expected statement
// and the search column and condition as the call leaves them; nombre names the test.
struct Caso {
    const char *nombre;
    QString sql;
    QString campoBusqueda;
    QString where;
    QString opcional;
    QString top;
    std::optional<DefinicionConsulta> definicion;
    QString sentencia;
    QString campoBusquedaFinal;
    QString whereFinal;
};

class ArmaConsultaTest : public ::testing::TestWithParam<Caso>
{
};

TEST_P(ArmaConsultaTest, Sentencia)
{
    const Caso &c = GetParam();
    // ArmaConsulta takes the search column and condition by reference and rewrites them, so the
    // const parameters are copied first.
    QString campo = c.campoBusqueda;
    QString where = c.where;
    const ArmadoConsulta r = ArmaConsulta(c.sql, campo, where, c.opcional, c.top, c.definicion, Campos);
    // No case in the table lacks a search column; those are covered by the separate single-column
    // test.
    EXPECT_FALSE(r.FaltaCampoBusqueda);
    EXPECT_EQ(r.Sentencia.toStdString(), c.sentencia.toStdString());
    EXPECT_EQ(campo.toStdString(), c.campoBusquedaFinal.toStdString());
    EXPECT_EQ(where.toStdString(), c.whereFinal.toStdString());
}

// Built once and shared by several cases; the view V_MA_ARTICULOS comes out as VT_MA_ARTICULOS in
// every statement.
const auto clientes = Definicion("VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|");
const auto articulos = Definicion("V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|");

// With a definition the statement is "SELECT TOP n columns FROM table with(nolock)", a filter,
// then ORDER BY the first column; n is 1000 unless the top text is a usable number, so "250" gives
// 250 while "abc" and "0" keep 1000. The name lambda names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArmaConsultaTest,
    ::testing::Values(
        Caso{"clientes_default", "VT_CLIENTES", "", "", "", "", clientes,
             "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE "
             "Dada_De_Baja = 0 "
             "ORDER BY RAZON_SOCIAL",
             "RAZON_SOCIAL", ""},
        // The definition's own filter wins; the customer filter is not added.
        Caso{"clientes_filtro_propio", "VT_CLIENTES", "", "x = 1", "", "",
             Definicion("VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|", "ZONA = 3"),
             "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE ZONA = 3 ORDER BY "
             "RAZON_SOCIAL",
             "RAZON_SOCIAL", " (x = 1) "},
        // Without a filter of its own the definition takes the caller's condition.
        Caso{"proveedores_where", "VT_PROVEEDORES", "", "CODIGO > 5", "", "",
             Definicion("VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"),
             "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE  (CODIGO > 5)  "
             "ORDER "
             "BY RAZON_SOCIAL",
             "RAZON_SOCIAL", " (CODIGO > 5) "},
        Caso{
            "articulos_vista", "V_MA_ARTICULOS", "", "", "", "", articulos,
            "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 "
            "ORDER BY DESCRIPCION",
            "DESCRIPCION", ""},
        Caso{"top_250", "V_MA_ARTICULOS", "", "", "", "250", articulos,
             "SELECT TOP 250 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 "
             "ORDER BY DESCRIPCION",
             "DESCRIPCION", ""},
        // Columns shown under captions: the search column is the column the first one reads.
        Caso{"choferes_con_titulos", "MA_CHOFERES", "", "", "", "",
             Definicion("MA_CHOFERES", "|NOMBRE AS Nombre|CODIGO AS [Cod. chofer]|"),
             "SELECT TOP 1000 NOMBRE AS Nombre,CODIGO AS [Cod. chofer] FROM MA_CHOFERES  with(nolock)  ORDER "
             "BY "
             "NOMBRE",
             "NOMBRE", ""},
        // A caption without AS, or before "=": the ORDER BY reads the column, not the caption.
        Caso{"titulos_sin_as", "MA_CHOFERES", "", "", "", "",
             Definicion("MA_CHOFERES", "|NOMBRE Nombre|Codigo = CODIGO|"),
             "SELECT TOP 1000 NOMBRE Nombre,Codigo = CODIGO FROM MA_CHOFERES  with(nolock)  ORDER BY NOMBRE",
             "NOMBRE", ""},
        Caso{"titulo_antes_del_igual", "MA_CHOFERES", "", "", "", "",
             Definicion("MA_CHOFERES", "|Nombre = UPPER(NOMBRE)|CODIGO|"),
             "SELECT TOP 1000 Nombre = UPPER(NOMBRE),CODIGO FROM MA_CHOFERES  with(nolock)  ORDER BY "
             "UPPER(NOMBRE)",
             "UPPER(NOMBRE)", ""},
        // One column and the caller's search column: no message, ORDER BY that column.
        Caso{"una_columna_con_busqueda", "MA_UNA", "CODIGO", "", "", "", Definicion("MA_UNA", "|CODIGO|"),
             "SELECT TOP 1000 CODIGO FROM MA_UNA  with(nolock)  ORDER BY CODIGO", "CODIGO", ""},
        // A definition wins over SentenciaOpcional.
        Caso{"definicion_gana_opcional", "VT_CLIENTES", "", "", "SELECT 1", "", clientes,
             "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE "
             "Dada_De_Baja = 0 "
             "ORDER BY RAZON_SOCIAL",
             "RAZON_SOCIAL", ""},
        Caso{"opcional", "MA_OTRA", "", "a = 1", "select x from y", "", std::nullopt, "select x from y", "",
             " (a = 1) "},
        Caso{"status_fijo", "V_TA_STATUS", "IGNORADO", "", "", "", std::nullopt,
             "SELECT TOP 1000 Descripcion,Tipo,CodigoEstado FROM V_TA_STATUS  ORDER BY CodigoEstado",
             "CodigoEstado", ""},
        Caso{
            "deposito_fijo", "v_ta_deposito", "", "Unidad = 2", "", "abc", std::nullopt,
            "SELECT TOP 1000 Descripcion,Unidad,IdDeposito FROM v_ta_deposito WHERE   (Unidad = 2)  ORDER BY "
            "IdDeposito",
            "IdDeposito", " (Unidad = 2) "},
        // Field scan: columns in reverse order, the last marked field is the search column.
        Caso{"escaneo", "MA_CHOFERES", "", "", "", "0", std::nullopt,
             "SELECT TOP 1000 DOMICILIO,NOMBRE,CODIGO FROM MA_CHOFERES  ORDER BY NOMBRE", "NOMBRE", ""},
        Caso{"escaneo_mutuales", "v_mv_mutuales", "", "", "", "", std::nullopt,
             "SELECT TOP 1000 IMPORTE,FECHAHORA_GRABACION,ID,CODIGO FROM v_mv_mutuales  ORDER BY "
             "FECHAHORA_GRABACION",
             "FECHAHORA_GRABACION", ""},
        // No marked field: the first field taken is the search column.
        Caso{"escaneo_sin_marcas", "MA_SINMARCA", "", "", "", "", std::nullopt,
             "SELECT TOP 1000 MARCA,PATENTE FROM MA_SINMARCA  ORDER BY PATENTE", "PATENTE", ""},
        // A table that cannot be read and no search column: no ORDER BY left hanging.
        Caso{"escaneo_fallido", "MA_NOEXISTE", "", "", "", "", std::nullopt,
             "SELECT TOP 1000  *  FROM MA_NOEXISTE ", "", ""},
        Caso{"escaneo_fallido_con_busqueda", "MA_NOEXISTE", "COD", "", "", "", std::nullopt,
             "SELECT TOP 1000  *  FROM MA_NOEXISTE  ORDER BY COD", "COD", ""},
        // The caller's statement: no TOP, no ORDER BY, Where appended with WHERE.
        Caso{"llamador_where", "SELECT A FROM T", "", "x = 1", "", "", std::nullopt,
             "SELECT A FROM T WHERE  (x = 1) ", "", " WHERE  (x = 1) "},
        Caso{"llamador_where_propio", "select a from t", "", "WHERE b = 2", "", "", std::nullopt,
             "select a from t (WHERE b = 2) ", "", " (WHERE b = 2) "},
        Caso{"llamador_articulos", "SELECT * FROM V_MA_ARTICULOS ORDER BY 1", "", "", "", "", articulos,
             "SELECT * FROM VT_MA_ARTICULOS ORDER BY 1", "", ""},
        Caso{"llamador_articulos_minusculas", "select * from v_ma_articulos", "", "", "", "", articulos,
             "select * from VT_MA_ARTICULOS", "", ""},
        Caso{"llamador_en_minusculas", "MiTabla_select", "", "", "", "", std::nullopt, "MiTabla_select", "",
             ""},
        Caso{"trip_report_tipos", "SELECT DESCRIPCION,CODIGO FROM VT_TA_CPTE ORDER BY DESCRIPCION", "", "",
             "", "", std::nullopt, "SELECT DESCRIPCION,CODIGO FROM VT_TA_CPTE ORDER BY DESCRIPCION", "", ""},
        // A first column that is an expression with commas of its own: the whole expression orders.
        Caso{
            "primera_columna_left", "MA_CHOFERES", "", "", "", "",
            Definicion("MA_CHOFERES", "|LEFT(NOMBRE, 3)|CODIGO|"),
            "SELECT TOP 1000 LEFT(NOMBRE, 3),CODIGO FROM MA_CHOFERES  with(nolock)  ORDER BY LEFT(NOMBRE, 3)",
            "LEFT(NOMBRE, 3)", ""},
        Caso{"primera_columna_isnull", "MA_CHOFERES", "", "", "", "",
             Definicion("MA_CHOFERES", "|ISNULL(NOMBRE, '')|CODIGO|"),
             "SELECT TOP 1000 ISNULL(NOMBRE, ''),CODIGO FROM MA_CHOFERES  with(nolock)  ORDER BY "
             "ISNULL(NOMBRE, '')",
             "ISNULL(NOMBRE, '')", ""},
        Caso{"primera_columna_convert", "mv_viajes", "", "", "", "",
             Definicion("mv_viajes", "|CONVERT(varchar(10), FECHA, 103)|IDCOMPROBANTE|"),
             "SELECT TOP 1000 CONVERT(varchar(10), FECHA, 103),IDCOMPROBANTE FROM mv_viajes  with(nolock)  "
             "ORDER BY CONVERT(varchar(10), FECHA, 103)",
             "CONVERT(varchar(10), FECHA, 103)", ""},
        // A caption with a comma and one with a bar: each belongs to its column.
        Caso{
            "titulo_con_coma", "MA_CHOFERES", "", "", "", "",
            Definicion("MA_CHOFERES", "|ISNULL(NOMBRE, '') AS [Apellido, nombre]|CODIGO|"),
            "SELECT TOP 1000 ISNULL(NOMBRE, '') AS [Apellido, nombre],CODIGO FROM MA_CHOFERES  with(nolock)  "
            "ORDER BY ISNULL(NOMBRE, '')",
            "ISNULL(NOMBRE, '')", ""},
        Caso{
            "titulo_con_barra", "VE_SALDOSCTAFHACUM", "", "", "", "",
            Definicion("VE_SALDOSCTAFHACUM", "|SALDOACUMULADO AS [Deuda | Saldo]|CODIGO|"),
            "SELECT TOP 1000 SALDOACUMULADO AS [Deuda | Saldo],CODIGO FROM VE_SALDOSCTAFHACUM  with(nolock)  "
            "ORDER BY SALDOACUMULADO",
            "SALDOACUMULADO", ""}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// A definition with one column or none usable, and no search column from the caller, asks to be
// configured: FaltaCampoBusqueda is set and the column stays empty. With the caller's "CODIGO" the
// same mask passes, as una_columna_con_busqueda shows.
TEST(ArmaConsulta, DefinicionDeUnaColumnaSinBusquedaPideConfigurar)
{
    // An expression with commas of its own is still one column.
    for (const char *campos : {"|CODIGO|", "", "CODIGO", "|LEFT(NOMBRE, 3)|", "|NOMBRE AS [Deuda, saldo]|"}) {
        QString campo, where;
        const ArmadoConsulta r =
            ArmaConsulta("MA_UNA", campo, where, "", "", Definicion("MA_UNA", campos), Campos);
        EXPECT_TRUE(r.FaltaCampoBusqueda) << campos;
        EXPECT_TRUE(campo.isEmpty());
    }
}

// A condition is wrapped as " (...) " unless, once trimmed, it is one character long or its first
// character is an opening parenthesis; empty stays empty.
TEST(NormalizaWhere, Casos)
{
    const struct {
        QString entrada, salida;
    } casos[] = {
        {"a = 1", " (a = 1) "},
        {"x", "x"},         // one character: not wrapped
        {"  x  ", "  x  "}, // one character once trimmed
        {"(a = 1)", "(a = 1)"},
        {" (a = 1)", " ( (a = 1)) "}, // the first character is the blank, not the parenthesis
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NormalizaWhere(c.entrada).toStdString(), c.salida.toStdString()) << c.entrada.toStdString();
}

TEST(LimiteFilas, Casos)
{
    const struct {
        QString texto;
        long limite;
    } casos[] = {{"250", 250},
                 {"0", 1000},
                 {"", 1000},
                 {" ", 1000},
                 {"abc", 1000},
                 {"  300abc", 300},
                 {"2.5", 2},
                 {"3.5", 4},
                 {"12.7", 13},
                 // a 20-digit setting is the largest limit the TOP clause takes
                 {"99999999999999999999", 2147483647},
                 {"2147483648", 2147483647},
                 // and a 20-digit negative one stays a number the clause refuses, not an overflow
                 {"-99999999999999999999", -2147483647}};
    for (const auto &c : casos)
        EXPECT_EQ(LimiteFilas(c.texto), c.limite) << c.texto.toStdString();
}

TEST(TablaDeConsulta, Casos)
{
    EXPECT_EQ(TablaDeConsulta("SELECT A FROM VT_CLIENTES  with(nolock) ").toStdString(), "VT_CLIENTES");
    EXPECT_EQ(TablaDeConsulta("select a from T ").toStdString(), "T");
    // The search is by text, not by word: "from" inside "idfrom" is met first and the next
    // blank-delimited piece, ",", is returned.
    EXPECT_EQ(TablaDeConsulta("SELECT idfrom, x FROM T ").toStdString(), ",");
    // No FROM at all gives an empty name.
    EXPECT_EQ(TablaDeConsulta("nada").toStdString(), "");
}

// Removes the caption in any of its T-SQL forms (AS, a trailing bare name, a caption before "=")
// and trims; AS inside parentheses or quotes is not a caption, and a lone "AS" is kept as it
// stands.
TEST(OrigenDeColumna, LaColumnaQueLeeCadaTitulo)
{
    const struct {
        const char *item;
        const char *origen;
    } casos[] = {
        {"NOMBRE AS Nombre", "NOMBRE"},
        {" CODIGO  as [Cod. chofer] ", "CODIGO"},
        {"c.NOMBRE AS \"Nombre y apellido\"", "c.NOMBRE"},
        {"ISNULL(TELEFONO, 'sin AS') AS Tel", "ISNULL(TELEFONO, 'sin AS')"},
        {"CAST(DIAS AS INT)", "CAST(DIAS AS INT)"}, // AS inside parentheses: no caption
        {" NOMBRE ", "NOMBRE"},
        {"AS", "AS"},
        // T-SQL's other ways of naming a column
        {"NOMBRE Codigo", "NOMBRE"},
        {"SALDO Cliente", "SALDO"},
        {"UPPER(NOMBRE) Nombre", "UPPER(NOMBRE)"},
        {"c.NOMBRE [Nombre y apellido]", "c.NOMBRE"},
        {"Codigo = NOMBRE", "NOMBRE"},
        {"[Cod. chofer] = ISNULL(CODIGO, '')", "ISNULL(CODIGO, '')"},
        {"NOMBRE AS 'Nombre'", "NOMBRE"},
        {"'Saldo de la cuenta' = SALDO", "SALDO"},
        // no caption: a qualified name, a collation, a type
        {"c.NOMBRE", "c.NOMBRE"},
        {"NOMBRE COLLATE Modern_Spanish_CI_AS", "NOMBRE COLLATE Modern_Spanish_CI_AS"},
        {"SALDO > 0", "SALDO > 0"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(OrigenDeColumna(QString::fromUtf8(c.item)).toStdString(), c.origen) << c.item;
}

// Commas inside parentheses, quotes and brackets stay inside their column; each column is trimmed,
// and an empty list is one empty column.
TEST(ColumnasDeLista, SeParteEnSusPropiasComas)
{
    const struct {
        const char *lista;
        QStringList columnas;
    } casos[] = {
        {"A,B", {"A", "B"}},
        {" LEFT(NOMBRE, 3) , CODIGO", {"LEFT(NOMBRE, 3)", "CODIGO"}},
        {"CONVERT(varchar(10), FECHA, 103),ISNULL(X, ','),[a,b]",
         {"CONVERT(varchar(10), FECHA, 103)", "ISNULL(X, ',')", "[a,b]"}},
        {"NOMBRE AS \"Apellido, nombre\", C", {"NOMBRE AS \"Apellido, nombre\"", "C"}},
        {"*", {"*"}},
        {"", {""}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ColumnasDeLista(QString::fromUtf8(c.lista)), c.columnas) << c.lista;
}

// One entry per top-level column of the select: the source of a captioned column, the expression
// itself for an uncaptioned expression, and empty for a plain name. TOP, PERCENT and DISTINCT are
// skipped, subqueries are not read, and a bare table name gives no entries.
TEST(OrigenesDeColumnas, SoloLasColumnasConTitulo)
{
    const struct {
        const char *sql;
        QStringList origenes;
    } casos[] = {
        {"SELECT TOP 1000 NOMBRE AS Nombre,CODIGO AS [Cod] FROM MA_CHOFERES  with(nolock)  ORDER BY NOMBRE",
         {"NOMBRE", "CODIGO"}},
        {"SELECT DESCRIPCION,CODIGO FROM VT_TA_CPTE ORDER BY DESCRIPCION", {"", ""}},
        {"select top (10) percent a as b, f(c, d) AS e, g FROM t", {"a", "f(c, d)", ""}},
        {"SELECT DISTINCT x AS y FROM t WHERE z IN (SELECT w AS v FROM u)", {"x"}},
        {"SELECT * FROM t", {""}},
        {"SELECT TOP 1000 NOMBRE Nombre, Codigo = c.CODIGO, SALDO AS 'Saldo' FROM MA_CUENTAS c",
         {"NOMBRE", "c.CODIGO", "SALDO"}},
        {"MA_CHOFERES", {}},
        // an expression without a caption has no name of its own: the list filters on the expression
        {"SELECT TOP 1000 LEFT(NOMBRE, 3),c.CODIGO,[Cod. chofer] FROM MA_CHOFERES c",
         {"LEFT(NOMBRE, 3)", "", ""}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(OrigenesDeColumnas(QString::fromUtf8(c.sql)), c.origenes) << c.sql;
}

// Where the statement's own clauses stand: words inside literals, quoted names, comments and
// subqueries never count.
TEST(UbicaPartes, Casos)
{
    // condicion is the offset just after WHERE, cola where the first tail clause (GROUP BY, ORDER
    // BY) starts, orden where ORDER BY starts. In "SELECT A FROM T WHERE B = 1 ORDER BY A", WHERE
    // spans 16 to 20, so condicion is 21 and ORDER begins at 28.
    const struct {
        QString sql;
        int condicion, cola, orden; // -1: none; cola -1: the text's length
    } casos[] = {
        {"SELECT A FROM T", -1, -1, -1},
        {"SELECT A FROM T WHERE B = 1 ORDER BY A", 21, 28, 28},
        {"SELECT A FROM T WHERE B = 'x order by y' ", 21, -1, -1},
        {"SELECT [order by] FROM T -- where\n", -1, -1, -1},
        {"SELECT A /* group by */ FROM T", -1, -1, -1},
        {"SELECT A FROM T GROUP BY A HAVING COUNT(*) > 1 ORDER BY A", -1, 16, 47},
        {"SELECT A, (SELECT TOP 1 B FROM U WHERE U.X = T.X ORDER BY B) FROM T", -1, -1, -1},
        {"SELECT A FROM T WHERE X IN (SELECT Y FROM U GROUP BY Y) ORDER\n BY A", 21, 56, 56},
        {"select a from t where b = \"where\" order  by a", 21, 34, 34},
    };
    // A line break between ORDER and BY still counts as one clause, as the eighth case shows.
    for (const auto &c : casos) {
        const PartesSentencia p = UbicaPartes(c.sql);
        EXPECT_EQ(p.condicion, c.condicion) << c.sql.toStdString();
        EXPECT_EQ(p.cola, c.cola < 0 ? int(c.sql.size()) : c.cola) << c.sql.toStdString();
        EXPECT_EQ(p.orden, c.orden) << c.sql.toStdString();
    }
}

// Conditions go before the tail and after the statement's own condition (in parentheses, so that
// its OR cannot swallow them); the typed texts reach the database only as bound values.
TEST(AplicaFiltros, Casos)
{
    // Each value holds text that would change the statement if spliced in: a quote, "order by" and
    // a comment marker, or the word "where". The checks require only "?" in the statement and
    // Parametros equal to these values, in order.
    const CondicionFiltro a{"A like ?", "x' order by 1 --%"};
    const CondicionFiltro b{"B like ?", "where%"};
    const struct {
        const char *nombre;
        QString base;
        QVector<CondicionFiltro> filtros;
        // A fallback order added as " order by <orden>" only when the statement has no ORDER BY of
        // its own.
        QString orden;
        QString sentencia;
    } casos[] = {
        {"sin_filtros", "SELECT A FROM T ", {}, "", "SELECT A FROM T "},
        {"sin_where", "SELECT A FROM T ", {a}, "", "SELECT A FROM T  where A like ? "},
        {"antes_de_order",
         "SELECT A FROM T ORDER BY A ",
         {a, b},
         "",
         "SELECT A FROM T  where A like ? and B like ? ORDER BY A "},
        {"antes_de_group",
         "SELECT A, count(*) FROM T GROUP BY A ORDER BY A ",
         {a},
         "",
         "SELECT A, count(*) FROM T  where A like ? GROUP BY A ORDER BY A "},
        {"con_or_propio",
         "SELECT A FROM T WHERE A = 1 OR B = 2 ORDER BY A",
         {a},
         "",
         "SELECT A FROM T WHERE (A = 1 OR B = 2) and A like ? ORDER BY A"},
        {"literal_con_palabras",
         "SELECT A FROM T WHERE C = 'x where y order by z' ",
         {b},
         "",
         "SELECT A FROM T WHERE (C = 'x where y order by z') and B like ? "},
        {"orden_de_fecha",
         "SELECT A FROM T ",
         {a},
         "FECHA",
         "SELECT A FROM T  where A like ?  order by FECHA"},
        {"orden_propio_gana", "SELECT A FROM T ORDER BY A", {}, "FECHA", "SELECT A FROM T ORDER BY A"},
    };
    for (const auto &c : casos) {
        const ConsultaFiltrada r = AplicaFiltros(c.base, c.filtros, c.orden);
        EXPECT_EQ(r.Sentencia.toStdString(), c.sentencia.toStdString()) << c.nombre;
        ASSERT_EQ(r.Parametros.size(), c.filtros.size()) << c.nombre;
        for (int i = 0; i < c.filtros.size(); ++i)
            EXPECT_EQ(r.Parametros[i].toString(), c.filtros[i].Valor) << c.nombre;
    }
}

// Without LIKE search the typed text is a prefix with "%" appended; with it the blanks become "%"
// and the text is wrapped, so "mesa roja" gives "%mesa%roja%". A typed "*" becomes "%" in the
// value and in TextoCaja; "%", "_", "[" and "\" get a backslash, "]" does not. With a base reading
// v_ma_articulos the column is prefixed with that name.
TEST(ArmaFiltroLista, Patrones)
{
    const struct {
        const char *nombre;
        QString base, campo, texto;
        bool like;
        QString condicion, valor, caja;
    } casos[] = {
        {"like", "SELECT A FROM T ", "DESCRIPCION", "mesa roja", true, "DESCRIPCION like ? ESCAPE '\\'",
         "%mesa%roja%", "mesa roja"},
        {"asterisco", "SELECT A FROM T ", "A", "AB*C", false, "A like ? ESCAPE '\\'", "AB%C%", "AB%C"},
        {"apostrofe", "SELECT A FROM T ", "A", "O'Brien", false, "A like ? ESCAPE '\\'", "O'Brien%",
         "O'Brien"},
        {"prefijo_articulos", "SELECT v_ma_articulos.A FROM v_ma_articulos ", "A", "z", false,
         "v_ma_articulos.A like ? ESCAPE '\\'", "z%", "z"},
        // what LIKE would read as a pattern is looked for as it is typed; only "*" (or the blanks, with
        // LIKE search) stands for any text
        {"comodines_escritos", "SELECT A FROM T ", "A", "10%_[a]\\*", false, "A like ? ESCAPE '\\'",
         "10\\%\\_\\[a]\\\\%%", "10%_[a]\\%"},
        {"comodines_like", "SELECT A FROM T ", "A", "[x] 5%", true, "A like ? ESCAPE '\\'", "%\\[x]%5\\%%",
         "[x] 5%"},
    };
    for (const auto &c : casos) {
        const FiltroLista f = ArmaFiltroLista(c.base, c.campo, c.texto, c.like);
        EXPECT_EQ(f.Condicion.Condicion.toStdString(), c.condicion.toStdString()) << c.nombre;
        EXPECT_EQ(f.Condicion.Valor.toStdString(), c.valor.toStdString()) << c.nombre;
        EXPECT_EQ(f.TextoCaja.toStdString(), c.caja.toStdString()) << c.nombre;
    }
    // The tree filter always looks in Descripcion anywhere in the text; the apostrophe stays as
    // typed because the value is bound, and "_" is escaped.
    const CondicionFiltro arbol = ArmaFiltroArbol("ma'x_1");
    EXPECT_EQ(arbol.Condicion.toStdString(), "Descripcion LIKE ? ESCAPE '\\'");
    EXPECT_EQ(arbol.Valor.toStdString(), "%ma'x\\_1%");
}

// Equal arguments give 4, a second above the first gives 2 and below it 3; a zero first gives 1
// unless the second is zero too, and a negative first gives 4.
TEST(NivelStock, Casos)
{
    EXPECT_EQ(NivelStock(10, 10), 4);
    EXPECT_EQ(NivelStock(10, 11), 2);
    EXPECT_EQ(NivelStock(10, 9), 3);
    EXPECT_EQ(NivelStock(0, 5), 1);
    EXPECT_EQ(NivelStock(0, 0), 4);
    EXPECT_EQ(NivelStock(-1, 5), 4);
}

} // namespace
