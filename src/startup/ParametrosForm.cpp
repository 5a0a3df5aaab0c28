#include "ParametrosForm.h"

#include <QWidget>

void GrabaParametros(QWidget *, const QString &) {}
void CargaParametros(QWidget *, const QString &, const QString &) {}
QString RutaParametros(const QWidget *, const QString &) { return QString(); }
QByteArray CodificaParametro(const ParametroForm &) { return QByteArray(LargoRegistroParametro, ' '); }
ParametroForm DecodificaParametro(const QByteArray &) { return {}; }
