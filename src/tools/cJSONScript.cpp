#include "cJSONScript.h"

#include "Dialogos.h"
#include "JsonReader.h"
#include "cStringBuilder.h"

#include <algorithm>

namespace
{
// The value taken as it stands, without running it.
QString TextoDirecto(const JsonValue &v)
{
    switch (v.kind()) {
    case JsonValue::Kind::Text:
        return v.toText();
    case JsonValue::Kind::Number:
        return v.toNumber().ToString();
    case JsonValue::Kind::Boolean:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Kind::Null:
        return QStringLiteral("null");
    default:
        return QString();
    }
}

// A member of a command object; a missing member, or any member of a value that is not an object,
// reads as empty.
JsonValue Miembro(const JsonValue &comando, const QString &nombre)
{
    const JsonObject *o = comando.object();
    return o ? o->value(nombre) : JsonValue();
}

// Order by UTF-16 code unit, case-sensitive: "10" comes before "9" and "Z" before "a".
int ComparaUnidades(const QString &a, const QString &b)
{
    const char16_t *pa = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *pb = reinterpret_cast<const char16_t *>(b.constData());
    if (std::lexicographical_compare(pa, pa + a.size(), pb, pb + b.size()))
        return -1;
    return std::lexicographical_compare(pb, pb + b.size(), pa, pa + a.size()) ? 1 : 0;
}

bool Prueba(const QString &tipo, const QString &a, const QString &b)
{
    if (tipo == QLatin1String("eq"))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    const int orden = ComparaUnidades(a, b);
    if (tipo == QLatin1String("gt"))
        return orden > 0;
    if (tipo == QLatin1String("lt"))
        return orden < 0;
    if (tipo == QLatin1String("gte"))
        return orden >= 0;
    if (tipo == QLatin1String("lte"))
        return orden <= 0;
    return false;
}
} // namespace

QString cJSONScript::Eval(const QString &sJSON)
{
    const JsonValue guion = ParseJson(sJSON);
    const QString errores = ParseErrors();
    if (!errores.isEmpty() || !(guion.isObject() || guion.isArray())) {
        MsgBox(errores, Botones::OK + Botones::IconoExclamacion, QStringLiteral("Parser Error"));
        return QString();
    }
    if (guion.isObject())
        return ExecCommand(guion);
    cStringBuilder salida;
    const JsonArray *elementos = guion.array();
    const qsizetype cuantos = elementos->count();
    for (qsizetype i = 1; i <= cuantos; ++i)
        salida.Append(ExecCommand(elementos->at(i)));
    return salida.toString();
}

QString cJSONScript::ExecCommand(const JsonValue &value)
{
    if (m_anidamiento > kAnidamientoMaximo)
        return QStringLiteral("ERROR: Nesting level exceeded.");
    ++m_anidamiento;
    struct Sale {
        int &n;
        ~Sale() { --n; }
    } sale{m_anidamiento};
    switch (value.kind()) {
    case JsonValue::Kind::Object:
        return EjecutaMiembros(*value.object());
    case JsonValue::Kind::Array: {
        cStringBuilder salida;
        for (const JsonValue &elemento : value.array()->items())
            salida.Append(ExecCommand(elemento));
        return salida.toString();
    }
    default:
        return TextoDirecto(value);
    }
}

QString cJSONScript::EjecutaMiembros(const JsonObject &comandos)
{
    cStringBuilder salida;
    for (const JsonObject::Member &m : comandos.members()) {
        // A text value is the command's arguments; any other value is its command object.
        const JsonValue &x = m.value;
        const JsonValue comando = x.isText() ? JsonValue() : x;
        QString argumentos = x.isText() ? x.toText() : QString();
        auto evalua = [&](const char *nombre) {
            return ExecCommand(Miembro(comando, QLatin1String(nombre)));
        };
        const QString k = m.key.toLower();
        if (k == QLatin1String("alert")) {
            const QString mensaje = evalua("message");
            const QString titulo = evalua("title");
            MsgBox(mensaje, Botones::OK + Botones::IconoInformacion, titulo);
        } else if (k == QLatin1String("input")) {
            const QString pregunta = evalua("prompt");
            const QString titulo = evalua("title");
            const QString inicial = evalua("default");
            bool aceptado = false;
            salida.Append(dialogs().inputBox(pregunta, titulo, inicial, &aceptado));
        } else if (k == QLatin1String("switch")) {
            QString r = evalua("default");
            const QString caso = evalua("case").toLower();
            if (const JsonArray *items = Miembro(comando, QStringLiteral("items")).array()) {
                for (const JsonValue &item : items->items()) {
                    if (TextoDirecto(Miembro(item, QStringLiteral("case"))).toLower() == caso) {
                        r = ExecCommand(Miembro(item, QStringLiteral("return")));
                        break;
                    }
                }
            }
            salida.Append(r);
        } else if (k == QLatin1String("set")) {
            const QString valor = evalua("value");
            m_variables.insert(TextoDirecto(Miembro(comando, QStringLiteral("name"))), valor);
        } else if (k == QLatin1String("get")) {
            const auto guardado =
                m_variables.constFind(TextoDirecto(Miembro(comando, QStringLiteral("name"))));
            QString r =
                guardado != m_variables.cend() ? ExecCommand(JsonValue::FromText(*guardado)) : QString();
            if (r.isEmpty())
                r = evalua("default");
            salida.Append(r);
        } else if (k == QLatin1String("if")) {
            const QString a = evalua("value1");
            const QString b = evalua("value2");
            const QString tipo = TextoDirecto(Miembro(comando, QStringLiteral("type"))).toLower();
            salida.Append(evalua(Prueba(tipo, a, b) ? "true" : "false"));
        } else if (k == QLatin1String("return")) {
            salida.Append(TextoDirecto(x));
        } else {
            if (const JsonObject *o = x.object()) {
                QStringList valores;
                for (const JsonObject::Member &arg : o->members())
                    valores.append(TextoDirecto(arg.value));
                argumentos += valores.join(QLatin1Char(','));
            }
            salida.Append(QStringLiteral("<%") + m.key.toUpper() + QLatin1Char('(') + argumentos +
                          QStringLiteral(")%>"));
        }
    }
    return salida.toString();
}
