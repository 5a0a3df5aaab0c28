// A report's selection formula with any text: parsed, and when it parses, compiled to a condition with
// bound values. No value ever becomes SQL text: the condition holds one "?" per value and no quote.

#include "EntornoFuzz.h"
#include "SelectionFormula.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = EntornoFuzz::Texto(data, size);
    QString nombre;
    QString valor;
    (void)ParseAsignacionFormula(texto, &nombre, &valor);

    SelectionFormula formula;
    QString error;
    if (!formula.parse(texto, &error)) {
        if (error.isEmpty())
            EntornoFuzz::Falla("una fórmula rechazada sin texto de error");
        return 0;
    }
    int campo = 0;
    const SelectionFormula::Resolver resolver = [&campo](const FormulaField &f, QString *err) {
        // Every other field is unknown to the report, as a misspelt field would be.
        if (f.campo.size() % 2 == 1 && ++campo % 3 == 0) {
            *err = QStringLiteral("campo desconocido");
            return QString();
        }
        return QStringLiteral("t.c%1").arg(campo);
    };
    QString sql;
    QVariantList parametros;
    if (!formula.compilar(resolver, &sql, &parametros, &error)) {
        if (error.isEmpty())
            EntornoFuzz::Falla("una fórmula que no compila sin texto de error");
        return 0;
    }
    if (sql.count(QLatin1Char('?')) != parametros.size())
        EntornoFuzz::Falla("los marcadores no son tantos como los valores");
    if (sql.contains(QLatin1Char('\'')) || sql.contains(QLatin1Char(';')) ||
        sql.contains(QLatin1String("--")))
        EntornoFuzz::Falla("un valor de la fórmula quedó en el texto SQL");
    return 0;
}
