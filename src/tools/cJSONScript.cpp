/*
 * Runs a JSON script by recursion. Eval or ExecCommand opens a run; Ejecuta sends objects to
 * EjecutaMiembros, joins the outputs of array elements, and takes any other value as its text.
 * EjecutaMiembros runs each member as one command and evaluates that command's own members back
 * through Ejecuta. Every piece of output passes through Agrega, which counts it against the
 * per-run limits and calls Detiene when one would be passed. From then on m_detenido makes each
 * Ejecuta, command and Agrega answer empty, so the stop unwinds the whole recursion.
 */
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
    // A text comes back unchanged and numbers and Booleans as their texts; objects, arrays and any
    // other kind read as the empty text.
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
    // Two lexicographical comparisons give the three-way sign: -1 when a sorts first, 1 when b
    // does, and 0 when neither does, that is, when the texts are equal.
    if (std::lexicographical_compare(pa, pa + a.size(), pb, pb + b.size()))
        return -1;
    return std::lexicographical_compare(pb, pb + b.size(), pa, pa + a.size()) ? 1 : 0;
}

// Megabytes of a text of `caracteres` characters, two bytes each.
qsizetype Megas(qsizetype caracteres)
{
    // Example: kLargoMaximo is 8,388,608 characters, which is 16,777,216 bytes, and dividing by
    // 1,048,576 gives 16; kTrabajoMaximo gives 128. The division truncates.
    return caracteres * 2 / (1024 * 1024);
}

// Only "eq" ignores case; the ordering tests compare code units, so "b" equals "B" under "eq"
// while "b" is greater than "B" under "gt". A type it does not know answers false, so the "if"
// takes its "false" branch.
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
    // The script runs only when the reader reported nothing and the top value is an object or an
    // array.
    if (!errores.isEmpty() || !(guion.isObject() || guion.isArray())) {
        MsgBox(errores, Botones::OK + Botones::IconoExclamacion, QStringLiteral("Parser Error"));
        return QString();
    }
    IniciaCorrida();
    QString salida;
    if (guion.isObject()) {
        salida = Ejecuta(guion);
    } else {
        cStringBuilder texto;
        const JsonArray *elementos = guion.array();
        const qsizetype cuantos = elementos->count();
        // Each element's output is appended in turn, and the loop ends at the first piece Agrega
        // refuses, so no element after a stop is run.
        for (qsizetype i = 1; i <= cuantos && Agrega(texto, Ejecuta(elementos->at(i))); ++i) {
        }
        salida = texto.toString();
    }
    m_corriendo = false;
    // A stopped run throws away what it had built and shows m_error, which holds the first reason
    // Detiene recorded.
    if (m_detenido) {
        MsgBox(m_error, Botones::OK + Botones::IconoExclamacion, QStringLiteral("Aviso al operador"));
        return QString();
    }
    return salida;
}

QString cJSONScript::ExecCommand(const JsonValue &value)
{
    // Called during a run, the command shares that run's limits and work total and does not reset
    // them.
    if (m_corriendo)
        return Ejecuta(value);
    // A run of its own.
    IniciaCorrida();
    QString r = Ejecuta(value);
    m_corriendo = false;
    return m_detenido ? QString() : r;
}

void cJSONScript::IniciaCorrida()
{
    // The limits count afresh for each run; the variables stay for the life of the instance.
    m_corriendo = true;
    m_detenido = false;
    m_trabajo = 0;
    m_error.clear();
}

void cJSONScript::Detiene(const QString &motivo)
{
    // Only the first reason is kept; limits hit later while the recursion unwinds do not overwrite
    // it.
    if (m_detenido)
        return;
    m_detenido = true;
    m_error = QStringLiteral("El guion se detuvo: ") + motivo;
}

bool cJSONScript::Agrega(cStringBuilder &salida, const QString &pieza)
{
    if (m_detenido)
        return false;
    // Example: with 8,388,000 characters built, a 700-character piece makes 8,388,700, which is
    // past 8,388,608, so the run stops. Length is tested first, so a refused piece adds nothing to
    // m_trabajo.
    if (salida.Length() + pieza.size() > kLargoMaximo) {
        Detiene(QStringLiteral("el texto que arma pasa de %1 MB.").arg(Megas(kLargoMaximo)));
        return false;
    }
    // The count covers pieces appended to every builder in the run, including those of inner
    // values whose text is later discarded, so nested copies of a large text add up.
    m_trabajo += pieza.size();
    if (m_trabajo > kTrabajoMaximo) {
        Detiene(QStringLiteral("arma más de %1 MB de texto en total.").arg(Megas(kTrabajoMaximo)));
        return false;
    }
    salida.Append(pieza);
    return true;
}

QString cJSONScript::Ejecuta(const JsonValue &value)
{
    if (m_detenido)
        return QString();
    // Tested before the counter rises: a value entered with the counter at 40 still runs, while a
    // call inside it that sees 41 answers the error text as ordinary output.
    if (m_anidamiento > kAnidamientoMaximo)
        return QStringLiteral("ERROR: Nesting level exceeded.");
    ++m_anidamiento;
    // Sale lowers the counter on every way out, including the early return of the array loop, so
    // the depth stays balanced.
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
            if (!Agrega(salida, Ejecuta(elemento)))
                return QString();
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
        if (m_detenido)
            return QString();
        // A text value is the command's arguments; any other value is its command object.
        const JsonValue &x = m.value;
        // With a text value, comando is empty, so every evalua reads empty and the text only
        // supplies the placeholder's arguments.
        const JsonValue comando = x.isText() ? JsonValue() : x;
        QString argumentos = x.isText() ? x.toText() : QString();
        // evalua runs the named member through Ejecuta, so a member can hold commands of its own,
        // and each call can add work or stop the run.
        auto evalua = [&](const char *nombre) { return Ejecuta(Miembro(comando, QLatin1String(nombre))); };
        const QString k = m.key.toLower();
        QString producido;
        if (k == QLatin1String("alert")) {
            const QString mensaje = evalua("message");
            const QString titulo = evalua("title");
            // Checked again after evaluating, so a stopped run opens no dialog.
            if (m_detenido)
                return QString();
            MsgBox(mensaje, Botones::OK + Botones::IconoInformacion, titulo);
        } else if (k == QLatin1String("input")) {
            const QString pregunta = evalua("prompt");
            const QString titulo = evalua("title");
            const QString inicial = evalua("default");
            if (m_detenido)
                return QString();
            bool aceptado = false;
            producido = dialogs().inputBox(pregunta, titulo, inicial, &aceptado);
        } else if (k == QLatin1String("switch")) {
            // The default is evaluated, and its work counted, even when a case matches later. Item
            // cases are compared as plain lowered texts rather than run, and only the first
            // match's "return" is run.
            producido = evalua("default");
            const QString caso = evalua("case").toLower();
            if (const JsonArray *items = Miembro(comando, QStringLiteral("items")).array()) {
                for (const JsonValue &item : items->items()) {
                    if (TextoDirecto(Miembro(item, QStringLiteral("case"))).toLower() == caso) {
                        producido = Ejecuta(Miembro(item, QStringLiteral("return")));
                        break;
                    }
                }
            }
        } else if (k == QLatin1String("set")) {
            const QString valor = evalua("value");
            // A stored value never passes through Agrega, so its length is checked here: a value
            // of 9,000,000 characters stops the run and is not stored.
            if (valor.size() > kLargoMaximo)
                Detiene(QStringLiteral("el texto que arma pasa de %1 MB.").arg(Megas(kLargoMaximo)));
            if (m_detenido)
                return QString();
            m_variables.insert(TextoDirecto(Miembro(comando, QStringLiteral("name"))), valor);
        } else if (k == QLatin1String("get")) {
            const auto guardado =
                m_variables.constFind(TextoDirecto(Miembro(comando, QStringLiteral("name"))));
            // A missing name or an empty stored text falls back to the default.
            producido = guardado != m_variables.cend() ? Ejecuta(JsonValue::FromText(*guardado)) : QString();
            if (producido.isEmpty())
                producido = evalua("default");
        } else if (k == QLatin1String("if")) {
            const QString a = evalua("value1");
            const QString b = evalua("value2");
            const QString tipo = TextoDirecto(Miembro(comando, QStringLiteral("type"))).toLower();
            // Both values are always evaluated; of the two branches, only the chosen one is.
            producido = evalua(Prueba(tipo, a, b) ? "true" : "false");
        } else if (k == QLatin1String("return")) {
            producido = TextoDirecto(x);
        } else {
            if (const JsonObject *o = x.object()) {
                QStringList valores;
                for (const JsonObject::Member &arg : o->members())
                    valores.append(TextoDirecto(arg.value));
                // Example: {"Fecha": {"a": "x", "b": "y"}} produces "<%FECHA(x,y)%>", and
                // {"fecha": "1,2"} produces "<%FECHA(1,2)%>".
                argumentos += valores.join(QLatin1Char(','));
            }
            producido = QStringLiteral("<%") + m.key.toUpper() + QLatin1Char('(') + argumentos +
                        QStringLiteral(")%>");
        }
        if (!Agrega(salida, producido))
            return QString();
    }
    return salida.toString();
}
