// A report layout file with any text: parsed, and when it parses, laid out over a few rows that carry
// every field it reads (texts, numbers, dates, nulls, by turns), written as HTML and painted. A wrong
// layout ends with a Spanish message; sizes and positions out of reason are refused or clamped.

#include "EntornoFuzz.h"
#include "ReporteFuzz.h"

#include <QDate>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReportLayout layout;
    QString error;
    if (!layout.parse(EntornoFuzz::Texto(data, size), QStringLiteral("fuzz"), &error)) {
        if (error.isEmpty())
            EntornoFuzz::Falla("un diseño rechazado sin texto de error");
        return 0;
    }
    ReportData datos;
    datos.columnas = layout.camposUsados();
    datos.columnas.removeDuplicates();
    const QVariant valores[] = {QVariant(QStringLiteral("Texto de prueba")),
                                QVariant(1234.5),
                                QVariant(qlonglong(-7)),
                                QVariant(QDate(2026, 2, 28)),
                                QVariant(),
                                QVariant(QStringLiteral(""))};
    constexpr int kValores = int(sizeof valores / sizeof valores[0]);
    for (int f = 0; f < 7; ++f) {
        QVector<QVariant> fila;
        for (int c = 0; c < datos.columnas.size(); ++c)
            fila.append(valores[(f + c) % kValores]);
        datos.filas.append(fila);
    }
    datos.formulas = {{QStringLiteral("Titulo"), QStringLiteral("Prueba")}};
    datos.impreso = QDateTime(QDate(2026, 3, 1), QTime(10, 30));
    EntornoFuzz::MuestraReporte(layout, datos);
    return 0;
}
