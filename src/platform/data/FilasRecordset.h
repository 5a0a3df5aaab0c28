#pragma once

#include "MotorDatos.h"
#include "ValorCampo.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <bit>
#include <cstring>
#include <vector>

// A block of memory for a recordset's rows, taken from the blocks of recordsets closed earlier on the
// same thread when one of its size is there, and handed back to them when it goes (FilasRecordset.cpp).
class BloqueMemoria
{
public:
    BloqueMemoria() = default;
    explicit BloqueMemoria(size_t bytes); // at least `bytes`
    ~BloqueMemoria();
    BloqueMemoria(BloqueMemoria &&otro) noexcept;
    BloqueMemoria &operator=(BloqueMemoria &&otro) noexcept;
    char *datos() const { return m_datos; }
    size_t bytes() const { return size_t(1) << m_clase; }

private:
    char *m_datos = nullptr;
    int m_clase = 0; // 2^m_clase bytes
};

// The rows a recordset holds, as the engine gave them, converted to the program's value type only when
// read. Each value takes nine bytes: its kind, and eight that hold a number in place, a text's or a
// binary's place in a byte arena, or the index of a QVariant (what an ODBC driver or an assignment
// gave). Rows lie in blocks that double in size and never move, so a large result is written once,
// without the copies of a growing array, and a small one takes little; texts lie in arena blocks that
// never move either.
class FilasRecordset
{
public:
    // A new last row, filled column by column by the engine that reads it.
    class FilaNueva
    {
    public:
        void entero(int c, qint64 v)
        {
            m_tipos[c] = TipoCelda::Entero;
            std::memcpy(&m_valores[c], &v, sizeof v);
        }
        void real(int c, double v)
        {
            m_tipos[c] = TipoCelda::Real;
            std::memcpy(&m_valores[c], &v, sizeof v);
        }
        // A text (UTF-8) or a binary value.
        void bytes(int c, TipoCelda tipo, QByteArrayView b)
        {
            m_tipos[c] = tipo;
            m_valores[c] = m_filas->guardar(b);
        }
        // A value with no form of its own here (a time, a date with milliseconds).
        void variante(int c, const QVariant &v)
        {
            m_tipos[c] = TipoCelda::Variante;
            m_valores[c] = quint64(m_filas->m_variantes.size());
            m_filas->m_variantes.append(v);
        }

    private:
        friend class FilasRecordset;
        FilasRecordset *m_filas = nullptr;
        quint64 *m_valores = nullptr;
        TipoCelda *m_tipos = nullptr;
    };

    FilasRecordset();
    ~FilasRecordset();
    FilasRecordset(const FilasRecordset &) = delete;
    FilasRecordset &operator=(const FilasRecordset &) = delete;

    // Columns of the result, then rows read from the cursor one by one.
    void ponerColumnas(const QVector<ColumnaMotor> &columnas);
    void leerFila(const CursorMotor &cursor);
    // For an engine that fills a row itself; its values start as NULL.
    FilaNueva nuevaFila();
    // The types of expression columns, from what their first row holds.
    void tiposDeExpresiones();

    int columnas() const { return int(m_columnas.size()); }
    int filas() const { return m_filas; }
    const ColumnaMotor &columna(int c) const { return m_columnas[c]; }
    const CampoInfo &campo(int c) const { return m_columnas[c].info; }
    int indice(const QString &nombre) const; // -1 when absent; case-insensitive

    TipoCelda tipo(int fila, int col) const
    {
        const Lugar l = lugar(fila);
        return l.bloque->tipos[l.fila * columnas() + col];
    }
    // The value of an Entero, a Real, or a Texto or Binario value's bytes, as stored.
    qint64 entero(int fila, int col) const { return qint64(valorCrudo(fila, col)); }
    double real(int fila, int col) const
    {
        const quint64 v = valorCrudo(fila, col);
        double d;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    QByteArrayView bytes(int fila, int col) const { return Bytes(valorCrudo(fila, col)); }
    // One row's values and kinds, where they lie: they stay there until the rows are let go.
    struct Fila {
        const quint64 *valores = nullptr;
        const TipoCelda *tipos = nullptr;
    };
    Fila fila(int f) const
    {
        const Lugar l = lugar(f);
        const size_t i = size_t(l.fila) * size_t(columnas());
        return {l.bloque->valores + i, l.bloque->tipos + i};
    }
    // Inline: a read loop asks for every value of every row.
    ValorCampo valorCampo(Fila f, int col) const;
    ValorCampo valorCampo(int f, int col) const { return valorCampo(fila(f), col); }
    QVariant valor(int fila, int col) const { return valorCampo(fila, col).variante(); }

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
    // Rows of block b: kFilasPrimerBloque << b of them, from kFilasPrimerBloque * (2^b - 1) on.
    static constexpr int kFilasPrimerBloque = 16;
    struct BloqueFilas {
        BloqueMemoria memoria;
        quint64 *valores = nullptr;
        TipoCelda *tipos = nullptr; // after the values
    };
    struct Lugar {
        const BloqueFilas *bloque;
        int fila; // within the block
    };
    static int BloqueDe(int fila)
    {
        return int(std::bit_width(unsigned(fila / kFilasPrimerBloque) + 1u)) - 1;
    }
    Lugar lugar(int fila) const
    {
        const int b = BloqueDe(fila);
        return {&m_bloques[size_t(b)], fila - kFilasPrimerBloque * ((1 << b) - 1)};
    }
    quint64 valorCrudo(int fila, int col) const
    {
        const Lugar l = lugar(fila);
        return l.bloque->valores[l.fila * columnas() + col];
    }
    quint64 &valorEscribible(int fila, int col);
    TipoCelda &tipoEscribible(int fila, int col);

    // A text or binary value in the arena: one byte of length (255: four more follow), then the bytes.
    // The value kept in the row is the address of that length.
    quint64 guardar(QByteArrayView b);
    static QByteArrayView Bytes(quint64 v)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(quintptr(v));
        if (*p < 255)
            return QByteArrayView(reinterpret_cast<const char *>(p + 1), *p);
        quint32 largo;
        std::memcpy(&largo, p + 1, sizeof largo);
        return QByteArrayView(reinterpret_cast<const char *>(p + 5), largo);
    }

    QVector<ColumnaMotor> m_columnas;
    QHash<QString, int> m_indice;          // upper-cased name
    mutable QHash<QString, int> m_pedidos; // name as asked, -1 for one the result lacks
    std::vector<BloqueFilas> m_bloques;
    int m_filas = 0;
    std::vector<BloqueMemoria> m_arena; // the last one is being filled
    size_t m_arenaUsado = 0;            // bytes of it in use
    QVector<QVariant> m_variantes;
};

inline ValorCampo FilasRecordset::valorCampo(Fila f, int col) const
{
    const quint64 v = f.valores[col];
    const Clase clase = m_columnas[col].clase;
    switch (const TipoCelda t = f.tipos[col]) {
    case TipoCelda::Nulo:
        return ValorCampo();
    case TipoCelda::Entero:
        return ValorCampo::Entero(qint64(v), clase);
    case TipoCelda::Real: {
        double d;
        std::memcpy(&d, &v, sizeof d);
        return ValorCampo::Real(d, clase);
    }
    case TipoCelda::Texto:
    case TipoCelda::Binario:
        return ValorCampo::Bytes(t, Bytes(v), clase);
    case TipoCelda::Variante:
        return ValorCampo::Variante(m_variantes, qsizetype(v));
    }
    return ValorCampo();
}
