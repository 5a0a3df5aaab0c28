#include "AplicacionSuite.h"
#include "Inicio.h"
#include "Lib_ClsCons3.h"
#include "LineaComandos.h"
#include "Rutabels.h"
#include "TraduccionesQt.h"

int main(int argc, char **argv)
{
    // Before anything copies the arguments: the password of the suite command line is kept for the
    // start-up and cleared from what ps and /proc/<pid>/cmdline show.
    ProtegeLineaComando(argc, argv);
    AplicacionSuite app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reporte de Viajes"));
    // Qt's own dialogs (saving a report, choosing a printer) in the operator's language; without the
    // translations installed they stay in English and the program still runs.
    CargaTraduccionesQt(&app);

    // The start-up sets up the lookup service once the database is known.
    FijarPreparacionConsultas([](const QString &carpeta) { ConfiguraConsultas(carpeta); });

    // The trip report window is the program: its load runs the start-up, closing it ends the run.
    Rutabels ventana;
    if (!ventana.Cargar())
        return 1;
    ventana.show();
    return app.exec();
}
