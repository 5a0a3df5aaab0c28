// The trip report window offscreen: default dates, list-type rule, keys and checks, form-state files,
// toolbar keys.

#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "EntregaComposer.h"
#include "FormulaViajes.h"
#include "Globales.h"
#include "GlobalesViajes.h"
#include "InstallationSettings.h"
#include "MotorReportes.h"
#include "ParametrosForm.h"
#include "Rutabels.h"
#include "TBarRep.h"
#include "Utilidades.h"
#include "VentanaPrueba.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Each test has its own installation, so the form-state files land in its own working folder.
class VentanaViajes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The setup fails, and the test with it, if the working folder cannot be recorded.
        ASSERT_TRUE(InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), config.carpeta()));
    }
    ConfiguracionPrueba config;
    // Records every dialog the window shows, so tests can count them and read their text.
    ScopedScriptedDialogs dialogos;
};

TEST_F(VentanaViajes, FechasPredeterminadasSinArchivoDeEstado)
{
    auto w = VentanaSinInicio();
    const QDate hoy = QDate::currentDate();
    // With no saved state, the dates default to the first day of the current month through today.
    // Report mode and the toolbar's consult action both start off.
    EXPECT_EQ(w->Caja(QStringLiteral("fecha_desde"))->text(), PrimerDiaDelMes(hoy));
    EXPECT_EQ(w->Caja(QStringLiteral("fecha_hasta"))->text(), TextoFecha(hoy));
    EXPECT_FALSE(w->ModoReporte());
    EXPECT_FALSE(w->TBarRep1()->ConsultaHabilitada());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reporte de Viajes"));
}

TEST_F(VentanaViajes, ControlesDelArreglo)
{
    auto w = VentanaSinInicio();
    // The expected order of TxtFields, with each box's DataField property and maximum length at
    // the same index.
    const char *campos[] = {"fecha_desde",    "fecha_hasta",    "Chofer_Hasta", "Chofer_Desde",
                            "Vehiculo_Desde", "Vehiculo_Hasta", "SUCURSAL",     "NUMERO",
                            "LETRA",          "CVTA",           "CPTES"};
    const int largos[] = {10, 10, 4, 4, 7, 7, 4, 8, 1, 255, 255};
    const QList<QWidget *> cajas = w->TxtFields();
    ASSERT_EQ(cajas.size(), 11);
    for (int i = 0; i < 11; ++i) {
        auto *c = qobject_cast<QLineEdit *>(cajas[i]);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->property("DataField").toString(), QLatin1String(campos[i]));
        EXPECT_EQ(c->maxLength(), largos[i]) << campos[i];
    }
    // The lower-case name still finds the driver box, and that box sits inside the driver frame.
    EXPECT_EQ(w->Caja(QStringLiteral("chofer_desde"))->parentWidget(), w->MarcoChofer());
    EXPECT_EQ(w->MarcoCondicion()->title(), QStringLiteral("X Condicion  de Ventas"));
}

TEST_F(VentanaViajes, RotulosDelTipoDeListadoEntranEnSuMarco)
{
    auto w = VentanaSinInicio();
    QList<QAbstractButton *> botones{w->chkimpagos()};
    for (int i = 0; i < 6; ++i)
        botones << w->OptTipo(i);
    for (QAbstractButton *b : botones) {
        // Each label must fit its own preferred width and end inside its parent frame.
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
        EXPECT_LE(b->geometry().right(), b->parentWidget()->width()) << b->text().toStdString();
    }
    EXPECT_EQ(w->OptTipo(3)->text(), QStringLiteral("Detalle de cobranza"));
}

TEST_F(VentanaViajes, TiposDeListadoConUnaSolaLetra)
{
    auto w = VentanaSinInicio();
    QList<QAbstractButton *> botones{w->chkimpagos()};
    for (int i = 0; i < 6; ++i)
        botones << w->OptTipo(i);
    for (QAbstractButton *b : botones)
        EXPECT_EQ(b->font().pointSizeF(), w->OptTipo(0)->font().pointSizeF()) << b->text().toStdString();
}

// The trip identifier boxes show a whole point of sale and number, and their label keeps clear of them.
TEST_F(VentanaViajes, NumeroDeViajeSeVeEntero)
{
    auto w = VentanaSinInicio();
    Muestra(*w);
    // A text fits when its advance is at most the width minus both frames, two pixels each side,
    // and one more. For example, a box 60 wide with a frame of 2 leaves 60 − 4 − 4 − 1 = 51
    // pixels.
    auto cabe = [](QLineEdit *caja, const QString &texto) {
        caja->setText(texto);
        const int marco = caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, caja);
        // The box's own margins: its frame and the two pixels each side it keeps inside.
        return caja->fontMetrics().horizontalAdvance(texto) <= caja->width() - 2 * marco - 2 * 2 - 1;
    };
    QLineEdit *sucursal = w->Caja(QStringLiteral("SUCURSAL"));
    QLineEdit *numero = w->Caja(QStringLiteral("NUMERO"));
    QLineEdit *letra = w->Caja(QStringLiteral("LETRA"));
    EXPECT_TRUE(cabe(sucursal, QStringLiteral("0001")));
    EXPECT_TRUE(cabe(numero, QStringLiteral("00000011")));
    EXPECT_TRUE(cabe(letra, QStringLiteral("X")));
    // One after the other, inside the frame.
    EXPECT_LE(sucursal->geometry().right(), numero->x());
    EXPECT_LE(numero->geometry().right(), letra->x());
    EXPECT_LT(letra->geometry().right(), w->MarcoViaje()->width());
    QLabel *rotulo = nullptr;
    for (QLabel *l : w->MarcoViaje()->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Numero:"))
            rotulo = l;
    ASSERT_NE(rotulo, nullptr);
    EXPECT_LE(rotulo->fontMetrics().horizontalAdvance(rotulo->text()), rotulo->width());
    // geometry().right() is the last pixel of the label, so adding one gives the first free pixel.
    // At least 4 pixels must separate it from the point-of-sale box.
    EXPECT_GE(sucursal->x() - (rotulo->geometry().right() + 1), 4);
}

// F3, F5, F6, F7 and F10 reach the toolbar once from every control of the window: boxes, list-type
// buttons, the check box and the toolbar's own buttons.
TEST_F(VentanaViajes, TeclasDelToolbarDesdeCualquierControl)
{
    auto w = VentanaSinInicio();
    Muestra(*w);
    w->OptTipo(3)->click(); // the unpaid-only box is enabled only for this list type
    // The window's handler is detached, so a key only emits the signal and CERRAR or PANTALLA do
    // not run their actions during the loop.
    QObject::disconnect(w->TBarRep1(), &TBarRep::BotonPresionado, w.get(), &Rutabels::BotonPresionado);
    QSignalSpy pulsadas(w->TBarRep1(), &TBarRep::BotonPresionado);

    QList<QWidget *> controles{w->Caja(QStringLiteral("fecha_desde")), w->Caja(QStringLiteral("CVTA")),
                               w->chkimpagos(), w->TBarRep1()->Boton(QStringLiteral("PANTALLA"))};
    for (int i = 0; i < 6; ++i)
        controles << w->OptTipo(i);
    const std::pair<Qt::Key, const char *> teclas[] = {{Qt::Key_F3, "CONSULTAR"},
                                                       {Qt::Key_F5, "PANTALLA"},
                                                       {Qt::Key_F6, "IMPRESORA"},
                                                       {Qt::Key_F7, "MENSAJE"},
                                                       {Qt::Key_F10, "CERRAR"}};
    for (QWidget *control : controles) {
        ASSERT_NE(control, nullptr);
        for (const auto &tecla : teclas) {
            SCOPED_TRACE(control->objectName().toStdString() + " " + tecla.second);
            // The consult action is switched on and the spy emptied before each key, so each
            // control and key pair is judged on its own. Exactly one emission is expected.
            w->TBarRep1()->setConsultaHabilitada(true);
            pulsadas.clear();
            control->setFocus();
            QTest::keyClick(control, tecla.first);
            ASSERT_EQ(pulsadas.size(), 1);
            EXPECT_EQ(pulsadas.at(0).at(0).toString(), QLatin1String(tecla.second));
        }
    }
    // A key that is not the toolbar's does nothing there.
    pulsadas.clear();
    // F8 is not one of the toolbar's keys, so the spy must stay empty.
    QTest::keyClick(w->OptTipo(2), Qt::Key_F8);
    EXPECT_TRUE(pulsadas.isEmpty());
}

// The expected state after choosing a list type: whether the vehicle, trip, condition and document
// frames and the unpaid box are enabled, and whether the two code lists are emptied.
struct EstadoTipo {
    int tipo;
    bool vehiculo, viaje, codigos, impagos, listasVaciadas;
};

TEST_F(VentanaViajes, ReglaDelTipoDeListado)
{
    auto w = VentanaSinInicio();
    // Types 4 and 5 disable the vehicle and trip frames. Only type 3 enables the code frames and
    // the unpaid box, and only type 3 keeps the lists.
    const EstadoTipo estados[] = {
        {0, true, true, false, false, true},   {1, true, true, false, false, true},
        {2, true, true, false, false, true},   {3, true, true, true, true, false},
        {4, false, false, false, false, true}, {5, false, false, false, false, true},
    };
    for (const EstadoTipo &e : estados) {
        // Start from a ticked box and filled lists to see what the rule changes.
        w->OptTipo(e.tipo == 3 ? 0 : 3)->click();
        w->chkimpagos()->setChecked(true);
        w->Caja(QStringLiteral("CVTA"))->setText(QStringLiteral("0001"));
        w->Caja(QStringLiteral("CPTES"))->setText(QStringLiteral("FC"));

        w->OptTipo(e.tipo)->click();
        EXPECT_TRUE(w->MarcoFecha()->isEnabled()) << e.tipo;
        EXPECT_TRUE(w->MarcoChofer()->isEnabled()) << e.tipo;
        EXPECT_EQ(w->MarcoVehiculo()->isEnabled(), e.vehiculo) << e.tipo;
        EXPECT_EQ(w->MarcoViaje()->isEnabled(), e.viaje) << e.tipo;
        EXPECT_EQ(w->MarcoCondicion()->isEnabled(), e.codigos) << e.tipo;
        EXPECT_EQ(w->MarcoComprobantes()->isEnabled(), e.codigos) << e.tipo;
        EXPECT_EQ(w->chkimpagos()->isEnabled(), e.impagos) << e.tipo;
        // Any change of type leaves the unpaid box unticked, whatever it was before.
        EXPECT_FALSE(w->chkimpagos()->isChecked()) << e.tipo;
        EXPECT_EQ(w->Caja(QStringLiteral("CVTA"))->text().isEmpty(), e.listasVaciadas) << e.tipo;
        EXPECT_EQ(w->Caja(QStringLiteral("CPTES"))->text().isEmpty(), e.listasVaciadas) << e.tipo;
        EXPECT_EQ(w->TipoListadoElegido(), e.tipo);
    }
}

TEST_F(VentanaViajes, EnterConFechasInvertidasMuestraMensajeYNoAvanza)
{
    auto w = VentanaSinInicio();
    Muestra(*w);
    QLineEdit *desde = w->Caja(QStringLiteral("fecha_desde"));
    QLineEdit *hasta = w->Caja(QStringLiteral("fecha_hasta"));
    desde->setText(QStringLiteral("31/12/26"));
    hasta->setText(QStringLiteral("01/01/26"));
    hasta->setFocus();
    QTest::keyClick(hasta, Qt::Key_Return);
    // A reversed range gives exactly one information dialog. The box stays in error and keeps the
    // focus.
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("La fecha desde es mayor que la fecha Hasta"));
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al operador..."));
    EXPECT_EQ(dialogos.shown[0].buttons, Botones::IconoInformacion);
    EXPECT_TRUE(w->ErrorValidacion());
    EXPECT_EQ(QApplication::focusWidget(), hasta);

    // Valid now: Enter moves on to the next box on screen, the driver "Desde".
    hasta->setText(QStringLiteral("31/12/26"));
    QTest::keyClick(hasta, Qt::Key_Return);
    EXPECT_EQ(dialogos.shown.size(), 1u);
    EXPECT_FALSE(w->ErrorValidacion());
    EXPECT_EQ(QApplication::focusWidget(), w->Caja(QStringLiteral("Chofer_Desde")));
}

TEST_F(VentanaViajes, ColoresDeFocoYConsultaDelToolbar)
{
    gColorFondo = QColor(255, 255, 0);
    gColorLetra = QColor(0, 0, 128);
    auto w = VentanaSinInicio();
    Muestra(*w);
    QLineEdit *chofer = w->Caja(QStringLiteral("Chofer_Desde"));
    QLineEdit *sucursal = w->Caja(QStringLiteral("SUCURSAL"));
    chofer->setFocus();
    EXPECT_EQ(chofer->palette().color(QPalette::Base), gColorFondo);
    EXPECT_EQ(chofer->palette().color(QPalette::Text), gColorLetra);
    EXPECT_TRUE(w->TBarRep1()->ConsultaHabilitada());
    // CampoActual is the box's index in TxtFields order, as listed in ControlesDelArreglo.
    // Chofer_Desde is 3 and SUCURSAL is 6. Consult is on for the driver box and off for the point
    // of sale.
    EXPECT_EQ(w->CampoActual(), 3);
    sucursal->setFocus();
    EXPECT_EQ(chofer->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(chofer->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_FALSE(w->TBarRep1()->ConsultaHabilitada());
    EXPECT_EQ(w->CampoActual(), 6);
    // A right click on a box without lookup does nothing.
    QTest::mouseClick(sucursal, Qt::RightButton);
    EXPECT_TRUE(dialogos.shown.empty());
}

TEST_F(VentanaViajes, ColoresDeFocoSeVenConUnaPielQuePintaLasCajas)
{
    gColorFondo = QColor(255, 255, 192);
    gColorLetra = QColor(0, 0, 128);
    auto w = VentanaSinInicio();
    // A skin that paints every box white, as the suite's skins do.
    w->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid gray; }"));
    Muestra(*w);
    QLineEdit *chofer = w->Caja(QStringLiteral("Chofer_Desde"));
    // The box is cleared so the sampled pixel, 4 from the right edge at mid height, shows
    // background rather than text.
    chofer->clear();
    auto fondo = [](QLineEdit *c) {
        const QImage imagen = c->grab().toImage();
        return imagen.pixelColor(imagen.width() - 4, imagen.height() / 2);
    };
    chofer->setFocus();
    EXPECT_EQ(fondo(chofer), gColorFondo);
    w->Caja(QStringLiteral("SUCURSAL"))->setFocus();
    EXPECT_EQ(fondo(chofer), QColor(Qt::white));
}

TEST_F(VentanaViajes, CajaQueTuvoElFocoSeApagaConSuMarco)
{
    auto w = VentanaSinInicio();
    // A box that had the focus and was then disabled along with its frame must look the same as
    // its neighbour that never had focus, and not white.
    Muestra(*w);
    QLineEdit *desde = w->Caja(QStringLiteral("Vehiculo_Desde"));
    QLineEdit *hasta = w->Caja(QStringLiteral("Vehiculo_Hasta"));
    desde->clear();
    hasta->clear();
    desde->setFocus();
    w->Caja(QStringLiteral("SUCURSAL"))->setFocus();
    // "Kg Por Chofer" has no vehicle filter: its frame is disabled.
    w->OptTipo(TipoListado::KgPorChofer)->click();
    ASSERT_FALSE(desde->isEnabled());
    auto fondo = [](QLineEdit *c) {
        const QImage imagen = c->grab().toImage();
        return imagen.pixelColor(imagen.width() - 4, imagen.height() / 2);
    };
    EXPECT_NE(fondo(desde), QColor(Qt::white));
    EXPECT_EQ(fondo(desde), fondo(hasta));
}

TEST_F(VentanaViajes, TeclaDeFuncionEnUnaCajaLlegaAlToolbar)
{
    auto w = VentanaSinInicio();
    Muestra(*w);
    // The end code is set to 0 first and must still be 0 afterwards, showing that no report was
    // finished.
    gMotorReportes.FinImpresion(0);
    QLineEdit *desde = w->Caja(QStringLiteral("fecha_desde"));
    desde->setText(QStringLiteral("xx"));
    desde->setFocus();
    // F5 is "PANTALLA": report mode on, the check fails on the date, no report.
    QTest::keyClick(desde, Qt::Key_F5);
    EXPECT_TRUE(w->ModoReporte());
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("La fecha ingresada no es correcta!!"));
    EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 0);
}

TEST_F(VentanaViajes, PantallaConFechasInvalidasNoEmiteReporte)
{
    auto w = VentanaSinInicio();
    gMotorReportes.FinImpresion(0);
    w->Caja(QStringLiteral("fecha_desde"))->setText(QStringLiteral("31/12/26"));
    w->Caja(QStringLiteral("fecha_hasta"))->setText(QStringLiteral("01/01/26"));
    // The lower-case name still works as the screen button. The destination is set to screen
    // before the date check stops the report.
    w->BotonPresionado(QStringLiteral("pantalla"));
    EXPECT_TRUE(w->ModoReporte());
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("La fecha desde es mayor que la fecha Hasta"));
    EXPECT_EQ(gMotorReportes.DestinoActual(), gMotorReportes.DestinoPantalla());
    EXPECT_EQ(gMotorReportes.UltimoCodigoFin(), 0);
}

TEST_F(VentanaViajes, RestauraElEstadoConImpagosDesmarcado)
{
    {
        // The first window saves its state on CERRAR. The second, opened on the same working
        // folder, reads that state back.
        auto w = VentanaSinInicio();
        w->OptTipo(3)->click();
        w->chkimpagos()->setChecked(true);
        w->Caja(QStringLiteral("CVTA"))->setText(QStringLiteral("0001, 0003"));
        w->Caja(QStringLiteral("Chofer_Desde"))->setText(QStringLiteral("  7 "));
        w->Caja(QStringLiteral("fecha_desde"))->setText(QStringLiteral("01/02/26"));
        w->BotonPresionado(QStringLiteral("CERRAR"));
        EXPECT_TRUE(QFile::exists(RutaParametros(w.get(), QString())));
    }
    auto w = VentanaSinInicio();
    EXPECT_EQ(w->TipoListadoElegido(), 3);
    // The unpaid box is restored unticked but still enabled, since type 3 was restored. The driver
    // "  7 " comes back trimmed to "7".
    EXPECT_FALSE(w->chkimpagos()->isChecked());
    EXPECT_TRUE(w->chkimpagos()->isEnabled());
    EXPECT_EQ(w->Caja(QStringLiteral("CVTA"))->text(), QStringLiteral("0001, 0003"));
    EXPECT_EQ(w->Caja(QStringLiteral("Chofer_Desde"))->text(), QStringLiteral("7"));
    // Restored values replace the default dates.
    EXPECT_EQ(w->Caja(QStringLiteral("fecha_desde"))->text(), QStringLiteral("01/02/26"));
}

TEST_F(VentanaViajes, CerrarLaVentanaGuardaComoCerrar)
{
    int terminado = 0;
    {
        auto w = VentanaSinInicio();
        // Closing the window and then pressing CERRAR must end the program once and save the state
        // once, with type 4 and its disabled vehicle frame.
        w->terminarPrograma = [&] { ++terminado; };
        Muestra(*w);
        w->OptTipo(4)->click();
        w->close();
        w->BotonPresionado(QStringLiteral("CERRAR")); // a second unload does nothing more
    }
    EXPECT_EQ(terminado, 1);
    auto w = VentanaSinInicio();
    EXPECT_EQ(w->TipoListadoElegido(), 4);
    EXPECT_FALSE(w->MarcoVehiculo()->isEnabled());
}

} // namespace
