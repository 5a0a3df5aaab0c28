#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The SQL text builders: INSERT / UPDATE texts from (column, SQL literal) pairs and the condition
// list of a selection formula. They build text only; nothing here reads or writes the database.

struct CampoValor {
    QString Campo; // column name
    QString Valor; // the value already written as a SQL literal ('text', 12.5, Null)
};

// The one shared pair list; a caller builds one statement at a time.
extern QVector<CampoValor> gCamposValores;

// Adds (campo, literal of valor) to gCamposValores; with `nuevo` the list is started again. The value is
// written by ValorSQL with the marker ("'" text, "@" number): apostrophes inside stay, doubled. A value
// "NULL" in any case becomes Null.
void AgregaCampoValor(const QString &campo, const QString &valor, const QString &marcador, bool nuevo);

// Appends an UPDATE (actualizar) or an INSERT over `campos` to `sentencias`. An update condition without
// "WHERE" gets " WHERE " in front (in the caller's variable too). Unless mantenerCampos, `campos` is
// reset to one empty pair, so the next statement starts with AgregaCampoValor(..., true).
void ArmaSentenciaSQL(QVector<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
                      bool actualizar, QString &condicion, bool mantenerCampos = false);
// Same, for a condition the caller does not need back.
void ArmaSentenciaSQL(QVector<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
                      bool actualizar, const QString &condicion = QString(), bool mantenerCampos = false);

// Appends "(c1,c2) VALUES (v1,v2)" to `sql`; with `limpiar` the list is emptied.
void ArmaCamposValores(QString &sql, QVector<CampoValor> &campos, bool limpiar);

// field operator 'v0' connector field operator 'v1' ... (blank values after the first skipped with
// soloNoVacios; "connector field is null " appended with incluirNulos; the quote mark doubled inside
// values). An empty value list raises ErrorSistema to the caller, never a filter that lets all through.
QString ArmaCondicionLista(const QString &campo, const QString &operador, const QStringList &valores,
                           const QString &conector, const QString &comilla, bool incluirNulos,
                           bool soloNoVacios);

// A text as a LIKE pattern that finds it as it stands, the same on SQL Server and on SQLite: "%", "_"
// and "[" (a class of characters in SQL Server, a plain character in SQLite) are escaped with "\", and
// so is "\" itself. The condition names that escape: "campo LIKE ?" + EscapeLike().
QString TextoLiteralLike(const QString &texto);
QString EscapeLike();
