#include "Globales.h"

QString gUsuario;
QString gPassword;
QString gCaja = QStringLiteral("1");
QString gParametroAdicional;
QString gMenu;
int gTimeOut = 90;
QString gCadenaDSN;
QString gClaveEstacion;
QColor gColorFondo;
QColor gColorLetra;
