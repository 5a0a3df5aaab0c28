#pragma once

#include "Rutabels.h"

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
