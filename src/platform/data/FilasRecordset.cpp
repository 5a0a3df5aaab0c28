#include "FilasRecordset.h"

#include <algorithm>

void FilasRecordset::ponerColumnas(const QVector<ColumnaMotor> &columnas)
{
    m_columnas = columnas;
    m_indice.clear();
    m_pedidos.clear();
    for (int c = 0; c < m_columnas.size(); ++c)
        m_indice.insert(m_columnas[c].info.Name.toUpper(), c);
}

int FilasRecordset::indice(const QString &nombre) const
{
    // A loop asks for the same names row after row: the name as written is looked up without
    // upper-casing it again.
    const auto visto = m_pedidos.constFind(nombre);
    if (visto != m_pedidos.constEnd())
        return visto.value();
    const int c = m_indice.value(nombre.toUpper(), -1);
    if (m_pedidos.size() < 256)
        m_pedidos.insert(nombre, c);
    return c;
}

FilasRecordset::Celda *FilasRecordset::nuevaFila()
{
    const qsizetype inicio = m_celdas.size();
    // Doubling by hand: growing a QList row by row costs a copy of everything read so far far too often.
    if (inicio + columnas() > m_celdas.capacity())
        m_celdas.reserve(std::max<qsizetype>({m_celdas.capacity() * 2, inicio + columnas(), 4096}));
    m_celdas.resize(inicio + columnas());
    ++m_filas;
    return m_celdas.data() + inicio;
}

quint32 FilasRecordset::guardar(QByteArrayView b)
{
    const quint32 pos = quint32(m_arena.size());
    if (m_arena.size() + b.size() > m_arena.capacity())
        m_arena.reserve(std::max<qsizetype>({m_arena.capacity() * 2, m_arena.size() + b.size(), 65536}));
    m_arena.append(b.data(), b.size());
    return pos;
}

void FilasRecordset::leerFila(const CursorMotor &cursor)
{
    const int n = columnas();
    Celda *x = nuevaFila();
    for (int c = 0; c < n; ++c, ++x) {
        x->tipo = cursor.tipo(c);
        switch (x->tipo) {
        case TipoCelda::Entero:
            x->v.i = cursor.entero(c);
            break;
        case TipoCelda::Real:
            x->v.d = cursor.real(c);
            break;
        case TipoCelda::Texto:
        case TipoCelda::Binario: {
            const QByteArrayView b = cursor.bytes(c);
            x->largo = quint32(b.size());
            x->v.pos = guardar(b);
            break;
        }
        case TipoCelda::Variante:
            x->v.pos = quint32(m_variantes.size());
            m_variantes.append(cursor.variante(c));
            break;
        case TipoCelda::Nulo:
            break;
        }
    }
}

void FilasRecordset::tiposDeExpresiones()
{
    if (m_filas == 0)
        return;
    for (int c = 0; c < columnas(); ++c) {
        if (m_columnas[c].clase != Clase::Auto)
            continue;
        CampoInfo &info = m_columnas[c].info;
        switch (celda(0, c).tipo) {
        case TipoCelda::Entero:
            info.Type = TipoCampo::Integer;
            info.DefinedSize = 4;
            break;
        case TipoCelda::Real:
            info.Type = TipoCampo::Double;
            info.DefinedSize = 8;
            break;
        case TipoCelda::Binario:
            info.Type = TipoCampo::LongVarBinary;
            break;
        default:
            break;
        }
    }
}

QVariant FilasRecordset::valor(int fila, int col) const
{
    const Celda &x = celda(fila, col);
    const Clase clase = m_columnas[col].clase;
    switch (x.tipo) {
    case TipoCelda::Nulo:
        return QVariant();
    case TipoCelda::Entero:
        return ValorEntero(x.v.i, clase);
    case TipoCelda::Real:
        return ValorReal(x.v.d, clase);
    case TipoCelda::Texto:
        return ValorTexto(m_arena.constData() + x.v.pos, x.largo, clase);
    case TipoCelda::Binario:
        return QVariant(QByteArray(m_arena.constData() + x.v.pos, x.largo));
    case TipoCelda::Variante:
        return m_variantes[x.v.pos];
    }
    return QVariant();
}

void FilasRecordset::ponerVariante(int fila, int col, const QVariant &v)
{
    Celda &x = celdaEscribible(fila, col);
    if (!v.isValid() || v.isNull()) {
        x.tipo = TipoCelda::Nulo;
        return;
    }
    x.tipo = TipoCelda::Variante;
    x.v.pos = quint32(m_variantes.size());
    m_variantes.append(v);
}

void FilasRecordset::ponerEntero(int fila, int col, qint64 v)
{
    Celda &x = celdaEscribible(fila, col);
    x.tipo = TipoCelda::Entero;
    x.v.i = v;
}

void FilasRecordset::ponerReal(int fila, int col, double v)
{
    Celda &x = celdaEscribible(fila, col);
    x.tipo = TipoCelda::Real;
    x.v.d = v;
}

void FilasRecordset::ponerBytes(int fila, int col, TipoCelda tipo, QByteArrayView b)
{
    const quint32 pos = guardar(b);
    Celda &x = celdaEscribible(fila, col);
    x.tipo = tipo;
    x.largo = quint32(b.size());
    x.v.pos = pos;
}

void FilasRecordset::ponerNulo(int fila, int col)
{
    celdaEscribible(fila, col).tipo = TipoCelda::Nulo;
}

void FilasRecordset::agregarFila()
{
    nuevaFila();
}

void FilasRecordset::quitarFila(int fila)
{
    m_celdas.remove(qsizetype(fila) * columnas(), columnas());
    --m_filas;
}

void FilasRecordset::limpiar()
{
    // Capacity stays: a recordset opened again in a loop reuses its buffers.
    m_columnas.clear();
    m_indice.clear();
    m_pedidos.clear();
    m_celdas.resize(0);
    m_arena.resize(0);
    m_variantes.clear();
    m_filas = 0;
}
