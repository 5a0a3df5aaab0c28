// Verdicts and messages of the trip report's filter checks.

#include "ConexionDatos.h"
#include "FormulaViajes.h"
#include "Globales.h"
#include "ValidacionViajes.h"

#include <gtest/gtest.h>

namespace
{

// One row of the verdict table: the field name, the typed text, the context the check reads
// (fechaDesde, modoReporte, letra) and the expected verdict, message and box rewrite.
struct CasoValidacion {
    const char *nombre;
    const char *dataField;
    const char *texto;
    const char *fechaDesde;
    bool modoReporte;
    const char *letra;
    bool fallo;
    const char *mensaje;    // expected message ("" for none)
    const char *textoCampo; // expected rewrite of the box, nullptr for none
};

class ValidacionSinBase : public ::testing::TestWithParam<CasoValidacion>
{
};

TEST_P(ValidacionSinBase, Veredicto)
{
    const CasoValidacion &c = GetParam();
    ContextoValidacion ctx;
    ctx.fechaDesde = QString::fromUtf8(c.fechaDesde);
    ctx.modoReporte = c.modoReporte;
    ctx.letra = QString::fromUtf8(c.letra);
    const ResultadoValidacion r =
        ValidaCampoViaje(QString::fromUtf8(c.dataField), QString::fromUtf8(c.texto), ctx);
    EXPECT_EQ(r.fallo, c.fallo);
    EXPECT_EQ(r.mensaje, QString::fromUtf8(c.mensaje));
    // A null textoCampo demands that no rewrite come back, while an empty string demands one that
    // empties the box, as the numero_blanco row expects.
    if (c.textoCampo) {
        ASSERT_TRUE(r.textoCampo.has_value());
        EXPECT_EQ(*r.textoCampo, QString::fromUtf8(c.textoCampo));
    } else {
        EXPECT_FALSE(r.textoCampo.has_value());
    }
}

// Shared by the desde_invalida and hasta_texto rows, so a date the parser rejects and plain words
// must give the same message.
const char *const kFechaMal = "La fecha ingresada no es correcta!!";
const char *const kDesdeMayor = "La fecha desde es mayor que la fecha Hasta";

// Field names match in any case (FECHA_DESDE, NUMERO). " 25 " is trimmed and zero-padded to eight
// digits, giving "00000025", while "12A" comes back as typed. "31/12/26" against "31/12/2026" is
// the same date, so it passes. A lowercase "x" matches the expected letter X, and report mode
// skips the letter check. The last argument names each instance after nombre, so every name must
// stay unique.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidacionSinBase,
    ::testing::Values(
        CasoValidacion{"desde_blanco", "fecha_desde", "  ", "", false, "", false, "", nullptr},
        CasoValidacion{"desde_valida", "FECHA_DESDE", "1/3/26", "", false, "", false, "", nullptr},
        CasoValidacion{"desde_invalida", "fecha_desde", "31/02/26", "", false, "", true, kFechaMal, nullptr},
        CasoValidacion{"hasta_texto", "fecha_hasta", "ayer", "01/01/26", false, "", true, kFechaMal, nullptr},
        CasoValidacion{"hasta_menor", "fecha_hasta", "01/01/26", "31/12/26", false, "", true, kDesdeMayor,
                       nullptr},
        CasoValidacion{"hasta_igual", "fecha_hasta", "31/12/26", "31/12/2026", false, "", false, "", nullptr},
        CasoValidacion{"hasta_sin_desde", "fecha_hasta", "01/01/20", "", false, "", false, "", nullptr},
        CasoValidacion{"numero_formateado", "NUMERO", " 25 ", "", true, "", false, "", "00000025"},
        CasoValidacion{"numero_blanco", "numero", "", "", false, "", false, "", ""},
        CasoValidacion{"numero_no_numerico", "NUMERO", "12A", "", false, "", false, "", "12A"},
        CasoValidacion{"letra_blanca", "LETRA", "", "", false, "", true,
                       "Debe Informar la letra del Comprobante", nullptr},
        CasoValidacion{"letra_incorrecta", "LETRA", "A", "", false, "", true,
                       "La Letra Informada es Incorrecta, debe ser X", nullptr},
        CasoValidacion{"letra_minuscula", "LETRA", "x", "", false, "", false, "", nullptr},
        CasoValidacion{"letra_en_modo_reporte", "LETRA", "", "", true, "", false, "", nullptr},
        CasoValidacion{"sucursal_en_modo_reporte", "SUCURSAL", "1", "", true, "", false, "", nullptr},
        CasoValidacion{"listas_sin_control", "CVTA", "zz", "", false, "", false, "", nullptr}),
    [](const auto &info) { return std::string(info.param.nombre); });

// An unreadable fecha desde does not fail the hasta box; it is reported as an internal error that
// still shows a nonblank message.
TEST(Validacion, DesdeIlegibleAlControlarHastaDaMensajeReal)
{
    ContextoValidacion ctx;
    ctx.fechaDesde = QStringLiteral("99/99/99");
    const ResultadoValidacion r =
        ValidaCampoViaje(QStringLiteral("fecha_hasta"), QStringLiteral("01/01/26"), ctx);
    EXPECT_FALSE(r.fallo);
    EXPECT_TRUE(r.errorInterno);
    EXPECT_TRUE(r.muestraMensaje());
    EXPECT_FALSE(r.mensaje.trimmed().isEmpty());
}

// The day is always "01", the month is not padded and the year keeps two digits: 17 March 2026
// gives "01/3/26".
TEST(Validacion, PrimerDiaDelMes)
{
    EXPECT_EQ(PrimerDiaDelMes(QDate(2026, 3, 17)), QStringLiteral("01/3/26"));
    EXPECT_EQ(PrimerDiaDelMes(QDate(2026, 12, 5)), QStringLiteral("01/12/26"));
    EXPECT_EQ(PrimerDiaDelMes(QDate(2005, 1, 31)), QStringLiteral("01/1/05"));
}

} // namespace

namespace
{

// Depends on no connection being open in this test process; the lookup then fails internally
// rather than rejecting the value.
TEST(Validacion, ControlQueNoPuedeConsultarLaBaseDaMensajeReal)
{
    // No database open: the existence test cannot run.
    ASSERT_FALSE(gConexion.Conectado());
    const ResultadoValidacion r =
        ValidaCampoViaje(QStringLiteral("Chofer_Desde"), QStringLiteral("0001"), ContextoValidacion());
    EXPECT_FALSE(r.fallo);
    EXPECT_TRUE(r.errorInterno);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("No se pudo verificar el dato ingresado")));
    // The message must be longer than the prefix and its line break, so some reason text follows
    // it.
    EXPECT_GT(r.mensaje.size(), QStringLiteral("No se pudo verificar el dato ingresado:\r\n").size());
}

// The codes of a multiple lookup go into a box whole as far as they fit; the rest are named, never cut.
TEST(Validacion, UneCodigosSinCortarNinguno)
{
    // " FC " is trimmed, and "FC, CBCT" is exactly 8 characters, so both codes fit within a limit
    // of 8.
    const ListaDeCodigos todos = UneCodigos({QStringLiteral(" FC "), QStringLiteral("CBCT")}, 8);
    EXPECT_EQ(todos.texto, QStringLiteral("FC, CBCT"));
    EXPECT_TRUE(todos.sobrantes.isEmpty());
    // With 7, "FC, CBCT" (8 characters) no longer fits. Every later code also goes to sobrantes,
    // keeping the order: "FC, RM" would be 6 characters, yet RM is not added.
    const ListaDeCodigos cortos = UneCodigos(
        {QStringLiteral("FC"), QStringLiteral("CBCT"), QStringLiteral("RM"), QStringLiteral("VJ")}, 7);
    EXPECT_EQ(cortos.texto, QStringLiteral("FC"));
    EXPECT_EQ(cortos.sobrantes,
              (QStringList{QStringLiteral("CBCT"), QStringLiteral("RM"), QStringLiteral("VJ")}));
}

} // namespace
