/*
 * Rows live in blocks of kFilasBloque: row r sits at offset r % kFilasBloque of block r /
 * kFilasBloque, and a block's row count is the size of its marks. Agrega fills the last block
 * before opening another, so only the last can be short. When the column count grows, every block
 * gets all m_columnas columns, padded with empty cells.
 */
#include "FilasLista.h"

void FilasLista::Limpia()
{
    m_bloques.clear();
    m_filas = 0;
    m_columnas = 0;
}

// Capacity for a full block is reserved up front, so filling it never reallocates its vectors.
FilasLista::Bloque FilasLista::NuevoBloque() const
{
    Bloque b;
    b.columnas.resize(m_columnas);
    for (QVector<QString> &c : b.columnas)
        c.reserve(kFilasBloque);
    b.colores.reserve(kFilasBloque);
    b.marcas.reserve(kFilasBloque);
    return b;
}

FilasLista::Bloque &FilasLista::BloqueConLugar()
{
    if (m_bloques.isEmpty() || m_bloques.last().marcas.size() == kFilasBloque)
        m_bloques.append(NuevoBloque());
    return m_bloques.last();
}

// Columns come by value so that their cells can be moved in. For example, a last block of 4000
// rows and 200 new rows take 96 rows there and open a block for the other 104. Missing colours and
// marks become an invalid colour and 0.
void FilasLista::Agrega(QVector<QVector<QString>> columnas, const QVector<QColor> &colores,
                        const QVector<char> &marcas)
{
    const int nuevas = columnas.isEmpty() ? 0 : int(columnas.first().size());
    if (columnas.size() > m_columnas) {
        m_columnas = int(columnas.size());
        for (Bloque &b : m_bloques)
            for (int c = int(b.columnas.size()); c < m_columnas; ++c)
                b.columnas.append(QVector<QString>(b.marcas.size()));
    }
    for (int i = 0; i < nuevas;) {
        Bloque &b = BloqueConLugar();
        const int hasta = qMin(nuevas, i + kFilasBloque - int(b.marcas.size()));
        for (int c = 0; c < m_columnas; ++c) {
            QVector<QString> &destino = b.columnas[c];
            if (c < columnas.size())
                for (int k = i; k < hasta && k < columnas[c].size(); ++k)
                    destino.append(std::move(columnas[c][k]));
            // Pads a short or absent column with empty cells to the block's new row count.
            destino.resize(b.marcas.size() + hasta - i);
        }
        for (int k = i; k < hasta; ++k) {
            b.colores.append(colores.value(k));
            b.marcas.append(marcas.value(k));
        }
        i = hasta;
    }
    m_filas += nuevas;
}

// The row must already exist; only the column count can grow here.
void FilasLista::PonCelda(int fila, int columna, const QString &texto)
{
    if (columna >= m_columnas) {
        m_columnas = columna + 1;
        for (Bloque &b : m_bloques)
            b.columnas.resize(m_columnas, QVector<QString>(b.marcas.size()));
    }
    m_bloques[fila / kFilasBloque].columnas[columna][fila % kFilasBloque] = texto;
}

void FilasLista::InvierteMarcas()
{
    for (Bloque &b : m_bloques)
        for (char &m : b.marcas)
            m = m ? 0 : 1;
}

// A range covering a whole block returns the block's own vectors, shared; any other range copies
// its slice.
QVector<QVector<QString>> FilasLista::CeldasDelBloque(int desde, int hasta) const
{
    const Bloque &b = m_bloques[desde / kFilasBloque];
    const int inicio = desde % kFilasBloque;
    QVector<QVector<QString>> celdas;
    celdas.reserve(m_columnas);
    for (const QVector<QString> &c : b.columnas)
        celdas << (inicio == 0 && hasta - desde == c.size() ? c : c.mid(inicio, hasta - desde));
    return celdas;
}

QVector<QVector<QString>> FilasLista::ColumnaPorBloques(int columna) const
{
    QVector<QVector<QString>> bloques;
    for (const Bloque &b : m_bloques)
        bloques << b.columnas.value(columna, QVector<QString>(b.marcas.size()));
    return bloques;
}

// `orden` must list each existing row once, since the row count is kept as it is.
void FilasLista::Reordena(const QVector<int> &orden)
{
    QVector<Bloque> nuevos;
    for (int desde = 0; desde < orden.size(); desde += kFilasBloque) {
        const int filas = qMin(kFilasBloque, int(orden.size()) - desde);
        Bloque b = NuevoBloque();
        for (int k = 0; k < filas; ++k) {
            const int viejo = orden[desde + k];
            // Read, not moved: a block shared with a search index is not copied whole for it.
            const Bloque &v = std::as_const(m_bloques)[viejo / kFilasBloque];
            const int i = viejo % kFilasBloque;
            for (int c = 0; c < m_columnas; ++c)
                b.columnas[c].append(v.columnas[c][i]);
            b.colores.append(v.colores[i]);
            b.marcas.append(v.marcas[i]);
        }
        nuevos.append(std::move(b));
    }
    m_bloques = std::move(nuevos);
}
