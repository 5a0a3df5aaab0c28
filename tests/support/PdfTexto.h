#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// The text of a PDF file as `pdftotext -layout` reads it (poppler-utils): one text line per printed
// line, pages separated by form feeds. Empty when the file cannot be read.
QString TextoDePdf(const QString &rutaPdf);

// The text in the order the pages write it (`pdftotext -raw`): the lines of a cell that wraps one
// after the other, before the next cell's.
QString TextoDePdfEnOrden(const QString &rutaPdf);

// A word of a PDF page and its box in points from the page's top-left corner, as `pdftotext -bbox`
// reads it; `pagina` counts from 0.
struct PalabraPdf {
    int pagina = 0;
    QRectF caja;
    QString texto;
};

// Every word of the file, page after page; empty when the file cannot be read.
QList<PalabraPdf> PalabrasDePdf(const QString &rutaPdf);
