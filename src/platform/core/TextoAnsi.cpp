#include "TextoAnsi.h"

#include "ArchivoAtomico.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Code points of the bytes 0x80-0x9F; the rest of the code page equals Latin-1. The five bytes that
// Windows leaves unassigned keep their C1 control code point so that a round trip loses nothing.
constexpr char16_t kAlto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte of one UTF-16 unit, or -1 when the code page has none.
int ByteDe(char16_t c)
{
    // Below 0x80 and from 0xA0 to 0xFF the code point equals the byte; only 0x80-0x9F need the
    // table, which is searched linearly.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == c)
            return 0x80 + i;
    return -1;
}

void PonError(QString *error, const QString &texto)
{
    if (error)
        *error = texto;
}

} // namespace

namespace TextoAnsi
{

QString Decodifica(const QByteArray &bytes)
{
    // One byte always gives one UTF-16 unit, so the output is sized up front and filled through a
    // pointer.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *p++ = QChar(b >= 0x80 && b <= 0x9F ? kAlto[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray Codifica(const QString &texto)
{
    QByteArray out;
    out.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        const int b = ByteDe(c);
        out.append(b < 0 ? '?' : char(b));
        // A character outside the basic plane is one '?' rather than two.
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            ++i;
    }
    return out;
}

bool Representable(const QString &texto)
{
    for (QChar c : texto)
        if (ByteDe(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray CampoFijo(const QString &texto, int ancho, char relleno)
{
    if (ancho <= 0)
        return {};
    // Encodes first and then cuts (the third argument) or pads with relleno, so the result is
    // ancho bytes, counted after encoding.
    return Codifica(texto).leftJustified(ancho, relleno, true);
}

bool TodosAsignados(const QString &texto)
{
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // These five C1 controls are rejected by value before ByteDe is asked, which is what sets
        // this apart from Representable.
        if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D || ByteDe(u) < 0)
            return false;
    }
    return true;
}

std::optional<QString> LeeArchivo(const QString &ruta, QString *error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        PonError(error, QStringLiteral("No se puede leer el archivo %1: %2").arg(ruta, f.errorString()));
        return std::nullopt;
    }
    return Decodifica(f.readAll());
}

bool GrabaArchivo(const QString &ruta, const QString &texto, QString *error)
{
    return GrabaArchivoAtomico(ruta, Codifica(texto), error);
}

bool AgregaArchivo(const QString &ruta, const QString &texto, QString *error)
{
    return AgregaArchivoSeguro(ruta, Codifica(texto), error);
}

} // namespace TextoAnsi

FormatoRegistro::FormatoRegistro(std::initializer_list<Campo> campos) : m_campos(campos) {}

FormatoRegistro &FormatoRegistro::Agrega(const QString &nombre, int ancho)
{
    m_campos.append({nombre, ancho});
    return *this;
}

int FormatoRegistro::Largo() const
{
    int n = 0;
    for (const Campo &c : m_campos)
        n += c.ancho;
    return n;
}

int FormatoRegistro::Indice(const QString &nombre) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QByteArray FormatoRegistro::Arma(const QStringList &valores) const
{
    QByteArray out;
    // Reserving Largo bytes matches the result exactly, since each CampoFijo returns its field's
    // width.
    out.reserve(Largo());
    for (int i = 0; i < m_campos.size(); ++i)
        out.append(TextoAnsi::CampoFijo(i < valores.size() ? valores[i] : QString(), m_campos[i].ancho));
    return out;
}

QStringList FormatoRegistro::Separa(const QByteArray &registro) const
{
    // Pads to Largo without cutting: a short record gets blank tails, and the field loop ignores
    // the excess of a long one.
    const QByteArray completo = registro.leftJustified(Largo(), ' ', false);
    QStringList out;
    int pos = 0;
    for (const Campo &c : m_campos) {
        out.append(TextoAnsi::Decodifica(completo.mid(pos, c.ancho)));
        pos += c.ancho;
    }
    return out;
}

namespace RegistrosFijos
{

std::optional<QVector<QByteArray>> Lee(const QString &ruta, int largo, QString *error)
{
    // A width that is not positive would keep the loop below from moving through the file.
    if (largo <= 0) {
        PonError(error, QStringLiteral("Largo de registro no válido: %1").arg(largo));
        return std::nullopt;
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        PonError(error, QStringLiteral("No se puede leer el archivo %1: %2").arg(ruta, f.errorString()));
        return std::nullopt;
    }
    const QByteArray todo = f.readAll();
    QVector<QByteArray> out;
    out.reserve(todo.size() / largo + 1);
    // Each slice of largo bytes is one record; the last partial slice is blank-padded to full
    // length.
    for (qsizetype pos = 0; pos < todo.size(); pos += largo)
        out.append(todo.mid(pos, largo).leftJustified(largo, ' ', false));
    return out;
}

bool Graba(const QString &ruta, const QVector<QByteArray> &registros, QString *error)
{
    QByteArray todo;
    // Records are joined as given, with no separator and no check of their lengths.
    for (const QByteArray &r : registros)
        todo.append(r);
    return GrabaArchivoAtomico(ruta, todo, error);
}

} // namespace RegistrosFijos
