/*
 * Checks one filter box of the trip report and builds the code lists and messages the filter
 * window shows. ValidaCampoViaje picks its rule by the box's DataField, reads the boxes it
 * compares against from ContextoValidacion, and answers with a ResultadoValidacion: a broken rule
 * sets `fallo`, a check that could not run sets `errorInterno`, and rewritten texts travel in
 * `textoCampo` and `textoNumero`. Driver and vehicle codes are looked up through the global
 * connection, and an ErrorSistema raised inside the checks becomes an internal-error result
 * instead of leaving the function.
 */
#include "ValidacionViajes.h"

#include "ChequeosComprobante.h"
#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "FormulaViajes.h"
#include "Globales.h"
#include "Utilidades.h"

namespace
{

// A row of `tabla` whose trimmed `columna` equals the code. The key column handed along does not
// restrict the test: the WHERE clause replaces it.
bool ExisteCodigo(const QString &tabla, const QString &columna, const QString &columnaClave,
                  const QString &codigo)
{
    Recordset rs;
    // The column is trimmed so that a code stored with padding still matches the trimmed text; the
    // code goes through ValorSQL with a single quote before entering the condition.
    const QString condicion = QStringLiteral(" WHERE LTRIM(RTRIM(%1)) = %2")
                                  .arg(columna, gConexion.ValorSQL(codigo, QStringLiteral("'")));
    return gConexion.ExisteRegistro(tabla, codigo, columnaClave, &rs, 8, condicion, true);
}

ResultadoValidacion Falla(const QString &mensaje)
{
    ResultadoValidacion r;
    r.fallo = true;
    r.mensaje = mensaje;
    return r;
}

// A "Hasta" code below the "Desde" one leaves the range empty: the report would list nothing. Codes
// compare as the database compares them, as text without regard to case.
bool RangoInvertido(const QString &desde, const QString &hasta)
{
    const QString d = desde.trimmed();
    // Only Desde is trimmed here because Hasta arrives trimmed from ValidaCampoViaje. Example:
    // Desde "b", Hasta "A" compares below, so the range is inverted; an empty end never is.
    return !d.isEmpty() && !hasta.isEmpty() && hasta.compare(d, Qt::CaseInsensitive) < 0;
}

} // namespace

QString MensajeValidacion::ListaDemasiadoLarga(int largo, const QStringList &sobrantes)
{
    return QStringLiteral("Los códigos marcados no entran en la casilla (%1 caracteres como máximo); no "
                          "entran: %2.\r\nMarque menos códigos, o ninguno para incluir todos.")
        .arg(largo)
        .arg(sobrantes.join(QStringLiteral(", ")));
}

ListaDeCodigos UneCodigos(const QStringList &codigos, int largo)
{
    ListaDeCodigos l;
    // Once one code does not fit, every later code goes to `sobrantes` too, even a shorter one.
    // Example with largo 6 and "AB", "CDE", "F": "AB" fits, "AB, CDE" is 7 and does not, and "F"
    // is left out as well although "AB, F" would be 5.
    for (const QString &c : codigos) {
        const QString codigo = c.trimmed();
        const QString siguiente = l.texto.isEmpty() ? codigo : l.texto + QStringLiteral(", ") + codigo;
        if (l.sobrantes.isEmpty() && siguiente.size() <= largo)
            l.texto = siguiente;
        else
            l.sobrantes << codigo;
    }
    return l;
}

ResultadoValidacion ValidaCampoViaje(const QString &dataField, const QString &textoCampo,
                                     const ContextoValidacion &contexto)
{
    const QString texto = textoCampo.trimmed();
    const QString campo = dataField.trimmed();
    ResultadoValidacion r;

    // An ErrorSistema from any branch discards whatever `r` held and returns an internal error
    // carrying its description.
    try {
        if (Igual(campo, "fecha_desde")) {
            if (!texto.isEmpty() && !ParseFecha(texto))
                return Falla(MensajeValidacion::FechaIncorrecta);
        } else if (Igual(campo, "fecha_hasta")) {
            // An empty Hasta, or further down an empty Desde, leaves nothing to compare and
            // passes.
            if (texto.isEmpty())
                return r;
            const auto hasta = ParseFecha(texto);
            if (!hasta)
                return Falla(MensajeValidacion::FechaIncorrecta);
            const QString desdeTexto = contexto.fechaDesde.trimmed();
            if (desdeTexto.isEmpty())
                return r;
            const auto desde = ParseFecha(desdeTexto);
            // The Desde text is parsed again here; when it does not parse, the Hasta box is not
            // blamed: the result is internal, with `fallo` left false.
            if (!desde) {
                r.errorInterno = true;
                r.mensaje = MensajeValidacion::FechaDesdeIlegible;
                return r;
            }
            // The same day on both ends passes; only a Hasta strictly earlier fails.
            if (*hasta < *desde)
                return Falla(MensajeValidacion::FechaDesdeMayor);
        } else if (Igual(campo, "Chofer_Desde") || Igual(campo, "Chofer_Hasta")) {
            if (!texto.isEmpty() && !ExisteCodigo(QStringLiteral("MA_CHOFERES"), QStringLiteral("CODIGO"),
                                                  QStringLiteral("Apellido"), texto))
                return Falla(MensajeValidacion::ChoferInexistente);
            // Both ends must exist, but the range is tested only from the Hasta box, against the
            // Desde text as the window holds it.
            if (Igual(campo, "Chofer_Hasta") && RangoInvertido(contexto.choferDesde, texto))
                return Falla(MensajeValidacion::ChoferDesdeMayor);
        } else if (Igual(campo, "Vehiculo_Desde") || Igual(campo, "Vehiculo_Hasta")) {
            if (!texto.isEmpty() && !ExisteCodigo(QStringLiteral("MA_VEHICULOS"), QStringLiteral("PATENTE"),
                                                  QStringLiteral("Codigo"), texto))
                return Falla(MensajeValidacion::PatenteInexistente);
            if (Igual(campo, "Vehiculo_Hasta") && RangoInvertido(contexto.vehiculoDesde, texto))
                return Falla(MensajeValidacion::VehiculoDesdeMayor);
        } else if (Igual(campo, "NUMERO")) {
            // NUMERO never fails; it is only rewritten to eight places.
            r.textoCampo = FormatoCeros(texto, 8);
        } else if (Igual(campo, "SUCURSAL")) {
            // In report mode the point of sale is neither checked nor rewritten.
            if (contexto.modoReporte)
                return r;
            if (!texto.isEmpty())
                r.textoCampo = FormatoCeros(texto, 4);
            // The padded point of sale is returned even when this lookup fails; the NUMERO box
            // changes only on success.
            QString numero;
            if (ObtieneNumeroComprobante(QStringLiteral("VJ"), texto, contexto.letra, numero, true,
                                         QString()))
                r.textoNumero = numero;
            else {
                r.fallo = true;
                r.mensaje = MensajeValidacion::PuntoDeVenta;
            }
        } else if (Igual(campo, "LETRA")) {
            if (contexto.modoReporte)
                return r;
            if (texto.isEmpty())
                return Falla(MensajeValidacion::FaltaLetra);
            // Any letter other than X fails.
            if (!Igual(texto, "X"))
                return Falla(MensajeValidacion::LetraIncorrecta);
        }
    } catch (const ErrorSistema &e) {
        ResultadoValidacion interno;
        interno.errorInterno = true;
        interno.mensaje = MensajeValidacion::NoSePudoVerificar + e.Descripcion;
        return interno;
    }
    return r;
}
