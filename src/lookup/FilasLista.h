#pragma once

#include <QColor>
#include <QString>
#include <QVector>

// The rows of a lookup list: plain texts by column, and a colour and a check mark per row. They are
// kept in blocks of a fixed number of rows, so that a list growing to 100,000 rows while it is shown
// never moves what it already holds, and a block's cells can be handed whole (shared, not copied) to
// another thread. No widgets and no model here.
class FilasLista
{
public:
    static constexpr int kFilasBloque = 4096;

    int Filas() const { return m_filas; }
    int Columnas() const { return m_columnas; }
    const QString &Celda(int fila, int columna) const
    {
        return m_bloques[fila / kFilasBloque].columnas[columna][fila % kFilasBloque];
    }
    // Sets a cell; a column beyond the last one is added to every row, empty.
    void PonCelda(int fila, int columna, const QString &texto);
    char Marca(int fila) const { return m_bloques[fila / kFilasBloque].marcas[fila % kFilasBloque]; }
    void PonMarca(int fila, char marca)
    {
        m_bloques[fila / kFilasBloque].marcas[fila % kFilasBloque] = marca;
    }
    void InvierteMarcas();
    const QColor &Color(int fila) const
    {
        return m_bloques[fila / kFilasBloque].colores[fila % kFilasBloque];
    }

    // Appends rows: their cells by column (all of one length), colours and marks (shorter ones are
    // filled with none).
    void Agrega(QVector<QVector<QString>> columnas, const QVector<QColor> &colores,
                const QVector<char> &marcas);
    // The cells of rows [desde, hasta), which lie in one block, by column; shared with the block when
    // they are the whole of it.
    QVector<QVector<QString>> CeldasDelBloque(int desde, int hasta) const;
    // A column's cells block by block (shared), for a sort worked out on another thread.
    QVector<QVector<QString>> ColumnaPorBloques(int columna) const;
    // The rows in a new order: orden[i] is the old row that goes to place i.
    void Reordena(const QVector<int> &orden);
    void Limpia();

private:
    struct Bloque {
        QVector<QVector<QString>> columnas;
        QVector<QColor> colores;
        QVector<char> marcas;
    };
    Bloque NuevoBloque() const;
    Bloque &BloqueConLugar();

    QVector<Bloque> m_bloques; // every one full but the last
    int m_filas = 0;
    int m_columnas = 0;
};

// A cell of a column given block by block.
inline const QString &CeldaDeBloques(const QVector<QVector<QString>> &bloques, int fila)
{
    return bloques[fila / FilasLista::kFilasBloque][fila % FilasLista::kFilasBloque];
}
