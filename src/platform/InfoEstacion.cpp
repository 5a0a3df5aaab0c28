/*
 * Station facts: the host name from QSysInfo, the system user from the USER environment variable
 * and an empty working folder. Running a shell command, a program or a document starts nothing
 * here and reports false.
 */
#include "InfoEstacion.h"

#include <QSysInfo>

InfoEstacion gInfoEstacion;

QString InfoEstacion::NombreEquipo() const { return QSysInfo::machineHostName(); }
QString InfoEstacion::UsuarioSistema() const { return qEnvironmentVariable("USER"); }
QString InfoEstacion::CarpetaTrabajo() const { return {}; }
bool InfoEstacion::EjecutarShell(QWidget *, const QString &, const QString &, const QString &, const QString &,
                                 int) const
{
    return false;
}
bool InfoEstacion::EjecutarPrograma(const QString &, const QStringList &, const QString &) const { return false; }
bool InfoEstacion::AbrirDocumento(const QString &) const { return false; }
