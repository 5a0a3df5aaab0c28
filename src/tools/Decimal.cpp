/*
 * Holds a magnitude of up to 96 bits, split into m_lo and m_hi, with a scale and a separate sign
 * flag. It uses the unsigned __int128 compiler extension for arithmetic. Parse gathers the
 * significant digits and an exponent, then keeps as many digits as fit, rounding at the first
 * digit dropped. ToString and == strip trailing zeros from the scale first, so different scales of
 * one value print and compare alike.
 */
#include "Decimal.h"

#include <algorithm>
#include <cmath>

namespace
{
__extension__ typedef unsigned __int128 u128;

constexpr u128 kMaximo = (u128(1) << 96) - 1; // 79228162514264337593543950335, 29 digits
constexpr qsizetype kDigitosMaximos = 29;
// An exponent is only read this far: beyond it every non-zero number overflows or rounds to zero.
constexpr qsizetype kExponenteTope = 100000;

bool EsDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Example: 1500 at scale 3 becomes 15 at scale 1; a scale of 0 is never reduced.
u128 Normalizado(u128 m, int &escala)
{
    while (escala > 0 && m % 10 == 0) {
        m /= 10;
        --escala;
    }
    return m;
}
} // namespace

Decimal Decimal::FromInt(int64_t v)
{
    Decimal d;
    d.m_negativo = v < 0;
    // Negating in unsigned arithmetic also gives the right magnitude, 2^63, for the most negative
    // int64_t.
    d.m_lo = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    return d;
}

std::optional<Decimal> Decimal::Parse(QStringView texto, Lectura *error)
{
    auto falla = [error](Lectura motivo) -> std::optional<Decimal> {
        if (error)
            *error = motivo;
        return std::nullopt;
    };
    const qsizetype n = texto.size();
    qsizetype i = 0;
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
        negativo = texto[i++] == QLatin1Char('-');
    // The digits of the whole and decimal parts, read as one run with the point remembered.
    QString digitos;
    qsizetype decimales = 0;
    bool punto = false;
    bool alguno = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (EsDigito(c)) {
            alguno = true;
            if (punto)
                ++decimales;
            // Leading zeros carry nothing; only the first digits can reach the result.
            if (!digitos.isEmpty() || c != QLatin1Char('0'))
                digitos.append(c);
        } else if (c == QLatin1Char('.') && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    if (!alguno)
        return falla(Lectura::NoEsNumero);
    qsizetype exponente = 0;
    if (i < n && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegativo = false;
        if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
            expNegativo = texto[i++] == QLatin1Char('-');
        if (i >= n || !EsDigito(texto[i]))
            return falla(Lectura::NoEsNumero);
        for (; i < n && EsDigito(texto[i]); ++i)
            exponente = std::min(kExponenteTope, exponente * 10 + (texto[i].unicode() - '0'));
        if (expNegativo)
            exponente = -exponente;
    }
    if (i != n)
        return falla(Lectura::NoEsNumero);
    // Ok is set here; the overflow exits below overwrite it.
    if (error)
        *error = Lectura::Ok;

    Decimal d;
    d.m_negativo = negativo;
    // The digits are read as a whole number D times ten to the power e.
    qsizetype largo = digitos.size();
    // Example: "12.50" has digits "1250" and decimales 2, so largo is 3 and e is -2 + 1 = -1,
    // giving 125 × 10^-1.
    while (largo > 0 && digitos[largo - 1] == QLatin1Char('0'))
        --largo;
    if (largo == 0)
        return d;
    const qsizetype e = exponente - decimales + (digitos.size() - largo);
    // largo + e counts the digits of the whole part, so 1e29 (1 + 29 = 30) overflows at once. A
    // 29-digit whole part above 2^96 - 1 is caught in the loop instead.
    if (largo + e > kDigitosMaximos)
        return falla(Lectura::Desbordamiento);
    // Keep as many digits as the scale and the 96 bits allow, rounding at the first one left out.
    qsizetype guardar = largo - std::max<qsizetype>(0, -e - kEscalaMaxima);
    guardar = std::min(guardar, kDigitosMaximos);
    for (;; --guardar) {
        if (guardar < 0)
            return d;
        u128 m = 0;
        for (qsizetype k = 0; k < guardar; ++k)
            m = m * 10 + u128(digitos[k].unicode() - '0');
        // The magnitude is rounded up on a dropped 5 or more, which is half away from zero since
        // the sign is kept apart.
        if (guardar < largo && digitos[guardar] >= QLatin1Char('5'))
            ++m;
        const qsizetype potencia = e + (largo - guardar);
        for (qsizetype k = 0; k < potencia; ++k)
            m *= 10;
        const int escala = potencia < 0 ? int(-potencia) : 0;
        // When rounding passes 96 bits, a fraction lets one more digit be dropped and the value be
        // tried again. With scale 0 nothing is left to drop, so it is an overflow.
        if (m > kMaximo) {
            if (escala == 0)
                return falla(Lectura::Desbordamiento);
            continue;
        }
        d.m_lo = uint64_t(m);
        d.m_hi = uint32_t(m >> 64);
        d.m_escala = uint8_t(escala);
        return d;
    }
}

QString Decimal::ToString() const
{
    u128 m = (u128(m_hi) << 64) | m_lo;
    int escala = m_escala;
    m = Normalizado(m, escala);
    // At most 29 digits are produced, because the loop runs only until one digit stands above the
    // scale: 5 at scale 2 gives "005", which prints as "0.05".
    char cifras[40];
    int n = 0;
    do {
        cifras[n++] = char('0' + int(m % 10));
        m /= 10;
    } while (m != 0 || n <= escala);
    QString texto;
    texto.reserve(n + 2);
    if (IsNegative())
        texto.append(QLatin1Char('-'));
    for (int k = n - 1; k >= 0; --k) {
        texto.append(QLatin1Char(cifras[k]));
        // Index escala holds the units digit, so the point follows it; at scale 0 no point is
        // written.
        if (k == escala && k > 0)
            texto.append(QLatin1Char('.'));
    }
    return texto;
}

double Decimal::ToDouble() const
{
    const u128 m = (u128(m_hi) << 64) | m_lo;
    // The result is only as exact as a double, which holds 53 bits of the up to 96-bit magnitude.
    const double v = double(m) / std::pow(10.0, m_escala);
    return IsNegative() ? -v : v;
}

bool operator==(const Decimal &a, const Decimal &b)
{
    if (a.IsNegative() != b.IsNegative())
        return false;
    int ea = a.m_escala;
    int eb = b.m_escala;
    const u128 ma = Normalizado((u128(a.m_hi) << 64) | a.m_lo, ea);
    const u128 mb = Normalizado((u128(b.m_hi) << 64) | b.m_lo, eb);
    // Zero equals zero at any scale, and since IsNegative is false for zero, "-0" equals "0".
    return ma == mb && (ea == eb || ma == 0);
}
