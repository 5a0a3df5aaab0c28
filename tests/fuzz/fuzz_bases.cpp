// The connection list (BASES.TXT) with any bytes: read as the login window reads it, then one
// connection appended as registering a database does. Whatever the file held, the appended connection
// reads back whole as its last record.

#include "BasesTxt.h"
#include "EntornoFuzz.h"
#include "ErrorSistema.h"
#include "TextoAnsi.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString ruta = EntornoFuzz::Escribe(QStringLiteral("BASES.TXT"), data, size);
    const std::optional<QVector<ConexionRegistrada>> leidas = LeeArchivoBases(ruta);
    if (!leidas)
        EntornoFuzz::Falla("un archivo existente que no se lee");
    for (const ConexionRegistrada &c : *leidas) {
        (void)ClaveServidor(c.Servidor);
        (void)SeparaPuerto(c.Servidor);
        (void)BuscaConexion(*leidas, c.Nombre);
    }

    const QByteArray actual = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray agregado =
        LineaParaAgregar(actual, QStringLiteral("NUEVA / SRV09"), QStringLiteral("Nueva"),
                         QStringLiteral("sa"), QStringLiteral("cifrada"), QStringLiteral("srv09:1433"));
    const QVector<ConexionRegistrada> despues =
        LeeConexionesRegistradas(TextoAnsi::Decodifica(actual + agregado));
    if (despues.isEmpty() || despues.last().Nombre != QLatin1String("NUEVA / SRV09") ||
        despues.last().Servidor != QLatin1String("srv09:1433"))
        EntornoFuzz::Falla("la conexión agregada no se lee entera al final");
    return 0;
}
