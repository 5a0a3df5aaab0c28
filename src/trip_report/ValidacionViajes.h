#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The check of one filter box of the trip report by its DataField: the verdict, the message and the
// texts the check writes back into boxes. The window shows the message and moves the focus.

namespace MensajeValidacion
{
inline const QString Titulo = QStringLiteral("Aviso al operador...");
inline const QString FechaIncorrecta = QStringLiteral("La fecha ingresada no es correcta!!");
inline const QString FechaDesdeMayor = QStringLiteral("La fecha desde es mayor que la fecha Hasta");
inline const QString ChoferDesdeMayor = QStringLiteral("El chofer desde es mayor que el chofer Hasta");
inline const QString VehiculoDesdeMayor = QStringLiteral("El vehículo desde es mayor que el vehículo Hasta");
inline const QString ChoferInexistente = QStringLiteral("El Chofer Informado no Existe");
inline const QString PatenteInexistente = QStringLiteral("La Patente Informada no Existe");
inline const QString PuntoDeVenta =
    QStringLiteral("El punto de venta informado no corresponde con la configuración del comprobante "
                   "ingresado.\r\nVerifique las Tablas de Comprobantes");
inline const QString FaltaLetra = QStringLiteral("Debe Informar la letra del Comprobante");
inline const QString LetraIncorrecta = QStringLiteral("La Letra Informada es Incorrecta, debe ser X");
// When the check itself could not run (the database did not answer, an unreadable "Desde" date).
inline const QString FechaDesdeIlegible =
    QStringLiteral("La fecha desde ingresada no es correcta, no se puede comparar con la fecha Hasta");
inline const QString NoSePudoVerificar = QStringLiteral("No se pudo verificar el dato ingresado:\r\n");
// The codes a lookup's ticks left out of a box that holds `largo` characters.
QString ListaDemasiadoLarga(int largo, const QStringList &sobrantes);
} // namespace MensajeValidacion

// Characters a box of codes (sale conditions, document types) holds: every document type of a
// company, comma-separated, with room to spare.
constexpr int kLargoListaCodigos = 255;

// The codes a multiple lookup returned, trimmed and joined with ", " as far as `largo` characters take
// them whole; `sobrantes` are the ones that did not fit (none cut in the middle).
struct ListaDeCodigos {
    QString texto;
    QStringList sobrantes;
};
ListaDeCodigos UneCodigos(const QStringList &codigos, int largo);

// What the check needs besides the box itself.
struct ContextoValidacion {
    bool modoReporte = false; // after the first "PANTALLA": point of sale and letter are not checked
    QString fechaDesde;       // text of the box fecha_desde
    QString choferDesde;      // text of the box Chofer_Desde
    QString vehiculoDesde;    // text of the box Vehiculo_Desde
    QString letra;            // text of the box LETRA
};

struct ResultadoValidacion {
    bool fallo = false;        // a rule failed: the box is in error
    bool errorInterno = false; // the check itself could not run; `mensaje` says why, `fallo` stays false
    QString mensaje;           // shown when not empty
    std::optional<QString> textoCampo;  // new text of the checked box
    std::optional<QString> textoNumero; // new text of the box NUMERO (point-of-sale check)

    bool muestraMensaje() const { return fallo || errorInterno; }
};

// `dataField` compared without regard to case; `texto` is the box text (trimmed here).
ResultadoValidacion ValidaCampoViaje(const QString &dataField, const QString &texto,
                                     const ContextoValidacion &contexto);
