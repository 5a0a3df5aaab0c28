// A T-SQL batch with any text: tokenized, split into statements, checked for SQLite's dialect (with the
// table's columns to ask), rewritten for SQLite, and each statement run on an in-memory database that carries
// our T-SQL functions and a small table, as the data layer runs the suite's statements on the embedded
// engine. A function given extreme arguments answers NULL or an error, never an overflow or gigabytes of
// memory; a run ends after a bounded amount of work.

#include "ChequeoDialecto.h"
#include "EntornoFuzz.h"
#include "LecturaConsultas.h"
#include "ManejadoresSqlite.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"

#include <sqlite3.h>

namespace
{

// Statements may not reach files: no ATTACH (nor VACUUM INTO, which attaches), no extensions.
int Autoriza(void *, int accion, const char *, const char *, const char *, const char *)
{
    return accion == SQLITE_ATTACH || accion == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

int Interrumpe(void *pasos)
{
    return ++*static_cast<int *>(pasos) > 2000 ? 1 : 0;
}

void Ejecuta(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *resto = utf8.constData();
    const char *fin = resto + utf8.size();
    for (int sentencias = 0; resto < fin && sentencias < 8; ++sentencias) {
        const char *siguiente = nullptr;
        int rc = SQLITE_OK;
        const Sqlite::Sentencia st = Sqlite::PreparaPrimera(db, resto, int(fin - resto), &siguiente, &rc);
        if (rc != SQLITE_OK || !siguiente)
            return;
        for (int filas = 0; st && filas < 200 && sqlite3_step(st.get()) == SQLITE_ROW; ++filas)
            for (int c = 0; c < sqlite3_column_count(st.get()); ++c)
                (void)sqlite3_column_text(st.get(), c);
        if (siguiente == resto)
            return;
        resto = siguiente;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString lote = EntornoFuzz::Texto(data, size);
    (void)SqlDialect::Tokenizar(lote);
    (void)SqlDialect::ResolverPrefijoAdmin(lote);

    int rc = SQLITE_OK;
    const Sqlite::Base base = Sqlite::Abre(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
    sqlite3 *db = base.get();
    if (rc != SQLITE_OK)
        EntornoFuzz::Falla("sin base en memoria");
    if (!SqliteFunctions::Registrar(db))
        EntornoFuzz::Falla("las funciones no se registraron");
    // Texts and blobs as large as a report's field may be, not more.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 16);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE T(A INTEGER, B TEXT COLLATE NOCASE, C REAL, D TEXT);"
                 "INSERT INTO T VALUES(1,'uno',1.5,'2026-03-01'),(-2,'Dos  ',NULL,'2026-03-01 10:30:00'),"
                 "(9223372036854775807,'',-1e300,'31/12/49');",
                 nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, Autoriza, nullptr);
    int pasos = 0;
    sqlite3_progress_handler(db, 1000, Interrumpe, &pasos);
    // The check asks the table's columns as the embedded engine answers it; the statement runs as the
    // engine rewrites it, a caption before "=" after AS first.
    const auto tieneColumna = [](const QString &tabla, const QString &columna) {
        return tabla == QLatin1String("T") && QStringList{"A", "B", "C", "D"}.contains(columna);
    };
    for (const QString &sentencia : SqlDialect::DividirLote(lote)) {
        (void)ChequeoDialecto::Buscar(sentencia, tieneColumna);
        (void)ChequeoDialecto::ExpresionDeItem(sentencia);
        Ejecuta(db, SqlDialect::ASqlite(ChequeoDialecto::TitulosConAs(sentencia)));
    }
    return 0;
}
