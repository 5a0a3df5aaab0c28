// The conditions of one trip-report run, decided once from the filters and the list type, and the
// three texts written from them naming exactly those conditions.

#include "FormulaViajes.h"
#include "TerminosViaje.h"

#include <gtest/gtest.h>

namespace
{

const char *Nombre(ClaseTermino c)
{
    switch (c) {
    case ClaseTermino::SoloImpagos:
        return "impagos";
    case ClaseTermino::CondicionesVenta:
        return "cvta";
    case ClaseTermino::Comprobantes:
        return "cptes";
    case ClaseTermino::Choferes:
        return "choferes";
    case ClaseTermino::Vehiculos:
        return "vehiculos";
    case ClaseTermino::Fechas:
        return "fechas";
    case ClaseTermino::Viaje:
        return "viaje";
    }
    return "?";
}

std::string Clases(const std::vector<TerminoViaje> &terminos)
{
    std::string s;
    for (const TerminoViaje &t : terminos)
        s += (s.empty() ? "" : " ") + std::string(Nombre(t.clase));
    return s;
}

// Every box filled.
FiltrosViaje Lleno(int tipo)
{
    FiltrosViaje f;
    f.fechaDesde = QStringLiteral("01/03/26");
    f.fechaHasta = QStringLiteral("31/03/26");
    f.choferDesde = QStringLiteral("1");
    f.choferHasta = QStringLiteral("9");
    f.vehiculoDesde = QStringLiteral("AB123CD");
    f.vehiculoHasta = QStringLiteral("ZZ999ZZ");
    f.sucursal = QStringLiteral("1");
    f.numero = QStringLiteral("25");
    f.letra = QStringLiteral("X");
    f.cvta = QStringLiteral("0001,0003");
    f.cptes = QStringLiteral("FC");
    f.soloImpagos = true;
    f.tipoListado = tipo;
    return f;
}

struct CasoTipo {
    int tipo;
    const char *clases; // in the formula's order
};

const CasoTipo kCasosTipo[] = {
    {TipoListado::Ninguno, "choferes vehiculos fechas viaje"},
    {TipoListado::Resumido, "choferes vehiculos fechas viaje"},
    {TipoListado::Detallado, "choferes vehiculos fechas viaje"},
    {TipoListado::Consolidado, "choferes vehiculos fechas viaje"},
    // The collection's conditions belong to this list alone.
    {TipoListado::DetalleCobranza, "impagos cvta cptes choferes vehiculos fechas viaje"},
    // Delivery notes have no vehicle and no trip.
    {TipoListado::KgPorChofer, "choferes fechas"},
    {TipoListado::ClienteChofer, "choferes vehiculos fechas viaje"},
};

TEST(TerminosDelListado, PorTipoDeListado)
{
    for (const CasoTipo &c : kCasosTipo) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(Clases(TerminosDelListado(Lleno(c.tipo))), c.clases);
    }
}

// What each of the three texts names follows the list: a writer that decided on its own which
// conditions a list type applies would name one the list leaves out, or miss one it holds.
TEST(TerminosDelListado, LosTresTextosNombranLaLista)
{
    struct Marca {
        ClaseTermino clase;
        const char *formula, *impreso; // what the selection formula and the printed line show of it
    };
    const Marca marcas[] = {
        {ClaseTermino::SoloImpagos, "{VE_CPTES_SALDOS.PAGO}=0", "Solo impagos"},
        {ClaseTermino::CondicionesVenta, "IdCond_Cpra_Vta", "Condiciones de venta 0001, 0003"},
        {ClaseTermino::Comprobantes, "{V_MV_Cpte.tc}", "Comprobante FC"},
        {ClaseTermino::Choferes, ".chofer} >= '   1'", "Choferes 1 a 9"},
        {ClaseTermino::Vehiculos, "{mv_viajes.Vehiculo}", "Vehículos AB123CD a ZZ999ZZ"},
        {ClaseTermino::Fechas, ".fecha} >= Date(2026,03,01)", ""},
        {ClaseTermino::Viaje, "{mv_viajes.idCOMPROBANTE} = '000100000025X'", "Viaje 0001-00000025-X"},
    };
    for (const CasoTipo &c : kCasosTipo) {
        SCOPED_TRACE(c.tipo);
        const FiltrosViaje f = Lleno(c.tipo);
        const std::vector<TerminoViaje> terminos = TerminosDelListado(f);
        const QString formula = ArmaFormulaSeleccion(f, QStringLiteral("PC1|ANA"));
        const QString impreso = TextoFiltros(f);
        for (const Marca &m : marcas) {
            SCOPED_TRACE(Nombre(m.clase));
            const bool esta = BuscaTermino(terminos, m.clase) != nullptr;
            EXPECT_EQ(formula.contains(QString::fromUtf8(m.formula)), esta);
            if (*m.impreso) {
                EXPECT_EQ(impreso.contains(QString::fromUtf8(m.impreso)), esta);
            }
        }
        EXPECT_EQ(TextoPeriodo(f), QStringLiteral("Desde 01/03/2026 Hasta 31/03/2026"));

        // The work tables' filter: the dates and the drivers, for the lists that read a work table.
        const FiltroSQLViaje sql = ArmaFiltroSQL(f);
        const bool conTabla = !DefinicionDelListado(c.tipo).tablaTrabajo.isEmpty();
        EXPECT_EQ(!sql.sql.isEmpty(), conTabla);
        EXPECT_EQ(sql.parametros.size(), conTabla ? 4 : 0);
        EXPECT_EQ(formula.contains(QStringLiteral(".usuario} = 'PC1|ANA'")), conTabla);
    }
}

// A condition is there when its boxes hold something; its values are kept as typed.
TEST(TerminosDelListado, ValoresDeLosTerminos)
{
    FiltrosViaje f;
    f.tipoListado = TipoListado::DetalleCobranza;
    f.choferHasta = QStringLiteral("7");
    f.cvta = QStringLiteral(", 3");
    f.sucursal = QStringLiteral("2");
    f.numero = QStringLiteral("25"); // no letter: no trip
    const std::vector<TerminoViaje> terminos = TerminosDelListado(f);
    EXPECT_EQ(Clases(terminos), "cvta choferes");

    const TerminoViaje *cvta = BuscaTermino(terminos, ClaseTermino::CondicionesVenta);
    ASSERT_NE(cvta, nullptr);
    // The empty element a leading comma leaves is kept, and so is the blank after the comma.
    EXPECT_EQ(cvta->codigos, (QStringList{QString(), QStringLiteral(" 3")}));
    const TerminoViaje *choferes = BuscaTermino(terminos, ClaseTermino::Choferes);
    ASSERT_NE(choferes, nullptr);
    EXPECT_TRUE(choferes->desde.isEmpty());
    EXPECT_EQ(choferes->hasta, QStringLiteral("7"));

    f.letra = QStringLiteral("X");
    const std::vector<TerminoViaje> conViaje = TerminosDelListado(f);
    const TerminoViaje *viaje = BuscaTermino(conViaje, ClaseTermino::Viaje);
    ASSERT_NE(viaje, nullptr);
    EXPECT_EQ(viaje->sucursal + u'|' + viaje->numero + u'|' + viaje->letra,
              QStringLiteral("0002|00000025|X"));

    // Nothing typed, unpaid-only not checked: no condition at all.
    FiltrosViaje vacio;
    vacio.tipoListado = TipoListado::DetalleCobranza;
    EXPECT_TRUE(TerminosDelListado(vacio).empty());
}

} // namespace
