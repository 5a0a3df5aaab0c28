/*
 * Finds this station's ticket-printer record in a fixed-width file and keeps it in the global
 * gComandera. LeeComandera reads the whole file. BuscaComandera steps through it one record length
 * at a time, and DecodificaComandera cuts each record into fields. The table Campos drives the
 * cutting: it pairs each field's width with a member pointer, so one loop fills every field in
 * file order. A compile-time check ties the widths to the record length.
 */
#include "Comandera.h"

#include "Globales.h"
#include "InfoEstacion.h"
#include "TextoAnsi.h"
#include "Utilidades.h"

#include <QFile>

ConfigComandera gComandera;

namespace
{

// Pairs a member of ConfigComandera with its width in bytes, so the decoder can write to the
// member through the pointer.
struct CampoComandera {
    QString ConfigComandera::*campo;
    int ancho;
};

// The fields in file order; their widths add up to the record length.
constexpr CampoComandera Campos[] = {
    {&ConfigComandera::Estacion, 254},
    {&ConfigComandera::Nombre, 150},
    {&ConfigComandera::Puerto, 5},
    {&ConfigComandera::Reservado4, 2},
    {&ConfigComandera::ImprimeEncabezado1, 1},
    {&ConfigComandera::Encabezado1, 150},
    {&ConfigComandera::ImprimeEncabezado2, 1},
    {&ConfigComandera::Encabezado2, 150},
    {&ConfigComandera::ImprimeComprobante, 1},
    {&ConfigComandera::ImprimeCliente, 1},
    {&ConfigComandera::ImprimePie, 1},
    {&ConfigComandera::Pie, 150},
    {&ConfigComandera::Reservado13, 1},
    {&ConfigComandera::Reservado14, 20},
    {&ConfigComandera::Reservado15, 20},
    {&ConfigComandera::DosLineas, 1},
    {&ConfigComandera::Reservado17, 2},
};

constexpr int SumaAnchos()
{
    int total = 0;
    for (const auto &c : Campos)
        total += c.ancho;
    return total;
}
// Adding, dropping or resizing a field without changing LargoRegistroComandera stops the build,
// because a wrong width would shift every field after it.
static_assert(SumaAnchos() == LargoRegistroComandera);

} // namespace

bool ConfigComandera::Activo(const QString &campo)
{
    return campo.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

QString RutaComanderas()
{
    return gUtilidades.AgregaBarra(gInfoEstacion.CarpetaTrabajo()) + QStringLiteral("Comanderas.cfg");
}

ConfigComandera DecodificaComandera(const QByteArray &registro)
{
    ConfigComandera c;
    int desde = 0;
    for (const auto &campo : Campos) {
        // Stops at the first field that would run past the bytes given, so it and every later
        // field stay empty.
        if (desde + campo.ancho > registro.size())
            break;
        c.*campo.campo = TextoAnsi::Decodifica(registro.mid(desde, campo.ancho));
        desde += campo.ancho;
    }
    return c;
}

std::optional<ConfigComandera> BuscaComandera(const QByteArray &contenido, const QString &identidad,
                                              const QString &impresora)
{
    const QString estacion = identidad.trimmed();
    // The last step takes whatever bytes remain: a 1,000-byte file gives a record at 0 and a
    // 90-byte one at 910, which holds no whole field and so decodes empty.
    for (qsizetype desde = 0; desde < contenido.size(); desde += LargoRegistroComandera) {
        const ConfigComandera c = DecodificaComandera(contenido.mid(desde, LargoRegistroComandera));
        if (gUtilidades.LimpiaCadenaFija(c.Estacion).compare(estacion, Qt::CaseInsensitive) != 0)
            continue;
        const QString nombre = gUtilidades.LimpiaCadenaFija(c.Nombre);
        if (nombre.isEmpty())
            continue;
        // A blank `impresora` takes the first named printer of the station; otherwise the cleaned
        // name must match it.
        if (impresora.trimmed().isEmpty() || nombre.compare(impresora, Qt::CaseInsensitive) == 0)
            return c;
    }
    return std::nullopt;
}

void LeeComandera(bool &Encontrada, const QString &Impresora)
{
    QFile archivo(RutaComanderas());
    if (!archivo.open(QIODevice::ReadOnly))
        return;
    const QByteArray contenido = archivo.readAll();
    // A failed read leaves gComandera and `Encontrada` untouched, the same as a file that cannot
    // be opened.
    if (archivo.error() != QFileDevice::NoError)
        return;
    if (auto c = BuscaComandera(contenido, IdentidadEstacion(), Impresora)) {
        gComandera = *c;
        Encontrada = true;
    }
}
