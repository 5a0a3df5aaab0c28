#include "JsonReader.h"

#include "cStringBuilder.h"

#include <QSet>
#include <optional>

namespace
{
QString g_errores;

// A message quotes at most this much of the text, and the error text keeps at most this many
// messages: a large text full of faults must not make the complaint grow with the square of its size.
constexpr qsizetype kExtracto = 100;
constexpr int kMensajesMaximos = 100;
constexpr qsizetype kClavesCompartidas = 4096;

const QString kTiposNoCoinciden = QStringLiteral("No coinciden los tipos");
const QString kDesbordamiento = QStringLiteral("Desbordamiento");
const QString kClaveRepetida = QStringLiteral("Esta clave ya está asociada a un elemento de esta colección");

bool EsBlancoDeClave(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
           c == QLatin1Char(' ');
}

bool EsDeNumero(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.' || u == 'e' || u == 'E';
}

int DigitoHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

class Lector
{
public:
    Lector(QStringView texto, QString &errores) : t(texto), n(texto.size()), m_errores(errores) {}

    JsonValue ParseJson();

private:
    QChar c() const { return pos < n ? t[pos] : QChar(); }
    bool es(char16_t ch) const { return pos < n && t[pos].unicode() == ch; }
    QString Posicion() const { return QString::number(pos + 1); }
    QString Resto() const { return t.mid(std::min(pos, n), kExtracto).toString(); }
    QString Siguientes20() const { return t.mid(std::min(pos, n), 20).toString(); }
    QString Ultimos20() const { return t.right(20).toString(); }
    void Mensaje(const QString &m);

    void SkipJsonBlanks();
    JsonValue ParseJsonValue();
    JsonValue ParseJsonObject();
    JsonValue ParseJsonArray();
    // One level of object or array nesting, left again when its parse returns; `dentro` is false past
    // the nesting limit (the message is already given and the read aborted).
    class Nivel
    {
    public:
        explicit Nivel(Lector &l) : m_l(l), dentro(l.EntraNivel()) {}
        ~Nivel() { --m_l.m_profundidad; }
        Nivel(const Nivel &) = delete;
        Nivel &operator=(const Nivel &) = delete;

    private:
        Lector &m_l;

    public:
        const bool dentro;
    };
    bool EntraNivel();
    // Between the members of an object or the items of a list: false at `cierre` (passed) and at the
    // end of the text (with its message); otherwise passes a "," and the blanks after it.
    bool OtroElemento(char16_t cierre);
    QString ParseJsonString();
    JsonValue ParseJsonNumber();
    JsonValue ParseJsonBoolean();
    JsonValue ParseJsonNull();
    QString ParseJsonKey();

    const QStringView t;
    const qsizetype n;
    qsizetype pos = 0; // 0-based; messages show it 1-based
    QString &m_errores;
    int m_mensajes = 0;
    int m_omitidos = 0;
    int m_profundidad = 0;
    // Set when the nesting limit is passed: every routine then returns at once with what it has.
    bool m_abortado = false;
    // Why the last value could not be read (a number that does not convert); told by the enclosing
    // object or array.
    std::optional<QString> m_falla;
    cStringBuilder m_cadena;
    QString m_clave;
    QSet<QString> m_claves;
};

void Lector::Mensaje(const QString &m)
{
    if (m_mensajes >= kMensajesMaximos) {
        ++m_omitidos;
        return;
    }
    ++m_mensajes;
    m_errores += m;
    m_errores += QLatin1String("\r\n");
}

JsonValue Lector::ParseJson()
{
    m_errores.clear();
    SkipJsonBlanks();
    JsonValue resultado;
    if (es('{')) {
        resultado = ParseJsonObject();
    } else if (es('[')) {
        resultado = ParseJsonArray();
    } else {
        m_errores = QStringLiteral("Invalid JSON");
        return resultado;
    }
    if (m_omitidos > 0)
        m_errores += QStringLiteral("(%1 mensajes más)\r\n").arg(m_omitidos);
    return resultado;
}

// Blanks are TAB, space, CR, LF, "(" and ")". The three flags follow comments: `salto` while inside
// one, `bloque` inside "/* */" (line ends do not end it), `marca` after a "/" or "*" that may open
// or close one. A lone "/" or "*" is passed over like a blank.
void Lector::SkipJsonBlanks()
{
    bool salto = false;
    bool bloque = false;
    bool marca = false;
    for (; pos < n; ++pos) {
        switch (t[pos].unicode()) {
        case '\r':
        case '\n':
            if (!bloque)
                salto = marca = false;
            break;
        case '\t':
        case ' ':
        case '(':
        case ')':
            break;
        case '/':
            if (bloque && marca) {
                salto = bloque = marca = false;
            } else if (bloque) {
            } else if (marca) {
                marca = false;
                salto = true;
            } else {
                marca = true;
                salto = false;
            }
            break;
        case '*':
            if (marca) {
                marca = false;
                bloque = salto = true;
            } else {
                marca = true;
            }
            break;
        default:
            if (!salto)
                return;
        }
    }
}

JsonValue Lector::ParseJsonValue()
{
    SkipJsonBlanks();
    switch (c().unicode()) {
    case '{':
        return ParseJsonObject();
    case '[':
        return ParseJsonArray();
    case '"':
    case '\'':
        return JsonValue::FromText(ParseJsonString());
    case 't':
    case 'f':
        return ParseJsonBoolean();
    case 'n':
        return ParseJsonNull();
    default:
        return ParseJsonNumber();
    }
}

bool Lector::EntraNivel()
{
    if (++m_profundidad <= kJsonProfundidadMaxima)
        return true;
    Mensaje(QStringLiteral("Demasiados niveles anidados en la posición ") + Posicion() +
            QStringLiteral(" : ") + Siguientes20());
    m_abortado = true;
    return false;
}

bool Lector::OtroElemento(char16_t cierre)
{
    SkipJsonBlanks();
    if (es(cierre)) {
        ++pos;
        return false;
    }
    if (es(',')) {
        ++pos;
        SkipJsonBlanks();
    } else if (pos >= n) {
        Mensaje(QStringLiteral("Missing '") + QChar(cierre) + QStringLiteral("': ") + Ultimos20());
        return false;
    }
    return true;
}

JsonValue Lector::ParseJsonObject()
{
    auto objeto = std::make_shared<JsonObject>();
    const JsonValue resultado = JsonValue::FromObject(objeto);
    SkipJsonBlanks();
    if (!es('{')) {
        Mensaje(QStringLiteral("Invalid Object at position ") + Posicion() + QStringLiteral(" : ") + Resto());
        return resultado;
    }
    const Nivel nivel(*this);
    if (!nivel.dentro)
        return resultado;
    ++pos;
    while (OtroElemento('}')) {
        const QString clave = ParseJsonKey();
        JsonValue valor = ParseJsonValue();
        if (m_falla) {
            Mensaje(*m_falla + QStringLiteral(": ") + clave.left(kExtracto));
            m_falla.reset();
            return resultado;
        }
        const bool agregado = objeto->add(clave, std::move(valor));
        if (m_abortado)
            return resultado;
        if (!agregado) {
            Mensaje(kClaveRepetida + QStringLiteral(": ") + clave.left(kExtracto));
            return resultado;
        }
    }
    return resultado;
}

JsonValue Lector::ParseJsonArray()
{
    auto lista = std::make_shared<JsonArray>();
    const JsonValue resultado = JsonValue::FromArray(lista);
    SkipJsonBlanks();
    if (!es('[')) {
        Mensaje(QStringLiteral("Invalid Array at position ") + Posicion() + QStringLiteral(" : ") +
                Siguientes20());
        return resultado;
    }
    const Nivel nivel(*this);
    if (!nivel.dentro)
        return resultado;
    ++pos;
    while (OtroElemento(']')) {
        const qsizetype inicio = pos;
        JsonValue valor = ParseJsonValue();
        if (m_falla) {
            Mensaje(*m_falla + QStringLiteral(": ") + Siguientes20());
            m_falla.reset();
            return resultado;
        }
        lista->append(std::move(valor));
        // A literal that is neither true, false nor null leaves the position where it was (its
        // message is already given): reading it again would never end, so the list ends here.
        if (m_abortado || pos == inicio)
            return resultado;
    }
    return resultado;
}

// The key is read up to its ":" with the quotes left out and every blank dropped, also inside the
// quotes; a quoted ":" belongs to the key.
QString Lector::ParseJsonKey()
{
    SkipJsonBlanks();
    m_clave.resize(0);
    bool doble = false;
    bool simple = false;
    while (pos < n) {
        const char16_t ch = t[pos].unicode();
        if (ch == '"' || ch == '\'') {
            ++pos;
            bool &bandera = ch == '"' ? doble : simple;
            bandera = !bandera;
            if (!bandera) {
                SkipJsonBlanks();
                if (!es(':')) {
                    Mensaje(QStringLiteral("Invalid Key at position ") + Posicion() + QStringLiteral(" : ") +
                            m_clave.left(kExtracto));
                    break;
                }
            }
        } else if (ch == ':') {
            ++pos;
            if (!doble && !simple)
                break;
            m_clave.append(QLatin1Char(':'));
        } else {
            const qsizetype desde = pos;
            while (pos < n) {
                const QChar x = t[pos];
                if (x == QLatin1Char('"') || x == QLatin1Char('\'') || x == QLatin1Char(':') ||
                    EsBlancoDeClave(x))
                    break;
                ++pos;
            }
            m_clave.append(t.mid(desde, pos - desde));
            if (pos == desde)
                ++pos; // a blank, dropped
        }
    }
    // Keys repeat from one record to the next: each distinct key is kept once while there are few of
    // them; past that (one object with many keys) looking them up would only cost time.
    if (m_claves.size() >= kClavesCompartidas)
        return QString(m_clave.constData(), m_clave.size());
    const auto compartida = m_claves.constFind(m_clave);
    if (compartida != m_claves.cend())
        return *compartida;
    return *m_claves.insert(QString(m_clave.constData(), m_clave.size()));
}

QString Lector::ParseJsonString()
{
    SkipJsonBlanks();
    const QChar cierre = c();
    ++pos;
    m_cadena.Remove(0, m_cadena.Length());
    while (pos < n) {
        const QChar ch = t[pos];
        if (ch == QLatin1Char('\\')) {
            if (++pos >= n)
                break;
            switch (t[pos].unicode()) {
            case '"':
            case '\\':
            case '/':
            case '\'':
                m_cadena.Append(t[pos++]);
                break;
            case 'b':
                m_cadena.Append(QChar(8));
                ++pos;
                break;
            case 'f':
                m_cadena.Append(QChar(12));
                ++pos;
                break;
            case 'n':
                m_cadena.Append(QChar(10));
                ++pos;
                break;
            case 'r':
                m_cadena.Append(QChar(13));
                ++pos;
                break;
            case 't':
                m_cadena.Append(QChar(9));
                ++pos;
                break;
            case 'u': {
                ++pos;
                // As many of the next four characters as are hexadecimal digits; the four are passed
                // over whatever they are.
                char16_t valor = 0;
                for (qsizetype k = pos; k < std::min(pos + 4, n); ++k) {
                    const int d = DigitoHex(t[k]);
                    if (d < 0)
                        break;
                    valor = char16_t(valor * 16 + d);
                }
                m_cadena.Append(QChar(valor));
                pos = std::min(pos + 4, n);
                break;
            }
            default:
                // An unknown escape drops its backslash; the character is then read as it stands.
                break;
            }
        } else if (ch == cierre) {
            ++pos;
            return m_cadena.toString();
        } else {
            const qsizetype desde = pos;
            while (pos < n && t[pos] != cierre && t[pos] != QLatin1Char('\\'))
                ++pos;
            m_cadena.Append(t.mid(desde, pos - desde));
        }
    }
    return m_cadena.toString();
}

JsonValue Lector::ParseJsonNumber()
{
    SkipJsonBlanks();
    const qsizetype desde = pos;
    while (pos < n && EsDeNumero(t[pos]))
        ++pos;
    // A number that runs into the end of the text is not converted: it reads as no value.
    if (pos >= n)
        return JsonValue();
    Decimal::Lectura motivo = Decimal::Lectura::Ok;
    const std::optional<Decimal> d = Decimal::Parse(t.mid(desde, pos - desde), &motivo);
    if (!d) {
        m_falla = motivo == Decimal::Lectura::Desbordamiento ? kDesbordamiento : kTiposNoCoinciden;
        return JsonValue();
    }
    return JsonValue::FromNumber(*d);
}

JsonValue Lector::ParseJsonBoolean()
{
    SkipJsonBlanks();
    const QStringView resto = t.mid(pos);
    if (resto.startsWith(u"true")) {
        pos += 4;
        return JsonValue::FromBool(true);
    }
    if (resto.startsWith(u"false")) {
        pos += 5;
        return JsonValue::FromBool(false);
    }
    Mensaje(QStringLiteral("Invalid Boolean at position ") + Posicion() + QStringLiteral(" : ") + Resto());
    return JsonValue::FromBool(false);
}

JsonValue Lector::ParseJsonNull()
{
    SkipJsonBlanks();
    if (t.mid(pos).startsWith(u"null")) {
        pos += 4;
        return JsonValue::Null();
    }
    Mensaje(QStringLiteral("Invalid null value at position ") + Posicion() + QStringLiteral(" : ") + Resto());
    return JsonValue();
}
} // namespace

JsonValue ParseJson(const QString &text)
{
    return Lector(text, g_errores).ParseJson();
}

QString ParseErrors()
{
    return g_errores;
}
