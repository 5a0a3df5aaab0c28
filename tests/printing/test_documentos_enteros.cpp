// What the customer reads on the demo company's documents, printed through the print driver to PDF
// and read back with pdftotext: a 300-line invoice whose descriptions take a hundred characters, with
// a header observation, a task described in rich text and a lot with dispatch data; a credit note
// whose last line carries its supplier's article code and no footer observation; a receipt that
// leaves a balance of 12.000,00. Every text is whole on the page, nothing is cut with "...".
//
// With CONSERVAR_PDF naming a folder, the PDFs are kept there to be looked at.

#include "ConexionDatos.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "ImpresionPrueba.h"
#include "PdfTexto.h"
#include "Transaccion.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A text cut to its room ends in "..." right after a letter (a dotted signature line is no cut).
const QRegularExpression kCortado(QStringLiteral("[^.\\s]\\.\\.\\.(?!\\.)"));

class DocumentosEnteros : public DocumentosDeDemo
{
protected:
    DocumentosEnteros() : DocumentosDeDemo(QStringLiteral("PC1|ENTEROS")) {}

    static QString Id(const char *tc, const char *condicion) { return IdDeDemo(tc, condicion); }
};

// A description of a hundred characters that names its line at both ends.
QString Descripcion(int renglon)
{
    const QString n = QStringLiteral("%1").arg(renglon, 3, 10, QLatin1Char('0'));
    QString d =
        QStringLiteral("Artículo %1 media res de novillo despostada en cortes de exportación al vacío")
            .arg(n);
    d += u' ' + QString(100 - d.size() - 11, QLatin1Char('x')) + QStringLiteral(" final ") + n;
    return d;
}

// The words of `texto` in `leido`, in order, from `desde` on; the position after the last one, or -1.
qsizetype PalabrasEnOrden(const QString &leido, const QString &texto, qsizetype desde)
{
    for (const QString &palabra : texto.split(u' ', Qt::SkipEmptyParts)) {
        const QRegularExpression re(QStringLiteral("(?<!\\S)") + QRegularExpression::escape(palabra) +
                                    QStringLiteral("(?!\\S)"));
        const QRegularExpressionMatch m = re.match(leido, desde);
        if (!m.hasMatch())
            return -1;
        desde = m.capturedEnd();
    }
    return desde;
}

TEST_F(DocumentosEnteros, UnaFacturaLargaSeLeeEntera)
{
    const QString modelo = Id("FC", "c.LETRA = 'A'");
    ASSERT_FALSE(modelo.isEmpty());
    const QString id = modelo.left(4) + QStringLiteral("00009001A");
    // The demo's invoice copied under a number of its own, with 300 lines of its own.
    Ejecuta(QStringLiteral(
                "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                "DOMICILIO, LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, SALDO, UNEGOCIO, "
                "USUARIO, CODCPTEAFIP) SELECT TC, ?, SUCURSAL, '00009001', LETRA, FECHA, CUENTA, NOMBRE, "
                "DOMICILIO, LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, SALDO, UNEGOCIO, "
                "USUARIO, CODCPTEAFIP FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
            {id, modelo});
    Ejecuta(
        QStringLiteral("INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, VENCIMIENTO_CAE) SELECT "
                       "TC, ?, CAE, VENCIMIENTO_CAE FROM MV_CPTE_ELECTRONICOS WHERE TC = 'FC' AND "
                       "IDCOMPROBANTE = ?"),
        {id, modelo});
    const QString observacion = QStringLiteral("Entregar en el depósito de calle 12 antes de las 8 y avisar "
                                               "al encargado de la cámara.");
    Ejecuta(QStringLiteral("INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION) VALUES "
                           "('FC', ?, 'EN', ?)"),
            {id, observacion});
    for (int i = 1; i <= 300; ++i)
        Ejecuta(
            QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, "
                           "IDUNIDAD, CANTIDAD, PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, IVA, NRO_LOTE, "
                           "NRO_SERIE) VALUES ('FC', ?, ?, 'MRVT', ?, 'KG', 1, 9876543.21, 9876543.21, "
                           "9876543.21, 21, 0, ?, ?)"),
            {id, i, Descripcion(i), i == 1 ? QVariant(QStringLiteral("|LD1")) : QVariant(),
             i == 1 ? QVariant(QStringLiteral("|5")) : QVariant()});
    Ejecuta(QStringLiteral("INSERT INTO STK_DESPACHOS (NROLOTE, CONTROLADOPOR, DESCRIPCION) VALUES ('LD1', "
                           "'Aduana Buenos Aires', 'Brasil, despacho 24001IC04')"));
    // A task whose further description is rich text, as the task editor stores it.
    Ejecuta(
        QStringLiteral("INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, HORAS, "
                       "VALORHORA, TOTAL, VALORHORA_S_IVA, DESCRIPCIONADICIONAL) VALUES ('FC', ?, 'T1', "
                       "'Mantenimiento del camión', 90, 14520, 21780, 12000, ?)"),
        {id, QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\viewkind4\\uc1"
                            "\\pard\\f0\\fs17 Cambio de aceite y filtros del cami\\'f3n\\par Revisi\\'f3n de "
                            "frenos\\par}")});

    QString tc = QStringLiteral("FC");
    const ResultadoBuffer b = GeneraAuxiliarComprobante(tc, id);
    ASSERT_TRUE(b.Completo()) << b.Resumen().toStdString();
    Recordset lote;
    gConexion.AbrirRecordset(QStringLiteral("SELECT COLUMNA8 FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = ? AND "
                                            "TIPO = 'IN' AND COLUMNA8 LIKE 'LD1%'"),
                             lote, 0, 1, {id});
    ASSERT_FALSE(lote.Eof());
    const QString textoLote = lote.Valor(0).toString().trimmed();
    ASSERT_GT(textoLote.size(), 20) << "el lote lleva su despacho";

    const QString pdf = ImprimeEnPdf(tc, id, QStringLiteral("factura"));
    const QString leido = TextoDePdf(pdf);
    ASSERT_FALSE(leido.isEmpty());
    EXPECT_FALSE(leido.contains(kCortado)) << "nada cortado";
    EXPECT_TRUE(leido.simplified().contains(QStringLiteral("Observaciones: ") + observacion));
    // Every description whole, each after the one before.
    qsizetype desde = 0;
    for (int i = 1; i <= 300; ++i) {
        desde = PalabrasEnOrden(leido, Descripcion(i), desde);
        ASSERT_GE(desde, 0) << "renglón " << i << ": " << Descripcion(i).toStdString();
    }
    // The lot with its dispatch data, broken over the lines of its column: all of it, in order.
    EXPECT_TRUE(SinBlancos(TextoDePdfEnOrden(pdf)).contains(SinBlancos(textoLote)))
        << textoLote.toStdString();
    EXPECT_TRUE(leido.contains(QStringLiteral("9.876.543,21")));
    // The task's rich text as plain text, with no figure on its row.
    EXPECT_FALSE(leido.contains(QStringLiteral("rtf")));
    EXPECT_FALSE(leido.contains(u'\\'));
    EXPECT_GE(PalabrasEnOrden(leido, QStringLiteral("Cambio de aceite y filtros del camión"), 0), 0);
    static const QRegularExpression cero(QStringLiteral("(?<!\\S)0(?!\\S)"));
    for (const QString &linea : leido.split(u'\n')) {
        if (linea.contains(QStringLiteral("Cambio de aceite")) ||
            linea.contains(QStringLiteral("Revisión"))) {
            EXPECT_FALSE(linea.contains(cero)) << linea.toStdString();
        }
    }
}

// A document of more lines than SQL Server takes parameters in one statement fills in groups under
// that limit, one unit of work, and prints every line in its order.
TEST_F(DocumentosEnteros, UnaFacturaDeMasDe2100LineasSeLlenaYSeImprime)
{
    constexpr int kLineas = 2150;
    const QString modelo = Id("FC", "c.LETRA = 'A'");
    ASSERT_FALSE(modelo.isEmpty());
    const QString id = modelo.left(4) + QStringLiteral("00009002A");
    Ejecuta(QStringLiteral(
                "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                "DOMICILIO, LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, SALDO, UNEGOCIO, "
                "USUARIO) SELECT TC, ?, SUCURSAL, '00009002', LETRA, FECHA, CUENTA, NOMBRE, DOMICILIO, "
                "LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, SALDO, UNEGOCIO, USUARIO "
                "FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
            {id, modelo});
    {
        Transaccion carga(gConexion);
        ASSERT_TRUE(carga.Iniciada());
        for (int i = 1; i <= kLineas; ++i)
            Ejecuta(
                QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, "
                               "DESCRIPCION, IDUNIDAD, CANTIDAD, PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, "
                               "IVA) VALUES ('FC', ?, ?, 'MRVT', ?, 'KG', 1, 100, 100, 100, 21, 0)"),
                {id, i, QStringLiteral("Renglon %1 de la carga").arg(i, 4, 10, QLatin1Char('0'))});
        ASSERT_TRUE(carga.Confirmar());
    }

    QString tc = QStringLiteral("FC");
    const ResultadoBuffer b = GeneraAuxiliarComprobante(tc, id);
    ASSERT_TRUE(b.Completo()) << b.Resumen().toStdString();
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = ? AND TIPO = 'IN'"), rs, 0, 1,
        {id});
    EXPECT_EQ(rs.Valor(0).toInt(), kLineas);

    const QString leido = TextoDePdf(ImprimeEnPdf(tc, id, QStringLiteral("factura_larga")));
    ASSERT_FALSE(leido.isEmpty());
    qsizetype desde = 0;
    for (int i = 1; i <= kLineas; ++i) {
        desde =
            leido.indexOf(QStringLiteral("Renglon %1 de la carga").arg(i, 4, 10, QLatin1Char('0')), desde);
        ASSERT_GE(desde, 0) << "renglón " << i;
    }
}

// A credit note without a footer observation ends with a supply line, whose supplier's article code
// is no footer of the document; with one, the observation is its footer.
TEST_F(DocumentosEnteros, ElPieEsLaObservacionNuncaElCodigoDelProveedor)
{
    const QString id = Id("NC", "c.LETRA = 'A'");
    ASSERT_FALSE(id.isEmpty());
    Ejecuta(QStringLiteral("DELETE FROM MV_CPTE_OBSERV WHERE TC = 'NC' AND IDCOMPROBANTE = ? AND TIPO_OBS IN "
                           "('PP', 'OC')"),
            {id});
    // Two articles returned, the second bought from a supplier under a code of his own.
    Ejecuta(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, UNIDAD, CODIGOARTPROVEEDOR) "
                           "VALUES ('CHZ', 'Chorizo parrillero', 'KG', NULL), ('MOR', 'Morcilla', 'KG', "
                           "'PROV-7781')"));
    Ejecuta(QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, "
                           "IDUNIDAD, CANTIDAD, PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, IVA) VALUES "
                           "('NC', ?, 1, 'CHZ', 'Chorizo parrillero', 'KG', 3, 5200, 5200, 15600, 21, 0), "
                           "('NC', ?, 2, 'MOR', 'Morcilla', 'KG', 2, 4100, 4100, 8200, 21, 0)"),
            {id, id});
    QString tc = QStringLiteral("NC");
    ASSERT_TRUE(GeneraAuxiliarComprobante(tc, id).Completo());
    Recordset ultima;
    // The last line of the document.
    gConexion.AbrirRecordset(QStringLiteral("SELECT TIPO, PIEDEPAGINA FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = "
                                            "? AND TC = ? ORDER BY ID DESC"),
                             ultima, 0, 1, {id, tc});
    ASSERT_FALSE(ultima.Eof());
    ASSERT_EQ(ultima.Valor(0).toString(), QStringLiteral("IN")) << "la última línea es de insumos";
    ASSERT_EQ(ultima.Valor(1).toString(), QStringLiteral("PROV-7781"));
    const QString sinPie = TextoDePdf(ImprimeEnPdf(tc, id, QStringLiteral("nota_sin_pie")));
    ASSERT_FALSE(sinPie.isEmpty());
    EXPECT_FALSE(sinPie.contains(QStringLiteral("PROV-7781"))) << sinPie.toStdString();

    const QString pie = QStringLiteral("Devolución por mercadería fuera de temperatura.");
    Ejecuta(QStringLiteral("INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION) VALUES "
                           "('NC', ?, 'PP', ?)"),
            {id, pie});
    ASSERT_TRUE(GeneraAuxiliarComprobante(tc, id).Completo());
    const QString conPie = TextoDePdf(ImprimeEnPdf(tc, id, QStringLiteral("nota_con_pie")));
    EXPECT_TRUE(conPie.contains(pie)) << conPie.toStdString();
    EXPECT_FALSE(conPie.contains(QStringLiteral("PROV-7781")));
}

// A receipt that leaves a balance of 12.000,00 on the invoice it pays shows it whole.
TEST_F(DocumentosEnteros, UnReciboMuestraUnSaldoDeDoceMilEntero)
{
    const QString id = Id("CB", "EXISTS (SELECT 1 FROM MV_APLICACION p WHERE p.TC_PRINT = c.TC AND "
                                "p.IDCOMPROBANTE_PRINT = c.IDCOMPROBANTE AND p.TCO_ORIGEN = 'FC')");
    ASSERT_FALSE(id.isEmpty());
    Ejecuta(QStringLiteral("UPDATE MV_CPTE SET SALDO = 12000 WHERE TC = 'FC' AND IDCOMPROBANTE IN (SELECT "
                           "IDCOMPROBANTE_ORIGEN FROM MV_APLICACION WHERE TC_PRINT = 'CB' AND "
                           "IDCOMPROBANTE_PRINT = ? AND TCO_ORIGEN = 'FC')"),
            {id});
    const QString tc = QStringLiteral("CB");
    const QStringList formulas = PreparaRecibo(tc, id);
    const QString leido = TextoDePdf(ImprimeEnPdf(tc, id, QStringLiteral("recibo"), formulas));
    ASSERT_FALSE(leido.isEmpty());
    EXPECT_TRUE(leido.contains(QStringLiteral("12.000,00"))) << leido.toStdString();
    EXPECT_FALSE(leido.contains(kCortado)) << leido.toStdString();
}

} // namespace
