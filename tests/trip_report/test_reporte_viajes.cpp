// The six list types through the report engine on the demo company: the report file that "MENSAJE"
// exports holds the trips, notes or accounts of the filters, and nothing else.

#include "ColumnaPrueba.h"
#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "EntregaComposer.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "MotorReportes.h"
#include "PdfTexto.h"
#include "Rutabels.h"
#include "VentanaPrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The demo database is generated once for the whole suite by an outside program. Each test then
// connects gConexion to it afresh and captures the report file the window hands to the composer.
class ReporteViajes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The configuration and the demo folder live for the whole suite and are deleted in
        // TearDownTestSuite, in reverse order of creation.
        s_config = new ConfiguracionPrueba(true);
        s_demo = new QTemporaryDir;
        InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), s_config->carpeta());
        // TEMP and TMP point at the test configuration's folder, so temporary files the program
        // writes land there.
        qputenv("TEMP", s_config->carpeta().toUtf8());
        qputenv("TMP", s_config->carpeta().toUtf8());
        QProcess generador;
        // The generator is found relative to the test binary's folder.
        generador.start(QDir(QCoreApplication::applicationDirPath())
                            .absoluteFilePath(QStringLiteral("../../src/app/demo_db")),
                        {QStringLiteral("--carpeta"), s_demo->path(), QStringLiteral("--hasta"),
                         QStringLiteral("2026-03-31"), QStringLiteral("--viajes"), QStringLiteral("40")});
        // The wait is at most 120000 ms, two minutes. The demo counts as generated only on a
        // normal exit with code 0, and SetUp stops every test otherwise.
        generador.waitForFinished(120000);
        s_generada = generador.exitStatus() == QProcess::NormalExit && generador.exitCode() == 0;
    }
    static void TearDownTestSuite()
    {
        delete s_demo;
        delete s_config;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_generada) << "no se pudo crear la base de demostración";
        // The "sqlite:" prefix followed by the demo folder is the server base, and DEMO is the
        // base name, before connecting.
        gConexion.setServidorBase(QStringLiteral("sqlite:") + s_demo->path());
        gConexion.setBaseDatos(QStringLiteral("DEMO"));
        ASSERT_TRUE(gConexion.ConectarBase());
        // A station key with a quote: the formula must keep its shape and find the station's rows.
        gClaveEstacion = QStringLiteral("PC'1|ANA");
        // The hand-off to the composer is replaced by capturing the file path. TearDown clears it
        // so later code never writes into a fixture that no longer exists.
        setEntregaAlComposer([this](const QString &archivo, const QString &) { m_archivo = archivo; });
    }
    void TearDown() override
    {
        setEntregaAlComposer({});
        gConexion.Desconectar();
    }

    // Runs "MENSAJE" for the list type with drivers 0002 only, 30 and 31 March, and returns the text
    // of the exported report.
    QString Reporte(int tipo)
    {
        auto w = VentanaSinInicio();
        w->OptTipo(tipo)->click();
        // The end date is written without the leading zero of the month. The expected queries use
        // 30 and 31 March 2026, so both forms must be read as those days.
        w->Caja(QStringLiteral("fecha_desde"))->setText(QStringLiteral("30/03/26"));
        w->Caja(QStringLiteral("fecha_hasta"))->setText(QStringLiteral("31/3/26"));
        w->Caja(QStringLiteral("Chofer_Desde"))->setText(QStringLiteral("0002"));
        w->Caja(QStringLiteral("Chofer_Hasta"))->setText(QStringLiteral("0002"));
        // Cleared first so that a path left from an earlier call cannot make a failed export look
        // like a success.
        m_archivo.clear();
        w->BotonPresionado(QStringLiteral("MENSAJE"));
        for (const auto &d : dialogos.shown)
            ADD_FAILURE() << d.text.toStdString();
        // An empty string means no file was handed over, the file is missing, or the PDF export
        // failed. Callers treat empty text as a failure.
        if (m_archivo.isEmpty() || !QFileInfo::exists(m_archivo))
            return QString();
        // The PDF is written beside the report file, with ".pdf" appended to its full name.
        const QString pdf = m_archivo + QStringLiteral(".pdf");
        if (!gMotorReportes.ExportaReporte(m_archivo, pdf, MotorReportes::ArchivoPdf))
            return QString();
        return TextoDePdf(pdf);
    }

    // The trips inside the filter and their exact complement. Every trip in MV_VIAJES falls in one
    // of the two lists, so the report is checked for both presence and absence.
    static const char *const kViajesDentro;
    static const char *const kViajesFuera;

    static ConfiguracionPrueba *s_config;
    static QTemporaryDir *s_demo;
    static bool s_generada;
    ScopedScriptedDialogs dialogos;
    QString m_archivo;
};

ConfiguracionPrueba *ReporteViajes::s_config = nullptr;
QTemporaryDir *ReporteViajes::s_demo = nullptr;
bool ReporteViajes::s_generada = false;
const char *const ReporteViajes::kViajesDentro =
    "SELECT IDCOMPROBANTE FROM MV_VIAJES WHERE ANULADA = 0 AND CHOFER = '0002' "
    "AND FECHA >= '2026-03-30' AND FECHA <= '2026-03-31'";
const char *const ReporteViajes::kViajesFuera =
    "SELECT IDCOMPROBANTE FROM MV_VIAJES WHERE NOT (ANULADA = 0 AND CHOFER = '0002' "
    "AND FECHA >= '2026-03-30' AND FECHA <= '2026-03-31')";

TEST_F(ReporteViajes, ResumidoDetalladoYCobranzaMuestranLosViajesDelFiltro)
{
    const QStringList dentro = Columna(QLatin1String(kViajesDentro));
    const QStringList fuera = Columna(QLatin1String(kViajesFuera));
    ASSERT_FALSE(dentro.isEmpty());
    // These three list types must show exactly the filtered trips. The other types are checked
    // against other tables in the tests below.
    for (int tipo : {0, 1, 3}) {
        SCOPED_TRACE(tipo);
        const QString texto = Reporte(tipo);
        ASSERT_FALSE(texto.isEmpty());
        for (const QString &v : dentro)
            EXPECT_TRUE(texto.contains(v)) << v.toStdString();
        for (const QString &v : fuera)
            EXPECT_FALSE(texto.contains(v)) << v.toStdString();
    }
}

TEST_F(ReporteViajes, ConsolidadoSumaLosArticulosDeEsosViajes)
{
    // The article descriptions on RM documents that are linked to the filtered trips and not
    // annulled. Only the first 12 characters of each must appear in the report text.
    const QStringList articulos = Columna(QStringLiteral(
        "SELECT DISTINCT a.DESCRIPCION FROM MV_VIAJES v JOIN MV_CPTE c ON c.TCVIAJE = v.TC AND "
        "c.IDVIAJE = v.IDCOMPROBANTE AND c.TC = 'RM' AND c.ANULADA = 0 JOIN MV_CPTEINSUMOS i ON "
        "i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE JOIN MA_ARTICULOS a ON a.IDARTICULO = "
        "i.IDARTICULO WHERE v.ANULADA = 0 AND v.CHOFER = '0002' AND v.FECHA >= '2026-03-30' AND "
        "v.FECHA <= '2026-03-31'"));
    ASSERT_FALSE(articulos.isEmpty());
    const QString texto = Reporte(2);
    for (const QString &a : articulos)
        EXPECT_TRUE(texto.contains(a.left(12))) << a.toStdString();
}

TEST_F(ReporteViajes, KgPorChoferMuestraLosRemitosDeLaEstacion)
{
    // Inside: the driver's RM documents that are not annulled within the two days. Outside: every
    // RM of any other driver, with no date or annulment condition.
    const QStringList dentro = Columna(QStringLiteral(
        "SELECT IDCOMPROBANTE FROM MV_CPTE WHERE TC = 'RM' AND ANULADA = 0 AND CHOFER = '0002' "
        "AND FECHA >= '2026-03-30' AND FECHA <= '2026-03-31'"));
    const QStringList fuera =
        Columna(QStringLiteral("SELECT IDCOMPROBANTE FROM MV_CPTE WHERE TC = 'RM' AND CHOFER <> '0002'"));
    ASSERT_FALSE(dentro.isEmpty());
    const QString texto = Reporte(4);
    for (const QString &v : dentro)
        EXPECT_TRUE(texto.contains(v)) << v.toStdString();
    for (const QString &v : fuera)
        EXPECT_FALSE(texto.contains(v)) << v.toStdString();
}

TEST_F(ReporteViajes, ClienteChoferMuestraLasCuentasDelChofer)
{
    // Account names on the sales document types listed, for the driver and the two days. As with
    // articles, only the first 12 characters are sought in the text.
    const QStringList cuentas = Columna(QStringLiteral(
        "SELECT DISTINCT NOMBRE FROM MV_CPTE WHERE TC IN ('FC','FP','TK','TKFC','NC','NCFP') AND "
        "ANULADA = 0 AND CHOFER = '0002' AND FECHA >= '2026-03-30' AND FECHA <= '2026-03-31'"));
    ASSERT_FALSE(cuentas.isEmpty());
    const QString texto = Reporte(5);
    for (const QString &c : cuentas)
        EXPECT_TRUE(texto.contains(c.left(12))) << c.toStdString();
}

} // namespace
