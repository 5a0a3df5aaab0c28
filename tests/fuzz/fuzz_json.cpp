// The JSON reader on any input, read as UTF-8, or as raw UTF-16 code units after the byte-order mark
// FF FE, so that lone surrogates reach the reader too. Besides crashes,
// hangs and sanitizer reports, it stops on a broken promise of the reader: a result that is neither an
// object nor an array without "Invalid JSON", nesting beyond the limit, an error text that grows past
// its bound, or a number that does not read back as itself.

#include "JsonReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

void Falla(const char *que)
{
    std::fprintf(stderr, "promesa rota: %s\n", que);
    std::abort();
}

void Recorre(const JsonValue &v, int nivel)
{
    if (nivel > kJsonProfundidadMaxima)
        Falla("anidamiento mayor que el límite");
    switch (v.kind()) {
    case JsonValue::Kind::Number: {
        const std::optional<Decimal> otra = Decimal::Parse(v.toNumber().ToString());
        if (!otra || !(*otra == v.toNumber()))
            Falla("un número no se vuelve a leer igual");
        break;
    }
    case JsonValue::Kind::Object:
        for (const JsonObject::Member &m : v.object()->members())
            Recorre(m.value, nivel + 1);
        break;
    case JsonValue::Kind::Array:
        for (const JsonValue &e : v.array()->items())
            Recorre(e, nivel + 1);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString texto;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        texto.resize(qsizetype((size - 2) / 2));
        std::memcpy(texto.data(), data + 2, size_t(texto.size()) * 2);
    } else {
        texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    const JsonValue v = ParseJson(texto);
    const QString errores = ParseErrors();
    if (!v.isObject() && !v.isArray() && errores != QLatin1String("Invalid JSON"))
        Falla("sin resultado y sin \"Invalid JSON\"");
    // A hundred messages of a few words, each quoting at most a hundred characters, and the count of
    // the others.
    if (errores.size() > 100 * 400)
        Falla("texto de errores sin límite");
    Recorre(v, 0);
    return 0;
}
