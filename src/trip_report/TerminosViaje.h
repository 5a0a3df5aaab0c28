#pragma once

#include "FormulaViajes.h"

#include <QString>
#include <QStringList>
#include <vector>

// The conditions one run of the trip report applies, decided once from the filter boxes and the list
// type. The work tables' SQL filter, the selection formula and the line each page prints under its
// title are all written from this one list, so what a list filters and what it says it filtered
// cannot drift apart.

enum class ClaseTermino {
    SoloImpagos,      // "Solo Cpte impagos"
    CondicionesVenta, // "CVTA"
    Comprobantes,     // "CPTES"
    Choferes,
    Vehiculos,
    Fechas,
    Viaje, // one trip document
};

struct TerminoViaje {
    ClaseTermino clase;
    QString desde, hasta; // Choferes, Vehiculos, Fechas: the ends as typed; one of them may be empty
    QStringList codigos;  // CondicionesVenta, Comprobantes: the elements between commas, as typed
    QString sucursal, numero, letra; // Viaje: "0000", "00000000" and the letter
};

// Whether a list type applies a kind of condition at all: Kg Por Chofer reads delivery notes, which
// have no vehicle and no trip; sales conditions, document types and unpaid-only belong to "Detalle de
// cobranza" alone.
bool TerminoAplica(ClaseTermino clase, int tipoListado);

// The run's conditions in the order the selection formula writes them (unpaid-only, sales
// conditions, document types, drivers, vehicles, dates, trip). A condition is there when its list
// type applies it and its boxes hold something; a trip needs all three of its boxes.
std::vector<TerminoViaje> TerminosDelListado(const FiltrosViaje &f);

// The condition of that kind, or nullptr.
const TerminoViaje *BuscaTermino(const std::vector<TerminoViaje> &terminos, ClaseTermino clase);
