// Reading 100,000 rows through AbrirRecordset against the same query through the SQLite C API.
// Both sides read every column of every row into a value the program can use, and fold it into a
// checksum so that neither side can skip work. Prints the best of several runs and the ratio.

#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "Globales.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kFilas = 100000;
const char *kConsulta = "SELECT ID, TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, IMPORTE, KG, ANULADA FROM MV_CPTE";

bool Cargar(const QString &archivo)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA foreign_keys = OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, IMPORTE, KG, ANULADA) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    for (int i = 0; i < kFilas; ++i) {
        const QByteArray id = QStringLiteral("0001%1R").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        const QByteArray fecha = QDate(2026, 1, 1).addDays(i % 365).toString(Qt::ISODate).toUtf8();
        const QByteArray cuenta = QStringLiteral("C%1").arg(i % 500, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray nombre = QStringLiteral("Carnicería Núñez %1").arg(i % 500).toUtf8();
        sqlite3_bind_text(st, 1, "RM", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, fecha.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, cuenta.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, nombre.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 6, 1000.0 + i * 0.37);
        sqlite3_bind_double(st, 7, 100.0 + i % 900);
        sqlite3_bind_int(st, 8, i % 100 == 0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The C API: text columns as text, numbers as numbers.
double Crudo(const QString &archivo, double &suma)
{
    sqlite3 *db = nullptr;
    sqlite3_open(archivo.toUtf8().constData(), &db);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kConsulta, -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    suma = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: suma += double(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: suma += sqlite3_column_double(st, c); break;
            case SQLITE_TEXT:
                suma += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                          sqlite3_column_bytes(st, c)).size();
                break;
            default: break;
            }
        }
    }
    sqlite3_finalize(st);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

double PorRecordset(double &suma, double &apertura)
{
    QElapsedTimer t;
    t.start();
    Recordset rs;
    gConexion.AbrirRecordset(QString::fromLatin1(kConsulta), rs);
    apertura = t.nsecsElapsed() / 1e6;
    const int n = rs.FieldCount();
    suma = 0;
    while (!rs.Eof()) {
        for (int c = 0; c < n; ++c) {
            const QVariant v = rs.Valor(c);
            switch (v.metaType().id()) {
            case QMetaType::QString: suma += v.toString().size(); break;
            case QMetaType::QDate: suma += 10; break;
            case QMetaType::QDateTime: suma += 10; break;
            case QMetaType::Bool: suma += v.toBool() ? 1 : 0; break;
            default: suma += v.toDouble(); break;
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
    QTemporaryDir dir;
    const QString archivo = QDir(dir.path()).filePath(QStringLiteral("BENCH.sqlite"));
    QString error;
    if (!EsquemaBase::CrearBase(archivo, EsquemaBase::CarpetaEsquemas() + QStringLiteral("/schema.sql"), &error) ||
        !Cargar(archivo)) {
        std::fprintf(stderr, "No se pudo preparar la base: %s\n", qPrintable(error));
        return 1;
    }
    gConexion.setServidorBase(QStringLiteral("sqlite:") + dir.path());
    gConexion.setBaseDatos(QStringLiteral("BENCH"));
    if (!gConexion.ConectarBase()) {
        std::fprintf(stderr, "No conecta: %s\n", qPrintable(gConexion.Conexion().Errors.Item(0).Description));
        return 1;
    }
    double mejorCrudo = 1e18, mejorNuestro = 1e18, sumaCruda = 0, sumaNuestra = 0, apertura = 0;
    for (int i = 0; i < 7; ++i) {
        mejorCrudo = std::min(mejorCrudo, Crudo(archivo, sumaCruda));
        double a = 0;
        const double ms = PorRecordset(sumaNuestra, a);
        if (ms < mejorNuestro) {
            mejorNuestro = ms;
            apertura = a;
        }
    }
    std::printf("filas: %d, columnas: 9\n", kFilas);
    std::printf("API de SQLite:  %8.1f ms\n", mejorCrudo);
    std::printf("AbrirRecordset: %8.1f ms (apertura %.1f ms, lectura de valores %.1f ms)\n", mejorNuestro, apertura,
                mejorNuestro - apertura);
    std::printf("relacion: %.2fx (objetivo: a lo sumo 1.5x)\n", mejorNuestro / mejorCrudo);
    gConexion.Desconectar();
    return 0;
}
