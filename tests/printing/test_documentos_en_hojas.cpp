// Documents as a customer or an accountant reads them, printed through the print driver to PDF and
// read back with pdftotext: one VAT line per rate, from the rate each line carries (also where the
// timber trade puts another value in that column); the foot whole on one page whatever the length of
// the invoice; a dollar invoice in its currency with the day's rate; a long name in capitals that
// prints over nothing; a receipt of 90 documents whose every page names its copy; observations of
// 2,500 characters whole.
//
// With CONSERVAR_PDF naming a folder, the PDFs are kept there to be looked at.

#include "ConexionDatos.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "GlobalesConfiguracion.h"
#include "ImpresionPrueba.h"
#include "PdfTexto.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

struct Renglon {
    double importe; // net, one unit
    double tasa;    // VAT rate, %
};

class DocumentosEnHojas : public DocumentosDeDemo
{
protected:
    DocumentosEnHojas() : DocumentosDeDemo(QStringLiteral("PC1|HOJAS")) {}

    void SetUp() override
    {
        DocumentosDeDemo::SetUp();
        m_modelo = IdDeDemo("FC", "c.LETRA = 'A'");
        ASSERT_FALSE(m_modelo.isEmpty());
    }
    void TearDown() override
    {
        gMaderera = false;
        DocumentosDeDemo::TearDown();
    }

    // A new A invoice numbered `numero`, the demo's first A invoice copied (customer, date, CAE) with
    // these lines, its net, VAT and total those of the lines.
    QString Factura(int numero, const QVector<Renglon> &renglones,
                    const QString &moneda = QStringLiteral("1"))
    {
        const QString id = m_modelo.left(4) + QStringLiteral("%1A").arg(numero, 8, 10, QLatin1Char('0'));
        Ejecuta(
            QStringLiteral(
                "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                "DOMICILIO, LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, SALDO, UNEGOCIO, "
                "USUARIO, CODCPTEAFIP, MONEDA) SELECT TC, ?, SUCURSAL, ?, LETRA, FECHA, CUENTA, NOMBRE, "
                "DOMICILIO, LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, 0, 0, 0, 0, UNEGOCIO, USUARIO, "
                "CODCPTEAFIP, ? FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
            {id, id.mid(4, 8), moneda, m_modelo});
        Ejecuta(
            QStringLiteral(
                "INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, VENCIMIENTO_CAE) SELECT TC, ?, "
                "CAE, VENCIMIENTO_CAE FROM MV_CPTE_ELECTRONICOS WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
            {id, m_modelo});
        Agrega(id, renglones, 0);
        return id;
    }

    // Lines `desde` + 1 on of invoice `id`; the header's amounts follow them.
    static void Agrega(const QString &id, const QVector<Renglon> &renglones, int desde)
    {
        for (int i = 0; i < renglones.size(); ++i) {
            const Renglon &r = renglones.at(i);
            const int n = desde + i + 1;
            Ejecuta(
                QStringLiteral(
                    "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, "
                    "IDUNIDAD, CANTIDAD, PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, IVA, UD_PR, IMPORTE_UD) "
                    "VALUES ('FC', ?, ?, ?, ?, 'KG', 1, ?, ?, ?, ?, ?, 'M3', 7.5)"),
                {id, n, QStringLiteral("ART%1").arg(r.tasa * 10), QStringLiteral("Artículo %1").arg(n),
                 r.importe, r.importe, r.importe, r.tasa, r.importe * r.tasa / 100});
        }
        Ejecuta(
            QStringLiteral(
                "UPDATE MV_CPTE SET NETO = (SELECT ISNULL(SUM(IMPORTE), 0) FROM MV_CPTEINSUMOS i WHERE i.TC "
                "= 'FC' AND "
                "i.IDCOMPROBANTE = MV_CPTE.IDCOMPROBANTE), IVA = (SELECT ISNULL(ROUND(SUM(IVA), 2), 0) FROM "
                "MV_CPTEINSUMOS i WHERE i.TC = 'FC' AND i.IDCOMPROBANTE = MV_CPTE.IDCOMPROBANTE) WHERE TC = "
                "'FC' AND IDCOMPROBANTE = ?"),
            {id});
        Ejecuta(
            QStringLiteral("UPDATE MV_CPTE SET IMPORTE = NETO + IVA, SALDO = NETO + IVA WHERE TC = 'FC' AND "
                           "IDCOMPROBANTE = ?"),
            {id});
    }

    // The buffer filled as the composer fills it, then the first copy to a PDF named `nombre`.
    QString Imprime(const QString &tc, const QString &id, const QString &nombre,
                    const QStringList &formulas = {})
    {
        QString t = tc;
        if (formulas.isEmpty()) {
            const ResultadoBuffer b = GeneraAuxiliarComprobante(t, id);
            EXPECT_TRUE(b.Completo()) << b.Resumen().toStdString();
        }
        return ImprimeEnPdf(tc, id, nombre, formulas);
    }

    static QString Importe(const QVariant &v) { return gUtilidades.ValorMoneda(v).Texto(2, true); }

    // The date of invoice `id`.
    static QDate Fecha(const QString &id)
    {
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT FECHA FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?"), rs, 0, 1,
            {id});
        return rs.Eof() ? QDate() : rs.Valor(0).toDate();
    }

    QString m_modelo;
};

// The VAT lines of a printed invoice: rate -> amount, as the page shows them.
QMap<QString, QString> LineasDeIva(const QString &texto, const QString &moneda = QStringLiteral("$"))
{
    QMap<QString, QString> out;
    static const QRegularExpression re(QStringLiteral("IVA ([0-9,]+) %: (\\S+) ([0-9.]+,[0-9]{2})"));
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(2), moneda) << m.captured(0).toStdString();
        EXPECT_FALSE(out.contains(m.captured(1))) << "dos líneas de " << m.captured(1).toStdString();
        out.insert(m.captured(1), m.captured(3));
    }
    return out;
}

double Numero(QString importe)
{
    return importe.remove(u'.').replace(u',', u'.').toDouble();
}

// One VAT line per rate, each with its own amount, adding up to the document's VAT; in the timber
// trade the supply rows carry the amount per unit where the rate would be, and the rate still comes
// from the line.
TEST_F(DocumentosEnHojas, UnaLineaDeIvaPorAlicuota)
{
    const struct Caso {
        const char *nombre;
        bool maderera;
        QVector<Renglon> renglones; // empty: the demo's invoice A
        QMap<QString, QString> esperado;
    } casos[] = {
        {"dos_alicuotas", false, {{100, 21}, {200, 10.5}}, {{"10,5", "21,00"}, {"21", "21,00"}}},
        {"maderera",
         true,
         {{100, 21}, {200, 10.5}, {1000, 27}},
         {{"10,5", "21,00"}, {"21", "21,00"}, {"27", "270,00"}}},
        {"demo", false, {}, {}},
    };
    int numero = 9101;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        gMaderera = c.maderera;
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MADERERA'"));
        if (c.maderera)
            Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                                   "'MADERERA', 'SI')"));
        const QString id = c.renglones.isEmpty() ? m_modelo : Factura(numero++, c.renglones);
        const QString texto = TextoDePdf(Imprime(QStringLiteral("FC"), id, QString::fromLatin1(c.nombre)));
        ASSERT_FALSE(texto.isEmpty());
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT IVA, NETO FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?"), rs, 0, 1,
            {id});
        ASSERT_FALSE(rs.Eof());
        const QMap<QString, QString> lineas = LineasDeIva(texto);
        // The demo company sells at 10,5 %: one line, the whole VAT of the document.
        const QMap<QString, QString> esperado =
            c.renglones.isEmpty() ? QMap<QString, QString>{{QStringLiteral("10,5"), Importe(rs.Valor(0))}}
                                  : c.esperado;
        EXPECT_EQ(lineas, esperado) << texto.toStdString();
        double suma = 0;
        for (const QString &v : lineas)
            suma += Numero(v);
        EXPECT_NEAR(suma, rs.Valor(0).toDouble(), 0.005);
        EXPECT_TRUE(texto.contains(QStringLiteral("Subtotal: $ ") + Importe(rs.Valor(1))))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("IVA 7,5"))) << "el importe por unidad no es una alícuota";
        EXPECT_FALSE(texto.contains(QStringLiteral("Son:  "))) << "un solo blanco después de Son:";
    }
    Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MADERERA'"));
}

struct Tarea {
    int minutos;
    double valorHora;       // with VAT
    double valorHoraSinIva; // 0: the task does not say its VAT
};

struct Concepto {
    const char *texto;
    double importe; // with VAT
    double sinIva;
};

// Tasks and other concepts of invoice `id`; its net, VAT and total as the program that made it set
// them.
void AgregaTareasYConceptos(const QString &id, const QVector<Tarea> &tareas,
                            const QVector<Concepto> &conceptos)
{
    int n = 0;
    for (const Tarea &t : tareas)
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral("INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, HORAS, "
                           "VALORHORA, TOTAL, VALORHORA_S_IVA) VALUES ('FC', ?, ?, ?, ?, ?, ?, ?)"),
            nullptr,
            {id, QString::number(++n), QStringLiteral("Tarea %1").arg(n), t.minutos, t.valorHora,
             t.minutos / 60.0 * t.valorHora, t.valorHoraSinIva}));
    for (const Concepto &c : conceptos)
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral("INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION, IMPORTE, "
                           "IMPORTE_S_IVA) VALUES ('FC', ?, 'OC', ?, ?, ?)"),
            nullptr, {id, QString::fromUtf8(c.texto), c.importe, c.sinIva}));
}

// The plain VAT line of a printed invoice, the VAT no rate accounts for; empty without one.
QString LineaDeIvaSinAlicuota(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("IVA: \\$ (-?[0-9.]+,[0-9]{2})"));
    const auto m = re.match(texto);
    EXPECT_FALSE(re.match(texto, m.capturedEnd()).hasMatch()) << "dos líneas de IVA sin alícuota";
    return m.captured(1);
}

qint64 Centavos(const QString &importe)
{
    return std::llround(Numero(importe) * 100);
}

// Invoices A that mix supply lines of two rates with tasks and other concepts, with and without VAT:
// every line whose rate its amounts tell joins that rate's line, each rate once; the VAT no rate
// explains is one plain line; a concept shown for information (its VAT not in the document's) adds
// nothing; the lines add up to the document's VAT to the cent, however it rounded; no line of zero.
TEST_F(DocumentosEnHojas, LasLineasDeIvaSumanElIvaDelComprobante)
{
    const struct Caso {
        const char *nombre;
        QVector<Renglon> renglones;
        QVector<Tarea> tareas;
        QVector<Concepto> conceptos;
        double netoDocumento, ivaDocumento; // as the program that made the document stored them
        QMap<QString, QString> alicuotas;
        const char *sinAlicuota; // the plain line's amount, or ""
    } casos[] = {
        {"insumos_tareas_y_conceptos",
         {{100, 21}, {200, 10.5}},
         {{120, 121, 100}},
         {{"Flete a General Pico", 110.5, 100}, {"Flete de vuelta (sin cargo)", 0, 0}},
         100 + 200 + 200 + 100,
         21 + 21 + 42 + 10.5,
         {{"10,5", "31,50"}, {"21", "63,00"}},
         ""},
        {"concepto_informativo",
         {{1000, 10.5}},
         {},
         {{"Bonificación 1% por pago a término (incluida en el total)", 11.05, 10}},
         1000,
         105,
         {{"10,5", "105,00"}},
         ""},
        {"tarea_sin_iva_conocido",
         {{100, 21}},
         {{60, 500, 0}},
         {},
         100 + 413.22,
         21 + 86.78,
         {{"21", "21,00"}},
         "86,78"},
        // Five lines whose VAT the program rounded one by one: 840,24, where the rates' own rounding
        // gives 630,19 + 210,06.
        {"redondeo_por_renglon",
         {{1000.30, 21}, {1000.30, 21}, {1000.30, 10.5}, {1000.30, 21}, {1000.30, 10.5}},
         {},
         {},
         5001.50,
         840.24,
         {{"10,5", "210,06"}, {"21", "630,18"}},
         ""},
        {"sin_insumos",
         {},
         {{60, 110.5, 100}},
         {{"Seguro de la carga", 127, 100}},
         100 + 100,
         10.5 + 27,
         {{"10,5", "10,50"}, {"27", "27,00"}},
         ""},
        {"concepto_sin_iva", {{100, 21}}, {}, {{"Peaje", 50, 50}}, 100 + 50, 21, {{"21", "21,00"}}, ""},
        // A supply line at a rate the law does not have: its VAT is the plain line's, no line of 19 %.
        {"alicuota_que_la_ley_no_tiene",
         {{100, 21}, {100, 19}},
         {},
         {},
         200,
         21 + 19,
         {{"21", "21,00"}},
         "19,00"},
    };
    int numero = 9601;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString id = Factura(numero++, c.renglones);
        AgregaTareasYConceptos(id, c.tareas, c.conceptos);
        Ejecuta(QStringLiteral("UPDATE MV_CPTE SET NETO = ?, IVA = ?, IMPORTE = ?, SALDO = ? WHERE TC = 'FC' "
                               "AND IDCOMPROBANTE = ?"),
                {c.netoDocumento, c.ivaDocumento, c.netoDocumento + c.ivaDocumento,
                 c.netoDocumento + c.ivaDocumento, id});
        const QString texto = TextoDePdf(Imprime(QStringLiteral("FC"), id, QString::fromLatin1(c.nombre)));
        ASSERT_FALSE(texto.isEmpty());
        const QMap<QString, QString> lineas = LineasDeIva(texto);
        EXPECT_EQ(lineas, c.alicuotas) << texto.toStdString();
        const QString sinAlicuota = LineaDeIvaSinAlicuota(texto);
        EXPECT_EQ(sinAlicuota, QString::fromLatin1(c.sinAlicuota)) << texto.toStdString();
        qint64 suma = sinAlicuota.isEmpty() ? 0 : Centavos(sinAlicuota);
        for (const QString &v : lineas) {
            EXPECT_GT(Centavos(v), 0) << "una línea de IVA en cero o negativa";
            suma += Centavos(v);
        }
        EXPECT_EQ(suma, std::llround(c.ivaDocumento * 100)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("IVA[^\\n]*: \\$ -?0,00"))))
            << texto.toStdString();
    }
}

// Invoices of every length from 20 lines to well past two page breaks: the words, amounts, VAT, total,
// QR, CAE and "Comprobante autorizado" are on one page, and a page holding only them has no column
// titles.
TEST_F(DocumentosEnHojas, ElPieNuncaSeParte)
{
    const QString id = Factura(9201, {});
    int hechas = 0, paginasMaximas = 0, pieSolo = 0;
    for (int n = 20; n <= 128; n += 4) {
        SCOPED_TRACE(n);
        QVector<Renglon> nuevos(n - hechas, Renglon{1000, 10.5});
        Agrega(id, nuevos, hechas);
        hechas = n;
        const QString texto =
            TextoDePdf(Imprime(QStringLiteral("FC"), id, QStringLiteral("largo_%1").arg(n)));
        ASSERT_FALSE(texto.isEmpty());
        const QStringList hojas = texto.split(u'\f', Qt::SkipEmptyParts);
        paginasMaximas = qMax(paginasMaximas, int(hojas.size()));
        int conPie = -1;
        for (int h = 0; h < hojas.size(); ++h) {
            if (hojas.at(h).contains(QStringLiteral("Son: ")))
                conPie = h;
            // Column titles only over rows.
            EXPECT_EQ(hojas.at(h).contains(QStringLiteral("Precio unit.")),
                      hojas.at(h).contains(QStringLiteral("Artículo ")))
                << "hoja " << h + 1 << ":\n"
                << hojas.at(h).toStdString();
        }
        ASSERT_GE(conPie, 0) << texto.toStdString();
        for (const char *parte : {"Subtotal: $", "IVA 10,5 %: $", "Total: $",
                                  "CAE Nº:", "Vencimiento del CAE", "Comprobante autorizado"})
            EXPECT_TRUE(hojas.at(conPie).contains(QString::fromUtf8(parte)))
                << parte << " no está en la hoja " << conPie + 1 << " con las palabras";
        pieSolo += hojas.at(conPie).contains(QStringLiteral("Artículo ")) ? 0 : 1;
        EXPECT_EQ(int(texto.count(QRegularExpression(QStringLiteral("Artículo \\d+")))), n);
    }
    EXPECT_GE(paginasMaximas, 3);
    EXPECT_GT(pieSolo, 0) << "some length moves the whole foot to a page of its own";
}

// A dollar invoice: its amounts in U$S, as ta_monedas names the currency, the words in dollars, and
// the rate of the document's day that its QR carries.
TEST_F(DocumentosEnHojas, UnaFacturaEnDolares)
{
    const QString id = Factura(9301, {{1000, 21}}, QStringLiteral("2"));
    const QDate fecha = Fecha(id);
    ASSERT_TRUE(fecha.isValid());
    // An older quotation of the same day, then the newest.
    Ejecuta(
        QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA, MONEDA2) VALUES (?, 1, 1040), (?, 1, "
                       "1050.5)"),
        {fecha.toString(QStringLiteral("yyyy-MM-dd 09:00:00")),
         fecha.toString(QStringLiteral("yyyy-MM-dd 15:30:00"))});
    const QString texto = TextoDePdf(Imprime(QStringLiteral("FC"), id, QStringLiteral("dolares")));
    ASSERT_FALSE(texto.isEmpty());
    const QString plano = texto.simplified();
    for (const QString &buscado :
         {QStringLiteral("Importes en Dólares (U$S)"),
          QStringLiteral("Cotización del día ") + fecha.toString(QStringLiteral("dd/MM/yyyy")) +
              QStringLiteral(": $ 1.050,50"),
          QStringLiteral("Subtotal: U$S 1.000,00"), QStringLiteral("IVA 21 %: U$S 210,00"),
          QStringLiteral("Total: U$S 1.210,00"), QStringLiteral("Dólares")})
        EXPECT_TRUE(plano.contains(buscado)) << buscado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(plano.contains(QStringLiteral("Total: $"))) << texto.toStdString();
    // A peso invoice says nothing of currencies.
    const QString pesos =
        TextoDePdf(Imprime(QStringLiteral("FC"), Factura(9302, {{1000, 21}}), QStringLiteral("pesos")));
    EXPECT_TRUE(pesos.contains(QStringLiteral("Total: $ 1.210,00"))) << pesos.toStdString();
    EXPECT_FALSE(pesos.contains(QStringLiteral("Importes en"))) << pesos.toStdString();
    EXPECT_FALSE(pesos.contains(QStringLiteral("Cotización"))) << pesos.toStdString();
}

// A currency besides the dollar: its amounts in its own symbol and the rate of the document's day from
// the column of its code, which the company's table of quotations has beside the dollar's.
TEST_F(DocumentosEnHojas, UnaFacturaEnEurosConSuCotizacion)
{
    Ejecuta(
        QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION, SIMBOLO) VALUES ('3', 'Euros', 'EUR')"));
    Ejecuta(QStringLiteral("ALTER TABLE TA_COTIZACION ADD MONEDA3 MONEY"));
    const QString id = Factura(9311, {{1000, 21}}, QStringLiteral("3"));
    const QDate fecha = Fecha(id);
    ASSERT_TRUE(fecha.isValid());
    Ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA, MONEDA2, MONEDA3) VALUES (?, 1, "
                           "1050.5, 1210.25)"),
            {fecha.toString(QStringLiteral("yyyy-MM-dd 16:00:00"))});
    const QString plano = TextoDePdf(Imprime(QStringLiteral("FC"), id, QStringLiteral("euros"))).simplified();
    ASSERT_FALSE(plano.isEmpty());
    for (const QString &buscado :
         {QStringLiteral("Importes en Euros (EUR)"),
          QStringLiteral("Cotización del día ") + fecha.toString(QStringLiteral("dd/MM/yyyy")) +
              QStringLiteral(": $ 1.210,25"),
          QStringLiteral("IVA 21 %: EUR 210,00"), QStringLiteral("Total: EUR 1.210,00")})
        EXPECT_TRUE(plano.contains(buscado)) << buscado.toStdString() << "\n" << plano.toStdString();
    EXPECT_FALSE(plano.contains(QStringLiteral("1.050,50"))) << "la cotización de otra moneda";
}

// Word boxes of a page that cover each other: texts printed over texts.
QStringList Encimadas(const QList<PalabraPdf> &palabras)
{
    QStringList out;
    for (int i = 0; i < palabras.size(); ++i) {
        for (int j = i + 1; j < palabras.size(); ++j) {
            const PalabraPdf &a = palabras.at(i), &b = palabras.at(j);
            if (a.pagina != b.pagina)
                break;
            // Half a point of tolerance: letters of one line touch at their sides.
            if (a.caja.adjusted(0.5, 0.5, -0.5, -0.5).intersects(b.caja.adjusted(0.5, 0.5, -0.5, -0.5)))
                out << a.texto + QStringLiteral(" / ") + b.texto;
        }
    }
    return out;
}

// A customer's name of 100 capitals, as the tax registry gives names: it wraps within its room, the
// account code and the tax number whole, and no text covers another, on the invoice and the receipt.
TEST_F(DocumentosEnHojas, UnNombreLargoEnMayusculasNoPisaNada)
{
    const QString nombre =
        QStringLiteral("FRIGORIFICO MATADERO REGIONAL DEL NOROESTE PAMPEANO SOCIEDAD ANONIMA "
                       "COMERCIAL INDUSTRIAL AGROPECUAR");
    ASSERT_GE(nombre.size(), 98);
    ASSERT_LE(nombre.size(), 100);
    const QString id = Factura(9401, {{1000, 21}, {500, 10.5}});
    Ejecuta(QStringLiteral("UPDATE MV_CPTE SET NOMBRE = ? WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
            {nombre, id});
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT CUENTA, CUIT FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?"), rs, 0, 1,
        {id});
    ASSERT_FALSE(rs.Eof());
    const QString pdf = Imprime(QStringLiteral("FC"), id, QStringLiteral("nombre_largo"));
    const QList<PalabraPdf> palabras = PalabrasDePdf(pdf);
    ASSERT_FALSE(palabras.isEmpty());
    EXPECT_EQ(Encimadas(palabras), QStringList());
    const QString texto = TextoDePdf(pdf).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("(") + rs.Valor(0).toString() + u')')) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CUIT: ") + rs.Valor(1).toString())) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("..."))) << texto.toStdString();
    QString leido;
    for (const PalabraPdf &p : palabras)
        leido += p.texto + u' ';
    EXPECT_TRUE(leido.contains(nombre)) << leido.toStdString();
}

// A receipt applying 90 documents, in two copies of two pages or more each: every page names its copy
// and counts its pages within that copy.
TEST_F(DocumentosEnHojas, CadaHojaDelReciboDiceSuCopia)
{
    const QString id = IdDeDemo("CB", "EXISTS (SELECT 1 FROM MV_APLICACION p WHERE p.TC_PRINT = c.TC AND "
                                      "p.IDCOMPROBANTE_PRINT = c.IDCOMPROBANTE)");
    ASSERT_FALSE(id.isEmpty());
    // 89 documents more, each applied with an amount of its own.
    for (int i = 1; i <= 89; ++i)
        Ejecuta(QStringLiteral(
                    "INSERT INTO MV_APLICACION (CUENTA, TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                    "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, IMPORTE, "
                    "FECHA) "
                    "SELECT TOP 1 CUENTA, TC, IDCOMPROBANTE, 'FC', ?, '0009', ?, 'A', TC_PRINT, "
                    "IDCOMPROBANTE_PRINT, "
                    "?, FECHA FROM MV_APLICACION WHERE TC_PRINT = 'CB' AND IDCOMPROBANTE_PRINT = ? AND "
                    "TCO_ORIGEN = 'FC'"),
                {QStringLiteral("0009%1A").arg(i, 8, 10, QLatin1Char('0')),
                 QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), 100 + i, id});
    const QStringList formulas = PreparaRecibo(QStringLiteral("CB"), id);
    const QString pdf = Imprime(QStringLiteral("CB"), id, QStringLiteral("recibo_90"), formulas);
    const QString texto = TextoDePdf(pdf);
    ASSERT_FALSE(texto.isEmpty());
    const QStringList hojas = texto.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(hojas.size(), 4);
    ASSERT_EQ(hojas.size() % 2, 0);
    const int porCopia = int(hojas.size()) / 2;
    static const QRegularExpression pie(
        QStringLiteral("(ORIGINAL|DUPLICADO)\\s+Página (\\d+) de (\\d+)\\s*$"));
    for (int h = 0; h < hojas.size(); ++h) {
        const auto m = pie.match(hojas.at(h));
        ASSERT_TRUE(m.hasMatch()) << "hoja " << h + 1 << ":\n" << hojas.at(h).toStdString();
        EXPECT_EQ(m.captured(1), h < porCopia ? QStringLiteral("ORIGINAL") : QStringLiteral("DUPLICADO"))
            << h + 1;
        EXPECT_EQ(m.captured(2).toInt(), h % porCopia + 1) << h + 1;
        EXPECT_EQ(m.captured(3).toInt(), porCopia) << h + 1;
    }
    EXPECT_EQ(Encimadas(PalabrasDePdf(pdf)), QStringList());
}

// A header and a footer observation of 2,500 characters each are printed whole, in order.
TEST_F(DocumentosEnHojas, UnaObservacionDe2500CaracteresEntera)
{
    const QString id = Factura(9501, {{1000, 21}});
    QString encabezado, pie;
    for (int i = 1; encabezado.size() < 2500; ++i)
        encabezado +=
            QStringLiteral("Frase %1 del encabezado, que se entrega con autorización del cliente. ").arg(i);
    for (int i = 1; pie.size() < 2500; ++i)
        pie += QStringLiteral("Condición %1 del pie: conserve la cadena de frío. ").arg(i);
    encabezado = encabezado.left(2500).trimmed();
    pie = pie.left(2500).trimmed();
    Ejecuta(QStringLiteral(
                "INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION) VALUES ('FC', ?, "
                "'EN', ?), ('FC', ?, 'PP', ?)"),
            {id, encabezado, id, pie});
    const QString texto =
        TextoDePdf(Imprime(QStringLiteral("FC"), id, QStringLiteral("observacion"))).simplified();
    ASSERT_FALSE(texto.isEmpty());
    const qsizetype enc = texto.indexOf(QStringLiteral("Observaciones: ") + encabezado);
    EXPECT_GE(enc, 0) << texto.toStdString();
    const qsizetype p = texto.indexOf(pie);
    EXPECT_GT(p, enc) << texto.toStdString();
    // Nothing else among their words.
    EXPECT_TRUE(SinBlancos(texto).contains(SinBlancos(encabezado))) << texto.toStdString();
    EXPECT_TRUE(SinBlancos(texto).contains(SinBlancos(pie))) << texto.toStdString();
}

} // namespace
