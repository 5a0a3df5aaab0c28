#pragma once

#include <QString>
#include <QVector>

// A total split into lines whose printed amounts must add up to the printed total: a document's VAT
// shown one line per rate. Each line's amount and the total are counted as they are printed (rounded
// as the format they are printed with rounds them); what rounding leaves over or short is shared out
// among the lines (largest remainder: a unit to the amounts rounded down the most, or from those
// rounded up the most), so the lines never disagree with the total by a cent. A line whose own amount
// is zero takes no share.
//
// Rounding, and nothing else, is what lies within half a unit per summed row (each row's amount may
// have been rounded by the program that made the document) and half a unit for the total itself.
// Beyond that:
// - the lines show less than the total: each shows its own amount, and the rest is a line of its own;
// - the lines claim more than the total, or one of them goes against its sign: they cannot be the
//   total's parts, and the total is shown whole as the rest.
// A line whose amount comes to zero is not shown, nor is a rest of zero. A negative total is split
// as its opposite is, with the signs turned back. Amounts whose printed digits cannot all be counted
// (more than 15), or a format that shows no number (a text, a date), are not reconciled at all: each
// line shows its own amount and there is no rest.

struct CuadreTotal {
    QVector<qint64> partes; // per line, in units of the last decimal shown; 0: the line is not shown
    qint64 resto = 0;       // what no line shows; 0: no line for it
    bool contado = true;    // false: past what can be counted; the lines show their own amounts
};

// `valores`: each line's exact amount; `filas`: how many rows those amounts sum; `total`: the whole;
// `formato`: the value format the amounts and the total are printed with ("moneda", "importe"...).
CuadreTotal CuadraConTotal(const QVector<double> &valores, int filas, double total, const QString &formato);
