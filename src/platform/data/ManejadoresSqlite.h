#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// SQLite's handles, each owned by one type that lets it go when it goes: whatever way a read or a write
// ends (an early return, a raised ErrorSistema, a statement that leaves a cache), no statement is left
// unfinalized or finalized twice and no file stays open. Only these types call sqlite3_finalize and
// sqlite3_close_v2.
//
//   int rc = SQLITE_OK;
//   const Sqlite::Sentencia st = Sqlite::Prepara(h, "SELECT name FROM pragma_table_info(?1)", &rc);
//   if (!st)
//       return ...; // rc says why (SQLITE_OK: the text held no statement)
//   sqlite3_bind_text(st.get(), 1, ...);
//
// A file's handle that several owners share (an engine and its twins) is a std::shared_ptr made from
// a Sqlite::Base, which keeps its deleter: the file closes when the last owner goes. Statements are
// finalized before their handle's last owner goes; should one outlive it, sqlite3_close_v2 closes the
// file when that statement is finalized.
namespace Sqlite
{

struct Finaliza {
    void operator()(sqlite3_stmt *st) const;
};
struct Cierra {
    void operator()(sqlite3 *h) const;
};

using Sentencia = std::unique_ptr<sqlite3_stmt, Finaliza>;
using Base = std::unique_ptr<sqlite3, Cierra>;

// Opens the file at `ruta` (UTF-8) with sqlite3_open_v2's `banderas`; *rc is SQLite's answer. A failed
// open may still give a handle, which holds the message (sqlite3_errmsg) until it goes.
Base Abre(const char *ruta, int banderas, int *rc);

// The statement of `texto`, up to its NUL; *rc, when asked, is SQLite's answer. None when SQLite
// refuses it, or with SQLITE_OK when the text holds only blanks or comments.
Sentencia Prepara(sqlite3 *h, const char *texto, int *rc = nullptr);
// The first statement of the `largo` bytes at `texto`, the same way, with in *resto where the next one
// begins: a text of several statements is prepared and run one statement at a time.
Sentencia PreparaPrimera(sqlite3 *h, const char *texto, int largo, const char **resto, int *rc);

} // namespace Sqlite
