// A started program for the command-line test: it clears its password the way the program's main
// does, tells the test what it kept and what Qt sees, and waits until the test closes its input.
#include "LineaComandos.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    ProtegeLineaComando(argc, argv);
    QCoreApplication app(argc, argv);
    const QString password = LeeLineaComando(LineaComandoProceso()).password.value_or(QStringLiteral("<no>"));
    std::printf("%s\n%s\n", password.toLocal8Bit().constData(),
                QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')).toLocal8Bit().constData());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
