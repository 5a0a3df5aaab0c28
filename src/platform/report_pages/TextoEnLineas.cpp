#include "TextoEnLineas.h"

namespace
{

// Marks after which a word too long for a line breaks best: "T4240/SENASA/Orig.Frigorífico".
bool CortaDespues(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u';' || c == u':' || c == u')';
}

// The longest start of `palabra` that fits `maximo`, ending after a mark where one is inside it; at
// least one character (never half of one written with two code units). Widths grow with the length,
// so it is found by halving.
qsizetype PrefijoQueCabe(QStringView palabra, double maximo, const std::function<double(QStringView)> &ancho)
{
    qsizetype cabe = 0, noCabe = palabra.size() + 1;
    while (noCabe - cabe > 1) {
        const qsizetype medio = cabe + (noCabe - cabe) / 2;
        if (ancho(palabra.left(medio)) <= maximo)
            cabe = medio;
        else
            noCabe = medio;
    }
    if (cabe > 0 && cabe < palabra.size() && palabra.at(cabe - 1).isHighSurrogate())
        --cabe;
    for (qsizetype marca = cabe; marca > 0 && cabe < palabra.size(); --marca) {
        if (CortaDespues(palabra.at(marca - 1))) {
            cabe = marca;
            break;
        }
    }
    if (cabe == 0)
        cabe = palabra.size() > 1 && palabra.at(0).isHighSurrogate() ? 2 : 1;
    return cabe;
}

} // namespace

QVector<TramoLinea> PartirEnLineas(QStringView texto, double maximo,
                                   const std::function<double(QStringView)> &ancho)
{
    QVector<TramoLinea> lineas;
    const qsizetype n = texto.size();
    const double blanco = ancho(u" ");
    qsizetype parrafo = 0;
    while (parrafo <= n) {
        qsizetype finParrafo = texto.indexOf(u'\n', parrafo);
        if (finParrafo < 0)
            finParrafo = n;
        const qsizetype antes = lineas.size();
        qsizetype i = parrafo;
        for (;;) {
            while (i < finParrafo && texto.at(i) == u' ')
                ++i;
            if (i >= finParrafo)
                break;
            const qsizetype inicio = i;
            qsizetype finLinea = inicio; // end of the last word that fits
            double w = 0;
            while (i < finParrafo) {
                qsizetype j = i;
                while (j < finParrafo && texto.at(j) != u' ')
                    ++j;
                const double conPalabra = w + double(i - finLinea) * blanco + ancho(texto.mid(i, j - i));
                if (conPalabra <= maximo) {
                    w = conPalabra;
                    finLinea = j;
                    i = j;
                    while (i < finParrafo && texto.at(i) == u' ')
                        ++i;
                    continue;
                }
                if (finLinea == inicio) {
                    // A word wider than a whole line goes on over as many lines as it takes.
                    finLinea = i + PrefijoQueCabe(texto.mid(i, j - i), maximo, ancho);
                    i = finLinea;
                }
                break;
            }
            lineas.append(TramoLinea{inicio, finLinea - inicio});
        }
        if (lineas.size() == antes)
            lineas.append(TramoLinea{parrafo, 0});
        parrafo = finParrafo + 1;
    }
    qsizetype primera = 0;
    while (primera < lineas.size() && lineas.at(primera).largo == 0)
        ++primera;
    while (lineas.size() > primera && lineas.last().largo == 0)
        lineas.removeLast();
    lineas.remove(0, primera);
    return lineas;
}
