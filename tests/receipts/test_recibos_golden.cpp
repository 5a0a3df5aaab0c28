// The receipt and payment-order layouts laid out on a small company with a fixed print date and
// written down through the text canvas, against reviewed references in tests/receipts/golden; and both
// printed to PDF as the print driver does. A missing reference is written and the test fails until it
// has been reviewed and committed.

#include "FixtureRecibos.h"
#include "GeneraAuxiliarRecibo.h"
#include "LienzoTexto.h"
#include "MotorReportes.h"
#include "PdfTexto.h"
#include "ReferenciaTexto.h"
#include "ReportPages.h"

#include <QTemporaryDir>

namespace
{

// SUITE_SOURCE_DIR is a string literal joined at compile time, so the references are read from and
// written to the source tree, not the build folder.
QString CarpetaReferencias()
{
    return QStringLiteral(SUITE_SOURCE_DIR "/tests/receipts/golden");
}

// One printed document: its type code, the layout it prints with, its id, its account and its
// number of copies.
struct DocumentoImpreso {
    const char *tc;
    const char *reporte;
    QString id;
    const char *cuenta;
    int copias;
};

class RecibosGolden : public FixtureRecibos
{
protected:
    void SetUp() override
    {
        // The base fixture must run first; the settings and updates below work on what it
        // prepares.
        FixtureRecibos::SetUp();
        Configuracion("IncluirCuitLibrador", "SI");
        Configuracion("TELEFONO", "(02302) 43-1234");
        // Gives account C0001 a CUIT and an address for the printed heading.
        base.ejecutar(QStringLiteral("UPDATE MA_CUENTAS SET CUIT = '30-71234567-9', DOMICILIO = 'San Martín "
                                     "455', LOCALIDAD = 'Santa Rosa' "
                                     "WHERE CODIGO = 'C0001'"));
        // Builds the receipt and the order. It must come before the two updates below, which
        // rewrite every CB row and every PG row, and would find nothing to change if run earlier.
        EscenarioReciboYOrden({});
        base.ejecutar(
            QStringLiteral("UPDATE MV_CPTE SET NOMBRE = 'Almacén Don Pepe', CUIT = '30-71234567-9', "
                           "DOMICILIO = 'San Martín 455', LOCALIDAD = 'Santa Rosa' WHERE TC = 'CB'"));
        base.ejecutar(
            QStringLiteral("UPDATE MV_CPTE SET NOMBRE = 'Frigorífico del Sur S.A.', CUIT = "
                           "'30-65432109-7', DOMICILIO = 'Ruta 35 km 3', LOCALIDAD = 'General Pico' "
                           "WHERE TC = 'PG'"));

        gMotorReportes.setMostrarErrores(false);
        // A fixed print date keeps the printed text identical from run to run, so it can match a
        // stored reference.
        gMotorReportes.setFechaImpresion(QDateTime(QDate(2026, 5, 12), QTime(9, 0)));
        // Clears any formulas left by an earlier test.
        gMotorReportes.AsignaFormulas({});
    }
    void TearDown() override
    {
        // Removes the fixed date and the formulas, and turns errors back on, so later suites print
        // normally.
        gMotorReportes.setFechaImpresion(QDateTime());
        gMotorReportes.setMostrarErrores(true);
        gMotorReportes.AsignaFormulas({});
    }

    // The buffer and the formula list as the print driver receives them, with the company heading.
    QStringList Prepara(const DocumentoImpreso &d, QString *seleccion)
    {
        QStringList formulas{QString()};
        // The id splits as 4 + 8 + 1 characters, and the document's own account is passed.
        EXPECT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(QString::fromLatin1(d.tc), d.id.mid(0, 4),
                                                      d.id.mid(4, 8), d.id.mid(12, 1),
                                                      QString::fromLatin1(d.cuenta), formulas, d.copias, 10)
                        .Completo());
        *seleccion = QStringLiteral("{AUX_MV_CPTE.TC} = '%1' AND {AUX_MV_CPTE.IDCOMPROBANTE} = '%2' AND "
                                    "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND {AUX_MV_CPTE.USUARIO} = '%3'")
                         .arg(QString::fromLatin1(d.tc), d.id, gClaveEstacion);
        // The company heading goes before the generated formulas, matching what the print driver
        // sends.
        const QStringList empresa = {
            QStringLiteral("NombreEmpresa = 'Distribuidora La Pampeana S.R.L.'"),
            QStringLiteral("Direccion = 'Av. San Martín 1450'"),
            QStringLiteral("Localidad= 'General Pico, La Pampa'"),
            QStringLiteral("CodigoPostal= 'L6360'"),
            QStringLiteral("Telefono= 'Telefono:(02302) 43-1234'"),
            QStringLiteral("CUIT= 'CUIT:30-70987654-3'"),
        };
        return empresa + formulas;
    }
};

// The receipt prints two copies, the payment order one; the page counts below check this.
const DocumentoImpreso kDocumentos[] = {
    {"CB", "CB", kRecibo, "C0001", 2},
    {"PG", "LiqOPG", kOrden, "P0001", 1},
};

TEST_F(RecibosGolden, DisposicionesIgualesASusReferenciasRevisadas)
{
    for (const DocumentoImpreso &d : kDocumentos) {
        QString seleccion;
        const QStringList formulas = Prepara(d, &seleccion);
        gMotorReportes.AsignaFormulas(formulas);
        ReportPages paginas;
        // Lays the pages out into `paginas` without printing, so they can be written as text and
        // compared.
        ASSERT_TRUE(gMotorReportes.PreparaPaginas(QString::fromLatin1(d.reporte), {QString()}, seleccion, {},
                                                  &paginas))
            << gMotorReportes.UltimoError().toStdString();
        const QString texto = TextoDePaginas(paginas);
        // Each layout has its own reference, named after it: CB and LiqOPG.
        ComparaConReferencia(CarpetaReferencias(), QString::fromLatin1(d.reporte), texto);
    }
}

// Both documents go to a PDF file through the report engine, as the print driver sends them.
TEST_F(RecibosGolden, AmbosComprobantesSeImprimenEnPdf)
{
    QTemporaryDir carpeta;
    for (const DocumentoImpreso &d : kDocumentos) {
        QString seleccion;
        const QStringList formulas = Prepara(d, &seleccion);
        // Each PDF is named after its layout, in a folder removed when the test ends.
        const QString pdf = carpeta.filePath(QString::fromLatin1(d.reporte) + QStringLiteral(".pdf"));
        gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoPdf));
        gMotorReportes.AsignaFormulas(formulas);
        ASSERT_TRUE(gMotorReportes.ImprimirReporte(QString::fromLatin1(d.reporte), {QString()}, seleccion))
            << gMotorReportes.UltimoError().toStdString();
        gMotorReportes.FinImpresion(20);
        const QString texto = TextoDePdf(pdf);
        // What the customer reads, as pdftotext reads it back from the pages painted.
        ComparaConReferencia(CarpetaReferencias(), QString::fromLatin1(d.reporte) + QStringLiteral("EnPdf"),
                             texto);
        // One page per copy: 2 for the receipt, 1 for the payment order.
        EXPECT_EQ(gMotorReportes.UltimasPaginas(), d.copias);
        if (QString::fromLatin1(d.tc) == "CB") {
            EXPECT_TRUE(texto.contains(QStringLiteral("DUPLICADO")));
            // The receipt's total must appear spelled out in words.
            EXPECT_TRUE(texto.contains(QStringLiteral("Cincuenta Y Cuatro Mil Setecientos Pesos")));
            EXPECT_TRUE(texto.contains(QStringLiteral("15.200,00")));
        } else {
            EXPECT_TRUE(texto.contains(QStringLiteral("ORDEN DE PAGO")));
            EXPECT_TRUE(texto.contains(QStringLiteral("Anticipo: $ 2.000,00")));
        }
    }
    // Only the destination is put back here; the print date, the errors and the formulas are
    // restored in TearDown.
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoPantalla());
}

} // namespace
