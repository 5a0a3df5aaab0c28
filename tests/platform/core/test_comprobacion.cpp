#include "Comprobacion.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

QStringList gAvisos;

void Captura(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
{
    if (tipo == QtWarningMsg)
        gAvisos << texto;
}

int gLineaComprobacion = 0;

int Mitad(int n)
{
    gLineaComprobacion = __LINE__ + 1;
    SUITE_CHECK(n % 2 == 0, return -1);
    return n / 2;
}

// A failed check logs where and what, runs its action, and the program goes on.
TEST(SuiteCheck, RegistraArchivoLineaYCondicionYSigue)
{
    gAvisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(Captura);
    EXPECT_EQ(Mitad(8), 4);
    EXPECT_TRUE(gAvisos.isEmpty());
    EXPECT_EQ(Mitad(7), -1);
    qInstallMessageHandler(anterior);
    ASSERT_EQ(gAvisos.size(), 1);
    EXPECT_TRUE(gAvisos[0].contains(QStringLiteral("test_comprobacion.cpp:%1:").arg(gLineaComprobacion)))
        << gAvisos[0].toStdString();
    EXPECT_TRUE(gAvisos[0].endsWith(QStringLiteral("no se cumple n % 2 == 0"))) << gAvisos[0].toStdString();
}

} // namespace
