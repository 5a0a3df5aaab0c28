#pragma once

#include <QLatin1String>
#include <QString>
#include <initializer_list>

// Codes, keys and settings of the suite are compared without regard to case ("cb" is "CB", "si" is
// "SI"), and never trimmed here: a caller that reads a padded column trims it first.

inline bool Igual(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline bool Igual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// True when `valor` is one of `lista`: EsUnoDe(tc, {"OT", "OC"}).
inline bool EsUnoDe(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *l : lista)
        if (Igual(valor, l))
            return true;
    return false;
}

// A setting that says yes: its text is "SI" in any case. Blanks count: " SI" is not yes, as most
// settings have always been read.
inline bool EsSi(const QString &valor)
{
    return Igual(valor, "SI");
}

// The same for the settings whose readers have always forgiven the blanks around the word: " SI " is yes.
inline bool EsSiRecortado(const QString &valor)
{
    return EsSi(valor.trimmed());
}
