#pragma once

#include "ReportPages.h"

#include <QChar>
#include <QStringView>

// Widths of the PDF standard fonts Helvetica and Helvetica-Bold (the oblique faces share them), in
// tenths of a point, for the Windows code page: the PDF files and the text canvas measure with them,
// and the page builder breaks long texts into lines by them.
namespace MetricasHelvetica
{
double ancho(QStringView texto, const EstiloTexto &estilo);
double ascenso(const EstiloTexto &estilo);
double altura(const EstiloTexto &estilo);
// The Windows-1252 byte of a character ('?' when it has none).
int codigoAnsiOtro(QChar c);
inline int codigoAnsi(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 || (u >= 160 && u < 256) ? int(u) : codigoAnsiOtro(c);
}
} // namespace MetricasHelvetica
