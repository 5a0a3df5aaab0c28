#pragma once

#include <QString>

class Recordset;

// Checks of a document's point of sale and number, of journal entries and of accounts.

// The point of sale may be used with the document type (true); with a letter, `numero` receives the
// next number of that point of sale and letter (8 digits), moved past the numbers that already have a
// journal entry when verificaAsiento. "9900" is always allowed; an external type is allowed without
// number. A point of sale is compared as a number ("3" and "0003" are the same).
bool ObtieneNumeroComprobante(const QString &tc, const QString &sucursal, const QString &letra,
                              QString &numero, bool verificaAsiento = true,
                              const QString &unidadNegocio = QString());

// The document has its journal entry in MV_ASIENTOS; `asiento` receives "mm - nnnnnn". The type "OC"
// never has one. A failing query raises ErrorSistema.
bool ExisteAsientoComprobante(const QString &tc, const QString &sucursal, const QString &numero,
                              const QString &letra, QString &asiento, const QString &cuenta = QString(),
                              bool sinBloqueo = true);

// The account exists by its code or by its optional code. Found by the optional code, `codigo` becomes
// the account's code and porCodigoOpcional is set. `rs` (when given) is left on the last query's rows.
// A failing query raises ErrorSistema.
bool ExisteCuenta(QString &codigo, Recordset *rs, bool soloLectura, bool &porCodigoOpcional);
bool ExisteCuenta(QString &codigo);
