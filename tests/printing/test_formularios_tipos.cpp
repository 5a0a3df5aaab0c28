// Every document type of the demo company's type table that the print driver prints has a form: the
// report choice finds one of our layouts for it, nothing is missing, and the documents of the types
// whose forms are new (other sales documents, purchase documents) print through the driver to PDF with
// what SQL says they hold.
//
// With CONSERVAR_PDF naming a folder, the PDFs are kept there to be looked at.

#include "ConexionDatos.h"
#include "DialogosPrueba.h"
#include "FormulasComprobante.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "ImpresionPrueba.h"
#include "NombreReporte.h"
#include "PdfTexto.h"
#include "ReferenciaTexto.h"
#include "TiposComprobante.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class FormulariosTipos : public DocumentosDeDemo
{
protected:
    FormulariosTipos() : DocumentosDeDemo(QStringLiteral("PC1|TIPOS")) {}

    // The first copy of document `tc` `id` through the driver to a PDF (the buffer filled first, as the
    // composer fills it, for the types that print from it); no form may be missing.
    QString Imprime(const QString &tc, const QString &id)
    {
        if (EsComprobanteDeVentas(tc)) {
            QString t = tc;
            const ResultadoBuffer b = GeneraAuxiliarComprobante(t, id);
            EXPECT_TRUE(b.Completo()) << b.Resumen().toStdString();
        }
        return ImprimeEnPdf(tc, id, QStringLiteral("tipo_") + tc);
    }
};

// The form the driver chooses for each type (with a letter its documents have), by our layouts' names.
struct TipoFormulario {
    const char *tc, *letra, *formulario;
};

const TipoFormulario kTipos[] = {
    {"RM", "R", "RM-R"}, {"FC", "A", "FC-A"},   {"FC", "B", "FC-B"},         {"NC", "A", "NC-A"},
    {"NC", "B", "NC-B"}, {"ND", "A", "ND-A"},   {"ND", "B", "ND-B"},         {"FC", "M", "FC-M"},
    {"NC", "M", "NC-M"}, {"ND", "M", "ND-M"},   {"FP", "X", "FP"},           {"NCFP", "X", "NCFP"},
    {"TK", "B", "TK"},   {"TKFC", "A", "TKFC"}, {"TKFC", "B", "TKFC"},       {"NP", "X", "NP"},
    {"OT", "X", "OT"},   {"CB", "X", "CB"},     {"CBCT", "X", "CB"},         {"CBFP", "X", "CB"},
    {"OPG", "X", "OPG"}, {"PG", "X", "LiqOPG"}, {"FCC", "A", "CpteCompras"},
};

TEST_F(FormulariosTipos, CadaTipoDeLaTablaTieneSuFormulario)
{
    // The trip is no document the driver prints (no form is chosen for it).
    QSet<QString> tipos;
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT CODIGO FROM TA_CPTE WHERE CODIGO <> 'VJ'"), rs, 0, 1);
    for (; !rs.Eof(); rs.MoveNext())
        tipos.insert(rs.Valor(0).toString().trimmed());
    for (const TipoFormulario &t : kTipos)
        tipos.remove(QString::fromLatin1(t.tc));
    EXPECT_TRUE(tipos.isEmpty()) << "tipos sin formulario: "
                                 << QStringList(tipos.values()).join(u' ').toStdString();

    for (const TipoFormulario &t : kTipos) {
        SCOPED_TRACE(std::string(t.tc) + '-' + t.letra);
        ScopedScriptedDialogs dialogos;
        SeleccionComprobante s;
        s.tc = QString::fromLatin1(t.tc);
        s.idComprobante = QStringLiteral("000100000001") + QLatin1String(t.letra);
        s.idComplemento = QStringLiteral("0");
        s.reporte = s.tc;
        s.identidadEstacion = EstacionBuffer::Actual().identidad;
        s.claveEstacion = gClaveEstacion;
        s.listaOrden = QStringList{QString()};
        SeleccionPorTipo(s, &NombreReporte);
        EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
        const QString archivo = QString(s.archivoReporte).replace(u'\\', u'/');
        EXPECT_EQ(QFileInfo(archivo).completeBaseName().toUpper(),
                  QString::fromLatin1(t.formulario).toUpper())
            << archivo.toStdString();
        EXPECT_TRUE(ExisteFormulario(archivo)) << archivo.toStdString();
        for (const QString &copia : std::as_const(s.archivosCopia))
            EXPECT_TRUE(ExisteFormulario(copia)) << copia.toStdString();
    }
}

// Each form of the sales documents, by its name, prints a document of its type as its reviewed
// reference says, page by page: a form that misses an edit its family had prints differently here.
TEST_F(FormulariosTipos, CadaFormularioComoSuReferencia)
{
    const struct {
        const char *formulario, *tc, *letra;
    } casos[] = {{"FC-A", "FC", "A"}, {"FC-B", "FC", "B"}, {"NC-A", "NC", "A"}, {"NC-B", "NC", "B"},
                 {"ND-A", "ND", "A"}, {"ND-B", "ND", "B"}, {"FP", "FP", "A"},   {"NCFP", "NCFP", "B"},
                 {"NP", "NP", "A"},   {"OT", "OT", "B"},   {"TK", "TK", "B"},   {"TKFC", "TKFC", "A"},
                 {"FC-M", "FC", "M"}, {"NC-M", "NC", "M"}, {"ND-M", "ND", "M"}};
    const QVector<RenglonVenta> renglones{{1000.0, 21.0}, {250.5, 10.5}, {80.0, 27.0}};
    gConexion.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'copias_efactura'"));
    int numero = 9901;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.formulario);
        const QString tc = QString::fromLatin1(c.tc), letra = QString::fromLatin1(c.letra);
        // The demo's own electronic documents; a document of each other type made for this test (never
        // one another test made).
        const bool electronico = tc == u"FC" || tc == u"NC" || tc == u"ND";
        QString id;
        if (electronico && letra != u"M")
            id = IdDeDemo(c.tc, letra == u"A" ? "c.LETRA = 'A'" : "c.LETRA = 'B'");
        if (id.isEmpty())
            id = Documento(tc, letra, numero++, renglones, electronico);
        QString t = tc;
        const ResultadoBuffer b = GeneraAuxiliarComprobante(t, id);
        ASSERT_TRUE(b.Completo()) << b.Resumen().toStdString();
        Escritura escritura;
        const ResultadoImpresion r = ImprimePorElDriver(escritura, tc, id);
        EXPECT_TRUE(r.Completo());
        ASSERT_FALSE(escritura.copias.isEmpty());
        EXPECT_EQ(QFileInfo(escritura.reportes.value(0)).completeBaseName().toUpper(),
                  QString::fromLatin1(c.formulario));
        ComparaConReferencia(QStringLiteral(SUITE_SOURCE_DIR "/tests/printing/golden/formularios"),
                             QString::fromLatin1(c.formulario),
                             escritura.copias.join(QStringLiteral("\n== Copia\n")));
    }
}

// The sales documents without a fiscal form of their own: each prints its title, its lines and its
// total; a ticket invoice A states its VAT by rate.
TEST_F(FormulariosTipos, LosOtrosComprobantesDeVentasSeImprimen)
{
    const QString modelo = IdDeDemo("FC", "c.LETRA = 'A'");
    ASSERT_FALSE(modelo.isEmpty());
    const struct {
        const char *tc, *letra, *titulo;
    } casos[] = {{"FP", "X", "FACTURA PROFORMA"}, {"NCFP", "X", "NOTA DE CRÉDITO PROFORMA"},
                 {"TK", "B", "TICKET"},           {"TKFC", "A", "TICKET FACTURA"},
                 {"NP", "X", "NOTA DE PEDIDO"},   {"OT", "X", "ORDEN DE TRABAJO"}};
    int numero = 9801;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tc);
        const QString tc = QString::fromLatin1(c.tc);
        QString id = IdDeDemo(c.tc, "1 = 1");
        if (id.isEmpty()) {
            // A document of the type made from the demo's first invoice A: its customer and its lines.
            id = modelo.left(4) + QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0')) +
                 QLatin1String(c.letra);
            Ejecuta(
                QStringLiteral(
                    "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                    "DOMICILIO, LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, SALDO, "
                    "UNEGOCIO, USUARIO) SELECT ?, ?, SUCURSAL, ?, ?, FECHA, CUENTA, NOMBRE, DOMICILIO, "
                    "LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, SALDO, UNEGOCIO, USUARIO "
                    "FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
                {tc, id, id.mid(4, 8), QString::fromLatin1(c.letra), modelo});
            Ejecuta(QStringLiteral(
                        "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, "
                        "IDUNIDAD, "
                        "CANTIDAD, PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, IVA) SELECT ?, ?, RENGLON, "
                        "IDARTICULO, "
                        "DESCRIPCION, IDUNIDAD, CANTIDAD, PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, IVA FROM "
                        "MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
                    {tc, id, modelo});
        }
        const QString texto = TextoDePdf(Imprime(tc, id));
        ASSERT_FALSE(texto.isEmpty());
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.titulo))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Nº ") + id.left(4) + u'-' + id.mid(4, 8)))
            << texto.toStdString();
        const QString total =
            gUtilidades
                .ValorMoneda(
                    Valor(QStringLiteral("SELECT IMPORTE FROM MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
                          {tc, id}))
                .Texto(2, true);
        EXPECT_TRUE(texto.contains(QStringLiteral("Total: $ ") + total)) << texto.toStdString();
        const QString linea = Valor(QStringLiteral("SELECT DESCRIPCION FROM MV_CPTEINSUMOS WHERE TC = ? AND "
                                                   "IDCOMPROBANTE = ? ORDER BY ID"),
                                    {tc, id})
                                  .toString();
        const QString tarea = Valor(QStringLiteral("SELECT DESCRIPCION FROM MV_CPTETAREAS WHERE TC = ? AND "
                                                   "IDCOMPROBANTE = ? ORDER BY ID"),
                                    {tc, id})
                                  .toString();
        EXPECT_FALSE(linea.isEmpty() && tarea.isEmpty());
        if (!linea.isEmpty())
            EXPECT_TRUE(texto.contains(linea)) << linea.toStdString();
        if (!tarea.isEmpty())
            EXPECT_TRUE(texto.simplified().contains(tarea.left(30))) << tarea.toStdString();
        if (QLatin1String(c.letra) == QLatin1String("A"))
            EXPECT_TRUE(texto.contains(QStringLiteral("IVA 10,5 %: $"))) << texto.toStdString();
    }
}

// A purchase invoice prints on the purchase documents' form: the supplier, the amount, what the payment
// orders applied to it paid and its balance.
TEST_F(FormulariosTipos, UnaFacturaDeCompraSeImprime)
{
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TOP 1 c.IDCOMPROBANTE, m.DESCRIPCION, c.IMPORTE, c.SALDO FROM "
                       "C_MV_CPTE c JOIN MA_CUENTAS m ON m.CODIGO = c.CUENTA WHERE c.TC = 'FCC' "
                       "AND EXISTS (SELECT 1 FROM MV_APLICACION a WHERE a.TCO_ORIGEN = c.TC "
                       "AND a.IDCOMPROBANTE_ORIGEN = c.IDCOMPROBANTE) ORDER BY c.IDCOMPROBANTE"),
        rs, 0, 1);
    ASSERT_FALSE(rs.Eof()) << "la demostración no tiene una factura de compra pagada";
    const QString id = rs.Valor(0).toString();
    const QString proveedor = rs.Valor(1).toString();
    const QString importe = gUtilidades.ValorMoneda(rs.Valor(2)).Texto(2, true);
    const QString saldo = gUtilidades.ValorMoneda(rs.Valor(3)).Texto(2, true);
    const QString pagado =
        gUtilidades
            .ValorMoneda(
                Valor(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FCC' AND "
                                     "IDCOMPROBANTE_ORIGEN = ?"),
                      {id}))
            .Texto(2, true);
    const QString texto = TextoDePdf(Imprime(QStringLiteral("FCC"), id)).simplified();
    ASSERT_FALSE(texto.isEmpty());
    for (const QString &buscado :
         {QStringLiteral("Factura de Compra"), proveedor,
          QStringLiteral("Nº ") + id.left(4) + u'-' + id.mid(4, 8),
          QStringLiteral("Importe del comprobante: $ ") + importe, QStringLiteral("Pagado: $ ") + pagado,
          QStringLiteral("Saldo: $ ") + saldo})
        EXPECT_TRUE(texto.contains(buscado)) << buscado.toStdString() << "\n" << texto.toStdString();
}

} // namespace
