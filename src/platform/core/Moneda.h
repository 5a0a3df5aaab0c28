#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// Money: a fixed-point amount with four decimals (the suite's Currency), held as a whole number of
// ten-thousandths so that sums of amounts never pick up binary rounding.
class Moneda
{
public:
    static constexpr int64_t Escala = 10000;

    constexpr Moneda() = default;
    // Whole units (Moneda(5) is 5,0000).
    constexpr Moneda(int unidades) : m_valor(int64_t(unidades) * Escala) {}
    static constexpr Moneda DesdeDiezmilesimos(int64_t v)
    {
        Moneda m;
        m.m_valor = v;
        return m;
    }
    // Nearest amount of four decimals, halves away from zero.
    static Moneda DesdeDouble(double v);

    // Parses an amount. Accepts the locale's separators ("1.234,56" in es-AR), a bare "." as decimal
    // point when it cannot be a thousands separator ("12.5"), a sign in front, and "&H" hexadecimal
    // (colours). Blank gives 0. std::nullopt when the text is not a number or out of range.
    static std::optional<Moneda> Parse(const QString &texto, const QLocale &locale = QLocale());
    // Parses a value read from the database or a widget (numbers, texts, Null = 0).
    static std::optional<Moneda> DesdeVariant(const QVariant &v, const QLocale &locale = QLocale());
    // A whole number or a real as DesdeVariant takes it; std::nullopt out of range.
    static std::optional<Moneda> DesdeEntero(int64_t v);
    static std::optional<Moneda> DesdeReal(double d);

    constexpr int64_t Diezmilesimos() const { return m_valor; }
    double ToDouble() const { return double(m_valor) / Escala; }
    // Whole part, truncated toward zero.
    constexpr int64_t ParteEntera() const { return m_valor / Escala; }
    // Rounded to `decimales` (0..4), halves away from zero (or to the even neighbour with `mitadPar`).
    // A result beyond the type's range (rounding up the largest amounts) raises ErrorSistema 6.
    Moneda Redondeado(int decimales, bool mitadPar = false) const;

    // Text with exactly `decimales` decimals (rounded; halves to even with `mitadPar`), the locale's
    // decimal separator, and thousands separators when `miles`. decimales -1 keeps the four decimals
    // without trailing zeros. Every amount has its text: rounding at the edge of the range is done on
    // wider numbers and never overflows.
    QString Texto(int decimales = 2, bool miles = false, const QLocale &locale = QLocale(),
                  bool mitadPar = false) const;
    // Invariant form for storage and SQL: "-1234.5", no thousands, "." as decimal point.
    QString TextoInvariante() const;

    // Sums, differences and multiples beyond the range raise ErrorSistema 6 (overflow), as the suite's
    // Currency did, instead of wrapping to an amount of the other sign.
    constexpr Moneda operator-() const
    {
        if (m_valor == kMinimo)
            Desborda();
        return DesdeDiezmilesimos(-m_valor);
    }
    constexpr Moneda &operator+=(Moneda o)
    {
        if (__builtin_add_overflow(m_valor, o.m_valor, &m_valor))
            Desborda();
        return *this;
    }
    constexpr Moneda &operator-=(Moneda o)
    {
        if (__builtin_sub_overflow(m_valor, o.m_valor, &m_valor))
            Desborda();
        return *this;
    }
    friend constexpr Moneda operator+(Moneda a, Moneda b) { return a += b; }
    friend constexpr Moneda operator-(Moneda a, Moneda b) { return a -= b; }
    friend constexpr Moneda operator*(Moneda a, int64_t n)
    {
        int64_t r = 0;
        if (__builtin_mul_overflow(a.m_valor, n, &r))
            Desborda();
        return DesdeDiezmilesimos(r);
    }
    // Product of two amounts (price x quantity), rounded to four decimals.
    friend Moneda operator*(Moneda a, Moneda b);
    // Quotient rounded to four decimals; division by zero raises ErrorSistema 11.
    friend Moneda operator/(Moneda a, Moneda b);
    friend constexpr bool operator==(Moneda a, Moneda b) = default;
    friend constexpr auto operator<=>(Moneda a, Moneda b) = default;

private:
    static constexpr int64_t kMinimo = INT64_MIN;
    [[noreturn]] static void Desborda();

    int64_t m_valor = 0;
};

Q_DECLARE_METATYPE(Moneda)
