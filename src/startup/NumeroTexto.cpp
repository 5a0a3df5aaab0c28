#include "NumeroTexto.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

double NumeroInicial(const QString &texto)
{
    std::string digitos;
    bool punto = false;
    bool hayDigito = false;
    for (const QChar c : texto) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r'))
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && digitos.empty()) {
            digitos.push_back(char(c.unicode()));
            continue;
        }
        if (c == QLatin1Char('.') && !punto) {
            punto = true;
            digitos.push_back('.');
            continue;
        }
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            hayDigito = true;
            digitos.push_back(char(c.unicode()));
            continue;
        }
        break;
    }
    if (!hayDigito)
        return 0.0;
    // from_chars ignores the process locale (which may use "," as decimal mark) and takes no "+".
    double signo = 1.0;
    std::size_t inicio = 0;
    if (digitos[0] == '-' || digitos[0] == '+') {
        signo = digitos[0] == '-' ? -1.0 : 1.0;
        inicio = 1;
    }
    if (digitos.size() > inicio && digitos[inicio] == '.')
        digitos.insert(inicio, 1, '0');
    double valor = 0.0;
    const auto r = std::from_chars(digitos.data() + inicio, digitos.data() + digitos.size(), valor);
    // Hundreds of digits are a number all the same: the largest one, for the caller to clamp.
    if (r.ec == std::errc::result_out_of_range)
        valor = std::numeric_limits<double>::max();
    return signo * valor;
}

long long RedondeoPar(double valor)
{
    // Beyond the whole numbers' range the nearest end is taken; the conversion alone would be
    // undefined there.
    constexpr double kLimite = 9223372036854775808.0; // 2^63
    if (std::isnan(valor))
        return 0;
    if (valor >= kLimite)
        return std::numeric_limits<long long>::max();
    if (valor < -kLimite)
        return std::numeric_limits<long long>::min();
    // nearbyint follows the default rounding mode, which rounds halves to even.
    const double r = std::nearbyint(valor);
    if (r >= kLimite)
        return std::numeric_limits<long long>::max();
    return static_cast<long long>(r);
}
