#include "Formatos.h"

bool ExisteArchivo(const QString &) { return false; }
bool ExisteArchivoSinComillas(const QString &) { return false; }
bool CopiaArchivo(const QString &, const QString &) { return false; }
bool TextoBooleano(const QString &, bool d) { return d; }
QString FormatoFechaHora() { return QStringLiteral("dd/MM/yy HH:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/MM/yy"); }
QString FormatoHora() { return QStringLiteral("HH:mm"); }
QString SeparadorDecimal() { return QStringLiteral(","); }
int DecimalesMonedaLocal() { return 2; }
QString FmtMoneda(const Moneda &, int, bool, int) { return {}; }
QString ImporteEnLetras(const Moneda &, int, const QString &, const QString &) { return {}; }
QString NumeroEnLetras(qint64) { return {}; }
QString NumeroEnLetras(const QString &) { return {}; }
void DivideTexto(const QString &, const QString &, QStringList &partes) { partes = QStringList{QString()}; }
QStringList DivideTexto(const QString &, const QString &) { return {QString()}; }
