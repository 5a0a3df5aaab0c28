// The print buffer of a 1,000-line invoice (GeneraAuxiliarComprobante, through the data layer) against
// one INSERT ... SELECT of the same line rows through the SQLite C API on the same file. Both sides
// write into AUX_MV_CPTE under their own station; the line rows of both are then compared text by
// text, so that neither side can skip work. Prints the best of several runs and the ratio.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace
{

constexpr int kLineas = 1000;
const char *kFactura = "000200000015A";
const EstacionBuffer kEstacion{QStringLiteral("Bench|nuestro"), QStringLiteral("BENCH|NUESTRO")};

bool Cargar(const QString &archivo)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(
        db,
        "BEGIN;"
        "INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('FC', 'Factura', 1);"
        "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, NOMBRE, IMPORTE, MONEDA, "
        "UNEGOCIO) VALUES ('FC', '000200000015A', '0002', '00000015', 'A', '2026-05-04', "
        "'Carnicería D''Angelo', 987654.32, '1', '0001');"
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('FormaDePago_UN_0001', '', "
        "'Transferencia bancaria');"
        "INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION) VALUES "
        "('FC', '000200000015A', 'EN', 'Entregar por la mañana'), "
        "('FC', '000200000015A', 'PP', 'Gracias por su compra');",
        nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION, IMPORTE, IMPORTE_S_IVA, "
        "FECHAVJ, NROVIAJE) VALUES ('FC', '000200000015A', 'OC', ?, ?, ?, ?, ?)",
        -1, &st, nullptr);
    for (int i = 0; i < kLineas; ++i) {
        const QByteArray texto = QStringLiteral(" Concepto %1 del reparto de D'Angelo ").arg(i).toUtf8();
        const QByteArray fecha = QDate(2026, 1, 1).addDays(i % 120).toString(Qt::ISODate).toUtf8();
        const QByteArray viaje = QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, 1, texto.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 2, 100 + i * 1.25);
        sqlite3_bind_double(st, 3, (100 + i * 1.25) / 1.21);
        sqlite3_bind_text(st, 4, fecha.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, viaje.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The same line rows in one statement: amounts with two decimals and a decimal comma, the trip's
// date as dd/mm/yyyy, the text trimmed and without apostrophes.
const char *kInsercion =
    "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1, COLUMNA2, COLUMNA6, "
    "COLUMNA7, COLUMNA12, COLUMNA13) "
    "SELECT 'Bench|crudo', TC, IDCOMPROBANTE, IDCOMPLEMENTO, 'OC', '', TRIM(REPLACE(OBSERVACION, '''', '')), "
    "REPLACE(PRINTF('%.2f', IMPORTE_S_IVA), '.', ','), REPLACE(PRINTF('%.2f', IMPORTE_S_IVA), '.', ','), "
    "STRFTIME('%d/%m/%Y', FECHAVJ), NROVIAJE FROM MV_CPTE_OBSERV WHERE TC = 'FC' AND IDCOMPROBANTE = "
    "'000200000015A' "
    "AND IDCOMPLEMENTO = 0 AND TIPO_OBS = 'OC' ORDER BY ID";

double Crudo(const QString &archivo)
{
    sqlite3 *db = nullptr;
    sqlite3_open(archivo.toUtf8().constData(), &db);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN; DELETE FROM AUX_MV_CPTE WHERE USUARIO = 'Bench|crudo';", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, kInsercion, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

double Nuestro(ResultadoBuffer &r)
{
    QElapsedTimer t;
    t.start();
    QString tc = QStringLiteral("FC");
    r = GeneraAuxiliarComprobante(tc, QString::fromLatin1(kFactura), kEstacion);
    return t.nsecsElapsed() / 1e6;
}

QString Lineas(const QString &usuario)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT COLUMNA2, COLUMNA6, COLUMNA7, COLUMNA12, COLUMNA13 FROM "
                                            "AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = 'OC' ORDER BY ID"),
                             rs, 0, 1, {usuario});
    QString todo;
    for (; !rs.Eof(); rs.MoveNext())
        for (int c = 0; c < 5; ++c)
            todo += rs.Valor(c).toString() + QLatin1Char('|');
    return todo;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!apoyo_bench::AbreBaseBench(dir, Cargar))
        return 1;
    gCantidadDecimales = QStringLiteral("2");
    double mejorCrudo = 1e18, mejorNuestro = 1e18;
    ResultadoBuffer r;
    for (int i = 0; i < 7; ++i) {
        mejorCrudo = std::min(mejorCrudo, Crudo(apoyo_bench::ArchivoBench(dir)));
        mejorNuestro = std::min(mejorNuestro, Nuestro(r));
    }
    if (!r.Completo())
        std::fprintf(stderr, "El buffer quedó incompleto: %s\n", qPrintable(r.Resumen()));
    const QString nuestras = Lineas(kEstacion.identidad), crudas = Lineas(QStringLiteral("Bench|crudo"));
    std::printf("factura de %d líneas de otros conceptos\n", kLineas);
    std::printf("INSERT ... SELECT (API de SQLite): %8.1f ms\n", mejorCrudo);
    std::printf("GeneraAuxiliarComprobante:         %8.1f ms\n", mejorNuestro);
    std::printf("líneas iguales: %s (%lld caracteres)\n", nuestras == crudas ? "sí" : "NO",
                qlonglong(nuestras.size()));
    std::printf("relacion: %.2fx (objetivo: a lo sumo 3x)\n", mejorNuestro / mejorCrudo);
    gConexion.Desconectar();
    return nuestras == crudas ? 0 : 1;
}
