#include "PreparadasSqlite.h"

#include <cstring>
#include <sqlite3.h>

namespace
{

// True when the `largo` bytes at `resto` hold another statement (blanks and comments are not).
bool HayOtraSentencia(sqlite3 *h, const char *resto, qsizetype largo)
{
    const char *fin = resto + largo;
    while (resto && resto < fin) {
        int rc = SQLITE_OK;
        const char *siguiente = nullptr;
        if (Sqlite::PreparaPrimera(h, resto, int(fin - resto), &siguiente, &rc) || rc != SQLITE_OK)
            return true;
        resto = siguiente;
    }
    return false;
}

} // namespace

PreparadasSqlite::PreparadasSqlite(sqlite3 *h, std::shared_ptr<quint64> esquema)
    : m_h(h), m_esquema(std::move(esquema))
{
}

PreparadasSqlite::Preparacion PreparadasSqlite::Prepara(const QString &texto)
{
    Preparacion p;
    p.sentencia = m_cache.sacar(texto);
    // Unless a twin changed the schema since it was described: its columns may have changed.
    if (p.sentencia && p.sentencia->esquema == *m_esquema)
        return p;
    p.sentencia.reset();
    const QByteArray q = texto.toUtf8();
    const char *resto = nullptr;
    Sqlite::Sentencia st = Sqlite::PreparaPrimera(m_h, q.constData(), int(q.size()), &resto, &p.rc);
    if (p.rc != SQLITE_OK)
        p.contenido = Contenido::Rechazada;
    else if (!st)
        p.contenido = Contenido::Ninguna;
    else if (HayOtraSentencia(m_h, resto, q.constData() + q.size() - resto))
        p.contenido = Contenido::Varias;
    else
        p.sentencia = Preparada{std::move(st), {}, false, *m_esquema};
    return p;
}

void PreparadasSqlite::devolver(const QString &texto, Preparada s)
{
    // A statement described under an older schema is not kept: its columns may have changed.
    if (m_cerrada || s.esquema != *m_esquema)
        return;
    sqlite3_reset(s.st.get());
    sqlite3_clear_bindings(s.st.get());
    m_cache.poner(texto, std::move(s));
}

void PreparadasSqlite::cerrar()
{
    m_cache.vaciar();
    m_cerrada = true;
}

bool PreparadasSqlite::trasEjecutar(sqlite3_stmt *st)
{
    const char *sql = sqlite3_sql(st);
    while (sql && (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n'))
        ++sql;
    if (!sql || sqlite3_stmt_readonly(st))
        return false;
    for (const char *orden : {"CREATE", "ALTER", "DROP"})
        if (sqlite3_strnicmp(sql, orden, int(std::strlen(orden))) == 0) {
            m_cache.vaciar();
            ++*m_esquema;
            return true;
        }
    return false;
}
