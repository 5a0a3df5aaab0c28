#pragma once

#include "ErrorSistema.h"
#include "ReglasSqlServer.h"
#include "TiposCampo.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <set>

// Inside the data layer: what ConexionDatos asks of the engine it chose at connection time (SQLite
// through its C API, or a server through ODBC). Engines return results with their failure; the
// façade turns a failure into an entry of the error list and, where the operation raises, an
// ErrorSistema.

// A failure as the engine saw it, already in the numbers the suite's callers test.
struct FalloMotor {
    long numero = 0; // ADO-like number (negative)
    long nativo = 0; // SQL Server's own number on every target (2627 duplicate key, 547 reference...)
    QString descripcion;
    QString estado; // SQLSTATE when the driver gives one
};

// A column of a statement's result.
struct ColumnaMotor {
    CampoInfo info;
    Clase clase = Clase::Auto;
    QString tabla;   // base table the column comes from, empty for expressions or when unknown
    QString columna; // its column there
};

class CursorMotor;
class FilasRecordset;

// The cursors a connection has open, so that closing the connection first releases their statements.
struct RegistroCursores {
    std::set<CursorMotor *> abiertos;
    void soltarTodos();
};

// One running statement, read forward only. The value accessors read the current row, straight from
// the engine, with no copy: text and binary bytes stay valid until the next call to siguiente().
class CursorMotor
{
public:
    explicit CursorMotor(std::shared_ptr<RegistroCursores> registro);
    virtual ~CursorMotor();
    CursorMotor(const CursorMotor &) = delete;
    CursorMotor &operator=(const CursorMotor &) = delete;

    const QVector<ColumnaMotor> &columnas() const { return m_columnas; }

    // Moves to the next row: true on a row; false at the end, or on failure with *fallo filled in.
    virtual bool siguiente(FalloMotor *fallo) = 0;
    virtual TipoCelda tipo(int c) const = 0;
    virtual qint64 entero(int c) const = 0;
    virtual double real(int c) const = 0;
    virtual QByteArrayView bytes(int c) const = 0; // TEXT as UTF-8, or binary
    virtual QVariant variante(int c) const = 0;    // engines that read values as QVariant (ODBC)

    // The value as the program reads it, by the column's class.
    QVariant valor(int c) const;
    // Appends the current row to a recordset's rows.
    virtual void volcarFila(FilasRecordset &filas) const;

    // The connection is closing: the statement goes, no more rows.
    virtual void soltar() = 0;

    // True while the statement may still give rows: from the open until the last row was read, the
    // read failed or the statement was let go. The connection is busy with it meanwhile (see
    // UnResultadoALaVez).
    virtual bool pendiente() const = 0;

    // The statement as the program wrote it, for the message of another statement refused meanwhile.
    const QString &texto() const { return m_texto; }
    void fijarTexto(const QString &texto) { m_texto = texto; }

protected:
    QVector<ColumnaMotor> m_columnas;

private:
    std::shared_ptr<RegistroCursores> m_registro;
    QString m_texto;
};

// A field of a recordset row to write, its value already in the form its column stores.
struct CambioCampo {
    int columna = 0;
    QVariant valor;
};

// The engine a connection chose when it opened. Statements reach it in SQL Server's dialect after
// paraMotor(); one call runs one statement.
class MotorDatos
{
public:
    MotorDatos();
    virtual ~MotorDatos();
    MotorDatos(const MotorDatos &) = delete;
    MotorDatos &operator=(const MotorDatos &) = delete;

    // The statement as this target reads it; none, with *fallo, when this target refuses the text (the
    // SQLite targets refuse SQLite's own dialect in strict mode: SQL Server would not read it; and a
    // transaction statement unless the connection's unit of work sends it).
    virtual std::optional<QString> paraMotor(const QString &sql, ReglasSqlServer::Remitente remitente,
                                             FalloMotor *fallo) const = 0;
    // True when a batch must reach the server whole (T-SQL variables live only inside their batch).
    virtual bool loteEntero(const QStringList &sentencias) const;
    // The connection's command time-out (seconds) and isolation level (ADO's numbers), applied
    // before the next statement.
    virtual void ajustar(int segundos, int aislamiento) = 0;

    virtual std::unique_ptr<CursorMotor> abrir(const QString &sql, const QVariantList &parametros,
                                               FalloMotor *fallo) = 0;
    // Runs the statement; adds the rows it changed to *filas.
    virtual bool ejecutar(const QString &sql, const QVariantList &parametros, long *filas,
                          FalloMotor *fallo) = 0;
    // Runs statements already read by paraMotor, each with its values, in their order: in one request
    // where the target takes several statements in one (SQL Server), else one after the other. False on
    // the first failure, with *fallo and the place of the statement that failed in *fallida; on SQL
    // Server the statements after it in the request may have run (the caller's unit of work is undone).
    virtual bool ejecutarVarias(const QStringList &textos, const QVector<QVariantList> &valores, int *fallida,
                                FalloMotor *fallo);

    // Reads statements already read by paraMotor, each with its values, in their order: in one request
    // where the target answers several results to one (SQL Server), else one after the other. Each
    // statement's rows go to `porResultado` (which reads them all; false, with *fallo, when it could
    // not). False on the first failure, with *fallo and the failed statement's place in *fallida.
    using PorResultado = std::function<bool(CursorMotor &, int, FalloMotor *)>;
    virtual bool abrirVarios(const QStringList &textos, const QVector<QVariantList> &valores,
                             const PorResultado &porResultado, int *fallida, FalloMotor *fallo);

    // Writes one recordset row (a new one when `alta`) with its changed fields, read from `sql`, and
    // leaves in the row what the database stored.
    virtual bool actualizar(FilasRecordset &filas, int fila, const QVector<CambioCampo> &cambios, bool alta,
                            const QString &sql, FalloMotor *fallo) = 0;
    virtual bool borrar(FilasRecordset &filas, int fila, const QString &sql, FalloMotor *fallo) = 0;

    virtual QStringList camposDeTabla(const QString &tabla) = 0;
    // The columns of the tables and views named in `objetos` (upper-cased; empty: every one), read from
    // the catalogue in one pass. None, with *fallo, on a target whose catalogue is not read (Oracle) or
    // when the read fails.
    virtual std::optional<QVector<ColumnaCatalogo>> catalogo(const QStringList &objetos,
                                                             FalloMotor *fallo) = 0;

    // A second engine on the same database that needs no new login, or none when this target must
    // open a connection of its own for it (see ConexionDatos::ConexionLectura).
    virtual std::unique_ptr<MotorDatos> gemelo();
    // The connection to the server was lost (the network, a VPN or the server cut it): nothing more goes
    // through it. An embedded file never loses it.
    virtual bool perdida() const;
    // The statement of this connection whose rows are still pending, or none.
    const CursorMotor *resultadoPendiente() const;

    // Date literals of this target.
    virtual QString literalFecha(const QDate &fecha) const = 0;
    virtual QString literalFechaHora(const QDateTime &fechaHora) const = 0;

protected:
    // Cursors still open when the engine closes lose their statements first.
    std::shared_ptr<RegistroCursores> m_cursores;
};

// The failure of a statement the dialect check refused, with the check's reason and the number SQL
// Server gives the same refusal (102 for a construct it cannot parse).
FalloMotor FalloDialecto(const QString &motivo, long nativo = 102);

// SQL Server answers one statement at a time on a connection: FreeTDS has no MARS, and a statement
// sent while another's rows are still pending fails there (SQLSTATE 24000). SQLite and other drivers
// allow it, so a program that overlaps two statements would pass every test and fail at a customer.
// Before each statement the data layer asks this: true when `motor` has no pending result, or when
// the mode lets it pass (ReglasSqlServer.h: strict refuses, with *fallo filled in; otherwise a warning
// goes to the log, once per pair of texts, and the statement runs). `sql` is the statement about to be
// sent, as the program wrote it.
bool UnResultadoALaVez(const MotorDatos &motor, const QString &sql, FalloMotor *fallo);

// What an open recordset needs of its connection for AddNew, Update and Delete: the engine of the
// moment (null once closed) and the error list a failure goes to.
class EnlaceRecordset
{
public:
    virtual MotorDatos *motorAbierto() = 0;
    virtual void limpiarErrores() = 0;
    // Records the failure and returns the error to raise.
    virtual ErrorSistema registrar(const FalloMotor &fallo) = 0;

protected:
    ~EnlaceRecordset() = default;
};
