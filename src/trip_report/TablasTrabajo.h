#pragma once

#include "FormulaViajes.h"

#include <QString>
#include <QVariantList>

// The two per-station work tables that the "Kg Por Chofer" and "Cliente / Chofer" lists read. Each fill
// empties the station's rows and writes the new ones with one INSERT ... SELECT, both in one
// transaction, so a failure leaves the previous rows whole. A failure raises ErrorSistema (after the
// rollback) for the caller's step runner to report.

// Article-type settings of "Kg Por Chofer" (TA_CONFIGURACION, trimmed).
struct TiposArticuloTropa {
    QString menudencias; // "TipoMenudencias"
    QString ovino;       // "TipoMataderoOvino"
    QString matadero;    // "TipoMatadero"
    QString porcino;     // "TipoMataderoPorcino"

    static TiposArticuloTropa DesdeConfiguracion();
};

// One statement with its bound values, in SQL Server's dialect.
struct SentenciaTablaTrabajo {
    QString sql;
    QVariantList parametros;
};

// The INSERT ... SELECT of each table for the station `claveEstacion` and the date and driver
// condition `filtroSQL` (empty for all).
SentenciaTablaTrabajo SentenciaTropa(const FiltroSQLViaje &filtroSQL, const TiposArticuloTropa &tipos,
                                     const QString &claveEstacion);
SentenciaTablaTrabajo SentenciaViajesChofer(const FiltroSQLViaje &filtroSQL, const QString &claveEstacion);

// Fills MV_VIAJES_TROPA_AUX for the station with one row per delivery note (RM, not annulled) that
// meets `filtroSQL`: pieces and kilograms of carcass and pork, of ovine, and each offal article's
// quantity.
void GeneraAuxiliarTropa(const FiltroSQLViaje &filtroSQL);

// Fills AUX_VIAJES_CHOFER for the station with one row per day, seller, driver and account of the
// sales documents that meet `filtroSQL`, with the account's collections that day and its balance.
void GeneraAuxiliarViajesChofer(const FiltroSQLViaje &filtroSQL);
