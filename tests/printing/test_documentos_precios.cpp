// The prices of a printed document as the customer reads them, on new documents written the way a sales
// program stores them, printed through the print driver to PDF and read back; every expected figure
// comes from SQL over the company file:
// - the lines of a document B whose form shows only the total carry their VAT and add up to the total;
//   on every other B form the lines add up to the subtotal it shows;
// - a task on a document A shows its price and amount without VAT, and the lines add up to the subtotal;
// - a currency the rate table has no column for is printed in its currency, its QR at rate 1;
// - a rate whose lines come to nothing states nothing at the foot;
// - every sales form and letter, with the same document, adds up its lines to the first amount of its
//   foot, and its subtotal and VAT to its total; so does a proforma to a registered customer where the
//   installation asks for its prices with VAT.
//
// With CONSERVAR_PDF naming a folder, the PDFs are kept there to be looked at.

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "ImpresionPrueba.h"
#include "PdfTexto.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

namespace
{

class DocumentosPrecios : public DocumentosDeDemo
{
protected:
    DocumentosPrecios() : DocumentosDeDemo(QStringLiteral("PC1|PRECIOS")) {}

    // A value of the document's header, as the form prints an amount.
    static QString Cabecera(const char *columna, const QString &tc, const QString &id)
    {
        return Texto(Valor(QStringLiteral("SELECT %1 FROM MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?")
                               .arg(QLatin1String(columna)),
                           {tc, id}));
    }

    static QString Texto(const QVariant &v) { return gUtilidades.ValorMoneda(v).Texto(2, true); }
};

Moneda Importe(const QString &texto)
{
    return gUtilidades.ValorMoneda(QString(texto).remove(u'.'));
}

// The amounts of the "Importe" column of the first page's lines, in order: the amounts whose right edge
// is that of the column's title, between the titles and the foot ("Son:").
QStringList ImportesDeLineas(const QString &pdf)
{
    const QList<PalabraPdf> palabras = PalabrasDePdf(pdf);
    std::optional<QRectF> titulo, pie;
    for (const PalabraPdf &p : palabras) {
        if (p.pagina != 0)
            continue;
        if (!titulo && p.texto == u"Importe")
            titulo = p.caja;
        if (!pie && p.texto.startsWith(QLatin1String("Son:")))
            pie = p.caja;
    }
    if (!titulo || !pie) {
        ADD_FAILURE() << "la hoja no tiene la columna Importe o el pie";
        return {};
    }
    static const QRegularExpression importe(QStringLiteral("^-?[0-9.]+,[0-9]{2}$"));
    QStringList out;
    for (const PalabraPdf &p : palabras)
        if (p.pagina == 0 && p.caja.top() > titulo->bottom() && p.caja.bottom() < pie->top() &&
            std::abs(p.caja.right() - titulo->right()) < 5 && importe.match(p.texto).hasMatch())
            out << p.texto;
    return out;
}

Moneda Suma(const QStringList &importes)
{
    Moneda s;
    for (const QString &i : importes)
        s += Importe(i);
    return s;
}

// A debit note B to a final consumer: each line with its VAT, as SQL adds it to the line, and the lines
// add up to the total, the only amount its form states.
TEST_F(DocumentosPrecios, NotaDeDebitoBConSusPreciosConIva)
{
    const QString id = Documento(QStringLiteral("ND"), QStringLiteral("B"), 9801, {{1000, 21}, {200, 10.5}});
    Ejecuta(QStringLiteral("UPDATE MV_CPTE SET CONDIVA = '5' WHERE TC = 'ND' AND IDCOMPROBANTE = ?"), {id});
    const QString pdf = Imprime(QStringLiteral("ND"), id, QStringLiteral("nota_debito_b"));
    const QString texto = TextoDePdf(pdf);
    ASSERT_FALSE(texto.isEmpty());

    QStringList esperados;
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT IMPORTE + IVA FROM MV_CPTEINSUMOS WHERE TC = 'ND' AND "
                                            "IDCOMPROBANTE = ? ORDER BY RENGLON"),
                             rs, 0, 1, {id});
    for (; !rs.Eof(); rs.MoveNext())
        esperados << Texto(rs.Valor(0));
    EXPECT_EQ(esperados, (QStringList{"1.210,00", "221,00"}));
    EXPECT_EQ(ImportesDeLineas(pdf), esperados) << texto.toStdString();
    const QString total = Cabecera("IMPORTE", QStringLiteral("ND"), id);
    EXPECT_EQ(Suma(ImportesDeLineas(pdf)), Importe(total));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: $ ") + total)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Subtotal")));
    EXPECT_TRUE(
        texto.contains(QStringLiteral("IVA contenido: $ ") + Cabecera("IVA", QStringLiteral("ND"), id)));
}

// Every form a document B prints with: the lines add up to the total where it shows only the total,
// and to the subtotal where it shows one.
TEST_F(DocumentosPrecios, CadaFormularioBSumaSusLineas)
{
    const struct {
        const char *tc;
        bool electronico;
        bool soloTotal; // the form shows the total alone
    } tipos[] = {{"FC", true, true},   {"NC", true, true},     {"ND", true, true},
                 {"FP", false, false}, {"NCFP", false, false}, {"NP", false, false},
                 {"OT", false, false}, {"TK", false, false},   {"TKFC", false, false}};
    int numero = 9810;
    for (const auto &t : tipos) {
        const QString tc = QString::fromLatin1(t.tc);
        SCOPED_TRACE(t.tc);
        const QString id = Documento(tc, QStringLiteral("B"), ++numero,
                                     {{1234.56, 21}, {200, 10.5}, {80, 27}}, t.electronico);
        Ejecuta(QStringLiteral("UPDATE MV_CPTE SET CONDIVA = '5' WHERE TC = ? AND IDCOMPROBANTE = ?"),
                {tc, id});
        const QString pdf = Imprime(tc, id, QStringLiteral("b_") + tc);
        const QString texto = TextoDePdf(pdf);
        ASSERT_FALSE(texto.isEmpty());
        const QStringList lineas = ImportesDeLineas(pdf);
        ASSERT_EQ(lineas.size(), 3) << texto.toStdString();
        const QString neto = Cabecera("NETO", tc, id), total = Cabecera("IMPORTE", tc, id);
        EXPECT_EQ(texto.contains(QStringLiteral("Subtotal: $ ") + neto), !t.soloTotal) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Total: $ ") + total)) << texto.toStdString();
        EXPECT_EQ(Suma(lineas), Importe(t.soloTotal ? total : neto)) << lineas.join(u' ').toStdString();
    }
}

// A task of one hour at 1.500,00 with VAT on an invoice A: its price and amount without VAT, the lines
// add up to the subtotal, and the foot counts its net in the 21 % rate.
TEST_F(DocumentosPrecios, TareaDeUnaFacturaASinIva)
{
    const QString id =
        Documento(QStringLiteral("FC"), QStringLiteral("A"), 9831, {{10000, 21}, {1752.29, 10.5}});
    Ejecuta(QStringLiteral("INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, HORAS, "
                           "VALORHORA, TOTAL, VALORHORA_S_IVA) VALUES ('FC', ?, '12', 'Reparación de cámara "
                           "frigorífica', 60, 1500, 1500, 1239.67)"),
            {id});
    // The header as the sales program keeps it: the task's net and VAT in the document's.
    Ejecuta(
        QStringLiteral("UPDATE MV_CPTE SET NETO = NETO + 1239.67, IVA = IVA + 260.33, IMPORTE = IMPORTE + "
                       "1500, SALDO = SALDO + 1500 WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
        {id});
    const QString pdf = Imprime(QStringLiteral("FC"), id, QStringLiteral("tarea_factura_a"));
    const QString texto = TextoDePdf(pdf);
    ASSERT_FALSE(texto.isEmpty());
    const QString neto = Cabecera("NETO", QStringLiteral("FC"), id);
    EXPECT_EQ(neto, QStringLiteral("12.991,96"));
    const QStringList lineas = ImportesDeLineas(pdf);
    ASSERT_EQ(lineas.size(), 3) << texto.toStdString();
    const QString tarea =
        Texto(Valor(QStringLiteral("SELECT ROUND(TOTAL * VALORHORA_S_IVA / VALORHORA, 2) FROM "
                                   "MV_CPTETAREAS WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
                    {id}));
    EXPECT_EQ(lineas.first(), tarea);
    EXPECT_EQ(Suma(lineas), Importe(neto)) << lineas.join(u' ').toStdString();
    const QRegularExpression lineaTarea(QStringLiteral("Reparación de cámara.*1[.]239,67 +1[.]239,67"));
    EXPECT_TRUE(lineaTarea.match(texto).hasMatch()) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("1.500,00"))) << texto.toStdString();
    const QString gravado21 =
        Texto(Valor(QStringLiteral("SELECT SUM(IMPORTE) + 1239.67 FROM MV_CPTEINSUMOS WHERE "
                                   "TC = 'FC' AND IDCOMPROBANTE = ? AND TASAIVA = 21"),
                    {id}));
    EXPECT_TRUE(texto.contains(QStringLiteral("Neto gravado 21 %: $ ") + gravado21)) << texto.toStdString();
    // The same task on an invoice B keeps its VAT, as the total the form shows holds it.
    const QString b = Documento(QStringLiteral("FC"), QStringLiteral("B"), 9832, {{1000, 21}});
    Ejecuta(QStringLiteral("INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, HORAS, "
                           "VALORHORA, TOTAL, VALORHORA_S_IVA) VALUES ('FC', ?, '12', 'Service', 60, 1500, "
                           "1500, 1239.67)"),
            {b});
    Ejecuta(
        QStringLiteral("UPDATE MV_CPTE SET NETO = NETO + 1239.67, IVA = IVA + 260.33, IMPORTE = IMPORTE + "
                       "1500, SALDO = SALDO + 1500 WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
        {b});
    const QString pdfB = Imprime(QStringLiteral("FC"), b, QStringLiteral("tarea_factura_b"));
    EXPECT_EQ(ImportesDeLineas(pdfB), (QStringList{"1.500,00", "1.210,00"}));
    EXPECT_EQ(Suma(ImportesDeLineas(pdfB)), Importe(Cabecera("IMPORTE", QStringLiteral("FC"), b)));
}

// An invoice in reales, a currency the rate table has no column for: prepared and printed in its
// currency, the operator told, and its QR carries the currency at rate 1.
TEST_F(DocumentosPrecios, MonedaSinColumnaDeCotizacion)
{
    Ejecuta(
        QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION, SIMBOLO) VALUES ('4', 'Reales', 'R$')"));
    Recordset columnas;
    gConexion.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION"), columnas, 0, 1);
    ASSERT_LT(columnas.IndiceCampo(QStringLiteral("MONEDA4")), 0);
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9841, {{1000, 21}});
    Ejecuta(QStringLiteral("UPDATE MV_CPTE SET MONEDA = '4' WHERE TC = 'FC' AND IDCOMPROBANTE = ?"), {id});
    ResultadoBuffer b;
    const QString pdf = Imprime(QStringLiteral("FC"), id, QStringLiteral("moneda_sin_columna"), &b);
    ASSERT_EQ(b.avisos.size(), 1);
    EXPECT_TRUE(b.avisos[0].contains(QStringLiteral("La moneda 4 no tiene columna de cotización")))
        << b.avisos[0].toStdString();
    EXPECT_TRUE(b.avisos[0].contains(QStringLiteral("cotización 1"))) << b.avisos[0].toStdString();
    const QString texto = TextoDePdf(pdf);
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.contains(QStringLiteral("Importes en Reales (R$)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: R$ ") + Cabecera("IMPORTE", QStringLiteral("FC"), id)))
        << texto.toStdString();
    QString error;
    const QString json = JsonDelQrImpreso(pdf, m_temporal.path(), &error);
    ASSERT_FALSE(json.isEmpty()) << error.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"ctz\":1,"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"nroCmp\":9841,"))) << json.toStdString();
}

// A line at 27 % of quantity 0: no taxed amount and no VAT of 27 % at the foot; the other rate whole.
TEST_F(DocumentosPrecios, UnaAlicuotaSinImportesNoSeMuestra)
{
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9851, {{1000, 21}, {0, 27}});
    Ejecuta(QStringLiteral("UPDATE MV_CPTEINSUMOS SET CANTIDAD = 0 WHERE TC = 'FC' AND IDCOMPROBANTE = ? AND "
                           "TASAIVA = 27"),
            {id});
    const QString texto = TextoDePdf(Imprime(QStringLiteral("FC"), id, QStringLiteral("alicuota_en_cero")));
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_FALSE(texto.contains(QStringLiteral("27 %"))) << texto.toStdString();
    const QString neto21 = Texto(Valor(
        QStringLiteral("SELECT SUM(IMPORTE) FROM MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = ? AND "
                       "TASAIVA = 21"),
        {id}));
    EXPECT_TRUE(texto.contains(QStringLiteral("Neto gravado 21 %: $ ") + neto21)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("IVA 21 %: $ ") + Cabecera("IVA", QStringLiteral("FC"), id)));
}

// The amounts the foot states: the subtotal (when the form shows one), each VAT it states apart (by
// rate, or the VAT no rate explains; not the VAT a consumer's document contains) and the total.
struct Pie {
    std::optional<Moneda> subtotal;
    QVector<Moneda> iva;
    std::optional<Moneda> total;
};

Pie PieDe(const QString &texto)
{
    Pie p;
    static const QRegularExpression subtotal(QStringLiteral("Subtotal: \\$ (-?[0-9.]+,[0-9]{2})"));
    static const QRegularExpression total(QStringLiteral("(?<!Sub)Total: \\$ (-?[0-9.]+,[0-9]{2})"));
    static const QRegularExpression iva(
        QStringLiteral("\\bIVA(?: [0-9]+(?:,[0-9]+)? %)?: \\$ (-?[0-9.]+,[0-9]{2})"));
    if (const auto m = subtotal.match(texto); m.hasMatch())
        p.subtotal = Importe(m.captured(1));
    if (const auto m = total.match(texto); m.hasMatch())
        p.total = Importe(m.captured(1));
    for (auto it = iva.globalMatch(texto); it.hasNext();)
        p.iva << Importe(it.next().captured(1));
    return p;
}

// The same document on every sales form and letter: two supply lines at 21 and 10,5 %, a line of fifty
// cents (its VAT of 0,105 stored as 0,11), a line of 2 x 1.000,00 less 10 %, two tasks and a freight,
// its header the sums of what it holds, as a sales program stores it. On each paper the lines add up to
// the first amount of the foot (the subtotal where the form shows one, else the total), each line is
// the amount the document holds (with its VAT only where the form shows the total alone), and the
// subtotal and the VAT stated make the total.
class SumasDeFormularios : public DocumentosPrecios
{
protected:
    static QString DocumentoCompleto(const QString &tc, const QString &letra, int numero, bool electronico)
    {
        const QString id = Documento(tc, letra, numero, {{1234.56, 21}, {200, 10.5}, {0.5, 21}}, electronico);
        Ejecuta(QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, "
                               "DESCRIPCION, IDUNIDAD, CANTIDAD, PRECIO, IMPORTE_S_IVA, PORCDTO, IMPORTE, "
                               "TASAIVA, IVA) VALUES (?, ?, 4, 'A4', 'Artículo bonificado', 'UN', 2, 1000, "
                               "1000, 10, 1800, 21, 378)"),
                {tc, id});
        Ejecuta(QStringLiteral("INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, HORAS, "
                               "VALORHORA, TOTAL, VALORHORA_S_IVA) VALUES (?, ?, '1', 'Instalación', 60, "
                               "1815, 1815, 1500), (?, ?, '2', 'Mantenimiento', 60, 2210, 2210, 1826.45)"),
                {tc, id, tc, id});
        Ejecuta(
            QStringLiteral("INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION, IMPORTE, "
                           "IMPORTE_S_IVA) VALUES (?, ?, 'OC', 'Flete', 605, 500)"),
            {tc, id});
        // The header: the nets and the VAT of the lines, the tasks (the VAT their prices tell) and the
        // freight.
        const QString donde =
            QStringLiteral(" WHERE x.TC = MV_CPTE.TC AND x.IDCOMPROBANTE = MV_CPTE.IDCOMPROBANTE");
        Ejecuta(
            QStringLiteral("UPDATE MV_CPTE SET NETO = (SELECT SUM(x.IMPORTE) FROM MV_CPTEINSUMOS x") + donde +
                QStringLiteral(") + (SELECT SUM(ROUND(x.TOTAL * x.VALORHORA_S_IVA / x.VALORHORA, 2)) FROM "
                               "MV_CPTETAREAS x") +
                donde + QStringLiteral(") + (SELECT SUM(x.IMPORTE_S_IVA) FROM MV_CPTE_OBSERV x") + donde +
                QStringLiteral(" AND x.TIPO_OBS = 'OC'), IVA = (SELECT SUM(x.IVA) FROM MV_CPTEINSUMOS x") +
                donde +
                QStringLiteral(") + (SELECT SUM(x.TOTAL - ROUND(x.TOTAL * x.VALORHORA_S_IVA / "
                               "x.VALORHORA, 2)) FROM MV_CPTETAREAS x") +
                donde + QStringLiteral(") + (SELECT SUM(x.IMPORTE - x.IMPORTE_S_IVA) FROM MV_CPTE_OBSERV x") +
                donde + QStringLiteral(" AND x.TIPO_OBS = 'OC') WHERE TC = ? AND IDCOMPROBANTE = ?"),
            {tc, id});
        Ejecuta(QStringLiteral("UPDATE MV_CPTE SET IMPORTE = NETO + IVA, SALDO = NETO + IVA WHERE TC = ? AND "
                               "IDCOMPROBANTE = ?"),
                {tc, id});
        return id;
    }

    // The amounts of the document's lines as its paper is to show them, in print order (tasks, supply
    // lines, other concepts): with their VAT, or without it.
    static QStringList LineasEsperadas(const QString &tc, const QString &id, bool conIva)
    {
        QStringList out;
        for (const QString &sql :
             {conIva
                  ? QStringLiteral(
                        "SELECT TOTAL FROM MV_CPTETAREAS WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY ID")
                  : QStringLiteral("SELECT ROUND(TOTAL * VALORHORA_S_IVA / VALORHORA, 2) FROM MV_CPTETAREAS "
                                   "WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY ID"),
              conIva ? QStringLiteral(
                           "SELECT IMPORTE + IVA FROM MV_CPTEINSUMOS WHERE TC = ? AND IDCOMPROBANTE = ? "
                           "ORDER BY ID")
                     : QStringLiteral(
                           "SELECT IMPORTE FROM MV_CPTEINSUMOS WHERE TC = ? AND IDCOMPROBANTE = ? ORDER "
                           "BY ID"),
              conIva ? QStringLiteral(
                           "SELECT IMPORTE FROM MV_CPTE_OBSERV WHERE TC = ? AND IDCOMPROBANTE = ? AND "
                           "TIPO_OBS = 'OC' ORDER BY ID")
                     : QStringLiteral(
                           "SELECT IMPORTE_S_IVA FROM MV_CPTE_OBSERV WHERE TC = ? AND IDCOMPROBANTE = "
                           "? AND TIPO_OBS = 'OC' ORDER BY ID")}) {
            Recordset rs;
            gConexion.AbrirRecordset(sql, rs, 0, 1, {tc, id});
            for (; !rs.Eof(); rs.MoveNext())
                out << Texto(rs.Valor(0));
        }
        return out;
    }
};

TEST_F(SumasDeFormularios, CadaFormularioYLetraSumaSusLineasAlPie)
{
    const struct {
        const char *tc, *letra;
        bool electronico;
    } formularios[] = {
        {"FC", "A", true},    {"FC", "B", true},  {"FC", "M", true},  {"NC", "A", true},
        {"NC", "B", true},    {"NC", "M", true},  {"ND", "A", true},  {"ND", "B", true},
        {"ND", "M", true},    {"FP", "A", false}, {"FP", "B", false}, {"NCFP", "A", false},
        {"NCFP", "B", false}, {"NP", "A", false}, {"NP", "B", false}, {"OT", "A", false},
        {"OT", "B", false},   {"TK", "A", false}, {"TK", "B", false}, {"TKFC", "A", false},
        {"TKFC", "B", false},
    };
    int numero = 9700;
    for (const auto &f : formularios) {
        const QString tc = QString::fromLatin1(f.tc), letra = QString::fromLatin1(f.letra);
        SCOPED_TRACE(tc.toStdString() + '-' + f.letra);
        const QString id = DocumentoCompleto(tc, letra, ++numero, f.electronico);
        // A B document to a final consumer; A and M to a registered one.
        Ejecuta(QStringLiteral("UPDATE MV_CPTE SET CONDIVA = ? WHERE TC = ? AND IDCOMPROBANTE = ?"),
                {letra == u"B" ? QStringLiteral("5") : QStringLiteral("1"), tc, id});
        if (letra == u"M")
            Ejecuta(QStringLiteral("UPDATE MV_CPTE SET CODCPTEAFIP = ? WHERE TC = ? AND IDCOMPROBANTE = ?"),
                    {tc == u"FC"   ? 51
                     : tc == u"NC" ? 52
                                   : 53,
                     tc, id});
        const QString pdf = Imprime(tc, id, QStringLiteral("sumas_") + tc + u'_' + letra);
        const QString texto = TextoDePdf(pdf);
        if (texto.isEmpty()) {
            ADD_FAILURE() << "no se imprimió";
            continue;
        }
        // An M document carries its letter, its code and the legend of its regime.
        if (letra == u"M") {
            const QString codigo = QString::number(tc == u"FC" ? 51 : tc == u"NC" ? 52 : 53);
            for (const QString &buscado :
                 {QStringLiteral("Cód. ") + codigo, QStringLiteral("OPERACIÓN SUJETA A RETENCIÓN"),
                  QStringLiteral("M")})
                EXPECT_TRUE(texto.contains(buscado)) << buscado.toStdString() << "\n" << texto.toStdString();
        }
        // The discounted line states its discount: quantity x price less it is its amount.
        static const QRegularExpression bonificada(
            QStringLiteral("Artículo bonificado\\s+UN\\s+([0-9,]+)\\s+([0-9.]+,[0-9]{2})\\s+([0-9,]+) %\\s+"
                           "([0-9.]+,[0-9]{2})"));
        const QRegularExpressionMatch b = bonificada.match(texto);
        if (b.hasMatch()) {
            const Moneda bruto = Importe(b.captured(1)) * Importe(b.captured(2));
            EXPECT_EQ((bruto - bruto * Importe(b.captured(3)) / Moneda(100)).Redondeado(2),
                      Importe(b.captured(4)))
                << b.captured(0).toStdString();
        } else {
            ADD_FAILURE() << "sin la bonificación del renglón: " << texto.toStdString();
        }
        // Only the invoices and notes B show the total alone.
        const bool soloTotal = letra == u"B" && EsUnoDe(tc, {"FC", "NC", "ND"});
        const QStringList lineas = ImportesDeLineas(pdf);
        EXPECT_EQ(lineas, LineasEsperadas(tc, id, soloTotal)) << texto.toStdString();
        const Pie pie = PieDe(texto);
        const Moneda neto = Importe(Cabecera("NETO", tc, id));
        const Moneda total = Importe(Cabecera("IMPORTE", tc, id));
        if (!pie.total) {
            ADD_FAILURE() << "sin total: " << texto.toStdString();
            continue;
        }
        EXPECT_EQ(*pie.total, total);
        EXPECT_EQ(pie.subtotal.has_value(), !soloTotal) << texto.toStdString();
        EXPECT_EQ(Suma(lineas), pie.subtotal.value_or(*pie.total)) << lineas.join(u' ').toStdString();
        if (pie.subtotal) {
            EXPECT_EQ(*pie.subtotal, neto);
            Moneda suma = *pie.subtotal;
            for (const Moneda &iva : pie.iva)
                suma += iva;
            EXPECT_EQ(suma, *pie.total) << texto.toStdString();
        }
    }
}

// A proforma A to a registered customer with the installation's "RobaIvaProforma": its form states the
// subtotal without VAT and the VAT by rate, so its lines print without VAT and add up to the subtotal
// (the VAT is not charged twice on the page).
TEST_F(SumasDeFormularios, ProformaConRobaIvaSumaAlSubtotal)
{
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'SI' WHERE CLAVE = 'RobaIvaProforma'"));
    const QString id = DocumentoCompleto(QStringLiteral("FP"), QStringLiteral("A"), 9760, false);
    Ejecuta(QStringLiteral("UPDATE MV_CPTE SET CONDIVA = '1' WHERE TC = 'FP' AND IDCOMPROBANTE = ?"), {id});
    const QString pdf = Imprime(QStringLiteral("FP"), id, QStringLiteral("proforma_roba_iva"));
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'RobaIvaProforma'"));
    const QString texto = TextoDePdf(pdf);
    ASSERT_FALSE(texto.isEmpty());
    const QStringList lineas = ImportesDeLineas(pdf);
    EXPECT_EQ(lineas, LineasEsperadas(QStringLiteral("FP"), id, false)) << texto.toStdString();
    const Pie pie = PieDe(texto);
    ASSERT_TRUE(pie.subtotal && pie.total) << texto.toStdString();
    EXPECT_EQ(Suma(lineas), *pie.subtotal);
    Moneda suma = *pie.subtotal;
    for (const Moneda &iva : pie.iva)
        suma += iva;
    EXPECT_EQ(suma, *pie.total) << texto.toStdString();
}

} // namespace
