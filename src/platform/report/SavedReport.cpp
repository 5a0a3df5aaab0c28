/*
 * Turns one run of a report into a single file and reads it back, both a row at a time.
 * EscritorReporteGuardado encodes the heading into a pending buffer when it is built, appends each
 * row with agregarFila, deflates the buffer in chunks of at least 256 KiB, and terminar flushes
 * the stream and puts the 29-byte heading in front. LectorReporteGuardado checks that heading in
 * abrir, then reads the report heading and, with siguiente, each row through Lector, which
 * inflates only what it is asked for and fails for good at the first bad length. SavedReport uses
 * the writer for bytes and guardar, and the reader for leer and leerBytes, which gather every row
 * into ReportData.
 */
#include "SavedReport.h"

#include "ArchivoAtomico.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <limits>
#include <zlib.h>

namespace
{

const QByteArray kFirma("REPORTE-GUARDADO\n");
constexpr quint32 kVersion = 2;
// 17 is the length of kFirma; three 4-byte numbers follow it, so the compressed body always starts
// at byte 29.
constexpr int kCabecera = 17 + 3 * 4; // signature, version, body length, compressed length

// The most deflate can expand: about 1032 bytes out for one byte in.
constexpr qint64 kExpansionMaxima = 1032;
// abrir rejects larger column counts; the count also sizes the row buffer that siguiente fills, so
// this bounds each row's allocation.
constexpr qint64 kMaximoColumnas = 4096;

// Type bytes of the values.
enum Tipo : quint8 { Nulo, Logico, Entero, Real, Texto, Bytes, Fecha, FechaHora, Hora };

void u8(QByteArray &o, quint8 v)
{
    o.append(char(v));
}

// Big-endian, high byte first: 0x01020304 appends the bytes 01 02 03 04. Lector::u32 and abrir's
// numero rebuild values in exactly this order.
void u32(QByteArray &o, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    o.append(b, 4);
}

// High half first, so Lector::u64 must read its two halves in the same order.
void u64(QByteArray &o, quint64 v)
{
    u32(o, quint32(v >> 32));
    u32(o, quint32(v));
}

// The prefix counts UTF-8 bytes, not characters: "año" is 3 characters but 4 bytes.
void texto(QByteArray &o, const QString &t)
{
    const QByteArray b = t.toUtf8();
    u32(o, quint32(b.size()));
    o.append(b);
}

void fecha(QByteArray &o, const QDate &d)
{
    // An invalid date is written as the qint64 minimum; the cast keeps its bit pattern, and
    // Lector::fecha turns exactly that value back into a null QDate.
    u64(o, quint64(d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min()));
}

void hora(QByteArray &o, const QTime &t)
{
    // 0xffffffff marks an invalid time; a valid time is always below 86,400,000 ms, so the two
    // cannot collide.
    u32(o, t.isValid() ? quint32(t.msecsSinceStartOfDay()) : 0xffffffffu);
}

// A value as one of the types the reader knows: a value of any other type goes as its text.
void valor(QByteArray &o, const QVariant &v)
{
    // Checked before the switch so a null value of any type, such as a null int, is written as
    // Nulo and not as Entero 0.
    if (!v.isValid() || v.isNull()) {
        u8(o, Nulo);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        u8(o, Logico);
        u8(o, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
        u8(o, Entero);
        // Every signed width and the unsigned types up to 32 bits fit in a qint64; the reader
        // gives all of them back as qint64.
        u64(o, quint64(v.toLongLong()));
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Entero is read back as signed, so an unsigned 64-bit value above the qint64 maximum
        // leaves the switch and is written as text: 2^63 becomes "9223372036854775808".
        if (v.toULongLong() <= quint64(std::numeric_limits<qint64>::max())) {
            u8(o, Entero);
            u64(o, v.toULongLong());
            return;
        }
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        quint64 bits = 0;
        // The raw IEEE bits of the double (a Float is widened first); the reader copies them back
        // unchanged, so NaN and negative zero survive.
        std::memcpy(&bits, &d, sizeof d);
        u8(o, Real);
        u64(o, bits);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        u8(o, Bytes);
        u32(o, quint32(b.size()));
        o.append(b);
        return;
    }
    case QMetaType::QDate:
        u8(o, Fecha);
        fecha(o, v.toDate());
        return;
    case QMetaType::QDateTime: {
        // Stored as local date and time fields with no zone; the reader rebuilds them with
        // QDateTime(date, time), which is local time again.
        const QDateTime t = v.toDateTime().toLocalTime();
        u8(o, FechaHora);
        fecha(o, t.date());
        hora(o, t.time());
        return;
    }
    case QMetaType::QTime:
        u8(o, Hora);
        hora(o, v.toTime());
        return;
    default:
        break;
    }
    // Everything the switch does not take, including QString and too-large unsigned values, is
    // stored as its toString() text.
    u8(o, Texto);
    texto(o, v.toString());
}

// The body as the stream gives it: bytes are inflated only as the reader asks for them, and every
// length is checked against what the heading said is left before anything is kept.
class Lector
{
public:
    // A zeroed z_stream has null zalloc, zfree and opaque, which makes inflateInit use zlib's
    // default allocator.
    Lector() { std::memset(&m_z, 0, sizeof m_z); }
    ~Lector()
    {
        if (m_iniciado)
            inflateEnd(&m_z);
    }
    Lector(const Lector &) = delete;
    Lector &operator=(const Lector &) = delete;

    // next_in points into m_archivo, which this object holds, so the compressed input stays alive
    // as long as the Lector. `largo` is the uncompressed size the heading gives, and every later
    // bound is measured against it.
    bool iniciar(const QByteArray &archivo, qsizetype desde, qint64 largo)
    {
        m_archivo = archivo;
        m_largo = largo;
        m_iniciado = inflateInit(&m_z) == Z_OK;
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(m_archivo.constData() + desde));
        m_z.avail_in = uInt(m_archivo.size() - desde);
        return m_iniciado;
    }

    bool ok() const { return m_ok; }
    // Bytes of the body not read yet, as the heading gives them.
    qint64 quedan() const { return m_largo - m_leidos; }

    // The whole body was read, and the stream ends exactly there.
    bool alFinal()
    {
        // At the end only when every byte of the body was taken and nothing inflated is left
        // unread in m_buf.
        if (!m_ok || m_leidos != m_largo || m_pos != m_buf.size())
            return false;
        if (m_fin)
            return m_z.avail_in == 0;
        // The stream has not reported its end yet: one more inflate into a scratch buffer must
        // reach Z_STREAM_END, write nothing and use up all the input. A further body byte or
        // trailing data means it is not at the end.
        char resto[16];
        m_z.next_out = reinterpret_cast<Bytef *>(resto);
        m_z.avail_out = sizeof resto;
        return inflate(&m_z, Z_NO_FLUSH) == Z_STREAM_END && m_z.avail_out == sizeof resto &&
               m_z.avail_in == 0;
    }

    quint8 u8()
    {
        // On failure the value is 0 and m_ok stays false; callers check ok() after a run of reads
        // instead of after each one.
        if (!pide(1))
            return 0;
        return quint8(toma(1)[0]);
    }
    quint32 u32()
    {
        if (!pide(4))
            return 0;
        const char *p = toma(4);
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | quint8(p[i]);
        return v;
    }
    quint64 u64()
    {
        // The two reads happen in separate statements so the high half is always read first.
        const quint64 alto = u32();
        return (alto << 32) | u32();
    }
    QByteArray bytes()
    {
        const quint32 n = u32();
        // A text or a picture of a report is never this large: the file is damaged.
        if (n > kMaximoValor || !pide(qsizetype(n)))
            return falla<QByteArray>();
        // The pointer from toma is valid only until the next pide, so the bytes are copied at
        // once.
        return QByteArray(toma(n), n);
    }
    QString texto()
    {
        const quint32 n = u32();
        if (n > kMaximoValor || !pide(qsizetype(n)))
            return falla<QString>();
        return QString::fromUtf8(toma(n), n);
    }
    QDate fecha()
    {
        const qint64 jd = qint64(u64());
        if (jd == std::numeric_limits<qint64>::min())
            return QDate();
        // Years 1 to 9999 are all a date of a report can be.
        if (jd < QDate(1, 1, 1).toJulianDay() || jd > QDate(9999, 12, 31).toJulianDay())
            return falla<QDate>();
        return QDate::fromJulianDay(jd);
    }
    QTime hora()
    {
        const quint32 ms = u32();
        if (ms == 0xffffffffu)
            return QTime();
        // 24 × 3600 × 1000 = 86,400,000 ms is a whole day; anything from that value up is damage.
        if (ms >= 24u * 3600u * 1000u)
            return falla<QTime>();
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    QVariant valor()
    {
        // When the type byte cannot be read u8 returns 0, which gives a null QVariant, but m_ok is
        // already false, so callers see the failure.
        switch (u8()) {
        case Nulo:
            return QVariant();
        case Logico: {
            const quint8 b = u8();
            if (b > 1)
                return falla<QVariant>();
            return QVariant(b == 1);
        }
        case Entero:
            // Every Entero comes back as qint64, whatever width it had when written.
            return QVariant(qint64(u64()));
        case Real: {
            const quint64 bits = u64();
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            return QVariant(d);
        }
        case Texto:
            return QVariant(texto());
        case Bytes:
            return QVariant(bytes());
        case Fecha:
            return QVariant(fecha());
        case FechaHora: {
            const QDate d = fecha();
            const QTime t = hora();
            return QVariant(QDateTime(d, t));
        }
        case Hora:
            return QVariant(hora());
        default:
            return falla<QVariant>();
        }
    }
    // A count of things each at least `minimo` bytes long: more than what is left can hold is damage.
    quint32 cuenta(qint64 minimo)
    {
        const quint32 n = u32();
        if (m_ok && qint64(n) * minimo > quedan())
            return falla<quint32>();
        return n;
    }

    // m_ok never turns true again, and pide refuses every later request, so one failure makes
    // every later read return an empty value.
    template <typename T> T falla()
    {
        m_ok = false;
        return T();
    }

private:
    // 64 MiB: the largest single text or byte value accepted.
    static constexpr quint32 kMaximoValor = 64 * 1024 * 1024;

    // Makes `n` bytes ready, inflating more of the stream when needed.
    bool pide(qsizetype n)
    {
        // A request beyond what the heading says is left is damage, so m_buf never grows past the
        // length of the body.
        if (!m_ok || !m_iniciado || n < 0 || n > quedan())
            return falla<bool>();
        if (m_buf.size() - m_pos >= n)
            return true;
        // Drops what was already taken before growing, so m_buf holds only the unread part plus
        // what is inflated now.
        m_buf.remove(0, m_pos);
        m_pos = 0;
        while (m_buf.size() < n && !m_fin) {
            const qsizetype antes = m_buf.size();
            // Inflates at least 64 KiB at a time, or the whole shortfall: 100 KiB wanted with 10
            // KiB held gives a 90 KiB step.
            const qsizetype tramo = qMax<qsizetype>(64 * 1024, n - antes);
            m_buf.resize(antes + tramo);
            m_z.next_out = reinterpret_cast<Bytef *>(m_buf.data() + antes);
            m_z.avail_out = uInt(tramo);
            const uInt entrada = m_z.avail_in;
            const int r = inflate(&m_z, Z_NO_FLUSH);
            // Shrinks the buffer back to what inflate actually wrote.
            m_buf.resize(antes + tramo - qsizetype(m_z.avail_out));
            if (r == Z_STREAM_END)
                m_fin = true;
            else if (r != Z_OK || (m_buf.size() == antes && m_z.avail_in == entrada))
                return falla<bool>();
            // The stream gives more than the heading said: damaged.
            if (m_producidos + (m_buf.size() - antes) > m_largo)
                return falla<bool>();
            m_producidos += m_buf.size() - antes;
        }
        // The stream ended before `n` bytes were available.
        return m_buf.size() >= n || falla<bool>();
    }

    // The caller must have called pide(n) first; the pointer stays valid only until pide next
    // moves m_buf.
    const char *toma(qsizetype n)
    {
        const char *p = m_buf.constData() + m_pos;
        m_pos += n;
        m_leidos += n;
        return p;
    }

    QByteArray m_archivo;
    z_stream m_z;
    bool m_iniciado = false;
    bool m_fin = false;
    bool m_ok = true;
    qint64 m_largo = 0;      // of the body, as the heading gives it
    qint64 m_leidos = 0;     // bytes of the body read so far
    qint64 m_producidos = 0; // bytes the stream gave so far
    QByteArray m_buf;
    qsizetype m_pos = 0;
};

// The values of the row siguiente read last; a column outside the row gives ninguno() instead of
// reading past the vector.
class FilaLeida : public FuenteFila
{
public:
    QVector<QVariant> valores;
    const QVariant &valor(int columna) const override
    {
        return columna >= 0 && columna < valores.size() ? valores.at(columna) : ninguno();
    }
};

} // namespace

// The uncompressed output waits in `tramo` until there is enough to deflate; `largo` counts all of
// it; `demasiado` stays set once the limit is passed.
struct EscritorReporteGuardado::Datos {
    z_stream z;
    bool iniciado = false;
    int columnas = 0;
    qint64 largo = 0; // of the body, uncompressed
    QByteArray comprimido;
    QByteArray tramo; // what is waiting to be compressed
    bool demasiado = false;

    // The pending bytes are counted before anything is compressed. Once the total passes the
    // limit, they are dropped and deflate is not called again, so an oversized report does not
    // keep growing in memory.
    void comprimir(int modo)
    {
        largo += tramo.size();
        if (largo > kMaximoReporteGuardado) {
            demasiado = true;
            tramo.clear();
            return;
        }
        z.next_in = reinterpret_cast<Bytef *>(tramo.data());
        z.avail_in = uInt(tramo.size());
        char salida[64 * 1024];
        // A full output buffer means deflate may have more to give; a buffer that is not full
        // means it took all the input, or, with Z_FINISH, ended the stream.
        do {
            z.next_out = reinterpret_cast<Bytef *>(salida);
            z.avail_out = sizeof salida;
            deflate(&z, modo);
            comprimido.append(salida, qsizetype(sizeof salida - z.avail_out));
        } while (z.avail_out == 0);
        tramo.clear();
    }
};

EscritorReporteGuardado::EscritorReporteGuardado(const QString &reporte, const QString &layoutTexto,
                                                 const QList<QPair<QString, QString>> &formulas,
                                                 const QDateTime &impreso, const QStringList &columnas)
    : d(std::make_unique<Datos>())
{
    // Zeroed so that deflateInit uses zlib's default allocator.
    std::memset(&d->z, 0, sizeof d->z);
    // The fastest level: rows are mostly repeated texts and digits.
    d->iniciado = deflateInit(&d->z, 1) == Z_OK;
    // Each row is written with exactly this many values; the reader learns the count from the
    // column names in the heading.
    d->columnas = int(columnas.size());
    QByteArray &o = d->tramo;
    // The heading must be written in the order abrir reads it: name, layout, date, time, formula
    // count and pairs, column count and names.
    texto(o, reporte);
    texto(o, layoutTexto);
    const QDateTime t = impreso.toLocalTime();
    fecha(o, t.date());
    hora(o, t.time());
    u32(o, quint32(formulas.size()));
    for (const auto &f : formulas) {
        texto(o, f.first);
        texto(o, f.second);
    }
    u32(o, quint32(columnas.size()));
    for (const QString &c : columnas)
        texto(o, c);
}

EscritorReporteGuardado::~EscritorReporteGuardado()
{
    if (d->iniciado)
        deflateEnd(&d->z);
}

void EscritorReporteGuardado::agregarFila(const FuenteFila &fila)
{
    u8(d->tramo, 1);
    for (int c = 0; c < d->columnas; ++c)
        valor(d->tramo, fila.valor(c));
    // Compresses once 256 KiB are pending, so memory stays bounded; this is skipped when the
    // report is already too large or deflate could not start.
    if (d->tramo.size() >= 256 * 1024 && !d->demasiado && d->iniciado)
        d->comprimir(Z_NO_FLUSH);
}

bool EscritorReporteGuardado::terminar(QByteArray *archivo, QString *error)
{
    // A 0 byte ends the rows; Z_FINISH then compresses what is left and closes the stream.
    u8(d->tramo, 0);
    if (d->iniciado && !d->demasiado)
        d->comprimir(Z_FINISH);
    // All three failures give the same message: with the 512 MiB limit it reads "más de 512 MB".
    if (!d->iniciado || d->demasiado || d->comprimido.size() > kMaximoReporteGuardado) {
        *error = QStringLiteral("El reporte es demasiado grande para guardarlo (más de %1 MB).")
                     .arg(kMaximoReporteGuardado / (1024 * 1024));
        return false;
    }
    archivo->clear();
    archivo->reserve(kCabecera + d->comprimido.size());
    archivo->append(kFirma);
    u32(*archivo, kVersion);
    // largo is at most kMaximoReporteGuardado here, so it fits in 32 bits.
    u32(*archivo, quint32(d->largo));
    u32(*archivo, quint32(d->comprimido.size()));
    archivo->append(d->comprimido);
    return true;
}

// FilaDeTabla reads one stored row in place; a row whose width differs from the column count is
// refused, because the writer writes exactly one value per column.
bool SavedReport::bytes(QByteArray *archivo, QString *error) const
{
    EscritorReporteGuardado e(reporte, layoutTexto, data.formulas, data.impreso, data.columnas);
    FilaDeTabla f;
    for (const auto &fila : data.filas) {
        if (fila.size() != data.columnas.size()) {
            *error = QStringLiteral("Los datos del reporte %1 están dañados.").arg(reporte);
            return false;
        }
        f.fila = &fila;
        e.agregarFila(f);
    }
    return e.terminar(archivo, error);
}

bool SavedReport::guardar(const QString &ruta, QString *error) const
{
    QByteArray archivo;
    if (!bytes(&archivo, error))
        return false;
    return GrabaArchivoAtomico(ruta, archivo, error);
}

struct LectorReporteGuardado::Datos {
    Lector lector;
    CabeceraReporteGuardado cabecera;
    FilaLeida fila;
    QString error;
    QString danado;
    bool terminado = false;

    bool falla(const QString &motivo)
    {
        error = motivo;
        terminado = true;
        return false;
    }
};

LectorReporteGuardado::LectorReporteGuardado() : d(std::make_unique<Datos>()) {}
LectorReporteGuardado::~LectorReporteGuardado() = default;

const CabeceraReporteGuardado &LectorReporteGuardado::cabecera() const
{
    return d->cabecera;
}

const FuenteFila &LectorReporteGuardado::fila() const
{
    return d->fila;
}

const QString &LectorReporteGuardado::error() const
{
    return d->error;
}

bool LectorReporteGuardado::abrir(const QByteArray &archivo, const QString &nombre, QString *error)
{
    // This one message is used for every kind of damage below.
    d->danado = QStringLiteral("El archivo %1 no es un reporte guardado o está dañado.").arg(nombre);
    // Also guarantees that numero below reads only inside the array.
    if (archivo.size() < kCabecera || !archivo.startsWith(kFirma)) {
        d->falla(d->danado);
        *error = d->error;
        return false;
    }
    // The i-th big-endian number after the signature: 0 the version, 1 the body length, 2 the
    // compressed length.
    auto numero = [&](int i) {
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | quint8(archivo.at(kFirma.size() + 4 * i + k));
        return v;
    };
    const quint32 version = numero(0);
    const qint64 largo = numero(1);
    const qint64 largoComprimido = numero(2);
    // Newer versions get their own message; an older version falls into the damaged case below.
    if (version > kVersion) {
        d->falla(
            QStringLiteral("El reporte %1 fue guardado por una versión más nueva del programa.").arg(nombre));
        *error = d->error;
        return false;
    }
    // The lengths must agree with the file: the compressed body is the rest of it, and deflate never
    // gives more than about a thousand times what it takes.
    Lector &c = d->lector;
    // The compressed length must be exactly the rest of the file, and the body may be at most 1032
    // times it plus 64: a 1000-byte stream allows a body of up to 1,032,064 bytes.
    if (version != kVersion || largoComprimido != archivo.size() - kCabecera ||
        largo > kMaximoReporteGuardado || largo > largoComprimido * kExpansionMaxima + 64 ||
        !c.iniciar(archivo, kCabecera, largo)) {
        d->falla(d->danado);
        *error = d->error;
        return false;
    }
    CabeceraReporteGuardado &h = d->cabecera;
    h.reporte = c.texto();
    h.layoutTexto = c.texto();
    const QDate dia = c.fecha();
    const QTime hora = c.hora();
    // A valid date with no time means midnight; with no date the print time is a null QDateTime.
    h.impreso = dia.isValid() ? QDateTime(dia, hora.isValid() ? hora : QTime(0, 0)) : QDateTime();
    // Each formula needs at least 8 bytes: the two 4-byte length prefixes of its name and value.
    const quint32 nFormulas = c.cuenta(8);
    for (quint32 i = 0; i < nFormulas && c.ok(); ++i) {
        const QString n = c.texto();
        const QString v = c.texto();
        h.formulas.append({n, v});
    }
    // A report has at least one column; a row of no columns would cost memory for nothing.
    const quint32 nColumnas = c.cuenta(4);
    if (nColumnas == 0 || nColumnas > kMaximoColumnas)
        c.falla<bool>();
    for (quint32 i = 0; i < nColumnas && c.ok(); ++i)
        h.columnas << c.texto();
    if (!c.ok()) {
        // A failed abrir leaves no half-read heading behind.
        d->cabecera = CabeceraReporteGuardado();
        d->falla(d->danado);
        *error = d->error;
        return false;
    }
    // Sized once here; siguiente overwrites the same vector for each row.
    d->fila.valores.resize(nColumnas);
    return true;
}

bool LectorReporteGuardado::siguiente()
{
    // Set at the end of the rows and on damage; every later call returns false at once.
    if (d->terminado)
        return false;
    Lector &c = d->lector;
    // Rows, each led by 1, until a 0; each value is at least one byte.
    const quint8 marca = c.u8();
    // After the end mark the stream must end exactly here, or the file counts as damaged.
    if (c.ok() && marca == 0) {
        d->terminado = true;
        if (!c.alFinal())
            return d->falla(d->danado);
        return false;
    }
    const qsizetype n = d->fila.valores.size();
    // A row of 4096 columns needs at least 4096 bytes left in the body.
    if (!c.ok() || marca != 1 || qint64(n) > c.quedan())
        return d->falla(d->danado);
    for (qsizetype j = 0; j < n && c.ok(); ++j)
        d->fila.valores[j] = c.valor();
    if (!c.ok())
        return d->falla(d->danado);
    return true;
}

bool LeeArchivoReporteGuardado(const QString &ruta, QByteArray *archivo, QString *error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se encontró el Reporte: %1").arg(ruta);
        return false;
    }
    // A file larger than any saved report is not read into memory at all.
    if (f.size() > kCabecera + kMaximoReporteGuardado) {
        *error = QStringLiteral("El archivo %1 no es un reporte guardado o está dañado.").arg(ruta);
        return false;
    }
    *archivo = f.readAll();
    return true;
}

bool SavedReport::leer(const QString &ruta, QString *error)
{
    QByteArray archivo;
    return LeeArchivoReporteGuardado(ruta, &archivo, error) && leerBytes(archivo, ruta, error);
}

bool SavedReport::leerBytes(const QByteArray &archivo, const QString &nombre, QString *error)
{
    *this = SavedReport();
    LectorReporteGuardado l;
    if (!l.abrir(archivo, nombre, error))
        return false;
    while (l.siguiente())
        data.filas.append(static_cast<const FilaLeida &>(l.fila()).valores);
    // siguiente returns false both at the end and on damage; only a non-empty error tells them
    // apart.
    if (!l.error().isEmpty()) {
        *error = l.error();
        *this = SavedReport();
        return false;
    }
    // The heading is copied only after every row was read without damage.
    reporte = l.cabecera().reporte;
    layoutTexto = l.cabecera().layoutTexto;
    data.impreso = l.cabecera().impreso;
    data.formulas = l.cabecera().formulas;
    data.columnas = l.cabecera().columnas;
    return true;
}
