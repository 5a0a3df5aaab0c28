#pragma once

#include "ErroresNativos.h"
#include "LecturaOdbc.h"
#include "ManejadoresOdbc.h"
#include "MotorDatos.h"

#include <QHash>
#include <QString>

// The ODBC engine: SQL Server through FreeTDS (or another driver the installation names), Oracle, and
// the SQLite ODBC driver, on the driver manager's own handles (unixODBC, ODBC 3).
//
// The connection text reaches the driver as it is given (SQLDriverConnect), whatever its values hold
// and however long it is. Every statement goes in one request to the server, forward only and
// read-only, with the command time-out of the moment: a text without values as a plain batch of the
// session (settings, units of work and temporary tables outlive it), a statement with values as one
// parameterized call (FreeTDS's sp_executesql), its values declared by type and fixed size so that
// the server keeps one plan per statement (ValoresOdbc.h).
class MotorOdbc final : public MotorDatos
{
public:
    enum class Servidor { SqlServer, Oracle, Sqlite };

    // Opens the connection text (which holds the password: it is not kept). Null when it does not
    // connect, with *fallo holding the driver's number and text.
    static std::unique_ptr<MotorDatos> conectar(const QString &textoOdbc, Servidor servidor,
                                                int segundosLogin, FalloMotor *fallo);
    ~MotorOdbc() override;

    // The failure a driver reported in its diagnostic records, in the suite's numbers. `sqlite`: the
    // SQLite ODBC driver, whose own codes map as the SQLite engine maps them. A statement that waited
    // past `segundos` says so and names the statement; so does one that lost the connection.
    static FalloMotor fallo(const QVector<ErroresNativos::Diagnostico> &registros, bool sqlite, int segundos,
                            const QString &sql);

    // What ajustar sends to SQL Server to bring the session to `segundos` and `aislamiento` from what
    // it has (`segundosAplicados`, `aislamientoAplicado`; -1 when never set): how long a statement may
    // wait for a lock, and the isolation level.
    static QStringList TextosDeAjuste(int segundos, int aislamiento, int segundosAplicados,
                                      int aislamientoAplicado);

    std::optional<QString> paraMotor(const QString &sql, ReglasSqlServer::Remitente remitente,
                                     FalloMotor *fallo) const override;
    bool loteEntero(const QStringList &sentencias) const override;
    void ajustar(int segundos, int aislamiento) override;
    std::unique_ptr<CursorMotor> abrir(const QString &sql, const QVariantList &parametros,
                                       FalloMotor *fallo) override;
    bool ejecutar(const QString &sql, const QVariantList &parametros, long *filas,
                  FalloMotor *fallo) override;
    bool ejecutarVarias(const QStringList &textos, const QVector<QVariantList> &valores, int *fallida,
                        FalloMotor *fallo) override;
    bool abrirVarios(const QStringList &textos, const QVector<QVariantList> &valores,
                     const PorResultado &porResultado, int *fallida, FalloMotor *fallo) override;
    bool actualizar(FilasRecordset &filas, int fila, const QVector<CambioCampo> &cambios, bool alta,
                    const QString &sql, FalloMotor *fallo) override;
    bool borrar(FilasRecordset &filas, int fila, const QString &sql, FalloMotor *fallo) override;
    QStringList camposDeTabla(const QString &tabla) override;
    std::optional<QVector<ColumnaCatalogo>> catalogo(const QStringList &objetos, FalloMotor *fallo) override;
    bool perdida() const override;
    QString literalFecha(const QDate &fecha) const override;
    QString literalFechaHora(const QDateTime &fechaHora) const override;

private:
    MotorOdbc(Odbc::Entorno entorno, Odbc::Conexion conexion, Servidor servidor);

    // Runs `sql` with `valores` bound on a statement of its own, in one request; the statement stands
    // on its first result, holding the values. Empty with *fallo when it fails.
    Odbc::Sentencia correr(const QString &sql, const QVariantList &valores, FalloMotor *fallo);
    // The statements as one request's text (each ended by its semicolon) and their values in order.
    static QString UnaPeticion(const QStringList &textos, const QVector<QVariantList> &valores,
                               QVariantList *todos);
    // Runs it and reads every result to the end; adds the rows its statements changed to *filas, as
    // far as the server told them: *contadas is false when it told none (SET NOCOUNT ON, in the
    // session's options or in a trigger).
    bool correrEntera(const QString &sql, const QVariantList &valores, long *filas, FalloMotor *fallo,
                      bool *contadas = nullptr);
    // The rows of a statement already run (or of a catalogue call) as a cursor; null, with *fallo
    // told, when a statement before the rows failed.
    std::unique_ptr<CursorMotor> cursorDe(Odbc::Sentencia h, const QString &sql, FalloMotor *fallo);
    // The column `columna` of the rows `sql` gives for `tabla` (its one "?"), of the first schema (the
    // first column) that holds it: a catalogue read. Empty when there is none or the read fails.
    QStringList nombresDeUnEsquema(std::unique_ptr<CursorMotor> cursor, int columna);
    QStringList nombresDeUnEsquema(const QString &sql, const QString &tabla);
    // Oracle: the driver's own catalogue call for the primary key (true) or the columns of `tabla`.
    QStringList catalogoDelDriver(const QString &tabla, bool clave);
    FalloMotor falloDe(const QVector<ErroresNativos::Diagnostico> &registros, const QString &sql) const;
    // The WHERE that finds the recordset row in its table by the table's key, with the key's values.
    bool condicionClave(const FilasRecordset &filas, int fila, const QString &tabla, QString *condicion,
                        QVariantList *valores, FalloMotor *fallo);
    QStringList claveDe(const QString &tabla);

    // In this order: the connection goes before its environment.
    Odbc::Entorno m_entorno;
    Odbc::Conexion m_conexion;
    Servidor m_servidor;
    int m_segundos = 30; // the command time-out of the moment (0: no limit)
    int m_segundosAplicados = -1;
    int m_aislamientoAplicado = -1;
    mutable bool m_perdida = false;
    mutable bool m_preguntaPerdida = true; // the driver tells whether its connection is dead
    QHash<QString, QStringList> m_claves;  // key columns by upper-cased table name
    ModoLecturaOdbc m_modoLectura;         // how this driver's rows are read best
};
