/*
 * Fills the print buffer from a generated demo company, the way the composer's entry points print
 * its documents. The suite builds the DemoPrueba company once and shares it across tests. Before
 * each test it checks generation succeeded, sets TEMP, TMP and SUITE_PROGRAM_DIR, connects and
 * sets two decimals; TearDown disconnects and clears the program directory. One test picks an
 * invoice whose customer name has an apostrophe and which has header and other-concept
 * observations, then checks its layout and texts. The other fills a sample of invoices, credit
 * notes and remittances and expects each to be complete.
 */
#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "DemoPrueba.h"
#include "EmpresaDemo.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "Utilidades.h"

#include <QDir>
#include <gtest/gtest.h>

namespace
{

// Station whose identity filters every read in Columna.
const EstacionBuffer kEstacion{QStringLiteral("Deposito|marta"), QStringLiteral("DEPOSITO|MARTA")};

// The demo company's documents printed through the buffer, as the composer's entry points print them.
class BufferDemoTest : public ::testing::Test
{
protected:
    // Created once for the whole suite, since every test reads the same generated company.
    static void SetUpTestSuite() { s_empresa = new DemoPrueba(true, QDate(2026, 6, 30)); }
    static void TearDownTestSuite() { delete s_empresa; }
    void SetUp() override
    {
        // Stops each test when generation failed, showing the generator's error.
        ASSERT_TRUE(s_empresa->generada()) << s_empresa->error().toStdString();
        qputenv("TEMP", "1");
        qputenv("TMP", s_empresa->dir().path().toUtf8());
        // The tax authority's marks the installation ships beside the program.
        qputenv("SUITE_PROGRAM_DIR", QByteArray(SUITE_SOURCE_DIR) + "/resources");
        ASSERT_TRUE(s_empresa->Conectar());
        // A global, so it is set again before each test.
        gCantidadDecimales = QStringLiteral("2");
    }
    void TearDown() override
    {
        gConexion.Desconectar();
        // Cleared so the resources directory does not carry over into later suites.
        qunsetenv("SUITE_PROGRAM_DIR");
    }

    // First column of the first row as text, or an empty string when nothing matches. The invoice
    // test relies on that empty result to stop when the demo lacks the invoice it needs.
    QString Texto(const QString &sql, const QVariantList &parametros = {})
    {
        Recordset rs;
        gConexion.AbrirRecordset(sql, rs, 0, 1, parametros);
        return rs.Eof() ? QString() : gUtilidades.ValorTexto(rs.Valor(0));
    }

    // The table is a parameter so the same reader serves both the buffer and kTablaDatosBuffer.
    QStringList Columna(const QString &columna, const QString &tabla = kTablaBuffer)
    {
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT %1 FROM %2 WHERE USUARIO = ? ORDER BY ID").arg(columna, tabla), rs, 0, 1,
            {kEstacion.identidad});
        QStringList valores;
        for (; !rs.Eof(); rs.MoveNext())
            valores << (rs.Valor(0).isNull() ? QStringLiteral("<null>") : rs.Valor(0).toString());
        return valores;
    }

    static DemoPrueba *s_empresa;
};

DemoPrueba *BufferDemoTest::s_empresa = nullptr;

TEST_F(BufferDemoTest, FacturaDeUnClienteConApostrofoConTextosYOtrosConceptos)
{
    // LIKE '%''%' matches a customer name holding an apostrophe, and the two EXISTS clauses
    // require EN and OC observations. The first such non-voided invoice by ID is used.
    const QString id = Texto(QStringLiteral(
        "SELECT c.IDCOMPROBANTE FROM MV_CPTE c WHERE c.TC = 'FC' AND c.ANULADA = 0 AND c.NOMBRE LIKE '%''%' "
        "AND EXISTS (SELECT 1 FROM MV_CPTE_OBSERV o WHERE o.TC = c.TC AND o.IDCOMPROBANTE = c.IDCOMPROBANTE "
        "AND o.TIPO_OBS = 'EN') AND EXISTS (SELECT 1 FROM MV_CPTE_OBSERV o WHERE o.TC = c.TC AND "
        "o.IDCOMPROBANTE = c.IDCOMPROBANTE AND o.TIPO_OBS = 'OC') ORDER BY c.ID"));
    ASSERT_FALSE(id.isEmpty()) << "la demostración no tiene una factura así";
    QString tc = QStringLiteral("FC");
    const ResultadoBuffer r = GeneraAuxiliarComprobante(tc, id, kEstacion);
    ASSERT_TRUE(r.Completo()) << r.Resumen().toStdString();

    const QStringList tipos = Columna(QStringLiteral("TIPO"));
    const QStringList secciones = Columna(QStringLiteral("SECCION"));
    // At least the header row, three title rows, one OC line and the footer row.
    ASSERT_GE(tipos.size(), 6);
    // header row first, footer row last, the other concepts under their own title right before it; the
    // VAT the foot states beside the buffer
    EXPECT_EQ(tipos.first(), QString());
    EXPECT_EQ(tipos.last(), QString());
    const int titulo =
        int(secciones.indexOf(QStringLiteral("Otros Conceptos - Observaciones - Comentarios")));
    // Greater than 0 because the header row comes first, so titulo - 1 is a valid index.
    ASSERT_GT(titulo, 0);
    EXPECT_EQ(tipos.mid(titulo - 1, 3), (QStringList{"3", "M", "3"}));
    // Scans the OC lines that start right after the title block, stopping before the last row.
    int i = titulo + 2;
    for (; i < tipos.size() - 1 && tipos[i] == QStringLiteral("OC"); ++i) {
    }
    EXPECT_GT(i, titulo + 2) << "sin otros conceptos";
    EXPECT_EQ(i, tipos.size() - 1) << "después de los otros conceptos, sólo el pie";
    // The VAT the foot shows lives in kTablaDatosBuffer, where every row must be of type IV.
    const QStringList datos = Columna(QStringLiteral("TIPO"), kTablaDatosBuffer);
    EXPECT_FALSE(datos.isEmpty()) << "sin el IVA del pie";
    for (const QString &t : datos)
        EXPECT_EQ(t, QStringLiteral("IV"));

    const QString encabezado =
        Texto(QStringLiteral("SELECT OBSERVACION FROM MV_CPTE_OBSERV WHERE TC = 'FC' AND "
                             "IDCOMPROBANTE = ? AND TIPO_OBS = 'EN'"),
              {id});
    for (const QString &v : Columna(QStringLiteral("ENCABEZADO")))
        EXPECT_EQ(v, encabezado);
    // Padded to 250 characters, as in the seeded-database test.
    for (const QString &v : Columna(QStringLiteral("FORMADEPAGO"))) {
        EXPECT_EQ(v.size(), 250);
        EXPECT_TRUE(v.startsWith(QStringLiteral("Transferencia o depósito")));
    }
    for (const QString &v : Columna(QStringLiteral("IMPORTEENLETRAS")))
        EXPECT_TRUE(v.startsWith(u' ') && v.contains(QStringLiteral(" Pesos"))) << v.toStdString();
    EXPECT_TRUE(Columna(QStringLiteral("PIEDEPAGINA"))
                    .last()
                    .startsWith(QStringLiteral("Mercadería con certificado")));
}

// Takes every non-voided FC, NC or RM whose ID is a multiple of 37, fills each on its own and
// expects it complete with one document. More than 20 must be sampled for the check to mean
// something.
TEST_F(BufferDemoTest, CadaFacturaYNotaDeCreditoSePreparaCompleta)
{
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TC, IDCOMPROBANTE FROM MV_CPTE WHERE TC IN ('FC', 'NC', 'RM') "
                       "AND ANULADA = 0 AND ID % 37 = 0"),
        rs);
    int documentos = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        QString tc = rs.Valor(0).toString();
        const ResultadoBuffer r = GeneraAuxiliarComprobante(tc, rs.Valor(1).toString(), kEstacion);
        EXPECT_TRUE(r.Completo()) << r.Resumen().toStdString();
        EXPECT_EQ(r.documentos, 1);
        ++documentos;
    }
    EXPECT_GT(documentos, 20);
}

} // namespace
