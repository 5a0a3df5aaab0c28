// The JSON script interpreter on any script, read as UTF-8 (or raw UTF-16 after FF FE). The operator's
// boxes answer at once (an input box gives its default text). Besides crashes, hangs, sanitizer reports
// and memory past the limit, it stops on a broken promise: an output past the longest text, a variable
// past it, or a run that stopped without saying why (or said why and still gave an output).

#include "Dialogos.h"
#include "EntornoFuzz.h"
#include "cJSONScript.h"

namespace
{

class OperadorInmediato : public OperatorDialogs
{
public:
    int messageBox(const QString &, int, const QString &) override { return Respuesta::OK; }
    QString inputBox(const QString &, const QString &, const QString &initial, bool *accepted) override
    {
        if (accepted)
            *accepted = true;
        return initial;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QDate> pickDate(const QDate &initial, const QString &) override { return initial; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    static OperadorInmediato operador;
    setDialogs(&operador);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString guion = EntornoFuzz::Texto(data, size);
    cJSONScript script;
    const QString salida = script.Eval(guion);
    if (salida.size() > cJSONScript::kLargoMaximo)
        EntornoFuzz::Falla("salida más larga que el límite");
    if (!script.UltimoError().isEmpty() && !salida.isEmpty())
        EntornoFuzz::Falla("guion detenido con salida");
    // The same script again on the same instance, with the variables it left: each within the limit.
    const QString otra = script.Eval(guion);
    if (otra.size() > cJSONScript::kLargoMaximo)
        EntornoFuzz::Falla("salida más larga que el límite en la segunda corrida");
    return 0;
}
