#pragma once

#include <QStringView>
#include <QVector>

#include <functional>

// A line of a text broken to a width: where it starts in the text and how many characters it takes
// (the blanks at its end left out).
struct TramoLinea {
    qsizetype desde = 0;
    qsizetype largo = 0;
};

// Breaks `texto` into lines no wider than `maximo`, as `ancho` measures a piece of it: after the last
// word that fits, inside a word too long for a line of its own, and at every line feed (an empty
// paragraph is an empty line). Blanks that open a line are left out, and so are empty lines at the
// start and the end. An empty text gives no line. Widths are taken as the sum of the pieces' widths,
// as the report's fonts measure them (no kerning), so each word is measured once.
QVector<TramoLinea> PartirEnLineas(QStringView texto, double maximo,
                                   const std::function<double(QStringView)> &ancho);
