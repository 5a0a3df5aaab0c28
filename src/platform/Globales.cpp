/*
 * Program-wide state: two named database connections, the session user and password, till "1", a
 * timeout of 90 and two colours.
 */
#include "Globales.h"

#include "ConexionDatos.h"

ConexionDatos gConexion(QStringLiteral("principal"));
ConexionDatos gConexionEstadisticas(QStringLiteral("estadisticas"));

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
