// Reading 100,000 rows of 11 columns (texts, numbers, a BIT, a date, a date and time, and NULLs in
// four of them) through AbrirRecordset and Valor, each value read in its type as callers read it
// (toString(), toDate()...), against the same query through the SQLite C API producing the same values: texts
// as QString, dates as QDate, the BIT as bool, NULL counted as NULL, and a date and time as its day and its
// milliseconds, read from the digits: the baseline builds no QDateTime, whose conversion from local time
// would weigh on both sides alike and hide what the program spends. Both sides fold every value into the same
// checksum, which must come out equal. The two take turns round by round; the figure is the median of the
// rounds' ratios, with quartiles.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "FilasMvCpte.h"
#include "Globales.h"
#include "SqliteFunctions.h"
#include "ZonaHoraria.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace
{

using namespace filas_mv_cpte;

// Every value of every row of the query on `db`, each handed to porValor(statement, column) after a
// fresh checksum; the milliseconds it took. A template, so that each side's reading is inlined.
template <typename PorValor> double Recorre(sqlite3 *db, Suma &suma, PorValor porValor)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kConsulta, -1, &st, nullptr);
    suma = Suma();
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < kColumnas; ++c)
            porValor(st, c);
    sqlite3_finalize(st);
    return t.nsecsElapsed() / 1e6;
}

// The C API, written as a careful hand would: one connection for the whole run, opened as the
// program's, each column read in the type the program uses.
double Crudo(sqlite3 *db, Suma &suma)
{
    return Recorre(db, suma, [&](sqlite3_stmt *st, int c) {
        if (sqlite3_column_type(st, c) == SQLITE_NULL) {
            suma.nulo();
            return;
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
            suma.fechaHora(QDate(Dos(p) * 100 + Dos(p + 2), Dos(p + 5), Dos(p + 8)).toJulianDay(),
                           ((Dos(p + 11) * 60 + Dos(p + 14)) * 60 + Dos(p + 17)) * 1000);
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
    });
}

QVariant VarianteDeTexto(QString &&texto)
{
    QVariant v(QMetaType::fromType<QString>());
    static_cast<QString *>(v.data())->swap(texto);
    return v;
}

// Informative, not the baseline: the same rows through the C API turned straight into the QVariants
// Valor gives (the date and time as the program builds it) and read as a caller reads them, as a
// first hand would write it, with no recordset in between.
double DirectoAVariantes(sqlite3 *db, Suma &suma)
{
    return Recorre(db, suma, [&](sqlite3_stmt *st, int c) {
        const auto texto = [&] { return reinterpret_cast<const char *>(sqlite3_column_text(st, c)); };
        const char *p = c == 3 || c == 10 ? texto() : nullptr;
        QVariant v;
        if (sqlite3_column_type(st, c) == SQLITE_NULL)
            v = QVariant();
        else if (c == 0)
            v = QVariant(sqlite3_column_int(st, c));
        else if (c == 3)
            v = QVariant(QDate(Dos(p) * 100 + Dos(p + 2), Dos(p + 5), Dos(p + 8)));
        else if (c == 10)
            v = QVariant(
                SqliteFunctions::FechaHoraLocal(QDate(Dos(p) * 100 + Dos(p + 2), Dos(p + 5), Dos(p + 8)),
                                                QTime(Dos(p + 11), Dos(p + 14), Dos(p + 17))));
        else if (c == 6 || c == 7)
            v = QVariant(sqlite3_column_double(st, c));
        else if (c == 8)
            v = QVariant(sqlite3_column_int(st, c) != 0);
        else
            v = VarianteDeTexto(QString::fromUtf8(texto(), sqlite3_column_bytes(st, c)));
        SumaVariante(suma, v);
    });
}

// Informative: SQLite's own steps over the rows, no value read.
double SoloPasos(sqlite3 *db, Suma &suma)
{
    return Recorre(db, suma, [&](sqlite3_stmt *, int) {});
}

// The stored dates and times of the query, as day and time.
std::vector<std::pair<QDate, QTime>> FechasHoraGuardadas(sqlite3 *db)
{
    std::vector<std::pair<QDate, QTime>> r;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT FECHAHORA_GRABACION FROM MV_CPTE WHERE FECHAHORA_GRABACION IS NOT NULL",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        r.emplace_back(QDate(Dos(p) * 100 + Dos(p + 2), Dos(p + 5), Dos(p + 8)),
                       QTime(Dos(p + 11), Dos(p + 14), Dos(p + 17)));
    }
    sqlite3_finalize(st);
    return r;
}

// Informative: what the local date-times of the rows cost alone, built as Valor builds them.
double SoloFechasHora(const std::vector<std::pair<QDate, QTime>> &valores, Suma &suma)
{
    QElapsedTimer t;
    t.start();
    suma = Suma();
    for (const auto &[dia, hora] : valores) {
        const QDateTime f = SqliteFunctions::FechaHoraLocal(dia, hora);
        suma.fechaHora(f.date().toJulianDay(), f.time().msecsSinceStartOfDay());
    }
    return t.nsecsElapsed() / 1e6;
}

// Valor read as it comes, or each value first taken as a QVariant, as a caller that keeps it does.
template <bool ComoQVariant> double PorRecordset(Suma &suma, double &apertura)
{
    QElapsedTimer t;
    t.start();
    Recordset rs;
    gConexion.AbrirRecordset(QString::fromLatin1(kConsulta), rs);
    apertura = t.nsecsElapsed() / 1e6;
    SumaFilas<ComoQVariant>(rs, suma);
    rs.Close(); // its rows let go within the time, as the baseline finalizes its statement
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    ZonaHorariaLeidaUnaVez(); // as the program's main does
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rondas = apoyo_bench::RondasPedidas(args, 11);
    QTemporaryDir dir;
    if (!apoyo_bench::AbreBaseBench(dir, Cargar))
        return 1;
    sqlite3 *db = nullptr;
    // Opened as the program opens its file: read-write, without SQLite's own lock, foreign keys on.
    sqlite3_open_v2(apoyo_bench::ArchivoBench(dir).toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    const std::vector<std::pair<QDate, QTime>> fechasHora = FechasHoraGuardadas(db);
    Suma cruda, nuestra, variantes, directo, pasos, fechas;
    std::vector<double> aperturas;
    const std::vector<apoyo_bench::Serie> s = apoyo_bench::Rondas(
        rondas, {[&] { return Crudo(db, cruda); },
                 [&] {
                     double a = 0;
                     const double ms = PorRecordset<false>(nuestra, a);
                     aperturas.push_back(a);
                     return ms;
                 },
                 [&] {
                     double a = 0;
                     return PorRecordset<true>(variantes, a);
                 },
                 [&] { return DirectoAVariantes(db, directo); }, [&] { return SoloPasos(db, pasos); },
                 [&] { return SoloFechasHora(fechasHora, fechas); }});
    sqlite3_close(db);
    gConexion.Desconectar();
    const bool iguales =
        cruda.total == nuestra.total && variantes.total == cruda.total && directo.total == cruda.total;
    std::printf("filas: %d, columnas: %d (con NULL en 4), %d rondas alternadas\n", kFilas, kColumnas, rondas);
    std::printf("API de SQLite:  %s  suma %.3f\n", qPrintable(s[0].ms()), cruda.total);
    std::printf("AbrirRecordset: %s  suma %.3f (apertura: mediana %.1f ms)\n", qPrintable(s[1].ms()),
                nuestra.total, apoyo_bench::Mediana(aperturas));
    std::printf("AbrirRecordset con cada valor tomado como QVariant: %s, %s la base (informativo)\n",
                qPrintable(s[2].ms()), qPrintable(apoyo_bench::Cociente(s[2], s[0]).veces()));
    std::printf("los mismos QVariant armados desde la API C, sin recordset: %s, %s la base; el recordset, %s "
                "de eso (informativo)\n",
                qPrintable(s[3].ms()), qPrintable(apoyo_bench::Cociente(s[3], s[0]).veces()),
                qPrintable(apoyo_bench::Cociente(s[1], s[3]).veces()));
    // Where the time goes (informative): SQLite's steps, both sides pay; the open's copy of the rows
    // beyond them; the local date-times alone (%zu of them), which any QDateTime in local time costs.
    std::printf("solo los pasos de SQLite: %s; apertura menos pasos: %.1f ms; Valor y la lectura de cada "
                "valor: %.1f ms; solo las %zu fechas con hora locales: %s\n",
                qPrintable(s[4].ms()), apoyo_bench::Mediana(aperturas) - s[4].mediana(),
                s[1].mediana() - apoyo_bench::Mediana(aperturas), fechasHora.size(), qPrintable(s[5].ms()));
    // The first open writes its rows into memory the process did not have yet; the later ones into
    // the blocks the earlier recordsets left (informative).
    std::printf("primera ronda: AbrirRecordset %.1f ms, API de SQLite %.1f ms\n", s[1].v.front(),
                s[0].v.front());
    const bool ok = apoyo_bench::Cifra(
        QStringLiteral("AbrirRecordset + Valor, %1 filas x %2 columnas / API C").arg(kFilas).arg(kColumnas),
        apoyo_bench::Cociente(s[1], s[0]), 1.3,
        QStringLiteral("la misma consulta por la API C de SQLite, cada valor leído en el tipo del programa"),
        iguales);
    return ok ? 0 : 1;
}
