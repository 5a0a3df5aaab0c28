#include "AplicacionSuite.h"
#include "ClaveUsuario.h"
#include "Inicio.h"
#include "Lib_ClsCons3.h"
#include "LineaComandos.h"
#include "Pantalla.h"
#include "Rutabels.h"
#include "TraduccionesQt.h"
#include "ZonaHoraria.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // The administrator's command, without windows: the stored form of a program user's password.
    if (argc == 2 && std::strcmp(argv[1], kOpcionClaveUsuario) == 0) {
        QCoreApplication app(argc, argv);
        return ComandoClaveUsuario();
    }
    // Before anything copies the arguments: the password of the suite command line is kept for the
    // start-up and cleared from what ps and /proc/<pid>/cmdline show.
    ProtegeLineaComando(argc, argv);
    // Before any thread starts: every date and time read converts without reading the zone file again.
    ZonaHorariaLeidaUnaVez();
    if (const std::optional<QString> falta = FaltaPantalla()) {
        std::fprintf(stderr, "%s\n", falta->toLocal8Bit().constData());
        return 1;
    }
    AvisaPantallaInaccesible(true);
    AplicacionSuite app(argc, argv);
    AvisaPantallaInaccesible(false);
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
