#pragma once

#include <QString>

// Account tests of the receipt and payment-order preparation. The chart of accounts (MA_CUENTAS)
// says of each account which means of payment it is (MEDIODEPAGO): EF cash; RI, RG, RB, RO VAT,
// income-tax, gross-income and other withholdings; CH cheques (with TIPOVISTA "BC" a bank account for
// cheques); DB, DC; TJ cards. Codes compare without regard to case and surrounding blanks. Every call
// reads the database afresh; a failing read raises ErrorSistema to the caller.

// The withholding and discount accounts of receipts (`esCobranza`) or payment orders, from the first
// row of TA_CUENTASIVA: the document kind's own column, else the column shared by both. The discount
// account falls back to the setting "CuentaDesCuentosOtorgados" (receipts) or
// "CuentaDesCuentosObtenidos" (payment orders, and every document when the table is empty). A failing
// read is reported (Retry, Ignore, Abort); an account not reached keeps the caller's value.
void CuentaIVADF(QString &cuentaRetIVA, QString &cuentaRetIBrutos, QString &cuentaRetGanancias,
                 QString &cuentaDescuento, bool esCobranza);

// Payment-method tests. Each answers whether the account exists with the payment method tested. When
// the account exists, `descripcion` receives its trimmed description whatever its payment method;
// when it does not, `descripcion` is left as it was (EsCuentaEfectivoORetencion empties it).

// Cash or a withholding (EF, RI, RG, RB, RO), by `codigo`; with an empty `codigo`, `cuenta` by its
// optional code or its code.
bool EsCuentaEfectivoORetencion(const QString &cuenta, QString &descripcion, const QString &codigo);
// These three look the account up by `codigoOpcional` when it is not empty, else by `codigo`; found,
// `codigo` becomes the account's code. The third argument is not read.
bool EsCuentaBancoCheques(const QString &codigoOpcional, QString &codigo, const QString &,
                          QString &descripcion);
bool EsCuentaMedioDC(const QString &codigoOpcional, QString &codigo, const QString &, QString &descripcion);
bool EsCuentaMedioDB(const QString &codigoOpcional, QString &codigo, const QString &, QString &descripcion);
// These two look the account up by `codigo` when it is not empty, else by `codigoOpcional`.
bool EsCuentaMedioCH(const QString &codigoOpcional, QString &descripcion, const QString &codigo);
bool EsCuentaMedioTJ(const QString &codigoOpcional, QString &descripcion, const QString &codigo);

// Withholding-account tests: `codigo` itself when an account of that code has the payment method of
// the kind (RI, RG, RB, RO), else the empty text; an empty code gives the empty text without a query.
QString CuentaRetencionIVA(const QString &codigo);
QString CuentaRetencionGanancias(const QString &codigo);
QString CuentaRetencionIBrutos(const QString &codigo);
QString CuentaRetencionOtra(const QString &codigo);
