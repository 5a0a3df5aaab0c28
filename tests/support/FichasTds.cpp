#include "FichasTds.h"

#include "TextoAnsi.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

namespace FichasTds
{

namespace
{

// SQL_Latin1_General_CP1_CI_AS: the LCID 0x0409 with its flags, and the sort order 52.
constexpr unsigned char kCollation[5] = {0x09, 0x04, 0xD0, 0x00, 0x34};
constexpr quint64 kPlpNulo = ~quint64(0);
const QDate kDia1900(1900, 1, 1);

void Colacion(Bytes &b)
{
    b.insert(b.end(), std::begin(kCollation), std::end(kCollation));
}

bool EsMax(const Columna &c)
{
    return (c.tipo == Tipo::Varchar || c.tipo == Tipo::NVarchar || c.tipo == Tipo::Binario) && c.largo <= 0;
}

// The bytes of a text or binary value as its column carries them.
QByteArray Datos(const Columna &c, const QVariant &v)
{
    switch (c.tipo) {
    case Tipo::Varchar:
        return TextoAnsi::Codifica(v.toString());
    case Tipo::NVarchar: {
        const QString t = v.toString();
        return QByteArray(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
    }
    default:
        return v.toByteArray();
    }
}

// A value of (MAX): its whole length, then its bytes in one chunk and the chunk that ends them.
void Plp(Bytes &b, const QVariant &v, const Columna &c)
{
    if (!v.isValid() || v.isNull()) {
        Entero(b, kPlpNulo, 8);
        return;
    }
    const QByteArray d = Datos(c, v);
    Entero(b, quint64(d.size()), 8);
    if (!d.isEmpty()) {
        Entero(b, quint64(d.size()), 4);
        b.insert(b.end(), d.cbegin(), d.cend());
    }
    Entero(b, 0, 4);
}

// A fixed-length value of a nullable type: its length byte (0 for NULL), then its bytes.
void Fijo(Bytes &b, const Columna &c, const QVariant &v)
{
    const bool nulo = !v.isValid() || v.isNull();
    switch (c.tipo) {
    case Tipo::Entero:
        b.push_back(nulo ? 0 : 4);
        if (!nulo)
            Entero(b, quint64(qint64(v.toLongLong())), 4);
        break;
    case Tipo::EnteroLargo:
        b.push_back(nulo ? 0 : 8);
        if (!nulo)
            Entero(b, quint64(v.toLongLong()), 8);
        break;
    case Tipo::Real: {
        b.push_back(nulo ? 0 : 8);
        const double d = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, 8);
        if (!nulo)
            Entero(b, bits, 8);
        break;
    }
    case Tipo::Dinero: {
        b.push_back(nulo ? 0 : 8);
        // The amount's ten-thousandths from its decimal text, as the server stores the literal: the
        // product by 10,000 in binary would round a large amount's last digit.
        const qint64 diezmilesimos = QString::number(v.toDouble(), 'f', 4).remove(u'.').toLongLong();
        if (!nulo) {
            Entero(b, quint64(diezmilesimos) >> 32, 4);
            Entero(b, quint64(diezmilesimos) & 0xFFFFFFFFu, 4);
        }
        break;
    }
    case Tipo::Decimal: {
        // Its sign, then the magnitude of its ten-thousandths in eight bytes.
        b.push_back(nulo ? 0 : 9);
        if (nulo)
            break;
        const qint64 diezmilesimos = QString::number(v.toDouble(), 'f', 4).remove(u'.').toLongLong();
        b.push_back(diezmilesimos < 0 ? 0 : 1);
        Entero(b, quint64(diezmilesimos < 0 ? -diezmilesimos : diezmilesimos), 8);
        break;
    }
    case Tipo::Logico:
        b.push_back(nulo ? 0 : 1);
        if (!nulo)
            b.push_back(v.toBool() ? 1 : 0);
        break;
    case Tipo::FechaHora: {
        b.push_back(nulo ? 0 : 8);
        if (nulo)
            break;
        const QDateTime dt =
            v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        Entero(b, quint64(qint64(kDia1900.daysTo(dt.date()))), 4);
        Entero(b, quint64(std::llround(dt.time().msecsSinceStartOfDay() * 0.3)), 4);
        break;
    }
    case Tipo::Hora:
        // TIME(7): five bytes of hundreds of nanoseconds since midnight.
        b.push_back(nulo ? 0 : 5);
        if (!nulo)
            Entero(b, quint64(v.toTime().msecsSinceStartOfDay()) * 10000u, 5);
        break;
    default:
        break;
    }
}

// Reads the parameters of a call; each reader moves `p` and fails past the end.
class Lector
{
public:
    Lector(const Bytes &m, size_t desde) : m_m(m), m_p(desde) {}
    bool fin() const { return m_p >= m_m.size(); }
    bool hay(size_t n) const { return m_p + n <= m_m.size(); }
    quint64 entero(int bytes)
    {
        quint64 v = 0;
        for (int i = 0; i < bytes && m_p < m_m.size(); ++i)
            v |= quint64(m_m[m_p++]) << (8 * i);
        return v;
    }
    QByteArray bytes(size_t n)
    {
        n = qMin(n, m_m.size() - qMin(m_p, m_m.size()));
        const QByteArray b(reinterpret_cast<const char *>(m_m.data() + m_p), qsizetype(n));
        m_p += n;
        return b;
    }
    void saltar(size_t n) { m_p += n; }

    // A value of (MAX): its chunks until the empty one; nullopt for NULL.
    std::optional<QByteArray> plp()
    {
        if (entero(8) == kPlpNulo)
            return std::nullopt;
        QByteArray d;
        for (quint64 n = entero(4); n > 0 && hay(0); n = entero(4))
            d += bytes(size_t(n));
        return d;
    }

private:
    const Bytes &m_m;
    size_t m_p;
};

QVariant ComoTexto(const std::optional<QByteArray> &d, bool ancho)
{
    if (!d)
        return QVariant();
    if (ancho)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(d->constData()), d->size() / 2);
    return TextoAnsi::Decodifica(*d);
}

qint64 ConSigno(quint64 v, int bytes)
{
    if (bytes < 8 && (v >> (8 * bytes - 1)) & 1)
        v |= ~quint64(0) << (8 * bytes);
    return qint64(v);
}

// The value of a variable-length type: 2-byte length, or (MAX) when the declared length says so.
std::optional<QByteArray> Variable(Lector &l, quint64 maximo)
{
    if (maximo == 0xFFFF)
        return l.plp();
    const quint64 n = l.entero(2);
    if (n == 0xFFFF)
        return std::nullopt;
    return l.bytes(size_t(n));
}

QVariant FechaDeDias(qint64 dias1900, quint64 trescientos)
{
    return QDateTime(kDia1900.addDays(dias1900), QTime(0, 0).addMSecs(int(std::llround(trescientos / 0.3))));
}

// A value of a nullable fixed-length type: INTN, BITN, FLTN, MONEYN, DATETIMN.
QVariant Fijo(unsigned char tipo, Lector &l)
{
    l.entero(1); // the declared length
    const int n = int(l.entero(1));
    if (n == 0)
        return QVariant();
    const quint64 v = l.entero(n);
    switch (tipo) {
    case 0x26:
        return QVariant(qint64(ConSigno(v, n)));
    case 0x68:
        return QVariant(v != 0);
    case 0x6D: {
        if (n == 4) {
            float f = 0;
            const quint32 b = quint32(v);
            std::memcpy(&f, &b, 4);
            return QVariant(double(f));
        }
        double d = 0;
        std::memcpy(&d, &v, 8);
        return QVariant(d);
    }
    case 0x6E:
        return QVariant(double(n == 4 ? ConSigno(v, 4) : qint64((v << 32) | (v >> 32))) / 10000.0);
    default:
        if (n == 4) // SMALLDATETIME: days and minutes
            return FechaDeDias(qint64(v & 0xFFFF), ((v >> 16) & 0xFFFF) * 60 * 300);
        return FechaDeDias(ConSigno(v & 0xFFFFFFFFu, 4), v >> 32);
    }
}

// One parameter's value, or nullopt when its type is not one this reader knows.
std::optional<QVariant> Valor(Lector &l)
{
    const unsigned char tipo = static_cast<unsigned char>(l.entero(1));
    switch (tipo) {
    case 0x26: // INTN
    case 0x68: // BITN
    case 0x6D: // FLTN
    case 0x6E: // MONEYN
    case 0x6F: // DATETIMN
        return Fijo(tipo, l);
    case 0x28: { // DATEN: days since 0001-01-01
        const int n = int(l.entero(1));
        if (n == 0)
            return QVariant();
        return QVariant(QDate(1, 1, 1).addDays(qint64(l.entero(3))));
    }
    case 0x2A: { // DATETIME2N: the time in 10^-scale seconds, then the date
        const int escala = int(l.entero(1));
        const int n = int(l.entero(1));
        if (n == 0)
            return QVariant();
        const quint64 unidades = l.entero(n - 3);
        const qint64 dias = qint64(l.entero(3));
        const double segundos = double(unidades) / std::pow(10.0, escala);
        return QVariant(QDateTime(QDate(1, 1, 1).addDays(dias),
                                  QTime(0, 0).addMSecs(int(std::llround(segundos * 1000.0)))));
    }
    case 0x6A: // DECIMALN
    case 0x6C: // NUMERICN
    {
        l.entero(1);
        l.entero(1); // precision
        const int escala = int(l.entero(1));
        const int n = int(l.entero(1));
        if (n == 0)
            return QVariant();
        const bool positivo = l.entero(1) == 1;
        const quint64 magnitud = l.entero(qMin(n - 1, 8));
        if (n - 1 > 8)
            l.saltar(size_t(n - 1 - 8));
        const double v = double(magnitud) / std::pow(10.0, escala);
        return QVariant(positivo ? v : -v);
    }
    case 0xA7: // BIGVARCHAR
    case 0xAF: // BIGCHAR
    case 0xE7: // NVARCHAR
    case 0xEF: // NCHAR
    {
        const quint64 maximo = l.entero(2);
        l.saltar(5); // collation
        return ComoTexto(Variable(l, maximo), tipo == 0xE7 || tipo == 0xEF);
    }
    case 0xA5: // BIGVARBINARY
    case 0xAD: // BIGBINARY
    {
        const quint64 maximo = l.entero(2);
        const auto d = Variable(l, maximo);
        return d ? QVariant(*d) : QVariant();
    }
    case 0x23: // TEXT
    case 0x63: // NTEXT
    case 0x22: // IMAGE
    {
        l.entero(4);
        if (tipo != 0x22)
            l.saltar(5);
        const quint64 n = l.entero(4);
        if (n == 0xFFFFFFFFu)
            return QVariant();
        const QByteArray d = l.bytes(size_t(n));
        return tipo == 0x22 ? QVariant(d) : ComoTexto(d, tipo == 0x63);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

void Entero(Bytes &b, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}

void Texto(Bytes &b, const QString &t, int bytesLargo)
{
    Entero(b, quint64(t.size()), bytesLargo);
    for (const QChar c : t)
        Entero(b, c.unicode(), 2);
}

void Token(Bytes &b, unsigned char tipo, const Bytes &cuerpo)
{
    b.push_back(tipo);
    Entero(b, cuerpo.size(), 2);
    b.insert(b.end(), cuerpo.begin(), cuerpo.end());
}

void Error(Bytes &b, int numero, const QString &mensaje, int clase)
{
    Bytes cuerpo;
    Entero(cuerpo, quint32(numero), 4);
    cuerpo.push_back(1); // state
    cuerpo.push_back(static_cast<unsigned char>(clase));
    Texto(cuerpo, mensaje, 2);
    Texto(cuerpo, QStringLiteral("SRVPRUEBA"), 1);
    Texto(cuerpo, QString(), 1);
    Entero(cuerpo, 1, 4);
    Token(b, 0xAA, cuerpo);
}

void Fin(Bytes &b, unsigned char tipo, int estado, quint64 filas)
{
    b.push_back(tipo);
    Entero(b, quint64(estado), 2);
    Entero(b, 0, 2);
    Entero(b, filas, 8);
}

void LoginAceptado(Bytes &b, const QString &base)
{
    Bytes cambio{0x01};
    Texto(cambio, base, 1);
    cambio.push_back(0);
    Token(b, 0xE3, cambio);
    // The server's collation: VARCHAR values and parameters travel in Windows-1252.
    Bytes colacion{0x07, 5};
    Colacion(colacion);
    colacion.push_back(0);
    Token(b, 0xE3, colacion);
    // TDS 7.4, "Microsoft SQL Server" 15.0.2000.
    Bytes ack{0x01, 0x74, 0x00, 0x00, 0x04};
    Texto(ack, QStringLiteral("Microsoft SQL Server"), 1);
    ack.insert(ack.end(), {0x0F, 0x00, 0x07, 0xD0});
    Token(b, 0xAD, ack);
    Fin(b, 0xFD, 0);
}

void Columnas(Bytes &b, const QVector<Columna> &columnas)
{
    b.push_back(0x81);
    Entero(b, quint64(columnas.size()), 2);
    for (const Columna &c : columnas) {
        Entero(b, 0, 4);      // user type
        Entero(b, 0x0001, 2); // nullable
        switch (c.tipo) {
        case Tipo::Varchar:
            b.push_back(0xA7);
            Entero(b, EsMax(c) ? 0xFFFF : quint64(c.largo), 2);
            Colacion(b);
            break;
        case Tipo::NVarchar:
            b.push_back(0xE7);
            Entero(b, EsMax(c) ? 0xFFFF : quint64(c.largo) * 2, 2);
            Colacion(b);
            break;
        case Tipo::Binario:
            b.push_back(0xA5);
            Entero(b, EsMax(c) ? 0xFFFF : quint64(c.largo), 2);
            break;
        case Tipo::Entero:
            b.insert(b.end(), {0x26, 4});
            break;
        case Tipo::EnteroLargo:
            b.insert(b.end(), {0x26, 8});
            break;
        case Tipo::Real:
            b.insert(b.end(), {0x6D, 8});
            break;
        case Tipo::Dinero:
            b.insert(b.end(), {0x6E, 8});
            break;
        case Tipo::Decimal:
            b.insert(b.end(), {0x6A, 9, 19, 4});
            break;
        case Tipo::Logico:
            b.insert(b.end(), {0x68, 1});
            break;
        case Tipo::FechaHora:
            b.insert(b.end(), {0x6F, 8});
            break;
        case Tipo::Hora:
            b.insert(b.end(), {0x29, 7});
            break;
        }
        Texto(b, c.nombre, 1);
    }
}

void Fila(Bytes &b, const QVector<Columna> &columnas, const QVariantList &valores)
{
    b.push_back(0xD1);
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        const Columna &c = columnas[i];
        const QVariant v = i < valores.size() ? valores[i] : QVariant();
        if (c.tipo == Tipo::Varchar || c.tipo == Tipo::NVarchar || c.tipo == Tipo::Binario) {
            if (EsMax(c)) {
                Plp(b, v, c);
            } else if (!v.isValid() || v.isNull()) {
                Entero(b, 0xFFFF, 2);
            } else {
                const QByteArray d = Datos(c, v);
                Entero(b, quint64(d.size()), 2);
                b.insert(b.end(), d.cbegin(), d.cend());
            }
        } else {
            Fijo(b, c, v);
        }
    }
}

void EstadoDeRetorno(Bytes &b, qint32 estado)
{
    b.push_back(0x79);
    Entero(b, quint64(quint32(estado)), 4);
}

void ValorDeRetorno(Bytes &b, int ordinal, qint32 valor)
{
    b.push_back(0xAC);
    Entero(b, quint64(ordinal), 2);
    Texto(b, QStringLiteral("@handle"), 1);
    b.push_back(0x01); // an output parameter
    Entero(b, 0, 4);   // user type
    Entero(b, 0x0001, 2);
    b.insert(b.end(), {0x26, 4, 4});
    Entero(b, quint64(quint32(valor)), 4);
}

Bytes Paquetes(unsigned char tipo, const Bytes &fichas)
{
    constexpr size_t kDatos = 4096 - 8;
    Bytes salida;
    size_t desde = 0;
    unsigned char numero = 1;
    do {
        const size_t n = qMin(kDatos, fichas.size() - desde);
        const bool ultimo = desde + n >= fichas.size();
        const size_t largo = n + 8;
        salida.insert(salida.end(), {tipo, static_cast<unsigned char>(ultimo ? 0x01 : 0x00),
                                     static_cast<unsigned char>(largo >> 8),
                                     static_cast<unsigned char>(largo & 0xFF), 0, 0, numero++, 0});
        salida.insert(salida.end(), fichas.begin() + qsizetype(desde), fichas.begin() + qsizetype(desde + n));
        desde += n;
    } while (desde < fichas.size());
    return salida;
}

Llamada LeerLlamada(const Bytes &m, size_t desde)
{
    Llamada r;
    Lector l(m, desde);
    const quint64 largoNombre = l.entero(2);
    if (largoNombre == 0xFFFF) {
        r.procedimiento = int(l.entero(2));
    } else {
        const QByteArray n = l.bytes(size_t(largoNombre) * 2);
        r.nombre = QString::fromUtf16(reinterpret_cast<const char16_t *>(n.constData()), n.size() / 2);
    }
    l.entero(2); // option flags
    while (!l.fin()) {
        l.saltar(size_t(l.entero(1)) * 2); // the parameter's name
        l.entero(1);                       // status: by reference, default
        const std::optional<QVariant> v = Valor(l);
        if (!v) {
            r.completo = false;
            break;
        }
        r.valores << *v;
    }
    return r;
}

} // namespace FichasTds
