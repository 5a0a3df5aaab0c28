// What each line of a document is for VAT (a supply line by its stored rate and VAT, a task and an
// other concept by their amounts with and without VAT), the document's VAT by rate with its exempt and
// not-taxed amounts, and which documents B state the VAT they contain to a final consumer.

#include "IvaComprobante.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

namespace
{

Moneda M(double v)
{
    return Moneda::DesdeDouble(v);
}

const char *Nombre(ClaseIva c)
{
    switch (c) {
    case ClaseIva::Ninguna:
        return "Ninguna";
    case ClaseIva::Gravada:
        return "Gravada";
    case ClaseIva::Exenta:
        return "Exenta";
    case ClaseIva::NoGravada:
        return "NoGravada";
    case ClaseIva::SinAlicuota:
        return "SinAlicuota";
    }
    return "?";
}

enum class Linea { Insumo, Tarea, Concepto };

struct CasoLinea {
    const char *nombre;
    Linea linea;
    double a, b,
        c; // insumo: rate, VAT, net; tarea: total, price an hour, without VAT; concepto: amount, without
    ClaseIva clase;
    double alicuota, iva, neto;
};

void PrintTo(const CasoLinea &c, std::ostream *os)
{
    *os << c.nombre;
}

class IvaDeCadaLinea : public ::testing::TestWithParam<CasoLinea>
{
};

TEST_P(IvaDeCadaLinea, ClaseAlicuotaIvaYNeto)
{
    const CasoLinea &c = GetParam();
    const IvaLinea l = c.linea == Linea::Insumo  ? IvaDeInsumo(M(c.a), M(c.b), M(c.c))
                       : c.linea == Linea::Tarea ? IvaDeTarea(M(c.a), M(c.b), M(c.c))
                                                 : IvaDeConcepto(M(c.a), M(c.b));
    EXPECT_EQ(Nombre(l.clase), std::string(Nombre(c.clase)));
    EXPECT_EQ(l.alicuota, M(c.alicuota));
    EXPECT_EQ(l.iva, M(c.iva));
    EXPECT_EQ(l.neto, M(c.neto));
}

const CasoLinea kLineas[] = {
    // A supply line holds its rate and its VAT as the sales program stored them, rounded to the cent:
    // the VAT is never worked out again from the amount.
    {"insumo_21", Linea::Insumo, 21, 259.14, 1234, ClaseIva::Gravada, 21, 259.14, 1234},
    {"insumo_10_5", Linea::Insumo, 10.5, 129.69, 1235.14, ClaseIva::Gravada, 10.5, 129.69, 1235.14},
    {"insumo_27_devuelto", Linea::Insumo, 27, -27, -100, ClaseIva::Gravada, 27, -27, -100},
    {"insumo_exento", Linea::Insumo, 0, 0, 250, ClaseIva::Exenta, 0, 0, 250},
    {"insumo_sin_importe", Linea::Insumo, 0, 0, 0, ClaseIva::Ninguna, 0, 0, 0},
    // A line of quantity 0 states nothing, at whatever rate.
    {"insumo_cantidad_cero", Linea::Insumo, 27, 0, 0, ClaseIva::Ninguna, 0, 0, 0},
    // A rate the law does not have: the VAT the line holds is the document's plain VAT.
    {"insumo_tasa_100", Linea::Insumo, 100, 50, 50, ClaseIva::SinAlicuota, 0, 50, 0},
    {"insumo_tasa_19", Linea::Insumo, 19, 19, 100, ClaseIva::SinAlicuota, 0, 19, 0},
    // VAT without a rate is the document's plain VAT.
    {"insumo_iva_sin_tasa", Linea::Insumo, 0, 5, 100, ClaseIva::SinAlicuota, 0, 5, 0},
    // A task's VAT is the part of its total that its price with VAT adds.
    {"tarea_21", Linea::Tarea, 242, 121, 100, ClaseIva::Gravada, 21, 42, 200},
    {"tarea_10_5", Linea::Tarea, 110.5, 110.5, 100, ClaseIva::Gravada, 10.5, 10.5, 100},
    // A price rounded to the cent still tells its rate: 14520 / 12000 is 21 %, and so is 1210 / 1000.
    {"tarea_precio_redondeado", Linea::Tarea, 21780, 14520, 12000, ClaseIva::Gravada, 21, 3780, 18000},
    {"tarea_exenta", Linea::Tarea, 500, 250, 250, ClaseIva::Exenta, 0, 0, 500},
    {"tarea_sin_precio_sin_iva", Linea::Tarea, 500, 500, 0, ClaseIva::SinAlicuota, 0, 0, 0},
    // 500 / 400 is 25 %: no rate of the law.
    {"tarea_tasa_ajena", Linea::Tarea, 500, 500, 400, ClaseIva::SinAlicuota, 0, 100, 0},
    {"tarea_sin_total", Linea::Tarea, 0, 121, 100, ClaseIva::Ninguna, 0, 0, 0},
    {"concepto_10_5", Linea::Concepto, 110.5, 100, 0, ClaseIva::Gravada, 10.5, 10.5, 100},
    {"concepto_27", Linea::Concepto, 127, 100, 0, ClaseIva::Gravada, 27, 27, 100},
    {"concepto_2_5", Linea::Concepto, 102.5, 100, 0, ClaseIva::Gravada, 2.5, 2.5, 100},
    {"concepto_5", Linea::Concepto, 105, 100, 0, ClaseIva::Gravada, 5, 5, 100},
    // A discount tells its rate as its opposite does.
    {"concepto_descuento", Linea::Concepto, -12.1, -10, 0, ClaseIva::Gravada, 21, -2.1, -10},
    // A toll carries no VAT: not taxed.
    {"concepto_peaje", Linea::Concepto, 50, 50, 0, ClaseIva::NoGravada, 0, 0, 50},
    {"concepto_sin_cargo", Linea::Concepto, 0, 0, 0, ClaseIva::Ninguna, 0, 0, 0},
    {"concepto_tasa_ajena", Linea::Concepto, 115, 100, 0, ClaseIva::SinAlicuota, 0, 15, 0},
    {"concepto_solo_iva", Linea::Concepto, 21, 0, 0, ClaseIva::SinAlicuota, 0, 21, 0},
};

INSTANTIATE_TEST_SUITE_P(Iva, IvaDeCadaLinea, ::testing::ValuesIn(kLineas),
                         [](const ::testing::TestParamInfo<CasoLinea> &i) {
                             return std::string(i.param.nombre);
                         });

TEST(IvaComprobante, AlicuotaDeLaLeyDentroDeUnPunto)
{
    EXPECT_EQ(AlicuotaDeImportes(M(110), M(100)), M(10.5)); // 10 %
    EXPECT_EQ(AlicuotaDeImportes(M(111.5), M(100)), M(10.5));
    EXPECT_EQ(AlicuotaDeImportes(M(112), M(100)), M(-1)); // 12 %: no rate of the law
    EXPECT_EQ(AlicuotaDeImportes(M(100), M(100)), M(0));
    EXPECT_EQ(AlicuotaDeImportes(M(5), M(0)), M(-1));
}

// The summary: each rate once with its lines' VAT and net, the exempt and not-taxed amounts apart,
// and the other concepts only when the document's VAT holds them.
TEST(IvaComprobante, ResumenPorAlicuota)
{
    QVector<IvaLinea> lineas;
    for (int i = 0; i < 20; ++i) {
        lineas << IvaDeInsumo(M(21), M(259.14), M(1234));
        lineas << IvaDeInsumo(M(10.5), M(129.69), M(1235.14));
    }
    lineas << IvaDeInsumo(M(0), M(0), M(250)) << IvaDeTarea(M(500), M(500), M(0));
    const QVector<IvaLinea> conceptos{IvaDeConcepto(M(50), M(50)), IvaDeConcepto(M(127), M(100))};
    const ResumenIva r = ResumenDeIva(lineas, conceptos, M(5182.80 + 2593.80 + 27));
    ASSERT_TRUE(r.conceptosIncluidos);
    ASSERT_EQ(r.porAlicuota.size(), 3u);
    EXPECT_EQ(r.porAlicuota.at(M(21)).iva, M(5182.80));
    EXPECT_EQ(r.porAlicuota.at(M(21)).neto, M(24680));
    EXPECT_EQ(r.porAlicuota.at(M(21)).lineas, 20);
    EXPECT_EQ(r.porAlicuota.at(M(10.5)).iva, M(2593.80));
    EXPECT_EQ(r.porAlicuota.at(M(27)).iva, M(27));
    EXPECT_EQ(r.exento, M(250));
    EXPECT_EQ(r.noGravado, M(50));
    // In the order of the rates.
    EXPECT_EQ(r.porAlicuota.begin()->first, M(10.5));
}

TEST(IvaComprobante, UnConceptoInformativoNoEsDelComprobante)
{
    // A discount already in the prices, shown with its VAT, that the document's VAT does not hold.
    const QVector<IvaLinea> lineas{IvaDeInsumo(M(10.5), M(105), M(1000))};
    const QVector<IvaLinea> conceptos{IvaDeConcepto(M(11.05), M(10))};
    const ResumenIva informativo = ResumenDeIva(lineas, conceptos, M(105));
    EXPECT_FALSE(informativo.conceptosIncluidos);
    EXPECT_EQ(informativo.porAlicuota.at(M(10.5)).iva, M(105));
    EXPECT_EQ(informativo.porAlicuota.at(M(10.5)).neto, M(1000));
    // Held by the document's VAT (half a cent of rounding a line), it is.
    const ResumenIva incluido = ResumenDeIva(lineas, conceptos, M(106.04));
    EXPECT_TRUE(incluido.conceptosIncluidos);
    EXPECT_EQ(incluido.porAlicuota.at(M(10.5)).iva, M(106.05));
}

// The rows of a summary by rate, as "rate=VAT/net" in the rates' order.
QString Alicuotas(const ResumenIva &r)
{
    QStringList filas;
    for (const auto &[alicuota, tasa] : r.porAlicuota)
        filas << alicuota.TextoInvariante() + u'=' + tasa.iva.TextoInvariante() + u'/' +
                     tasa.neto.TextoInvariante();
    return filas.join(u' ');
}

// A discount shown for information changes no VAT row, whatever its sign: the document's VAT is that of
// its lines alone. One the document's VAT holds (that of lines and concepts together) counts.
TEST(IvaComprobante, UnDescuentoInformativoNoCambiaLasAlicuotas)
{
    const struct {
        const char *caso;
        IvaLinea linea, concepto;
        double ivaDocumento;
        bool incluido;
        const char *alicuotas;
    } casos[] = {
        // VAT 0 (an exempt sale) and a discount of -2,16 (-1,70 without VAT): no 27 % row of -0,46.
        {"iva_cero", IvaDeInsumo(M(0), M(0), M(100)), IvaDeConcepto(M(-2.16), M(-1.70)), 0, false, ""},
        // 100 + 21 and a discount of -121 (-100): the 21 % row stays 21 on 100.
        {"descuento_total", IvaDeInsumo(M(21), M(21), M(100)), IvaDeConcepto(M(-121), M(-100)), 21, false,
         "21=21/100"},
        // The same discount of -12,10 (-10) held by the document's VAT of 18,90: it counts.
        {"descuento_del_documento", IvaDeInsumo(M(21), M(21), M(100)), IvaDeConcepto(M(-12.1), M(-10)), 18.9,
         true, "21=18.9/90"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const ResumenIva r = ResumenDeIva({c.linea}, {c.concepto}, M(c.ivaDocumento));
        EXPECT_EQ(r.conceptosIncluidos, c.incluido);
        EXPECT_EQ(Alicuotas(r), QString::fromLatin1(c.alicuotas));
    }
}

// A task's amount without VAT is its total less the VAT its prices tell, as the foot counts it.
TEST(IvaComprobante, NetoDeUnaTarea)
{
    EXPECT_EQ(NetoDeTarea(M(1500), M(1500), M(1239.67)), M(1239.67));
    EXPECT_EQ(NetoDeTarea(M(3000), M(1500), M(1239.67)), M(2479.34));
    EXPECT_EQ(NetoDeTarea(M(3000), M(1500), M(1239.67)), IvaDeTarea(M(3000), M(1500), M(1239.67)).neto);
    // Without both prices the task does not tell its VAT: its total.
    EXPECT_EQ(NetoDeTarea(M(500), M(500), M(0)), M(500));
    EXPECT_EQ(NetoDeTarea(M(500), M(0), M(400)), M(500));
}

TEST(IvaComprobante, TransparenciaFiscalDelConsumidor)
{
    const QDate desde(2025, 4, 1);
    const struct {
        const char *letra;
        QDate fecha;
        const char *condicion, *descripcion;
        bool aplica;
    } casos[] = {
        {"B", desde, "5", "Consumidor Final", true},
        {"b", QDate(2026, 3, 22), "5", "", true},
        // A condition of another code described as a final consumer.
        {"B", QDate(2026, 3, 22), "CF", "CONSUMIDOR FINAL", true},
        {"B", desde.addDays(-1), "5", "Consumidor Final", false},
        {"A", QDate(2026, 3, 22), "5", "Consumidor Final", false},
        {"B", QDate(2026, 3, 22), "6", "Responsable Monotributo", false},
        {"B", QDate(), "5", "Consumidor Final", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TransparenciaFiscal(QString::fromLatin1(c.letra), c.fecha, QString::fromLatin1(c.condicion),
                                      QString::fromLatin1(c.descripcion)),
                  c.aplica)
            << c.letra << ' ' << c.fecha.toString().toStdString() << ' ' << c.descripcion;
}

} // namespace
