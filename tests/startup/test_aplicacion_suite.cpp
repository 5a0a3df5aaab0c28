#include "AplicacionSuite.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "EntornoServicios.h"
#include "ErrorSistema.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

// A stray ErrorSistema at the event dispatch reaches the error reporter: the operator sees it, the
// log keeps it, the event counts as not handled, and the program goes on.
TEST(AplicacionSuite, UnErrorSueltoVaAlInformeDeErrores)
{
    EntornoServicios entorno;
    ScopedScriptedDialogs dialogos;
    EXPECT_TRUE(AplicacionSuite::EntregaProtegida([] { return true; }));
    EXPECT_TRUE(dialogos.shown.empty());

    const bool entregado = AplicacionSuite::EntregaProtegida([]() -> bool {
        throw ErrorSistema(91, QStringLiteral("Variable de objeto no establecida"), QStringLiteral("Prueba"));
    });
    EXPECT_FALSE(entregado);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text,
              "Ha ocurrido el Siguiente Error (91) Variable de objeto no establecida");
    EXPECT_EQ(dialogos.shown[0].buttons, Botones::OK + Botones::IconoCritico);
    QFile log(entorno.carpetaTemp() + QStringLiteral("SVERR.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("(91) Variable de objeto no establecida"));
}

} // namespace
