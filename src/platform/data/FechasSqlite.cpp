#include "LecturaIso.h"
#include "SqliteFunctions.h"

#include <QRegularExpression>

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

std::optional<QDateTime> LeerFechaHora(const QString &texto)
{
    if (const auto iso = LeerIso(texto.constData(), texto.size()))
        return QDateTime(iso->first, iso->second);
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
