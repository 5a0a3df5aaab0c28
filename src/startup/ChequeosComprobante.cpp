#include "ChequeosComprobante.h"

bool ObtieneNumeroComprobante(const QString &, const QString &, const QString &, QString &, bool,
                              const QString &)
{
    return false;
}
bool ExisteAsientoComprobante(const QString &, const QString &, const QString &, const QString &, QString &,
                              const QString &, bool)
{
    return false;
}
bool ExisteCuenta(QString &, Recordset *, bool, bool &) { return false; }
bool ExisteCuenta(QString &) { return false; }
