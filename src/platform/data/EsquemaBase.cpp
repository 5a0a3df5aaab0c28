/*
 * Creates a new SQLite database file by running a schema script on it, and finds the folder that
 * holds those scripts. CarpetaEsquemas gives the folder, and the caller passes the script's path
 * to CrearBase. CrearBase registers the connection functions before running the script, and runs
 * the whole script inside one transaction. On any failure it removes the file it created and
 * reports the reason.
 */
#include "EsquemaBase.h"

#include "ManejadoresSqlite.h"
#include "SqliteFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace EsquemaBase
{

QString CarpetaEsquemas()
{
    // The variable is used only when schema.sql is really there; otherwise the search goes on to
    // the next place.
    const QString env = qEnvironmentVariable("SUITE_SOURCE_DIR");
    if (!env.isEmpty() && QFileInfo::exists(env + QStringLiteral("/db/schema.sql")))
        return env + QStringLiteral("/db");
#ifdef SUITE_SOURCE_DIR
    const QString fuente = QStringLiteral(SUITE_SOURCE_DIR);
    if (QFileInfo::exists(fuente + QStringLiteral("/db/schema.sql")))
        return fuente + QStringLiteral("/db");
#endif
    // The last fallback is returned without checking that it exists.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("db"));
}

bool CrearBase(const QString &archivo, const QString &esquema, QString *error)
{
    // `error` may be null; fallar always returns false, so each failure is a plain `return
    // fallar(...)`.
    auto fallar = [&](const QString &motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    // An existing file is refused, so a database is never overwritten or mixed with a new schema.
    if (QFileInfo::exists(archivo))
        return fallar(QStringLiteral("La base de datos %1 ya existe.").arg(archivo));
    QFile f(esquema);
    if (!f.open(QIODevice::ReadOnly))
        return fallar(QStringLiteral("No se puede leer el esquema %1.").arg(esquema));
    const QByteArray sql = f.readAll();
    // Creates any missing parent folders. Its result is not checked: if it fails, the open below
    // fails instead.
    QDir().mkpath(QFileInfo(archivo).absolutePath());

    int rc = SQLITE_OK;
    Sqlite::Base base =
        Sqlite::Abre(archivo.toUtf8().constData(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
    sqlite3 *db = base.get();
    if (rc != SQLITE_OK) {
        // Read while the connection is still held, before base.reset().
        const QString motivo = QString::fromUtf8(sqlite3_errmsg(db));
        base.reset();
        QFile::remove(archivo);
        return fallar(QStringLiteral("No se puede crear la base de datos %1: %2").arg(archivo, motivo));
    }
    // Registered before the script runs, so the script can use the functions and collation.
    SqliteFunctions::Registrar(db);
    char *msg = nullptr;
    // sqlite3_exec runs every statement in the script; wrapping them in BEGIN and COMMIT makes the
    // script all or nothing.
    rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, &msg);
    QString motivo;
    if (rc != SQLITE_OK) {
        // msg is set only when the script or COMMIT failed; if BEGIN failed, msg stays null and
        // the connection's message is used.
        motivo = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_free(msg);
    // The connection is closed before the file is removed.
    base.reset();
    if (rc != SQLITE_OK) {
        QFile::remove(archivo);
        return fallar(QStringLiteral("Error en el esquema %1: %2").arg(esquema, motivo));
    }
    return true;
}

} // namespace EsquemaBase
