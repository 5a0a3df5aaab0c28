// The suite's INI files with any bytes: the first line of the input names the section, the second the
// key, the rest is the file. Looked up through the file as LeeIni does, and on the bytes directly; both
// ways give the same answer.

#include "ArchivoIni.h"
#include "EntornoFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray entrada = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype fin1 = entrada.indexOf('\n');
    const qsizetype fin2 = fin1 < 0 ? -1 : entrada.indexOf('\n', fin1 + 1);
    if (fin2 < 0)
        return 0;
    const QString seccion = QString::fromLatin1(entrada.left(fin1));
    const QString clave = QString::fromLatin1(entrada.mid(fin1 + 1, fin2 - fin1 - 1));
    const QByteArray contenido = entrada.mid(fin2 + 1);

    const std::optional<QString> directo = ArchivoIni::ValorIni(contenido, seccion, clave);
    const QString ruta = EntornoFuzz::Escribe(QStringLiteral("fuzz.ini"),
                                              reinterpret_cast<const uint8_t *>(contenido.constData()),
                                              size_t(contenido.size()));
    const QString marca = QStringLiteral("\x01sin valor\x01");
    const QString leido = gArchivoIni.LeeIni(ruta, seccion, clave, marca);
    if (leido != directo.value_or(marca))
        EntornoFuzz::Falla("el archivo y sus bytes dan valores distintos");
    // The suite's own lookups, as the start-up makes them.
    (void)ArchivoIni::ValorIni(contenido, QStringLiteral("Configuracion"), QStringLiteral("Servidor"));
    (void)ArchivoIni::ValorIni(contenido, QStringLiteral("Sistema"), QStringLiteral("TopConsArt"));
    return 0;
}
