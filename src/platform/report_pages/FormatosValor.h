#pragma once

// The value formats a layout may name, one row each: what a value becomes under it and, for numbers,
// the decimals it is rounded to, the fewest it shows and whether the thousands are grouped. The list of
// formats a layout is checked against, the values as the report shows them (FormatoValor) and the
// decimals a total is counted in (DecimalesMostrados) all read this one table.

#include <QLatin1String>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include <optional>

struct FormatoDeValor {
    enum Clase { Texto, TextoRtf, Fecha, FechaCorta, FechaHora, Numero };
    QLatin1String nombre;
    Clase clase = Texto;
    int decimales = 0; // Numero: rounded to these
    int minimos = 0;   // Numero: the fewest shown ("importe" two, "cantidad" none; the rest, all)
    bool miles = true; // Numero: thousands grouped with a point
};

// The row of a format as the layouts write it (small letters); null for a name the list lacks.
const FormatoDeValor *BuscaFormato(QStringView nombre);
// The same for any name. A layout names only those of the list (its reader refuses any other); for a
// name a caller of FormatoValor gives outside it: "numeroN" N decimals (up to nine), "fecha..." as
// "fecha", anything else as "numero".
FormatoDeValor FormatoLlamado(QStringView nombre);

// A value as format `f` shows it (see FormatoValor in ReportLayout.h).
QString ValorConFormato(const QVariant &valor, const FormatoDeValor &f);

// A number as format `f` shows it, in units of its last decimal (its `decimales`, however many it
// writes): rounded as it is printed, never printed and read back. Nothing when `f` shows no number, or
// when the number has more digits than can be counted exactly (fifteen, counting those decimals).
std::optional<qint64> UnidadesMostradas(double valor, const FormatoDeValor &f);

// The decimals a value format shows, those UnidadesMostradas counts in: "moneda" 2, "numeroN" N,
// "numero" and "entero" none, "importe" and "cantidad" up to four; two for a text or a date.
int DecimalesMostrados(QStringView formato);
