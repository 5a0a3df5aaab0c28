#include "ManejadoresSqlite.h"

#include <sqlite3.h>

namespace Sqlite
{

void Finaliza::operator()(sqlite3_stmt *st) const
{
    sqlite3_finalize(st);
}

void Cierra::operator()(sqlite3 *h) const
{
    // The _v2 form never leaves a handle open: with a statement still unfinalized it closes the file
    // when that statement goes, where sqlite3_close would answer SQLITE_BUSY and keep it open for good.
    sqlite3_close_v2(h);
}

Base Abre(const char *ruta, int banderas, int *rc)
{
    sqlite3 *h = nullptr;
    *rc = sqlite3_open_v2(ruta, &h, banderas, nullptr);
    return Base(h);
}

Sentencia Prepara(sqlite3 *h, const char *texto, int *rc)
{
    sqlite3_stmt *st = nullptr;
    const int r = sqlite3_prepare_v2(h, texto, -1, &st, nullptr);
    if (rc)
        *rc = r;
    return Sentencia(st);
}

Sentencia PreparaPrimera(sqlite3 *h, const char *texto, int largo, const char **resto, int *rc)
{
    sqlite3_stmt *st = nullptr;
    *rc = sqlite3_prepare_v2(h, texto, largo, &st, resto);
    return Sentencia(st);
}

} // namespace Sqlite
