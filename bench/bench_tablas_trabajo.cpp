// The two work tables of the trip report ("Kg Por Chofer" and "Cliente / Chofer") on demo companies of
// 20,000 and 100,000 trips, each against its own statement run bare through the SQLite C API on the
// same data (same rewrite, same transaction, checksums of the rows compared); and the one-month
// "Cliente / Chofer" report as the company's history grows from six months to 53 years.
// Usage: bench_tablas_trabajo [--carpeta DIR] [--vueltas N]
// With --carpeta the demo databases are kept there and reused by the next run.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EmpresaDemo.h"
#include "FormulaViajes.h"
#include "Globales.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"
#include "TablasTrabajo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace
{

const QString kEstacion = QStringLiteral("BENCH|TABLAS");
const QDate kHasta(2026, 3, 31);

bool Conectar(const QString &carpeta, const QString &base)
{
    gConexion.Desconectar();
    gConexion.setServidorBase(QStringLiteral("sqlite:") + carpeta);
    gConexion.setBaseDatos(base);
    return gConexion.ConectarBase();
}

// A demo company of `viajes` trips up to kHasta, made once per folder.
bool Demo(const QString &carpeta, const QString &base, int viajes)
{
    const QString archivo = QDir(carpeta).filePath(base + QStringLiteral(".sqlite"));
    if (QFileInfo::exists(archivo))
        return true;
    std::printf("  generando %s (%d viajes)...\n", qPrintable(base), viajes);
    EmpresaDemo::Opciones op;
    op.viajes = viajes;
    op.hasta = kHasta;
    QString error;
    if (!EmpresaDemo::Generar(archivo, op, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

// The six-month company with its documents copied back in time, half a year per copy, so that the
// last month is the same and every account's history is `copias` + 1 times as long. The oldest
// copies go in first, as documents are entered, so the monthly balances grow from the past.
bool ConHistoria(const QString &carpeta, const QString &origen, const QString &base, int copias)
{
    const QString archivo = QDir(carpeta).filePath(base + QStringLiteral(".sqlite"));
    if (QFileInfo::exists(archivo))
        return true;
    std::printf("  generando %s (%d semestres de historia)...\n", qPrintable(base), copias + 1);
    if (!QFile::copy(QDir(carpeta).filePath(origen + QStringLiteral(".sqlite")), archivo))
        return false;
    sqlite3 *db = nullptr;
    if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    SqliteFunctions::Registrar(db);
    const QByteArray sql =
        QStringLiteral(
            "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN; "
            "WITH RECURSIVE k(n) AS (SELECT %1 UNION ALL SELECT n - 1 FROM k WHERE n > 1) "
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, "
            "NOMBRE, LOCALIDAD, CONDIVA, IDVENDEDOR, IDCOND_CPRA_VTA, CHOFER, VEHICULO, NETO, IVA, IMPORTE, "
            "SALDO, BL, KG, UNEGOCIO, ANULADA, USUARIO) "
            "SELECT c.TC, c.IDCOMPROBANTE, k.n, c.SUCURSAL, c.NUMERO, c.LETRA, "
            "date(c.FECHA, printf('-%d months', 6 * k.n)), c.CUENTA, c.NOMBRE, c.LOCALIDAD, c.CONDIVA, "
            "c.IDVENDEDOR, c.IDCOND_CPRA_VTA, c.CHOFER, c.VEHICULO, c.NETO, c.IVA, c.IMPORTE, c.SALDO, c.BL, "
            "c.KG, "
            "c.UNEGOCIO, c.ANULADA, c.USUARIO FROM MV_CPTE c, k WHERE c.IDCOMPLEMENTO = 0 "
            "ORDER BY k.n DESC, c.FECHA, c.ID; COMMIT; ANALYZE;")
            .arg(copias)
            .toUtf8();
    char *msg = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
    return ok;
}

// Rows, text lengths and the sum of every amount of the station's rows: both sides must leave the
// same table.
QString Suma(sqlite3 *db, const char *tabla, const char *montos)
{
    const QByteArray sql = QStringLiteral("SELECT COUNT(*), TOTAL(%1) FROM %2 WHERE USUARIO = ?")
                               .arg(QLatin1String(montos), QLatin1String(tabla))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const QByteArray clave = kEstacion.toUtf8();
    sqlite3_bind_text(st, 1, clave.constData(), -1, SQLITE_TRANSIENT);
    QString r;
    if (sqlite3_step(st) == SQLITE_ROW)
        r = QStringLiteral("%1 filas, %2")
                .arg(sqlite3_column_int64(st, 0))
                .arg(sqlite3_column_double(st, 1), 0, 'f', 2);
    sqlite3_finalize(st);
    return r;
}

// The statement as the data layer hands it to SQLite, run bare: begin, delete the station's rows,
// insert, commit.
double Crudo(sqlite3 *db, const char *tabla, const SentenciaTablaTrabajo &s)
{
    const QByteArray insercion = SqlDialect::ASqlite(s.sql).toUtf8();
    const QByteArray borrado =
        QStringLiteral("DELETE FROM %1 WHERE USUARIO = ?").arg(QLatin1String(tabla)).toUtf8();
    const QByteArray clave = kEstacion.toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, borrado.constData(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, clave.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, insercion.constData(), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    std::vector<QByteArray> textos;
    for (int i = 0; i < s.parametros.size(); ++i) {
        const QVariant &v = s.parametros.at(i);
        if (v.isNull()) {
            sqlite3_bind_null(st, i + 1);
        } else {
            textos.push_back(v.toString().toUtf8());
            sqlite3_bind_text(st, i + 1, textos.back().constData(), -1, SQLITE_STATIC);
        }
    }
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return t.nsecsElapsed() / 1e6;
}

double Medir(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

struct Resultado {
    double nuestro = 0, crudo = 0;
};

const char *kMontosTropa =
    "LENGTH(CHOFER) + LENGTH(DESTINO) + LENGTH(IDCOMPROBANTE) + IFNULL(MEDIAS, 0) + "
    "IFNULL(KG, 0) + IFNULL(COL1, 0) + IFNULL(COL2, 0) + IFNULL(COL3, 0) + IFNULL(COL4, 0) + "
    "IFNULL(COL5, 0) + IFNULL(COL6, 0) + IFNULL(COL7, 0) + IFNULL(COL8, 0) + IFNULL(COL9, 0) + "
    "IFNULL(COL10, 0) + IFNULL(COL11, 0) + IFNULL(COL12, 0) + IFNULL(COL13, 0) + "
    "IFNULL(MEDIASOV, 0) + IFNULL(KGOV, 0)";
const char *kMontosChofer =
    "LENGTH(CUENTA) + LENGTH(DESCRIPCION) + LENGTH(CHOFER) + FP + UD + KG + UTILIDAD + NC + "
    "PAGO + DEUDA";

// Both tables of one company, every trip of it: ours and the bare statement, `vueltas` times each.
bool TablasDe(const QString &carpeta, const QString &base, int vueltas, Resultado &tropa, Resultado &chofer)
{
    if (!Conectar(carpeta, base))
        return false;
    gClaveEstacion = kEstacion;
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(carpeta).filePath(base + QStringLiteral(".sqlite")).toUtf8().constData(), &db);
    SqliteFunctions::Registrar(db);
    const TiposArticuloTropa tipos = TiposArticuloTropa::DesdeConfiguracion();
    std::vector<double> t1, t2, c1, c2;
    QString sumaNuestraT, sumaCrudaT, sumaNuestraC, sumaCrudaC;
    for (int i = 0; i < vueltas; ++i) {
        t1.push_back(Medir([] { GeneraAuxiliarTropa(QString()); }));
        sumaNuestraT = Suma(db, "MV_VIAJES_TROPA_AUX", kMontosTropa);
        t2.push_back(Crudo(db, "MV_VIAJES_TROPA_AUX", SentenciaTropa(QString(), tipos, kEstacion)));
        sumaCrudaT = Suma(db, "MV_VIAJES_TROPA_AUX", kMontosTropa);
        c1.push_back(Medir([] { GeneraAuxiliarViajesChofer(QString()); }));
        sumaNuestraC = Suma(db, "AUX_VIAJES_CHOFER", kMontosChofer);
        c2.push_back(Crudo(db, "AUX_VIAJES_CHOFER", SentenciaViajesChofer(QString(), kEstacion)));
        sumaCrudaC = Suma(db, "AUX_VIAJES_CHOFER", kMontosChofer);
    }
    sqlite3_close(db);
    gConexion.Desconectar();
    tropa = {apoyo_bench::Mediana(t1), apoyo_bench::Mediana(t2)};
    chofer = {apoyo_bench::Mediana(c1), apoyo_bench::Mediana(c2)};
    std::printf("  %s: Kg Por Chofer %s; Cliente / Chofer %s\n", qPrintable(base), qPrintable(sumaNuestraT),
                qPrintable(sumaNuestraC));
    if (sumaNuestraT != sumaCrudaT || sumaNuestraC != sumaCrudaC) {
        std::fprintf(stderr, "  las sumas de control difieren: %s / %s, %s / %s\n", qPrintable(sumaNuestraT),
                     qPrintable(sumaCrudaT), qPrintable(sumaNuestraC), qPrintable(sumaCrudaC));
        return false;
    }
    return true;
}

// One run of the March "Cliente / Chofer" table of a company; `suma` checks what it wrote.
double UnMes(const QString &carpeta, const QString &base, QString &suma)
{
    if (!Conectar(carpeta, base))
        return -1;
    gClaveEstacion = kEstacion;
    FiltrosViaje f;
    f.tipoListado = TipoListado::ClienteChofer;
    f.fechaDesde = QStringLiteral("01/03/26");
    f.fechaHasta = QStringLiteral("31/03/26");
    const QString filtro = ArmaFiltroSQL(f);
    const double ms = Medir([&] { GeneraAuxiliarViajesChofer(filtro); });
    gConexion.Desconectar();
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(carpeta).filePath(base + QStringLiteral(".sqlite")).toUtf8().constData(), &db);
    suma = Suma(db, "AUX_VIAJES_CHOFER", kMontosChofer);
    sqlite3_close(db);
    return ms;
}

// The query plan SQLite chose for a statement, as text.
void MuestraPlan(sqlite3 *db, const QString &titulo, const SentenciaTablaTrabajo &s)
{
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + SqlDialect::ASqlite(s.sql)).toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::printf("%s: %s\n", qPrintable(titulo), sqlite3_errmsg(db));
        return;
    }
    std::printf("%s\n", qPrintable(titulo));
    while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("  %d %d %s\n", sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                    reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString carpeta;
    int vueltas = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--carpeta"))
            carpeta = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--vueltas"))
            vueltas = qMax(1, args.at(i + 1).toInt());
    }
    if (args.contains(QStringLiteral("--plan"))) {
        // The plans on an existing company: bench_tablas_trabajo --carpeta DIR --plan BASE
        const QString base = args.value(args.indexOf(QStringLiteral("--plan")) + 1);
        if (!Conectar(carpeta, base))
            return 1;
        sqlite3 *db = nullptr;
        sqlite3_open(QDir(carpeta).filePath(base + QStringLiteral(".sqlite")).toUtf8().constData(), &db);
        SqliteFunctions::Registrar(db);
        FiltrosViaje f;
        f.tipoListado = TipoListado::ClienteChofer;
        f.fechaDesde = QStringLiteral("01/03/26");
        f.fechaHasta = QStringLiteral("31/03/26");
        MuestraPlan(db, QStringLiteral("Kg Por Chofer"),
                    SentenciaTropa(ArmaFiltroSQL(f), TiposArticuloTropa::DesdeConfiguracion(), kEstacion));
        MuestraPlan(db, QStringLiteral("Cliente / Chofer"),
                    SentenciaViajesChofer(ArmaFiltroSQL(f), kEstacion));
        std::printf("%s\n",
                    qPrintable(SqlDialect::ASqlite(SentenciaViajesChofer(ArmaFiltroSQL(f), kEstacion).sql)));
        std::printf("%s\n",
                    qPrintable(SqlDialect::ASqlite(
                        SentenciaTropa(QString(), TiposArticuloTropa::DesdeConfiguracion(), kEstacion).sql)));
        sqlite3_close(db);
        return 0;
    }
    if (args.contains(QStringLiteral("--sql"))) {
        // bench_tablas_trabajo --carpeta DIR --sql BASE FILE: times each line of FILE (SQL Server's
        // dialect, rewritten) on that company.
        const int i = int(args.indexOf(QStringLiteral("--sql")));
        const QString base = args.value(i + 1);
        if (!Conectar(carpeta, base))
            return 1;
        sqlite3 *db = nullptr;
        sqlite3_open(QDir(carpeta).filePath(base + QStringLiteral(".sqlite")).toUtf8().constData(), &db);
        SqliteFunctions::Registrar(db);
        QFile f(args.value(i + 2));
        f.open(QIODevice::ReadOnly);
        for (const QByteArray &linea : f.readAll().split('\n')) {
            if (linea.trimmed().isEmpty())
                continue;
            const QByteArray sql = SqlDialect::ASqlite(QString::fromUtf8(linea)).toUtf8();
            QElapsedTimer t;
            t.start();
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                std::printf("%s\n", sqlite3_errmsg(db));
                continue;
            }
            QString r;
            while (sqlite3_step(st) == SQLITE_ROW)
                r = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            std::printf("%8.1f ms  %s  %.100s\n", t.nsecsElapsed() / 1e6, qPrintable(r), linea.constData());
        }
        sqlite3_close(db);
        return 0;
    }
    QTemporaryDir tmp;
    if (carpeta.isEmpty())
        carpeta = tmp.path();
    QDir().mkpath(carpeta);
    // The demo writes its key file into the installation's settings folder.
    if (qEnvironmentVariableIsEmpty("SUITE_CONFIG_DIR"))
        qputenv("SUITE_CONFIG_DIR", QDir(carpeta).filePath(QStringLiteral("config")).toUtf8());

    // --solo tablas / --solo historia runs one of the two parts.
    const QString solo = args.contains(QStringLiteral("--solo"))
                             ? args.value(args.indexOf(QStringLiteral("--solo")) + 1)
                             : QString();
    if (solo != QLatin1String("historia")) {
        std::printf("Tablas de trabajo (mediana de %d vueltas; todos los viajes de cada base)\n", vueltas);
        Resultado tropa[2], chofer[2];
        const int viajes[2] = {20000, 100000};
        for (int i = 0; i < 2; ++i) {
            const QString base = QStringLiteral("V%1").arg(viajes[i]);
            if (!Demo(carpeta, base, viajes[i]) || !TablasDe(carpeta, base, vueltas, tropa[i], chofer[i]))
                return 1;
        }
        for (int i = 0; i < 2; ++i) {
            std::printf("\"Kg Por Chofer\", %6d viajes: %8.1f ms; sentencia por la API de SQLite %8.1f ms; "
                        "relacion %.2fx (objetivo: a lo sumo 2x)\n",
                        viajes[i], tropa[i].nuestro, tropa[i].crudo, tropa[i].nuestro / tropa[i].crudo);
        }
        for (int i = 0; i < 2; ++i) {
            std::printf(
                "\"Cliente / Chofer\", %6d viajes: %8.1f ms; sentencia por la API de SQLite %8.1f ms; "
                "relacion %.2fx (objetivo: a lo sumo 2x)\n",
                viajes[i], chofer[i].nuestro, chofer[i].crudo, chofer[i].nuestro / chofer[i].crudo);
        }
        const double escala = chofer[1].nuestro / chofer[0].nuestro;
        std::printf(
            "\"Cliente / Chofer\", 100000 frente a 20000 viajes: %.2fx para 5x viajes, %.2f por viaje "
            "(objetivo: no peor que lineal, a lo sumo 1.25)\n",
            escala, escala / 5.0);
    }
    if (solo == QLatin1String("tablas"))
        return 0;

    std::printf(
        "\nUn mes de \"Cliente / Chofer\" (marzo de 2026) con historia creciente (mediana de %d vueltas)\n",
        vueltas * 2);
    // Six months of trips (six a day, Monday to Saturday); 105 copies more make 53 years.
    if (!Demo(carpeta, QStringLiteral("H6M"), 936) ||
        !ConHistoria(carpeta, QStringLiteral("H6M"), QStringLiteral("H53A"), 105))
        return 1;
    // The two companies take turns, so that a change in the machine's load falls on both alike.
    QString suma6, suma53;
    std::vector<double> corto, largo;
    for (int i = 0; i < vueltas * 2; ++i) {
        corto.push_back(UnMes(carpeta, QStringLiteral("H6M"), suma6));
        largo.push_back(UnMes(carpeta, QStringLiteral("H53A"), suma53));
    }
    std::printf("historia de 6 meses: %8.1f ms (%s)\n", apoyo_bench::Mediana(corto), qPrintable(suma6));
    std::printf("historia de 53 años: %8.1f ms (%s)\n", apoyo_bench::Mediana(largo), qPrintable(suma53));
    std::printf("relacion 53 años / 6 meses: %.2fx (objetivo: independiente de la historia, 0.80x a 1.20x)\n",
                apoyo_bench::Mediana(largo) / apoyo_bench::Mediana(corto));
    if (suma6 != suma53)
        std::printf("  (las filas del mes difieren solo en el saldo, que suma la historia más larga)\n");
    return 0;
}
