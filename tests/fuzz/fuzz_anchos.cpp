// The column-width file (CONSULTASLEN.SLV) with any bytes: its lines read, the widths of each table
// split and rewritten for one table through the atomic writer, as the lookup list does when its
// columns were resized. A width is a column's width in twips: never negative, never past the limit.

#include "AnchosColumnas.h"
#include "EntornoFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString ruta = EntornoFuzz::Escribe(QStringLiteral("CONSULTASLEN.SLV"), data, size);
    const QVector<AnchosColumnas::Linea> lineas = AnchosColumnas::Lee(ruta);
    QString tabla;
    for (const AnchosColumnas::Linea &l : lineas) {
        for (const QString &anchos : AnchosColumnas::AnchosDe(lineas, l.Tabla))
            for (double ancho : AnchosColumnas::Separa(anchos))
                if (!(ancho >= 0 && ancho <= AnchosColumnas::kAnchoMaximoTwips))
                    EntornoFuzz::Falla("un ancho de columna fuera de límites");
        if (tabla.isEmpty())
            tabla = l.Tabla;
    }
    if (!tabla.isEmpty()) {
        QString error;
        if (!AnchosColumnas::Graba(ruta, tabla, AnchosColumnas::Arma({1200, 800}), &error) && error.isEmpty())
            EntornoFuzz::Falla("una grabación fallida sin texto de error");
    }
    return 0;
}
