#include "Configuracion.h"

QString Cfg(const QString &, QString *, const QString &) { return QString(); }
QString Cfg(const QString &clave, QString &valorAux, const QString &grupo)
{
    return Cfg(clave, &valorAux, grupo);
}
QString CfgAux(const QString &, const QString &) { return QStringLiteral(" "); }
QString CfgSV(const QString &, QString *) { return QString(); }
QString CfgSV(const QString &clave, QString &valorAux) { return CfgSV(clave, &valorAux); }
bool GrabaDfg(const QString &, const QVariant &, const QString &, bool, const QString &, bool, bool)
{
    return false;
}
bool GrabaCfgSV(const QString &, const QVariant &, const QString &, bool, const QString &, bool)
{
    return false;
}
