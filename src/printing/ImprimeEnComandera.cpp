/*
 * Prints one document on this station's serial ticket printer. It looks up the named printer's
 * configuration, opens its port, reads the document's heading, lines and waiter into a
 * DatosTicketComandera, and has ArmaTicketComandera turn them into port writes. Each write is sent
 * as its own StepRunner step. The database is read only after the port has opened, so a printer
 * that cannot be reached costs no reads. Once the port is open it is closed on every way out, and
 * the returned estado records where the run stopped.
 */
#include "ImprimeEnComandera.h"

#include "Comandera.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "Globales.h"
#include "PuertoSerie.h"
#include "StepRunner.h"
#include "TicketComandera.h"
#include "Utilidades.h"

namespace
{

// Passed to the step runner and to every ErrorSistema raised here, so each failure names this
// procedure.
const QString Procedimiento = QStringLiteral("ImprimeEnComandera");

// VB's "Device I/O error": a write the printer's port did not take.
constexpr long ErrorDispositivo = 57;
// "No current record": the document to print does not exist.
constexpr long ErrorSinRegistro = 3021;

// Keeps a null quantity absent instead of turning it into 0, so a missing figure stays distinct
// from a zero one.
std::optional<Moneda> Cantidad(const ValorCampo &v)
{
    if (v.isNull())
        return std::nullopt;
    return gUtilidades.ValorMoneda(v);
}

// Fills the ticket's table (from the transporte column), customer and total. It hands back the
// seller's id for the waiter lookup made later. A missing document throws 3021, so the step fails
// before any line is read.
void LeeEncabezado(const QString &tc, const QString &idComprobante, DatosTicketComandera &d,
                   QString &vendedor)
{
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MV_CPTE WITH(NOLOCK) WHERE TC = ? AND IDCOMPROBANTE = ?"), rs,
        Cursor::SoloAdelante, Bloqueo::SoloLectura, {tc, idComprobante});
    if (rs.Eof())
        throw ErrorSistema(ErrorSinRegistro,
                           QStringLiteral("No existe el comprobante %1 %2.").arg(tc, idComprobante),
                           Procedimiento);
    d.Mesa = gUtilidades.ValorTexto(rs[QStringLiteral("transporte")]);
    vendedor = gUtilidades.ValorTexto(rs[QStringLiteral("Idvendedor")]);
    d.Cliente = gUtilidades.ValorTexto(rs[QStringLiteral("Nombre")]);
    d.Total = gUtilidades.ValorMoneda(rs[QStringLiteral("Importe")]);
}

// Lines come in row-id order. The LEFT JOIN keeps lines whose article is not in the article
// master; their master columns (Pesable, talledefault, the master key) then come back null.
void LeeLineas(const QString &tc, const QString &idComprobante, DatosTicketComandera &d)
{
    // CANT_KG holds what the scale weighed; the article's own key tells whether the article exists.
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral(
            "SELECT V_MV_CpteInsumos.IDARTICULO,V_MV_CpteInsumos.DESCRIPCION,V_MV_CpteInsumos.CANTIDAD,"
            "V_MV_CpteInsumos.Cantidadpreparada,V_MV_CpteInsumos.CANTIDADAFACTURAR, "
            "V_MV_CpteInsumos.IMPORTE_S_IVA, V_MV_CpteInsumos.IMPORTE, v_ma_articulos.Pesable, "
            "v_ma_articulos.talledefault, V_MV_CpteInsumos.CANT_KG, "
            "v_ma_articulos.IDARTICULO AS IDARTICULOMAESTRO "
            "FROM V_MV_CPTEINSUMOS LEFT OUTER JOIN dbo.V_MA_ARTICULOS ON "
            "dbo.V_MV_CpteInsumos.IDARTICULO = dbo.V_MA_ARTICULOS.IDARTICULO "
            "WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY V_MV_CpteInsumos.ID"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tc, idComprobante});
    d.Lineas.clear();
    for (; !rs.Eof(); rs.MoveNext()) {
        LineaComandera l;
        l.IdArticulo = gUtilidades.ValorTexto(rs[QStringLiteral("IDARTICULO")]);
        l.Descripcion = gUtilidades.ValorTexto(rs[QStringLiteral("DESCRIPCION")]);
        l.Cantidad = Cantidad(rs[QStringLiteral("CANTIDAD")]);
        l.CantidadPreparada = Cantidad(rs[QStringLiteral("Cantidadpreparada")]);
        l.CantidadAFacturar = Cantidad(rs[QStringLiteral("CANTIDADAFACTURAR")]);
        l.PrecioUnitario = gUtilidades.ValorMoneda(rs[QStringLiteral("IMPORTE")]);
        // A null master key means the join found no article for this line.
        l.ArticuloEncontrado = !rs[QStringLiteral("IDARTICULOMAESTRO")].isNull();
        l.Pesable = rs[QStringLiteral("Pesable")].toBool();
        l.CantidadPesada = gUtilidades.ValorMoneda(rs[QStringLiteral("CANT_KG")]);
        l.Marcas = gUtilidades.ValorTexto(rs[QStringLiteral("talledefault")]);
        d.Lineas << l;
    }
}

// Strips a leading "Comandera :" in any case and the surrounding blanks: "Comandera : Cocina"
// gives "Cocina".
QString NombreImpresora(QString impresora)
{
    return impresora.remove(QStringLiteral("Comandera :"), Qt::CaseInsensitive).trimmed();
}

} // namespace

ResultadoComandera ImprimeEnComandera(const QString &TC, const QString &IdComprobante,
                                      const QString &Impresora, bool Cocina, bool Barra)
{
    return ImprimeEnComandera(TC, IdComprobante, Impresora, Cocina, Barra, QDateTime::currentDateTime());
}

ResultadoComandera ImprimeEnComandera(const QString &TC, const QString &IdComprobante,
                                      const QString &Impresora, bool Cocina, bool Barra,
                                      const QDateTime &momento)
{
    ResultadoComandera res;

    bool encontrada = false;
    // encontrada tells whether this station has a printer of that name; the configuration found is
    // copied from gComandera below.
    LeeComandera(encontrada, NombreImpresora(Impresora));
    if (!encontrada) {
        MsgBox(QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a "
                              "intentarlo!!!"),
               Botones::OK + Botones::IconoCritico, QStringLiteral("Aviso al operador!!! - 7"));
        res.estado = ResultadoComandera::Estado::SinComandera;
        return res;
    }
    DatosTicketComandera d;
    d.Comandera = gComandera;
    d.TC = TC;
    d.IdComprobante = IdComprobante;
    d.Cocina = Cocina;
    d.Barra = Barra;
    d.Momento = momento;

    // A port name that is not "COM" and a number maps to no device and fails like a port that does
    // not open: nothing has been written yet either way.
    // The field as the configuration program left it may be padded with NULs or carry stray bytes:
    // what the operator reads is the port's name alone.
    res.Puerto =
        ControlComandera::TextoImprimible(gUtilidades.LimpiaCadenaFija(d.Comandera.Puerto)).trimmed();
    // An empty device means the name is not a serial port. The test below treats that case and a
    // port that fails to open alike, and Abrir fills Detalle when it fails.
    res.Dispositivo = PuertoSerie::Dispositivo(res.Puerto);
    PuertoSerie puerto;
    if (res.Dispositivo.isEmpty() || !puerto.Abrir(res.Dispositivo, &res.Detalle)) {
        // Only this case has no reason from Abrir, so it gets its own.
        if (res.Dispositivo.isEmpty())
            res.Detalle = QStringLiteral("\"%1\" no es un puerto serie (COM1, COM2...)").arg(res.Puerto);
        MsgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") + res.Puerto +
                   QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO"),
               Botones::OK + Botones::IconoCritico, QStringLiteral("Aviso al operador!!"));
        res.estado = ResultadoComandera::Estado::ErrorPuerto;
        return res;
    }

    // From here on, every failed step that is not ignored goes through interrumpe. It closes the
    // port, keeps the last failure's description and marks the run Interrumpido, so no further
    // writes and no cut reach the printer.
    StepRunner r = StepRunner::reportando(Procedimiento);
    const auto interrumpe = [&] {
        puerto.Cerrar();
        if (r.ultimoError())
            res.Detalle = r.ultimoError()->Descripcion;
        res.estado = ResultadoComandera::Estado::Interrumpido;
        return res;
    };

    QString vendedor;
    // The heading must be read first: it supplies vendedor for the waiter lookup two steps on.
    if (!r.paso([&] { LeeEncabezado(TC, IdComprobante, d, vendedor); }))
        return interrumpe();
    if (!r.paso([&] { LeeLineas(TC, IdComprobante, d); }))
        return interrumpe();
    if (!r.paso([&] {
            d.Mozo = gUtilidades.ValorTexto(
                gConexion.BuscarValor(QStringLiteral("V_TA_VENDEDORES"), vendedor.trimmed(),
                                      QStringLiteral("NOMBRE"), QStringLiteral("IdVendedor")));
        }))
        return interrumpe();
    // The company's name and address stand in for headers left blank.
    const auto vacio = [](const QString &campo) {
        return gUtilidades.LimpiaCadenaFija(campo).trimmed().isEmpty();
    };
    // Company data fills a header line only when that line is set to print but its configured text
    // is blank, NULs and spaces included.
    if (ConfigComandera::Activo(d.Comandera.ImprimeEncabezado1) && vacio(d.Comandera.Encabezado1))
        d.NombreEmpresa = Cfg(QStringLiteral("NOMBRE"));
    if (ConfigComandera::Activo(d.Comandera.ImprimeEncabezado2) && vacio(d.Comandera.Encabezado2))
        d.DomicilioEmpresa = Cfg(QStringLiteral("CALLE")) + QLatin1Char(' ') + Cfg(QStringLiteral("NUMERO")) +
                             QStringLiteral(" - ") + Cfg(QStringLiteral("LOCALIDAD"));

    const TicketComandera ticket = ArmaTicketComandera(d);
    // The write timeout is read once and used for every write of the ticket.
    const int espera = PuertoSerie::EsperaEscritura();
    // Each write is a separate step. A failed write that is ignored lets the rest go out and ends
    // the run Incompleto; one that is not ignored stops the ticket where it failed.
    for (const QByteArray &escritura : ticket.Escrituras) {
        const bool sigue = r.paso([&] {
            QString error;
            if (!puerto.Escribir(escritura, espera, &error))
                throw ErrorSistema(ErrorDispositivo,
                                   QStringLiteral("No se pudo enviar el comprobante a la comandera por el "
                                                  "puerto %1 (%2). El comprobante no se imprimió completo.")
                                       .arg(res.Puerto, error),
                                   Procedimiento);
        });
        if (!sigue)
            return interrumpe();
    }
    // Reached only when every write was either sent or had its failure ignored.
    puerto.Cerrar();

    res.Avisos = ticket.Avisos;
    // huboError is true when a step failed but the run went on past it. The ticket is then marked
    // Incompleto even though the port was closed normally.
    res.estado = r.huboError() ? ResultadoComandera::Estado::Incompleto : ResultadoComandera::Estado::Impreso;
    if (r.ultimoError())
        res.Detalle = r.ultimoError()->Descripcion;
    // The message wording follows impreso(), so the operator learns both what the ticket left out
    // and whether the ticket itself came out whole.
    if (!res.Avisos.isEmpty())
        MsgBox((res.impreso()
                    ? QStringLiteral("La comanda se imprimió, pero le falta:\n\n- ")
                    : QStringLiteral("La comanda no se imprimió completa, y además le falta:\n\n- ")) +
                   res.Avisos.join(QStringLiteral("\n- ")),
               Botones::OK + Botones::IconoExclamacion, QStringLiteral("Aviso al operador!!"));
    return res;
}
