#include "Lib_ClsCons3.h"
#include "Inicio.h"
#include "Rutabels.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reporte de Viajes"));

    // The start-up sets up the lookup service once the database is known.
    FijarPreparacionConsultas([](const QString &carpeta) { ConfiguraConsultas(carpeta); });

    // The trip report window is the program: its load runs the start-up, closing it ends the run.
    Rutabels ventana;
    if (!ventana.Cargar())
        return 1;
    ventana.show();
    return app.exec();
}
