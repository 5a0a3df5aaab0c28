// The money and number readers with any text: an amount typed or stored, in the station's form and in
// the invariant one, shown with every number of decimals, rounded, multiplied and divided, in words,
// and the leading-number readers of settings ("TopConsArt"). An amount the type cannot hold is refused;
// arithmetic past the range raises the overflow error; nothing wraps to the other sign.

#include "ConsultaSentencias.h"
#include "EntornoFuzz.h"
#include "ErrorSistema.h"
#include "Formatos.h"
#include "Moneda.h"
#include "NumeroTexto.h"
#include "Utilidades.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

namespace
{

template <typename F> void SinDesborde(F &&f)
{
    try {
        f();
    } catch (const ErrorSistema &) {
        // The overflow or type-mismatch error of the suite is an answer.
    }
}

void Muestra(const Moneda &m, const QLocale &locale)
{
    const std::optional<Moneda> deVuelta = Moneda::Parse(m.TextoInvariante(), QLocale::c());
    if (!deVuelta || *deVuelta != m)
        EntornoFuzz::Falla("un importe no se vuelve a leer igual");
    for (int decimales = -1; decimales <= 4; ++decimales) {
        for (bool par : {false, true}) {
            const QString texto = m.Texto(decimales, par, locale, par);
            if (m > Moneda() && texto.startsWith(QLatin1Char('-')))
                EntornoFuzz::Falla("un importe positivo se muestra negativo");
            if (decimales >= 0)
                SinDesborde([&] {
                    const Moneda r = m.Redondeado(decimales, par);
                    if ((m > Moneda() && r < Moneda()) || (m < Moneda() && r > Moneda()))
                        EntornoFuzz::Falla("el redondeo cambió el signo");
                });
            SinDesborde([&] { (void)FmtMoneda(m, decimales, par, par ? 25 : 0); });
        }
    }
    SinDesborde([&] { (void)(m * m); });
    SinDesborde([&] { (void)(m / m); });
    SinDesborde([&] { (void)(m + m); });
    SinDesborde([&] { (void)(m * int64_t(-3)); });
    SinDesborde([&] { (void)ImporteEnLetras(m.Texto(2, false, LocaleSuite()), 40); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = EntornoFuzz::Texto(data, size);
    const QLocale argentina(QLocale::Spanish, QLocale::Argentina);
    for (const QLocale &locale : {argentina, QLocale::c()})
        if (const std::optional<Moneda> m = Moneda::Parse(texto, locale))
            Muestra(*m, locale);
    SinDesborde([&] { (void)gUtilidades.ValorMoneda(texto); });
    SinDesborde([&] { (void)gUtilidades.ValorEntero(texto); });
    SinDesborde([&] { (void)ImporteEnLetras(texto, 30, QStringLiteral("Pesos")); });
    SinDesborde([&] { (void)NumeroEnLetras(texto); });
    (void)RedondeoPar(NumeroInicial(texto));
    (void)LimiteFilas(texto);
    return 0;
}
