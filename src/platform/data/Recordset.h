#pragma once

#include "FilasRecordset.h"
#include "TiposCampo.h"
#include "ValorCampo.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

// Cursor and lock codes the callers pass: (0, 1) read-only, (2, 3) updatable.
namespace Cursor
{
constexpr int SoloAdelante = 0;
constexpr int Dinamico = 2;
} // namespace Cursor
namespace Bloqueo
{
constexpr int SoloLectura = 1;
constexpr int Optimista = 3;
} // namespace Bloqueo

class CursorMotor;
class EnlaceRecordset;
struct FalloMotor;

// The rows of one statement, all read at the open, so that a read-only recordset still answers
// BOF, EOF, MoveFirst, MoveLast, RecordCount and GetRows as the suite's callers expect. Values stay
// in the engine's own types until Valor asks for them.
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool Abierto() const;
    bool Bof() const;
    bool Eof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    long RecordCount() const;

    int FieldCount() const;
    const CampoInfo &Campo(int index) const;
    int IndiceCampo(const QString &name) const; // -1 when absent; case-insensitive
    // Value of the current row, read as the caller asks (toString(), toDouble()...) or taken as a
    // QVariant: Null (invalid) for NULL. It is read where it is asked for, never kept past the
    // recordset's Close. Unknown field or no current row raises ErrorSistema (3265 / 3021, as the suite
    // knows them).
    ValorCampo Valor(int index) const
    {
        // Inline while the recordset is read (open, on a row, no edit pending): a read loop asks for
        // every value of every row.
        if (m_leidas && uint(index) < uint(m_leidas->columnas()))
            return m_leidas->valorCampo(m_fila, index);
        return valorFueraDeLectura(index);
    }
    ValorCampo Valor(const QString &name) const;
    ValorCampo operator[](const QString &name) const { return Valor(name); }

    // Rows from the current one to the end, row by row; leaves the recordset at EOF.
    QVector<QVector<QVariant>> GetRows();

    // Updatable recordsets (cursor 2, lock 3) on a statement over one table.
    void AddNew();
    void AsignarValor(const QString &name, const QVariant &value);
    void Update();
    void Delete();

    void Close();

private:
    friend class ConexionDatos;
    // Reads every row of `cursor`; `enlace` (the connection) serves AddNew, Update and Delete.
    bool cargar(CursorMotor &cursor, EnlaceRecordset *enlace, bool actualizable, const QString &sqlMotor,
                FalloMotor *fallo);

    ValorCampo valorFueraDeLectura(int index) const;
    // Sets m_leidas and m_fila from the state; every change of the state ends with it.
    void leer();
    class AlTerminar;

    struct Datos;
    std::unique_ptr<Datos> d;
    const FilasRecordset *m_leidas = nullptr; // the rows, while the current one is read
    FilasRecordset::Fila m_fila;
};
