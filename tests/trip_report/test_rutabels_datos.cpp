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
#include "Lib_FrmCons3.h"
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
        RespuestaConsulta r({}, true); // accepted with nothing ticked: the box is emptied
        w->BotonPresionado(QStringLiteral("CONSULTAR"));
    }
    EXPECT_EQ(cvta->text(), QString());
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

QString ProgramaDemo()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../../src/app/demo_db"));
}

TEST(ProgramaCompleto, MensajeDesdeLineaDeComandoSobreLaDemo)
{
    ConfiguracionPrueba config(true);
    ASSERT_TRUE(InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), config.carpeta()));
    qputenv("TEMP", config.carpeta().toUtf8());
    qputenv("TMP", config.carpeta().toUtf8());
    qputenv("SUITE_PROGRAM_DIR", config.carpeta().toUtf8());
    QTemporaryDir demo;
    ASSERT_TRUE(QFileInfo::exists(ProgramaDemo())) << "falta " << ProgramaDemo().toStdString();
    QProcess generador;
    generador.start(ProgramaDemo(),
                    {QStringLiteral("--carpeta"), demo.path(), QStringLiteral("--hasta"),
                     QStringLiteral("2026-03-31"), QStringLiteral("--viajes"), QStringLiteral("40")});
    ASSERT_TRUE(generador.waitForFinished(120000));
    ASSERT_EQ(generador.exitCode(), 0) << generador.readAllStandardError().toStdString();

    ScopedScriptedDialogs dialogos;
    // The real composer: while it is open, read what it shows and close it.
    struct {
        int veces = 0;
        QString adjunto, asunto, texto;
        bool mostrarAntes = false;
    } composer;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto *f = qobject_cast<FrmEnviar *>(QApplication::activeModalWidget());
        if (!f || !f->isVisible())
            return;
        ++composer.veces;
        composer.adjunto = f->archAdjunto;
        composer.asunto = f->Texto(QStringLiteral("Asunto"));
        composer.mostrarAntes = f->MostrarAntes;
        // The PDF goes with the composer: it is read while the composer is open.
        composer.texto = TextoDePdf(composer.adjunto);
        f->Descargar();
    });
    vigia.start();

    const QString linea =
        QStringLiteral("@Server=sqlite:%1; @DbName=DEMO; @Usuario=OPERADOR; @Password=%2;")
            .arg(demo.path(), qEnvironmentVariable("SUITE_DEMO_CLAVE", QStringLiteral("demo")));
    {
        Rutabels w;
        w.iniciarAplicacion = [&] {
            QString cadena;
            return IniciarAplicacion(false, linea, cadena, 3);
        };
        w.terminarPrograma = [] {};
        ASSERT_TRUE(w.Cargar());
        ASSERT_TRUE(gConexion.Conectado());

        w.OptTipo(0)->click();
        w.Caja(QStringLiteral("fecha_desde"))->setText(QStringLiteral("30/03/26"));
        w.Caja(QStringLiteral("fecha_hasta"))->setText(QStringLiteral("31/3/26"));
        w.Caja(QStringLiteral("Chofer_Desde"))->setText(QStringLiteral("0002"));
        w.Caja(QStringLiteral("Chofer_Hasta"))->setText(QStringLiteral("0003"));
        w.BotonPresionado(QStringLiteral("MENSAJE"));
        w.BotonPresionado(QStringLiteral("CERRAR"));
    }
    vigia.stop();

    // Nothing went wrong on the way: no message to the operator.
    for (const auto &d : dialogos.shown)
        ADD_FAILURE() << d.title.toStdString() << ": " << d.text.toStdString();
    ASSERT_EQ(composer.veces, 1);
    EXPECT_EQ(composer.asunto, QStringLiteral("Reporte de Viajes"));
    EXPECT_TRUE(composer.mostrarAntes);
    // The composer turned the exported report into a PDF at load.
    ASSERT_TRUE(composer.adjunto.endsWith(QStringLiteral(".PDF"), Qt::CaseInsensitive))
        << composer.adjunto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(composer.adjunto));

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

    const QString texto = composer.texto;
    ASSERT_FALSE(texto.isEmpty());
    for (const QString &v : esperados)
        EXPECT_TRUE(texto.contains(v)) << v.toStdString();
    for (const QString &v : otros)
        EXPECT_FALSE(texto.contains(v)) << v.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Reporte de Viajes")));

    gConexion.Desconectar();
    gConexionEstadisticas.Desconectar();
}

} // namespace
