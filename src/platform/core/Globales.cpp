/*
 * Defines the start-up globals with their initial values. ReiniciaGlobales writes those same
 * values back, so the two lists must change together.
 */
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

void ReiniciaGlobales()
{
    gUsuario.clear();
    gPassword.clear();
    gCaja = QStringLiteral("1");
    gParametroAdicional.clear();
    gMenu.clear();
    gTimeOut = 90;
    gCadenaDSN.clear();
    gClaveEstacion.clear();
    gColorFondo = QColor();
    gColorLetra = QColor();
}
