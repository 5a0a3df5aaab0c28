/*
 * Builds the verification text of an electronic invoice's QR from its 13 values, encodes it as a
 * PNG with libqrencode, and writes it into a temporary file. crearArchivo must come first, because
 * GenerarImagen writes into the file it made and fails when there is none. The two static
 * functions need no file.
 */
#include "ImagenQr.h"

#include "InfoEstacion.h"
#include "TextoAnsi.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <qrencode.h>

namespace
{

// The verification page of the tax authority; the QR carries its address with the invoice's data.
const QString kDireccion = QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=");

// The pattern needs at least one digit, so an empty text, a sign or a blank fails.
bool SoloDigitos(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(texto).hasMatch();
}

// A fixed-width digit text (`decimales` of them after the point) as a JSON number: "000000000001250"
// with 2 decimals is 12.5.
QString NumeroFijo(const QString &digitos, int decimales)
{
    QString d = digitos;
    const bool negativo = d.startsWith(u'-');
    if (negativo)
        d.remove(0, 1);
    // Padding to one more digit than the decimals keeps at least one whole digit: "5" with 2
    // decimals becomes "005" and gives 0.05.
    d = d.rightJustified(decimales + 1, u'0');
    QString entero = d.left(d.size() - decimales);
    QString decimal = d.right(decimales);
    // Leading zeros go but one digit always stays; trailing decimal zeros go too, and the point
    // goes with them when no decimals are left. "-000000000000100" with 2 decimals gives -1.
    while (entero.size() > 1 && entero.startsWith(u'0'))
        entero.remove(0, 1);
    while (decimal.endsWith(u'0'))
        decimal.chop(1);
    return (negativo ? QStringLiteral("-") : QString()) + entero +
           (decimal.isEmpty() ? QString() : QLatin1Char('.') + decimal);
}

QString Texto(const QVariant &v)
{
    return v.toString().trimmed();
}

} // namespace

ImagenQr::ImagenQr() = default;
ImagenQr::~ImagenQr() = default;

// Opening creates the file under a unique name, and closing it at once leaves it empty on disk for
// the writer to reopen by name. A second call replaces the file, and the earlier one goes away
// with its QTemporaryFile.
QString ImagenQr::crearArchivo()
{
    m_error.clear();
    m_archivo =
        std::make_unique<QTemporaryFile>(gInfoEstacion.CarpetaTrabajo() + QStringLiteral("/qr-XXXXXX.png"));
    if (!m_archivo->open()) {
        m_error = QStringLiteral("No se puede crear el archivo de la imagen QR: ") + m_archivo->errorString();
        m_archivo.reset();
        return QString();
    }
    m_archivo->close();
    return m_archivo->fileName();
}

QString ImagenQr::TextoFacturaElectronica(const QVariantList &valores, QString *error)
{
    // Each failure fills `error`, when given, with a prefixed reason and returns the empty text.
    // The checks run in order, so only the first wrong value is reported.
    auto falla = [&](const QString &motivo) {
        if (error)
            *error = QStringLiteral("Código QR: ") + motivo;
        return QString();
    };
    if (error)
        error->clear();
    if (valores.size() != 13)
        return falla(QStringLiteral("se esperaban 13 datos y llegaron %1").arg(valores.size()));
    const QString codigo = Texto(valores[12]);
    // This is the one empty answer that leaves `error` empty.
    if (codigo.isEmpty())
        return QString(); // no authorisation: nothing for the buyer to verify
    if (!SoloDigitos(codigo))
        return falla(QStringLiteral("el código de autorización \"%1\" no es válido").arg(codigo));
    const QString tipoCodigo = Texto(valores[11]).toUpper();
    if (tipoCodigo != u"E" && tipoCodigo != u"A")
        return falla(QStringLiteral("el tipo de autorización \"%1\" no es válido").arg(tipoCodigo));
    const QString fecha = Texto(valores[1]);
    if (!QDate::fromString(fecha, QStringLiteral("yyyy-MM-dd")).isValid())
        return falla(QStringLiteral("la fecha \"%1\" no es válida").arg(fecha));
    const QString cuit = Texto(valores[2]);
    if (cuit.size() != 11 || !SoloDigitos(cuit))
        return falla(QStringLiteral("el CUIT del emisor \"%1\" no es válido").arg(cuit));
    const QString puntoVenta = Texto(valores[3]), tipo = Texto(valores[4]), numero = Texto(valores[5]);
    if (!SoloDigitos(puntoVenta) || puntoVenta.toLongLong() <= 0)
        return falla(QStringLiteral("el punto de venta \"%1\" no es válido").arg(puntoVenta));
    if (!SoloDigitos(tipo) || tipo.toLongLong() <= 0)
        return falla(QStringLiteral("el tipo de comprobante no tiene código del organismo"));
    if (!SoloDigitos(numero) || numero.toLongLong() <= 0)
        return falla(QStringLiteral("el número de comprobante \"%1\" no es válido").arg(numero));
    const QString importe = Texto(valores[6]);
    // Only the amount may carry a minus sign; it is left out for the digit check and kept by
    // NumeroFijo.
    if (!SoloDigitos(QString(importe).remove(0, importe.startsWith(u'-') ? 1 : 0)))
        return falla(QStringLiteral("el importe \"%1\" no es válido").arg(importe));
    const QString moneda = Texto(valores[7]).toUpper();
    if (moneda.size() != 3)
        return falla(QStringLiteral("la moneda \"%1\" no es válida").arg(moneda));
    // The rate comes as the number 1 for pesos, else as fixed-width digits.
    const QVariant ctz = valores[8];
    QString cotizacion;
    // An integer variant is taken as its value, so 1 gives "1". The 19-digit text
    // "0000000000001000000" gives 1 through NumeroFijo with 6 decimals. Anything else, or a rate
    // of zero, is rejected.
    if (ctz.metaType().id() == QMetaType::Int || ctz.metaType().id() == QMetaType::LongLong)
        cotizacion = QString::number(ctz.toLongLong());
    else if (SoloDigitos(Texto(ctz)))
        cotizacion = NumeroFijo(Texto(ctz), 6);
    if (cotizacion.isEmpty() || cotizacion == u"0")
        return falla(QStringLiteral("la cotización \"%1\" no es válida").arg(Texto(ctz)));
    const QString tipoDoc = Texto(valores[9]);
    QString nroDoc = Texto(valores[10]);
    if (nroDoc.isEmpty())
        nroDoc = QStringLiteral("0");
    if (!SoloDigitos(tipoDoc) || !SoloDigitos(nroDoc))
        return falla(
            QStringLiteral("el documento del comprador \"%1 %2\" no es válido").arg(tipoDoc, nroDoc));

    // The fields in the order the tax authority publishes them; numbers without quotes.
    const QString json =
        QStringLiteral("{\"ver\":%1,\"fecha\":\"%2\",\"cuit\":%3,\"ptoVta\":%4,\"tipoCmp\":%5,\"nroCmp\":%6,"
                       "\"importe\":%7,\"moneda\":\"%8\",\"ctz\":%9,")
            .arg(valores[0].toInt())
            .arg(fecha, cuit)
            .arg(puntoVenta.toLongLong())
            .arg(tipo.toLongLong())
            .arg(numero.toLongLong())
            .arg(NumeroFijo(importe, 2), moneda, cotizacion) +
        QStringLiteral("\"tipoDocRec\":%1,\"nroDocRec\":%2,\"tipoCodAut\":\"%3\",\"codAut\":%4}")
            .arg(tipoDoc.toLongLong())
            .arg(nroDoc.toLongLong())
            .arg(tipoCodigo)
            .arg(codigo.toLongLong());
    // toLongLong drops leading zeros, so a point of sale "00002" is written as 2. Base64 output is
    // plain ASCII, so reading it as Latin-1 keeps it unchanged.
    return kDireccion + QString::fromLatin1(json.toUtf8().toBase64());
}

QByteArray ImagenQr::ImagenPng(const QString &texto, QString *error)
{
    const QByteArray datos = texto.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the data, and the text goes
    // in 8-bit, case-sensitive mode. On failure the library leaves its reason in errno.
    QRcode *qr = QRcode_encodeString(datos.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!qr) {
        if (error)
            *error = QStringLiteral("No se pudo codificar el código QR: ") +
                     QString::fromLocal8Bit(std::strerror(errno));
        return QByteArray();
    }
    constexpr int kModulo = 4, kMargen = 4;
    // A symbol of 21 modules a side, with 4 modules of margin on each side, makes (21 + 8) * 4 =
    // 116 pixels a side.
    const int lado = (qr->width + 2 * kMargen) * kModulo;
    QImage imagen(lado, lado, QImage::Format_Grayscale8);
    imagen.fill(255);
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1)
                for (int dy = 0; dy < kModulo; ++dy) {
                    // Each module whose byte has bit 0 set is dark and fills 4 rows of 4 pixels,
                    // shifted by the margin.
                    uchar *linea = imagen.scanLine((y + kMargen) * kModulo + dy);
                    std::memset(linea + (x + kMargen) * kModulo, 0, kModulo);
                }
    QRcode_free(qr);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !imagen.save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("No se pudo formar la imagen del código QR");
        return QByteArray();
    }
    return png;
}

// Returns the encoded text only when the image was written. An empty answer with an empty
// UltimoError means the invoice had no authorisation code.
QString ImagenQr::GenerarImagen(const QVariantList &valores)
{
    m_error.clear();
    const QString texto = TextoFacturaElectronica(valores, &m_error);
    if (texto.isEmpty())
        return QString();
    if (!m_archivo) {
        m_error = QStringLiteral("No hay archivo para la imagen QR");
        return QString();
    }
    const QByteArray png = ImagenPng(texto, &m_error);
    if (png.isEmpty())
        return QString();
    // The PNG is written as the only record through RegistrosFijos::Graba, and its reason for
    // failing lands in m_error.
    if (!RegistrosFijos::Graba(m_archivo->fileName(), {png}, &m_error))
        return QString();
    return texto;
}
