// The print buffer of invoices of 500 and 8,000 lines (GeneraAuxiliarComprobante, through the data
// layer) against one INSERT ... SELECT of the same line rows, every column the program writes on them,
// written by hand, through the SQLite C API on the same file. Both sides write into AUX_MV_CPTE under their
// own station; the line rows of both are then compared text by text, so that neither side can skip work. The
// two take turns round by round; the figure is the median of the rounds' ratios, with quartiles.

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

struct Factura {
    const char *id;
    int lineas;
};
const Factura kFacturas[] = {{"000200000015A", 500}, {"000200000016A", 8000}};
const EstacionBuffer kEstacion{QStringLiteral("Bench|nuestro"), QStringLiteral("BENCH|NUESTRO")};

bool Cargar(const QString &archivo)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db,
                 "BEGIN;"
                 "INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('FC', 'Factura', 1);"
                 "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('FormaDePago_UN_0001', '', "
                 "'Transferencia bancaria');",
                 nullptr, nullptr, nullptr);
    for (const Factura &f : kFacturas) {
        const QByteArray id(f.id);
        const QByteArray cabecera =
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, NOMBRE, IMPORTE, "
            "MONEDA, "
            "UNEGOCIO) VALUES ('FC', '" +
            id + "', '" + id.left(4) + "', '" + id.mid(4, 8) +
            "', 'A', '2026-05-04', 'Carnicería D''Angelo', 987654.32, '1', '0001');"
            "INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION) VALUES "
            "('FC', '" +
            id + "', 'EN', 'Entregar por la mañana'), ('FC', '" + id + "', 'PP', 'Gracias por su compra');";
        sqlite3_exec(db, cabecera.constData(), nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION, IMPORTE, "
                           "IMPORTE_S_IVA, FECHAVJ, NROVIAJE) VALUES ('FC', ?, 'OC', ?, ?, ?, ?, ?)",
                           -1, &st, nullptr);
        for (int i = 0; i < f.lineas; ++i) {
            const QByteArray texto = QStringLiteral(" Concepto %1 del reparto de D'Angelo ").arg(i).toUtf8();
            const QByteArray fecha = QDate(2026, 1, 1).addDays(i % 120).toString(Qt::ISODate).toUtf8();
            const QByteArray viaje = QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, texto.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, 100 + i * 1.25);
            sqlite3_bind_double(st, 4, (100 + i * 1.25) / 1.21);
            sqlite3_bind_text(st, 5, fecha.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 6, viaje.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The same line rows in one statement: amounts with two decimals and a decimal comma, the trip's
// date as dd/mm/yyyy, the text trimmed and without apostrophes; and the columns every row of the
// document carries (the amount in words, the header observation, the payment form in its box of 250
// characters), given as the values they must have. The five title, header and footer rows the program
// writes besides (5 of 505 or 8,005) are left out.
const char *kInsercion =
    "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1, COLUMNA2, COLUMNA6, "
    "COLUMNA7, COLUMNA12, COLUMNA13, IMPORTEENLETRAS, ENCABEZADO, FORMADEPAGO) "
    "SELECT 'Bench|crudo', TC, IDCOMPROBANTE, IDCOMPLEMENTO, 'OC', '', TRIM(REPLACE(OBSERVACION, '''', '')), "
    "REPLACE(PRINTF('%.2f', IMPORTE_S_IVA), '.', ','), REPLACE(PRINTF('%.2f', IMPORTE_S_IVA), '.', ','), "
    "STRFTIME('%d/%m/%Y', FECHAVJ), NROVIAJE, ?2, ?3, PRINTF('%-250s', ?4) FROM MV_CPTE_OBSERV "
    "WHERE TC = 'FC' AND IDCOMPROBANTE = ?1 AND IDCOMPLEMENTO = 0 AND TIPO_OBS = 'OC' ORDER BY ID";
const char *kLetras = " novecientos ochenta y siete mil seiscientos cincuenta y cuatro Pesos con 32/100";
const char *kEncabezado = "Entregar por la mañana";
const char *kFormaDePago = "Transferencia bancaria";

double Crudo(const QString &archivo, const char *factura)
{
    sqlite3 *db = nullptr;
    sqlite3_open(archivo.toUtf8().constData(), &db);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN; DELETE FROM AUX_MV_CPTE WHERE USUARIO = 'Bench|crudo';", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kInsercion, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, factura, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, kLetras, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, kEncabezado, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 4, kFormaDePago, -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

double Nuestro(const char *factura, ResultadoBuffer &r)
{
    QElapsedTimer t;
    t.start();
    QString tc = QStringLiteral("FC");
    r = GeneraAuxiliarComprobante(tc, QString::fromLatin1(factura), kEstacion);
    return t.nsecsElapsed() / 1e6;
}

QString Lineas(const QString &usuario)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT COLUMNA2, COLUMNA6, COLUMNA7, COLUMNA12, COLUMNA13, "
                                            "IMPORTEENLETRAS, ENCABEZADO, FORMADEPAGO FROM AUX_MV_CPTE "
                                            "WHERE USUARIO = ? AND TIPO = 'OC' ORDER BY ID"),
                             rs, 0, 1, {usuario});
    QString todo;
    for (; !rs.Eof(); rs.MoveNext())
        for (int c = 0; c < 8; ++c)
            todo += rs.Valor(c).toString() + QLatin1Char('|');
    return todo;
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
    gCantidadDecimales = QStringLiteral("2");
    std::printf("Buffer de impresión de una factura de otros conceptos (%d rondas alternadas), carga %s\n",
                rondas, qPrintable(apoyo_bench::Carga()));
    bool ok = true;
    for (const Factura &f : kFacturas) {
        ResultadoBuffer r;
        const std::vector<apoyo_bench::Serie> s =
            apoyo_bench::Rondas(rondas, {[&] { return Crudo(apoyo_bench::ArchivoBench(dir), f.id); },
                                         [&] { return Nuestro(f.id, r); }});
        if (!r.Completo())
            std::fprintf(stderr, "El buffer quedó incompleto: %s\n", qPrintable(r.Resumen()));
        const QString nuestras = Lineas(kEstacion.identidad), crudas = Lineas(QStringLiteral("Bench|crudo"));
        const bool iguales = r.Completo() && nuestras == crudas;
        std::printf("%d líneas: INSERT ... SELECT (API de SQLite) %s; GeneraAuxiliarComprobante %s; líneas "
                    "iguales: %s (%lld caracteres)\n",
                    f.lineas, qPrintable(s[0].ms()), qPrintable(s[1].ms()), iguales ? "sí" : "NO",
                    qlonglong(nuestras.size()));
        ok &= apoyo_bench::Cifra(
            QStringLiteral("buffer de una factura de %1 líneas / INSERT ... SELECT").arg(f.lineas),
            apoyo_bench::Cociente(s[1], s[0]), 2.0,
            QStringLiteral("un INSERT ... SELECT escrito a mano de las mismas filas, por la API C de SQLite"),
            iguales);
    }
    gConexion.Desconectar();
    return ok ? 0 : 1;
}
