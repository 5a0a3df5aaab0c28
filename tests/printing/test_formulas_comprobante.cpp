// Formula lists and selections of each document family, as the print driver hands them to the engine.

#include "FormulasComprobante.h"

#include <gtest/gtest.h>
#include <ostream>

// Inline: the folder's test files are linked into one program, and several print texts this way.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// Set by the chooser on each call, so a test can check which name, station identity and document
// id SeleccionPorTipo passed to it.
QString s_elegido;
QString s_usuario;
QString s_id;

QString Elegir(const QString &nombre, const QString &usuario, QStringList &archivos, const QString &id)
{
    s_elegido = nombre;
    s_usuario = usuario;
    s_id = id;
    // Four fixed copies, so the OT2 test can see how the selection changes them: A4.rpt comes back
    // as A42.rpt in the fourth slot.
    archivos = QStringList{"C:\\R\\A1.rpt", "C:\\R\\A2.rpt", "C:\\R\\A3.rpt", "C:\\R\\A4.rpt"};
    return QStringLiteral("C:\\R\\") + nombre + QStringLiteral(".rpt");
}

// `inicial` is the selection formula before the call. `seleccion`, `orden` and `elegido` are what
// it, the first order entry and the chooser's name must be afterwards. `elegido` is empty when the
// chooser is never called.
struct Caso {
    const char *tc, *id, *reporte, *inicial;
    bool sinFiltro;
    const char *seleccion, *orden, *elegido;
};

// Gives each instantiated case a readable label, such as FC/FC or OPG/RETIGAN, in gtest's failure
// output.
std::ostream &operator<<(std::ostream &o, const Caso &c)
{
    return o << c.tc << "/" << c.reporte;
}

class SeleccionTest : public ::testing::TestWithParam<Caso>
{
};

// The station identity ("Caja|ana") and key ("CAJA|ANA") differ only in case. The expected
// formulas show which families filter the buffer by identity and which by the upper-case key.
TEST_P(SeleccionTest, SeleccionOrdenYReporte)
{
    const Caso c = GetParam();
    SeleccionComprobante s;
    s.tc = QString::fromLatin1(c.tc);
    s.idComprobante = QString::fromLatin1(c.id);
    s.idComplemento = QStringLiteral("0");
    s.reporte = QString::fromLatin1(c.reporte);
    s.sinFiltroComprobante = c.sinFiltro;
    s.identidadEstacion = QStringLiteral("Caja|ana");
    s.claveEstacion = QStringLiteral("CAJA|ANA");
    s.formulaSeleccion = QString::fromUtf8(c.inicial);
    // One order entry goes in. Most families keep it, but the CB case expects it emptied.
    s.listaOrden = QStringList{QStringLiteral("+{X.Y}")};
    // Cleared before each case; otherwise a case that never calls the chooser would see the
    // previous case's name.
    s_elegido.clear();
    SeleccionPorTipo(s, &Elegir);
    EXPECT_EQ(s.formulaSeleccion, QString::fromUtf8(c.seleccion));
    EXPECT_EQ(s.listaOrden.value(0), QString::fromLatin1(c.orden));
    EXPECT_EQ(s_elegido, QString::fromLatin1(c.elegido));
}

// Expected formulas are compared exactly, leading and doubled spaces included. Some families put
// the initial formula first (CB, NCC), while others drop it (OPG, PG, LQ). LQ filters on TC 'OT',
// and an unknown type (ZZ) keeps its formula untouched.
const Caso kCasos[] = {
    {"FC", "000200000015A", "FC", "", false,
     " {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000015A' AND {V_MV_CPTE.IDCOMPLEMENTO} = "
     "0 AND "
     "{Aux_MV_CPte.USUARIO} = 'Caja|ana'",
     "+{X.Y}", "FC-A"},
    // without the document filter: every invoice of this station's buffer, never another station's
    {"FC", "000200000015A", "FC", "", true, " {V_MV_CPTE.TC} = 'FC' AND {Aux_MV_CPte.USUARIO} = 'Caja|ana'",
     "+{X.Y}", "FC-A"},
    {"NC", "000200000003B", "NC", "", false,
     " {V_MV_CPTE.TC} = 'NC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000003B' AND {V_MV_CPTE.IDCOMPLEMENTO} = "
     "0 AND "
     "{Aux_MV_CPte.USUARIO} = 'Caja|ana'",
     "+{X.Y}", "NC-B"},
    {"RM", "000100000044X", "RM", "", false,
     " {V_MV_CPTE.TC} = 'RM' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000044X' AND {V_MV_CPTE.IDCOMPLEMENTO} = "
     "0 AND "
     "{Aux_MV_CPte.USUARIO} = 'Caja|ana'",
     "+{X.Y}", "RM-X"},
    {"CB", "000100000021X", "CB", "{X.Y} = 'z'", false,
     "{X.Y} = 'z' AND  {AUX_MV_CPTE.TC} = 'CB' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000021X' AND "
     "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = 'CAJA|ANA'",
     "", "CB-X"},
    {"OPG", "000100000008X", "LiqOPG", "{X.Y} = 'z'", false,
     "{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000008X' and {AUX_MV_CPTE.USUARIO} = "
     "'CAJA|ANA'",
     "+{X.Y}", "OPG-X"},
    {"OPG", "000100000008X", "LiqOPG", "", true,
     "{V_MV_CPTE.TC} = 'OPG' AND {AUX_MV_CPTE.USUARIO} = 'CAJA|ANA'", "+{X.Y}", "OPG-X"},
    // a withholding certificate prints from the document, not from the buffer
    {"OPG", "000100000008X", "RETIGAN", "", true, "{V_MV_CPTE.TC} = 'OPG'", "+{X.Y}", ""},
    {"OPG", "000100000008X", "RETIGAN", "", false,
     "{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000008X'", "+{X.Y}", ""},
    {"PG", "000100000008X", "PG", "algo", false,
     "{AUX_MV_CPTE.TC} = 'PG' AND {AUX_MV_CPTE.USUARIO} = 'CAJA|ANA' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = "
     "'000100000008X' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0",
     "+{X.Y}", "LiqOPG"},
    {"NCC", "000300000077A", "NCC", "{C_MV_CPTE.CUENTA}= 'P0012'", false,
     "{C_MV_CPTE.CUENTA}= 'P0012' AND {C_MV_CPTE.IDCOMPROBANTE} = '000300000077A' AND {C_MV_CPTE.TC} = 'NCC'",
     "+{X.Y}", "NCC-A"},
    {"LQ", "000100000005X", "LQ", "previa", true,
     "{V_MV_CPTE.IDCOMPROBANTE} = '000100000005X' AND {V_MV_CPTE.TC} = 'OT'", "+{X.Y}", "RP_Liq_Com"},
    {"ZZ", "000100000005X", "ZZ", "previa", false, "previa", "+{X.Y}", ""},
    // a quote in a value is doubled: the engine reads it back as one
    {"FC", "0002000'0015A", "FC", "", false,
     " {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '0002000''0015A' AND {V_MV_CPTE.IDCOMPLEMENTO} "
     "= 0 AND "
     "{Aux_MV_CPte.USUARIO} = 'Caja|ana'",
     "+{X.Y}", "FC-A"},
};

// Each case runs as Familias/SeleccionTest.SeleccionOrdenYReporte/N.
INSTANTIATE_TEST_SUITE_P(Familias, SeleccionTest, ::testing::ValuesIn(kCasos));

// Report OT2 makes the chooser return OT-X.rpt, but the path comes back as OT-X2.rpt, and copy
// A4.rpt as A42.rpt. The chooser must also receive the document id unchanged.
TEST(SeleccionFormulas, OT2TomaLaFormaHermana)
{
    SeleccionComprobante s;
    s.tc = QStringLiteral("OT");
    s.idComprobante = QStringLiteral("000100000009X");
    s.idComplemento = QStringLiteral("0");
    s.reporte = QStringLiteral("OT2");
    SeleccionPorTipo(s, &Elegir);
    EXPECT_EQ(s.archivoReporte, QStringLiteral("C:\\R\\OT-X2.rpt"));
    EXPECT_EQ(s.archivosCopia.value(3), QStringLiteral("C:\\R\\A42.rpt"));
    EXPECT_EQ(s_id, QStringLiteral("000100000009X"));
}

// In the result, quotes are doubled (D'Angelo becomes D''Angelo). The phone is trimmed and
// prefixed "Telefono:", the tax condition gets "IVA:" and the CUIT gets "CUIT:". The caller's
// formulas follow as given, even an empty one, then the footer, then one final empty element.
TEST(ListaFormulas, EmpresaCuitLlamadorPieYElementoFinal)
{
    EmpresaComprobante e;
    e.razonSocial = QStringLiteral("Distribuidora D'Angelo");
    e.domicilio = QStringLiteral("Av. San Martín 1450");
    e.cuit = QStringLiteral("30-71234567-9");
    const QStringList l = ListaFormulasComprobante(
        QStringLiteral("FC"), QStringLiteral("FC"), false, e, QStringLiteral("Responsable Inscripto"),
        QStringLiteral("General Pico"), QStringLiteral("6360"), QStringLiteral(" 02302 42-1234 "),
        {QStringLiteral("Extra = 'x'"), QString()}, QStringLiteral("PieDePagina = 'Su pago: '"));
    EXPECT_EQ(
        l, (QStringList{"NombreEmpresa = 'Distribuidora D''Angelo'", "Direccion = 'Av. San Martín 1450'",
                        "Localidad= 'General Pico'", "CodigoPostal= '6360'",
                        "Telefono= 'Telefono:02302 42-1234'", "Condicion IVA= 'IVA:Responsable Inscripto'",
                        "CUIT= 'CUIT:30-71234567-9'", "Extra = 'x'", "", "PieDePagina = 'Su pago: '", ""}));
    // a stock type carries no company header and none of the caller's formulas
    EXPECT_EQ(ListaFormulasComprobante(QStringLiteral("STK"), QStringLiteral("STK5"), true, e, {}, {}, {}, {},
                                       {QStringLiteral("Extra = 'x'")}),
              QStringList{QString()});
}

// In the electronic texts, gross income and start of activities take the Localidad and Direccion
// slots, and the address goes to Encabezado. The copy label fills CodigoPostal, followed by a
// trailing space.
TEST(TextosImpresion, ElectronicoYEtiquetas)
{
    EmpresaComprobante e;
    e.razonSocial = QStringLiteral("La Pampeana");
    e.ingresosBrutos = QStringLiteral("15-123456-7");
    e.inicioActividades = QStringLiteral("01/03/2010");
    e.domicilio = QStringLiteral("Av. San Martín 1450");
    const TextosImpresion t = TextosElectronico(e, EtiquetaCopia(2));
    EXPECT_EQ(t.formulas,
              (QStringList{"NombreEmpresa='La Pampeana'", "Localidad='Ingresos Brutos: 15-123456-7'",
                           "Direccion='Inicio de Actividades: 01/03/2010'",
                           "Encabezado='Av. San Martín 1450'", "CodigoPostal='DUPLICADO' "}));
    // Copy 1 is ORIGINAL and copy 2 DUPLICADO. Every number from 3 up, 7 included, is TRIPLICADO.
    EXPECT_EQ(EtiquetaCopia(1), QStringLiteral("ORIGINAL"));
    EXPECT_EQ(EtiquetaCopia(3), QStringLiteral("TRIPLICADO"));
    EXPECT_EQ(EtiquetaCopia(7), QStringLiteral("TRIPLICADO"));
}

// Each paid class prints as legend then amount, with five spaces between classes: "Caja 1000
// CHEQUE 500". A non-empty closing legend is trimmed and appended in "-> (...)" after a wide gap.
TEST(PieDePagina, EtiquetasImportesYLeyenda)
{
    MediosDePagoComprobante m;
    m.leyendaEfectivo = QStringLiteral("Caja");
    m.totalEfectivo = 1000;
    m.leyendaCheque = QStringLiteral("CHEQUE");
    m.totalCheque = 500;
    EXPECT_EQ(FormulaPieDePagina(m, QString()),
              QStringLiteral("PieDePagina = 'Su pago: Caja 1000     CHEQUE 500'"));
    EXPECT_EQ(FormulaPieDePagina(m, QStringLiteral(" Gracias por su compra ")),
              QStringLiteral(
                  "PieDePagina = 'Su pago: Caja 1000     CHEQUE 500                      -> (Gracias por su "
                  "compra)'"));
    // a class that cancels out prints no amount; with nothing paid the legend stands alone
    MediosDePagoComprobante nada;
    nada.leyendaEfectivo = QStringLiteral("Caja");
    nada.totalEfectivo = 0;
    // Cash at zero keeps its legend "Caja" but no amount and no "Su pago:" prefix; the closing
    // legend then follows after seven spaces.
    EXPECT_EQ(FormulaPieDePagina(nada, QStringLiteral("Gracias")),
              QStringLiteral("PieDePagina = 'Caja       Gracias'"));
    // With no classes and no legend, only the seven-space gap is left inside the quotes.
    EXPECT_EQ(FormulaPieDePagina(MediosDePagoComprobante(), QString()),
              QStringLiteral("PieDePagina = '       '"));
    // a quote in the legend is doubled, so that the engine reads it back whole
    EXPECT_EQ(FormulaPieDePagina(MediosDePagoComprobante(), QStringLiteral("D'Angelo")),
              QStringLiteral("PieDePagina = '       D''Angelo'"));
}

} // namespace
