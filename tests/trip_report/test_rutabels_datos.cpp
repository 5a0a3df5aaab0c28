// The trip report window on real databases: checks that read the database, the report call and the
// hand-over of an exported report, and a whole run started from a suite command line on the demo
// company.

#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "EntregaComposer.h"
#include "FormulaViajes.h"
#include "FrmEnviar.h"
#include "Globales.h"
#include "GlobalesViajes.h"
#include "Inicio.h"
#include "InstallationSettings.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "MascaraConsulta.h"
#include "ModeloConsulta.h"
#include "MotorReportes.h"
#include "PdfTexto.h"
#include "Rutabels.h"
#include "TestDatabase.h"
#include "VentanaPrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{

struct Entrega {
    int veces = 0;
    QString archivo;
    QString asunto;
};

class VentanaConBase : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        ASSERT_TRUE(InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), config.carpeta()));
        qputenv("TEMP", config.carpeta().toUtf8());
        qputenv("TMP", config.carpeta().toUtf8());
        base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001','Carlos "
                                     "Sanchez'),('  12','Jorge Flores')"));
        base.ejecutar(QStringLiteral("INSERT INTO MA_VEHICULOS (PATENTE) VALUES ('AB123CD')"));
        base.ejecutar(QStringLiteral(
            "INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, A_SUC_DEFAULT, X_ULTIMO_NRO, X_SUC_DEFAULT, LETRAS) "
            "VALUES ('VJ','Viaje',1,123,1,'XA')"));
        setEntregaAlComposer([this](const QString &archivo, const QString &asunto) {
            ++entrega.veces;
            entrega.archivo = archivo;
            entrega.asunto = asunto;
        });
        gMotorReportes.FinImpresion(0);
    }
    void TearDown() override { setEntregaAlComposer({}); }

    ConfiguracionPrueba config;
    ScopedScriptedDialogs dialogos;
    Entrega entrega;
};

TEST_F(VentanaConBase, ChoferesInexistentesSoloReportaElHasta)
{
    auto w = VentanaSinInicio();
    w->Caja(QStringLiteral("Chofer_Desde"))->setText(QStringLiteral("9999"));
    w->Caja(QStringLiteral("Chofer_Hasta"))->setText(QStringLiteral("8888"));
    w->BotonPresionado(QStringLiteral("PANTALLA"));
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("El Chofer Informado no Existe"));
    EXPECT_TRUE(w->ErrorValidacion());
    EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 0);
}

TEST_F(VentanaConBase, CodigosExistentesConBlancosPasan)
{
    auto w = VentanaSinInicio();
    // Boxes hold four characters: the blanks fit around a shorter code.
    w->Caja(QStringLiteral("Chofer_Desde"))->setText(QStringLiteral("0001"));
    w->Caja(QStringLiteral("Chofer_Hasta"))->setText(QStringLiteral(" 12 "));
    w->Caja(QStringLiteral("Vehiculo_Desde"))->setText(QStringLiteral("ab123cd"));
    w->Caja(QStringLiteral("Vehiculo_Hasta"))->setText(QStringLiteral("ZZ999"));
    EXPECT_FALSE(w->Datosvalidos());
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("La Patente Informada no Existe"));
}

TEST_F(VentanaConBase, SucursalAntesYDespuesDePantalla)
{
    auto w = VentanaSinInicio();
    Muestra(*w);
    QLineEdit *sucursal = w->Caja(QStringLiteral("SUCURSAL"));
    QLineEdit *numero = w->Caja(QStringLiteral("NUMERO"));
    QLineEdit *letra = w->Caja(QStringLiteral("LETRA"));
    letra->setText(QStringLiteral("X"));
    sucursal->setText(QStringLiteral("1"));
    sucursal->setFocus();
    QTest::keyClick(sucursal, Qt::Key_Return);
    EXPECT_TRUE(dialogos.shown.empty());
    EXPECT_EQ(sucursal->text(), QStringLiteral("0001"));
    EXPECT_EQ(numero->text(), QStringLiteral("00000123"));
    EXPECT_EQ(QApplication::focusWidget(), numero);

    // A point of sale the trip document does not use.
    sucursal->setText(QStringLiteral("7"));
    sucursal->setFocus();
    QTest::keyClick(sucursal, Qt::Key_Return);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.startsWith(
        QStringLiteral("El punto de venta informado no corresponde con la configuración del comprobante")));
    EXPECT_EQ(QApplication::focusWidget(), sucursal);

    // Blank letter before report mode; after "PANTALLA" neither box is checked nor rewritten.
    letra->clear();
    letra->setFocus();
    QTest::keyClick(letra, Qt::Key_Return);
    ASSERT_EQ(dialogos.shown.size(), 2u);
    EXPECT_EQ(dialogos.shown[1].text, QStringLiteral("Debe Informar la letra del Comprobante"));

    w->Caja(QStringLiteral("fecha_desde"))->setText(QStringLiteral("xx")); // stops the report
    w->BotonPresionado(QStringLiteral("PANTALLA"));
    const size_t mostrados = dialogos.shown.size();
    sucursal->setText(QStringLiteral("1"));
    numero->setText(QStringLiteral("25"));
    sucursal->setFocus();
    QTest::keyClick(sucursal, Qt::Key_Return);
    EXPECT_EQ(sucursal->text(), QStringLiteral("1"));
    EXPECT_EQ(numero->text(), QStringLiteral("25"));
    numero->setFocus();
    QTest::keyClick(numero, Qt::Key_Return);
    EXPECT_EQ(numero->text(), QStringLiteral("00000025"));
    EXPECT_EQ(dialogos.shown.size(), mostrados);
}

TEST_F(VentanaConBase, CargaCpte2PresetaElViaje)
{
    auto w = VentanaSinInicio();
    w->CargaCpte2();
    EXPECT_EQ(w->Caja(QStringLiteral("SUCURSAL"))->text(), QStringLiteral("0001"));
    EXPECT_EQ(w->Caja(QStringLiteral("NUMERO"))->text(), QStringLiteral("00000122"));
    EXPECT_EQ(w->Caja(QStringLiteral("LETRA"))->text(), QStringLiteral("X"));
}

TEST_F(VentanaConBase, FallaDelMotorSeInformaYNoAbreElComposer)
{
    auto w = VentanaSinInicio();
    // No list type chosen: no report name, so the engine cannot find a layout.
    for (int i = 0; i < 6; ++i) {
        w->OptTipo(i)->setAutoExclusive(false);
        w->OptTipo(i)->setChecked(false);
    }
    for (bool motorAvisa : {true, false}) {
        SCOPED_TRACE(motorAvisa);
        dialogos.shown.clear();
        gMotorReportes.FinImpresion(0);
        gMotorReportes.setMostrarErrores(motorAvisa);
        w->BotonPresionado(QStringLiteral("MENSAJE"));
        EXPECT_EQ(entrega.veces, 0);
        // One message, the engine's or ours, never none and never both.
        ASSERT_EQ(dialogos.shown.size(), 1u);
        EXPECT_FALSE(dialogos.shown[0].text.trimmed().isEmpty());
        if (!motorAvisa) {
            EXPECT_TRUE(dialogos.shown[0].text.startsWith(QStringLiteral("No se pudo emitir el reporte.")));
        }
        EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 20);
    }
    gMotorReportes.setMostrarErrores(true);
}

TEST_F(VentanaConBase, ImpresoraYMensajeNoValidan)
{
    auto w = VentanaSinInicio();
    w->Caja(QStringLiteral("fecha_desde"))->setText(QStringLiteral("31/12/26"));
    w->Caja(QStringLiteral("fecha_hasta"))->setText(QStringLiteral("01/01/26"));
    w->BotonPresionado(QStringLiteral("Mensaje"));
    EXPECT_EQ(gMotorReportes.DestinoActual(), gMotorReportes.DestinoArchivo());
    EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 20);
    ASSERT_EQ(entrega.veces, 1);
    EXPECT_EQ(entrega.archivo, gArchivoReporte);
    EXPECT_TRUE(QFileInfo::exists(entrega.archivo));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}\\.RPT$"))
                    .match(QFileInfo(entrega.archivo).fileName())
                    .hasMatch());
    EXPECT_EQ(entrega.asunto, QStringLiteral("Reporte de Viajes"));
    for (const auto &d : dialogos.shown)
        EXPECT_NE(d.text, QStringLiteral("La fecha desde es mayor que la fecha Hasta"));
}

// What a frame disabled by the list type still holds neither filters the report nor stops it.
TEST_F(VentanaConBase, MarcoDeshabilitadoNoFiltraNiFrena)
{
    auto w = VentanaSinInicio();
    w->Caja(QStringLiteral("Vehiculo_Desde"))->setText(QStringLiteral("ZZ999"));
    w->Caja(QStringLiteral("Vehiculo_Hasta"))->setText(QStringLiteral("ZZ999"));
    w->Caja(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("0001"));
    w->Caja(QStringLiteral("NUMERO"))->setText(QStringLiteral("00000011"));
    w->Caja(QStringLiteral("LETRA"))->setText(QStringLiteral("X"));
    for (int tipo : {TipoListado::KgPorChofer, TipoListado::ClienteChofer}) {
        SCOPED_TRACE(tipo);
        gMotorReportes.FinImpresion(0);
        gMotorReportes.CerrarVistas();
        dialogos.shown.clear();
        w->OptTipo(tipo)->click();
        const FiltrosViaje f = w->LeeFiltros();
        EXPECT_TRUE(f.vehiculoDesde.isEmpty());
        EXPECT_TRUE(f.vehiculoHasta.isEmpty());
        EXPECT_TRUE(f.sucursal.isEmpty());
        EXPECT_FALSE(
            ArmaFormulaSeleccion(f, QStringLiteral("PC1|ANA")).contains(QStringLiteral("mv_viajes")));
        w->BotonPresionado(QStringLiteral("PANTALLA"));
        for (const auto &d : dialogos.shown)
            ADD_FAILURE() << d.text.toStdString();
        EXPECT_EQ(gMotorReportes.VistasAbiertas().size(), 1);
        EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 20);
    }
    gMotorReportes.CerrarVistas();
    // Enabled again, the unknown plate is checked and stops the report.
    gMotorReportes.FinImpresion(0);
    w->OptTipo(TipoListado::Resumido)->click();
    EXPECT_EQ(w->LeeFiltros().vehiculoDesde, QStringLiteral("ZZ999"));
    w->BotonPresionado(QStringLiteral("PANTALLA"));
    ASSERT_FALSE(dialogos.shown.empty());
    EXPECT_EQ(dialogos.shown.back().text, QStringLiteral("La Patente Informada no Existe"));
    EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 0);
}

// A date the report could not read stops the printer and the file too, with the date message.
TEST_F(VentanaConBase, FechaMalEscritaFrenaImpresoraYMensaje)
{
    auto w = VentanaSinInicio();
    Muestra(*w);
    for (const char *tecla : {"IMPRESORA", "MENSAJE"}) {
        for (const char *campo : {"fecha_desde", "fecha_hasta"}) {
            SCOPED_TRACE(std::string(tecla) + " " + campo);
            gMotorReportes.FinImpresion(0);
            dialogos.shown.clear();
            w->Caja(QStringLiteral("fecha_desde"))->setText(QStringLiteral("01/02/26"));
            w->Caja(QStringLiteral("fecha_hasta"))->setText(QStringLiteral("28/02/26"));
            QLineEdit *caja = w->Caja(QLatin1String(campo));
            caja->setText(QStringLiteral("31/02/26"));
            w->Caja(QStringLiteral("CVTA"))->setFocus();
            w->BotonPresionado(QLatin1String(tecla));
            ASSERT_EQ(dialogos.shown.size(), 1u);
            EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("La fecha ingresada no es correcta!!"));
            EXPECT_TRUE(w->ErrorValidacion());
            EXPECT_EQ(QApplication::focusWidget(), caja);
            EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 0);
            EXPECT_EQ(entrega.veces, 0);
        }
    }
}

// A check that cannot reach the database does not let the report through.
TEST_F(VentanaConBase, ControlQueNoLlegaALaBaseFrenaElReporte)
{
    base.ejecutar(QStringLiteral("ALTER TABLE MA_CHOFERES RENAME TO MA_CHOFERES_AUSENTE"));
    auto w = VentanaSinInicio();
    w->Caja(QStringLiteral("Chofer_Desde"))->setText(QStringLiteral("0001"));
    w->BotonPresionado(QStringLiteral("PANTALLA"));
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.startsWith(QStringLiteral("No se pudo verificar el dato ingresado:")))
        << dialogos.shown[0].text.toStdString();
    EXPECT_TRUE(w->ErrorValidacion());
    EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 0);
    EXPECT_TRUE(gMotorReportes.VistasAbiertas().isEmpty());
}

TEST_F(VentanaConBase, PantallaValidaMuestraLaVistaPrevia)
{
    auto w = VentanaSinInicio();
    gMotorReportes.CerrarVistas();
    w->BotonPresionado(QStringLiteral("PANTALLA"));
    EXPECT_TRUE(dialogos.shown.empty());
    EXPECT_EQ(gMotorReportes.VistasAbiertas().size(), 1);
    EXPECT_EQ(entrega.veces, 0);
    EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 20);
    gMotorReportes.CerrarVistas();
}

TEST_F(VentanaConBase, FallaDeLaTablaDeTrabajoSeReportaYAbortarNoEmite)
{
    gClaveEstacion = QStringLiteral("PC1|ANA");
    base.ejecutar(QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION) VALUES ('RM','Remito')"));
    base.ejecutar(QStringLiteral(
        "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CHOFER) VALUES "
        "('RM','000100000001R','2026-03-02','0001'),('RM','000100000002R','2026-03-03','0001')"));
    // Two notes of one driver cannot both be stored: the fill fails on the second.
    base.ejecutar(QStringLiteral("CREATE UNIQUE INDEX UX_PRUEBA ON MV_VIAJES_TROPA_AUX (USUARIO, CHOFER)"));
    auto w = VentanaSinInicio();
    w->OptTipo(4)->click();
    w->Caja(QStringLiteral("fecha_desde"))->clear();

    dialogos.answers.push_back(Respuesta::Abortar);
    w->BotonPresionado(QStringLiteral("MENSAJE"));
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].title.contains(QStringLiteral("GeneraAuxiliarTropa")))
        << dialogos.shown[0].title.toStdString();
    EXPECT_EQ(entrega.veces, 0);
    EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 20);

    // Ignore goes on with the report of what the table holds.
    dialogos.shown.clear();
    dialogos.answers.push_back(Respuesta::Ignorar);
    w->BotonPresionado(QStringLiteral("MENSAJE"));
    EXPECT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(entrega.veces, 1);
}

// ---- Lookups of the boxes ---------------------------------------------------------------------------

// Answers the next lookup window: ticks the given rows (all unticked when empty), or chooses the row
// in a single-value lookup, and accepts; or cancels.
class RespuestaConsulta
{
public:
    RespuestaConsulta(QList<int> filas, bool aceptar) : m_filas(std::move(filas)), m_aceptar(aceptar)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *f = qobject_cast<Lib_FrmCons3 *>(QApplication::activeModalWidget());
            if (!f || !f->isVisible())
                return;
            m_timer.stop();
            for (int fila : m_filas) {
                if (f->Modelo()->Casillas())
                    f->Modelo()->setData(f->Modelo()->index(fila, 0), Qt::Checked, Qt::CheckStateRole);
                else
                    f->ListView1->selectionModel()->setCurrentIndex(f->Modelo()->index(fila, 0),
                                                                    QItemSelectionModel::ClearAndSelect |
                                                                        QItemSelectionModel::Rows);
            }
            (m_aceptar ? f->CmdAceptar : f->CmdCancelar)->click();
        });
        m_timer.start();
    }

private:
    QList<int> m_filas;
    bool m_aceptar;
    QTimer m_timer;
};

TEST_F(VentanaConBase, ConsultaDeCondicionesUneLosCodigosMarcados)
{
    base.ejecutar(QStringLiteral("INSERT INTO TA_COND_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION) VALUES "
                                 "('A','Contado'),('B','Cuenta corriente'),('C','Documento')"));
    auto w = VentanaSinInicio();
    Muestra(*w);
    w->OptTipo(3)->click();
    QLineEdit *cvta = w->Caja(QStringLiteral("CVTA"));
    cvta->setFocus();
    ASSERT_EQ(w->CampoActual(), 9);
    {
        RespuestaConsulta r({0, 1, 2}, true);
        w->BotonPresionado(QStringLiteral("CONSULTAR"));
    }
    EXPECT_EQ(cvta->text(), QStringLiteral("A, B, C")) << cvta->text().toStdString();
    {
        RespuestaConsulta r({}, false); // cancelled: the box keeps its codes
        w->BotonPresionado(QStringLiteral("CONSULTAR"));
    }
    EXPECT_EQ(cvta->text(), QStringLiteral("A, B, C")) << cvta->text().toStdString();
    {
        // Accepted with nothing ticked, and the highlighted row not wanted either: the box is emptied.
        dialogos.answers = {Respuesta::No};
        RespuestaConsulta r({}, true);
        w->BotonPresionado(QStringLiteral("CONSULTAR"));
    }
    EXPECT_EQ(cvta->text(), QString());
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("No marcó ninguna fila")));
}

// Every document type ticked in the lookup reaches the box whole, none cut or dropped; a choice that
// cannot fit the box is refused, naming the codes left out, and the box keeps what it held.
TEST_F(VentanaConBase, ConsultaDeComprobantesNoCortaNiPierdeCodigos)
{
    const QStringList tipos{
        "FC", "FCC", "FP", "NC",   "NCFP", "ND", "NP", "OPG",
        "PG", "OT",  "CB", "CBCT", "CBFP", "RM", "TK", "TKFC"}; // and VJ, inserted by the fixture
    for (const QString &t : tipos)
        base.ejecutar(
            QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION) VALUES ('%1', 'Tipo %1')").arg(t));
    auto w = VentanaSinInicio();
    Muestra(*w);
    w->OptTipo(3)->click();
    QLineEdit *cptes = w->Caja(QStringLiteral("CPTES"));
    cptes->setFocus();
    QList<int> todas;
    for (int i = 0; i < tipos.size() + 1; ++i)
        todas << i;
    {
        RespuestaConsulta r(todas, true);
        w->BotonPresionado(QStringLiteral("CONSULTAR"));
    }
    EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
    QStringList enLaCaja = cptes->text().split(QStringLiteral(", "));
    QStringList esperados = tipos;
    esperados << QStringLiteral("VJ");
    enLaCaja.sort();
    esperados.sort();
    EXPECT_EQ(enLaCaja, esperados) << cptes->text().toStdString();
    EXPECT_EQ(w->LeeFiltros().cptes, cptes->text());

    // More codes than the box holds: refused, the box as it was.
    for (int i = 0; i < 60; ++i)
        base.ejecutar(QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION) VALUES ('Z%1', 'Zeta')")
                          .arg(i, 3, 10, QLatin1Char('0')));
    const QString antes = cptes->text();
    todas.clear();
    for (int i = 0; i < tipos.size() + 61; ++i)
        todas << i;
    {
        RespuestaConsulta r(todas, true);
        w->BotonPresionado(QStringLiteral("CONSULTAR"));
    }
    ASSERT_EQ(dialogos.shown.size(), 1u);
    const QString aviso = dialogos.shown[0].text;
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("Los códigos marcados no entran en la casilla (255 "
                                                "caracteres como máximo); no entran: ")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("Z059."))) << aviso.toStdString();
    EXPECT_EQ(cptes->text(), antes);
}

// A driver range written backwards lists nothing: the report is stopped with a message, as reversed
// dates are, and the focus goes back to the box.
TEST_F(VentanaConBase, RangoDeChoferesInvertidoSeAvisa)
{
    base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0003','Ana Diaz'),"
                                 "('0004','Luis Paz')"));
    auto w = VentanaSinInicio();
    w->Caja(QStringLiteral("Chofer_Desde"))->setText(QStringLiteral("0004"));
    w->Caja(QStringLiteral("Chofer_Hasta"))->setText(QStringLiteral("0003"));
    w->BotonPresionado(QStringLiteral("PANTALLA"));
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("El chofer desde es mayor que el chofer Hasta"));
    EXPECT_TRUE(w->ErrorValidacion());
    EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 0);

    dialogos.shown.clear();
    w->Caja(QStringLiteral("Chofer_Hasta"))->setText(QStringLiteral("0004"));
    EXPECT_TRUE(w->Datosvalidos());
    EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
}

TEST_F(VentanaConBase, ConsultaDeChoferDevuelveElCodigo)
{
    auto w = VentanaSinInicio();
    Muestra(*w);
    QLineEdit *chofer = w->Caja(QStringLiteral("Chofer_Desde"));
    chofer->setText(QStringLiteral("9"));
    chofer->setFocus();
    {
        RespuestaConsulta r({}, false); // cancelled: the box keeps its text
        QTest::mouseClick(chofer, Qt::RightButton);
    }
    EXPECT_EQ(chofer->text(), QStringLiteral("9"));
    {
        RespuestaConsulta r({1}, true);
        w->BotonPresionado(QStringLiteral("consultar"));
    }
    // The second driver of the list, trimmed.
    EXPECT_EQ(chofer->text(), QStringLiteral("12"));
}

TEST_F(VentanaConBase, SelectorDeFechaLlenaControlaYAvanza)
{
    auto w = VentanaSinInicio();
    Muestra(*w);
    QLineEdit *desde = w->Caja(QStringLiteral("fecha_desde"));
    desde->setText(QStringLiteral("05/03/26"));
    desde->setFocus();
    dialogos.dates.push_back(std::nullopt); // cancelled: nothing changes
    w->BotonPresionado(QStringLiteral("CONSULTAR"));
    EXPECT_EQ(desde->text(), QStringLiteral("05/03/26"));
    EXPECT_EQ(QApplication::focusWidget(), desde);

    dialogos.dates.push_back(QDate(2026, 3, 17));
    QTest::mouseClick(desde, Qt::RightButton);
    EXPECT_EQ(desde->text(), QStringLiteral("17/03/26"));
    EXPECT_EQ(QApplication::focusWidget(), w->Caja(QStringLiteral("fecha_hasta")));
    EXPECT_TRUE(dialogos.shown.empty());
}

// ---- The whole run on the demo company -----------------------------------------------------------

// A program of the build, beside the test's own folder.
QString ProgramaConstruido(const char *nombre)
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../../src/app/") + QLatin1String(nombre));
}

// The demo company as scripts/demo-db makes it, in `carpeta`.
void GeneraDemo(const QString &carpeta)
{
    const QString generador = ProgramaConstruido("demo_db");
    ASSERT_TRUE(QFileInfo::exists(generador)) << "falta " << generador.toStdString();
    QProcess p;
    p.start(generador, {QStringLiteral("--carpeta"), carpeta, QStringLiteral("--hasta"),
                        QStringLiteral("2026-03-31"), QStringLiteral("--viajes"), QStringLiteral("40")});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// What the administrator's command of `programa` answers to `entrada` on its standard input.
struct Salida {
    int codigo = -1;
    QString salida, errores;
};
Salida ClaveUsuario(const QString &programa, const QByteArray &entrada)
{
    QProcess p;
    p.start(programa, {QStringLiteral("--clave-usuario")});
    Salida s;
    if (!p.waitForStarted(30000))
        return s;
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return s;
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.salida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    s.errores = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// What a whole run shows: the composer that the "Resumido" of two days and two drivers reaches, with
// the text of its PDF, and every message to the operator on the way.
struct Corrida {
    bool cargado = false;
    int veces = 0;
    QString adjunto, asunto, texto;
    bool mostrarAntes = false;
    QStringList avisos;
    QString layout; // the file the report engine took the list's layout from
};

// The program's run from the suite command line `linea`, as main starts it (the report folder is the
// program folder the start-up finds), up to the message with the list and the window's close.
Corrida CorreResumido(const QString &linea)
{
    Corrida c;
    ScopedScriptedDialogs dialogos;
    // The real composer: while it is open, read what it shows and close it.
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto *f = qobject_cast<FrmEnviar *>(QApplication::activeModalWidget());
        if (!f || !f->isVisible())
            return;
        ++c.veces;
        c.adjunto = f->archAdjunto;
        c.asunto = f->Texto(QStringLiteral("Asunto"));
        c.mostrarAntes = f->MostrarAntes;
        // The PDF goes with the composer: it is read while the composer is open.
        c.texto = TextoDePdf(c.adjunto);
        f->Descargar();
    });
    vigia.start();
    {
        Rutabels w;
        w.iniciarAplicacion = [&] {
            QString cadena;
            return IniciarAplicacion(false, linea, cadena, 3);
        };
        w.terminarPrograma = [] {};
        c.cargado = w.Cargar() && gConexion.Conectado();
        if (c.cargado) {
            c.layout = gMotorReportes.RutaLayout(QStringLiteral("Rutabel_RESUMIDO"));
            w.OptTipo(0)->click();
            w.Caja(QStringLiteral("fecha_desde"))->setText(QStringLiteral("30/03/26"));
            w.Caja(QStringLiteral("fecha_hasta"))->setText(QStringLiteral("31/3/26"));
            w.Caja(QStringLiteral("Chofer_Desde"))->setText(QStringLiteral("0002"));
            w.Caja(QStringLiteral("Chofer_Hasta"))->setText(QStringLiteral("0003"));
            w.BotonPresionado(QStringLiteral("MENSAJE"));
            w.BotonPresionado(QStringLiteral("CERRAR"));
        }
    }
    vigia.stop();
    for (const auto &d : dialogos.shown)
        c.avisos << d.title + QStringLiteral(": ") + d.text;
    return c;
}

// The run reached the composer once, with the PDF of the trips of those days and drivers only.
void CompruebaResumido(const Corrida &c)
{
    // Nothing went wrong on the way: no message to the operator.
    for (const QString &a : c.avisos)
        ADD_FAILURE() << a.toStdString();
    ASSERT_TRUE(c.cargado);
    ASSERT_EQ(c.veces, 1);
    EXPECT_EQ(c.asunto, QStringLiteral("Reporte de Viajes"));
    EXPECT_TRUE(c.mostrarAntes);
    // The composer turned the exported report into a PDF at load.
    ASSERT_TRUE(c.adjunto.endsWith(QStringLiteral(".PDF"), Qt::CaseInsensitive)) << c.adjunto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(c.adjunto));

    // The trips the report must hold, straight from the trips table.
    QStringList esperados, otros;
    {
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT IDCOMPROBANTE, FECHA, CHOFER FROM MV_VIAJES "
                                                "WHERE TC = 'VJ' AND ANULADA = 0"),
                                 rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QDate fecha = rs.Valor(1).toDate();
            const QString chofer = rs.Valor(2).toString();
            const bool dentro = fecha >= QDate(2026, 3, 30) && fecha <= QDate(2026, 3, 31) &&
                                chofer >= QLatin1String("0002") && chofer <= QLatin1String("0003");
            (dentro ? esperados : otros) << rs.Valor(0).toString();
        }
        gConexion.CerrarRecordset(rs);
    }
    ASSERT_FALSE(esperados.isEmpty());
    ASSERT_FALSE(c.texto.isEmpty());
    for (const QString &v : esperados)
        EXPECT_TRUE(c.texto.contains(v)) << v.toStdString();
    for (const QString &v : otros)
        EXPECT_FALSE(c.texto.contains(v)) << v.toStdString();
    EXPECT_TRUE(c.texto.contains(QStringLiteral("Reporte de Viajes")));
    // The attachment names the period and the drivers the window asked for.
    EXPECT_TRUE(c.texto.contains(QStringLiteral("Desde 30/03/2026 Hasta 31/03/2026")))
        << c.texto.toStdString();
    EXPECT_TRUE(c.texto.contains(QStringLiteral("Filtros: Choferes 0002 a 0003"))) << c.texto.toStdString();
}

// The folders of one run: a private installation, its working and temporary folders, the program
// folder (`programa`, else the installation's own) and the demo company.
class CorridaDemo : public ::testing::Test
{
protected:
    void Prepara(const QString &programa = QString())
    {
        ASSERT_TRUE(InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), config.carpeta()));
        qputenv("TEMP", config.carpeta().toUtf8());
        qputenv("TMP", config.carpeta().toUtf8());
        qputenv("SUITE_PROGRAM_DIR", (programa.isEmpty() ? config.carpeta() : programa).toUtf8());
        GeneraDemo(demo.path());
    }
    QString Linea(const QString &usuario, const QString &clave) const
    {
        return QStringLiteral("@Server=sqlite:%1; @DbName=DEMO; @Usuario=%2; @Password=%3;")
            .arg(demo.path(), usuario, clave);
    }
    void TearDown() override
    {
        gConexion.Desconectar();
        gConexionEstadisticas.Desconectar();
        qunsetenv("SUITE_PROGRAM_DIR");
    }

    ConfiguracionPrueba config{true};
    QTemporaryDir demo;
};

TEST_F(CorridaDemo, MensajeDesdeLineaDeComandoSobreLaDemo)
{
    Prepara();
    CompruebaResumido(CorreResumido(
        Linea(QStringLiteral("OPERADOR"), qEnvironmentVariable("SUITE_DEMO_CLAVE", QStringLiteral("demo")))));
}

// A program user added the way the README tells the administrator: the stored form of the password
// from the program's own command, the row with the SISTEMA value the program accepts.
TEST_F(CorridaDemo, UsuarioEscritoPorElAdministradorEntra)
{
    Prepara();
    const Salida s = ClaveUsuario(ProgramaConstruido("reporte_viajes"), "Tres.Viajes-26\n");
    ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
    ASSERT_TRUE(s.salida.startsWith(QStringLiteral("E1:"))) << s.salida.toStdString();
    EXPECT_FALSE(s.salida.contains(QStringLiteral("Tres.Viajes"))); // never in the clear
    {
        ConexionDatos copia(QStringLiteral("administrador"));
        copia.setServidorBase(QStringLiteral("sqlite:") + demo.path());
        copia.setBaseDatos(QStringLiteral("DEMO"));
        ASSERT_TRUE(copia.ConectarBase());
        ASSERT_TRUE(copia.Ejecutar(
            QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, PASSWORD, SISTEMA) VALUES ('PEREZ', ?, 'ORVO')"),
            nullptr, {s.salida}));
        copia.Desconectar();
    }
    CompruebaResumido(CorreResumido(Linea(QStringLiteral("PEREZ"), QStringLiteral("Tres.Viajes-26"))));
    EXPECT_EQ(gUsuario, QStringLiteral("PEREZ"));
}

// A password nobody could type at the login window (another terminal's Latin-1, a NUL, a tab): the
// program's command refuses it with the reason and prints nothing a script could store.
TEST(ComandoClaveUsuario, LoQueLaVentanaNoEscribeSeRechaza)
{
    ConfiguracionPrueba config(true);
    const struct {
        QByteArray entrada;
        const char *motivo;
    } casos[] = {{"contrase\xf1"
                  "a\n",
                  "UTF-8"},
                 {QByteArray("a\0b\n", 4), "control"},
                 {"a\tb\n", "control"}};
    for (const auto &c : casos) {
        const Salida s = ClaveUsuario(ProgramaConstruido("reporte_viajes"), c.entrada);
        EXPECT_EQ(s.codigo, 1) << c.motivo;
        EXPECT_TRUE(s.salida.isEmpty()) << s.salida.toStdString();
        EXPECT_TRUE(s.errores.contains(QLatin1String(c.motivo))) << s.errores.toStdString();
    }
}

// The first value `sql` reads with `valor` bound to its "?".
QString PrimerValor(const QString &sql, const QString &valor)
{
    Recordset rs;
    gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {valor});
    const QString r = rs.Eof() ? QString() : rs.Valor(0).toString();
    gConexion.CerrarRecordset(rs);
    return r;
}

// The trip report's lookups on the demo as its operator meets them (the demo generator writes their
// definitions): the name first, where typing lands and searches, captions to read, a window as wide
// as its columns, and Enter with nothing ticked offering the highlighted row.
TEST_F(CorridaDemo, ConsultasDeLaDemoConElNombrePrimero)
{
    Prepara();
    const QString definiciones = config.ruta(QStringLiteral("consultas.slv"));
    // The eleven definitions of every installation and the demo's three.
    const qint64 largo = QFileInfo(definiciones).size();
    EXPECT_EQ(largo, 14 * MascaraConsulta::Largo);
    GeneraDemo(demo.path()); // again: nothing is added twice
    EXPECT_EQ(QFileInfo(definiciones).size(), largo);

    gConexion.setServidorBase(QStringLiteral("sqlite:") + demo.path());
    gConexion.setBaseDatos(QStringLiteral("DEMO"));
    ASSERT_TRUE(gConexion.ConectarBase());
    ConfiguraConsultas(config.carpeta());
    ScopedScriptedDialogs dialogos; // "Si": the highlighted row is the one wanted

    const struct {
        const char *tabla;
        const char *campo;
        bool marcas;
        const char *tipeado;
        QStringList encabezados;
        const char *nombreDe; // the first cell of the row of the value returned
    } casos[] = {
        {"MA_choferes",
         "CODIGO",
         false,
         "Jorge",
         {"Nombre", "Código"},
         "SELECT NOMBRE FROM MA_CHOFERES WHERE CODIGO = ?"},
        {"MA_VEHICULOS",
         "PATENTE",
         false,
         "Iveco Tector",
         {"Descripción", "Patente"},
         "SELECT DESCRIPCION FROM MA_VEHICULOS WHERE PATENTE = ?"},
        {"V_TA_Cpra_Vta",
         "IDCond_Cpra_Vta",
         true,
         "Cuenta corriente 30",
         {"Condición de venta", "Código"},
         "SELECT DESCRIPCION FROM V_TA_CPRA_VTA WHERE IDCOND_CPRA_VTA = ?"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tabla);
        QStringList encabezados;
        QString hallado;
        bool focoEnLaPrimera = false;
        int ancho = 0, pantalla = 0;
        QTimer vigia;
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto *w = qobject_cast<Lib_FrmCons3 *>(QApplication::activeModalWidget());
            if (!w || !w->isVisible())
                return;
            vigia.stop();
            QApplication::setActiveWindow(w);
            focoEnLaPrimera = QApplication::focusWidget() == w->CmbSearch(0);
            encabezados = w->Modelo()->Encabezados();
            ancho = w->width();
            pantalla = w->screen()->availableGeometry().width();
            // Typed as the keyboard does, accents included.
            for (const QChar letra : QString::fromUtf8(c.tipeado))
                QTest::sendKeyEvent(QTest::Click, w->CmbSearch(0), Qt::Key_unknown, QString(letra),
                                    Qt::NoModifier);
            if (w->FilaSeleccionada() >= 0)
                hallado = w->Modelo()->Celda(w->FilaSeleccionada(), 0);
            QTest::keyClick(w->CmbSearch(0), Qt::Key_Return);
        });
        vigia.start();
        gConsulta.CampoDevuelto = QString::fromLatin1(c.campo);
        gConsulta.Checks = c.marcas;
        gConsulta.ConsultaSearch(QString::fromLatin1(c.tabla));
        vigia.stop();

        EXPECT_EQ(encabezados, c.encabezados);
        EXPECT_TRUE(focoEnLaPrimera);
        EXPECT_TRUE(hallado.startsWith(QString::fromUtf8(c.tipeado))) << hallado.toStdString();
        // As wide as its columns, well inside the screen (the field sizes asked for 60 letters each).
        EXPECT_LT(ancho, 720);
        EXPECT_LT(ancho, pantalla);
        // The value returned is the code of the row found.
        QString devuelto = gConsulta.ValorDevuelto.trimmed();
        if (c.marcas) {
            ASSERT_TRUE(gConsulta.Valores);
            ASSERT_EQ(gConsulta.Valores->size(), 1);
            devuelto = gConsulta.Valores->first().trimmed();
        }
        EXPECT_EQ(PrimerValor(QString::fromUtf8(c.nombreDe), devuelto), hallado) << devuelto.toStdString();
    }
    EXPECT_EQ(dialogos.shown.size(), 1u); // the one question of Enter with nothing ticked
}

// "cmake --install" puts beside the program everything it reads there: installed into a folder of
// its own, the program prints a list with the layouts of that folder.
TEST_F(CorridaDemo, InstaladoImprimeDesdeSuCarpeta)
{
    QTemporaryDir prefijo;
    QProcess cmake;
    cmake.start(QStringLiteral(SUITE_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(SUITE_CARPETA_BUILD), QStringLiteral("--prefix"),
                 prefijo.path()});
    ASSERT_TRUE(cmake.waitForFinished(300000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    const QDir instalada(prefijo.path());
    for (const char *archivo :
         {"reporte_viajes", "reporte-viajes.svg", "AFIP.PNG", "ARCA.PNG", "skins/iTunes.qss",
          "reports/Rutabel_RESUMIDO.txt", "reports/Rutabel_DETALLADO.txt", "reports/FC-A.txt"})
        EXPECT_TRUE(instalada.exists(QString::fromLatin1(archivo))) << archivo;

    // The installed program runs from there (its administrator's command needs no display).
    Prepara(prefijo.path());
    const QString programa = instalada.filePath(QStringLiteral("reporte_viajes"));
    const Salida s = ClaveUsuario(programa, "x\n");
    EXPECT_EQ(s.codigo, 0) << s.errores.toStdString();

    // Without a display it advises what works for the installed copy: its own path, not a script of
    // the source tree.
    QProcess sinPantalla;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        entorno.remove(QString::fromLatin1(v));
    sinPantalla.setProcessEnvironment(entorno);
    sinPantalla.start(programa, {QStringLiteral("@Server=sqlite:/nada; @DbName=DEMO;")});
    ASSERT_TRUE(sinPantalla.waitForFinished(30000));
    EXPECT_EQ(sinPantalla.exitCode(), 1);
    const QString aviso = QString::fromUtf8(sinPantalla.readAllStandardError());
    EXPECT_TRUE(aviso.contains(QStringLiteral("xvfb-run -a ") + QFileInfo(programa).canonicalFilePath() +
                               QStringLiteral(" \"@Server=")))
        << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("scripts/run"))) << aviso.toStdString();

    // Its start-up points the report engine at the program folder: the layouts come from the prefix.
    const Corrida c = CorreResumido(
        Linea(QStringLiteral("OPERADOR"), qEnvironmentVariable("SUITE_DEMO_CLAVE", QStringLiteral("demo"))));
    EXPECT_EQ(c.layout, instalada.filePath(QStringLiteral("reports/Rutabel_RESUMIDO.txt")));
    CompruebaResumido(c);
}

} // namespace
