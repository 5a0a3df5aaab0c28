#include "ErrorReporter.h"

int ReportaError(const ErrorSistema &, int, const QString &) { return 0; }
bool ContieneApostrofe(const QString &texto) { return texto.contains(QLatin1Char('\'')); }
void RegistrarAccion(const QString &, const QString &, const QString &, bool, bool, bool, const QString &,
                     const QString &, bool) {}
void GrabaErrorSQL(const QString &, const QString &, long, const QString &) {}
QString NombreRespuesta(int) { return {}; }
QString LineaLogError(const QDateTime &, const QString &, const QString &, int) { return {}; }
QString NombrePrograma() { return {}; }
QString OcultaSecretos(const QString &t) { return t; }
