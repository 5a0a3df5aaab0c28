#include "SqliteFunctions.h"

#include "LecturaIso.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <sqlite3.h>

namespace SqliteFunctions
{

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
    // The forms our files hold, straight from the value's bytes: these functions run once per row of
    // the statements that call them.
    if (const auto iso = LeerIso(sqlite3_value_text(v), sqlite3_value_bytes(v)))
        return sinZona(iso->first, iso->second);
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

// The length of a text without its trailing blanks: SQL Server's LEN does not count them, and RTRIM
// cuts them.
int largoSinBlancosFinales(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return n;
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, largoSinBlancosFinales(textoDeValor(argv[0])));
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
    const QString s = textoDeValor(argv[0]);
    devolverTexto(ctx, s.left(largoSinBlancosFinales(s)));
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

// LEFT and RIGHT: the first or last n characters; a negative n is SQL Server's error.
template <bool kIzquierda> void fnExtremo(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (nulo(argv[0]) || nulo(argv[1]))
        return sqlite3_result_null(ctx);
    qint64 n = 0;
    if (!enteroDe(argv[1], &n))
        return sqlite3_result_error(ctx, kDesbordeEntero, -1);
    if (n < 0)
        return sqlite3_result_error(ctx,
                                    kIzquierda ? "Se pasó un largo no válido a la función LEFT."
                                               : "Se pasó un largo no válido a la función RIGHT.",
                                    -1);
    const QString texto = textoDeValor(argv[0]);
    devolverTexto(ctx, kIzquierda ? texto.left(n) : texto.right(n));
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

// The target type of CONVERT as the rewrite wrote it: "varchar(10)", "decimal(12,2)", "int".
struct TipoDestino {
    QString nombre;
    int largo = -1;  // length or precision; -1 without one (or max, or past 8000)
    int escala = -1; // decimals; -1 without them
};

TipoDestino leerTipo(const QString &texto)
{
    TipoDestino t{texto.toLower()};
    // Most types come bare: no regular expression for them, as this runs once per row.
    if (!t.nombre.contains(u'('))
        return t;
    static const QRegularExpression reParams(QStringLiteral(R"(^([a-z0-9_]+)\((\w+)(?:,(\d+))?\)$)"));
    const auto m = reParams.match(t.nombre);
    if (!m.hasMatch())
        return t;
    t.nombre = m.captured(1);
    bool ok = false;
    t.largo = m.captured(2) == u"max" ? -1 : m.captured(2).toInt(&ok);
    if (!ok || t.largo > 8000)
        t.largo = -1;
    if (!m.captured(3).isEmpty())
        t.escala = qMin(m.captured(3).toInt(&ok), 38); // SQL Server's largest scale
    if (!ok)
        t.escala = 38;
    return t;
}

// The date styles of CONVERT to a text, in QDateTime's format.
struct EstiloFecha {
    int estilo;
    const char16_t *formato;
};

constexpr EstiloFecha kEstilosFecha[] = {
    {103, u"dd/MM/yyyy"},
    {3, u"dd/MM/yy"},
    {101, u"MM/dd/yyyy"},
    {1, u"MM/dd/yy"},
    {104, u"dd.MM.yyyy"},
    {105, u"dd-MM-yyyy"},
    {112, u"yyyyMMdd"},
    {108, u"HH:mm:ss"},
    {8, u"HH:mm:ss"},
    {24, u"HH:mm:ss"},
    {23, u"yyyy-MM-dd"},
    {120, u"yyyy-MM-dd HH:mm:ss"},
    {20, u"yyyy-MM-dd HH:mm:ss"},
    {121, u"yyyy-MM-dd HH:mm:ss.zzz"},
    {21, u"yyyy-MM-dd HH:mm:ss.zzz"},
};

// CONVERT(varchar(n), value [, style]): a date text is written in a style of the table; any other
// style, or a value that is not a date, leaves the text as it is.
void convertirATexto(sqlite3_context *ctx, sqlite3_value *valor, int estilo, int largo)
{
    QString s;
    const auto f = (sqlite3_value_type(valor) == SQLITE_TEXT && estilo >= 0) ? LeerFechaHora(texto(valor))
                                                                             : std::nullopt;
    if (f) {
        const auto e = std::find_if(std::begin(kEstilosFecha), std::end(kEstilosFecha),
                                    [estilo](const EstiloFecha &x) { return x.estilo == estilo; });
        s = e != std::end(kEstilosFecha) ? f->toString(QStringView(e->formato)) : texto(valor);
    } else {
        s = textoDeValor(valor);
    }
    if (largo >= 0)
        s.truncate(largo);
    devolverTexto(ctx, s);
}

// CONVERT(date or datetime, value [, style]); style 101 reads the month first.
void convertirAFecha(sqlite3_context *ctx, sqlite3_value *valor, const QString &tipo, int estilo)
{
    std::optional<QDateTime> f;
    if (sqlite3_value_type(valor) == SQLITE_TEXT && estilo == 101) {
        const QStringList p = texto(valor).trimmed().split(u'/');
        if (p.size() == 3)
            f = LeerFechaHora(p[1] + u'/' + p[0] + u'/' + p[2]);
    } else {
        f = fechaDe(valor);
    }
    if (!f)
        return sqlite3_result_error(ctx, "Error de conversion de texto a fecha", -1);
    devolverFecha(ctx, *f, tipo == u"date");
}

// The range each integer type holds; a value outside it is an overflow, as in SQL Server. Any other
// integer type is an int.
struct RangoEntero {
    const char16_t *tipo;
    double menor, mayor;
};

constexpr RangoEntero kRangosEnteros[] = {
    {u"bigint", -9223372036854775808.0, 9223372036854774784.0}, // the largest double below 2^63
    {u"smallint", -32768.0, 32767.0},
    {u"tinyint", 0.0, 255.0},
    {u"int", -2147483648.0, 2147483647.0},
};

void convertirAEntero(sqlite3_context *ctx, double valor, const QString &tipo)
{
    const auto r = std::find_if(std::begin(kRangosEnteros), std::end(kRangosEnteros) - 1,
                                [&tipo](const RangoEntero &x) { return tipo == QStringView(x.tipo); });
    const double truncado = std::trunc(valor);
    if (truncado < r->menor || truncado > r->mayor)
        return sqlite3_result_error(ctx,
                                    QStringLiteral("Error de desbordamiento aritmético al convertir el valor "
                                                   "al tipo de datos %1.")
                                        .arg(tipo)
                                        .toUtf8()
                                        .constData(),
                                    -1);
    sqlite3_result_int64(ctx, qint64(truncado));
}

// money, decimal(p, s) and the floating types: the range of the fixed ones, then rounded to the scale.
void convertirADecimal(sqlite3_context *ctx, double valor, const TipoDestino &destino)
{
    const QString &tipo = destino.nombre;
    int escala = destino.escala;
    if ((tipo == u"money" && std::fabs(valor) >= 922337203685477.5808) ||
        (tipo == u"smallmoney" && std::fabs(valor) >= 214748.3648))
        return sqlite3_result_error(ctx,
                                    "Error de desbordamiento aritmético al convertir el valor al tipo de "
                                    "datos money.",
                                    -1);
    if (tipo == u"money" || tipo == u"smallmoney")
        escala = 4;
    if (tipo == u"decimal" || tipo == u"numeric") {
        if (escala < 0)
            escala = 0;
        // decimal(p, s) holds fewer than 10^(p - s) whole units; decimal alone is decimal(18, 0).
        const int precision = destino.largo > 0 ? qMin(destino.largo, 38) : 18;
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

void convertirANumero(sqlite3_context *ctx, sqlite3_value *v, const TipoDestino &destino)
{
    const int t = sqlite3_value_type(v);
    double valor;
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        valor = sqlite3_value_double(v);
    } else {
        bool ok = false;
        valor = texto(v).trimmed().toDouble(&ok);
        if (!ok)
            return sqlite3_result_error(ctx, "Error de conversion del valor a numero", -1);
    }
    if (!std::isfinite(valor))
        return sqlite3_result_error(ctx, "Error de desbordamiento aritmético al convertir el valor a número.",
                                    -1);
    if (destino.nombre == u"bit")
        return sqlite3_result_int64(ctx, valor != 0 ? 1 : 0);
    if (destino.nombre.contains(u"int"))
        return convertirAEntero(ctx, valor, destino.nombre);
    convertirADecimal(ctx, valor, destino);
}

// CONVERT(type, value [, style]) after the rewrite turned the type into a text.
void fnConvert(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (nulo(argv[1]))
        return sqlite3_result_null(ctx);
    const TipoDestino destino = leerTipo(texto(argv[0]));
    const QString &tipo = destino.nombre;
    const int estilo = argc > 2 && !nulo(argv[2]) ? sqlite3_value_int(argv[2]) : -1;
    if (tipo.contains(u"char") || tipo == u"text" || tipo == u"ntext")
        return convertirATexto(ctx, argv[1], estilo, destino.largo);
    if (tipo.contains(u"date") || tipo.contains(u"time"))
        return convertirAFecha(ctx, argv[1], tipo, estilo);
    convertirANumero(ctx, argv[1], destino);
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
        {"SV_LEFT", 2, fnExtremo<true>, true},
        {"SV_RIGHT", 2, fnExtremo<false>, true},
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
