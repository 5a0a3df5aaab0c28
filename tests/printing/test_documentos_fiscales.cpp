// What an accountant and the tax rules ask of a printed document, on new documents written as a sales
// program stores them (each line's VAT rounded to the cent and stored; the header's net, VAT and total
// the lines' sums), printed through the print driver to PDF and read back with pdftotext; every
// expected figure comes from SQL over the company file:
// - each rate's VAT is the sum of the VAT its lines hold, however each line rounded;
// - a dollar invoice of a day without quotation is prepared and its QR carries rate 1;
// - the driver prints no document whose buffer the fill did not leave whole, and says so;
// - debit notes A and B print; an A document states its taxed net per rate and its exempt amount apart;
//   an invoice B to a final consumer states the VAT it contains and the regime's legend;
// - a credit note names the invoices it corrects.
//
// With CONSERVAR_PDF naming a folder, the PDFs are kept there to be looked at.

#include "ConexionDatos.h"
#include "DialogosPrueba.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "ImpresionPrueba.h"
#include "PdfTexto.h"
#include "ReportLayout.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class DocumentosFiscales : public DocumentosDeDemo
{
protected:
    DocumentosFiscales() : DocumentosDeDemo(QStringLiteral("PC1|FISCALES")) {}

    static QString Importe(const QVariant &v) { return gUtilidades.ValorMoneda(v).Texto(2, true); }
};

// The lines "IVA <rate> %: $ <amount>" of a page: rate -> amount.
QMap<QString, QString> LineasDeIva(const QString &texto)
{
    QMap<QString, QString> out;
    static const QRegularExpression re(QStringLiteral("IVA ([0-9,]+) %: \\$ ([0-9.]+,[0-9]{2})"));
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        EXPECT_FALSE(out.contains(m.captured(1))) << "dos líneas de " << m.captured(1).toStdString();
        out.insert(m.captured(1), m.captured(2));
    }
    return out;
}

// What the document's lines hold by rate, by SQL: rate (as the form writes it) -> (VAT, net).
QMap<QString, QPair<QString, QString>> PorTasa(const QString &tc, const QString &id)
{
    QMap<QString, QPair<QString, QString>> out;
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TASAIVA, SUM(IVA), SUM(IMPORTE) FROM MV_CPTEINSUMOS WHERE "
                       "TC = ? AND IDCOMPROBANTE = ? AND TASAIVA > 0 GROUP BY TASAIVA"),
        rs, 0, 1, {tc, id});
    for (; !rs.Eof(); rs.MoveNext())
        out.insert(FormatoValor(rs.Valor(0), QStringLiteral("cantidad")),
                   {gUtilidades.ValorMoneda(rs.Valor(1)).Texto(2, true),
                    gUtilidades.ValorMoneda(rs.Valor(2)).Texto(2, true)});
    return out;
}

// Forty lines at two rates, the VAT of each rounded up on some lines and down on others: each rate's
// line is what its lines hold, which is not its net at its rate; nothing is left to the plain line.
TEST_F(DocumentosFiscales, CadaAlicuotaEsElIvaQueGuardanSusRenglones)
{
    QVector<RenglonVenta> renglones;
    for (int i = 0; i < 10; ++i)
        renglones << RenglonVenta{1234.02, 21} << RenglonVenta{1234.07, 21}      // 259,1442 down, 259,1547 up
                  << RenglonVenta{1235.15, 10.5} << RenglonVenta{1235.40, 10.5}; // 129,69075 down, 129,717 up
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9701, renglones);
    // The rates' VAT worked out again from their nets is not what the lines hold.
    const double calculado = Valor(QStringLiteral("SELECT ROUND(SUM(IMPORTE * TASAIVA / 100), 2) FROM "
                                                  "MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = ? AND "
                                                  "TASAIVA = 21"),
                                   {id})
                                 .toDouble();
    const double guardado = Valor(QStringLiteral("SELECT SUM(IVA) FROM MV_CPTEINSUMOS WHERE TC = 'FC' AND "
                                                 "IDCOMPROBANTE = ? AND TASAIVA = 21"),
                                  {id})
                                .toDouble();
    ASSERT_GT(std::abs(calculado - guardado), 0.05);

    const QString texto = TextoDePdf(Imprime(QStringLiteral("FC"), id, QStringLiteral("cuarenta_renglones")));
    ASSERT_FALSE(texto.isEmpty());
    const QMap<QString, QPair<QString, QString>> esperado = PorTasa(QStringLiteral("FC"), id);
    ASSERT_EQ(esperado.size(), 2);
    QMap<QString, QString> iva;
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
        iva.insert(it.key(), it.value().first);
        EXPECT_TRUE(texto.contains(QStringLiteral("Neto gravado ") + it.key() + QStringLiteral(" %: $ ") +
                                   it.value().second))
            << it.key().toStdString() << "\n"
            << texto.toStdString();
    }
    EXPECT_EQ(LineasDeIva(texto), iva) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("IVA: $"))) << "todo el IVA lo explican sus renglones";
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: $ ") +
                               Importe(Valor(QStringLiteral("SELECT IMPORTE FROM MV_CPTE WHERE TC = 'FC' AND "
                                                            "IDCOMPROBANTE = ?"),
                                             {id}))));
}

// A dollar invoice dated a day without quotation (the days before and after have one): prepared whole,
// the notice says the QR carries rate 1, and the QR printed on the page carries the currency and 1.
TEST_F(DocumentosFiscales, SinCotizacionDelDiaElQrLlevaCotizacionUno)
{
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9711, {{1000, 21}});
    Ejecuta(QStringLiteral("UPDATE MV_CPTE SET MONEDA = '2', FECHA = '2026-03-22' WHERE TC = 'FC' AND "
                           "IDCOMPROBANTE = ?"),
            {id});
    Ejecuta(QStringLiteral("DELETE FROM TA_COTIZACION WHERE FECHA_HORA >= '2026-03-21' AND FECHA_HORA < "
                           "'2026-03-24'"));
    Ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA, MONEDA2) VALUES ('2026-03-21 "
                           "15:00:00', 1, 1040), ('2026-03-23 09:00:00', 1, 1060)"));
    ASSERT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION WHERE FECHA_HORA >= '2026-03-22' AND "
                                   "FECHA_HORA < '2026-03-23'"))
                  .toInt(),
              0);
    ResultadoBuffer b;
    const QString pdf = Imprime(QStringLiteral("FC"), id, QStringLiteral("sin_cotizacion"), &b);
    ASSERT_EQ(b.avisos.size(), 1);
    EXPECT_TRUE(
        b.avisos[0].contains(QStringLiteral("No hay cotización de la moneda 2 del 22/03/26: el código "
                                            "QR lleva la moneda con cotización 1.")))
        << b.avisos[0].toStdString();
    const QString texto = TextoDePdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Importes en Dólares"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Cotización del día"))) << "no hay cotización que mostrar";

    QString error;
    const QString json = JsonDelQrImpreso(pdf, m_temporal.path(), &error);
    ASSERT_FALSE(json.isEmpty()) << error.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"fecha\":\"2026-03-22\""))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"moneda\":\"DOL\",\"ctz\":1,"))) << json.toStdString();
}

// The lines of the report's heading (the currency, an observation) leave under them the room the page
// heading leaves above them, before the column titles.
TEST_F(DocumentosFiscales, ElEncabezadoDelReporteDejaAireAntesDeLosTitulos)
{
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9715, {{1000, 21}});
    Ejecuta(QStringLiteral("UPDATE MV_CPTE SET MONEDA = '2' WHERE TC = 'FC' AND IDCOMPROBANTE = ?"), {id});
    Ejecuta(QStringLiteral(
                "INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION) VALUES ('FC', ?, "
                "'EN', 'Entregar antes del mediodía')"),
            {id});
    const QList<PalabraPdf> palabras =
        PalabrasDePdf(Imprime(QStringLiteral("FC"), id, QStringLiteral("encabezado_con_aire")));
    const auto caja = [&](const QString &palabra) {
        for (const PalabraPdf &p : palabras)
            if (p.pagina == 0 && p.texto == palabra)
                return p.caja;
        ADD_FAILURE() << palabra.toStdString() << " no está en la primera hoja";
        return QRectF();
    };
    const double arriba = caja(QStringLiteral("Importes")).top() - caja(QStringLiteral("Condición")).bottom();
    const double abajo = caja(QStringLiteral("Código")).top() - caja(QStringLiteral("mediodía")).bottom();
    EXPECT_GT(caja(QStringLiteral("mediodía")).top(), caja(QStringLiteral("Importes")).bottom());
    EXPECT_GE(abajo, arriba - 0.5) << "arriba " << arriba << ", abajo " << abajo;
}

// The driver never prints a document whose buffer is empty (no fill, or a fill that failed and was
// undone) or was left without the texts a whole fill writes: the operator is told, no file is written.
TEST_F(DocumentosFiscales, UnBufferVacioOIncompletoNoSeImprime)
{
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9721, {{1000, 21}});
    // A fill that fails (a task without its minutes) is undone: the buffer stays empty.
    Ejecuta(QStringLiteral("INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, HORAS, "
                           "VALORHORA, TOTAL, VALORHORA_S_IVA) VALUES ('FC', ?, '7', 'Service', NULL, 121, "
                           "121, 100)"),
            {id});
    QString tc = QStringLiteral("FC");
    ASSERT_FALSE(GeneraAuxiliarComprobante(tc, id).Completo());
    ASSERT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = ?"), {id}).toInt(),
              0);
    const struct {
        const char *caso;
        const char *preparacion; // SQL run on the buffer before printing
        const char *dice;
    } casos[] = {
        {"vacio", nullptr, "no está preparado para imprimir"},
        {"incompleto",
         "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA2) VALUES (?, "
         "'FC', ?, "
         "0, 'IN', 'Artículo 1')",
         "su preparación para imprimir quedó incompleta"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.preparacion)
            Ejecuta(QString::fromUtf8(c.preparacion), {EstacionBuffer::Actual().identidad, id});
        ScopedScriptedDialogs dialogos;
        PdfPorCopia pdf;
        pdf.carpeta = m_carpeta + QStringLiteral("/sin_preparar_") + QLatin1String(c.caso);
        QDir().mkpath(pdf.carpeta);
        const ResultadoImpresion r = pdf.Imprime(QStringLiteral("FC"), id);
        EXPECT_FALSE(r.Completo());
        EXPECT_TRUE(r.sinPreparar);
        EXPECT_EQ(r.impresiones, 0);
        for (const QString &archivo : std::as_const(pdf.pdfs))
            EXPECT_FALSE(QFileInfo::exists(archivo)) << archivo.toStdString();
        ASSERT_EQ(dialogos.shown.size(), 1u);
        EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al operador"));
        EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("El comprobante FC ") + id))
            << dialogos.shown[0].text.toStdString();
        EXPECT_TRUE(dialogos.shown[0].text.contains(QString::fromUtf8(c.dice)))
            << dialogos.shown[0].text.toStdString();
    }
}

// Debit notes A and B print through the driver with forms of their own: the A note its VAT per rate
// and the invoice it corrects, the B note (to a final consumer) the VAT it contains.
TEST_F(DocumentosFiscales, NotasDeDebitoAyB)
{
    const QString a = Documento(QStringLiteral("ND"), QStringLiteral("A"), 9731, {{800, 21}, {100, 10.5}});
    const QString factura = IdDeDemo("FC", "c.LETRA = 'A'");
    Ejecuta(QStringLiteral(
                "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('ND', ?, 'FC', ?, ?, ?, "
                "'A', 1078.5)"),
            {a, factura, factura.left(4), factura.mid(4, 8)});
    const QString textoA = TextoDePdf(Imprime(QStringLiteral("ND"), a, QStringLiteral("nota_debito_a")));
    ASSERT_FALSE(textoA.isEmpty());
    EXPECT_TRUE(textoA.contains(QStringLiteral("NOTA DE DÉBITO"))) << textoA.toStdString();
    EXPECT_TRUE(textoA.contains(QStringLiteral("Nº ") + a.left(4) + u'-' + a.mid(4, 8)));
    EXPECT_EQ(LineasDeIva(textoA), (QMap<QString, QString>{{"21", "168,00"}, {"10,5", "10,50"}}));
    EXPECT_TRUE(textoA.contains(QStringLiteral("Total: $ 1.078,50"))) << textoA.toStdString();
    EXPECT_TRUE(textoA.contains(QStringLiteral("Comprobantes asociados")));
    EXPECT_TRUE(textoA.contains(QStringLiteral("Factura A ") + factura.left(4) + u'-' + factura.mid(4, 8)))
        << textoA.toStdString();

    const QString b = Documento(QStringLiteral("ND"), QStringLiteral("B"), 9732, {{1000, 21}});
    Ejecuta(QStringLiteral("UPDATE MV_CPTE SET CONDIVA = '5' WHERE TC = 'ND' AND IDCOMPROBANTE = ?"), {b});
    const QString textoB = TextoDePdf(Imprime(QStringLiteral("ND"), b, QStringLiteral("nota_debito_b")));
    ASSERT_FALSE(textoB.isEmpty());
    EXPECT_TRUE(textoB.contains(QStringLiteral("NOTA DE DÉBITO"))) << textoB.toStdString();
    EXPECT_TRUE(textoB.contains(QStringLiteral("Total: $ 1.210,00"))) << textoB.toStdString();
    EXPECT_TRUE(textoB.contains(QStringLiteral("IVA contenido: $ 210,00"))) << textoB.toStdString();
    EXPECT_TRUE(textoB.contains(QStringLiteral("Comprobante autorizado")));
}

// An invoice B to a final consumer, dated under the consumer's fiscal transparency regime, states the
// VAT it contains and the regime's legend; to a buyer of another condition it does not.
TEST_F(DocumentosFiscales, FacturaBAConsumidorFinalDiceElIvaContenido)
{
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("B"), 9741,
                                 {{5000, 21}, {4000, 10.5}, {2000, 27}, {800, 0}, {1234.56, 21}});
    // Stored with its time of day, as a sales program may store it.
    Ejecuta(
        QStringLiteral("UPDATE MV_CPTE SET CONDIVA = '5', FECHA = '2026-03-24 17:45:10' WHERE TC = 'FC' AND "
                       "IDCOMPROBANTE = ?"),
        {id});
    const QString contenido =
        Importe(Valor(QStringLiteral("SELECT IVA FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?"), {id}));
    ASSERT_NE(contenido, QStringLiteral("0,00"));
    const QString texto =
        TextoDePdf(Imprime(QStringLiteral("FC"), id, QStringLiteral("factura_b_consumidor")));
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.contains(QStringLiteral("IVA contenido: $ ") + contenido)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Régimen de Transparencia Fiscal al Consumidor (Ley 27.743)")))
        << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("IVA contenido")), 1);

    Ejecuta(QStringLiteral("UPDATE MV_CPTE SET CONDIVA = '6' WHERE TC = 'FC' AND IDCOMPROBANTE = ?"), {id});
    const QString monotributo =
        TextoDePdf(Imprime(QStringLiteral("FC"), id, QStringLiteral("factura_b_otro")));
    EXPECT_FALSE(monotributo.contains(QStringLiteral("IVA contenido"))) << monotributo.toStdString();
    EXPECT_FALSE(monotributo.contains(QStringLiteral("27.743")));
}

// A credit note A with an exempt line: its taxed net per rate and its exempt amount apart, and its VAT
// against the taxed net.
TEST_F(DocumentosFiscales, NotaDeCreditoAConNetoGravadoYExentoAparte)
{
    const QString id =
        Documento(QStringLiteral("NC"), QStringLiteral("A"), 9751, {{1000, 21}, {380.95, 21}, {250, 0}});
    const QString texto =
        TextoDePdf(Imprime(QStringLiteral("NC"), id, QStringLiteral("nota_credito_exento")));
    ASSERT_FALSE(texto.isEmpty());
    const QString neto = Importe(
        Valor(QStringLiteral("SELECT NETO FROM MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = ?"), {id}));
    const QString exento = Importe(Valor(
        QStringLiteral(
            "SELECT SUM(IMPORTE) FROM MV_CPTEINSUMOS WHERE TC = 'NC' AND IDCOMPROBANTE = ? AND TASAIVA = 0"),
        {id}));
    const QMap<QString, QPair<QString, QString>> porTasa = PorTasa(QStringLiteral("NC"), id);
    ASSERT_EQ(porTasa.size(), 1);
    EXPECT_EQ(neto, QStringLiteral("1.630,95"));
    EXPECT_EQ(porTasa.value(QStringLiteral("21")).second, QStringLiteral("1.380,95"));
    for (const QString &linea :
         {QStringLiteral("Subtotal: $ ") + neto,
          QStringLiteral("Neto gravado 21 %: $ ") + porTasa.value(QStringLiteral("21")).second,
          QStringLiteral("Exento: $ ") + exento,
          QStringLiteral("IVA 21 %: $ ") + porTasa.value(QStringLiteral("21")).first})
        EXPECT_TRUE(texto.contains(linea)) << linea.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("No gravado")));
}

// A credit note applied to three invoices names each: type, point of sale, number and date.
TEST_F(DocumentosFiscales, LaNotaDeCreditoNombraLasFacturasQueCorrige)
{
    const QString nota = Documento(QStringLiteral("NC"), QStringLiteral("A"), 9761, {{300, 21}});
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TOP 3 IDCOMPROBANTE FROM MV_CPTE WHERE TC = 'FC' AND LETRA = "
                       "'A' AND ANULADA = 0 AND NUMERO < '00009000' ORDER BY ID DESC"),
        rs, 0, 1);
    QStringList facturas;
    for (; !rs.Eof(); rs.MoveNext())
        facturas << rs.Valor(0).toString();
    ASSERT_EQ(facturas.size(), 3);
    for (const QString &f : facturas)
        Ejecuta(QStringLiteral(
                    "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                    "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('NC', ?, 'FC', ?, ?, "
                    "?, 'A', 121)"),
                {nota, f, f.left(4), f.mid(4, 8)});
    const QString texto =
        TextoDePdf(Imprime(QStringLiteral("NC"), nota, QStringLiteral("nota_tres_facturas")));
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.contains(QStringLiteral("Comprobantes asociados")));
    Recordset esperadas;
    gConexion.AbrirRecordset(
        QStringLiteral(
            "SELECT t.DESCRIPCION, c.LETRA, c.SUCURSAL, c.NUMERO, c.FECHA FROM MV_APLICACION a JOIN "
            "MV_CPTE c ON c.TC = a.TCO_ORIGEN AND c.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN JOIN "
            "TA_CPTE t ON t.CODIGO = c.TC WHERE a.TC = 'NC' AND a.IDCOMPROBANTE = ?"),
        esperadas, 0, 1, {nota});
    int nombradas = 0;
    for (; !esperadas.Eof(); esperadas.MoveNext(), ++nombradas) {
        const QString linea = esperadas.Valor(0).toString() + u' ' + esperadas.Valor(1).toString() + u' ' +
                              esperadas.Valor(2).toString() + u'-' + esperadas.Valor(3).toString() +
                              QStringLiteral(" del ") +
                              esperadas.Valor(4).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_TRUE(texto.simplified().contains(linea)) << linea.toStdString() << "\n" << texto.toStdString();
    }
    EXPECT_EQ(nombradas, 3);
}

} // namespace
