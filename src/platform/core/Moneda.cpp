/*
 * Implements the fixed-point money type, where an amount is a whole int64 count of
 * ten-thousandths. Conversions, rounding, products and quotients are worked out on 128-bit
 * intermediates and checked against the symmetric range ±INT64_MAX before being narrowed back.
 * Parse cleans the text in stages: the hex prefix, then sign and '$', then the exponent, then
 * which mark is decimal, then the split into whole and decimal digits. EnDiezmilesimos then scales
 * the digit string to ten-thousandths. DesdeVariant sends each variant type to the integer, real
 * or text path, while Texto and Redondeado share RedondeaAncho for rounding.
 */
#include "Moneda.h"

#include "ErrorSistema.h"

#include <cmath>
#include <limits>

namespace
{

// Upper bound of the money range; EnRango also uses its negation as the lower bound, so a value
// that passes EnRango is never INT64_MIN.
constexpr int64_t kMaximo = std::numeric_limits<int64_t>::max();

// Divides rounding halves away from zero.
__int128 DivideRedondeando(__int128 a, __int128 b)
{
    // Makes the divisor positive so the remainder test below compares against a positive b;
    // flipping both signs keeps the quotient.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    // C++ division truncates toward zero, so q is the quotient toward zero and r carries the sign
    // of a.
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0)
        r = -r;
    // A remainder of at least half the divisor moves q one step away from zero: -7/2 gives q=-3,
    // r=1, 2>=2, so q=-4.
    if (2 * r >= b)
        q += (a < 0) ? -1 : 1;
    return q;
}

// Accepts -INT64_MAX..INT64_MAX only, so negating any accepted value cannot overflow.
bool EnRango(__int128 v)
{
    return v <= kMaximo && v >= -kMaximo;
}

// The amount in ten-thousandths rounded to `decimales` (0..4), on wide numbers so that rounding the
// largest amounts up cannot overflow.
__int128 RedondeaAncho(int64_t valor, int decimales, bool mitadPar)
{
    // Four decimals is the stored precision already, so there is nothing to round.
    if (decimales >= 4)
        return valor;
    if (decimales < 0)
        decimales = 0;
    // paso is one unit of the last kept decimal, in ten-thousandths: 2 decimals gives 100, 0 gives
    // 10000.
    __int128 paso = 1;
    for (int i = decimales; i < 4; ++i)
        paso *= 10;
    const __int128 v = valor;
    if (!mitadPar)
        return DivideRedondeando(v, paso) * paso;
    // Rounds the magnitude to the even neighbour, then puts the sign back: with paso 100, 12350
    // becomes 12400 (123 is odd) and 12250 becomes 12200 (122 is even).
    const __int128 a = v < 0 ? -v : v;
    __int128 q = a / paso;
    const __int128 r = a % paso;
    if (r * 2 > paso || (r * 2 == paso && (q % 2) == 1))
        ++q;
    return (v < 0 ? -q : q) * paso;
}

// Writes digits from the right end of the buffer; 48 characters exceed the 39 digits of the
// largest unsigned __int128.
QString DecimalTexto(unsigned __int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    char buffer[48];
    int i = int(sizeof buffer);
    while (v > 0) {
        buffer[--i] = char('0' + int(v % 10));
        v /= 10;
    }
    return QString::fromLatin1(buffer + i, int(sizeof buffer) - i);
}

// "&H..." as the suite writes colours: up to four digits without a trailing "&" is a 16-bit value,
// otherwise a 32-bit one, both signed.
std::optional<Moneda> ParseHex(QString t)
{
    // A trailing '&' always forces the 32-bit reading, whatever the digit count.
    bool largo = false;
    if (t.endsWith(QLatin1Char('&'))) {
        largo = true;
        t.chop(1);
    }
    // Skips the two-character "&H" prefix that Parse matched in either case.
    const QString digitos = t.mid(2);
    if (digitos.isEmpty() || digitos.size() > 8)
        return std::nullopt;
    bool ok = false;
    const qulonglong v = digitos.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    int64_t valor = 0;
    // Casting through the unsigned width makes the top bit the sign: "&HFFFF" is 65535 as uint16
    // and -1 as int16.
    if (!largo && digitos.size() <= 4)
        valor = int16_t(uint16_t(v));
    else
        valor = int32_t(uint32_t(v));
    // The hex value is taken as whole units; at most 2^31 of them, so scaling by Escala stays in
    // range.
    return Moneda::DesdeDiezmilesimos(valor * Moneda::Escala);
}

// Whether `digitos` (digits and `grupo` only) is a valid thousands grouping: 1-3 digits, then groups
// of exactly three.
bool AgrupacionValida(const QString &digitos, QChar grupo)
{
    // Splitting "1.234.567" on '.' gives "1", "234", "567": the first part must have 1-3 digits
    // and every other part exactly three; one part alone means no grouping.
    const QStringList partes = digitos.split(grupo);
    if (partes.size() < 2 || partes.first().isEmpty() || partes.first().size() > 3)
        return false;
    for (int i = 1; i < partes.size(); ++i)
        if (partes[i].size() != 3)
            return false;
    return true;
}

// Takes off a leading sign and currency mark ("-$ 5", "$-5"); true when the amount is negative.
bool QuitaSigno(QString &t)
{
    bool negativo = false;
    // Takes a sign before or after '$': "-$ 5" loses its sign here and "$-5" loses it further on;
    // after a '-' any second sign stays in the text and later fails the digit check.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(QLatin1Char('$')))
        t = t.mid(1).trimmed();
    if (!negativo && (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t = t.mid(1).trimmed();
    }
    return negativo;
}

// Takes off the exponent ("1,5E-05": rare, and only ever from a number's own text); 0 without one,
// nothing when it is not a whole number within 30.
std::optional<int> QuitaExponente(QString &t)
{
    // Case-insensitive, so "1E5" and "1e5" both split at the mark.
    const int posE = int(t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive));
    if (posE < 0)
        return 0;
    bool ok = false;
    const int exponente = t.mid(posE + 1).toInt(&ok);
    // A non-integer after the mark ("1e", "1e2.5") gives nothing; the ±30 bound keeps the scale
    // handed to EnDiezmilesimos small.
    if (!ok || exponente > 30 || exponente < -30)
        return std::nullopt;
    t = t.left(posE);
    return exponente;
}

struct Marcas {
    QChar decimal;
    QChar grupo;
};

// Which mark separates the decimals: with both marks the last one; with the grouping mark alone, it is
// a decimal point unless it forms a valid thousands grouping ("1.500" is fifteen hundred in es-AR,
// "12.5" and "1234.500" are decimals).
Marcas MarcasDelTexto(const QString &t, const QLocale &locale)
{
    // Falls back to ',' and '.' when the locale gives no mark, and forces the two marks apart so
    // one character is never both.
    const QChar dec = locale.decimalPoint().isEmpty() ? QChar(u',') : locale.decimalPoint().at(0);
    QChar grupo = locale.groupSeparator().isEmpty() ? QChar(u'.') : locale.groupSeparator().at(0);
    if (grupo == dec)
        grupo = dec == u',' ? u'.' : u',';
    Marcas m{dec, grupo};
    const int ultDec = int(t.lastIndexOf(dec));
    const int ultGrupo = int(t.lastIndexOf(grupo));
    // With both marks present, whichever comes last is the decimal one: "1,234.56" under es-AR
    // swaps to a '.' decimal and ',' grouping.
    if (ultDec >= 0 && ultGrupo >= 0) {
        if (ultGrupo > ultDec)
            std::swap(m.decimal, m.grupo);
    } else if (ultGrupo >= 0) {
        // With only the grouping mark, it becomes decimal when it appears once and forms no valid
        // grouping: "12.5" swaps, "1.500" stays grouping, "1.2.3" keeps '.' as grouping and fails
        // later.
        if (!AgrupacionValida(t, grupo) && t.count(grupo) == 1)
            std::swap(m.decimal, m.grupo);
    }
    return m;
}

bool SoloDigitos(const QString &t)
{
    // isDigit accepts non-ASCII digits too; the bound keeps only '0'-'9', which EnDiezmilesimos
    // relies on when it subtracts '0'.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// The whole and decimal digits of the text; false when it is not a number: two decimal marks, a
// grouping out of place, no digits or anything else but digits.
bool PartesDelNumero(const QString &t, Marcas m, QString &entera, QString &decimales)
{
    // A second decimal mark rejects the text: "1,2,3" under es-AR fails here.
    const int posDec = int(t.indexOf(m.decimal));
    if (posDec >= 0) {
        if (t.indexOf(m.decimal, posDec + 1) >= 0)
            return false;
        entera = t.left(posDec);
        decimales = t.mid(posDec + 1);
    } else {
        entera = t;
    }
    // Grouping is allowed only in the whole part; a grouping mark among the decimals fails
    // SoloDigitos.
    if (entera.contains(m.grupo)) {
        if (!AgrupacionValida(entera, m.grupo))
            return false;
        entera.remove(m.grupo);
    }
    // A lone mark such as "," has no digits on either side; ",5" and "5," pass with one side
    // empty.
    if (entera.isEmpty() && decimales.isEmpty())
        return false;
    return SoloDigitos(entera) && SoloDigitos(decimales);
}

// The digits as an exact fraction, digitos / 10^escala, in ten-thousandths rounded half away from
// zero; nothing past the money range.
std::optional<int64_t> EnDiezmilesimos(QString digitos, int escala)
{
    // Leading zeros are dropped so they do not count toward the 30-digit cap.
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    if (digitos.size() > 30)
        return std::nullopt;
    __int128 valor = 0;
    for (QChar c : digitos)
        valor = valor * 10 + (c.unicode() - '0');
    // shift is the number of places needed to reach ten-thousandths: "1,5" has escala 1, so 15
    // becomes 15000; "1,23456" has escala 5, so 123456 is divided by 10 and rounds to 12346.
    const int shift = 4 - escala;
    if (shift >= 0) {
        // Checking after every multiplication stops growth long before __int128 could overflow.
        for (int i = 0; i < shift; ++i) {
            valor *= 10;
            if (!EnRango(valor))
                return std::nullopt;
        }
    } else {
        __int128 div = 1;
        // The divisor never goes past 10^36; at that size any 30-digit value is under half the
        // divisor and rounds to 0.
        for (int i = 0; i < -shift && i < 36; ++i)
            div *= 10;
        if (-shift >= 36)
            valor = 0;
        else
            valor = DivideRedondeando(valor, div);
    }
    if (!EnRango(valor))
        return std::nullopt;
    return int64_t(valor);
}

} // namespace

Moneda Moneda::DesdeDouble(double v)
{
    // std::round takes halves away from zero; 9.2e18 lies just under INT64_MAX, so the cast below
    // cannot overflow.
    const double escalado = std::round(v * double(Escala));
    if (!std::isfinite(escalado) || std::fabs(escalado) >= 9.2e18)
        throw ErrorSistema(6, QStringLiteral("Desbordamiento"), QStringLiteral("Moneda"));
    return DesdeDiezmilesimos(int64_t(escalado));
}

std::optional<Moneda> Moneda::Parse(const QString &texto, const QLocale &locale)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return Moneda();
    // Hex is recognised before any sign handling, so "-&H5" is not hex and fails as a decimal.
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return ParseHex(t);
    const bool negativo = QuitaSigno(t);
    const std::optional<int> exponente = QuitaExponente(t);
    if (!exponente)
        return std::nullopt;
    QString entera;
    QString decimales;
    if (!PartesDelNumero(t, MarcasDelTexto(t, locale), entera, decimales))
        return std::nullopt;
    // The decimal count and the exponent make one scale: "1,5E-05" has digits "15" and scale
    // 1-(-5)=6, so 15/100 rounds to 0 ten-thousandths.
    const std::optional<int64_t> valor =
        EnDiezmilesimos(entera + decimales, int(decimales.size()) - *exponente);
    if (!valor)
        return std::nullopt;
    // The sign goes on last; the magnitude passed EnRango, so negating it cannot overflow.
    return DesdeDiezmilesimos(negativo ? -*valor : *valor);
}

std::optional<Moneda> Moneda::DesdeVariant(const QVariant &v, const QLocale &locale)
{
    // Null and invalid variants read as zero, like blank text in Parse.
    if (v.isNull() || !v.isValid())
        return Moneda();
    // Only an exact Moneda type is taken as is; a variant that merely converts to Moneda goes to
    // the switch.
    if (v.canConvert<Moneda>() && v.metaType() == QMetaType::fromType<Moneda>())
        return v.value<Moneda>();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return Moneda(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return DesdeEntero(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Unsigned values are widened before scaling because they can exceed int64 before the
        // multiplication.
        const __int128 x = __int128(v.toULongLong()) * Escala;
        if (!EnRango(x))
            return std::nullopt;
        return DesdeDiezmilesimos(int64_t(x));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return DesdeReal(v.toDouble());
    default:
        // Every other type, strings included, goes through its text under the given locale.
        return Parse(v.toString(), locale);
    }
}

std::optional<Moneda> Moneda::DesdeEntero(int64_t v)
{
    // Any int64 times 10000 fits in 128 bits; EnRango then rejects what the money range cannot
    // hold.
    const __int128 x = __int128(v) * Escala;
    if (!EnRango(x))
        return std::nullopt;
    return DesdeDiezmilesimos(int64_t(x));
}

std::optional<Moneda> Moneda::DesdeReal(double d)
{
    // Checked here first so that an out-of-range real gives std::nullopt instead of DesdeDouble's
    // throw.
    if (!std::isfinite(d) || std::fabs(d) * Escala >= 9.2e18)
        return std::nullopt;
    return DesdeDouble(d);
}

void Moneda::Desborda()
{
    throw ErrorSistema(6, QStringLiteral("Desbordamiento"), QStringLiteral("Moneda"));
}

Moneda Moneda::Redondeado(int decimales, bool mitadPar) const
{
    // Rounds on the wide value and checks afterwards: rounding an amount near INT64_MAX up at 0
    // decimals leaves the range and raises ErrorSistema 6.
    const __int128 r = RedondeaAncho(m_valor, decimales, mitadPar);
    if (!EnRango(r))
        Desborda();
    return DesdeDiezmilesimos(int64_t(r));
}

QString Moneda::Texto(int decimales, bool miles, const QLocale &locale, bool mitadPar) const
{
    // Any negative decimales keeps all four stored decimals and trims trailing zeros; more than
    // four is capped at four.
    const bool recorta = decimales < 0;
    const int d = recorta ? 4 : std::min(decimales, 4);
    const __int128 r = RedondeaAncho(m_valor, d, mitadPar);
    const bool negativo = r < 0;
    const auto abs = static_cast<unsigned __int128>(negativo ? -r : r);
    QString entera = DecimalTexto(abs / Escala);
    if (miles) {
        const QString grupo = locale.groupSeparator();
        // Separators go in from the right every three digits: "1234567" becomes "1.234.567" in
        // es-AR.
        for (int i = int(entera.size()) - 3; i > 0; i -= 3)
            entera.insert(i, grupo);
    }
    // The fraction is padded to four digits and cut to d: 500 becomes "0500", and with d=2 "05";
    // the digits cut off are already zero after rounding.
    QString frac = QStringLiteral("%1").arg(int(abs % Escala), 4, 10, QLatin1Char('0')).left(d);
    // With -1, trailing zeros go: 1,5000 is written "1,5", and a whole amount gets no decimal mark
    // at all.
    if (recorta)
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    QString out = negativo ? locale.negativeSign() + entera : entera;
    if (!frac.isEmpty())
        out += locale.decimalPoint() + frac;
    return out;
}

QString Moneda::TextoInvariante() const
{
    // The C locale gives '.' and '-' whatever the installation's locale is.
    return Texto(-1, false, QLocale::c());
}

Moneda operator*(Moneda a, Moneda b)
{
    const __int128 p = __int128(a.m_valor) * b.m_valor;
    // The product has eight decimals and dividing by Escala brings it back to four: 1,5 x 0,0001
    // is 15000 x 1 / 10000 = 1,5, which rounds to 2 ten-thousandths.
    const __int128 r = DivideRedondeando(p, Moneda::Escala);
    if (!EnRango(r))
        throw ErrorSistema(6, QStringLiteral("Desbordamiento"), QStringLiteral("Moneda"));
    return Moneda::DesdeDiezmilesimos(int64_t(r));
}

Moneda operator/(Moneda a, Moneda b)
{
    if (b.m_valor == 0)
        throw ErrorSistema(11, QStringLiteral("División por cero"), QStringLiteral("Moneda"));
    // The dividend is scaled up first so the quotient keeps four decimals: 1 / 3 is 10000 x 10000
    // / 30000 = 3333,33, which gives 3333, that is 0,3333.
    const __int128 q = __int128(a.m_valor) * Moneda::Escala;
    const __int128 r = DivideRedondeando(q, b.m_valor);
    if (!EnRango(r))
        throw ErrorSistema(6, QStringLiteral("Desbordamiento"), QStringLiteral("Moneda"));
    return Moneda::DesdeDiezmilesimos(int64_t(r));
}
