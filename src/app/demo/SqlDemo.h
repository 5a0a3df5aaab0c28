#pragma once

#include "ErrorSistema.h"

#include <QString>
#include <sqlite3.h>

namespace EmpresaDemo
{

// Runs the demo generator's own statements (no outside text reaches them); a failure raises ErrorSistema
// with SQLite's message.
inline void Ejecuta(sqlite3 *db, const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        const QString m = QString::fromUtf8(msg ? msg : "");
        sqlite3_free(msg);
        throw ErrorSistema(1, m);
    }
}

} // namespace EmpresaDemo
