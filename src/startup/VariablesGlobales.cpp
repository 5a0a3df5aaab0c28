#include "VariablesGlobales.h"

#include <QCoreApplication>
#include <QFileInfo>

void CargarVariablesGlobales(const QString &) {}
void DatosEmpresa(const QString &, QString &, QString &, QString &, QString &, QString &, QString &,
                  QString &)
{
}
void RegistrarIngreso(const QString &) {}
QString NombreEjecutable()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}
