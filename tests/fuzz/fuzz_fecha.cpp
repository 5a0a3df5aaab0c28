// The date readers with any text: the program's one date parser, the data layer's stored and typed
// forms, the report's values and formats, and the date literals of selection formulas. A date that
// reads is written and read back as the same date.

#include "EntornoFuzz.h"
#include "ErrorSistema.h"
#include "ReportLayout.h"
#include "SqliteFunctions.h"
#include "TiposCampo.h"
#include "Utilidades.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = EntornoFuzz::Texto(data, size);
    if (const std::optional<QDate> d = ParseFecha(texto)) {
        if (!d->isValid())
            EntornoFuzz::Falla("una fecha inválida aceptada");
        if (d->year() >= 1950 && d->year() <= 2049 && ParseFecha(TextoFecha(*d)) != d)
            EntornoFuzz::Falla("una fecha no se vuelve a leer igual");
    }
    if (const std::optional<QDateTime> dt = SqliteFunctions::LeerFechaHora(texto)) {
        if (!dt->isValid())
            EntornoFuzz::Falla("una fecha y hora inválida aceptada");
        const QString guardada = SqliteFunctions::TextoFechaHora(*dt);
        const std::optional<QDateTime> otra = SqliteFunctions::LeerFechaHora(guardada);
        if (!otra || otra->date() != dt->date() ||
            otra->time().msecsSinceStartOfDay() / 1000 != dt->time().msecsSinceStartOfDay() / 1000)
            EntornoFuzz::Falla("una fecha guardada no se vuelve a leer igual");
    }
    (void)SqliteFunctions::EsFechaDiaPrimero(texto);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)FechaIso(bytes.constData(), bytes.size(), false);
    (void)FechaIso(bytes.constData(), bytes.size(), true);
    (void)LeerNumero(texto);
    (void)FechaDeValor(QVariant(texto));
    for (const char *formato : {"fecha", "fechacorta", "fechahora", "moneda", "numero2", "entero"})
        (void)FormatoValor(QVariant(texto), QString::fromLatin1(formato));
    try {
        (void)gUtilidades.FechaFormula(texto);
    } catch (const ErrorSistema &) {
        // Not a date: the suite's type-mismatch error.
    }
    return 0;
}
