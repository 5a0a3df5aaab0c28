// The lookup-definition file (consultas.slv) with any bytes: every table it names is looked up in it,
// and the lookup's statement is built from the definition found, then given the list window's and the
// tree's filters as the lookup does. The statement text may be odd; reading it must stay sound.

#include "ConsultaSentencias.h"
#include "EntornoFuzz.h"
#include "MascaraConsulta.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

namespace
{

void Filtra(const QString &sentencia, const QString &campo)
{
    const PartesSentencia partes = UbicaPartes(sentencia);
    if (partes.condicion > sentencia.size() || partes.cola < 0 || partes.cola > sentencia.size() ||
        partes.orden > sentencia.size())
        EntornoFuzz::Falla("partes de la sentencia fuera del texto");
    const FiltroLista lista = ArmaFiltroLista(sentencia, campo, QStringLiteral("ab*c d"), true);
    const FiltroLista inicio = ArmaFiltroLista(sentencia, campo, QStringLiteral("x%y*"), false);
    const ConsultaFiltrada filtrada = AplicaFiltros(
        sentencia, {lista.Condicion, inicio.Condicion, ArmaFiltroArbol(QStringLiteral("z"))}, campo);
    if (filtrada.Parametros.size() != 3)
        EntornoFuzz::Falla("un filtro sin su valor ligado");
    (void)TablaDeConsulta(sentencia);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString ruta = EntornoFuzz::Escribe(QStringLiteral("consultas.slv"), data, size);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const CamposDeTabla campos = [](const QString &) {
        return std::optional<QStringList>(QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")});
    };
    // At most a few records: the search reads the whole file each time.
    for (qsizetype desde = 0; desde < bytes.size() && desde < 4 * MascaraConsulta::Largo;
         desde += MascaraConsulta::Largo) {
        const MascaraConsulta m = MascaraConsulta::DesdeRegistro(bytes.mid(desde, MascaraConsulta::Largo));
        const std::optional<DefinicionConsulta> definicion = BuscaDefinicionConsulta(ruta, m.Tabla);
        if (!definicion)
            continue;
        QString campoBusqueda;
        QString where;
        const ArmadoConsulta armado =
            ArmaConsulta(definicion->Tabla, campoBusqueda, where, QString(), QString(), definicion, campos);
        Filtra(armado.Sentencia, campoBusqueda.isEmpty() ? QStringLiteral("NOMBRE") : campoBusqueda);
        (void)DecodificaMascara(m);
    }
    return 0;
}
