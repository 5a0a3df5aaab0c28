#pragma once

#include "ManejadoresSqlite.h"
#include "MotorDatos.h"
#include "Recientes.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

// Prepared statements kept by their text: a text the connection runs again is bound and stepped again
// without being parsed and planned anew, and a read's columns are described once. A statement in use
// (a read still open, a second read of the same text) is out of the cache; it comes back reset, without
// bindings, when its use ends. The texts used longest ago leave first, and a statement that leaves is
// finalized as it goes.
class PreparadasSqlite
{
public:
    // A statement of the connection, with what is known of it.
    struct Preparada {
        Sqlite::Sentencia st;
        QVector<ColumnaMotor> columnas; // of a read, once described
        bool descrita = false;
        quint64 esquema = 0; // the schema it was described under
    };

    // What a text holds for SQLite.
    enum class Contenido {
        Una,      // one statement
        Ninguna,  // blanks and comments only
        Varias,   // more than one statement
        Rechazada // SQLite could not prepare it
    };

    // `h` is the file's handle, owned by the engines that share this cache's `esquema`: the schema
    // changes of the handle, counted by every twin.
    PreparadasSqlite(sqlite3 *h, std::shared_ptr<quint64> esquema);

    struct Preparacion {
        std::optional<Preparada> sentencia; // the text's statement, when it holds one alone
        Contenido contenido = Contenido::Una;
        int rc = 0; // SQLite's answer for a refused text
    };

    // The statement of `texto`, kept or prepared now, out of the cache until devolver(); none when the
    // text holds no statement or more than one, or SQLite refuses it.
    Preparacion Prepara(const QString &texto);

    // A statement's use ended: it is kept for the next use of its text, unless the schema changed
    // meanwhile or the connection closed.
    void devolver(const QString &texto, Preparada s);

    // The connection closes: every statement goes, and none is kept from now on.
    void cerrar();

    // After a statement ran. One that changed the schema (CREATE, ALTER, DROP; then true): SQLite
    // prepares the kept statements again by itself, but their descriptions would be old, so none is
    // kept.
    bool trasEjecutar(sqlite3_stmt *st);

    quint64 esquema() const { return *m_esquema; }

private:
    sqlite3 *m_h;
    Recientes<Preparada> m_cache{128};
    bool m_cerrada = false;
    std::shared_ptr<quint64> m_esquema;
};
