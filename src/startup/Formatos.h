#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class Moneda;

// Small shared helpers: file tests and copy, Booleans from settings text, the date/time patterns, money
// and amounts in Spanish words, splitting a text at a separator.

// The file can be opened for reading.
bool ExisteArchivo(const QString &ruta);
// Same, after removing every double quote from the path.
bool ExisteArchivoSinComillas(const QString &ruta);
// Copies the file's bytes; true when the copy was made. The destination is written under a temporary
// name and renamed, so a failed copy (or a copy onto itself) never leaves it empty or half written.
bool CopiaArchivo(const QString &origen, const QString &destino);

// With porDefecto true only "FALSE", "FALSO", "0", "NO", "N" are false; with false only "TRUE",
// "VERDADERO", "-1", "1", "SI", "S" are true (any case; an empty text counts as "0").
bool TextoBooleano(const QString &texto, bool porDefecto);

// The program's date and time patterns in Qt's notation: dd/mm/yy hh:mm (24-hour clock).
QString FormatoFechaHora();
QString FormatoFecha();
QString FormatoHora();

// The station's decimal separator, "," or ".".
QString SeparadorDecimal();
// The station's number of currency decimals (2 when the locale does not say).
int DecimalesMonedaLocal();

// The decimals FmtMoneda writes for `decimales` (-1, 0, -2 or n, as below; -3 has none of its own), at
// most 30. A code that leaves a negative count raises ErrorSistema 5 with `origen` as its source.
int DecimalesMoneda(int decimales = -1, const QString &origen = {});

// Money text. decimales: -1 the configured amount decimals, 0 the station's currency decimals, -2 none,
// -3 the value's own text unformatted, n that many. Halves round to the even neighbour. Thousands
// grouping with `miles`; with ancho > 0 (at most 25) right-aligned in that many characters.
QString FmtMoneda(const Moneda &valor, int decimales = -1, bool miles = false, int ancho = 0);

// The amount, a text with the station's decimal separator, in Spanish words with the currency name:
// "125,45" -> "ciento veinticinco Pesos con 45/100"; cents of 00 give no cents text ("125,00" ->
// "ciento veinticinco Pesos"); an amount without separator ends " con 00/100". The cents are the first
// two digits after the separator, not rounded. With largo other than 0 the words are left-aligned in
// exactly that many characters (before " con 00/100"). The cents word is not written.
QString ImporteEnLetras(const QString &importe, int largo = 0, const QString &moneda = {},
                        const QString &centavos = {});

// A whole number in Spanish words ("un mil quinientos", "menos cinco"); "cero" below 1.
QString NumeroEnLetras(qint64 numero);
// The number read from text in the station's form (thousands separators allowed); "cero" when it is
// not a number.
QString NumeroEnLetras(const QString &numero);

// Splits at the separator (any case); the list always ends with one empty element ("a,,b" -> a, "", b,
// ""; an empty text -> ""). With an empty separator every character is a part.
void DivideTexto(const QString &texto, const QString &separador, QStringList &partes);
QStringList DivideTexto(const QString &texto, const QString &separador);
