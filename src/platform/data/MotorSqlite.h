#pragma once

#include "MotorDatos.h"
#include "TextosSqlite.h"

#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class PreparadasSqlite;

// The SQLite engine: the company file opened through SQLite's C API with our T-SQL functions and
// collation, statements rewritten from SQL Server's dialect, values read in the type SQLite stored.
// The file's handle, its statements and its recordsets belong to the thread that opened it (SQLite's
// own lock is off): every call that reaches the handle is refused from another thread.
class MotorSqlite final : public MotorDatos
{
public:
    // Opens an existing file. Null with *fallo when it cannot.
    static std::unique_ptr<MotorDatos> conectar(const QString &archivo, const QString &base,
                                                FalloMotor *fallo);
    ~MotorSqlite() override;

    // Binds one value the way our files store it: dates as ISO texts, Booleans as 0/1. With `textos`,
    // a text's UTF-8 is kept there and bound without SQLite's own copy: the caller keeps `textos` until
    // the statement has run and its bindings are cleared.
    static int vincular(sqlite3_stmt *st, int i, const QVariant &v,
                        std::vector<QByteArray> *textos = nullptr);

    std::optional<QString> paraMotor(const QString &sql, ReglasSqlServer::Remitente remitente,
                                     FalloMotor *fallo) const override;
    void ajustar(int segundos, int aislamiento) override;
    std::unique_ptr<CursorMotor> abrir(const QString &sql, const QVariantList &parametros,
                                       FalloMotor *fallo) override;
    bool ejecutar(const QString &sql, const QVariantList &parametros, long *filas,
                  FalloMotor *fallo) override;
    bool actualizar(FilasRecordset &filas, int fila, const QVector<CambioCampo> &cambios, bool alta,
                    const QString &sql, FalloMotor *fallo) override;
    bool borrar(FilasRecordset &filas, int fila, const QString &sql, FalloMotor *fallo) override;
    QStringList camposDeTabla(const QString &tabla) override;
    std::optional<QVector<ColumnaCatalogo>> catalogo(const QStringList &objetos, FalloMotor *fallo) override;
    std::unique_ptr<MotorDatos> gemelo() override;
    QString literalFecha(const QDate &fecha) const override;
    QString literalFechaHora(const QDateTime &fechaHora) const override;

private:
    MotorSqlite(std::shared_ptr<sqlite3> h, std::shared_ptr<quint64> esquema, std::thread::id hilo);
    // True on the handle's thread; elsewhere false, with *fallo filled in and the broken rule logged.
    bool enSuHilo(FalloMotor *fallo) const;
    // A text that is not one statement, run statement by statement.
    bool ejecutarCadaUna(const QString &sql, const QVariantList &parametros, long *filas, FalloMotor *fallo);
    // After each statement run: what a schema change asks of the connection.
    void trasEjecutar(sqlite3_stmt *st);

    // The file's handle, shared with the engine's twins; closed when the last of them goes, after each
    // one let its own statements go.
    std::shared_ptr<sqlite3> m_dueno;
    sqlite3 *m_h;
    std::thread::id m_hilo;                         // the one that opened the handle
    std::shared_ptr<quint64> m_esquema;             // schema changes of the handle, counted by every twin
    mutable TextosSqlite m_textos;                  // program texts checked and rewritten
    std::shared_ptr<PreparadasSqlite> m_preparadas; // statements kept prepared, by text
};
