/*
 * Turns the report's filter boxes into the list of conditions one run applies, and finds the
 * condition of a kind in that list. TerminoAplica gates each kind by list type before its boxes
 * are read, and each kind's filler both fills the condition and says whether its boxes held
 * anything, so an empty condition is dropped.
 */
#include "TerminosViaje.h"

#include "Formatos.h"

bool TerminoAplica(ClaseTermino clase, int tipoListado)
{
    // Every enumerator has its case; the return after the switch is reached only by a value
    // outside the enum.
    switch (clase) {
    case ClaseTermino::SoloImpagos:
    case ClaseTermino::CondicionesVenta:
    case ClaseTermino::Comprobantes:
        return tipoListado == TipoListado::DetalleCobranza;
    case ClaseTermino::Vehiculos:
    case ClaseTermino::Viaje:
        return tipoListado != TipoListado::KgPorChofer;
    case ClaseTermino::Choferes:
    case ClaseTermino::Fechas:
        return true;
    }
    return false;
}

namespace
{

// The elements of a comma-separated list box: the split leaves one empty element after the last
// comma, which is no element.
QStringList ElementosLista(const QString &texto)
{
    QStringList partes;
    DivideTexto(texto.trimmed(), QStringLiteral(","), partes);
    if (!partes.isEmpty())
        partes.removeLast();
    return partes;
}

} // namespace

std::vector<TerminoViaje> TerminosDelListado(const FiltrosViaje &f)
{
    std::vector<TerminoViaje> terminos;
    // The list type is checked before `completa` runs, so a kind the list does not apply is never
    // filled; `completa` returns whether the boxes held something, and only then is the condition
    // kept.
    auto agrega = [&](ClaseTermino clase, auto completa) {
        if (!TerminoAplica(clase, f.tipoListado))
            return;
        TerminoViaje t{clase, {}, {}, {}, {}, {}, {}};
        if (completa(t))
            terminos.push_back(std::move(t));
    };
    auto rango = [](const QString &desde, const QString &hasta) {
        return [desde, hasta](TerminoViaje &t) {
            t.desde = desde;
            t.hasta = hasta;
            // One typed end is enough: Desde "A" with Hasta empty keeps the condition; both ends
            // empty drop it.
            return !desde.isEmpty() || !hasta.isEmpty();
        };
    };
    auto lista = [](const QString &texto) {
        return [texto](TerminoViaje &t) {
            t.codigos = ElementosLista(texto);
            return !t.codigos.isEmpty();
        };
    };

    // The calls' order is the order of the returned list, one call per kind.
    agrega(ClaseTermino::SoloImpagos, [&](TerminoViaje &) { return f.soloImpagos; });
    agrega(ClaseTermino::CondicionesVenta, lista(f.cvta));
    agrega(ClaseTermino::Comprobantes, lista(f.cptes));
    agrega(ClaseTermino::Choferes, rango(f.choferDesde, f.choferHasta));
    agrega(ClaseTermino::Vehiculos, rango(f.vehiculoDesde, f.vehiculoHasta));
    agrega(ClaseTermino::Fechas, rango(f.fechaDesde, f.fechaHasta));
    agrega(ClaseTermino::Viaje, [&](TerminoViaje &t) {
        if (f.sucursal.isEmpty() || f.numero.isEmpty() || f.letra.isEmpty())
            return false;
        // Widths 4 and 8 match the "0000" and "00000000" shape the Viaje fields carry.
        t.sucursal = FormatoCeros(f.sucursal, 4);
        t.numero = FormatoCeros(f.numero, 8);
        t.letra = f.letra;
        return true;
    });
    return terminos;
}

const TerminoViaje *BuscaTermino(const std::vector<TerminoViaje> &terminos, ClaseTermino clase)
{
    // First match wins; a list from TerminosDelListado holds at most one condition per kind.
    for (const TerminoViaje &t : terminos)
        if (t.clase == clase)
            return &t;
    return nullptr;
}
