#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The suite's decimal number: a 96-bit whole number with a decimal scale of 0 to 28 and a sign, so that
// "0.1" is exactly one tenth and amounts read from a JSON text add up without binary rounding.
// Texts are read and written with "." as the decimal point whatever the user's regional settings.
class Decimal
{
public:
    enum class Lectura { Ok, NoEsNumero, Desbordamiento };

    static constexpr int kEscalaMaxima = 28;

    constexpr Decimal() = default;
    static Decimal FromInt(int64_t v);

    // Reads an optional sign, digits with an optional "." fraction (at least one digit in all) and an
    // optional exponent ("e" or "E", optional sign, digits). Digits beyond the 28th decimal or beyond the
    // 96 bits are rounded off, halves away from zero; a whole part that does not fit is an overflow.
    static std::optional<Decimal> Parse(QStringView texto, Lectura *error = nullptr);

    // Shortest text: no thousands separators, no trailing decimal zeros, "-" only when not zero.
    QString ToString() const;
    double ToDouble() const;

    bool IsZero() const { return m_lo == 0 && m_hi == 0; }
    bool IsNegative() const { return m_negativo && !IsZero(); }
    int Scale() const { return m_escala; }

    // Equal in value ("1.50" equals "1.5").
    friend bool operator==(const Decimal &a, const Decimal &b);

private:
    uint64_t m_lo = 0;
    uint32_t m_hi = 0;
    uint8_t m_escala = 0;
    bool m_negativo = false;
};
