// How an invoice was paid, read from the receipt applied to it, on a real database: which receipt
// type is looked for, the label of each class of means of payment, the sides of its journal lines,
// and the footer formula printed from it.

#include "ConexionDatos.h"
#include "FormulasComprobante.h"
#include "ImprimirComprobante.h"
#include "TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Inline: the folder's test files are linked into one program, and several print texts this way.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

const QString kFactura = QStringLiteral("000200000015A");

struct Linea {
    const char *cuenta;
    int importe;
    const char *lado;
};

struct Caso {
    const char *nombre;
    const char *tcDocumento;   // the printed document
    const char *tcRecibo;      // the receipt applied to it
    std::vector<Linea> lineas; // the receipt's journal lines
    const char *leyendas[4];   // cash, card, others, cheque
    int totales[4];            // cash, card, others, cheque
    const char *pie;           // the footer formula without legend
};

std::ostream &operator<<(std::ostream &o, const Caso &c)
{
    return o << c.nombre;
}

class ReciboAplicado : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        base.ejecutar(QStringLiteral(
            "INSERT INTO MA_CUENTAS (CODIGO, TIPO, DESCRIPCION, MEDIODEPAGO) VALUES "
            "('C0001', 'C', 'Almacén Don Pepe', NULL), ('1.1.01', 'O', 'Caja', 'EF'), "
            "('1.1.07', 'O', 'Caja Chica', 'ef'), ('1.1.05', 'O', 'Tarjeta Visa', 'TJ'), "
            "('1.1.08', 'O', 'Tarjeta Naranja', 'TJ'), ('1.1.02', 'O', 'Valores a Depositar', 'CH'), "
            "('1.1.04', 'O', 'Banco Nación Cta. Cte.', 'DB'), ('2.1.03', 'O', 'Retención Ingresos Brutos', "
            "'RB'), ('4.1.01', 'O', 'Descuentos Otorgados', NULL)"));
    }

    static void Aplica(const QString &tcRecibo, const QString &recibo, const QString &tcDocumento,
                       const QString &documento)
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, "
                           "TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, "
                           "IMPORTE) VALUES ('C0001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
            nullptr,
            {tcRecibo, recibo, recibo.left(4), recibo.mid(4, 8), recibo.mid(12, 1), tcDocumento, documento,
             documento.left(4), documento.mid(4, 8), documento.mid(12, 1)}));
    }
    static void Asienta(const QString &tc, const QString &recibo, const Linea &l)
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, "
                           "[DEBE-HABER]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            nullptr,
            {tc, recibo.left(4), recibo.mid(4, 8), recibo.mid(12, 1), QString::fromLatin1(l.cuenta),
             l.importe, QString::fromLatin1(l.lado)}));
    }
};

class MediosDePago : public ReciboAplicado, public ::testing::WithParamInterface<Caso>
{
};

TEST_P(MediosDePago, TotalesEtiquetasYPie)
{
    const Caso &c = GetParam();
    const QString recibo = QStringLiteral("000100000123X");
    Aplica(QString::fromLatin1(c.tcRecibo), recibo, QString::fromLatin1(c.tcDocumento), kFactura);
    for (const Linea &l : c.lineas)
        Asienta(QString::fromLatin1(c.tcRecibo), recibo, l);
    // The customer's own line and a discount have no means of payment and are never read.
    Asienta(QString::fromLatin1(c.tcRecibo), recibo, {"C0001", 99999, "H"});
    Asienta(QString::fromLatin1(c.tcRecibo), recibo, {"4.1.01", 777, "D"});

    const MediosDePagoComprobante m =
        ObtieneMediosDePagoComprobante(QString::fromLatin1(c.tcDocumento), kFactura);
    EXPECT_EQ((QStringList{m.leyendaEfectivo, m.leyendaTarjeta, m.leyendaOtros, m.leyendaCheque}),
              (QStringList{QString::fromUtf8(c.leyendas[0]), QString::fromUtf8(c.leyendas[1]),
                           QString::fromUtf8(c.leyendas[2]), QString::fromUtf8(c.leyendas[3])}));
    EXPECT_EQ(m.totalEfectivo, Moneda(c.totales[0]));
    EXPECT_EQ(m.totalTarjeta, Moneda(c.totales[1]));
    EXPECT_EQ(m.totalOtros, Moneda(c.totales[2]));
    EXPECT_EQ(m.totalCheque, Moneda(c.totales[3]));
    EXPECT_EQ(FormulaPieDePagina(m, QString()), QString::fromUtf8(c.pie));
}

const Caso kCasos[] = {
    {"EfectivoYCheque",
     "FC",
     "CBCT",
     {{"1.1.01", 1000, "D"}, {"1.1.02", 500, "D"}},
     {"Caja", "", "", "Valores a Depositar"},
     {1000, 0, 0, 500},
     "PieDePagina = 'Su pago: Caja 1000     Valores a Depositar 500'"},
    {"ContadoBuscaElReciboProforma",
     "FP",
     "CBFP",
     {{"1.1.05", 2500, "D"}},
     {"", "Tarjeta Visa", "", ""},
     {0, 2500, 0, 0},
     "PieDePagina = 'Su pago:   Tarjeta Visa 2500    '"},
    // an invoice on account does not look at pro-forma receipts, nor a cash invoice at the others
    {"FacturaConReciboProforma",
     "FC",
     "CBFP",
     {{"1.1.01", 800, "D"}},
     {"", "", "", ""},
     {0, 0, 0, 0},
     "PieDePagina = '       '"},
    {"ContadoConReciboCorriente",
     "fp",
     "CBCT",
     {{"1.1.01", 800, "D"}},
     {"", "", "", ""},
     {0, 0, 0, 0},
     "PieDePagina = '       '"},
    {"DosCajasDistintas",
     "FC",
     "CBCT",
     {{"1.1.01", 300, "D"}, {"1.1.07", 200, "D"}},
     {"EFECTIVO", "", "", ""},
     {500, 0, 0, 0},
     "PieDePagina = 'Su pago: EFECTIVO 500      '"},
    {"LaUltimaCajaComoLaPrimera",
     "FC",
     "CBCT",
     {{"1.1.01", 300, "D"}, {"1.1.07", 200, "D"}, {"1.1.01", 100, "d"}},
     {"Caja", "", "", ""},
     {600, 0, 0, 0},
     "PieDePagina = 'Su pago: Caja 600      '"},
    {"ElHaberResta",
     "FC",
     "CBCT",
     {{"1.1.01", 1000, "D"}, {"1.1.01", 250, "H"}, {"1.1.08", 40, "X"}},
     {"Caja", "Tarjeta Naranja", "", ""},
     {750, -40, 0, 0},
     "PieDePagina = 'Su pago: Caja 750 Tarjeta Naranja -40    '"},
    {"EfectivoQueSeAnula",
     "FC",
     "CBCT",
     {{"1.1.01", 500, "D"}, {"1.1.01", 500, "H"}, {"1.1.02", 120, "D"}},
     {"Caja", "", "", "Valores a Depositar"},
     {0, 0, 0, 120},
     "PieDePagina = 'Su pago: Caja      Valores a Depositar 120'"},
    {"OtrosMediosDistintos",
     "FC",
     "CBCT",
     {{"1.1.04", 9000, "D"}, {"2.1.03", 180, "D"}},
     {"", "", "OTROS", ""},
     {0, 0, 9180, 0},
     "PieDePagina = 'Su pago:     OTROS 9180  '"},
};

INSTANTIATE_TEST_SUITE_P(Recibos, MediosDePago, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Only the first receipt found is shown; a document nobody paid gets nothing.
TEST_F(ReciboAplicado, ElPrimerReciboAplicadoONinguno)
{
    EXPECT_EQ(FormulaPieDePagina(ObtieneMediosDePagoComprobante(QStringLiteral("FC"), kFactura), QString()),
              QStringLiteral("PieDePagina = '       '"));
    const QString primero = QStringLiteral("000100000123X"), segundo = QStringLiteral("000100000124X");
    Aplica(QStringLiteral("CBCT"), primero, QStringLiteral("FC"), kFactura);
    Aplica(QStringLiteral("CBCT"), segundo, QStringLiteral("FC"), kFactura);
    Asienta(QStringLiteral("CBCT"), primero, {"1.1.01", 400, "D"});
    Asienta(QStringLiteral("CBCT"), segundo, {"1.1.05", 600, "D"});
    // another document of the same number and letter but another point of sale
    Aplica(QStringLiteral("CBCT"), segundo, QStringLiteral("FC"), QStringLiteral("000300000015A"));
    const MediosDePagoComprobante m = ObtieneMediosDePagoComprobante(QStringLiteral("FC"), kFactura);
    EXPECT_EQ(m.leyendaEfectivo, QStringLiteral("Caja"));
    EXPECT_EQ(m.totalEfectivo, Moneda(400));
    EXPECT_TRUE(m.leyendaTarjeta.isEmpty());
    EXPECT_EQ(m.totalTarjeta, Moneda());
}

// A database that cannot answer raises, for the print driver to report.
TEST_F(ReciboAplicado, UnaFallaDeLaBaseSeLevanta)
{
    base.ejecutar(QStringLiteral("DROP TABLE MV_APLICACION"));
    EXPECT_THROW(ObtieneMediosDePagoComprobante(QStringLiteral("FC"), kFactura), ErrorSistema);
}

} // namespace
