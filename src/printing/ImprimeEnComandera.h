#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What became of one ticket sent to a serial kitchen or bar printer.
struct ResultadoComandera {
    enum class Estado {
        Impreso,      // every write reached the printer and the paper was cut
        Incompleto,   // the operator went on past a failed step (Ignorar): a piece is missing
        SinComandera, // this station has no such printer in "Comanderas.cfg": nothing was done
        ErrorPuerto,  // the port could not be opened: nothing was written
        Interrumpido, // a failed step was not ignored: the ticket stopped there and was not cut
    };
    Estado estado = Estado::Interrumpido;
    QString Puerto;      // the printer's port as configured ("COM3"), without its fill
    QString Dispositivo; // the device it maps to
    QString Detalle;     // why the port could not be opened, or the last failure
    QStringList Avisos;  // what an order ticket left out (also shown to the operator)

    // Only a whole ticket counts: the kitchen cannot prepare from one with a piece missing.
    bool impreso() const { return estado == Estado::Impreso; }
};

// Prints document `TC` `IdComprobante` on this station's serial ticket printer named in `Impresora`
// (the default destination configured for the document: "Comandera :" and the printer's name in
// "Comanderas.cfg"; a blank name takes the station's first printer). `Cocina` prints the kitchen's
// order ticket, `Barra` the bar's; otherwise a priced ticket. Tells the operator every failure itself
// and returns what it did.
ResultadoComandera ImprimeEnComandera(const QString &TC, const QString &IdComprobante,
                                      const QString &Impresora, bool Cocina, bool Barra);
// The same, with the date and time the ticket shows.
ResultadoComandera ImprimeEnComandera(const QString &TC, const QString &IdComprobante,
                                      const QString &Impresora, bool Cocina, bool Barra,
                                      const QDateTime &momento);
