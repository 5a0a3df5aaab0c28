#pragma once

#include <QChar>
#include <QDate>
#include <QTime>
#include <optional>
#include <type_traits>
#include <utility>

namespace SqliteFunctions
{

// The two forms our files hold, 'yyyy-mm-dd' and 'yyyy-mm-dd hh:mm:ss' (a 'T' also parts them), read
// without a regular expression: a recordset reads one for every date of every row, and our date
// functions one per call. Over a QString's characters or a value's UTF-8 bytes alike, so that the rule
// lives once. A day alone gives midnight; an impossible day or time, or any other form, gives nothing.
template <typename Caracter> std::optional<std::pair<QDate, QTime>> LeerIso(const Caracter *t, qsizetype n)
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
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!dig(i))
            return std::nullopt;
    if (codigo(4) != '-' || codigo(7) != '-')
        return std::nullopt;
    int hh = 0, mm = 0, ss = 0;
    if (n == 19) {
        if ((codigo(10) != ' ' && codigo(10) != 'T') || codigo(13) != ':' || codigo(16) != ':')
            return std::nullopt;
        for (int i : {11, 12, 14, 15, 17, 18})
            if (!dig(i))
                return std::nullopt;
        hh = num(11, 2);
        mm = num(14, 2);
        ss = num(17, 2);
    }
    const QDate fecha(num(0, 4), num(5, 2), num(8, 2));
    const QTime hora(hh, mm, ss);
    if (!fecha.isValid() || !hora.isValid())
        return std::nullopt;
    return std::pair{fecha, hora};
}

} // namespace SqliteFunctions
