// The print buffer of invoices of other concepts of 500 and 8,000 lines, and of an invoice of 2,000
// articles, each with its supplier's code (GeneraAuxiliarComprobante, through the data layer), against one
// INSERT ... SELECT of the same line rows, every column the program writes on them, written by hand, through
// the SQLite C API on the same file, on a bare connection: the length triggers and our functions are the
// program's own steps, so their cost counts on its side. Both sides write into AUX_MV_CPTE under their own
// station; the line rows of both are then compared text by text, so that neither side can skip work. The
// sides take turns round by round; the figure is the median of the rounds' ratios, with quartiles. The
// same statement on a connection set up as the program's (our functions and NOCASE, foreign keys, the
// length triggers) is timed beside them, for information: what those settings cost a row.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "LargosDeclarados.h"
#include "SqliteFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace
{

// The same line rows in one statement for each kind of line. Other concepts: amounts with two decimals
// and a decimal comma, the trip's date as dd/mm/yyyy, the text trimmed and without apostrophes.
// Articles: the same amounts, the description trimmed and without apostrophes (and again left-aligned in
// 50 characters), an empty lot in 50 blanks, the rate as a number, the supplier's code of the article.
// Both carry the columns every row of the document has (the amount in words, the header observation,
// the payment form in its box of 250 characters), given as the values they must have. The title, header
// and footer rows the program writes besides (5 of 505 or 8,005) are left out.
const char *kInsercionConceptos =
    "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1, COLUMNA2, COLUMNA6, "
    "COLUMNA7, COLUMNA12, COLUMNA13, IMPORTEENLETRAS, ENCABEZADO, FORMADEPAGO) "
    "SELECT 'Bench|crudo', TC, IDCOMPROBANTE, IDCOMPLEMENTO, 'OC', '', TRIM(REPLACE(OBSERVACION, '''', '')), "
    "REPLACE(PRINTF('%.2f', IMPORTE_S_IVA), '.', ','), REPLACE(PRINTF('%.2f', IMPORTE_S_IVA), '.', ','), "
    "STRFTIME('%d/%m/%Y', FECHAVJ), NROVIAJE, ?2, ?3, PRINTF('%-250s', ?4) FROM MV_CPTE_OBSERV "
    "WHERE TC = 'FC' AND IDCOMPROBANTE = ?1 AND IDCOMPLEMENTO = 0 AND TIPO_OBS = 'OC' ORDER BY ID";
const char *kColumnasConceptos = "COLUMNA2, COLUMNA6, COLUMNA7, COLUMNA12, COLUMNA13";
const char *kInsercionArticulos =
    "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1, COLUMNA2, COLUMNA3, "
    "IDARTICULO, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, COLUMNA9, COLUMNA10, COLUMNA11, "
    "COLUMNA12, "
    "COLUMNA13, COLUMNA14, COLUMNA15, COLUMNA17, COLUMNA16, PIEDEPAGINA, IMPORTEENLETRAS, ENCABEZADO, "
    "FORMADEPAGO) "
    "SELECT 'Bench|crudo', i.TC, i.IDCOMPROBANTE, i.IDCOMPLEMENTO, 'IN', TRIM(i.IDARTICULO), "
    "TRIM(REPLACE(i.DESCRIPCION, '''', '')), i.IDUNIDAD, TRIM(i.IDARTICULO), i.CANTIDAD, "
    "REPLACE(PRINTF('%.2f', i.PRECIO), '.', ','), REPLACE(PRINTF('%.2f', i.IMPORTE), '.', ','), "
    "REPLACE(PRINTF('%.2f', i.IMPORTE_S_IVA), '.', ','), PRINTF('%-50s', ''), '', i.PORCDTO, i.IMPUESTOS, "
    "i.CONTROLADOPOR, '', '', '', i.TASAIVA, PRINTF('%-50s', TRIM(REPLACE(i.DESCRIPCION, '''', ''))), "
    "TRIM(a.CODIGOARTPROVEEDOR), ?2, ?3, PRINTF('%-250s', ?4) "
    "FROM MV_CPTEINSUMOS i LEFT JOIN MA_ARTICULOS a ON a.IDARTICULO = i.IDARTICULO "
    "WHERE i.TC = 'FC' AND i.IDCOMPROBANTE = ?1 AND i.IDCOMPLEMENTO = 0 ORDER BY i.ID";
const char *kColumnasArticulos =
    "COLUMNA1, COLUMNA2, COLUMNA3, IDARTICULO, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, COLUMNA9, "
    "COLUMNA10, COLUMNA11, COLUMNA12, COLUMNA13, COLUMNA14, COLUMNA15, COLUMNA16, COLUMNA17, PIEDEPAGINA";

struct Factura {
    const char *id;
    int lineas;
    const char *tipo; // of its line rows: other concepts or articles
    const char *insercion;
    const char *columnas; // compared on each line row, with the columns every row has
};
const Factura kFacturas[] = {{"000200000015A", 500, "OC", kInsercionConceptos, kColumnasConceptos},
                             {"000200000016A", 8000, "OC", kInsercionConceptos, kColumnasConceptos},
                             {"000200000017A", 2000, "IN", kInsercionArticulos, kColumnasArticulos}};

// The lines of an invoice of articles: each its article, a quantity, price and amount without VAT (a
// letter A invoice prints them so), at 21 %.
bool CargarArticulos(sqlite3 *db, const QByteArray &id, int lineas)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, "
        "CANTIDAD, PRECIO, IMPORTE, TASAIVA, IMPORTE_S_IVA, IDUNIDAD) VALUES ('FC', ?, ?, ?, ?, "
        "?, ?, ?, 21, ?, 'UN')",
        -1, &st, nullptr);
    bool ok = true;
    for (int i = 0; i < lineas && ok; ++i) {
        const QByteArray articulo = QStringLiteral("A%1").arg(i % 2000, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray descripcion = QStringLiteral(" Media res de novillo %1 (D'Angelo) ").arg(i).toUtf8();
        const double precio = 1000 + i * 2.5;
        const int cantidad = 1 + i % 9;
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, i + 1);
        sqlite3_bind_text(st, 3, articulo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, descripcion.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, cantidad);
        sqlite3_bind_double(st, 6, precio);
        sqlite3_bind_double(st, 7, precio * cantidad);
        sqlite3_bind_double(st, 8, precio);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return ok;
}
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
    // The articles, each with its supplier's code (blanks around it, as typed).
    sqlite3_stmt *art = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOARTPROVEEDOR) VALUES (?, ?, ?)", -1,
        &art, nullptr);
    for (int i = 0; i < 2000; ++i) {
        const QByteArray codigo = QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray proveedor = QStringLiteral(" PR-%1 ").arg(i * 7 % 9973).toUtf8();
        sqlite3_bind_text(art, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(art, 2, "Media res", -1, SQLITE_STATIC);
        sqlite3_bind_text(art, 3, proveedor.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(art);
        sqlite3_reset(art);
    }
    sqlite3_finalize(art);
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
        if (QByteArray(f.tipo) == "IN") {
            if (!CargarArticulos(db, id, f.lineas))
                return false;
            continue;
        }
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

const char *kLetras = " novecientos ochenta y siete mil seiscientos cincuenta y cuatro Pesos con 32/100";
const char *kEncabezado = "Entregar por la mañana";
const char *kFormaDePago = "Transferencia bancaria";

// The statement on one connection kept for the whole run, without SQLite's own lock (as the program's).
double Crudo(sqlite3 *db, const Factura &factura)
{
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN; DELETE FROM AUX_MV_CPTE WHERE USUARIO = 'Bench|crudo';", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, factura.insercion, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, factura.id, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, kLetras, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, kEncabezado, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 4, kFormaDePago, -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return t.nsecsElapsed() / 1e6;
}

double Nuestro(const char *factura, ResultadoBuffer &r)
{
    QElapsedTimer t;
    t.start();
    QString tc = QStringLiteral("FC");
    r = GeneraAuxiliarComprobante(tc, QString::fromLatin1(factura), kEstacion);
    return t.nsecsElapsed() / 1e6;
}

QString Lineas(const QString &usuario, const Factura &factura)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT %1, IMPORTEENLETRAS, ENCABEZADO, FORMADEPAGO FROM "
                                            "AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = ? ORDER BY ID")
                                 .arg(QLatin1String(factura.columnas)),
                             rs, 0, 1, {usuario, QString::fromLatin1(factura.tipo)});
    QString todo;
    for (; !rs.Eof(); rs.MoveNext())
        for (int c = 0; c < rs.FieldCount(); ++c)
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
    std::printf("Buffer de impresión de facturas de otros conceptos y de artículos (%d rondas alternadas), "
                "carga %s\n",
                rondas, qPrintable(apoyo_bench::Carga()));
    bool ok = true;
    // The baseline's bare connection, and one set up as every connection of the program is
    // (MotorSqlite::conectar): the same statement there tells what those settings cost a row.
    sqlite3 *db = nullptr, *desnuda = nullptr;
    for (sqlite3 **c : {&db, &desnuda})
        sqlite3_open_v2(apoyo_bench::ArchivoBench(dir).toUtf8().constData(), c,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteFunctions::Registrar(db);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    LargosDeclarados::Instalar(db);
    for (const Factura &f : kFacturas) {
        ResultadoBuffer r;
        const std::vector<apoyo_bench::Serie> s =
            apoyo_bench::Rondas(rondas, {[&] { return Crudo(db, f); }, [&] { return Nuestro(f.id, r); },
                                         [&] { return Crudo(desnuda, f); }});
        if (!r.Completo())
            std::fprintf(stderr, "El buffer quedó incompleto: %s\n", qPrintable(r.Resumen()));
        const QString nuestras = Lineas(kEstacion.identidad, f),
                      crudas = Lineas(QStringLiteral("Bench|crudo"), f);
        const bool iguales = r.Completo() && nuestras == crudas;
        std::printf(
            "%d líneas %s: INSERT ... SELECT (API de SQLite) %s; GeneraAuxiliarComprobante %s; líneas "
            "iguales: %s (%lld caracteres)\n",
            f.lineas, f.tipo, qPrintable(s[2].ms()), qPrintable(s[1].ms()), iguales ? "sí" : "NO",
            qlonglong(nuestras.size()));
        std::printf(
            "  el mismo INSERT ... SELECT en una conexión con los ajustes de las del programa (disparadores "
            "de largos, nuestra NOCASE): %s, %.1f µs más por fila; GeneraAuxiliarComprobante contra ella: "
            "%.2fx (informativo)\n",
            qPrintable(s[0].ms()), (s[0].mediana() - s[2].mediana()) * 1000 / f.lineas,
            apoyo_bench::Cociente(s[1], s[0]).mediana());
        ok &= apoyo_bench::Cifra(
            QStringLiteral("buffer de una factura de %1 líneas %2 / INSERT ... SELECT")
                .arg(f.lineas)
                .arg(QLatin1String(f.tipo)),
            apoyo_bench::Cociente(s[1], s[2]), 2.0,
            QStringLiteral("un INSERT ... SELECT escrito a mano de las mismas filas, por la API C de SQLite, "
                           "en una conexión desnuda"),
            iguales);
    }
    sqlite3_close(db);
    sqlite3_close(desnuda);
    gConexion.Desconectar();
    return ok ? 0 : 1;
}
