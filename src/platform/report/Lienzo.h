#pragma once

#include "MetricasHelvetica.h"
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
