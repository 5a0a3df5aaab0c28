/*
 * Records what report pages draw as lines of text for tests to compare. Each drawing call adds a
 * record with coordinates rounded to points to the current page. resultado sorts each page's
 * records and prints the texts on one baseline together, and TextoDePaginas runs the report
 * painter over every page of a ReportPages to build that text.
 */
#include "LienzoTexto.h"

#include "ReportPainter.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kU = 10.0; // drawing units per point

// Converts drawing units to whole points, rounding half away from zero: 125 units give 13.
int punto(double v)
{
    return int(std::lround(v / kU));
}

// Bold italic at size 9 gives "NC9" and plain gives "9". Lines and images keep an empty style,
// which is how resultado tells them from texts.
QString estilo(const EstiloTexto &e)
{
    return (e.negrita ? QStringLiteral("N") : QString()) + (e.cursiva ? QStringLiteral("C") : QString()) +
           QString::number(e.tamano);
}

} // namespace

void LienzoTexto::nuevaPagina()
{
    m_paginas.append(QVector<Registro>());
}

double LienzoTexto::ancho(QStringView texto, const EstiloTexto &e)
{
    return MetricasHelvetica::ancho(texto, e);
}

double LienzoTexto::ascenso(const EstiloTexto &e)
{
    return MetricasHelvetica::ascenso(e);
}

double LienzoTexto::altura(const EstiloTexto &e)
{
    return MetricasHelvetica::altura(e);
}

void LienzoTexto::texto(double x, double base, QStringView texto, const EstiloTexto &e)
{
    // A drawing made before any nuevaPagina opens the first page itself.
    if (m_paginas.isEmpty())
        nuevaPagina();
    m_paginas.last().append(Registro{punto(base), punto(x), estilo(e), texto.toString()});
}

void LienzoTexto::linea(double x1, double y1, double x2, double y2, double grosor)
{
    if (m_paginas.isEmpty())
        nuevaPagina();
    // The thickness is shown in points without rounding, so 5 units show as 0.5.
    m_paginas.last().append(
        Registro{punto(y1), punto(x1), QString(),
                 QStringLiteral("raya hasta %1,%2 de %3").arg(punto(x2)).arg(punto(y2)).arg(grosor / kU)});
}

void LienzoTexto::imagen(const QRectF &destino, const QImage &imagen)
{
    if (m_paginas.isEmpty())
        nuevaPagina();
    m_paginas.last().append(Registro{punto(destino.y()), punto(destino.x()), QString(),
                                     QStringLiteral("imagen de %1x%2 (%3x%4 px)")
                                         .arg(punto(destino.width()))
                                         .arg(punto(destino.height()))
                                         .arg(imagen.width())
                                         .arg(imagen.height())});
}

QString LienzoTexto::resultado() const
{
    QString out;
    for (int p = 0; p < m_paginas.size(); ++p) {
        QVector<Registro> r = m_paginas.at(p);
        // Records sort by y, then texts ahead of lines and images at the same y, then by x;
        // stable_sort keeps the drawing order of equal records.
        std::stable_sort(r.begin(), r.end(), [](const Registro &a, const Registro &b) {
            const bool ta = !a.estilo.isEmpty(), tb = !b.estilo.isEmpty();
            return a.y != b.y ? a.y < b.y : ta != tb ? ta : a.x < b.x;
        });
        out += QStringLiteral("== Página %1 de %2\n").arg(p + 1).arg(m_paginas.size());
        for (int i = 0; i < r.size();) {
            const Registro &primero = r.at(i);
            if (primero.estilo.isEmpty()) {
                out += QStringLiteral("%1 %2 %3\n").arg(primero.y, 4).arg(primero.x, 4).arg(primero.texto);
                ++i;
                continue;
            }
            // The texts of one line together: the style once when they share it.
            int fin = i;
            bool mismoEstilo = true;
            // The run stops at the first record on another y or one that is not a text, so the
            // texts of one baseline print on one line.
            while (fin < r.size() && r.at(fin).y == primero.y && !r.at(fin).estilo.isEmpty()) {
                mismoEstilo = mismoEstilo && r.at(fin).estilo == primero.estilo;
                ++fin;
            }
            QStringList partes;
            for (int k = i; k < fin; ++k) {
                const Registro &x = r.at(k);
                partes << (mismoEstilo ? QStringLiteral("%1 %2").arg(x.x).arg(x.texto)
                                       : QStringLiteral("%1 [%2] %3").arg(x.x).arg(x.estilo, x.texto));
            }
            // The style column is six wide and left-aligned. It is blank when the texts of the
            // line differ in style, and each part then carries its own.
            out += QStringLiteral("%1 %2 %3\n")
                       .arg(primero.y, 4)
                       .arg(mismoEstilo ? QStringLiteral("[%1]").arg(primero.estilo) : QString(), -6)
                       .arg(partes.join(QStringLiteral(" | ")));
            i = fin;
        }
    }
    return out;
}

QString TextoDePaginas(const ReportPages &paginas)
{
    LienzoTexto lienzo;
    // Calling nuevaPagina before each page keeps an empty report page as a page of its own.
    for (int p = 0; p < paginas.cantidad(); ++p) {
        lienzo.nuevaPagina();
        PintaPagina(paginas, p, lienzo);
    }
    return lienzo.resultado();
}
