#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The suite writes every statement in SQL Server's dialect. On the embedded SQLite target the
// data-access layer passes each statement through this rewrite, built on a small tokenizer so that
// string literals, bracketed and quoted names and comments are never touched.
namespace SqlDialect
{

struct Token {
    enum Tipo { Espacio, Comentario, Texto, Corchete, Comillas, Palabra, Numero, Simbolo };
    Tipo tipo = Simbolo;
    QString texto;
};

QVector<Token> Tokenizar(const QString &sql);

// The statement as SQLite must read it: TOP n / TOP (n) / TOP 100 PERCENT become LIMIT, table hints
// (with(nolock) and the bare (nolock)) go away, "dbo." and the "@Admin_" prefix are dropped,
// ISNULL( becomes IFNULL(, N'..' becomes '..', "+" between texts becomes "||", CONVERT/CAST to
// dates and the date-part functions get their type or part as a text argument for our functions,
// LEFT(/RIGHT( call our functions (both are SQLite keywords), BEGIN/COMMIT/ROLLBACK TRAN are
// spelled out. One statement per call: split batches first with DividirLote.
QString ASqlite(const QString &sql);

// The "@Admin_" prefix resolved for any target: the suite's administration objects live in the
// same database here.
QString ResolverPrefijoAdmin(const QString &sql);

// Splits a T-SQL batch into its statements: at ";" and at line breaks (CR LF, CR or LF) that are
// followed by the first word of a new statement, outside literals, comments and parentheses.
// Blank pieces are dropped.
QStringList DividirLote(const QString &sql);

// True when the text is exactly one statement, as a read must be: one piece for DividirLote and, in
// a query or a procedure call, no word that begins another statement outside parentheses.
bool UnaInstruccion(const QString &sql);

} // namespace SqlDialect
