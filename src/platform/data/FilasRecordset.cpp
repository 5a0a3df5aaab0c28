#include "FilasRecordset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <new>

namespace
{
// Arena blocks double from 4 KB up to 1 MB; a value larger than a block gets one of its own.
constexpr size_t kArenaPrimerBloque = 4096;
constexpr size_t kArenaMayorBloque = 1 << 20;

// The blocks of the recordsets closed on this thread, by size, for the next ones: a large read then
// writes into memory the process already has instead of pages the system must first hand over (a
// fault each, costly on a virtual machine), and reads in a loop allocate nothing after the first.
// What is kept stays under kReservaMaxima; the rest goes back to the system.
constexpr int kClaseMenor = 12; // 4 KB
constexpr size_t kReservaMaxima = size_t(64) << 20;
struct Reserva {
    std::array<std::vector<char *>, 48> libres; // by class: blocks of 2^clase bytes
    size_t total = 0;
    ~Reserva();
};
thread_local Reserva tReserva;
thread_local bool tReservaCerrada = false; // the thread is ending: blocks go straight back

Reserva::~Reserva()
{
    tReservaCerrada = true;
    for (std::vector<char *> &bloques : libres)
        for (char *p : bloques)
            std::free(p);
}

} // namespace

BloqueMemoria::BloqueMemoria(size_t bytes)
    : m_clase(std::max(kClaseMenor, int(std::bit_width(std::max<size_t>(bytes, 1) - 1))))
{
    std::vector<char *> &libres = tReserva.libres[size_t(m_clase)];
    if (!tReservaCerrada && !libres.empty()) {
        m_datos = libres.back();
        libres.pop_back();
        tReserva.total -= this->bytes();
        return;
    }
    m_datos = static_cast<char *>(std::malloc(this->bytes()));
    if (!m_datos)
        throw std::bad_alloc();
}

BloqueMemoria::~BloqueMemoria()
{
    if (!m_datos)
        return;
    if (!tReservaCerrada && tReserva.total + bytes() <= kReservaMaxima) {
        tReserva.libres[size_t(m_clase)].push_back(m_datos);
        tReserva.total += bytes();
    } else {
        std::free(m_datos);
    }
}

BloqueMemoria::BloqueMemoria(BloqueMemoria &&otro) noexcept
    : m_datos(std::exchange(otro.m_datos, nullptr)), m_clase(otro.m_clase)
{
}

BloqueMemoria &BloqueMemoria::operator=(BloqueMemoria &&otro) noexcept
{
    if (this != &otro) {
        BloqueMemoria viejo(std::move(*this));
        m_datos = std::exchange(otro.m_datos, nullptr);
        m_clase = otro.m_clase;
    }
    return *this;
}

FilasRecordset::FilasRecordset() = default;
FilasRecordset::~FilasRecordset() = default;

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

FilasRecordset::FilaNueva FilasRecordset::nuevaFila()
{
    const int fila = m_filas;
    const int b = BloqueDe(fila);
    if (size_t(b) >= m_bloques.size()) {
        const size_t valores = size_t(kFilasPrimerBloque << b) * size_t(columnas());
        BloqueFilas bloque;
        bloque.memoria = BloqueMemoria(valores * (sizeof(quint64) + sizeof(TipoCelda)));
        bloque.valores = reinterpret_cast<quint64 *>(bloque.memoria.datos());
        bloque.tipos = reinterpret_cast<TipoCelda *>(bloque.valores + valores);
        m_bloques.push_back(std::move(bloque));
    }
    ++m_filas;
    FilaNueva f;
    f.m_filas = this;
    f.m_valores = &valorEscribible(fila, 0);
    f.m_tipos = &tipoEscribible(fila, 0);
    std::fill_n(f.m_tipos, columnas(), TipoCelda::Nulo);
    return f;
}

quint64 &FilasRecordset::valorEscribible(int fila, int col)
{
    const Lugar l = lugar(fila);
    return l.bloque->valores[l.fila * columnas() + col];
}

TipoCelda &FilasRecordset::tipoEscribible(int fila, int col)
{
    const Lugar l = lugar(fila);
    return l.bloque->tipos[l.fila * columnas() + col];
}

quint64 FilasRecordset::guardar(QByteArrayView b)
{
    const size_t largo = size_t(b.size());
    const size_t ocupa = largo + (largo < 255 ? 1 : 5);
    if (m_arena.empty() || m_arenaUsado + ocupa > m_arena.back().bytes()) {
        const size_t previo = m_arena.empty() ? 0 : m_arena.back().bytes();
        m_arena.emplace_back(std::max(ocupa, std::clamp(previo * 2, kArenaPrimerBloque, kArenaMayorBloque)));
        m_arenaUsado = 0;
    }
    char *p = m_arena.back().datos() + m_arenaUsado;
    m_arenaUsado += ocupa;
    if (largo < 255) {
        *p = char(largo);
        // An empty value may come without bytes at all (SQLite gives no pointer for a zero-length blob).
        if (largo > 0)
            std::memcpy(p + 1, b.data(), size_t(largo));
    } else {
        *p = char(255);
        const quint32 l = quint32(largo);
        std::memcpy(p + 1, &l, sizeof l);
        std::memcpy(p + 5, b.data(), size_t(largo));
    }
    return quint64(quintptr(p));
}

void FilasRecordset::leerFila(const CursorMotor &cursor)
{
    const int n = columnas();
    FilaNueva f = nuevaFila();
    for (int c = 0; c < n; ++c) {
        switch (const TipoCelda t = cursor.tipo(c)) {
        case TipoCelda::Entero:
            f.entero(c, cursor.entero(c));
            break;
        case TipoCelda::Real:
            f.real(c, cursor.real(c));
            break;
        case TipoCelda::Texto:
        case TipoCelda::Binario:
            f.bytes(c, t, cursor.bytes(c));
            break;
        case TipoCelda::Variante:
            f.variante(c, cursor.variante(c));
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
        switch (tipo(0, c)) {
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

void FilasRecordset::ponerVariante(int fila, int col, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        ponerNulo(fila, col);
        return;
    }
    tipoEscribible(fila, col) = TipoCelda::Variante;
    valorEscribible(fila, col) = quint64(m_variantes.size());
    m_variantes.append(v);
}

void FilasRecordset::ponerEntero(int fila, int col, qint64 v)
{
    tipoEscribible(fila, col) = TipoCelda::Entero;
    valorEscribible(fila, col) = quint64(v);
}

void FilasRecordset::ponerReal(int fila, int col, double v)
{
    tipoEscribible(fila, col) = TipoCelda::Real;
    std::memcpy(&valorEscribible(fila, col), &v, sizeof v);
}

void FilasRecordset::ponerBytes(int fila, int col, TipoCelda tipo, QByteArrayView b)
{
    const quint64 lugarBytes = guardar(b);
    tipoEscribible(fila, col) = tipo;
    valorEscribible(fila, col) = lugarBytes;
}

void FilasRecordset::ponerNulo(int fila, int col)
{
    tipoEscribible(fila, col) = TipoCelda::Nulo;
}

void FilasRecordset::agregarFila()
{
    nuevaFila();
}

void FilasRecordset::quitarFila(int fila)
{
    // The rows after it move up one place, value by value: a removal is one row of a recordset the
    // program edits, never part of a read.
    const int n = columnas();
    for (int f = fila; f + 1 < m_filas; ++f)
        for (int c = 0; c < n; ++c) {
            valorEscribible(f, c) = valorCrudo(f + 1, c);
            tipoEscribible(f, c) = tipo(f + 1, c);
        }
    --m_filas;
}

void FilasRecordset::limpiar()
{
    // The blocks go back to the thread's reserve, where the next open finds them.
    m_columnas.clear();
    m_indice.clear();
    m_pedidos.clear();
    m_bloques.clear();
    m_filas = 0;
    m_arena.clear();
    m_arenaUsado = 0;
    m_variantes.clear();
}
