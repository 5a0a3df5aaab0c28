#pragma once

#include <QString>

// The number at the start of a text, as the suite's settings and saved values are read: blanks, tabs
// and line breaks anywhere are ignored, a sign may lead, "." is the decimal point, reading stops at
// the first other character; no number gives 0 ("12abc" -> 12, "2.5" -> 2.5, "x" -> 0). Digits too
// many for a double give the largest double (with its sign).
double NumeroInicial(const QString &texto);

// Rounded to a whole number, halves to even (2.5 -> 2, 3.5 -> 4); values beyond the range of long long
// give its nearest end, NaN gives 0.
long long RedondeoPar(double valor);
