/*
 * Checks that a ValorCampo, a value kept in its stored form (integer, real, text or binary bytes)
 * together with a column class, reads the same through its own accessors as through the QVariant
 * it yields. ComparaConSuVariante runs every reader on both roads, including the Utilidades text,
 * amount and whole-number helpers, and compares the results. Resultado folds an amount or a thrown
 * ErrorSistema into one string, so errors must match as well as values. Three tests feed it: a
 * grid of stored values under each class in kClases, values built from QVariants, and the exact
 * types that some classes read as.
 */
#include "Utilidades.h"
#include "ValorCampo.h"

#include <QVector>
#include <QtNumeric>
#include <climits>
#include <gtest/gtest.h>

namespace
{

// An amount a helper gave, or the error it raised: both roads must give the same one.
template <typename F> QString Resultado(F lee)
{
    // Success and failure are formatted differently, so a value on one road and an error on the
    // other never compare equal; two errors must agree in number, description and origin.
    try {
        return QStringLiteral("= %1").arg(lee().Diezmilesimos());
    } catch (const ErrorSistema &e) {
        return QStringLiteral("error %1 (%2) %3").arg(e.Numero).arg(e.Descripcion, e.Origen);
    }
}

// Every reader of a value, as read straight from its stored form and as read from its QVariant, must
// agree: callers pass values to code that takes a QVariant and read others directly, and a value must
// not change with the road.
void ComparaConSuVariante(const ValorCampo &v, const QString &caso)
{
    SCOPED_TRACE(caso.toStdString());
    const QVariant q = v.variante();
    EXPECT_EQ(v.metaType(), q.metaType());
    EXPECT_EQ(v.typeId(), q.typeId());
    EXPECT_EQ(v.isNull(), q.isNull());
    EXPECT_EQ(v.isValid(), q.isValid());
    EXPECT_EQ(v.toString(), q.toString());
    // Checked apart from the text itself, because a null QString and an empty one compare equal; a
    // NULL value and an empty text must not trade places.
    EXPECT_EQ(v.toString().isNull(), q.toString().isNull());
    bool ok1 = false, ok2 = false;
    const double d1 = v.toDouble(&ok1), d2 = q.toDouble(&ok2);
    EXPECT_EQ(ok1, ok2);
    // d1 != d1 holds only for NaN, so two NaN results count as agreeing here, where EXPECT_EQ
    // would fail.
    EXPECT_TRUE(d1 == d2 || (d1 != d1 && d2 != d2));
    EXPECT_EQ(v.toDouble(), q.toDouble());
    EXPECT_EQ(v.toInt(&ok1), q.toInt(&ok2));
    EXPECT_EQ(ok1, ok2);
    EXPECT_EQ(v.toLongLong(&ok1), q.toLongLong(&ok2));
    EXPECT_EQ(ok1, ok2);
    EXPECT_EQ(v.toBool(), q.toBool());
    EXPECT_EQ(v.toDate(), q.toDate());
    EXPECT_EQ(v.toDateTime(), q.toDateTime());
    // QDateTime equality compares instants, so the time spec needs its own check: the same moment
    // as local time and as UTC would otherwise pass.
    EXPECT_EQ(v.toDateTime().timeSpec(), q.toDateTime().timeSpec());
    EXPECT_EQ(v.toByteArray(), q.toByteArray());
    // The value's own conversion to QVariant must also equal what variante() returned.
    EXPECT_TRUE(QVariant(v) == q);
    // The helper library's text of a value, read in its type or from the QVariant.
    const Utilidades utilidades;
    EXPECT_EQ(utilidades.ValorTexto(v), utilidades.ValorTexto(q));
    EXPECT_EQ(utilidades.ValorTexto(v).isNull(), utilidades.ValorTexto(q).isNull());
    // Its amount and its whole number, or the same error.
    EXPECT_EQ(Resultado([&] { return utilidades.ValorMoneda(v); }),
              Resultado([&] { return utilidades.ValorMoneda(q); }));
    EXPECT_EQ(Resultado([&] { return utilidades.ValorMonedaDelTexto(v); }),
              Resultado([&] { return utilidades.ValorMonedaDelTexto(q); }));
    // The whole number is wrapped with DesdeDiezmilesimos so the same Resultado formatting and
    // error capture serve it too.
    EXPECT_EQ(Resultado([&] { return Moneda::DesdeDiezmilesimos(utilidades.ValorEntero(v)); }),
              Resultado([&] { return Moneda::DesdeDiezmilesimos(utilidades.ValorEntero(q)); }));
}

// Each stored value below is tried under all eight of these classes, Auto included.
const Clase kClases[] = {Clase::Auto,   Clase::Texto, Clase::Entero,    Clase::Real,
                         Clase::Logico, Clase::Fecha, Clase::FechaHora, Clase::Binario};

QString Caso(const char *tipo, const QString &valor, Clase clase)
{
    // Label for SCOPED_TRACE, e.g. Caso("entero", "5", Clase::Real) gives "entero 5, clase "
    // followed by the class's integer.
    return QStringLiteral("%1 %2, clase %3").arg(QLatin1String(tipo), valor).arg(int(clase));
}

TEST(ValorCampo, CadaLecturaDaLoQueDaSuQVariant)
{
    // With the edges of an amount: 922337203685477 units fit, one more does not.
    const qint64 enteros[] = {0,
                              1,
                              -5,
                              qint64(INT_MAX) + 1,
                              qint64(INT_MIN) - 1,
                              20261216,
                              922337203685477LL,
                              922337203685478LL,
                              -922337203685478LL,
                              LLONG_MAX,
                              LLONG_MIN};
    // 9.2e14 and 9.3e14 fall on either side of the 922337203685477 limit; -0.0 and the infinities
    // probe sign and non-finite handling.
    const double reales[] = {0.0,     2.5,  -1e20,  3.0,    1e-7,           -0.0,   0.1,    1.23456,
                             -2.5555, 1e11, 9.2e14, 9.3e14, 123456789.1234, qInf(), -qInf()};
    // Valid, impossible (February 30, hour 24) and day-first dates, comma and point decimals,
    // padded and out-of-range numbers: forms the readers may parse differently.
    const char *textos[] = {"",
                            "hola",
                            "ñandú €",
                            "2026-12-16",
                            "2026-12-16 00:00:00",
                            "2026-12-16 08:30:05",
                            "2026-12-16T08:30:05",
                            "2026-02-30",
                            "2026-12-16 24:00:00",
                            "14/12/2026",
                            "14/12/2026 10:20",
                            "2026-12-16 08:30:05.123",
                            "12",
                            "-7",
                            "3.5",
                            "3,5",
                            "true",
                            "1e400",
                            " 12,5 ",
                            "1.234,56",
                            "&H1F",
                            "-",
                            "99999999999999999999",
                            "922337203685477,5807"};
    // The literal is split so that "ab" is not read as part of the \x01 escape, and the explicit
    // length 4 keeps the bytes after the leading zero byte.
    const QByteArray binarios[] = {QByteArray(),
                                   QByteArray("\0\x01"
                                              "ab",
                                              4),
                                   QByteArray("2026-12-16")};
    // NULL comes first, under each class, before the stored forms.
    for (const Clase clase : kClases) {
        ComparaConSuVariante(ValorCampo(), Caso("NULL", QString(), clase));
        for (const qint64 e : enteros)
            ComparaConSuVariante(ValorCampo::Entero(e, clase), Caso("entero", QString::number(e), clase));
        for (const double r : reales)
            ComparaConSuVariante(ValorCampo::Real(r, clase), Caso("real", QString::number(r), clase));
        // The text is passed as raw UTF-8 bytes, so "ñandú €" is stored in its encoded form.
        for (const char *t : textos)
            ComparaConSuVariante(ValorCampo::Bytes(TipoCelda::Texto, QByteArrayView(t), clase),
                                 Caso("texto", QString::fromUtf8(t), clase));
        // Shown as hex in the label, since the bytes may be unprintable.
        for (const QByteArray &b : binarios)
            ComparaConSuVariante(ValorCampo::Bytes(TipoCelda::Binario, b, clase),
                                 Caso("binario", QString::fromLatin1(b.toHex()), clase));
    }
}

TEST(ValorCampo, LosValoresQueDioUnDriverOUnaAsignacion)
{
    // Besides the usual types, float, uint, QTime and a Moneda appear: types that no stored form
    // produces.
    const QVector<QVariant> variantes = {QVariant(),
                                         QVariant(QString()),
                                         QVariant(QStringLiteral("Núñez")),
                                         QVariant(42),
                                         QVariant(qlonglong(1) << 40),
                                         QVariant(12.75),
                                         QVariant(true),
                                         QVariant(QDate(2026, 12, 16)),
                                         QVariant(QDateTime(QDate(2026, 12, 16), QTime(8, 30))),
                                         QVariant(QByteArray("xyz")),
                                         QVariant(false),
                                         QVariant(-7.125f),
                                         QVariant(uint(7)),
                                         QVariant(QTime(8, 30)),
                                         QVariant::fromValue(Moneda::DesdeDiezmilesimos(-123456)),
                                         QVariant(QStringLiteral("12,34")),
                                         QVariant(QStringLiteral("no es un número")),
                                         QVariant(1e300)};
    for (qsizetype i = 0; i < variantes.size(); ++i) {
        const QString caso = QStringLiteral("variante %1").arg(i);
        // Built from the vector with an index, and below from the single QVariant; both must pass
        // the same comparison.
        ComparaConSuVariante(ValorCampo::Variante(variantes, i), caso);
        ComparaConSuVariante(ValorCampo::Variante(variantes[i]), caso + QStringLiteral(" en su lugar"));
        // The QVariant handed back must be the original one, unchanged.
        EXPECT_TRUE(ValorCampo::Variante(variantes, i).variante() == variantes[i]);
    }
}

// What a stored value reads as, by its column's class: the forms the program relies on.
TEST(ValorCampo, LoQueLeeCadaClase)
{
    // The integer 1 under the Logico class reads as bool, not as a number.
    EXPECT_EQ(ValorCampo::Entero(1, Clase::Logico).metaType(), QMetaType::fromType<bool>());
    EXPECT_EQ(ValorCampo::Entero(7, Clase::Real).metaType(), QMetaType::fromType<double>());
    EXPECT_EQ(ValorCampo::Entero(qint64(1) << 40, Clase::Entero).metaType(),
              QMetaType::fromType<qlonglong>());
    const auto texto = [](const char *t, Clase c) {
        return ValorCampo::Bytes(TipoCelda::Texto, QByteArrayView(t), c);
    };
    EXPECT_EQ(texto("2026-12-16 08:30:05", Clase::Fecha).toDate(), QDate(2026, 12, 16));
    EXPECT_EQ(texto("2026-12-16 08:30:05", Clase::Fecha).metaType(), QMetaType::fromType<QDate>());
    // A FechaHora at midnight reads as a QDate, while 587 shows one with a time keeping it as a
    // QDateTime.
    EXPECT_EQ(texto("2026-12-16 00:00:00", Clase::FechaHora).metaType(), QMetaType::fromType<QDate>());
    EXPECT_EQ(texto("2026-12-16 08:30:05", Clase::FechaHora).toDateTime(),
              QDateTime(QDate(2026, 12, 16), QTime(8, 30, 5)));
    EXPECT_EQ(texto("2026-12-16", Clase::Texto).metaType(), QMetaType::fromType<QString>());
    // Slash dates are read day first: 14/12/2026 gives December 14.
    EXPECT_EQ(texto("14/12/2026", Clase::Fecha).toDate(), QDate(2026, 12, 14));
    EXPECT_TRUE(ValorCampo().isNull());
    // Empty text is a value, not NULL; only the default-built ValorCampo is null.
    EXPECT_FALSE(texto("", Clase::Texto).isNull());
}

} // namespace
