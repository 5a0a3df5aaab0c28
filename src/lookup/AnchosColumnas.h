#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The column-width file "CONSULTASLEN.SLV": one line per table, two double-quoted fields separated by
// a comma and ended by CR LF: the table name and the widths in twips, each followed by "|".
namespace AnchosColumnas
{

struct Linea {
    QString Tabla;
    QString Anchos; // "1200|800|"
    QString Texto;  // the line as stored, without its line end
};

// The lines of the file, in order; empty when it is missing or unreadable.
QVector<Linea> Lee(const QString &ruta, bool *existe = nullptr);

// Widths texts of the lines of `tabla` (any case), in file order; the last one wins when applied.
QStringList AnchosDe(const QVector<Linea> &lineas, const QString &tabla);

// The widest column the file may ask for, in twips (about 35 inches): a larger stored width is read
// as this one.
constexpr int kAnchoMaximoTwips = 50000;

// The widths of a widths text, in order, up to the first that is not a number or is negative; each
// at most kAnchoMaximoTwips.
QVector<double> Separa(const QString &anchos);

// "w1|w2|...|" from whole twips.
QString Arma(const QVector<int> &anchosTwips);

// Rewrites the file with the line of `tabla` replaced by `anchos` and moved to the end, every other
// line unchanged and in order, through the one atomic writer (the old file stays on failure).
bool Graba(const QString &ruta, const QString &tabla, const QString &anchos, QString *error = nullptr);

} // namespace AnchosColumnas
