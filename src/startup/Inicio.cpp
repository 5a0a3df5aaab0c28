#include "Inicio.h"

#include <QCoreApplication>
#include <QDir>

double gFlatToolbars = 1;

QString CarpetaPrograma()
{
    QString carpeta = qEnvironmentVariable("SUITE_PROGRAM_DIR");
    if (carpeta.trimmed().isEmpty())
        carpeta = QCoreApplication::applicationDirPath();
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    return carpeta;
}

bool IniciarAplicacion(bool, const QString &, QString &, int)
{
    return true;
}

bool IniciarAplicacion()
{
    QString cadena;
    return IniciarAplicacion(false, QString(), cadena, 3);
}

void ConectarEstadisticas() {}

QString NombreServidor(const QString &servidor)
{
    return servidor;
}
