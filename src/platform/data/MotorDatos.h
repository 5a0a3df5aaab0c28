#pragma once

#include "TiposCampo.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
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

    // The connection is closing: the statement goes, no more rows.
    virtual void soltar() = 0;

protected:
    QVector<ColumnaMotor> m_columnas;

private:
    std::shared_ptr<RegistroCursores> m_registro;
};
