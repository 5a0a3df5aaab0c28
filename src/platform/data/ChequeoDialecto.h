#pragma once

#include "Hallazgo.h"
#include "ReglasSqlServer.h"

#include <QString>
#include <functional>
#include <optional>

// Every statement the program sends is SQL Server's dialect; only the embedded SQLite engine rewrites
// it. A statement written in SQLite's own dialect (IFNULL, LIMIT, ||...) would pass every test here
// and fail at a customer, so the SQLite engine first looks for SQLite-only constructs, read on the
// statement's tokens (never inside literals, bracketed or quoted names, or comments), and refuses the
// statement or logs a warning and runs it, as the mode of SQL Server's rules says (ReglasSqlServer.h).
// The constructs are a table in ChequeoDialecto.cpp. The same check refuses what SQL Server itself
// refuses and SQLite lets pass (too many parameters, a column twice in ORDER BY, a column neither
// grouped nor summed up: LimitesSqlServer.h), and transaction statements sent by anyone but the
// connection's unit of work (Transaccion.h). Every text that reaches it is recorded in a test run
// (RegistroSentencias.h).
namespace ChequeoDialecto
{

// The first construct of `sql` that SQL Server does not read, or none.
// `tieneColumna`, when given, says whether the database has a table or view with a column (names in
// upper case, without brackets): a name SQL Server reads as a column of a source is no alias used out
// of place, which the text alone cannot tell (LecturaConsultas.h, ColumnaDeTabla).
std::optional<Hallazgo>
Buscar(const QString &sql, const std::function<bool(const QString &, const QString &)> &tieneColumna = {});

// The text of the error or warning: the construct, what to write instead and the statement.
QString Descripcion(const Hallazgo &h, const QString &sql);

// What the SQLite engines call for each statement text before the rewrite, with what Buscar found in
// it and whether EsDeTransaccion (both looked for once per text: the engine keeps them for a text sent
// again): true when it may run;
// false, with the reason in *motivo (and SQL Server's error number in *nativo), when the mode refuses
// it (a warning is logged once per text otherwise). `remitente` says who sends it: a transaction
// statement passes only from the connection's unit of work. The text is recorded on every call.
bool AdmitirBuscado(const QString &sql, const std::optional<Hallazgo> &h, bool deTransaccion,
                    ReglasSqlServer::Remitente remitente, QString *motivo, long *nativo = nullptr);

// A statement that begins, commits, undoes or marks a transaction (BEGIN TRAN, COMMIT, ROLLBACK,
// SAVE TRAN). Only the unit of work sends them: from anyone else the check treats them as a construct
// it refuses, so that no unit of work nests unseen inside another.
bool EsDeTransaccion(const QString &sql);

} // namespace ChequeoDialecto
