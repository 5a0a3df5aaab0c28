#pragma once

#include "Lienzo.h"
#include "ReportPages.h"

#include <QString>
#include <QVector>

// A canvas that writes down what is drawn: each text with its style at its position rounded to the
// point, each rule and picture, page by page in reading order. Texts are measured as in the PDF files,
// so the result depends on nothing installed. Reference files of the reports are made of it.
class LienzoTexto : public Lienzo
{
public:
    void nuevaPagina();

    double ancho(QStringView texto, const EstiloTexto &estilo) override;
    double ascenso(const EstiloTexto &estilo) override;
    double altura(const EstiloTexto &estilo) override;
    void texto(double x, double base, QStringView texto, const EstiloTexto &estilo) override;
    void linea(double x1, double y1, double x2, double y2, double grosor) override;
    void imagen(const QRectF &destino, const QImage &imagen) override;

    // Page by page ("== Página n de m"), top to bottom: the texts of one line on one line, as
    // "y [style] x text | x text" (points; style: size, N bold, C italic; given per text when the
    // line mixes styles), then rules "y x raya hasta x2,y2 de width" and pictures "y x imagen de w x h".
    QString resultado() const;

private:
    struct Registro {
        int y = 0;
        int x = 0;
        QString estilo; // empty for rules and pictures
        QString texto;
    };
    QVector<QVector<Registro>> m_paginas;
};

// Every page of the report through a text canvas.
QString TextoDePaginas(const ReportPages &paginas);
