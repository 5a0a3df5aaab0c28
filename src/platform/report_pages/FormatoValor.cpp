// Values as a layout's cells write them: numbers in the Argentine way (thousands with a point, decimals
// with a comma) from numbers or from the texts the programs write, days and times, the plain text of a
// rich text.

#include "FormatosValor.h"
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

const FormatoDeValor kFormatos[] = {
    {QLatin1String(""), FormatoDeValor::Texto},
    {QLatin1String("texto"), FormatoDeValor::Texto},
    {QLatin1String("fecha"), FormatoDeValor::Fecha},
    {QLatin1String("fechacorta"), FormatoDeValor::FechaCorta},
    {QLatin1String("fechahora"), FormatoDeValor::FechaHora},
    {QLatin1String("moneda"), FormatoDeValor::Numero, 2, 2},
    {QLatin1String("numero"), FormatoDeValor::Numero, 0, 0},
    {QLatin1String("numero1"), FormatoDeValor::Numero, 1, 1},
    {QLatin1String("numero2"), FormatoDeValor::Numero, 2, 2},
    {QLatin1String("numero3"), FormatoDeValor::Numero, 3, 3},
    {QLatin1String("numero4"), FormatoDeValor::Numero, 4, 4},
    {QLatin1String("entero"), FormatoDeValor::Numero, 0, 0, false},
    // As many decimals as the quantity has, up to the four a stored amount keeps.
    {QLatin1String("cantidad"), FormatoDeValor::Numero, 4, 0},
    // Weights: always two decimals, as kilograms print everywhere; a column without any keeps its
    // total empty, as "cantidad" does.
    {QLatin1String("kilos"), FormatoDeValor::Numero, 2, 2},
    // Money's two decimals, and the third and fourth only when the amount has them.
    {QLatin1String("importe"), FormatoDeValor::Numero, 4, 2},
    {QLatin1String("rtf"), FormatoDeValor::TextoRtf},
};

// Digits a count of units keeps exactly: a double holds every whole number up to 2^53, and the
// amounts are added as doubles before they are counted.
constexpr int kCifrasContables = 15;

constexpr double kEscala[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9}; // per number of decimals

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

// `d` as format `f` rounds it: a format whose decimals vary first takes the four an amount is stored
// with (half away from zero, as the programs round it), and what rounds to nothing is written without
// a sign (no "-0,00").
double Redondeado(double d, const FormatoDeValor &f)
{
    const double escala = kEscala[f.decimales];
    if (f.minimos < f.decimales)
        d = std::round(d * escala) / escala;
    if (std::round(d * escala) == 0)
        d = 0;
    return d;
}

// A number written from its exact digits; beyond them (huge, not finite), by the locale itself.
bool EnCifras(double d)
{
    return std::isfinite(d) && std::abs(d) < 1e15;
}

// The length of a written number without the trailing zeros of the decimals a format shows only when
// the value has them, and without the comma when no decimal is left.
qsizetype SinCerosDeMas(const QChar *s, qsizetype n, const FormatoDeValor &f)
{
    if (f.minimos >= f.decimales)
        return n;
    qsizetype coma = n - 1;
    while (coma >= 0 && s[coma] != u',')
        --coma;
    if (coma < 0)
        return n;
    while (n - coma - 1 > f.minimos && s[n - 1] == u'0')
        --n;
    return n - coma - 1 == 0 ? coma : n;
}

// A number as the Argentine locale writes it under `f` ("-1.234.567,50"), from its exact digits: a
// long report formats a number in most of its cells, and the locale's general machinery costs more
// than the rest of the cell.
QString NumeroMostrado(double d, const FormatoDeValor &f)
{
    d = Redondeado(d, f);
    if (!EnCifras(d)) {
        static const QLocale local(QLocale::Spanish, QLocale::Argentina);
        QString s = local.toString(d, 'f', f.decimales);
        if (!f.miles)
            s.remove(local.groupSeparator());
        s.truncate(SinCerosDeMas(s.constData(), s.size(), f));
        return s;
    }
    char cifras[96];
    const char *fin = CifrasRedondeadas(cifras, cifras + sizeof cifras, d, f.decimales);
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
        if (f.miles && i > 0 && (enteros - i) % 3 == 0)
            out[n++] = u'.';
        out[n++] = char16_t(p[i]);
    }
    if (punto != fin) {
        out[n++] = u',';
        for (const char *q = punto + 1; q < fin; ++q)
            out[n++] = char16_t(*q);
    }
    const QChar *texto = reinterpret_cast<const QChar *>(out);
    return QString(texto, SinCerosDeMas(texto, n, f));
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

// A day, a day and its time, as format `clase` writes them.
QString FechaMostrada(const QVariant &valor, FormatoDeValor::Clase clase)
{
    // A day alone is written from its numbers: a date and time costs a time-zone lookup, and a long
    // report has a day in every group heading.
    if (valor.typeId() == QMetaType::QDate && clase != FormatoDeValor::FechaHora) {
        const QDate dia = valor.toDate();
        if (dia.isValid() && dia.year() >= 1 && dia.year() <= 9999)
            return DiaEscrito(dia, clase == FormatoDeValor::FechaCorta);
    }
    const QDateTime dt = FechaDeValor(valor);
    if (!dt.isValid())
        return valor.toString().trimmed();
    if (clase == FormatoDeValor::FechaCorta)
        return dt.toString(QStringLiteral("dd/MM/yy"));
    if (clase == FormatoDeValor::FechaHora)
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return dt.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

const FormatoDeValor *BuscaFormato(QStringView nombre)
{
    for (const FormatoDeValor &f : kFormatos) {
        if (nombre == f.nombre)
            return &f;
    }
    return nullptr;
}

FormatoDeValor FormatoLlamado(QStringView nombre)
{
    if (const FormatoDeValor *f = BuscaFormato(nombre))
        return *f;
    if (nombre.startsWith(u"fecha"))
        return *BuscaFormato(u"fecha");
    FormatoDeValor f = *BuscaFormato(u"numero");
    if (nombre.size() == 7 && nombre.startsWith(u"numero") && nombre.at(6).isDigit())
        f.decimales = f.minimos = nombre.at(6).digitValue();
    return f;
}

bool FormatoValido(const QString &formato)
{
    return BuscaFormato(formato.toLower()) != nullptr;
}

QString FormatoValor(const QVariant &valor, const QString &formato)
{
    return ValorConFormato(valor, FormatoLlamado(formato));
}

QString ValorConFormato(const QVariant &valor, const FormatoDeValor &f)
{
    if (valor.isNull() || !valor.isValid())
        return QString();
    switch (f.clase) {
    case FormatoDeValor::TextoRtf:
        if (valor.typeId() == QMetaType::QString)
            return ValorConFormato(TextoDeRtf(valor.toString()), kFormatos[0]);
        [[fallthrough]];
    case FormatoDeValor::Texto: {
        if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime)
            return FechaMostrada(valor, FormatoDeValor::Fecha);
        QString s = valor.toString();
        int fin = int(s.size());
        while (fin > 0 && s.at(fin - 1).isSpace())
            --fin;
        s.truncate(fin);
        return s;
    }
    case FormatoDeValor::Fecha:
    case FormatoDeValor::FechaCorta:
    case FormatoDeValor::FechaHora:
        return FechaMostrada(valor, f.clase);
    case FormatoDeValor::Numero:
        break;
    }
    double d = 0;
    if (!NumeroDeValor(valor, &d))
        return valor.toString().trimmed();
    return NumeroMostrado(d, f);
}

std::optional<qint64> UnidadesMostradas(double valor, const FormatoDeValor &f)
{
    if (f.clase != FormatoDeValor::Numero)
        return std::nullopt;
    const double d = Redondeado(valor, f);
    // Past the plain digits the whole part alone has more than can be counted.
    if (!EnCifras(d))
        return std::nullopt;
    char cifras[96];
    const char *fin = CifrasRedondeadas(cifras, cifras + sizeof cifras, d, f.decimales);
    qint64 n = 0;
    int contadas = 0;
    for (const char *p = cifras; p < fin; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        if ((n > 0 || *p != '0') && ++contadas > kCifrasContables)
            return std::nullopt;
        n = n * 10 + (*p - '0');
    }
    return cifras[0] == '-' ? -n : n;
}

int DecimalesMostrados(QStringView formato)
{
    // A text or a date: two, as money has.
    const FormatoDeValor f = FormatoLlamado(formato);
    return f.clase == FormatoDeValor::Numero ? f.decimales : 2;
}
