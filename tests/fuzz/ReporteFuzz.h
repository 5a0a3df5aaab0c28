#pragma once

// Lays out and paints what a report target read: the pages, their HTML, and the first and last page
// painted on a small picture (the path the preview and the printer take), so that a value that reads
// well but cannot be shown is found too.

#include "ReportBuilder.h"
#include "ReportHtml.h"
#include "ReportLayout.h"
#include "ReportPainter.h"

#include <QImage>
#include <QPainter>

namespace EntornoFuzz
{

inline void MuestraReporte(const ReportLayout &layout, const ReportData &data)
{
    ReportPages paginas;
    QString error;
    if (!ArmaPaginas(layout, data, &paginas, &error)) {
        if (error.isEmpty())
            Falla("un reporte que no se arma sin decir por qué");
        return;
    }
    (void)HtmlDeReporte(paginas);
    if (paginas.cantidad() == 0)
        return;
    QImage imagen(120, 170, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    PintaPaginaEnDispositivo(paginas, 0, p, 12);
    if (paginas.cantidad() > 1)
        PintaPaginaEnDispositivo(paginas, paginas.cantidad() - 1, p, 12);
}

} // namespace EntornoFuzz
