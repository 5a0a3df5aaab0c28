#pragma once

#include "MotorDatos.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

// The rows a recordset holds, as the engine gave them: one 16-byte cell per value (a number in
// place, a text or binary as a slice of one byte arena, a QVariant only for what an ODBC driver or
// an assignment gave), converted to the program's value type only when read. Buffers keep their
// capacity across opens of the same recordset.
class FilasRecordset
{
public:
    struct Celda {
        TipoCelda tipo = TipoCelda::Nulo;
        quint32 largo = 0;
        union {
            qint64 i;
            double d;
            quint32 pos; // arena offset (Texto, Binario) or index of variantes (Variante)
        } v{0};
    };

    // Columns of the result, then rows read from the cursor one by one.
    void ponerColumnas(const QVector<ColumnaMotor> &columnas);
    void leerFila(const CursorMotor &cursor);
    // For an engine that fills a row itself: the cells of a new last row, and a slice of the arena.
    Celda *nuevaFila();
    quint32 guardar(QByteArrayView b);
    // The types of expression columns, from what their first row holds.
    void tiposDeExpresiones();

    int columnas() const { return int(m_columnas.size()); }
    int filas() const { return m_filas; }
    const ColumnaMotor &columna(int c) const { return m_columnas[c]; }
    const CampoInfo &campo(int c) const { return m_columnas[c].info; }
    int indice(const QString &nombre) const; // -1 when absent; case-insensitive

    const Celda &celda(int fila, int col) const { return m_celdas[qsizetype(fila) * columnas() + col]; }
    QByteArrayView bytes(const Celda &x) const
    {
        return QByteArrayView(m_arena.constData() + x.v.pos, x.largo);
    }
    QVariant valor(int fila, int col) const;

    // Writing back what the database stored or what the program assigned.
    void ponerVariante(int fila, int col, const QVariant &v);
    void ponerEntero(int fila, int col, qint64 v);
    void ponerReal(int fila, int col, double v);
    void ponerBytes(int fila, int col, TipoCelda tipo, QByteArrayView b);
    void ponerNulo(int fila, int col);

    void agregarFila();
    void quitarFila(int fila);
    void limpiar();

private:
    Celda &celdaEscribible(int fila, int col) { return m_celdas[qsizetype(fila) * columnas() + col]; }

    QVector<ColumnaMotor> m_columnas;
    QHash<QString, int> m_indice;          // upper-cased name
    mutable QHash<QString, int> m_pedidos; // name as asked, -1 for one the result lacks
    QVector<Celda> m_celdas;
    QByteArray m_arena;
    QVector<QVariant> m_variantes;
    int m_filas = 0;
};
