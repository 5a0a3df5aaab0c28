#pragma once

#include <QString>
#include <QStringList>

class Recordset;

// Small routines of the commercial print-buffer fill: accent escapes of rich-text task descriptions,
// lot and serial lists, image files into byte columns, and three fields of the tax authority's
// invoice QR data. All are stateless.

// Replaces, without regard to case and in this order, "\e1" by "á", "\e9" by "é", "\ed" by "í", "\f3"
// by "ó", and every "ú" by "u". The argument receives the result too.
QString ReemplazaEscapesRtf(QString &texto);

// Splits a "|"-separated list (a leading "|" skipped, blanks around entries removed, empty entries
// kept) into `lista`, which always ends with one extra empty entry: "A|B" gives "A", "B", "".
void Cuenta_Series_Y_Lotes(QString &texto, QStringList &lista);

// The entries of `series` (characters of code 255 removed, also in the argument) whose entry at the
// same position of `cantidades` is an amount greater than 0, each followed by one blank. An entry of
// `cantidades` that is not an amount counts as not positive.
QString Cuenta_Series_Lotes(QString &series, QString &cantidades);

// The whole content of the file into `bytes`. False, with the reason in `error`, when it cannot be read.
bool BytesDeArchivo(const QString &ruta, QByteArray &bytes, QString *error = nullptr);
// Sets the byte column `campo` of the current row of an updatable recordset to the whole content of
// the file. False, with the reason in `error`, when the file cannot be read; the column is then left
// as it was.
bool ArchivoACampo(Recordset &rs, const QString &campo, const QString &ruta, QString *error = nullptr);
// Appends the file's bytes to the byte column: first the size-modulo-1024 leading bytes, then blocks of
// 1024, so that the column receives exactly the file after what it held. False, with the reason, when
// the file cannot be read; nothing is appended then.
bool ArchivoACampoPorPartes(Recordset &rs, const QString &campo, const QString &ruta,
                            QString *error = nullptr);

// The tax authority's voucher-type code of a document: type code (FC, ND, NC, FCE), letter (A, B, C,
// E, M) and whether it is a credit invoice (the 201..213 family). 0 for a type that is not a fiscal
// voucher.
int CodigoCpteAfip(const QString &tc, const QString &letra, bool facturaCredito);
// The tax authority's code of the buyer's document type: a number as stored, or a name ("CUIT" 80,
// "CUIL" 86, "DNI" 96, "PASAPORTE" 94...); empty or unknown is 99 (buyer not identified).
int CodigoDocAfip(const QString &tipoDocumento);

// A number as fixed-width digits without separator: the integer part with at least `enteros` digits
// (leading zeros, a "-" kept in front), then exactly `decimales` decimal digits (filled with "0" or cut,
// never rounded). The text is split at the station's decimal separator; the integer part is read as
// far as it is a number. ("1234,5", 13, 2) gives "000000000123450". A whole part of more than fifteen
// digits is refused with the empty text: past that its digits cannot be told exactly.
QString FormatoNroAS400(const QString &valor, int enteros, int decimales);
