// The pictures of a printed document: the electronic invoice's QR code, the tax authority's logo and
// the company logo, in the document's one row of AUX_MV_CPTEQR.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "FilaBuffer.h"
#include "Formatos.h"
#include "Globales.h"
#include "ImagenQr.h"
#include "Inicio.h"
#include "LlenadoBuffer.h"
#include "RutinasBuffer.h"
#include "Utilidades.h"

namespace
{

const QString kPaso = QStringLiteral("Imágenes");

// The issuer's tax authority logo changed name on a date; documents before it keep the old logo.
const QString kFechaArcaPorDefecto = QStringLiteral("01/12/2024");

QString SinSeparadores(QString texto)
{
    return texto.remove(u'-').remove(u' ').remove(u'/');
}

// The 13 values of the QR; std::nullopt (with the failure recorded) when they cannot all be made.
std::optional<QVariantList> DatosQr(LlenadoBuffer &l)
{
    QVariantList v;
    const bool hechos = l.Paso(kPaso, [&] {
        const QDate fecha = l.documento.Valor(QStringLiteral("fecha")).toDate();
        // The voucher type the document was authorised with; else the one its type and letter give.
        const long long propio = gUtilidades.ValorEntero(l.documento.Texto(QStringLiteral("CodCpteAfip")));
        const int tipo = propio > 0 ? int(propio) : CodigoCpteAfip(l.tc, l.letra, l.esFacturaCredito);
        const QString importe = FormatoNroAS400(l.documento.Texto(QStringLiteral("Importe")), 13, 2);
        if (importe.isEmpty())
            throw ErrorSistema(6, QStringLiteral("El importe %1 no cabe en el código QR: el comprobante sale "
                                                 "sin código QR")
                                      .arg(l.documento.Texto(QStringLiteral("Importe")).trimmed()));
        v << 1 << fecha.toString(QStringLiteral("yyyy-MM-dd")) << SinSeparadores(Cfg(QStringLiteral("CUIT")))
          << gUtilidades.ValorEntero(l.sucursal) << tipo << gUtilidades.ValorEntero(l.numero) << importe;
    });
    if (!hechos)
        return std::nullopt;

    QString moneda = l.moneda.trimmed();
    if (moneda.isEmpty() || moneda == u"0")
        moneda = QStringLiteral("1");
    if (moneda == u"1") {
        v << QStringLiteral("PES") << 1;
    } else {
        // The newest quotation of the document's day, in the rate column of its currency: the whole row
        // is read and the column found by its name among those it has, so no code reaches the text of
        // the statement.
        std::optional<QString> cotizacion;
        const bool leida = l.Paso(kPaso, [&] {
            const QDate fecha = l.documento.Valor(QStringLiteral("fecha")).toDate();
            Recordset rs;
            // The day as a range of FECHA_HORA with the dates bound as dates: compared with the suite's
            // day function, a text result would be read by the login's DATEFORMAT.
            gConexion.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION WITH (NOLOCK) WHERE "
                                                    "FECHA_HORA >= ? AND FECHA_HORA < ? ORDER BY ID DESC"),
                                     rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                                     {fecha, fecha.addDays(1)});
            const int columna = rs.IndiceCampo(QStringLiteral("MONEDA") + moneda);
            // A currency the rate table has no column for has no quotation on any day: the code
            // carries rate 1, and the document is prepared in its currency all the same.
            if (columna < 0) {
                l.Aviso(QStringLiteral("La moneda %1 no tiene columna de cotización (MONEDA%1 de "
                                       "TA_COTIZACION): el código QR lleva la moneda con cotización 1.")
                            .arg(moneda));
                return;
            }
            if (!rs.Eof() && !rs.Valor(columna).isNull())
                cotizacion = FormatoNroAS400(gUtilidades.ValorTexto(rs.Valor(columna)), 13, 6);
            if (cotizacion && cotizacion->isEmpty())
                throw ErrorSistema(6, QStringLiteral("La cotización de la moneda %1 no cabe en el código QR: "
                                                     "el comprobante sale sin código QR")
                                          .arg(moneda));
            // A day without a quotation: the code carries the currency at rate 1, as the tax authority
            // reads a document in its own currency, and the document is prepared all the same.
            if (!cotizacion)
                l.Aviso(
                    QStringLiteral("No hay cotización de la moneda %1 del %2: el código QR lleva la moneda "
                                   "con cotización 1.")
                        .arg(moneda, TextoFecha(fecha)));
        });
        if (!leida)
            return std::nullopt;
        v << QStringLiteral("DOL");
        if (cotizacion)
            v << *cotizacion;
        else
            v << 1;
    }
    if (!l.Paso(kPaso, [&] {
            v << CodigoDocAfip(l.documento.Texto(QStringLiteral("documentotipo")))
              << SinSeparadores(l.documento.Texto(QStringLiteral("documentonumero")));
        }))
        return std::nullopt;
    // The document carries a CAE: code type "E".
    v << QStringLiteral("E") << l.cae.trimmed();
    return v;
}

} // namespace

QString RutaAbsoluta(const QString &ruta)
{
    if (ruta.size() < 3)
        return QString();
    const QString programa = gUtilidades.AgregaBarra(CarpetaPrograma());
    const bool absoluta =
        ruta.startsWith(u'/') || ruta.startsWith(QLatin1String("\\\\")) || ruta.at(1) == u':';
    // A name with a "." after its first character is a file; anything else a folder.
    if (ruta.indexOf(u'.') >= 1)
        return absoluta ? ruta : programa + ruta;
    return gUtilidades.AgregaBarra(absoluta ? ruta : programa + ruta);
}

void EscribeImagenes(LlenadoBuffer &l)
{
    ImagenQr qr;
    const QString archivoQr = qr.crearArchivo();
    if (archivoQr.isEmpty())
        l.Falla(kPaso, qr.UltimoError());
    QString generado;
    // Only an authorised document has a code to verify.
    if (!archivoQr.isEmpty() && !l.cae.trimmed().isEmpty())
        if (const std::optional<QVariantList> datos = DatosQr(l)) {
            generado = qr.GenerarImagen(*datos);
            if (generado.trimmed().isEmpty() && !qr.UltimoError().isEmpty())
                l.Falla(kPaso, qr.UltimoError());
        }

    const QString programa = gUtilidades.AgregaBarra(CarpetaPrograma());
    QString logoOrganismo = programa + QStringLiteral("AFIP.PNG");
    l.Paso(kPaso, [&] {
        QString desde = Cfg(QStringLiteral("cfgFechaInicioeFacARCA")).trimmed();
        if (desde.isEmpty()) {
            desde = kFechaArcaPorDefecto;
            GrabaDfg(QStringLiteral("cfgFechaInicioeFacARCA"), desde, QString(), false,
                     QStringLiteral("DATOS"), true, false);
        }
        const std::optional<QDate> inicio = ParseFecha(desde);
        if (inicio && *inicio <= l.documento.Valor(QStringLiteral("fecha")).toDate())
            logoOrganismo = programa + QStringLiteral("ARCA.PNG");
    });
    QString logoEmpresa;
    l.Paso(kPaso, [&] {
        logoEmpresa = RutaAbsoluta(Cfg(QStringLiteral("RutaImagenes")) + QStringLiteral("logo.jpg"));
        if (!ExisteArchivo(logoEmpresa))
            logoEmpresa.clear();
    });

    // One picture row per document, whichever station prepared it last.
    l.Ejecuta(kPaso, QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE TC = ? AND IDCOMPROBANTE = ?"),
              {l.tc, l.IdComprobante()});
    // Written with the fill's other rows, in their order: after the delete above.
    FilaBuffer fila(QStringLiteral("AUX_MV_CPTEQR"));
    fila(QStringLiteral("USUARIO"), l.estacion.clave)(QStringLiteral("TC"), l.tc);
    fila(QStringLiteral("IDCOMPROBANTE"), l.IdComprobante())(QStringLiteral("MUESTRA_LOGO"), l.muestraLogo);
    const auto archivo = [&](const QString &columna, const QString &ruta) {
        QByteArray bytes;
        QString error;
        if (BytesDeArchivo(ruta, bytes, &error))
            fila(columna, bytes);
        else
            l.Falla(kPaso, error);
    };
    if (generado.trimmed().isEmpty()) {
        fila(QStringLiteral("QR_AFIP"), QByteArray())(QStringLiteral("IMG_AFIP"), QByteArray());
    } else {
        archivo(QStringLiteral("QR_AFIP"), archivoQr);
        archivo(QStringLiteral("IMG_AFIP"), logoOrganismo);
    }
    if (logoEmpresa.trimmed().isEmpty())
        fila(QStringLiteral("MUESTRA_LOGO"), QStringLiteral("NO"));
    else if (l.muestraLogo.trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0)
        archivo(QStringLiteral("LOGO_EMPRESA"), logoEmpresa);
    l.Inserta(kPaso, fila);
}
