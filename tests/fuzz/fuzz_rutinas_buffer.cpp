// The text routines of the print-buffer fill on any text: the RTF accent escapes, the lot and serial
// lists and the fixed-width number of the invoice's QR data. The first two characters choose the
// number's widths; the rest is split at the first line end into the two texts. Besides crashes, hangs
// and sanitizer reports (an out-of-range whole part once overflowed), it stops on a broken promise: a
// "ú" left by the escapes, a lot list longer than its entries, or a fixed-width number that is not
// digits of at least its width.

#include "EntornoFuzz.h"
#include "Formatos.h"
#include "RutinasBuffer.h"

namespace
{

bool SoloDigitos(QStringView t)
{
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString entrada = EntornoFuzz::Texto(data, size);
    const int enteros = entrada.isEmpty() ? 0 : entrada.at(0).unicode() % 30;
    const int decimales = entrada.size() < 2 ? 0 : entrada.at(1).unicode() % 12;
    const QString resto = entrada.mid(2);
    const qsizetype corte = resto.indexOf(u'\n');
    QString uno = corte < 0 ? resto : resto.left(corte);
    QString dos = corte < 0 ? QString() : resto.mid(corte + 1);

    QString rtf = resto;
    if (ReemplazaEscapesRtf(rtf).contains(QStringLiteral("ú"), Qt::CaseInsensitive))
        EntornoFuzz::Falla("quedó una ú");

    QString series = uno, cantidades = dos;
    const QString lotes = Cuenta_Series_Lotes(series, cantidades);
    // Each chosen entry of the series and one blank after it.
    if (lotes.size() > 2 * uno.size() + 2)
        EntornoFuzz::Falla("lista de lotes más larga que sus entradas");

    for (const QString &valor : {uno, resto}) {
        const QString n = FormatoNroAS400(valor, enteros, decimales);
        if (n.isEmpty())
            continue; // refused: a whole part past fifteen digits
        const QStringView sinSigno = n.startsWith(u'-') ? QStringView(n).mid(1) : QStringView(n);
        const qsizetype ancho = qMax(1, enteros);
        if (sinSigno.size() < ancho || !SoloDigitos(sinSigno.left(ancho)))
            EntornoFuzz::Falla("número de ancho fijo sin sus dígitos");
        if (sinSigno.size() > qMax<qsizetype>(ancho, 15) + decimales)
            EntornoFuzz::Falla("número de ancho fijo más largo que su parte entera y sus decimales");
    }
    return 0;
}
