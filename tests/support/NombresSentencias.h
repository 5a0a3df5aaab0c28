#pragma once

#include "ManejadoresSqlite.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <optional>

struct sqlite3;

// The company-database names a statement uses, as SQLite itself resolves them on a database built from
// db/schema.sql: the tables and views it reads or writes and the columns of theirs it names. A column
// counts only where the statement spells it (a "*" reads every column but names none), and only at the
// statement's own level (what a view reads inside itself is the view's business).
class NombresSentencias
{
public:
    struct Nombre {
        QString objeto;  // as the schema spells it
        QString columna; // empty: the object alone (an insert's table, a COUNT(*))
        bool operator==(const Nombre &o) const = default;
    };

    NombresSentencias();
    ~NombresSentencias();
    NombresSentencias(const NombresSentencias &) = delete;
    NombresSentencias &operator=(const NombresSentencias &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // The names of a statement (or a batch) in SQL Server's dialect. None, with the reason in *error,
    // when SQLite does not compile it on the schema: a statement wrong on purpose, one for the
    // statistics database, or one that names what the schema lacks.
    std::optional<QVector<Nombre>> De(const QString &sql, QString *error);
    // The columns of a table or view of the schema, upper-cased; empty when there is none.
    QStringList Columnas(const QString &objeto) const;

private:
    QTemporaryDir m_dir;
    Sqlite::Base m_base;
    sqlite3 *m_db = nullptr;
    QString m_error;
};
