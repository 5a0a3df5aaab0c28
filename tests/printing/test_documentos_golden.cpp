// The demo company's documents printed through the print driver and our layouts: the buffer is
// filled as the composer fills it, the driver chooses forms, copies and formulas, and each copy is
// written down through the text canvas and compared with a reviewed reference in
// tests/printing/golden. A missing reference is written and the test fails until it is reviewed.
// One electronic invoice also goes to a real PDF, read back with pdftotext, and its QR is decoded
// from the printed page; so do a paid invoice with its payment footer, and receipts and payment orders
// with the buffer the receipt preparation fills.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ConfiguracionPrueba.h"
#include "DemoPrueba.h"
#include "EmpresaDemo.h"
#include "Formatos.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "ImpresionPrueba.h"
#include "LienzoTexto.h"
#include "MotorReportes.h"
#include "PdfTexto.h"
#include "ReferenciaTexto.h"
#include "ReportPages.h"
#include "Utilidades.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

const QDateTime kImpreso(QDate(2026, 4, 1), QTime(8, 30));

// The first invoice of the demo that a cash receipt paid.
const char *const kPagadaConRecibo = "EXISTS (SELECT 1 FROM MV_APLICACION p WHERE p.TC = 'CBCT' AND "
                                     "p.TCO_ORIGEN = 'FC' AND p.IDCOMPROBANTE_ORIGEN = c.IDCOMPROBANTE)";

QString CarpetaReferencias()
{
    return QStringLiteral(SUITE_SOURCE_DIR "/tests/printing/golden");
}

struct Documento {
    const char *nombre; // reference file
    const char *tc;
    const char *condicion; // which of the demo's documents
    int copias;            // "copias_efactura"
};

std::ostream &operator<<(std::ostream &o, const Documento &d)
{
    return o << d.nombre;
}

class DocumentosGolden : public ::testing::TestWithParam<Documento>
{
protected:
    static void SetUpTestSuite() { s_empresa = new DemoPrueba(true, QDate(2026, 3, 31), 40); }
    static void TearDownTestSuite() { delete s_empresa; }

    void SetUp() override { PreparaImpresion(*s_empresa, QStringLiteral("PC1|GOLDEN"), kImpreso); }
    void TearDown() override { TerminaImpresion(); }

    static QString Id(const char *tc, const char *condicion) { return IdDeDemo(tc, condicion); }

    static void Copias(int n)
    {
        gConexion.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'copias_efactura'"));
        gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'copias_efactura', ?)"),
            nullptr, {QString::number(n)});
    }

    // The demo's payment order copied once as a purchases one (OPG): header, applications and journal
    // lines. Its identifier, empty when the demo has no payment order to copy.
    static QString OrdenDeCompras()
    {
        const QString id = Id("PG", "c.RETSUSS_IMPORTE > 0");
        if (id.isEmpty() || !Id("OPG", "1 = 1").isEmpty())
            return id;
        const char *const copia[] = {
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
            "DOMICILIO, "
            "LOCALIDAD, CUIT, CONDIVA, IMPORTE, SALDO, RETGAN_IMPORTE, RETIVA_IMPORTE, RETIBR_IMPORTE, "
            "RETSUSS_IMPORTE, UNEGOCIO, USUARIO) "
            "SELECT 'OPG', IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, DOMICILIO, "
            "LOCALIDAD, "
            "CUIT, CONDIVA, IMPORTE, SALDO, RETGAN_IMPORTE, RETIVA_IMPORTE, RETIBR_IMPORTE, RETSUSS_IMPORTE, "
            "UNEGOCIO, USUARIO FROM MV_CPTE WHERE TC = 'PG' AND IDCOMPROBANTE = ?",
            "INSERT INTO MV_APLICACION (CUENTA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
            "IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, TC_PRINT, "
            "IDCOMPROBANTE_PRINT, "
            "IMPORTE, FECHA) "
            "SELECT CUENTA, 'OPG', IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
            "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, 'OPG', IDCOMPROBANTE_PRINT, IMPORTE, FECHA "
            "FROM MV_APLICACION WHERE TC = 'PG' AND IDCOMPROBANTE = ?",
            "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, FECHA, IMPORTE, [DEBE-HABER], "
            "DEBE, "
            "HABER, DETALLE, MONEDA, COTIZACION, CHPROPIO, NROCOMPROBANTEBANCARIO, IDBANCO, VENCIMIENTO) "
            "SELECT 'OPG', SUCURSAL, NUMERO, LETRA, CUENTA, FECHA, IMPORTE, [DEBE-HABER], DEBE, HABER, "
            "DETALLE, "
            "MONEDA, COTIZACION, CHPROPIO, NROCOMPROBANTEBANCARIO, IDBANCO, VENCIMIENTO "
            "FROM MV_ASIENTOS WHERE TC = 'PG' AND CONCAT(SUCURSAL, NUMERO, LETRA) = ?",
        };
        for (const char *sql : copia)
            if (!gConexion.Ejecutar(QString::fromLatin1(sql), nullptr, {id}))
                return QString();
        return id;
    }

    // The certificate formula of a withholding: its amount in words.
    static QStringList FormulasCertificado(const QVariant &retenido)
    {
        return {QStringLiteral("Prm_ImporteEnLetras = '") +
                    ImporteEnLetras(gUtilidades.ValorMoneda(retenido).Texto(2, false, LocaleSuite()), 0,
                                    QStringLiteral("Pesos")) +
                    u'\'',
                QString()};
    }

    // What `imprime` writes down through the embedded engine and then through the ODBC engine (the SQLite
    // ODBC driver on the same company file, with the functions our SQLite connections add): the same
    // text, buffer fill, bound statements and values read alike.
    static void PorOdbcComoPorElMotorEmbebido(const std::function<QString()> &imprime)
    {
        const QString embebido = imprime();
        ASSERT_FALSE(embebido.isEmpty());
        ASSERT_TRUE(s_empresa->ConectarPorOdbc())
            << gConexion.Conexion().Errors.Item(0).Description.toStdString();
        ComparaTextos(embebido, imprime());
        ASSERT_TRUE(s_empresa->Conectar());
    }

    static DemoPrueba *s_empresa;
};

DemoPrueba *DocumentosGolden::s_empresa = nullptr;

TEST_P(DocumentosGolden, CadaCopiaComoSuReferencia)
{
    const Documento d = GetParam();
    const QString id = Id(d.tc, d.condicion);
    ASSERT_FALSE(id.isEmpty()) << "la demostración no tiene ese comprobante";
    QString tc = QString::fromLatin1(d.tc);
    const ResultadoBuffer b = GeneraAuxiliarComprobante(tc, id);
    ASSERT_TRUE(b.Completo()) << b.Resumen().toStdString();
    Copias(d.copias);

    Escritura escritura;
    const ResultadoImpresion r = ImprimePorElDriver(escritura, QString::fromLatin1(d.tc), id);
    EXPECT_TRUE(r.Completo());
    ASSERT_EQ(escritura.copias.size(), d.copias);
    ComparaConReferencia(CarpetaReferencias(), QString::fromLatin1(d.nombre),
                         escritura.copias.join(QStringLiteral("\n== Copia\n")));
}

// The journal entries of an invoice on its date, each printed with the entry layout.
TEST_F(DocumentosGolden, AsientosDeUnaFactura)
{
    const QString id = Id("FC", "c.LETRA = 'A'");
    ASSERT_FALSE(id.isEmpty());
    const QString sucursal = id.left(4), numero = id.mid(4, 8), letra = id.mid(12, 1);
    // Only this invoice's lines: the receipts' entries stay for the other tests of the company.
    gConexion.Ejecutar(
        QStringLiteral(
            "DELETE FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?"),
        nullptr, {sucursal, numero, letra});
    ASSERT_TRUE(gConexion.Ejecutar(QStringLiteral(
        "INSERT INTO MA_CUENTAS (CODIGO, TIPO, DESCRIPCION) VALUES ('1.1.3.01', 'O', 'Deudores por "
        "ventas'), ('4.1.1.01', 'O', 'Ventas de carne'), ('2.1.4.01', 'O', 'IVA débito fiscal')")));
    const QString insercion = QStringLiteral(
        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, PERIODO, MES_OPERATIVO, [NUMERO "
        "ASIENTO], "
        "FECHA, DEBE, HABER, DETALLE) VALUES ('FC', ?, ?, ?, ?, 2026, 3, ?, '2026-03-24', ?, ?, ?)");
    struct Linea {
        const char *cuenta;
        int asiento;
        double debe, haber;
        const char *detalle;
    };
    for (const Linea &l :
         {Linea{"1.1.3.01", 118, 1210, 0, "Factura A a cuenta corriente"},
          Linea{"4.1.1.01", 118, 0, 1000, "Venta"}, Linea{"2.1.4.01", 118, 0, 210, "IVA 21 %"},
          Linea{"1.1.3.01", 119, 0, 10, "Redondeo"}, Linea{"4.1.1.01", 119, 10, 0, "Redondeo"}})
        ASSERT_TRUE(gConexion.Ejecutar(insercion, nullptr,
                                       {sucursal, numero, letra, QString::fromLatin1(l.cuenta), l.asiento,
                                        l.debe, l.haber, QString::fromUtf8(l.detalle)}));
    Escritura escritura;
    setSalidaReportes(&escritura);
    ImprimirAsientosComprobante(QStringLiteral("FC"), id, QStringLiteral("2026-03-24"), false);
    ASSERT_EQ(escritura.copias.size(), 2);
    EXPECT_EQ(escritura.reportes.value(0), QStringLiteral("Asientos"));
    ComparaConReferencia(CarpetaReferencias(), QStringLiteral("AsientosFactura"),
                         escritura.copias.join(QStringLiteral("\n== Asiento\n")));
}

TEST_F(DocumentosGolden, FacturaElectronicaEnPdfConSuQr)
{
    const QString id = Id("FC", "c.LETRA = 'B'");
    ASSERT_FALSE(id.isEmpty());
    QString tc = QStringLiteral("FC");
    ASSERT_TRUE(GeneraAuxiliarComprobante(tc, id).Completo());
    Copias(2);
    QTemporaryDir carpeta;
    carpeta.setAutoRemove(qEnvironmentVariableIsEmpty("CONSERVAR_PDF"));
    PdfPorCopia pdf;
    pdf.carpeta = carpeta.path();
    const ResultadoImpresion r = pdf.Imprime(tc, id);
    EXPECT_TRUE(r.Completo()) << gMotorReportes.UltimoError().toStdString();
    ASSERT_EQ(pdf.pdfs.size(), 2);

    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT c.NOMBRE, c.IMPORTE, e.CAE FROM MV_CPTE c JOIN MV_CPTE_ELECTRONICOS "
                       "e ON e.TC = c.TC AND e.IDCOMPROBANTE = c.IDCOMPROBANTE WHERE c.TC = 'FC' "
                       "AND c.IDCOMPROBANTE = ?"),
        rs, 0, 1, {id});
    ASSERT_FALSE(rs.Eof());
    const QString cliente = rs.Valor(0).toString(), cae = rs.Valor(2).toString();
    Recordset linea;
    gConexion.AbrirRecordset(QStringLiteral("SELECT DESCRIPCION FROM MV_CPTEINSUMOS WHERE TC = 'FC' AND "
                                            "IDCOMPROBANTE = ? ORDER BY RENGLON"),
                             linea, 0, 1, {id});
    ASSERT_FALSE(linea.Eof());
    const QString articulo = linea.Valor(0).toString();
    // What the customer reads, as pdftotext reads it back from the page painted.
    ComparaConReferencia(CarpetaReferencias(), QStringLiteral("FacturaBEnPdf"), TextoDePdf(pdf.pdfs[0]));
    const QString etiquetas[] = {QStringLiteral("ORIGINAL"), QStringLiteral("DUPLICADO")};
    for (int i = 0; i < 2; ++i) {
        const QString texto = TextoDePdf(pdf.pdfs[i]);
        for (const QString &buscado :
             {QStringLiteral("FACTURA"), QStringLiteral("Nº ") + id.left(4) + u'-' + id.mid(4, 8), cliente,
              articulo, QStringLiteral("Total: $"), QStringLiteral("Son: "), QStringLiteral("Pesos"),
              QStringLiteral("CAE Nº: ") + cae, etiquetas[i]})
            EXPECT_TRUE(texto.contains(buscado)) << buscado.toStdString() << " no está en la copia " << i + 1;
        EXPECT_FALSE(texto.contains(etiquetas[1 - i])) << i + 1;
    }

    // The QR as printed on the page decodes to the buffer's payload.
    QString error;
    const QString json = JsonDelQrImpreso(pdf.pdfs[0], carpeta.path(), &error);
    ASSERT_FALSE(json.isEmpty()) << error.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"nroCmp\":") + QString::number(id.mid(4, 8).toInt()) + u','))
        << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"codAut\":") + cae)) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"tipoCmp\":6,"))) << json.toStdString();
}

// An invoice a cash receipt paid shows at its foot how, with the configured legend after it.
TEST_F(DocumentosGolden, FacturaPagadaMuestraSuPagoEnElPdf)
{
    const QString id = Id("FC", kPagadaConRecibo);
    ASSERT_FALSE(id.isEmpty());
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT SUM(CASE s.[DEBE-HABER] WHEN 'D' THEN s.IMPORTE ELSE -s.IMPORTE END) FROM "
                       "MV_APLICACION p JOIN MV_ASIENTOS s ON s.TC = p.TC AND s.SUCURSAL = p.SUCURSAL AND "
                       "s.NUMERO = p.NUMERO AND s.LETRA = p.LETRA WHERE p.TC = 'CBCT' AND "
                       "p.IDCOMPROBANTE_ORIGEN = ? AND s.CUENTA = '1.1.01'"),
        rs, 0, 1, {id});
    ASSERT_FALSE(rs.Eof());
    const QString efectivo = gUtilidades.ValorMoneda(rs.Valor(0)).Texto(-1, false);
    QString tc = QStringLiteral("FC");
    ASSERT_TRUE(GeneraAuxiliarComprobante(tc, id).Completo());
    Copias(1);
    gConexion.Ejecutar(QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'LEYENDACOMPROBANTES', "
        "'Gracias por su compra')"));
    QTemporaryDir carpeta;
    carpeta.setAutoRemove(qEnvironmentVariableIsEmpty("CONSERVAR_PDF"));
    PdfPorCopia pdf;
    pdf.carpeta = carpeta.path();
    const ResultadoImpresion r = pdf.Imprime(tc, id);
    gConexion.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'LEYENDACOMPROBANTES'"));
    EXPECT_TRUE(r.Completo()) << gMotorReportes.UltimoError().toStdString();
    ASSERT_EQ(pdf.pdfs.size(), 1);
    const QString texto = TextoDePdf(pdf.pdfs[0]).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("Su pago: Caja ") + efectivo +
                               QStringLiteral(" -> (Gracias por "
                                              "su compra)")))
        << texto.toStdString();
    // The footer stands below the total, not over it.
    EXPECT_LT(texto.indexOf(QStringLiteral("Total: $")), texto.indexOf(QStringLiteral("Su pago:")));
}

// Receipts and payment orders of the demo company as the composer prints them: the buffer filled by
// the receipt preparation, then the print driver, each to a PDF read back with pdftotext.
struct Pago {
    const char *tc;
    const char *condicion; // which of the demo's documents
    const char *titulo;
    const char *totalRotulo;
};

QString Pesos(const QVariant &v)
{
    return gUtilidades.ValorMoneda(v).Texto(2, true);
}

TEST_F(DocumentosGolden, RecibosYOrdenesDePagoEnPdf)
{
    const Pago pagos[] = {
        // a customer's receipt paid with a cheque
        {"CB",
         "EXISTS (SELECT 1 FROM MV_ASIENTOS s WHERE s.TC = c.TC AND s.SUCURSAL = c.SUCURSAL AND s.NUMERO = "
         "c.NUMERO AND s.LETRA = c.LETRA AND s.CUENTA = '1.1.02') AND c.RETIBR_IMPORTE = 0",
         "RECIBO", "Total recibido: $ "},
        // a payment order with the four withholdings
        {"PG", "c.RETSUSS_IMPORTE > 0", "ORDEN DE PAGO", "Total pagado: $ "},
    };
    for (const Pago &p : pagos) {
        const QString tc = QString::fromLatin1(p.tc);
        const QString id = Id(p.tc, p.condicion);
        ASSERT_FALSE(id.isEmpty()) << p.tc;
        Recordset doc;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT NOMBRE, IMPORTE, RETGAN_IMPORTE, RETIVA_IMPORTE, "
                           "RETIBR_IMPORTE, RETSUSS_IMPORTE FROM MV_CPTE WHERE TC = ? AND "
                           "IDCOMPROBANTE = ?"),
            doc, 0, 1, {tc, id});
        ASSERT_FALSE(doc.Eof());
        QStringList buscados{
            QString::fromLatin1(p.titulo), QStringLiteral("N° ") + id.left(4) + u'-' + id.mid(4, 8),
            doc.Valor(0).toString(),       QString::fromLatin1(p.totalRotulo) + Pesos(doc.Valor(1)),
            QStringLiteral("ORIGINAL"),    QStringLiteral("DUPLICADO")};
        if (tc == QLatin1String("PG"))
            buscados << QStringLiteral("Retención de Ganancias: $ ") + Pesos(doc.Valor(2))
                     << QStringLiteral("Retención de IVA: $ ") + Pesos(doc.Valor(3))
                     << QStringLiteral("Retención de Ingresos Brutos: $ ") + Pesos(doc.Valor(4))
                     << QStringLiteral("Retención SUSS: $ ") + Pesos(doc.Valor(5));
        // Each applied document and each means of payment, as the journal keeps them.
        Recordset apl;
        gConexion.AbrirRecordset(QStringLiteral("SELECT TCO_ORIGEN, IDCOMPROBANTE_ORIGEN FROM MV_APLICACION "
                                                "WHERE TC = ? AND IDCOMPROBANTE = ?"),
                                 apl, 0, 1, {tc, id});
        for (; !apl.Eof(); apl.MoveNext())
            buscados << apl.Valor(0).toString() + u'-' + apl.Valor(1).toString();
        Recordset medios;
        gConexion.AbrirRecordset(
            QStringLiteral(
                "SELECT m.DESCRIPCION, s.NROCOMPROBANTEBANCARIO FROM MV_ASIENTOS s JOIN MA_CUENTAS m ON "
                "m.CODIGO = s.CUENTA WHERE s.TC = ? AND s.SUCURSAL = ? AND s.NUMERO = ? AND s.LETRA = ? "
                "AND m.MEDIODEPAGO IN ('EF', 'CH', 'DB', 'TJ')"),
            medios, 0, 1, {tc, id.left(4), id.mid(4, 8), id.mid(12, 1)});
        ASSERT_FALSE(medios.Eof()) << p.tc;
        for (; !medios.Eof(); medios.MoveNext()) {
            buscados << medios.Valor(0).toString();
            if (!medios.Valor(1).toString().isEmpty())
                buscados << medios.Valor(1).toString().toUpper();
        }

        const QStringList formulas = PreparaRecibo(tc, id);
        QTemporaryDir carpeta;
        carpeta.setAutoRemove(qEnvironmentVariableIsEmpty("CONSERVAR_PDF"));
        PdfPorCopia pdf;
        pdf.carpeta = carpeta.path();
        const ResultadoImpresion r = pdf.Imprime(tc, id, formulas);
        EXPECT_TRUE(r.Completo()) << p.tc << ' ' << gMotorReportes.UltimoError().toStdString();
        ASSERT_EQ(pdf.pdfs.size(), 1) << p.tc;
        const QString texto = TextoDePdf(pdf.pdfs[0]);
        // A long account name or number goes on in the next line of its column: each text whole, in
        // the order the page writes it.
        const QString enOrden = SinBlancos(TextoDePdfEnOrden(pdf.pdfs[0]));
        for (const QString &b : std::as_const(buscados))
            EXPECT_TRUE(enOrden.contains(SinBlancos(b))) << b.toStdString() << " no está en " << p.tc << ":\n"
                                                         << texto.toStdString();
        // one page per copy, the first the original
        EXPECT_EQ(texto.count(u'\f'), 2) << p.tc;
        EXPECT_LT(texto.indexOf(QStringLiteral("ORIGINAL")), texto.indexOf(QStringLiteral("DUPLICADO")));
    }
}

// A purchases payment order (OPG) prints with a layout of its own, whatever its letter.
TEST_F(DocumentosGolden, OrdenDePagoDeComprasComoSuReferencia)
{
    const QString id = OrdenDeCompras();
    ASSERT_FALSE(id.isEmpty());
    const QString tc = QStringLiteral("OPG");
    const QStringList formulas = PreparaRecibo(tc, id);
    Escritura escritura;
    const ResultadoImpresion r = ImprimePorElDriver(escritura, tc, id, formulas);
    EXPECT_TRUE(r.Completo());
    ASSERT_EQ(escritura.copias.size(), 1);
    EXPECT_EQ(escritura.reportes.value(0).toUpper(), QStringLiteral("OPG.RPT"));
    ComparaConReferencia(CarpetaReferencias(), QStringLiteral("OrdenDePagoDeCompras"),
                         escritura.copias.value(0));
}

// The withholding certificates of a demo payment order, as the composer prints them with the order:
// the order's type, the certificate's key and the withheld amount in words as the only formula.
TEST_F(DocumentosGolden, CertificadosDeRetencionComoSuReferencia)
{
    const QString id = Id("PG", "c.RETSUSS_IMPORTE > 0");
    ASSERT_FALSE(id.isEmpty());
    struct Certificado {
        const char *clave, *referencia, *columna;
    };
    const Certificado certificados[] = {
        {"RETIBR", "CertificadoIngresosBrutos", "RETIBR_IMPORTE"},
        {"RETIGAN", "CertificadoGanancias", "RETGAN_IMPORTE"},
        {"RETIVA", "CertificadoIVA", "RETIVA_IMPORTE"},
    };
    for (const Certificado &c : certificados) {
        SCOPED_TRACE(c.clave);
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT ") + QLatin1String(c.columna) +
                                     QStringLiteral(" FROM MV_CPTE WHERE TC = 'PG' AND IDCOMPROBANTE = ?"),
                                 rs, 0, 1, {id});
        ASSERT_FALSE(rs.Eof());
        ASSERT_GT(gUtilidades.ValorMoneda(rs.Valor(0)).ParteEntera(), 0);
        const QStringList formulas = FormulasCertificado(rs.Valor(0));
        Escritura escritura;
        const ResultadoImpresion r =
            ImprimePorElDriver(escritura, QStringLiteral("PG"), id, formulas, QString::fromLatin1(c.clave));
        EXPECT_TRUE(r.Completo());
        ASSERT_EQ(escritura.copias.size(), 1);
        EXPECT_EQ(escritura.reportes.value(0), QString::fromLatin1(c.clave));
        EXPECT_TRUE(escritura.copias[0].contains(QStringLiteral("Importe retenido: $ ") + Pesos(rs.Valor(0))))
            << escritura.copias[0].toStdString();
        ComparaConReferencia(CarpetaReferencias(), QString::fromLatin1(c.referencia),
                             escritura.copias.value(0));
    }
}

// Every copy of the document as the embedded engine writes it, through the ODBC engine.
TEST_P(DocumentosGolden, PorOdbcComoPorElMotorEmbebido)
{
    const Documento d = GetParam();
    const QString id = Id(d.tc, d.condicion);
    ASSERT_FALSE(id.isEmpty());
    PorOdbcComoPorElMotorEmbebido([&] {
        QString tc = QString::fromLatin1(d.tc);
        EXPECT_TRUE(GeneraAuxiliarComprobante(tc, id).Completo());
        Copias(d.copias);
        Escritura escritura;
        EXPECT_TRUE(ImprimePorElDriver(escritura, tc, id).Completo());
        return escritura.copias.join(QStringLiteral("\n== Copia\n"));
    });
}

// The other forms of the suite through the ODBC engine as through the embedded one: a credit note B,
// a receipt, a payment order and a purchases one, the three withholding certificates and the journal
// entries of a receipt.
TEST_F(DocumentosGolden, LosDemasFormulariosPorOdbcComoPorElMotorEmbebido)
{
    struct Forma {
        const char *nombre;
        const char *tc;
        QString id;
        enum { Comprobante, Recibo, Certificado, Asientos } clase;
        const char *reporte; // the certificate's key; the column of its amount
        const char *columna;
    };
    const QString ordenDePago = Id("PG", "c.RETSUSS_IMPORTE > 0");
    const QString recibo = Id("CB", "EXISTS (SELECT 1 FROM MV_ASIENTOS s WHERE s.TC = c.TC AND s.SUCURSAL = "
                                    "c.SUCURSAL AND s.NUMERO = c.NUMERO AND s.LETRA = c.LETRA)");
    const Forma formas[] = {
        {"NC-B", "NC", Id("NC", "c.LETRA = 'B'"), Forma::Comprobante, "", ""},
        {"CB", "CB", recibo, Forma::Recibo, "", ""},
        {"LiqOPG", "PG", ordenDePago, Forma::Recibo, "", ""},
        {"OPG", "OPG", OrdenDeCompras(), Forma::Recibo, "", ""},
        {"RETIBR", "PG", ordenDePago, Forma::Certificado, "RETIBR", "RETIBR_IMPORTE"},
        {"RETIGAN", "PG", ordenDePago, Forma::Certificado, "RETIGAN", "RETGAN_IMPORTE"},
        {"RETIVA", "PG", ordenDePago, Forma::Certificado, "RETIVA", "RETIVA_IMPORTE"},
        {"Asientos", "CB", recibo, Forma::Asientos, "", ""},
    };
    for (const Forma &f : formas) {
        SCOPED_TRACE(f.nombre);
        ASSERT_FALSE(f.id.isEmpty()) << "la demostración no tiene ese comprobante";
        const QString tc = QString::fromLatin1(f.tc);
        PorOdbcComoPorElMotorEmbebido([&] {
            Escritura escritura;
            switch (f.clase) {
            case Forma::Comprobante: {
                QString tipo = tc;
                EXPECT_TRUE(GeneraAuxiliarComprobante(tipo, f.id).Completo());
                Copias(1);
                EXPECT_TRUE(ImprimePorElDriver(escritura, tc, f.id).Completo());
                break;
            }
            case Forma::Recibo:
                EXPECT_TRUE(ImprimePorElDriver(escritura, tc, f.id, PreparaRecibo(tc, f.id)).Completo());
                break;
            case Forma::Certificado: {
                Recordset rs;
                gConexion.AbrirRecordset(
                    QStringLiteral("SELECT ") + QLatin1String(f.columna) +
                        QStringLiteral(" FROM MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
                    rs, 0, 1, {tc, f.id});
                EXPECT_TRUE(ImprimePorElDriver(escritura, tc, f.id, FormulasCertificado(rs.Valor(0)),
                                               QString::fromLatin1(f.reporte))
                                .Completo());
                break;
            }
            case Forma::Asientos: {
                Recordset rs;
                gConexion.AbrirRecordset(QStringLiteral("SELECT MIN(FECHA) FROM MV_ASIENTOS WHERE TC = ? AND "
                                                        "SUCURSAL = ? AND NUMERO = ? AND LETRA = ?"),
                                         rs, 0, 1, {tc, f.id.left(4), f.id.mid(4, 8), f.id.mid(12, 1)});
                setSalidaReportes(&escritura);
                ImprimirAsientosComprobante(
                    tc, f.id, rs.Valor(0).toDate().toString(QStringLiteral("yyyy-MM-dd")), false);
                break;
            }
            }
            EXPECT_FALSE(escritura.copias.isEmpty());
            return escritura.copias.join(QStringLiteral("\n== Copia\n"));
        });
    }
}

const Documento kDocumentos[] = {
    {"FacturaA", "FC",
     "c.LETRA = 'A' AND EXISTS (SELECT 1 FROM MV_CPTE_OBSERV o WHERE o.TC = c.TC AND "
     "o.IDCOMPROBANTE = c.IDCOMPROBANTE AND o.TIPO_OBS = 'OC')",
     2},
    {"FacturaB", "FC", "c.LETRA = 'B'", 1},
    {"NotaDeCreditoA", "NC", "c.LETRA = 'A'", 1},
    {"Remito", "RM", "1 = 1", 1},
    {"FacturaPagada", "FC", kPagadaConRecibo, 1},
};

INSTANTIATE_TEST_SUITE_P(Demo, DocumentosGolden, ::testing::ValuesIn(kDocumentos),
                         [](const ::testing::TestParamInfo<Documento> &i) {
                             return std::string(i.param.nombre);
                         });

} // namespace
