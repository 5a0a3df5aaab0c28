#pragma once

#include "MotorDatos.h"

#include <QString>

class QSqlError;

// The ODBC engine: SQL Server through FreeTDS (or another driver the installation names), Oracle,
// and the SQLite ODBC driver, through Qt's ODBC driver.
class MotorOdbc final : public MotorDatos
{
public:
    enum class Servidor { SqlServer, Oracle, Sqlite };

    // Opens the connection text (which holds the password: it is not kept). `destino` names the
    // database and server in a failure's message. Null with *fallo when it does not connect.
    static std::unique_ptr<MotorDatos> conectar(const QString &textoOdbc, Servidor servidor,
                                                int segundosLogin, const QString &destino, FalloMotor *fallo);
    ~MotorOdbc() override;

    // The failure a driver reported, in the suite's numbers. `sqlite`: the SQLite ODBC driver, whose
    // own codes map as the SQLite engine maps them.
    static FalloMotor fallo(const QSqlError &err, bool sqlite);

    std::optional<QString> paraMotor(const QString &sql, FalloMotor *fallo) const override;
    bool loteEntero(const QStringList &sentencias) const override;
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
    QString literalFecha(const QDate &fecha) const override;
    QString literalFechaHora(const QDateTime &fechaHora) const override;

private:
    MotorOdbc(const QString &nombreQt, Servidor servidor);

    QString m_nombreQt;
    Servidor m_servidor;
    int m_aislamientoAplicado = 0;
};
