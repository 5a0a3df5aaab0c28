#include "ArchivoTemporal.h"

QString CarpetaTemporal() { return {}; }
QString ArchivoTemporal(const QString &nombre, QString &extension) { return nombre + extension; }
QString ArchivoTemporal(const QString &nombre, const QString &extension) { return nombre + extension; }
