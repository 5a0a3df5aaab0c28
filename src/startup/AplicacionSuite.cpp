#include "AplicacionSuite.h"

#include "Dialogos.h"
#include "DialogosQt.h"
#include "ErrorReporter.h"
#include "ErrorSistema.h"
#include "VentanaEnPantalla.h"

AplicacionSuite::AplicacionSuite(int &argc, char **argv) : QApplication(argc, argv)
{
    // The operator's questions and notices as Qt dialogs for the life of the program.
    static QtOperatorDialogs dialogosQt;
    setDialogosPredeterminados(&dialogosQt);
    // Every window opens whole on the screen it is shown on, a laptop's included.
    installEventFilter(new GuardiaVentanas(this));
}

AplicacionSuite::~AplicacionSuite()
{
    setDialogosPredeterminados(nullptr);
}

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
