// A saved report file (.RPT) with any bytes: read, and when it reads, laid out, written as HTML and
// painted from its own layout, as the viewer of saved reports does with no database. A damaged file
// ends with an error text, never a crash or an allocation the file's size cannot justify (the run's
// memory limit catches those).

#include "EntornoFuzz.h"
#include "ReporteFuzz.h"
#include "SavedReport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString ruta = EntornoFuzz::Escribe(QStringLiteral("reporte.rpt"), data, size);
    SavedReport guardado;
    QString error;
    if (!guardado.leer(ruta, &error)) {
        if (error.isEmpty())
            EntornoFuzz::Falla("un archivo rechazado sin texto de error");
        return 0;
    }
    ReportLayout layout;
    if (layout.parse(guardado.layoutTexto, guardado.reporte, &error))
        EntornoFuzz::MuestraReporte(layout, guardado.data);
    return 0;
}
