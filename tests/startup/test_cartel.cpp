/*
 * Tests the progress window driven through the global gCartel. CartelInicio opens a window with a
 * title and an optional Cancel button, and CartelMostrar updates up to three label lines and
 * reports through its bool whether Cancel was pressed. CartelCerrar destroys the window, after
 * which gCartel.ventana() is null. TearDown closes the window so each test starts without one.
 */
#include "Dll_Display.h"
#include "Lbf_CtrlDisplay.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

class CartelTest : public ::testing::Test
{
protected:
    void TearDown() override { gCartel.CartelCerrar(); }
};

TEST_F(CartelTest, CancelIsReportedByTheNextUpdateUntilClosed)
{
    gCartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), true);
    Lbf_CtrlDisplay *ventana = gCartel.ventana();
    ASSERT_NE(ventana, nullptr);
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Conectando Base de Datos"));
    EXPECT_EQ(ventana->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));

    // cancelado starts true to show that CartelMostrar overwrites it rather than leaving it as it
    // was.
    bool cancelado = true;
    gCartel.CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"), QStringLiteral("prog"),
                          QStringLiteral("Espere por favor"));
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(ventana->LblCtrol[0]->text(), QStringLiteral("Iniciando Aplicacion"));
    EXPECT_EQ(ventana->LblCtrol[2]->text(), QStringLiteral("Espere por favor"));

    // The operator presses Cancel while the task works; the press is queued and handled during the
    // next update's yield, so that update still says false and the following one true.
    QTimer::singleShot(0, ventana->CmdDisplayCancelar, &QPushButton::click);
    gCartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    // The press has already changed the button text to "Abortado" even though this call reported
    // false.
    EXPECT_EQ(ventana->CmdDisplayCancelar->text(), QStringLiteral("Abortado"));
    // Once Cancel is pressed, every later update reports true until the window is closed.
    for (int i = 0; i < 3; ++i) {
        gCartel.CartelMostrar(cancelado, QStringLiteral("paso %1").arg(i));
        EXPECT_TRUE(cancelado);
    }

    gCartel.CartelCerrar();
    EXPECT_EQ(gCartel.ventana(), nullptr);
    // A new start after closing builds a different window with the cancel state reset, so the next
    // update reports false.
    gCartel.CartelInicio(QStringLiteral("Otra tarea"), true);
    gCartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    EXPECT_NE(gCartel.ventana(), ventana);
}

TEST_F(CartelTest, LinesGivenNullOrNumberAndLinesLeftOut)
{
    bool cancelado = false;
    gCartel.CartelInicio(QStringLiteral("T"), false);
    // Started with false, the window hides its Cancel button.
    EXPECT_FALSE(gCartel.ventana()->CmdDisplayCancelar->isVisible());
    gCartel.CartelMostrar(cancelado, QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres"));
    // A null QVariant clears its line, std::nullopt leaves it untouched, and a number is shown as
    // its text.
    gCartel.CartelMostrar(cancelado, QVariant(), std::nullopt, 42);
    EXPECT_EQ(gCartel.ventana()->LblCtrol[0]->text(), QString());             // Null clears
    EXPECT_EQ(gCartel.ventana()->LblCtrol[1]->text(), QStringLiteral("dos")); // not given: kept
    EXPECT_EQ(gCartel.ventana()->LblCtrol[2]->text(), QStringLiteral("42"));
    // A call with no lines changes none of them and reports no cancel.
    gCartel.CartelMostrar(cancelado);
    EXPECT_EQ(gCartel.ventana()->LblCtrol[1]->text(), QStringLiteral("dos"));
    EXPECT_FALSE(cancelado);
}

TEST_F(CartelTest, UpdateWithoutStartUsesAHiddenWindowAndCloseWithoutWindowIsHarmless)
{
    gCartel.CartelCerrar();
    EXPECT_EQ(gCartel.ventana(), nullptr);
    bool cancelado = true;
    // An update with no window creates one but does not show it, and it still overwrites
    // cancelado.
    gCartel.CartelMostrar(cancelado, QStringLiteral("oculto"));
    ASSERT_NE(gCartel.ventana(), nullptr);
    EXPECT_FALSE(gCartel.ventana()->isVisible());
    EXPECT_FALSE(cancelado);
}

TEST_F(CartelTest, AnimationRunsTwelveFramesEveryHundredMilliseconds)
{
    gCartel.CartelInicio(QStringLiteral("T"), false);
    Lbf_CtrlDisplay *ventana = gCartel.ventana();
    EXPECT_EQ(ventana->Timer1->interval(), 100);
    EXPECT_TRUE(ventana->Timer1->isActive());
    QSignalSpy ticks(ventana->Timer1, &QTimer::timeout);
    // Wait for one real timer tick, which must have advanced the frame counter.
    ASSERT_TRUE(ticks.wait(1000));
    EXPECT_GE(ventana->cuadro(), 1);
    // The counter wraps after the twelfth frame.
    for (int i = 0; i < 30; ++i) {
        // Thirty direct ticks cross the wrap twice; every frame must stay within 0 to 11.
        ventana->Timer1_Timer();
        EXPECT_GE(ventana->cuadro(), 0);
        EXPECT_LT(ventana->cuadro(), 12);
    }
}

} // namespace
