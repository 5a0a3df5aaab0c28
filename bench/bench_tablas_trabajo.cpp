// The two work tables of the trip report ("Kg Por Chofer" and "Cliente / Chofer") on demo companies of
// 20,000 and 100,000 trips, each against a hand-written set-based fill of the same rows through the
// SQLite C API (written for SQLite, sharing nothing with the program's statements; the checksums of
// the rows both leave must be equal); and the one-month "Cliente / Chofer" report as the company's
// history grows from six months to 53 years. The program and its baseline take turns round by round.
// Usage: bench_tablas_trabajo [--carpeta DIR] [--vueltas N]   (BENCH_DATOS=DIR works as --carpeta)
// The demo databases are kept in that folder and reused by the next run.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EmpresaDemo.h"
#include "EmpresasBench.h"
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
const QString kEstacionBase = QStringLiteral("BENCH|BASE");

bool Conectar(const QString &carpeta, const QString &base)
{
    return apoyo_bench::ConectarEmpresa(carpeta, base);
}

bool Demo(const QString &carpeta, const QString &base, int viajes)
{
    return !apoyo_bench::Empresa(carpeta, viajes, base).isEmpty();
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

// Rows, text lengths and the sum of every amount of a station's rows: both sides must leave the
// same table.
QString Suma(sqlite3 *db, const char *tabla, const char *montos, const QString &estacion)
{
    const QByteArray sql = QStringLiteral("SELECT COUNT(*), TOTAL(%1) FROM %2 WHERE USUARIO = ?")
                               .arg(QLatin1String(montos), QLatin1String(tabla))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const QByteArray clave = estacion.toUtf8();
    sqlite3_bind_text(st, 1, clave.constData(), -1, SQLITE_TRANSIENT);
    QString r;
    if (sqlite3_step(st) == SQLITE_ROW)
        r = QStringLiteral("%1 filas, %2")
                .arg(sqlite3_column_int64(st, 0))
                .arg(sqlite3_column_double(st, 1), 0, 'f', 2);
    sqlite3_finalize(st);
    return r;
}

// The baselines: each table filled by hand, for SQLite, the way a careful hand would write it with
// the whole company in view: one pass over the documents and their lines, grouped; the articles'
// roles and offal columns read once; for "Cliente / Chofer" the day's collections grouped once and
// the accounts' running balances by day computed once by a window over their documents.

const char *const kTropaBase = R"SQL(
INSERT INTO MV_VIAJES_TROPA_AUX (USUARIO, NROVIAJE, CHOFER, DESTINO, TC, IDCOMPROBANTE, MEDIAS, KG, COL1, COL2,
    COL3, COL4, COL5, COL6, COL7, COL8, COL9, COL10, COL11, COL12, COL13, MEDIASOV, KGOV)
WITH k AS (
    SELECT a.IDARTICULO AS IDARTICULO,
           CASE upper(trim(t.IDTIPO)) WHEN ?2 THEN 1 WHEN ?3 THEN 2 WHEN ?4 THEN 3 WHEN ?5 THEN 3 ELSE 0 END AS ROL,
           CASE upper(trim(a.IDARTICULO)) WHEN 'PV' THEN 1 WHEN 'MN' THEN 2 WHEN 'HG' THEN 3 WHEN 'LV' THEN 4
                WHEN 'CH' THEN 5 WHEN 'RV' THEN 6 WHEN 'SS' THEN 7 WHEN 'QJ' THEN 8 WHEN 'CV' THEN 9
                WHEN 'MND' THEN 10 WHEN 'CL' THEN 11 WHEN 'PL' THEN 12 WHEN 'LL' THEN 13 ELSE 0 END AS COL
      FROM MA_ARTICULOS a LEFT JOIN TA_TIPOARTICULO t ON t.IDTIPO = a.IDTIPO),
s AS (
    SELECT i.IDCOMPROBANTE AS IDCOMPROBANTE,
           ROUND(SUM(CASE WHEN k.ROL = 3 THEN IFNULL(i.CANT_BL, 0) END), 4) AS MEDIAS,
           ROUND(SUM(CASE WHEN k.ROL = 3 THEN IFNULL(i.CANT_KG, 0) END), 4) AS KG,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 1 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C1,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 2 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C2,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 3 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C3,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 4 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C4,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 5 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C5,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 6 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C6,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 7 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C7,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 8 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C8,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 9 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C9,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 10 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C10,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 11 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C11,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 12 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C12,
           ROUND(SUM(CASE WHEN k.ROL = 1 AND k.COL = 13 THEN IFNULL(i.CANTIDAD, 0) END), 4) AS C13,
           ROUND(SUM(CASE WHEN k.ROL = 2 THEN IFNULL(i.CANT_BL, 0) END), 4) AS MEDIASOV,
           ROUND(SUM(CASE WHEN k.ROL = 2 THEN IFNULL(i.CANT_KG, 0) END), 4) AS KGOV
      FROM MV_CPTEINSUMOS i LEFT JOIN k ON k.IDARTICULO = i.IDARTICULO
     WHERE i.TC = 'RM' GROUP BY i.IDCOMPROBANTE)
SELECT ?1, '', IFNULL(c.CHOFER, ''), IFNULL(trim(c.LOCALIDAD), ''), c.TC, c.IDCOMPROBANTE, s.MEDIAS, s.KG,
       s.C1, s.C2, s.C3, s.C4, s.C5, s.C6, s.C7, s.C8, s.C9, s.C10, s.C11, s.C12, s.C13, s.MEDIASOV, s.KGOV
  FROM MV_CPTE c LEFT JOIN s ON s.IDCOMPROBANTE = c.IDCOMPROBANTE
 WHERE c.TC = 'RM' AND c.ANULADA = 0
)SQL";

const char *const kSaldosBase = R"SQL(
CREATE TEMP TABLE SALDOS_BASE AS
SELECT CUENTA, DIA, PAGO, SUM(S) OVER (PARTITION BY CUENTA ORDER BY DIA) AS SALDO
  FROM (SELECT m.CUENTA AS CUENTA, substr(m.FECHA, 1, 10) AS DIA, SUM(m.IMPORTE * t.SIGNO) AS S,
               SUM(CASE WHEN m.TC IN ('CB', 'CBCT', 'CBFP') THEN m.IMPORTE END) AS PAGO
          FROM MV_CPTE m JOIN TA_CPTE t ON t.CODIGO = m.TC
         WHERE m.CUENTA IS NOT NULL AND m.ANULADA = 0 GROUP BY m.CUENTA, DIA)
)SQL";
const char *const kIndiceSaldosBase = "CREATE INDEX temp.IX_SALDOS_BASE ON SALDOS_BASE (CUENTA, DIA)";

const char *const kChoferBase = R"SQL(
INSERT INTO AUX_VIAJES_CHOFER (USUARIO, FECHA, IDVENDEDOR, CUENTA, DESCRIPCION, FP, UD, KG, CHOFER, UTILIDAD,
    NC, PAGO, DEUDA)
WITH u AS (
    SELECT TC, IDCOMPROBANTE, SUM(IMPORTE) + SUM(IVA) - SUM(COSTO * CANTIDAD) AS U FROM MV_CPTEINSUMOS
     WHERE TC IN ('FP', 'FC', 'TK', 'TKFC', 'NC', 'NCFP') GROUP BY TC, IDCOMPROBANTE),
g AS (
    SELECT substr(a.FECHA, 1, 10) AS FECHA, a.IDVENDEDOR AS IDVENDEDOR, a.CUENTA AS CUENTA, a.NOMBRE AS NOMBRE,
           a.CHOFER AS CHOFER,
           SUM(CASE WHEN a.TC IN ('NC', 'NCFP') THEN 0 ELSE a.IMPORTE END) AS FP,
           SUM(CASE WHEN a.TC IN ('NC', 'NCFP') THEN -a.IMPORTE ELSE 0 END) AS NC,
           SUM(CASE WHEN a.TC IN ('NC', 'NCFP') THEN -a.BL ELSE a.BL END) AS UD,
           SUM(CASE WHEN a.TC IN ('NC', 'NCFP') THEN -a.KG ELSE a.KG END) AS KG,
           SUM(IFNULL(u.U, 0)) AS UTILIDAD
      FROM MV_CPTE a LEFT JOIN u ON u.TC = a.TC AND u.IDCOMPROBANTE = a.IDCOMPROBANTE
     WHERE a.ANULADA = 0 AND a.TC IN ('FP', 'FC', 'TK', 'TKFC', 'NC', 'NCFP')
     GROUP BY 1, a.IDVENDEDOR, a.CHOFER, a.CUENTA, a.NOMBRE)
SELECT ?1, g.FECHA, IFNULL(g.IDVENDEDOR, ''), IFNULL(g.CUENTA, ''), IFNULL(g.NOMBRE, ''), ROUND(IFNULL(g.FP, 0), 4),
       ROUND(IFNULL(g.UD, 0), 4), ROUND(IFNULL(g.KG, 0), 4), IFNULL(g.CHOFER, ''), ROUND(g.UTILIDAD, 4),
       ROUND(IFNULL(g.NC, 0), 4), ROUND(IFNULL(s.PAGO, 0), 4), ROUND(IFNULL(s.SALDO, 0), 4)
  FROM g LEFT JOIN temp.SALDOS_BASE s ON s.CUENTA = g.CUENTA AND s.DIA = g.FECHA
 ORDER BY g.FECHA, g.CHOFER, g.IDVENDEDOR, g.CUENTA
)SQL";

bool Exec(sqlite3 *db, const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", msg ? msg : "");
    sqlite3_free(msg);
    return false;
}

// Runs the hand-written fill of `tabla` for the baseline's station: begin, delete its rows, the
// statements, commit. `valores` bind to ?2, ?3... (?1 is the station).
double Base(sqlite3 *db, const char *tabla, const std::vector<const char *> &sentencias,
            const QStringList &valores = {})
{
    const QByteArray borrado =
        QStringLiteral("DELETE FROM %1 WHERE USUARIO = ?").arg(QLatin1String(tabla)).toUtf8();
    const QByteArray clave = kEstacionBase.toUtf8();
    std::vector<QByteArray> textos;
    for (const QString &v : valores)
        textos.push_back(v.toUtf8());
    return apoyo_bench::Medir([&] {
        Exec(db, "BEGIN");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, borrado.constData(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, clave.constData(), -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_finalize(st);
        for (const char *sql : sentencias) {
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
                continue;
            }
            if (sqlite3_bind_parameter_count(st) > 0)
                sqlite3_bind_text(st, 1, clave.constData(), -1, SQLITE_STATIC);
            for (size_t i = 0; i < textos.size() && int(i) + 2 <= sqlite3_bind_parameter_count(st); ++i)
                sqlite3_bind_text(st, int(i) + 2, textos[i].constData(), -1, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            sqlite3_finalize(st);
        }
        Exec(db, "DROP TABLE IF EXISTS temp.SALDOS_BASE");
        Exec(db, "COMMIT");
    });
}

const char *kMontosTropa =
    "LENGTH(CHOFER) + LENGTH(DESTINO) + LENGTH(IDCOMPROBANTE) + IFNULL(MEDIAS, 0) + "
    "IFNULL(KG, 0) + IFNULL(COL1, 0) + IFNULL(COL2, 0) + IFNULL(COL3, 0) + IFNULL(COL4, 0) + "
    "IFNULL(COL5, 0) + IFNULL(COL6, 0) + IFNULL(COL7, 0) + IFNULL(COL8, 0) + IFNULL(COL9, 0) + "
    "IFNULL(COL10, 0) + IFNULL(COL11, 0) + IFNULL(COL12, 0) + IFNULL(COL13, 0) + "
    "IFNULL(MEDIASOV, 0) + IFNULL(KGOV, 0)";
const char *kMontosChofer =
    "LENGTH(CUENTA) + LENGTH(DESCRIPCION) + LENGTH(CHOFER) + FP + UD + KG + UTILIDAD + NC + "
    "PAGO + DEUDA";

struct Resultado {
    apoyo_bench::Serie nuestroTropa, baseTropa, nuestroChofer, baseChofer;
    bool iguales = false;
};

// Both tables of one company, every trip of it: ours and the hand-written fill, in `vueltas` rounds.
bool TablasDe(const QString &carpeta, const QString &base, int vueltas, Resultado &r)
{
    if (!Conectar(carpeta, base))
        return false;
    gClaveEstacion = kEstacion;
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(carpeta).filePath(base + QStringLiteral(".sqlite")).toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 10000);
    // The database's own collation: an index is read with the collation it was built with. The
    // hand-written statements call none of the program's functions.
    SqliteFunctions::Registrar(db);
    const TiposArticuloTropa tipos = TiposArticuloTropa::DesdeConfiguracion();
    const QStringList tiposTexto = {tipos.menudencias.toUpper(), tipos.ovino.toUpper(),
                                    tipos.matadero.toUpper(), tipos.porcino.toUpper()};
    const std::vector<apoyo_bench::Serie> s = apoyo_bench::Rondas(
        vueltas, {[] { return apoyo_bench::Medir([] { GeneraAuxiliarTropa(FiltroSQLViaje()); }); },
                  [&] { return Base(db, "MV_VIAJES_TROPA_AUX", {kTropaBase}, tiposTexto); },
                  [] { return apoyo_bench::Medir([] { GeneraAuxiliarViajesChofer(FiltroSQLViaje()); }); },
                  [&] {
                      return Base(db, "AUX_VIAJES_CHOFER", {kSaldosBase, kIndiceSaldosBase, kChoferBase});
                  }});
    r.nuestroTropa = s[0];
    r.baseTropa = s[1];
    r.nuestroChofer = s[2];
    r.baseChofer = s[3];
    const QString tropa = Suma(db, "MV_VIAJES_TROPA_AUX", kMontosTropa, kEstacion);
    const QString tropaBase = Suma(db, "MV_VIAJES_TROPA_AUX", kMontosTropa, kEstacionBase);
    const QString chofer = Suma(db, "AUX_VIAJES_CHOFER", kMontosChofer, kEstacion);
    const QString choferBase = Suma(db, "AUX_VIAJES_CHOFER", kMontosChofer, kEstacionBase);
    sqlite3_close(db);
    gConexion.Desconectar();
    std::printf("  %s: Kg Por Chofer %s (a mano: %s); Cliente / Chofer %s (a mano: %s)\n", qPrintable(base),
                qPrintable(tropa), qPrintable(tropaBase), qPrintable(chofer), qPrintable(choferBase));
    r.iguales = tropa == tropaBase && chofer == choferBase;
    if (!r.iguales)
        std::printf("  LAS SUMAS DE CONTROL DIFIEREN\n");
    return true;
}

// One run of the March "Cliente / Chofer" table of a company, the first on its connection; `suma` checks
// what it wrote.
double UnMes(const QString &carpeta, const QString &base, QString &suma)
{
    if (!Conectar(carpeta, base))
        return -1;
    gClaveEstacion = kEstacion;
    FiltrosViaje f;
    f.tipoListado = TipoListado::ClienteChofer;
    f.fechaDesde = QStringLiteral("01/03/26");
    f.fechaHasta = QStringLiteral("31/03/26");
    const FiltroSQLViaje filtro = ArmaFiltroSQL(f);
    // The first run on a connection just opened, cold, as an operator's first table of a session meets it.
    const double ms = apoyo_bench::Medir([&] { GeneraAuxiliarViajesChofer(filtro); });
    gConexion.Desconectar();
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(carpeta).filePath(base + QStringLiteral(".sqlite")).toUtf8().constData(), &db);
    suma = Suma(db, "AUX_VIAJES_CHOFER", kMontosChofer, kEstacion);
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
    int vueltas = 7;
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
        std::printf(
            "%s\n",
            qPrintable(SqlDialect::ASqlite(
                SentenciaTropa(FiltroSQLViaje(), TiposArticuloTropa::DesdeConfiguracion(), kEstacion).sql)));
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
    carpeta = apoyo_bench::CarpetaEmpresas(args, tmp);

    // --solo tablas / --solo historia runs one of the two parts.
    const QString solo = args.contains(QStringLiteral("--solo"))
                             ? args.value(args.indexOf(QStringLiteral("--solo")) + 1)
                             : QString();
    bool ok = true;
    if (solo != QLatin1String("historia")) {
        std::printf("Tablas de trabajo (%d rondas alternadas; todos los viajes de cada base), carga %s\n",
                    vueltas, qPrintable(apoyo_bench::Carga()));
        Resultado r[2];
        const int viajes[2] = {20000, 100000};
        for (int i = 0; i < 2; ++i) {
            const QString base = QStringLiteral("V%1").arg(viajes[i]);
            if (!Demo(carpeta, base, viajes[i]) || !TablasDe(carpeta, base, vueltas, r[i]))
                return 1;
        }
        const QString base = QStringLiteral("el mismo llenado escrito a mano para SQLite por la API C "
                                            "(INSERT ... SELECT agrupado; saldos por ventana)");
        for (int i = 0; i < 2; ++i) {
            std::printf("\"Kg Por Chofer\", %6d viajes: %s; a mano %s\n", viajes[i],
                        qPrintable(r[i].nuestroTropa.ms()), qPrintable(r[i].baseTropa.ms()));
            ok &= apoyo_bench::Cifra(QStringLiteral("\"Kg Por Chofer\", %1 viajes").arg(viajes[i]),
                                     apoyo_bench::Cociente(r[i].nuestroTropa, r[i].baseTropa), 2.0, base,
                                     r[i].iguales);
        }
        for (int i = 0; i < 2; ++i) {
            std::printf("\"Cliente / Chofer\", %6d viajes: %s; a mano %s\n", viajes[i],
                        qPrintable(r[i].nuestroChofer.ms()), qPrintable(r[i].baseChofer.ms()));
            ok &= apoyo_bench::Cifra(QStringLiteral("\"Cliente / Chofer\", %1 viajes").arg(viajes[i]),
                                     apoyo_bench::Cociente(r[i].nuestroChofer, r[i].baseChofer), 2.0, base,
                                     r[i].iguales);
        }
        // Five times the trips may cost at most five times as much (1.25 of margin per trip).
        const double escala = r[1].nuestroChofer.mediana() / r[0].nuestroChofer.mediana();
        std::printf(
            "\"Cliente / Chofer\", 100000 frente a 20000 viajes: %.2fx para 5x viajes, %.2f por viaje "
            "(objetivo: no peor que lineal, a lo sumo 1.25 por viaje)\n",
            escala, escala / 5.0);
    }
    if (solo == QLatin1String("tablas"))
        return ok ? 0 : 1;

    std::printf("\nUn mes de \"Cliente / Chofer\" (marzo de 2026) con historia creciente (%d rondas "
                "alternadas), carga %s\n",
                vueltas * 2, qPrintable(apoyo_bench::Carga()));
    // Six months of trips (six a day, Monday to Saturday); 105 copies more make 53 years.
    if (!Demo(carpeta, QStringLiteral("H6M"), 936) ||
        !ConHistoria(carpeta, QStringLiteral("H6M"), QStringLiteral("H53A"), 105))
        return 1;
    // The two companies take turns, so that a change in the machine's load falls on both alike.
    QString suma6, suma53;
    const std::vector<apoyo_bench::Serie> h =
        apoyo_bench::Rondas(vueltas * 2, {[&] { return UnMes(carpeta, QStringLiteral("H6M"), suma6); },
                                          [&] { return UnMes(carpeta, QStringLiteral("H53A"), suma53); }});
    std::printf("historia de 6 meses: %s (%s)\n", qPrintable(h[0].ms()), qPrintable(suma6));
    std::printf("historia de 53 años: %s (%s)\n", qPrintable(h[1].ms()), qPrintable(suma53));
    if (suma6 != suma53)
        std::printf("  (las filas del mes difieren solo en el saldo, que suma la historia más larga)\n");
    const apoyo_bench::Serie relacion = apoyo_bench::Cociente(h[1], h[0]);
    ok &=
        apoyo_bench::Cifra(QStringLiteral("un mes de \"Cliente / Chofer\", historia de 53 años / de 6 meses "
                                          "(independiente: 0.80x a 1.20x)"),
                           relacion, 1.2, QStringLiteral("el mismo mes con 6 meses de historia"));
    ok &= relacion.mediana() >= 0.8;
    return ok ? 0 : 1;
}
