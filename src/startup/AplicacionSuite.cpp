#include "AplicacionSuite.h"

#include "Dialogos.h"
#include "ErrorReporter.h"
#include "ErrorSistema.h"

AplicacionSuite::AplicacionSuite(int &argc, char **argv) : QApplication(argc, argv) {}

bool AplicacionSuite::notify(QObject *receptor, QEvent *evento)
{
    return EntregaProtegida([&] { return QApplication::notify(receptor, evento); });
}

bool AplicacionSuite::EntregaProtegida(const std::function<bool()> &entrega)
{
    try {
        return entrega();
    } catch (const ErrorSistema &error) {
        ReportaError(error, Botones::OK + Botones::IconoCritico);
        return false;
    }
}
