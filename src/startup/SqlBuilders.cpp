#include "SqlBuilders.h"

QVector<CampoValor> gCamposValores;

void AgregaCampoValor(const QString &, const QString &, const QString &, bool) {}
void ArmaSentenciaSQL(QVector<CampoValor> &, QStringList &, const QString &, bool, QString &, bool) {}
void ArmaSentenciaSQL(QVector<CampoValor> &, QStringList &, const QString &, bool, const QString &, bool) {}
void ArmaCamposValores(QString &, QVector<CampoValor> &, bool) {}
void GActualizarDatoScript(const QStringList &, bool &error, long &, bool, bool, QString &, QString &, bool)
{
    error = false;
}
bool GActualizarDatoScript(const QStringList &, bool) { return true; }
QString ArmaCondicionLista(const QString &, const QString &, const QStringList &, const QString &,
                           const QString &, bool, bool)
{
    return {};
}
QString AdaptaSQLMotor(const QString &sql) { return sql; }
QString AdaptaSQLMotor(const QString &sql, const QString &) { return sql; }
QDateTime FechaServidor() { return QDateTime::currentDateTime(); }
