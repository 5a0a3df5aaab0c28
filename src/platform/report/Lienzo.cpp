/*
 * Provides Helvetica's measurements for canvases that place text in the PDF standard fonts, plus
 * the ellipsis cut that every canvas shares through its own virtual ancho. A character is measured
 * by its WinAnsi code, which indexes the width table of the regular or bold face.
 */
#include "Lienzo.h"

#include "TextoAnsi.h"

namespace
{

// Advance widths (1/1000 em) of the PDF standard fonts Helvetica and Helvetica-Bold for the
// WinAnsiEncoding codes 32 to 255, from Adobe's core font metrics ("may be used, copied, and
// distributed for any purpose and without charge"). The oblique faces have the same widths.
const unsigned short kAnchosHelvetica[2][224] = {
    {
        278, 278, 355, 556, 556, 889,  667,  191,  333, 333, 389,  584, 278, 333,  278,  278, 556, 556, 556,
        556, 556, 556, 556, 556, 556,  556,  278,  278, 584, 584,  584, 556, 1015, 667,  667, 722, 722, 667,
        611, 778, 722, 278, 500, 667,  556,  833,  722, 778, 667,  778, 722, 667,  611,  722, 667, 944, 667,
        667, 611, 278, 278, 278, 469,  556,  333,  556, 556, 500,  556, 556, 278,  556,  556, 222, 222, 500,
        222, 833, 556, 556, 556, 556,  333,  500,  278, 556, 500,  722, 500, 500,  500,  334, 260, 334, 584,
        0,   556, 0,   222, 556, 333,  1000, 556,  556, 333, 1000, 667, 333, 1000, 0,    611, 0,   0,   222,
        222, 333, 333, 350, 556, 1000, 333,  1000, 500, 333, 944,  0,   500, 667,  278,  333, 556, 556, 556,
        556, 260, 556, 333, 737, 370,  556,  584,  333, 737, 333,  400, 584, 333,  333,  333, 578, 537, 278,
        333, 333, 365, 556, 834, 834,  834,  611,  667, 667, 667,  667, 667, 667,  1000, 722, 667, 667, 667,
        667, 278, 278, 278, 278, 722,  722,  778,  778, 778, 778,  778, 584, 778,  722,  722, 722, 722, 667,
        667, 611, 556, 556, 556, 556,  556,  556,  889, 500, 556,  556, 556, 556,  278,  278, 278, 278, 556,
        556, 556, 556, 556, 556, 556,  584,  611,  556, 556, 556,  556, 500, 556,  500,
    },
    {
        278, 333, 474, 556, 556, 889,  722,  238,  333, 333, 389,  584, 278, 333,  278,  278, 556, 556, 556,
        556, 556, 556, 556, 556, 556,  556,  333,  333, 584, 584,  584, 611, 975,  722,  722, 722, 722, 667,
        611, 778, 722, 278, 556, 722,  611,  833,  722, 778, 667,  778, 722, 667,  611,  722, 667, 944, 667,
        667, 611, 333, 278, 333, 584,  556,  333,  556, 611, 556,  611, 556, 333,  611,  611, 278, 278, 556,
        278, 889, 611, 611, 611, 611,  389,  556,  333, 611, 556,  778, 556, 556,  500,  389, 280, 389, 584,
        0,   556, 0,   278, 556, 500,  1000, 556,  556, 333, 1000, 667, 333, 1000, 0,    611, 0,   0,   278,
        278, 500, 500, 350, 556, 1000, 333,  1000, 556, 333, 944,  0,   500, 667,  278,  333, 556, 556, 556,
        556, 280, 556, 333, 737, 370,  556,  584,  333, 737, 333,  400, 584, 333,  333,  333, 611, 556, 278,
        333, 333, 365, 556, 834, 834,  834,  611,  722, 722, 722,  722, 722, 722,  1000, 722, 667, 667, 667,
        667, 278, 278, 278, 278, 722,  722,  778,  778, 778, 778,  778, 584, 778,  722,  722, 722, 722, 667,
        667, 611, 556, 556, 556, 556,  556,  556,  889, 556, 556,  556, 556, 556,  278,  278, 278, 278, 611,
        611, 611, 611, 611, 611, 611,  584,  611,  611, 611, 611,  611, 556, 611,  556,
    }};

// Helvetica's ascender and descender (1/1000 em).
constexpr double kAscenso = 718;
constexpr double kDescenso = 207;
// Metrics in thousandths of an em become drawing units by multiplying by size * kU / 1000.
constexpr double kU = 10.0; // drawing units per point

} // namespace

// The whole text comes back when it fits. Otherwise the search keeps cabe always fitting the room
// left after the ellipsis (zero characters trivially) and noCabe never fitting (the whole text
// overflows even without the ellipsis). When the ellipsis alone exceeds maximo, the room is
// negative and the answer is empty.
QString Lienzo::recortar(QStringView texto, double maximo, const EstiloTexto &estilo)
{
    if (ancho(texto, estilo) <= maximo)
        return texto.toString();
    const QString puntos = QStringLiteral("...");
    const double disponible = maximo - ancho(puntos, estilo);
    // Widths grow with the length: the longest prefix that fits is found by halving.
    qsizetype cabe = 0, noCabe = texto.size();
    while (noCabe - cabe > 1) {
        const qsizetype medio = cabe + (noCabe - cabe) / 2;
        if (ancho(texto.left(medio), estilo) <= disponible)
            cabe = medio;
        else
            noCabe = medio;
    }
    // Never half of a character written with two code units.
    if (cabe > 0 && texto.at(cabe - 1).isHighSurrogate())
        --cabe;
    return cabe == 0 ? QString() : texto.left(cabe).toString() + puntos;
}

namespace MetricasHelvetica
{

// The character's code is the first byte of TextoAnsi's encoding of it.
int codigoAnsiOtro(QChar c)
{
    return quint8(TextoAnsi::Codifica(QString(c)).at(0));
}

double ancho(QStringView texto, const EstiloTexto &estilo)
{
    const unsigned short *anchos = kAnchosHelvetica[estilo.negrita ? 1 : 0];
    qint64 total = 0;
    for (const QChar c : texto) {
        // Codes below 32 add no width; code c reads entry c - 32 of the face's table.
        const int codigo = codigoAnsi(c);
        if (codigo >= 32)
            total += anchos[codigo - 32];
    }
    // Thousandths summed over the text scale by the size: 1000 units at size 10 give 1000 * 10 *
    // 10 / 1000 = 100 drawing units, or 10 points.
    return double(total) * estilo.tamano * kU / 1000.0;
}

double ascenso(const EstiloTexto &estilo)
{
    // At size 10 the baseline sits 71.8 units below the top of the line.
    return kAscenso * estilo.tamano * kU / 1000.0;
}

double altura(const EstiloTexto &estilo)
{
    // At size 10 a line is (718 + 207) * 10 * 10 / 1000 = 92.5 units high.
    return (kAscenso + kDescenso) * estilo.tamano * kU / 1000.0;
}

} // namespace MetricasHelvetica
