#pragma once

#include "Moneda.h"

#include <QString>
#include <array>
#include <optional>

// The two per-station work tables that the "Kg Por Chofer" and "Cliente / Chofer" lists read. Each fill
// reads what it needs first and then empties and refills the station's rows in one transaction, so a
// failure leaves the previous rows whole. A failure raises ErrorSistema (after the rollback) for the
// caller's step runner to report.

// Article-type settings of "Kg Por Chofer" (TA_CONFIGURACION, trimmed).
struct TiposArticuloTropa
{
    QString menudencias; // "TipoMenudencias"
    QString ovino;       // "TipoMataderoOvino"
    QString matadero;    // "TipoMatadero"
    QString porcino;     // "TipoMataderoPorcino"

    static TiposArticuloTropa DesdeConfiguracion();
};

// Sums of one delivery note; an empty optional is a sum no line touched (written as NULL).
struct SumasTropa
{
    std::optional<Moneda> medias, kg, mediasOv, kgOv;
    std::array<std::optional<Moneda>, 13> col; // COL1 .. COL13

    // Adds one line of the note by its article type and code. Types and codes compare without regard
    // to case; an empty setting matches no article. Offal first, then ovine, then carcass and pork.
    void AgregaLinea(const TiposArticuloTropa &tipos, const QString &idTipo, const QString &idArticulo,
                     const Moneda &cantidad, const Moneda &cantBl, const Moneda &cantKg);
};

// Column (1..13) of an offal article code, 0 for any other code.
int ColumnaMenudencia(const QString &idArticulo);

// Fills MV_VIAJES_TROPA_AUX for the station with one row per delivery note (RM, not annulled) that
// meets `filtroSQL` (the date and driver condition; empty for all).
void GeneraAuxiliarTropa(const QString &filtroSQL);

// Fills AUX_VIAJES_CHOFER for the station with one row per day, seller, driver and account of the
// sales documents that meet `filtroSQL`, with the account's collections that day and its balance.
void GeneraAuxiliarViajesChofer(const QString &filtroSQL);
