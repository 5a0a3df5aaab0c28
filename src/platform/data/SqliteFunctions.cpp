#include "SqliteFunctions.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sqlite3.h>

namespace SqliteFunctions
{

QString TextoFecha(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TextoFechaHora(const QDateTime &dt)
{
    if (dt.time() == QTime(0, 0))
        return TextoFecha(dt.date());
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace
{

const QRegularExpression &reDiaPrimero()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    return re;
}

const QRegularExpression &reIso()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?\s*$)"));
    return re;
}

const QRegularExpression &reCompacta()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{4})(\d{2})(\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    return re;
}

std::optional<QDateTime> armar(int y, int m, int d, int hh, int mm, int ss, int ms = 0)
{
    const QDate fecha(y, m, d);
    const QTime hora(hh, mm, ss, ms);
    if (!fecha.isValid() || !hora.isValid())
        return std::nullopt;
    return QDateTime(fecha, hora);
}

} // namespace

// The two forms our files hold, read without a regular expression: reading dates is on the path of
// every recordset row.
static std::optional<QDateTime> leerIsoRapido(const QString &t)
{
    const qsizetype n = t.size();
    if (n != 10 && n != 19)
        return std::nullopt;
    auto dig = [&](int i) { return t[i].unicode() >= '0' && t[i].unicode() <= '9'; };
    auto num = [&](int i, int largo) {
        int v = 0;
        for (int k = i; k < i + largo; ++k)
            v = v * 10 + (t[k].unicode() - '0');
        return v;
    };
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!dig(i))
            return std::nullopt;
    if (t[4] != u'-' || t[7] != u'-')
        return std::nullopt;
    int hh = 0, mm = 0, ss = 0;
    if (n == 19) {
        if (t[10] != u' ' && t[10] != u'T')
            return std::nullopt;
        if (t[13] != u':' || t[16] != u':')
            return std::nullopt;
        for (int i : {11, 12, 14, 15, 17, 18})
            if (!dig(i))
                return std::nullopt;
        hh = num(11, 2);
        mm = num(14, 2);
        ss = num(17, 2);
    }
    return armar(num(0, 4), num(5, 2), num(8, 2), hh, mm, ss);
}

std::optional<QDateTime> LeerFechaHora(const QString &texto)
{
    if (const auto rapido = leerIsoRapido(texto))
        return rapido;
    auto m = reIso().match(texto);
    if (m.hasMatch())
        return armar(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                     m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     m.captured(7).leftJustified(3, u'0').toInt());
    m = reDiaPrimero().match(texto);
    if (m.hasMatch()) {
        int y = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            y += y < 50 ? 2000 : 1900;
        return armar(y, m.captured(2).toInt(), m.captured(1).toInt(), m.captured(4).toInt(),
                     m.captured(5).toInt(), m.captured(6).toInt());
    }
    m = reCompacta().match(texto);
    if (m.hasMatch())
        return armar(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                     m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    return std::nullopt;
}

bool EsFechaDiaPrimero(const QString &texto)
{
    return reDiaPrimero().match(texto).hasMatch() && LeerFechaHora(texto).has_value();
}

int CompararSinMayusculas(const char *a, int la, const char *b, int lb)
{
    while (la > 0 && a[la - 1] == ' ')
        --la;
    while (lb > 0 && b[lb - 1] == ' ')
        --lb;
    const int n = qMin(la, lb);
    for (int i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80) {
            // Accented letters: fold the rest as Unicode text.
            const QString sa = QString::fromUtf8(a + i, la - i);
            const QString sb = QString::fromUtf8(b + i, lb - i);
            const int c = sa.compare(sb, Qt::CaseInsensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const int fa = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const int fb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

namespace
{

QString texto(sqlite3_value *v)
{
    const unsigned char *p = sqlite3_value_text(v);
    return p ? QString::fromUtf8(reinterpret_cast<const char *>(p), sqlite3_value_bytes(v)) : QString();
}

bool nulo(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

void devolverTexto(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Numbers as SQL Server writes them into text: integers without decimals.
QString textoDeValor(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return texto(v);
}

// SQL Server's datetime range, 1753-01-01 to 9999-12-31: what falls outside is an overflow there.
bool enRango(const QDateTime &f)
{
    return f.isValid() && f.date() >= QDate(1753, 1, 1) && f.date() <= QDate(9999, 12, 31);
}

constexpr const char *kDesbordeFecha =
    "Desbordamiento aritmético: el resultado queda fuera del rango de fechas.";
constexpr const char *kDesbordeEntero =
    "Desbordamiento aritmético al convertir la expresión al tipo de datos int.";

// Dates inside the T-SQL functions are wall-clock values, as SQL Server keeps them: computed without a
// time zone (no daylight-saving gap or repeat, and no look-up of the zone for every value). A QDateTime
// in UTC stands for such a value: its clock is the stored one.
QDateTime sinZona(const QDate &fecha, const QTime &hora)
{
    return QDateTime(fecha, hora, Qt::UTC);
}

// The two forms our files hold ('yyyy-mm-dd' and 'yyyy-mm-dd hh:mm:ss'), read straight from the value's
// bytes: these functions run once per row of the statements that call them.
std::optional<QDateTime> fechaIso(const unsigned char *t, int n)
{
    if (!t || (n != 10 && n != 19))
        return std::nullopt;
    auto dig = [&](int i) { return t[i] >= '0' && t[i] <= '9'; };
    auto num = [&](int i, int largo) {
        int v = 0;
        for (int k = i; k < i + largo; ++k)
            v = v * 10 + (t[k] - '0');
        return v;
    };
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!dig(i))
            return std::nullopt;
    if (t[4] != '-' || t[7] != '-')
        return std::nullopt;
    int hh = 0, mm = 0, ss = 0;
    if (n == 19) {
        if ((t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':')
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
    return sinZona(fecha, hora);
}

// The value as a date; *desborde (when given) tells a number that no date can hold from a NULL or a
// text that is not a date.
std::optional<QDateTime> fechaDe(sqlite3_value *v, bool *desborde = nullptr)
{
    if (desborde)
        *desborde = false;
    if (nulo(v))
        return std::nullopt;
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        // SQL Server reads a number as days since 1900-01-01.
        const double dias = sqlite3_value_double(v);
        if (!std::isfinite(dias) || dias < -53690.0 || dias >= 2958464.0) {
            if (desborde)
                *desborde = true;
            return std::nullopt;
        }
        return sinZona(QDate(1900, 1, 1), QTime(0, 0)).addMSecs(qint64(std::llround(dias * 86400000.0)));
    }
    if (const auto iso = fechaIso(sqlite3_value_text(v), sqlite3_value_bytes(v)))
        return iso;
    const auto f = LeerFechaHora(texto(v));
    if (!f)
        return std::nullopt;
    return sinZona(f->date(), f->time());
}

// A date as our files keep it: 'yyyy-mm-dd', with ' hh:mm:ss' unless `soloFecha` or the time is midnight
// (TextoFecha and TextoFechaHora, written without going through a QString).
void devolverFecha(sqlite3_context *ctx, const QDateTime &f, bool soloFecha)
{
    const QDate d = f.date();
    const QTime t = f.time();
    char b[32];
    int n = 0;
    if (soloFecha || t == QTime(0, 0))
        n = std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    else
        n = std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                          t.hour(), t.minute(), t.second());
    sqlite3_result_text(ctx, b, n, SQLITE_TRANSIENT);
}

// A count or length argument as SQL Server's int: false when the value does not fit.
bool enteroDe(sqlite3_value *v, qint64 *n)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        *n = sqlite3_value_int64(v);
    } else {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d) || d <= -2147483649.0 || d >= 2147483648.0)
            return false;
        *n = qint64(std::trunc(d));
    }
    return *n >= std::numeric_limits<qint32>::min() && *n <= std::numeric_limits<qint32>::max();
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = textoDeValor(argv[0]);
    int n = int(s.size());
    while (n > 0 && s[n - 1] == u' ')
        --n;
    sqlite3_result_int(ctx, n);
}

void fnDataLength(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
}

void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    devolverTexto(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnGetUtcDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    devolverTexto(ctx, QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnLTrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = textoDeValor(argv[0]);
    int i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    devolverTexto(ctx, s.mid(i));
}

void fnRTrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = textoDeValor(argv[0]);
    int n = int(s.size());
    while (n > 0 && s[n - 1] == u' ')
        --n;
    s.truncate(n);
    devolverTexto(ctx, s);
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    devolverTexto(ctx, textoDeValor(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    devolverTexto(ctx, textoDeValor(argv[0]).toLower());
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]) || nulo(argv[1]))
        return sqlite3_result_null(ctx);
    qint64 n = 0;
    if (!enteroDe(argv[1], &n))
        return sqlite3_result_error(ctx, kDesbordeEntero, -1);
    if (n < 0)
        return sqlite3_result_error(ctx, "Se pasó un largo no válido a la función LEFT.", -1);
    devolverTexto(ctx, textoDeValor(argv[0]).left(n));
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]) || nulo(argv[1]))
        return sqlite3_result_null(ctx);
    qint64 n = 0;
    if (!enteroDe(argv[1], &n))
        return sqlite3_result_error(ctx, kDesbordeEntero, -1);
    if (n < 0)
        return sqlite3_result_error(ctx, "Se pasó un largo no válido a la función RIGHT.", -1);
    devolverTexto(ctx, textoDeValor(argv[0]).right(n));
}

void fnSoloFecha(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto f = fechaDe(argv[0]);
    if (!f)
        return sqlite3_result_null(ctx);
    devolverFecha(ctx, *f, true);
}

void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (nulo(argv[0]) || nulo(argv[1]))
        return sqlite3_result_null(ctx);
    const QString buscado = textoDeValor(argv[0]);
    const QString en = textoDeValor(argv[1]);
    qint64 desde = 1;
    if (argc > 2 && !nulo(argv[2]) && !enteroDe(argv[2], &desde))
        return sqlite3_result_error(ctx, kDesbordeEntero, -1);
    desde = qMax<qint64>(1, desde);
    if (buscado.isEmpty() || desde > en.size())
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, int(en.indexOf(buscado, desde - 1, Qt::CaseInsensitive)) + 1);
}

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    // As SQL Server: a negative count gives NULL, and no text is longer than 8000 characters.
    qint64 n = 0;
    if (!enteroDe(argv[0], &n))
        return sqlite3_result_error(ctx, kDesbordeEntero, -1);
    if (n < 0)
        return sqlite3_result_null(ctx);
    devolverTexto(ctx, QString(qMin<qint64>(n, 8000), u' '));
}

void fnReplicate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]) || nulo(argv[1]))
        return sqlite3_result_null(ctx);
    qint64 n = 0;
    if (!enteroDe(argv[1], &n))
        return sqlite3_result_error(ctx, kDesbordeEntero, -1);
    if (n < 0)
        return sqlite3_result_null(ctx);
    // SQL Server cuts the result at 8000 characters: never build more than that.
    const QString s = textoDeValor(argv[0]);
    if (s.isEmpty())
        return devolverTexto(ctx, s);
    const qint64 veces = qMin<qint64>(n, 8000 / s.size() + 1);
    devolverTexto(ctx, s.repeated(veces).left(8000));
}

void fnStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    qint64 largo = 10, dec = 0;
    if ((argc > 1 && (nulo(argv[1]) || !enteroDe(argv[1], &largo))) ||
        (argc > 2 && (nulo(argv[2]) || !enteroDe(argv[2], &dec))))
        return sqlite3_result_null(ctx);
    // SQL Server answers NULL for a length outside 1..8000 or negative decimals; more than 16
    // decimals are cut to 16.
    if (largo <= 0 || largo > 8000 || dec < 0)
        return sqlite3_result_null(ctx);
    dec = qMin<qint64>(dec, 16);
    const double valor = sqlite3_value_double(argv[0]);
    if (!std::isfinite(valor))
        return sqlite3_result_null(ctx);
    // Decimals give way to the length, as in SQL Server: STR(2.5, 6, 16) is "2.5000".
    const qsizetype entera = QString::number(valor, 'f', 0).size();
    if (entera < largo)
        dec = qMin<qint64>(dec, largo - entera - 1);
    else
        dec = 0;
    QString s = QString::number(valor, 'f', int(dec));
    if (s.size() > largo)
        s = QString(largo, u'*');
    devolverTexto(ctx, s.rightJustified(largo, u' '));
}

void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 1);
    if (t == SQLITE_NULL)
        return sqlite3_result_int(ctx, 0);
    bool ok = false;
    texto(argv[0]).trimmed().toDouble(&ok);
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

void fnIsDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, fechaDe(argv[0]) ? 1 : 0);
}

void fnScopeIdentity(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
}

void fnCeiling(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, std::ceil(sqlite3_value_double(argv[0])));
}

void fnFloor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, std::floor(sqlite3_value_double(argv[0])));
}

void fnNewId(sqlite3_context *ctx, int, sqlite3_value **)
{
    devolverTexto(ctx, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QString s;
    for (int i = 0; i < argc; ++i)
        if (!nulo(argv[i]))
            s += textoDeValor(argv[i]);
    devolverTexto(ctx, s);
}

void fnParteFecha(sqlite3_context *ctx, const QString &parte, const QDateTime &f)
{
    const QString p = parte.toLower();
    qint64 r = 0;
    if (p == u"year" || p == u"yy" || p == u"yyyy")
        r = f.date().year();
    else if (p == u"month" || p == u"mm" || p == u"m")
        r = f.date().month();
    else if (p == u"day" || p == u"dd" || p == u"d")
        r = f.date().day();
    else if (p == u"dayofyear" || p == u"dy" || p == u"y")
        r = f.date().dayOfYear();
    else if (p == u"weekday" || p == u"dw")
        r = f.date().dayOfWeek() % 7 + 1; // Sunday 1, as SQL Server's default first day
    else if (p == u"hour" || p == u"hh")
        r = f.time().hour();
    else if (p == u"minute" || p == u"mi" || p == u"n")
        r = f.time().minute();
    else if (p == u"second" || p == u"ss" || p == u"s")
        r = f.time().second();
    else if (p == u"quarter" || p == u"qq" || p == u"q")
        r = (f.date().month() - 1) / 3 + 1;
    else
        return sqlite3_result_error(ctx, "DATEPART: parte de fecha no reconocida", -1);
    sqlite3_result_int64(ctx, r);
}

void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto f = fechaDe(argv[1]);
    if (!f)
        return sqlite3_result_null(ctx);
    fnParteFecha(ctx, texto(argv[0]), *f);
}

void fnYear(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto f = fechaDe(argv[0]);
    f ? sqlite3_result_int(ctx, f->date().year()) : sqlite3_result_null(ctx);
}

void fnMonth(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto f = fechaDe(argv[0]);
    f ? sqlite3_result_int(ctx, f->date().month()) : sqlite3_result_null(ctx);
}

void fnDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto f = fechaDe(argv[0]);
    f ? sqlite3_result_int(ctx, f->date().day()) : sqlite3_result_null(ctx);
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool desborde = false;
    const auto f = fechaDe(argv[2], &desborde);
    if (desborde)
        return sqlite3_result_error(ctx, kDesbordeFecha, -1);
    if (!f || nulo(argv[1]))
        return sqlite3_result_null(ctx);
    const QString p = texto(argv[0]).toLower();
    // The count is an int, as in SQL Server; a result outside the dates it holds is an overflow.
    qint64 n = 0;
    if (!enteroDe(argv[1], &n))
        return sqlite3_result_error(ctx, kDesbordeEntero, -1);
    // No count of years or months larger than the whole range can land inside it.
    constexpr qint64 kMesesDelRango = 12 * 10000;
    QDateTime r;
    if (p == u"year" || p == u"yy" || p == u"yyyy")
        r = qAbs(n) * 12 > kMesesDelRango ? QDateTime() : f->addYears(int(n));
    else if (p == u"month" || p == u"mm" || p == u"m")
        r = qAbs(n) > kMesesDelRango ? QDateTime() : f->addMonths(int(n));
    else if (p == u"quarter" || p == u"qq" || p == u"q")
        r = qAbs(n) * 3 > kMesesDelRango ? QDateTime() : f->addMonths(int(n * 3));
    else if (p == u"day" || p == u"dd" || p == u"d" || p == u"dayofyear" || p == u"dy" || p == u"y" ||
             p == u"weekday" || p == u"dw")
        r = f->addDays(n);
    else if (p == u"week" || p == u"wk" || p == u"ww")
        r = f->addDays(n * 7);
    else if (p == u"hour" || p == u"hh")
        r = f->addSecs(n * 3600);
    else if (p == u"minute" || p == u"mi" || p == u"n")
        r = f->addSecs(n * 60);
    else if (p == u"second" || p == u"ss" || p == u"s")
        r = f->addSecs(n);
    else
        return sqlite3_result_error(ctx, "DATEADD: parte de fecha no reconocida", -1);
    if (!enRango(r))
        return sqlite3_result_error(ctx, kDesbordeFecha, -1);
    devolverFecha(ctx, r, false);
}

void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool desbordeA = false, desbordeB = false;
    const auto a = fechaDe(argv[1], &desbordeA);
    const auto b = fechaDe(argv[2], &desbordeB);
    if (desbordeA || desbordeB)
        return sqlite3_result_error(ctx, kDesbordeFecha, -1);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    const QString p = texto(argv[0]).toLower();
    qint64 r;
    // SQL Server counts boundaries crossed, not whole intervals.
    if (p == u"year" || p == u"yy" || p == u"yyyy")
        r = b->date().year() - a->date().year();
    else if (p == u"month" || p == u"mm" || p == u"m")
        r = (b->date().year() - a->date().year()) * 12 + b->date().month() - a->date().month();
    else if (p == u"day" || p == u"dd" || p == u"d" || p == u"dayofyear" || p == u"dy" || p == u"y")
        r = a->date().daysTo(b->date());
    else if (p == u"week" || p == u"wk" || p == u"ww")
        r = (a->date().daysTo(b->date()) + (a->date().dayOfWeek() % 7)) / 7;
    else if (p == u"hour" || p == u"hh")
        r = sinZona(a->date(), QTime(a->time().hour(), 0))
                .secsTo(sinZona(b->date(), QTime(b->time().hour(), 0))) /
            3600;
    else if (p == u"minute" || p == u"mi" || p == u"n")
        r = sinZona(a->date(), QTime(a->time().hour(), a->time().minute()))
                .secsTo(sinZona(b->date(), QTime(b->time().hour(), b->time().minute()))) /
            60;
    else if (p == u"second" || p == u"ss" || p == u"s")
        r = a->secsTo(*b);
    else
        return sqlite3_result_error(ctx, "DATEDIFF: parte de fecha no reconocida", -1);
    // DATEDIFF answers an int: SQL Server refuses a difference that does not fit.
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return sqlite3_result_error(ctx,
                                    "La función DATEDIFF produjo un desbordamiento: la diferencia entre "
                                    "las dos fechas es demasiado grande.",
                                    -1);
    sqlite3_result_int64(ctx, r);
}

// CONVERT(type, value [, style]) after the rewrite turned the type into a text.
void fnConvert(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (nulo(argv[1]))
        return sqlite3_result_null(ctx);
    QString tipo = texto(argv[0]).toLower();
    const int estilo = argc > 2 && !nulo(argv[2]) ? sqlite3_value_int(argv[2]) : -1;
    int largo = -1, escala = -1;
    static const QRegularExpression reParams(QStringLiteral(R"(^([a-z0-9_]+)\((\w+)(?:,(\d+))?\)$)"));
    const auto m = tipo.contains(u'(') ? reParams.match(tipo) : QRegularExpressionMatch();
    if (m.hasMatch()) {
        tipo = m.captured(1);
        bool ok = false;
        largo = m.captured(2) == u"max" ? -1 : m.captured(2).toInt(&ok);
        if (!ok || largo > 8000)
            largo = -1;
        if (!m.captured(3).isEmpty())
            escala = qMin(m.captured(3).toInt(&ok), 38); // SQL Server's largest scale
        if (!ok)
            escala = 38;
    }
    if (tipo.contains(u"char") || tipo == u"text" || tipo == u"ntext") {
        QString s;
        const int t = sqlite3_value_type(argv[1]);
        const auto f = (t == SQLITE_TEXT && estilo >= 0) ? LeerFechaHora(texto(argv[1])) : std::nullopt;
        if (f) {
            switch (estilo) {
            case 103:
                s = f->toString(QStringLiteral("dd/MM/yyyy"));
                break;
            case 3:
                s = f->toString(QStringLiteral("dd/MM/yy"));
                break;
            case 101:
                s = f->toString(QStringLiteral("MM/dd/yyyy"));
                break;
            case 1:
                s = f->toString(QStringLiteral("MM/dd/yy"));
                break;
            case 104:
                s = f->toString(QStringLiteral("dd.MM.yyyy"));
                break;
            case 105:
                s = f->toString(QStringLiteral("dd-MM-yyyy"));
                break;
            case 112:
                s = f->toString(QStringLiteral("yyyyMMdd"));
                break;
            case 108:
            case 8:
            case 24:
                s = f->toString(QStringLiteral("HH:mm:ss"));
                break;
            case 23:
                s = f->toString(QStringLiteral("yyyy-MM-dd"));
                break;
            case 120:
            case 20:
                s = f->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                break;
            case 121:
            case 21:
                s = f->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
                break;
            default:
                s = texto(argv[1]);
            }
        } else {
            s = textoDeValor(argv[1]);
        }
        if (largo >= 0)
            s.truncate(largo);
        return devolverTexto(ctx, s);
    }
    if (tipo.contains(u"date") || tipo.contains(u"time")) {
        std::optional<QDateTime> f;
        if (sqlite3_value_type(argv[1]) == SQLITE_TEXT && estilo == 101) {
            const QStringList p = texto(argv[1]).trimmed().split(u'/');
            if (p.size() == 3)
                f = LeerFechaHora(p[1] + u'/' + p[0] + u'/' + p[2]);
        } else {
            f = fechaDe(argv[1]);
        }
        if (!f)
            return sqlite3_result_error(ctx, "Error de conversion de texto a fecha", -1);
        return devolverFecha(ctx, *f, tipo == u"date");
    }
    const int t = sqlite3_value_type(argv[1]);
    double valor;
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        valor = sqlite3_value_double(argv[1]);
    } else {
        bool ok = false;
        valor = texto(argv[1]).trimmed().toDouble(&ok);
        if (!ok)
            return sqlite3_result_error(ctx, "Error de conversion del valor a numero", -1);
    }
    if (!std::isfinite(valor))
        return sqlite3_result_error(ctx, "Error de desbordamiento aritmético al convertir el valor a número.",
                                    -1);
    if (tipo == u"bit")
        return sqlite3_result_int64(ctx, valor != 0 ? 1 : 0);
    if (tipo.contains(u"int")) {
        // Each integer type holds its own range; a value outside it is an overflow, as in SQL Server.
        double menor = -2147483648.0, mayor = 2147483647.0;
        if (tipo == u"bigint") {
            menor = -9223372036854775808.0;
            mayor = 9223372036854774784.0; // the largest double below 2^63
        } else if (tipo == u"smallint") {
            menor = -32768.0;
            mayor = 32767.0;
        } else if (tipo == u"tinyint") {
            menor = 0.0;
            mayor = 255.0;
        }
        const double truncado = std::trunc(valor);
        if (truncado < menor || truncado > mayor)
            return sqlite3_result_error(
                ctx,
                QStringLiteral("Error de desbordamiento aritmético al convertir el valor "
                               "al tipo de datos %1.")
                    .arg(tipo)
                    .toUtf8()
                    .constData(),
                -1);
        return sqlite3_result_int64(ctx, qint64(truncado));
    }
    if ((tipo == u"money" && std::fabs(valor) >= 922337203685477.5808) ||
        (tipo == u"smallmoney" && std::fabs(valor) >= 214748.3648))
        return sqlite3_result_error(ctx,
                                    "Error de desbordamiento aritmético al convertir el valor al tipo de "
                                    "datos money.",
                                    -1);
    if (tipo == u"money" || tipo == u"smallmoney")
        escala = 4;
    if (escala < 0 && (tipo == u"decimal" || tipo == u"numeric"))
        escala = 0;
    if (tipo == u"decimal" || tipo == u"numeric") {
        // decimal(p, s) holds fewer than 10^(p - s) whole units; decimal alone is decimal(18, 0).
        const int precision = largo > 0 ? qMin(largo, 38) : 18;
        if (std::fabs(valor) >= std::pow(10.0, precision - escala))
            return sqlite3_result_error(ctx,
                                        "Error de desbordamiento aritmético al convertir el valor al tipo "
                                        "de datos numeric.",
                                        -1);
    }
    if (escala >= 0) {
        const double f = std::pow(10.0, escala);
        const double redondeado = std::round(valor * f) / f;
        if (std::isfinite(redondeado))
            valor = redondeado;
    }
    sqlite3_result_double(ctx, valor);
}

int colacionNoCase(void *, int la, const void *a, int lb, const void *b)
{
    return CompararSinMayusculas(static_cast<const char *>(a), la, static_cast<const char *>(b), lb);
}

struct Funcion {
    const char *nombre;
    int argumentos;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    bool determinista;
};

} // namespace

bool Registrar(sqlite3 *db)
{
    static const Funcion funciones[] = {
        {"LEN", 1, fnLen, true},
        {"DATALENGTH", 1, fnDataLength, true},
        {"GETDATE", 0, fnGetDate, false},
        {"GETUTCDATE", 0, fnGetUtcDate, false},
        {"LTRIM", 1, fnLTrim, true},
        {"RTRIM", 1, fnRTrim, true},
        {"UPPER", 1, fnUpper, true},
        {"LOWER", 1, fnLower, true},
        {"SV_LEFT", 2, fnLeft, true},
        {"SV_RIGHT", 2, fnRight, true},
        {"FN_SOLO_FECHA", 1, fnSoloFecha, true},
        {"CHARINDEX", 2, fnCharIndex, true},
        {"CHARINDEX", 3, fnCharIndex, true},
        {"SPACE", 1, fnSpace, true},
        {"REPLICATE", 2, fnReplicate, true},
        {"STR", 1, fnStr, true},
        {"STR", 2, fnStr, true},
        {"STR", 3, fnStr, true},
        {"ISNUMERIC", 1, fnIsNumeric, true},
        {"ISDATE", 1, fnIsDate, true},
        {"SCOPE_IDENTITY", 0, fnScopeIdentity, false},
        {"CEILING", 1, fnCeiling, true},
        {"FLOOR", 1, fnFloor, true},
        {"NEWID", 0, fnNewId, false},
        {"CONCAT", -1, fnConcat, true},
        {"DATEPART", 2, fnDatePart, true},
        {"YEAR", 1, fnYear, true},
        {"MONTH", 1, fnMonth, true},
        {"DAY", 1, fnDay, true},
        {"DATEADD", 3, fnDateAdd, true},
        {"DATEDIFF", 3, fnDateDiff, true},
        {"SV_CONVERT", 2, fnConvert, true},
        {"SV_CONVERT", 3, fnConvert, true},
    };
    bool ok = true;
    for (const Funcion &f : funciones) {
        const int banderas = SQLITE_UTF8 | (f.determinista ? SQLITE_DETERMINISTIC : 0);
        ok &= sqlite3_create_function_v2(db, f.nombre, f.argumentos, banderas, nullptr, f.fn, nullptr,
                                         nullptr, nullptr) == SQLITE_OK;
    }
    ok &=
        sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, colacionNoCase, nullptr) == SQLITE_OK;
    return ok;
}

} // namespace SqliteFunctions
