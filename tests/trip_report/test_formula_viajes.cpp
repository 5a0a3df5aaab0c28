// Golden texts of the trip report's selection formula, SQL filter and header formulas.

#include "FormulaViajes.h"
#include "SelectionFormula.h"

#include <gtest/gtest.h>

namespace
{

// The station key the formulas end with; its bar appears in the expected texts unchanged.
const QString kClave = QStringLiteral("PC1|JUAN");

// nombre becomes the generated test name, so it keeps to letters, digits and underscores.
struct CasoFormula {
    const char *nombre;
    FiltrosViaje filtros;
    const char *esperado;
};

// A filter with only its list type set; every other box keeps its default.
FiltrosViaje Tipo(int tipo)
{
    FiltrosViaje f;
    f.tipoListado = tipo;
    return f;
}

std::vector<CasoFormula> CasosFormula()
{
    std::vector<CasoFormula> c;
    {
        FiltrosViaje f = Tipo(TipoListado::Resumido);
        // Day first, a one-digit month and a two-digit year are read as 1 March 2026 and printed
        // zero-padded. The expected texts keep the double space after each AND exactly.
        f.fechaDesde = QStringLiteral("01/3/26");
        c.push_back(
            {"solo_fecha_desde", f, "{mv_viajes.tc}= 'VJ' AND  {mv_viajes.fecha} >= Date(2026,03,01)"});
    }
    {
        // Vehicles and a full trip identifier are ignored; driver and date name V_MV_CPTE.
        FiltrosViaje f = Tipo(TipoListado::KgPorChofer);
        // A four-digit year is read as well; the driver "1" is padded on the left with blanks to '
        // 1', and this list adds the work table's user term last.
        f.fechaDesde = QStringLiteral("01/03/26");
        f.fechaHasta = QStringLiteral("31/03/2026");
        f.choferDesde = QStringLiteral("1");
        f.vehiculoDesde = QStringLiteral("AB123CD");
        f.vehiculoHasta = QStringLiteral("ZZ999ZZ");
        f.sucursal = QStringLiteral("1");
        f.numero = QStringLiteral("25");
        f.letra = QStringLiteral("X");
        c.push_back({"kg_por_chofer", f,
                     "{V_MV_CPTE.tc}= 'RM' AND  {V_MV_CPTE.chofer} >= '   1' AND  {V_MV_CPTE.fecha} >= "
                     "Date(2026,03,01) AND  {V_MV_CPTE.fecha} <= Date(2026,03,31) AND  "
                     "{MV_VIAJES_TROPA_AUX.usuario} = 'PC1|JUAN'"});
    }
    // With no filter this list has no document-type term, so the formula starts with a blank
    // before the user term.
    c.push_back({"cliente_chofer_vacio", Tipo(TipoListado::ClienteChofer),
                 " {AUX_VIAJES_CHOFER.usuario} = 'PC1|JUAN'"});
    {
        // Vehicle terms name mv_viajes even here; driver and date terms the work table.
        FiltrosViaje f = Tipo(TipoListado::ClienteChofer);
        // "5/12/26" becomes Date(2026,12,05): the first number is the day.
        f.choferHasta = QStringLiteral("7");
        f.vehiculoDesde = QStringLiteral("AB123CD");
        f.vehiculoHasta = QStringLiteral("ZZ999ZZ");
        f.fechaHasta = QStringLiteral("5/12/26");
        c.push_back({"cliente_chofer_vehiculos", f,
                     " {AUX_VIAJES_CHOFER.chofer} <= '   7' AND  {mv_viajes.Vehiculo} >= 'AB123CD' AND  "
                     "{mv_viajes.Vehiculo} <= 'ZZ999ZZ' AND  {AUX_VIAJES_CHOFER.fecha} <= Date(2026,12,05) "
                     "AND  {AUX_VIAJES_CHOFER.usuario} = 'PC1|JUAN'"});
    }
    {
        // The unpaid term joins with a lower-case "and", unlike the other terms.
        FiltrosViaje f = Tipo(TipoListado::DetalleCobranza);
        f.soloImpagos = true;
        c.push_back({"impagos_cobranza", f, "{mv_viajes.tc}= 'VJ' and {VE_CPTES_SALDOS.PAGO}=0"});
    }
    {
        // Outside the collections list, unpaid-only, sales conditions and document types add
        // nothing.
        FiltrosViaje f = Tipo(TipoListado::Detallado);
        f.soloImpagos = true;
        f.cvta = QStringLiteral("0001");
        f.cptes = QStringLiteral("FC");
        c.push_back({"impagos_y_listas_ignorados_fuera_de_cobranza", f, "{mv_viajes.tc}= 'VJ'"});
    }
    {
        FiltrosViaje f = Tipo(TipoListado::DetalleCobranza);
        // Each comma-separated code becomes its own comparison, joined with OR inside parentheses.
        f.cvta = QStringLiteral("0001,0003");
        c.push_back({"condiciones_de_venta", f,
                     "{mv_viajes.tc}= 'VJ' AND  ( {V_MV_Cpte.IdCond_Cpra_Vta} = '0001' OR  "
                     "{V_MV_Cpte.IdCond_Cpra_Vta} = '0003')"});
    }
    {
        // A list that starts with a comma keeps its empty first comparison.
        FiltrosViaje f = Tipo(TipoListado::DetalleCobranza);
        f.cvta = QStringLiteral(",0003");
        c.push_back({"lista_con_coma_inicial", f,
                     "{mv_viajes.tc}= 'VJ' AND  ( {V_MV_Cpte.IdCond_Cpra_Vta} = '' OR  "
                     "{V_MV_Cpte.IdCond_Cpra_Vta} = '0003')"});
    }
    {
        FiltrosViaje f = Tipo(TipoListado::DetalleCobranza);
        f.soloImpagos = true;
        // The code "1" is padded to '   1'; in "FC, NC," the blank before NC is dropped and the
        // trailing empty element adds no comparison, unlike the leading one above.
        f.cvta = QStringLiteral("1");
        f.cptes = QStringLiteral("FC, NC,");
        c.push_back({"cobranza_completa", f,
                     "{mv_viajes.tc}= 'VJ' and {VE_CPTES_SALDOS.PAGO}=0 AND  ( {V_MV_Cpte.IdCond_Cpra_Vta} "
                     "= '   1') AND  ( {V_MV_Cpte.tc} = 'FC' OR  {V_MV_Cpte.tc} = 'NC')"});
    }
    {
        // A trip without its number adds no trip term.
        FiltrosViaje f = Tipo(TipoListado::Resumido);
        f.sucursal = QStringLiteral("1");
        f.letra = QStringLiteral("X");
        c.push_back({"viaje_incompleto", f, "{mv_viajes.tc}= 'VJ'"});
    }
    {
        // "12" pads to '  12' while "ABCD" already has four characters; the trip identifier is the
        // branch in four digits, the number in eight and the letter: 0001, 00000025, X.
        FiltrosViaje f = Tipo(TipoListado::Consolidado);
        f.choferDesde = QStringLiteral("12");
        f.choferHasta = QStringLiteral("ABCD");
        f.vehiculoDesde = QStringLiteral("1");
        f.sucursal = QStringLiteral("1");
        f.numero = QStringLiteral("25");
        f.letra = QStringLiteral("X");
        c.push_back({"consolidado_completo", f,
                     "{mv_viajes.tc}= 'VJ' AND  {mv_viajes.chofer} >= '  12' AND  {mv_viajes.chofer} <= "
                     "'ABCD' AND  {mv_viajes.Vehiculo} >= '   1' AND  {mv_viajes.idCOMPROBANTE} = "
                     "'000100000025X'"});
    }
    {
        // Quotes in values are doubled, so the formula keeps its shape.
        FiltrosViaje f = Tipo(TipoListado::Resumido);
        // The letter "'" ends the identifier and is doubled, so the text closes with three quotes.
        f.choferDesde = QStringLiteral("O'B");
        f.vehiculoHasta = QStringLiteral("A'1");
        f.sucursal = QStringLiteral("1");
        f.numero = QStringLiteral("2");
        f.letra = QStringLiteral("'");
        c.push_back({"comillas_duplicadas", f,
                     "{mv_viajes.tc}= 'VJ' AND  {mv_viajes.chofer} >= 'O''B' AND  {mv_viajes.Vehiculo} <= "
                     "'A''1' AND  {mv_viajes.idCOMPROBANTE} = '000100000002'''"});
    }
    {
        // Ninguno builds the same formula as the summary list.
        FiltrosViaje f = Tipo(TipoListado::Ninguno);
        f.fechaHasta = QStringLiteral("31/12/26");
        c.push_back(
            {"sin_tipo_como_resumido", f, "{mv_viajes.tc}= 'VJ' AND  {mv_viajes.fecha} <= Date(2026,12,31)"});
    }
    {
        // A date that cannot be read leaves its own term out, not the whole formula.
        FiltrosViaje f = Tipo(TipoListado::Resumido);
        // 31 February cannot be read, so only the from-term is dropped.
        f.fechaDesde = QStringLiteral("31/02/26");
        f.fechaHasta = QStringLiteral("28/02/26");
        c.push_back({"fecha_ilegible", f, "{mv_viajes.tc}= 'VJ' AND  {mv_viajes.fecha} <= Date(2026,02,28)"});
    }
    return c;
}

class FormulaSeleccion : public ::testing::TestWithParam<CasoFormula>
{
};

TEST_P(FormulaSeleccion, TextoExacto)
{
    const CasoFormula &caso = GetParam();
    // Compared as std::string so a failure prints both texts.
    EXPECT_EQ(ArmaFormulaSeleccion(caso.filtros, kClave).toStdString(), std::string(caso.esperado));
}

INSTANTIATE_TEST_SUITE_P(Casos, FormulaSeleccion, ::testing::ValuesIn(CasosFormula()),
                         [](const auto &info) { return std::string(info.param.nombre); });

// With no boxes filled only the document-type and user terms remain, and the key's quote is
// doubled.
TEST(FormulaSeleccion, ClaveDeEstacionConComilla)
{
    EXPECT_EQ(ArmaFormulaSeleccion(Tipo(TipoListado::KgPorChofer), QStringLiteral("PC'1|ANA")),
              QStringLiteral("{V_MV_CPTE.tc}= 'RM' AND  {MV_VIAJES_TROPA_AUX.usuario} = 'PC''1|ANA'"));
}

TEST(DefinicionListado, NombresDeReporte)
{
    // Entry i is the report name expected for list type value i.
    const char *esperados[] = {"Rutabel_RESUMIDO",     "Rutabel_DETALLADO", "Rutabel_CONSOLIDADO",
                               "Rutabel_DETALLADOCOB", "V_MV_VIAJE_CHOFER", "Rutabel_CLIENTE_CHOFER"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DefinicionDelListado(i).reporte, QLatin1String(esperados[i])) << i;
    // No list type gives an empty report name.
    EXPECT_TRUE(DefinicionDelListado(TipoListado::Ninguno).reporte.isEmpty());
}

// ---- SQL filter of the work tables ----------------------------------------------------------------

// The bound values as one text: dates as yyyy-mm-dd, texts between quotes, separated by "|".
std::string Valores(const QVariantList &parametros)
{
    QStringList v;
    // Only a real QDate prints unquoted, which tells a read date apart from a date passed on as
    // typed, such as '32/1/26'.
    for (const QVariant &p : parametros)
        v << (p.metaType().id() == QMetaType::QDate ? p.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                    : u'\'' + p.toString() + u'\'');
    return v.join(u'|').toStdString();
}

// Empty texts stand for empty boxes; sql and valores are the expected filter text and its values
// as Valores prints them.
struct CasoFiltro {
    const char *nombre;
    int tipo;
    const char *desde, *hasta, *choferDesde, *choferHasta;
    const char *sql, *valores;
};

class FiltroSQL : public ::testing::TestWithParam<CasoFiltro>
{
};

TEST_P(FiltroSQL, TextoYValores)
{
    const CasoFiltro &c = GetParam();
    FiltrosViaje f = Tipo(c.tipo);
    f.fechaDesde = QLatin1String(c.desde);
    f.fechaHasta = QLatin1String(c.hasta);
    f.choferDesde = QString::fromUtf8(c.choferDesde);
    f.choferHasta = QLatin1String(c.choferHasta);
    f.vehiculoDesde = QStringLiteral("AB123CD"); // the SQL filter never holds vehicles
    const FiltroSQLViaje filtro = ArmaFiltroSQL(f);
    // The filter text is compared exactly, spaces and parentheses included.
    EXPECT_EQ(filtro.sql.toStdString(), std::string(c.sql));
    EXPECT_EQ(Valores(filtro.parametros), std::string(c.valores));
}

// A to-date becomes "FECHA < ?" bound to the next day: 31/03/2026 binds 2026-04-01. When both a
// date term and a driver term are present each goes in parentheses; a lone term does not. Lists
// other than Kg Por Chofer and Cliente Chofer get no filter.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroSQL,
    ::testing::Values(
        CasoFiltro{"otros_tipos_sin_filtro", TipoListado::Detallado, "01/3/26", "31/3/26", "1", "9", "", ""},
        CasoFiltro{"completo", TipoListado::KgPorChofer, "01/3/26", "31/03/2026", "1", "9",
                   "(FECHA >= ? AND FECHA < ?) AND (CHOFER >= ? AND CHOFER <= ?)",
                   "2026-03-01|2026-04-01|'   1'|'   9'"},
        CasoFiltro{"solo_hasta", TipoListado::ClienteChofer, "", "5/12/26", "", "", "FECHA < ?",
                   "2026-12-06"},
        // The last day of a year counts whole: the next day is the first of the next year.
        CasoFiltro{"hasta_fin_de_anio", TipoListado::KgPorChofer, "", "31/12/26", "", "", "FECHA < ?",
                   "2027-01-01"},
        // A to-date that cannot be read goes in as typed, compared as it stands.
        CasoFiltro{"hasta_ilegible", TipoListado::KgPorChofer, "", "32/1/26", "", "", "FECHA <= ?",
                   "'32/1/26'"},
        CasoFiltro{"solo_choferes", TipoListado::KgPorChofer, "", "", "1", "", "CHOFER >= ?", "'   1'"},
        CasoFiltro{"vacio", TipoListado::KgPorChofer, "", "", "", "", "", ""},
        // What is typed reaches the statement only as a value, never as its text.
        CasoFiltro{"comilla_en_chofer", TipoListado::ClienteChofer, "01/03/26", "", "O'B", "",
                   "FECHA >= ? AND CHOFER >= ?", "2026-03-01|'O'B'"},
        // A date that cannot be read goes in as typed.
        CasoFiltro{"fecha_ilegible", TipoListado::KgPorChofer, "99/99/26", "", "", "", "FECHA >= ?",
                   "'99/99/26'"}),
    [](const auto &info) { return std::string(info.param.nombre); });

// ---- Header formulas --------------------------------------------------------------------------------

TEST(FormulasEncabezado, ComillasDuplicadas)
{
    // The address joins street, number and the third value with single blanks; the quote in the
    // company name is doubled.
    EXPECT_EQ(
        ArmaFormulasEncabezado(QStringLiteral("Frigorífico D'Ángelo"), QStringLiteral("Mitre"),
                               QStringLiteral("123"), QStringLiteral("2"), QStringLiteral("Rafaela")),
        (QStringList{QStringLiteral("NombreEmpresa = 'Frigorífico D''Ángelo'"),
                     QStringLiteral("Direccion = 'Mitre 123 2'"), QStringLiteral("Localidad = 'Rafaela'")}));
}

// The engine prints of a heading formula what it reads back from it: the text as it was typed, quotes
// and doubled quotes alike, as the selection formula compares it.
TEST(FormulasEncabezado, ElMotorLeeLoEscrito)
{
    // Reads an assignment back through the engine's parser; a text it cannot parse fails the test.
    auto leido = [](const QString &formula) {
        QString nombre, valor;
        EXPECT_TRUE(ParseAsignacionFormula(formula, &nombre, &valor)) << formula.toStdString();
        return valor;
    };
    // The texts cover a lone quote, doubled quotes and quotes at both ends, each of which must
    // read back exactly as written.
    for (const char *texto : {"D'Ángelo", "O''Brien", "'", "''", "'a'", "sin comillas"}) {
        const QString v = QString::fromUtf8(texto);
        SCOPED_TRACE(texto);
        const QStringList encabezado = ArmaFormulasEncabezado(v, v, v, v, v);
        EXPECT_EQ(leido(encabezado.at(0)), v);
        // The address formula reads back as the three values joined by single blanks.
        EXPECT_EQ(leido(encabezado.at(1)), v + u' ' + v + u' ' + v);
        EXPECT_EQ(leido(encabezado.at(2)), v);

        FiltrosViaje f = Tipo(TipoListado::Resumido);
        f.choferDesde = v;
        // Index 1 is the Filtros formula; a driver range with only a from-value is labelled
        // "Choferes desde".
        EXPECT_EQ(leido(ArmaFormulasFiltros(f).at(1)), QStringLiteral("Filtros: Choferes desde ") + v);
    }
    // What the heading names is what the formula compares.
    FiltrosViaje f = Tipo(TipoListado::Resumido);
    // The selection formula doubles each quote, so O''Brien is compared as 'O''''Brien', while the
    // heading reads back O''Brien unchanged.
    f.choferDesde = QStringLiteral("O''Brien");
    EXPECT_EQ(ArmaFormulaSeleccion(f, kClave),
              QStringLiteral("{mv_viajes.tc}= 'VJ' AND  {mv_viajes.chofer} >= 'O''''Brien'"));
    EXPECT_EQ(leido(ArmaFormulasFiltros(f).at(1)), QStringLiteral("Filtros: Choferes desde O''Brien"));
}

TEST(FormulasEncabezado, AjustesFaltantesDanBlancos)
{
    // A missing setting reads as one blank: the address is five blanks.
    const QString b = QStringLiteral(" ");
    // Three single blanks joined by two separator blanks make five.
    EXPECT_EQ(ArmaFormulasEncabezado(b, b, b, b, b).at(1), QStringLiteral("Direccion = '     '"));
}

// ---- Period and filters printed under the title -------------------------------------------------------

// What each list names is what its selection formula applies: a date that cannot be read, a trip with
// a box empty, and the filters of another list type are left out.
TEST(FormulasFiltros, NombranLoQueLaFormulaAplica)
{
    struct Caso {
        const char *nombre;
        FiltrosViaje f;
        const char *periodo, *filtros;
    };
    // Builds a filter of the given type and lets the lambda fill its boxes.
    auto con = [](int tipo, auto ajusta) {
        FiltrosViaje f = Tipo(tipo);
        ajusta(f);
        return f;
    };
    const Caso casos[] = {
        {"fechas de dos y cuatro cifras",
         con(TipoListado::Resumido,
             [](FiltrosViaje &f) {
                 // "1/12/25" prints as 01/12/2025: the sheet shows dates as dd/MM/yyyy.
                 f.fechaDesde = QStringLiteral("1/12/25");
                 f.fechaHasta = QStringLiteral("15/12/2025");
             }),
         "Desde 01/12/2025 Hasta 15/12/2025", ""},
        {"solo hasta",
         con(TipoListado::Detallado, [](FiltrosViaje &f) { f.fechaHasta = QStringLiteral("5/1/26"); }),
         "Hasta 05/01/2026", ""},
        // The formula leaves out a date it cannot read, and so does the sheet.
        {"fecha ilegible",
         con(TipoListado::Resumido,
             [](FiltrosViaje &f) {
                 // Day 32 and month 13 cannot be read, so only the to-date is named.
                 f.fechaDesde = QStringLiteral("32/13/25");
                 f.fechaHasta = QStringLiteral("31/12/25");
             }),
         "Hasta 31/12/2025", ""},
        {"sin fechas", Tipo(TipoListado::Consolidado), "Todas las fechas", ""},
        {"un chofer, un rango de vehículos y el viaje",
         con(TipoListado::Detallado,
             [](FiltrosViaje &f) {
                 // Equal from and to values print once as "Chofer"; the trip prints as branch,
                 // number and letter separated by dashes.
                 f.choferDesde = QStringLiteral("0002");
                 f.choferHasta = QStringLiteral("0002");
                 f.vehiculoDesde = QStringLiteral("AB123CD");
                 f.vehiculoHasta = QStringLiteral("AC456EF");
                 f.sucursal = QStringLiteral("1");
                 f.numero = QStringLiteral("123");
                 f.letra = QStringLiteral("X");
             }),
         "Todas las fechas", "Filtros: Chofer 0002; Vehículos AB123CD a AC456EF; Viaje 0001-00000123-X"},
        {"viaje incompleto y rangos abiertos",
         con(TipoListado::Resumido,
             [](FiltrosViaje &f) {
                 // A to-value alone prints "Choferes hasta"; the trip, missing its number, is not
                 // named.
                 f.choferHasta = QStringLiteral("0004");
                 f.vehiculoDesde = QStringLiteral("AB123CD");
                 f.sucursal = QStringLiteral("1");
                 f.letra = QStringLiteral("X");
             }),
         "Todas las fechas", "Filtros: Choferes hasta 0004; Vehículos desde AB123CD"},
        // Kg Por Chofer applies neither vehicles nor a trip.
        {"kg por chofer",
         con(TipoListado::KgPorChofer,
             [](FiltrosViaje &f) {
                 f.choferDesde = QStringLiteral("0001");
                 f.vehiculoDesde = QStringLiteral("AB123CD");
                 f.sucursal = QStringLiteral("1");
                 f.numero = QStringLiteral("5");
                 f.letra = QStringLiteral("X");
             }),
         "Todas las fechas", "Filtros: Choferes desde 0001"},
        // Sales conditions, document types and "Solo impagos" belong to "Detalle de cobranza" alone; a
        // list's empty elements are no code.
        {"cobranza",
         con(TipoListado::DetalleCobranza,
             [](FiltrosViaje &f) {
                 // Blank elements are skipped here although the selection formula keeps a leading
                 // empty comparison.
                 f.cvta = QStringLiteral(",0001, , 0003");
                 f.cptes = QStringLiteral("FC");
                 f.soloImpagos = true;
             }),
         "Todas las fechas", "Filtros: Condiciones de venta 0001, 0003; Comprobante FC; Solo impagos"},
        {"cobranza de otro listado",
         con(TipoListado::ClienteChofer,
             [](FiltrosViaje &f) {
                 f.cvta = QStringLiteral("0001");
                 f.cptes = QStringLiteral("FC, NC");
                 f.soloImpagos = true;
             }),
         "Todas las fechas", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(TextoPeriodo(c.f), QString::fromUtf8(c.periodo));
        EXPECT_EQ(TextoFiltros(c.f), QString::fromUtf8(c.filtros));
        // The two formulas wrap exactly the period and filter texts; none of these texts holds a
        // quote, so nothing is doubled.
        EXPECT_EQ(ArmaFormulasFiltros(c.f),
                  (QStringList{QStringLiteral("Periodo = '") + QString::fromUtf8(c.periodo) + u'\'',
                               QStringLiteral("Filtros = '") + QString::fromUtf8(c.filtros) + u'\''}));
    }
}

TEST(FormatoCeros, Casos)
{
    // Digits are padded with zeros on the left to the given width.
    EXPECT_EQ(FormatoCeros(QStringLiteral("25"), 8), QStringLiteral("00000025"));
    // Blanks around the value are removed before padding.
    EXPECT_EQ(FormatoCeros(QStringLiteral(" 1 "), 4), QStringLiteral("0001"));
    EXPECT_EQ(FormatoCeros(QString(), 4), QString());
    // A value of only blanks gives an empty text, like an empty one.
    EXPECT_EQ(FormatoCeros(QStringLiteral("   "), 4), QString());
    // "A1" comes back unpadded.
    EXPECT_EQ(FormatoCeros(QStringLiteral("A1"), 4), QStringLiteral("A1"));
    // A value longer than the width is kept whole, not cut.
    EXPECT_EQ(FormatoCeros(QStringLiteral("123456789"), 8), QStringLiteral("123456789"));
}

} // namespace
