#pragma once

#include "ErrorSistema.h"
#include "LectorFilas.h"
#include "Recordset.h"
#include "TiposCampo.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// The suite's data-access component. SQL texts are written in SQL Server's dialect everywhere; this
// layer runs them on SQL Server or Oracle through ODBC, or on an embedded SQLite file, rewriting the
// dialect for SQLite. Reads raise ErrorSistema to the caller; Ejecutar leaves failures in the error
// list of Conexion() and returns false.
//
// The error list is emptied when Ejecutar, AbrirRecordset or an Update starts, so it only ever holds
// the last operation's errors. Constraint failures carry SQL Server's native numbers on every target
// (2627 duplicate key, or 2601 from a unique index on SQL Server; 547 reference or check, 515 NULL),
// followed, as SQL Server does, by an entry 3621 "Se terminó la instrucción.". Other SQLite failures:
// 208 unknown table, 207 unknown column, 102 syntax error.
//
// Values read: texts as QString, whole numbers as int (qlonglong when larger), amounts as double,
// BIT columns as bool, binary columns as QByteArray, NULL as an invalid QVariant. A date without time
// reads as QDate, a date with time as QDateTime (also for expressions such as MAX(FECHA) or
// GETDATE()). On SQLite, dates are stored as 'yyyy-mm-dd' or 'yyyy-mm-dd hh:mm:ss', and a day-first
// date text in the SQL ('14/12/26', '14/12/2026 10:30') is read as that date, as SQL Server does.

// One entry of the connection's error list.
struct ErrorConexion {
    long Number = 0;      // our error number (negative, HRESULT-like, as ADO reports)
    long NativeError = 0; // the server's own number: SQL Server's (2627 duplicate key, 547 reference...)
    QString Description;
    QString Source;
    QString SQLState;
};

class ColeccionErrores
{
public:
    int Count() const { return int(m_items.size()); }
    const ErrorConexion &Item(int i) const { return m_items.at(i); }
    void Clear() { m_items.clear(); }
    void Append(const ErrorConexion &e) { m_items.append(e); }
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    QVector<ErrorConexion> m_items;
};

class ConexionDatos;

// One statement of a request of several (ConexionDatos::EjecutarVarias), with the values of its "?"
// markers.
struct SentenciaLote {
    QString sql;
    QVariantList parametros;
};

// The live connection, with the ADO-like settings the start-up sets and the error list read after
// Ejecutar.
class ConexionAdo
{
public:
    int CommandTimeout = 30; // seconds
    int IsolationLevel = 0;  // 256 = read uncommitted
    QString DefaultDatabase;
    ColeccionErrores Errors;
};

class ConexionDatos
{
public:
    explicit ConexionDatos(const QString &nombreInstancia = QString());
    ~ConexionDatos();
    ConexionDatos(const ConexionDatos &) = delete;
    ConexionDatos &operator=(const ConexionDatos &) = delete;

    // Open from ConectarBase until Desconectar. A connection the server dropped stays open for the
    // program: its next statement, read or unit of work opens it again with the same settings and
    // session; only the statements of a unit of work cut by the loss fail until the unit is closed.
    bool Conectado() const;
    ConexionAdo &Conexion();

    // Server, database, login and password used by ConectarBase. A server "sqlite:<folder>" selects
    // the embedded file <folder>/<BaseDatos>.sqlite; a server beginning with "#" Oracle through ODBC;
    // any other SQL Server through ODBC.
    QString ServidorBase() const;
    void setServidorBase(const QString &v);
    QString BaseDatos() const;
    void setBaseDatos(const QString &v);
    QString UsuarioBase() const;
    void setUsuarioBase(const QString &v);
    QString ClaveBase() const;
    void setClaveBase(const QString &v);

    // Connection text of the same database (contains "oracle" on Oracle). Never carries the password.
    QString CadenaConexion() const;
    QString AtributoConexion() const;
    void AsignaAtributoConexion(const QString &v);

    // Opens the connection, choosing its engine (SQLite file or ODBC) from the server; Conectado()
    // then tells the outcome, the error list says why. With `pedirDatos` the operator is first asked
    // for the connection data through the installed asker (it may change server, database and login);
    // a cancelled question leaves the connection closed without a message.
    bool ConectarBase(bool pedirDatos = false, int modo = 3, const QString &cadena = QString(),
                      bool flag = true, bool mostrarErrores = false);
    void Desconectar();

    // Who asks the operator for the connection data (the start-up installs its login window); it
    // returns false when the operator cancels. Without one, ConectarBase uses the values it has.
    using PedidoDatos = std::function<bool(ConexionDatos &)>;
    static void FijarPedidoDatos(PedidoDatos pedido);
    static const PedidoDatos &PedidoDatosActual();

    // Opens `sql` into `rs`, positioned on the first row (EOF when none). Values in `parametros` bind
    // to "?" markers in order. The text must be one statement: a second one is refused before
    // anything runs. Raises ErrorSistema on failure.
    void AbrirRecordset(const QString &sql, Recordset &rs, int cursor = Cursor::SoloAdelante,
                        int bloqueo = Bloqueo::SoloLectura, const QVariantList &parametros = {});
    void CerrarRecordset(Recordset &rs);
    // Reads `lecturas` (each one statement) ahead, in one request on SQL Server and one after the other
    // elsewhere: an AbrirRecordset, read-only, of the same text and values then takes its rows from
    // there, once, instead of asking the database: a task's reads known beforehand (a document's lines,
    // its VAT) cost one round trip. When the reads fail nothing is kept, and each AbrirRecordset runs
    // and fails as ever. The rows not taken are dropped by OlvidarLecturas, the next AnticiparLecturas
    // and Desconectar. Raises nothing and leaves the error list empty.
    void AnticiparLecturas(const QVector<SentenciaLote> &lecturas);
    void OlvidarLecturas();

    // Runs one statement or a batch separated by CR LF / CR (with the script runner, the only
    // operation that runs several statements of one text). Returns false on the first failure, which
    // is left in Conexion().Errors (earlier statements of the batch stay done).
    bool Ejecutar(const QString &sql, long *filasAfectadas = nullptr, const QVariantList &parametros = {});
    // Runs `sentencias`, each one statement, in their order: on SQL Server in as few requests as its
    // limit of values per request allows (one round trip for a unit of work's writes), elsewhere one
    // after the other. Every statement is read and checked, as Ejecutar reads one, before the first is
    // sent: a refused one leaves them all unsent. False on the first failure, left in Conexion().Errors,
    // with its place in *fallida (through FreeTDS, which does not tell which statement of a request
    // failed, the place of the request's first). On SQL Server the statements after it in its request
    // may have run: the caller runs them inside a unit of work that a failure undoes.
    bool EjecutarVarias(const QVector<SentenciaLote> &sentencias, int *fallida = nullptr);

    // A row of `tabla` whose `columnaClave` equals `valor` exists (or, with a non-empty condition,
    // a row meeting it). A given recordset is left open on that row. Raises ErrorSistema.
    bool ExisteRegistro(const QString &tabla, const QString &valor, const QString &columnaClave,
                        Recordset *rs = nullptr, int tipoClave = 8, const QString &condicion = QString(),
                        bool flag = true);
    // That column of the row; empty text when none. Raises ErrorSistema.
    QVariant BuscarValor(const QString &tabla, const QString &valor, const QString &columna,
                         const QString &columnaClave, int tipoClave = 8, const QString &condicion = QString(),
                         bool flag = true, bool *encontrado = nullptr);

    // A SQL literal: marker "'" quoted text with apostrophes doubled; "@" a number (raises ErrorSistema
    // for a text that is not a number; an empty text gives NULL).
    QString ValorSQL(const QVariant &valor, const QString &marcador = QStringLiteral("'")) const;
    // The date literal of the connected target: 'yyyy-mm-dd' on SQLite, 'yyyymmdd' on SQL Server.
    QString LiteralFecha(const QDate &fecha) const;
    QString LiteralFechaHora(const QDateTime &fechaHora) const;

    // Forward-only read for our own layers (the report engine): runs one statement in SQL Server's
    // dialect with `parametros` bound to its "?" markers (dates and times as the target keeps them)
    // and leaves `lector` before its first row. False with the reason in *error; raises nothing.
    bool LeerFilas(const QString &sql, const QVariantList &parametros, LectorFilas &lector, QString *error);
    // The columns of a table or view as the database spells them; empty when there is none.
    QStringList CamposDeTabla(const QString &tabla);
    // The columns of the tables and views named in `objetos` (compared without regard to case; empty:
    // every one), from the database's catalogue in one read (INFORMATION_SCHEMA on SQL Server, the
    // schema on SQLite). False, with the reason in *error and nothing read, when the connection is
    // closed, when another result is still open on it, or on a target whose catalogue is not read
    // (Oracle). Raises nothing and leaves the error list alone.
    bool LeerCatalogo(QVector<ColumnaCatalogo> &columnas, QString *error, const QStringList &objetos = {});

    // A second connection to the same database, for a read that stays open while the program goes on
    // using this one (a lookup list read while its window is up): SQL Server answers one statement
    // at a time on a connection, so a statement sent here meanwhile would fail there. It is opened on
    // first use with this connection's server, database, login and connection text, takes its command
    // time-out and isolation level at every call, and is closed with this one. Null, with the reason
    // in *error, when this connection is closed or the second one cannot be opened.
    ConexionDatos *ConexionLectura(QString *error = nullptr);

private:
    // The unit of work (Transaccion.h) lives in its connection: whether one is open, and the one road
    // by which its BEGIN, COMMIT and ROLLBACK pass the dialect check.
    friend class Transaccion;
    enum class PasoUnidad { Inicio, Confirmacion, Deshacer };
    bool EjecutarDeLaUnidad(PasoUnidad paso);
    bool m_unidadAbierta = false;

    struct Datos;
    std::unique_ptr<Datos> d;
};
