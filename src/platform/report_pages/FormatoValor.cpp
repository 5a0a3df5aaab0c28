// Values as a layout's cells write them: numbers in the Argentine way (thousands with a point, decimals
// with a comma) from numbers or from the texts the programs write, days and times, the plain text of a
// rich text.

#include "ReportLayout.h"

#include "TextoRtf.h"

#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{

bool NumeroDeTexto(QStringView texto, double *numero)
{
    QString s = texto.trimmed().toString();
    if (s.isEmpty())
        return false;
    const qsizetype coma = s.lastIndexOf(QLatin1Char(',')), punto = s.lastIndexOf(QLatin1Char('.'));
    if (coma >= 0 && punto >= 0) {
        s.remove(coma > punto ? QLatin1Char('.') : QLatin1Char(','));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (coma >= 0) {
        // One comma separates the decimals; several, the thousands.
        if (s.count(QLatin1Char(',')) > 1)
            s.remove(QLatin1Char(','));
        else
            s.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (punto >= 0 && s.count(QLatin1Char('.')) > 1) {
        s.remove(QLatin1Char('.'));
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *numero = d;
    return true;
}

} // namespace

bool NumeroDeValor(const QVariant &valor, double *numero)
{
    if (valor.isNull() || !valor.isValid())
        return false;
    if (valor.typeId() == QMetaType::QString)
        return NumeroDeTexto(valor.toString(), numero);
    bool ok = false;
    const double d = valor.toDouble(&ok);
    if (ok)
        *numero = d;
    return ok;
}

QDateTime FechaDeValor(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return QDateTime(valor.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return valor.toDateTime();
    default:
        break;
    }
    const QString s = valor.toString().trimmed();
    if (s.size() < 10)
        return QDateTime();
    // "yyyy-MM-dd", "yyyy-MM-dd hh:mm[:ss[.zzz]]", "yyyy-MM-ddThh:mm:ss"
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return QDateTime();
    QTime t(0, 0);
    if (s.size() >= 16) {
        const QString hora = s.mid(11, 8);
        t = QTime::fromString(hora, hora.size() == 8 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        if (!t.isValid())
            t = QTime(0, 0);
    }
    return QDateTime(d, t);
}

namespace
{

// The digits of `d` with `decimales` places, rounded as the locale rounds: to the nearest, a tie away
// from zero. Returns the end of the text.
char *CifrasRedondeadas(char *cifras, char *limite, double d, int decimales)
{
    // Scaled beyond 2^52 its fraction is no longer seen: the exact digits decide there too.
    const double escalado = std::abs(d) * std::pow(10.0, decimales);
    if (escalado < 4e15 && std::abs(escalado - std::floor(escalado) - 0.5) > 1e-6)
        return std::to_chars(cifras, limite, d, std::chars_format::fixed, decimales).ptr;
    // Near a tie: the exact digits decide (a double under 1e15 that is not a tie differs from one
    // well within these 60 places), then the cut is rounded by hand.
    char *fin = std::to_chars(cifras, limite, d, std::chars_format::fixed, 60).ptr;
    char *punto = std::find(cifras, fin, '.');
    char *corte = punto + (decimales > 0 ? decimales + 1 : 0);
    const bool arriba = punto + decimales + 1 < fin && punto[decimales + 1] >= '5';
    fin = corte;
    if (!arriba)
        return fin;
    char *p = fin - 1;
    for (; p >= cifras && *p != '-'; --p) {
        if (*p == '.')
            continue;
        if (*p != '9') {
            ++*p;
            return fin;
        }
        *p = '0';
    }
    // 999,995 -> 1.000,00: one more digit in front.
    char *primero = p + 1;
    std::memmove(primero + 1, primero, size_t(fin - primero));
    *primero = '1';
    return fin + 1;
}

// A number as the Argentine locale writes it with `decimales` places ("-1.234.567,50"), from its exact
// digits: a long report formats a number in most of its cells, and the locale's general machinery
// costs more than the rest of the cell. Numbers beyond the plain digits (huge, not finite) go through
// the locale itself.
QString NumeroArgentino(double d, int decimales, bool miles, const QLocale &local)
{
    if (!std::isfinite(d) || std::abs(d) >= 1e15 || decimales < 0 || decimales > 9) {
        QString s = local.toString(d, 'f', decimales);
        if (!miles)
            s.remove(local.groupSeparator());
        return s;
    }
    char cifras[96];
    const char *fin = CifrasRedondeadas(cifras, cifras + sizeof cifras, d, decimales);
    const char *p = cifras;
    char16_t out[64];
    int n = 0;
    if (*p == '-') {
        out[n++] = u'-';
        ++p;
    }
    const char *punto = std::find(p, fin, '.');
    const qsizetype enteros = punto - p;
    for (qsizetype i = 0; i < enteros; ++i) {
        if (miles && i > 0 && (enteros - i) % 3 == 0)
            out[n++] = u'.';
        out[n++] = char16_t(p[i]);
    }
    if (punto != fin) {
        out[n++] = u',';
        for (const char *q = punto + 1; q < fin; ++q)
            out[n++] = char16_t(*q);
    }
    return QString(reinterpret_cast<const QChar *>(out), n);
}

// dd/MM/yyyy, or dd/MM/yy.
QString DiaEscrito(const QDate &dia, bool corto)
{
    const auto dos = [](char16_t *p, int n) {
        p[0] = char16_t(u'0' + n / 10 % 10);
        p[1] = char16_t(u'0' + n % 10);
    };
    char16_t out[10];
    dos(out, dia.day());
    out[2] = u'/';
    dos(out + 3, dia.month());
    out[5] = u'/';
    if (corto) {
        dos(out + 6, dia.year() % 100);
        return QString(reinterpret_cast<const QChar *>(out), 8);
    }
    dos(out + 6, dia.year() / 100);
    dos(out + 8, dia.year() % 100);
    return QString(reinterpret_cast<const QChar *>(out), 10);
}

} // namespace

QString FormatoValor(const QVariant &valor, const QString &formato)
{
    if (valor.isNull() || !valor.isValid())
        return QString();
    static const QLocale local(QLocale::Spanish, QLocale::Argentina);
    if (formato == QLatin1String("rtf") && valor.typeId() == QMetaType::QString)
        return FormatoValor(TextoDeRtf(valor.toString()), QString());
    if (formato.isEmpty() || formato == QLatin1String("texto") || formato == QLatin1String("rtf")) {
        if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime)
            return FormatoValor(valor, QStringLiteral("fecha"));
        QString s = valor.toString();
        int fin = int(s.size());
        while (fin > 0 && s.at(fin - 1).isSpace())
            --fin;
        s.truncate(fin);
        return s;
    }
    if (formato.startsWith(QLatin1String("fecha"))) {
        // A day alone is written from its numbers: a date and time costs a time-zone lookup, and a
        // long report has a day in every group heading.
        if (valor.typeId() == QMetaType::QDate && formato != QLatin1String("fechahora")) {
            const QDate dia = valor.toDate();
            if (dia.isValid() && dia.year() >= 1 && dia.year() <= 9999)
                return DiaEscrito(dia, formato == QLatin1String("fechacorta"));
        }
        const QDateTime dt = FechaDeValor(valor);
        if (!dt.isValid())
            return valor.toString().trimmed();
        if (formato == QLatin1String("fechacorta"))
            return dt.toString(QStringLiteral("dd/MM/yy"));
        if (formato == QLatin1String("fechahora"))
            return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        return dt.toString(QStringLiteral("dd/MM/yyyy"));
    }
    double d = 0;
    if (!NumeroDeValor(valor, &d))
        return valor.toString().trimmed();
    if (formato == QLatin1String("cantidad")) {
        // As many decimals as the quantity has, up to the four a stored amount keeps.
        QString s = NumeroArgentino(std::round(d * 10000.0) / 10000.0, 4, true, local);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(local.decimalPoint()))
            s.chop(local.decimalPoint().size());
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    if (formato == QLatin1String("importe")) {
        // Money's two decimals, and the third and fourth only when the amount has them.
        d = std::round(d * 10000.0) / 10000.0;
        if (d == 0)
            d = 0; // no "-0,00"
        QString s = NumeroArgentino(d, 4, true, local);
        for (int i = 0; i < 2 && s.endsWith(QLatin1Char('0')); ++i)
            s.chop(1);
        return s;
    }
    int decimales = 0;
    bool miles = true;
    if (formato == QLatin1String("moneda"))
        decimales = 2;
    else if (formato == QLatin1String("entero"))
        miles = false;
    else if (formato.size() == 7 && formato.startsWith(QLatin1String("numero")))
        decimales = formato.at(6).digitValue();
    // -0,00 is shown as 0,00
    const double factor = std::pow(10.0, decimales);
    if (std::round(d * factor) == 0)
        d = 0;
    return NumeroArgentino(d, decimales, miles, local);
}
