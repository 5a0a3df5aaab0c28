#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Every statement the program sends is SQL Server's dialect; only the embedded SQLite engine rewrites
// it. A statement written in SQLite's own dialect (IFNULL, LIMIT, ||...) would pass every test here
// and fail at a customer, so the SQLite engine first looks for SQLite-only constructs, read on the
// statement's tokens (never inside literals, bracketed or quoted names, or comments), and refuses the
// statement (tests, demo) or logs a warning and runs it (production: a customer's SQLite file keeps
// working). The constructs are a table in ChequeoDialecto.cpp. The same check refuses what SQL Server
// itself refuses and SQLite lets pass (too many parameters, a column twice in ORDER BY, a column
// neither grouped nor summed up: LimitesSqlServer.h), and transaction statements sent by anyone but
// the transaction helper (Transaccion.h).
namespace ChequeoDialecto
{

// A construct SQL Server does not read, found in a statement.
struct Hallazgo {
    QString construccion; // as the table names it: "IFNULL(", "LIMIT", "||"
    QString enTsql;       // what SQL Server reads instead: "ISNULL(", "TOP n", "+"
    long nativo = 102;    // SQL Server's error for it (102: syntax)
    bool deSqlite = true; // SQLite's own dialect; false: a rule of SQL Server that SQLite does not keep
};

// The first construct of `sql` that SQL Server does not read, or none.
std::optional<Hallazgo> Buscar(const QString &sql);

// The text of the error or warning: the construct, what to write instead and the statement.
QString Descripcion(const Hallazgo &h, const QString &sql);

enum class Modo {
    Aviso,    // logs a warning once per statement text and runs it
    Estricto, // refuses the statement with the data layer's error
};

// The process-wide mode. At first use it is read from the environment variable SUITE_DIALECTO
// ("estricto" or "aviso"); without it, Aviso.
Modo ModoActual();
void FijarModo(Modo modo);

// What the SQLite engine calls for each statement text before the rewrite: true when it may run;
// false, with the reason in *motivo (and SQL Server's error number in *nativo), when the mode refuses
// it. Also records the text (see below).
bool Admitir(const QString &sql, QString *motivo, long *nativo = nullptr);
// The same for a text whose construct was already looked for with Buscar (a text sent again): the mode
// and the records apply as in Admitir, without reading the text again.
bool AdmitirBuscado(const QString &sql, const std::optional<Hallazgo> &h, QString *motivo,
                    long *nativo = nullptr);

// A statement that begins, commits, undoes or marks a transaction (BEGIN TRAN, COMMIT, ROLLBACK,
// SAVE TRAN). Only the transaction helper sends them: from anyone else the check treats them as a
// construct it refuses, so that no unit of work nests unseen inside another.
bool EsDeTransaccion(const QString &sql);

// While alive, the transaction statements this thread sends are the transaction helper's own.
class DeLaTransaccion
{
public:
    DeLaTransaccion();
    ~DeLaTransaccion();
    DeLaTransaccion(const DeLaTransaccion &) = delete;
    DeLaTransaccion &operator=(const DeLaTransaccion &) = delete;
};

// A rule broken that the statement's text does not show (a transaction begun inside another, a
// transaction statement sent outside the helper): logged and, in a test run, listed beside the
// statement list (see below), so that the review fails even where the caller swallowed the refusal.
void RegistrarFalta(const QString &descripcion);

// The statement list of a test run: when the environment variable SUITE_REGISTRO_SENTENCIAS names a
// folder, every distinct statement text that reached Admitir is written, at the end of the process,
// to a file of its own in that folder (one text per line, line breaks inside a text as "\n"), so
// that a test can check what the whole suite sent.
QString ArchivoRegistro();                        // this process's file, empty when nothing is recorded
QStringList LeerRegistro(const QString &carpeta); // every text of every file in the folder
QStringList LeerFaltas(const QString &carpeta);   // every rule broken (RegistrarFalta) in the folder
QString LineaRegistro(const QString &sql);        // a text as one line of the file, and back
QString TextoDeLinea(const QString &linea);

// While alive, statements of this thread are not recorded: for tests that send a SQLite-only text on
// purpose to see it refused.
class SinRegistro
{
public:
    SinRegistro();
    ~SinRegistro();
    SinRegistro(const SinRegistro &) = delete;
    SinRegistro &operator=(const SinRegistro &) = delete;
};

// While alive, collects the statement texts of this thread that reach the check, in order: a test
// asserts the text a procedure sends.
class Escucha
{
public:
    Escucha();
    ~Escucha();
    Escucha(const Escucha &) = delete;
    Escucha &operator=(const Escucha &) = delete;
    const QStringList &textos() const { return m_textos; }

private:
    friend bool AdmitirBuscado(const QString &, const std::optional<Hallazgo> &, QString *, long *);
    QStringList m_textos;
    Escucha *m_anterior;
};

} // namespace ChequeoDialecto
