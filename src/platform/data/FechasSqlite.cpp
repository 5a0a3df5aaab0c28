#include "LecturaIso.h"
#include "SqliteFunctions.h"

#include <QRegularExpression>
#include <array>

// The dates of our SQLite files: how they are written, and how stored and typed dates are read.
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

constexpr qint64 kMsDia = 86400000;
constexpr qint64 kJulianoEpoca = 2440588; // 1970-01-01
// The C library's own range, where both of its conversions hold: 1971-01-01 to 2037-12-31.
constexpr qint64 kJulianoDesde = 2440953, kJulianoHasta = 2465424;
// Local time minus UTC at an instant, in milliseconds, by the conversion from UTC.
qint64 DesfaseEn(qint64 msUtc)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msUtc, Qt::LocalTime);
    return (local.date().toJulianDay() - kJulianoEpoca) * kMsDia + local.time().msecsSinceStartOfDay() -
           msUtc;
}

// The offset from UTC of the days read lately on this thread, by Julian day: every day of about five
// years has a place of its own.
struct DiaLocal {
    qint64 juliano = -1;
    qint64 desfaseMs = 0; // local time minus UTC, all day long
    bool fijo = false;    // the same offset from before the day began anywhere until after it ended
};
thread_local std::array<DiaLocal, 2048> tDias;

const DiaLocal &Dia(qint64 juliano)
{
    DiaLocal &d = tDias[size_t(juliano) % tDias.size()];
    if (d.juliano != juliano) {
        // From 14 hours before its midnight in UTC to 14 hours after the next: the local day lies
        // within, whatever the zone.
        const qint64 medianoche = (juliano - kJulianoEpoca) * kMsDia;
        const qint64 margen = 14 * 3600 * 1000;
        const qint64 antes = DesfaseEn(medianoche - margen),
                     despues = DesfaseEn(medianoche + kMsDia + margen);
        d.juliano = juliano;
        d.fijo = antes == despues;
        d.desfaseMs = antes;
    }
    return d;
}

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
    return FechaHoraLocal(fecha, hora);
}

} // namespace

QDateTime FechaHoraLocal(const QDate &fecha, const QTime &hora)
{
    const qint64 juliano = fecha.toJulianDay();
    if (juliano >= kJulianoDesde && juliano <= kJulianoHasta && hora.isValid()) {
        const DiaLocal &d = Dia(juliano);
        if (d.fijo) {
            const qint64 local = (d.juliano - kJulianoEpoca) * kMsDia + hora.msecsSinceStartOfDay();
            QDateTime r = QDateTime::fromMSecsSinceEpoch(local - d.desfaseMs, Qt::LocalTime);
            if (r.date() == fecha && r.time() == hora)
                return r;
        }
    }
    return QDateTime(fecha, hora);
}

std::optional<QDateTime> LeerFechaHora(const QString &texto)
{
    if (const auto iso = LeerIso(texto.constData(), texto.size()))
        return FechaHoraLocal(iso->first, iso->second);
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

} // namespace SqliteFunctions
