// The demo company's receipts and payment orders, prepared and printed as the composer sends them.

#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "DemoPrueba.h"
#include "EmpresaDemo.h"
#include "GeneraAuxiliarRecibo.h"
#include "Globales.h"
#include "GlobalesConfiguracion.h"
#include "MotorReportes.h"
#include "PdfTexto.h"
#include "Utilidades.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// One demo company serves the whole suite. Each test connects to it in SetUp and drops the
// connection in TearDown, so no test inherits another's open connection.
class RecibosDemo : public ::testing::Test
{
protected:
    // The company is built once, before the first test. All tests read the same data, so a test
    // here must not count on changes made by another.
    static void SetUpTestSuite() { s_empresa = new DemoPrueba(true, QDate(2026, 6, 30), 150); }
    static void TearDownTestSuite() { delete s_empresa; }
    void SetUp() override
    {
        // If generation failed, every test stops here and reports the generator's error.
        ASSERT_TRUE(s_empresa->generada()) << s_empresa->error().toStdString();
        // TEMP and TMP point into the company's folder for the rest of the run; they are not
        // restored afterwards.
        qputenv("TEMP", s_empresa->dir().path().toUtf8());
        qputenv("TMP", s_empresa->dir().path().toUtf8());
        ASSERT_TRUE(s_empresa->Conectar());
        // Two decimals, which every expected amount below assumes, such as '0,00'.
        gCantidadDecimales = QStringLiteral("2");
        // The print selection filters buffer rows by this key in AUX_MV_CPTE.USUARIO, so it must
        // be set before any receipt is prepared.
        gClaveEstacion = QStringLiteral("CAJA|DEMO");
    }
    void TearDown() override { gConexion.Desconectar(); }

    // Gives (TC, IDCOMPROBANTE) pairs of documents that are not annulled, in ID order. The list is
    // empty when none match.
    std::vector<std::pair<QString, QString>> Documentos(const char *tipos)
    {
        Recordset rs;
        // `tipos` is pasted into the IN clause as it stands, so it must already be a quoted,
        // comma-separated list such as "'CB', 'CBCT'".
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE TC IN (%1) AND "
                           "ANULADA = 0 ORDER BY ID")
                .arg(QLatin1String(tipos)),
            rs);
        std::vector<std::pair<QString, QString>> r;
        for (; !rs.Eof(); rs.MoveNext())
            r.emplace_back(rs.Valor(0).toString(), rs.Valor(1).toString());
        return r;
    }

    // Finds the first formula whose text before '=', trimmed, equals `nombre`, and returns what
    // lies between its first two single quotes. For example, "TOTAL =  '0,00'" with nombre "TOTAL"
    // gives "0,00". Returns an empty string when no formula matches.
    static QString Valor(const QStringList &formulas, const QString &nombre)
    {
        for (const QString &f : formulas)
            if (f.section(QLatin1Char('='), 0, 0).trimmed() == nombre)
                return f.section(QLatin1Char('\''), 1, 1);
        return QString();
    }

    static DemoPrueba *s_empresa;
};

DemoPrueba *RecibosDemo::s_empresa = nullptr;

// Every receipt pays exactly what it applies (its withholdings and credit notes included), so nothing is
// left on account; the payment orders of the last month leave an advance.
TEST_F(RecibosDemo, CadaComprobanteCierra)
{
    const auto recibos = Documentos("'CB', 'CBCT'");
    ASSERT_GT(recibos.size(), 20u);
    for (const auto &[tc, id] : recibos) {
        // The list is handed over holding one empty string, and the generator appends to it.
        QStringList formulas{QString()};
        // A 13-character id splits as 4 + 8 + 1: the first four characters, the next eight, then
        // the thirteenth.
        ASSERT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(tc, id.left(4), id.mid(4, 8), id.mid(12, 1), QString(),
                                                      formulas, 2, 10)
                        .Completo());
        ASSERT_EQ(formulas.size(), 13) << id.toStdString();
        EXPECT_EQ(formulas.last(), QStringLiteral("TOTAL =  '0,00'")) << id.toStdString();
    }
    int anticipos = 0;
    const auto ordenes = Documentos("'PG'");
    ASSERT_GE(ordenes.size(), 3u);
    for (const auto &[tc, id] : ordenes) {
        QStringList formulas{QString()};
        ASSERT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(tc, id.left(4), id.mid(4, 8), id.mid(12, 1), QString(),
                                                      formulas, 1, 10)
                        .Completo());
        EXPECT_NE(Valor(formulas, QStringLiteral("Prm_RetGanancias")), QStringLiteral("0,00"));
        // Adds one for each order whose last formula is not the zero advance.
        anticipos += formulas.last() != QStringLiteral("Anticipo =  '0'");
    }
    EXPECT_EQ(anticipos, 3);
}

TEST_F(RecibosDemo, ReciboYOrdenDePagoSeImprimenEnPdf)
{
    QTemporaryDir carpeta;
    // The first receipt and the last payment order.
    const std::pair<QString, QString> documentos[] = {Documentos("'CB'").front(), Documentos("'PG'").back()};
    for (const auto &[tc, id] : documentos) {
        QStringList formulas{QString()};
        ASSERT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(tc, id.left(4), id.mid(4, 8), id.mid(12, 1), QString(),
                                                      formulas, 2, 10)
                        .Completo());
        // Receipts print with the CB layout, payment orders with LiqOPG.
        const QString reporte = tc == QStringLiteral("CB") ? QStringLiteral("CB") : QStringLiteral("LiqOPG");
        const QString pdf = carpeta.filePath(reporte + QStringLiteral(".pdf"));
        // Errors are silenced and output goes to a PDF file instead of the screen. These settings
        // are put back only at the end of the test.
        gMotorReportes.setMostrarErrores(false);
        gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoPdf));
        gMotorReportes.AsignaFormulas(
            QStringList{QStringLiteral("NombreEmpresa = 'Distribuidora La Pampeana'")} + formulas);
        ASSERT_TRUE(gMotorReportes.ImprimirReporte(
            reporte, {QString()},
            QStringLiteral("{AUX_MV_CPTE.TC} = '%1' AND {AUX_MV_CPTE.IDCOMPROBANTE} = '%2' AND "
                           "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND {AUX_MV_CPTE.USUARIO} = '%3'")
                .arg(tc, id, gClaveEstacion)))
            << gMotorReportes.UltimoError().toStdString();
        // Finishes the print job, so the file is complete before it is read back.
        gMotorReportes.FinImpresion(20);
        // Both documents were prepared with two copies, so each PDF must hold two pages.
        EXPECT_EQ(gMotorReportes.UltimasPaginas(), 2);
        const QString texto = TextoDePdf(pdf);
        EXPECT_TRUE(texto.contains(QStringLiteral("DUPLICADO"))) << reporte.toStdString();
        // The number appears as the first four characters, a dash, and the next eight.
        EXPECT_TRUE(texto.contains(id.left(4) + QLatin1Char('-') + id.mid(4, 8))) << reporte.toStdString();
    }
    // Puts back the screen destination and error display for later tests. A failed ASSERT above
    // skips these two lines.
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoPantalla());
    gMotorReportes.setMostrarErrores(true);
}

} // namespace
