#pragma once

#include "Rutabels.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A trip report window loaded without the suite's start-up, whose close does not end the test
// program.
inline std::unique_ptr<Rutabels> VentanaSinInicio()
{
    auto w = std::make_unique<Rutabels>();
    w->iniciarAplicacion = [] { return true; };
    w->terminarPrograma = [] {};
    EXPECT_TRUE(w->Cargar());
    return w;
}

// Shows the window and waits until it is active, so that focus changes and keys reach its boxes.
inline void Muestra(QWidget &w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}
