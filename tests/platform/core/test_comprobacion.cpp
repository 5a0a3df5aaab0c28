/*
 * Checks that SUITE_CHECK lets a passing condition through silently, while a failing one logs
 * file, line and condition text to the captured warnings and then runs the given action, here an
 * early return.
 */
#include "AvisosCapturados.h"
#include "Comprobacion.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

int gLineaComprobacion = 0;

int Mitad(int n)
{
    // Records the line of the SUITE_CHECK below, so the test can match the file:line part of the
    // warning.
    gLineaComprobacion = __LINE__ + 1;
    SUITE_CHECK(n % 2 == 0, return -1);
    return n / 2;
}

// A failed check logs where and what, runs its action, and the program goes on.
TEST(SuiteCheck, RegistraArchivoLineaYCondicionYSigue)
{
    QStringList leidos;
    {
        const AvisosCapturados avisos;
        EXPECT_EQ(Mitad(8), 4);
        EXPECT_TRUE(avisos.lista().isEmpty());
        EXPECT_EQ(Mitad(7), -1);
        leidos = avisos.lista();
    }
    ASSERT_EQ(leidos.size(), 1);
    EXPECT_TRUE(leidos[0].contains(QStringLiteral("test_comprobacion.cpp:%1:").arg(gLineaComprobacion)))
        << leidos[0].toStdString();
    EXPECT_TRUE(leidos[0].endsWith(QStringLiteral("no se cumple n % 2 == 0"))) << leidos[0].toStdString();
}

} // namespace
