#include "SqliteFunctions.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QtGlobal>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace
{

// The zone of the process for the life of one test; the one before comes back after it.
class ZonaDePrueba
{
public:
    explicit ZonaDePrueba(const char *zona)
        : m_antes(qEnvironmentVariableIsSet("TZ") ? std::optional<QByteArray>(qgetenv("TZ")) : std::nullopt)
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaDePrueba()
    {
        if (m_antes)
            qputenv("TZ", *m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    std::optional<QByteArray> m_antes;
};

// What differs between two local date-times that must be the same value; empty when nothing does.
QString Diferencia(const QDateTime &a, const QDateTime &b)
{
    QStringList d;
    if (a.timeSpec() != b.timeSpec())
        d << QStringLiteral("zona");
    if (a.isValid() != b.isValid() || a.toMSecsSinceEpoch() != b.toMSecsSinceEpoch())
        d << QStringLiteral("instante");
    if (a.date() != b.date() || a.time() != b.time())
        d << QStringLiteral("día u hora");
    if (a.offsetFromUtc() != b.offsetFromUtc())
        d << QStringLiteral("desfase");
    if (a.isDaylightTime() != b.isDaylightTime())
        d << QStringLiteral("horario de verano");
    if (a.toString(Qt::ISODateWithMs) != b.toString(Qt::ISODateWithMs))
        d << QStringLiteral("texto %1 / %2")
                 .arg(a.toString(Qt::ISODateWithMs), b.toString(Qt::ISODateWithMs));
    if (!(a == b))
        d << QStringLiteral("igualdad");
    return d.join(QStringLiteral(", "));
}

struct Zona {
    const char *nombre;
    const char *porQue;
};

class FechaHoraLocal : public ::testing::TestWithParam<Zona>
{
};

// Every day of years with and without changes of offset, at the hours where they happen (midnight in
// Argentina and Brazil, two and three in Europe, half hours in Lord Howe), and days 2,048 apart, which
// share a place among the days learnt: the value is the one QDateTime(fecha, hora) builds, to the
// offset and the summer-time flag. Each zone on a thread of its own, which starts with no day learnt.
TEST_P(FechaHoraLocal, DaElMismoValorQueQDateTime)
{
    const ZonaDePrueba zona(GetParam().nombre);
    const QTime horas[] = {QTime(0, 0),     QTime(0, 30), QTime(1, 0),      QTime(1, 59, 59),
                           QTime(2, 0),     QTime(2, 30), QTime(3, 0),      QTime(3, 30, 15),
                           QTime(12, 0, 1), QTime(23, 0), QTime(23, 59, 59)};
    QStringList fallas;
    int casos = 0;
    std::thread([&] {
        for (const int anio : {1985, 2007, 2008, 2009, 2025, 2026})
            for (QDate d(anio, 1, 1); d.year() == anio; d = d.addDays(1))
                for (const QTime &h : horas) {
                    for (const QDate &dia : {d, d.addDays(2048)}) {
                        ++casos;
                        const QString diferencia =
                            Diferencia(SqliteFunctions::FechaHoraLocal(dia, h), QDateTime(dia, h));
                        if (!diferencia.isEmpty() && fallas.size() < 10)
                            fallas << dia.toString(Qt::ISODate) + u' ' + h.toString() + QStringLiteral(": ") +
                                          diferencia;
                    }
                }
    }).join();
    EXPECT_GT(casos, 40000);
    EXPECT_TRUE(fallas.isEmpty()) << GetParam().porQue << ": " << fallas.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Zonas, FechaHoraLocal,
                         ::testing::Values(Zona{"UTC", "sin cambios"},
                                           Zona{"America/Argentina/Buenos_Aires",
                                                "verano a medianoche en 2007 y 2008"},
                                           Zona{"America/Sao_Paulo", "verano a medianoche hasta 2019"},
                                           Zona{"Europe/Madrid", "a las dos y a las tres"},
                                           Zona{"America/Santiago", "cambios de medianoche, al sur"},
                                           Zona{"Australia/Lord_Howe", "cambios de media hora"}),
                         [](const ::testing::TestParamInfo<Zona> &i) {
                             std::string n = i.param.nombre;
                             for (char &c : n)
                                 if (c == '/')
                                     c = '_';
                             return n;
                         });

} // namespace
