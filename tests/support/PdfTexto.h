#pragma once

#include <QString>

// The text of a PDF file as `pdftotext -layout` reads it (poppler-utils): one text line per printed
// line, pages separated by form feeds. Empty when the file cannot be read.
QString TextoDePdf(const QString &rutaPdf);

// The text in the order the pages write it (`pdftotext -raw`): the lines of a cell that wraps one
// after the other, before the next cell's.
QString TextoDePdfEnOrden(const QString &rutaPdf);
