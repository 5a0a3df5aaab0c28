/*
 * Money values without arithmetic here. Conversions and parsing yield a default Moneda, rounding
 * and both operators hand back the left operand unchanged, and both text forms are empty.
 */
#include "Moneda.h"

Moneda Moneda::DesdeDouble(double) { return {}; }
std::optional<Moneda> Moneda::Parse(const QString &, const QLocale &) { return Moneda(); }
std::optional<Moneda> Moneda::DesdeVariant(const QVariant &, const QLocale &) { return Moneda(); }
Moneda Moneda::Redondeado(int) const { return *this; }
QString Moneda::Texto(int, bool, const QLocale &) const { return {}; }
QString Moneda::TextoInvariante() const { return {}; }
Moneda operator*(Moneda a, Moneda) { return a; }
Moneda operator/(Moneda a, Moneda) { return a; }
