#pragma once

#include "TiposCampo.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

class CursorMotor;
class ConexionDatos;

// A forward-only read of one statement's rows, for our own layers (the report engine): the caller
// steps with Siguiente() and reads the current row, and nothing of the rows already passed is kept.
// Resolve column indexes once with Indice() and read by index. Values are read straight from the
// engine and converted only when asked: Valor() gives what Recordset::Valor gives (dates as QDate or
// QDateTime, BIT as bool, NULL as an invalid QVariant); the typed readers skip the QVariant.
class LectorFilas
{
public:
    LectorFilas();
    ~LectorFilas();
    LectorFilas(LectorFilas &&) noexcept;
    LectorFilas &operator=(LectorFilas &&) noexcept;

    bool Abierto() const;
    int Columnas() const;
    const CampoInfo &Campo(int c) const;
    int Indice(const QString &nombre) const; // -1 when absent; case-insensitive

    // Moves to the next row: false at the end, or on a failure that Error() then tells.
    bool Siguiente();
    const QString &Error() const { return m_error; }

    // The current row.
    bool EsNulo(int c) const;
    QVariant Valor(int c) const;
    qint64 Entero(int c) const;       // 0 for NULL; a decimal rounds
    double Real(int c) const;         // 0 for NULL
    QString Texto(int c) const;       // empty for NULL
    QDateTime FechaHora(int c) const; // invalid for NULL or what is not a date; a day at 00:00

    // Releases the statement; also done by the destructor and at the end of the rows.
    void Cerrar();

private:
    friend class ConexionDatos;
    std::unique_ptr<CursorMotor> m_cursor;
    QString m_error;
};
