#pragma once

// The rows both recordset benchmarks read: 100,000 documents of MV_CPTE in 11 columns (texts with
// accents, numbers, money, a BIT, a date, a date and time, and NULLs in four of them), the query that
// reads them, and the checksum both sides of a figure fold every value into.

#include "Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <sqlite3.h>

namespace filas_mv_cpte
{

constexpr int kFilas = 100000;
constexpr int kColumnas = 11;
inline const char *kConsulta =
    "SELECT ID, TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, IMPORTE, KG, ANULADA, OBSERVACIONES, "
    "FECHAHORA_GRABACION FROM MV_CPTE";

inline bool Cargar(const QString &archivo)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA foreign_keys = OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, IMPORTE, KG, ANULADA, "
                       "OBSERVACIONES, FECHAHORA_GRABACION) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < kFilas; ++i) {
        const QByteArray id = QStringLiteral("0001%1R").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        const QByteArray fecha = QDate(2026, 1, 1).addDays(i % 365).toString(Qt::ISODate).toUtf8();
        const QByteArray cuenta = QStringLiteral("C%1").arg(i % 500, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray nombre = QStringLiteral("Carnicería Núñez %1").arg(i % 500).toUtf8();
        const QByteArray obs = QStringLiteral("Entrega en planta %1, media res").arg(i % 97).toUtf8();
        const QByteArray grabado =
            QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(8, 0).addSecs(i % 36000))
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                .toUtf8();
        sqlite3_bind_text(st, 1, "RM", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, fecha.constData(), -1, SQLITE_TRANSIENT);
        if (i % 7 == 0)
            sqlite3_bind_null(st, 4);
        else
            sqlite3_bind_text(st, 4, cuenta.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, nombre.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 6, 1000.0 + i * 0.37);
        if (i % 5 == 0)
            sqlite3_bind_null(st, 7);
        else
            sqlite3_bind_double(st, 7, 100.0 + i % 900);
        sqlite3_bind_int(st, 8, i % 100 == 0);
        if (i % 3 == 0)
            sqlite3_bind_null(st, 9);
        else
            sqlite3_bind_text(st, 9, obs.constData(), -1, SQLITE_TRANSIENT);
        if (i % 4 == 0)
            sqlite3_bind_null(st, 10);
        else
            sqlite3_bind_text(st, 10, grabado.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// One fold for both sides, by the value's type.
struct Suma {
    double total = 0;
    void nulo() { total += 7; }
    void texto(const QString &s) { total += s.size() + (s.isEmpty() ? 0 : s.back().unicode()); }
    void fecha(const QDate &d) { total += double(d.toJulianDay()); }
    void fechaHora(qint64 dia, int milisegundos) { total += double(dia) + milisegundos / 1e3; }
    void logico(bool b) { total += b ? 3 : 1; }
    void numero(double v) { total += v; }
};

// A value as Valor gives it, or a QVariant, folded as a caller reads it: by its type, then in that type.
template <typename V> void SumaVariante(Suma &suma, const V &v)
{
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
        suma.nulo();
        break;
    case QMetaType::QString:
        suma.texto(v.toString());
        break;
    case QMetaType::QDate:
        suma.fecha(v.toDate());
        break;
    case QMetaType::QDateTime: {
        const QDateTime f = v.toDateTime();
        suma.fechaHora(f.date().toJulianDay(), f.time().msecsSinceStartOfDay());
        break;
    }
    case QMetaType::Bool:
        suma.logico(v.toBool());
        break;
    default:
        suma.numero(v.toDouble());
        break;
    }
}

// Every value of the recordset's rows, as Valor gives it or first taken as a QVariant, folded afresh.
template <bool ComoQVariant> void SumaFilas(Recordset &rs, Suma &suma)
{
    const int n = rs.FieldCount();
    suma = Suma();
    while (!rs.Eof()) {
        for (int c = 0; c < n; ++c) {
            if constexpr (ComoQVariant)
                SumaVariante(suma, QVariant(rs.Valor(c)));
            else
                SumaVariante(suma, rs.Valor(c));
        }
        rs.MoveNext();
    }
}

inline int Dos(const char *p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

} // namespace filas_mv_cpte
