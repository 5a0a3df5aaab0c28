// Reading 100,000 rows of 11 columns (texts, numbers, a BIT, a date, a date and time, and NULLs in
// four of them) through AbrirRecordset and Valor, against the same query through the SQLite C API
// producing the same values: texts as QString, dates as QDate or QDateTime, the BIT as bool, NULL
// counted as NULL. Both sides fold every value into the same checksum, which must come out equal.
// The two take turns round by round; the figure is the median of the rounds' ratios, with quartiles.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "Globales.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace
{

constexpr int kFilas = 100000;
constexpr int kColumnas = 11;
const char *kConsulta =
    "SELECT ID, TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, IMPORTE, KG, ANULADA, OBSERVACIONES, "
    "FECHAHORA_GRABACION FROM MV_CPTE";

bool Cargar(const QString &archivo)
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
    void fechaHora(const QDateTime &f)
    {
        total += double(f.date().toJulianDay()) + f.time().msecsSinceStartOfDay() / 1e3;
    }
    void logico(bool b) { total += b ? 3 : 1; }
    void numero(double v) { total += v; }
};

int Dos(const char *p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// The C API, written as a careful hand would: each column read in the type the program uses.
double Crudo(const QString &archivo, Suma &suma)
{
    sqlite3 *db = nullptr;
    sqlite3_open(archivo.toUtf8().constData(), &db);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kConsulta, -1, &st, nullptr);
    suma = Suma();
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < kColumnas; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                suma.nulo();
                continue;
            }
            switch (c) {
            case 0:
                suma.numero(double(sqlite3_column_int64(st, c)));
                break;
            case 3: {
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                suma.fecha(QDate(Dos(p) * 100 + Dos(p + 2), Dos(p + 5), Dos(p + 8)));
                break;
            }
            case 10: {
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                suma.fechaHora(QDateTime(QDate(Dos(p) * 100 + Dos(p + 2), Dos(p + 5), Dos(p + 8)),
                                         QTime(Dos(p + 11), Dos(p + 14), Dos(p + 17))));
                break;
            }
            case 6:
            case 7:
                suma.numero(sqlite3_column_double(st, c));
                break;
            case 8:
                suma.logico(sqlite3_column_int(st, c) != 0);
                break;
            default:
                suma.texto(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                             sqlite3_column_bytes(st, c)));
            }
        }
    }
    sqlite3_finalize(st);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

double PorRecordset(Suma &suma, double &apertura)
{
    QElapsedTimer t;
    t.start();
    Recordset rs;
    gConexion.AbrirRecordset(QString::fromLatin1(kConsulta), rs);
    apertura = t.nsecsElapsed() / 1e6;
    const int n = rs.FieldCount();
    suma = Suma();
    while (!rs.Eof()) {
        for (int c = 0; c < n; ++c) {
            const QVariant v = rs.Valor(c);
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
            case QMetaType::QDateTime:
                suma.fechaHora(v.toDateTime());
                break;
            case QMetaType::Bool:
                suma.logico(v.toBool());
                break;
            default:
                suma.numero(v.toDouble());
                break;
            }
        }
        rs.MoveNext();
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rondas = apoyo_bench::RondasPedidas(args, 11);
    QTemporaryDir dir;
    if (!apoyo_bench::AbreBaseBench(dir, Cargar))
        return 1;
    Suma cruda, nuestra;
    std::vector<double> aperturas;
    const std::vector<apoyo_bench::Serie> s =
        apoyo_bench::Rondas(rondas, {[&] { return Crudo(apoyo_bench::ArchivoBench(dir), cruda); },
                                     [&] {
                                         double a = 0;
                                         const double ms = PorRecordset(nuestra, a);
                                         aperturas.push_back(a);
                                         return ms;
                                     }});
    gConexion.Desconectar();
    const bool iguales = cruda.total == nuestra.total;
    std::printf("filas: %d, columnas: %d (con NULL en 4), %d rondas alternadas\n", kFilas, kColumnas, rondas);
    std::printf("API de SQLite:  %s  suma %.3f\n", qPrintable(s[0].ms()), cruda.total);
    std::printf("AbrirRecordset: %s  suma %.3f (apertura: mediana %.1f ms)\n", qPrintable(s[1].ms()),
                nuestra.total, apoyo_bench::Mediana(aperturas));
    const bool ok = apoyo_bench::Cifra(
        QStringLiteral("AbrirRecordset + Valor, %1 filas x %2 columnas / API C").arg(kFilas).arg(kColumnas),
        apoyo_bench::Cociente(s[1], s[0]), 1.3,
        QStringLiteral("la misma consulta por la API C de SQLite, cada valor leído en el tipo del programa"),
        iguales);
    return ok ? 0 : 1;
}
