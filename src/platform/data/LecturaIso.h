#pragma once

#include <QChar>
#include <QDate>
#include <QTime>
#include <QtGlobal>
#include <optional>
#include <type_traits>
#include <utility>

namespace SqliteFunctions
{

// The two forms our files hold, 'yyyy-mm-dd' and 'yyyy-mm-dd hh:mm:ss' (a 'T' also parts them), read
// without a regular expression: a recordset reads one for every date of every row, and our date
// functions one per call. Over a QString's characters or a value's UTF-8 bytes alike, so that the rule
// lives once. A day alone gives midnight; an impossible day or time, or any other form, gives nothing.
// Always inlined: a call per value would cost as much as the reading itself.
template <typename Caracter>
Q_ALWAYS_INLINE std::optional<std::pair<QDate, QTime>> LeerIso(const Caracter *t, qsizetype n)
{
    if (!t || (n != 10 && n != 19))
        return std::nullopt;
    auto codigo = [t](int i) -> unsigned {
        if constexpr (std::is_same_v<Caracter, QChar>)
            return t[i].unicode();
        else
            return static_cast<unsigned char>(t[i]);
    };
    auto dig = [&](int i) { return codigo(i) >= '0' && codigo(i) <= '9'; };
    auto num = [&](int i, int largo) {
        int v = 0;
        for (int k = i; k < i + largo; ++k)
            v = v * 10 + int(codigo(k) - '0');
        return v;
    };
    if (!(dig(0) && dig(1) && dig(2) && dig(3) && codigo(4) == '-' && dig(5) && dig(6) && codigo(7) == '-' &&
          dig(8) && dig(9)))
        return std::nullopt;
    const QDate fecha(num(0, 4), num(5, 2), num(8, 2));
    if (!fecha.isValid())
        return std::nullopt;
    if (n == 10) // midnight built inline: a day alone is the common case of every row
        return std::pair{fecha, QTime::fromMSecsSinceStartOfDay(0)};
    if (!((codigo(10) == ' ' || codigo(10) == 'T') && dig(11) && dig(12) && codigo(13) == ':' && dig(14) &&
          dig(15) && codigo(16) == ':' && dig(17) && dig(18)))
        return std::nullopt;
    const QTime hora(num(11, 2), num(14, 2), num(17, 2));
    if (!hora.isValid())
        return std::nullopt;
    return std::pair{fecha, hora};
}

} // namespace SqliteFunctions
