#pragma once

#include "ReportPages.h"

#include <QImage>
#include <QRectF>
#include <QString>

// What report pages are drawn on: the screen, a printer, a PDF file, the text canvas of the tests.
// Coordinates are tenths of a point from the top-left corner of the page; texts are placed by their
// baseline.
class Lienzo
{
public:
    virtual ~Lienzo() = default;
    virtual double ancho(QStringView texto, const EstiloTexto &estilo) = 0;
    virtual double ascenso(const EstiloTexto &estilo) = 0; // baseline below the top of a line
    virtual double altura(const EstiloTexto &estilo) = 0;  // ascent plus descent
    virtual void texto(double x, double base, QStringView texto, const EstiloTexto &estilo) = 0;
    virtual void linea(double x1, double y1, double x2, double y2, double grosor) = 0;
    virtual void imagen(const QRectF &destino, const QImage &imagen) = 0;

    // The text cut with an ellipsis ("...") so that it fits `maximo`; empty when not even one
    // character does. The cut is found by halving, so a long text is measured a few times only.
    QString recortar(QStringView texto, double maximo, const EstiloTexto &estilo);
};

// Widths of the PDF standard fonts Helvetica and Helvetica-Bold (the oblique faces share them), in
// tenths of a point, for the Windows code page: the PDF files and the text canvas measure with them.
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
