#pragma once

class ConexionDatos;

// One unit of work on a connection: what it writes is committed whole or not at all. The program opens
// every transaction through it, on every engine; the dialect check refuses transaction statements from
// anyone else.
//
// One unit at a time on a connection. SQL Server counts BEGIN TRANSACTION (@@TRANCOUNT): an inner
// COMMIT only lowers the count and commits nothing, and an inner ROLLBACK undoes the outer unit's work
// too, after which the outer statements commit one by one and its own COMMIT fails; SQLite refuses the
// inner BEGIN. So a unit begun while another is open on the same connection (a script run from inside a
// buffer fill, say) is a programming error: it does not begin, the connection's error list says why, the
// outer unit goes on untouched, and in a test run it is listed for the statement review.
//
// A statement that fails inside the unit ends it: on a batch-aborting error (a conversion error, a
// deadlock, 1205) SQL Server has already rolled the whole transaction back, and whatever ran after it
// would commit statement by statement. The caller stops at the first failure, calls Deshacer, and tells
// the operator.
//
//   Transaccion t(gConexion);
//   if (!t.Iniciada()) ... report: gConexion.Conexion().Errors says why
//   ... each statement; on the first failure: t.Deshacer(), report
//   if (!t.Confirmar()) ... report (nothing stays)
//
// A unit begun on a connection the server had dropped begins on a new one (see ConexionDatos).
//
// A unit neither confirmed nor undone is undone when the object goes.
class Transaccion
{
public:
    explicit Transaccion(ConexionDatos &cx);
    ~Transaccion();
    Transaccion(const Transaccion &) = delete;
    Transaccion &operator=(const Transaccion &) = delete;

    // The unit began and is still open.
    bool Iniciada() const { return m_abierta; }
    // Commits the unit. False when it could not (it is then undone): the commit's error stays in the
    // connection's error list. A commit whose answer was lost with the connection may have been made:
    // its error says that whether the unit was recorded is not known.
    bool Confirmar();
    // Undoes the unit. The connection's error list keeps what it held: the failure that ended the unit,
    // not the rollback's answer (SQL Server may have rolled back already).
    void Deshacer();

    // A unit of this helper is open on the connection.
    static bool Abierta(const ConexionDatos &cx);

private:
    void Cierra();

    ConexionDatos &m_cx;
    bool m_abierta = false;
};
