#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <memory>

class QTemporaryFile;

// The QR-image component of printed electronic invoices: it names a file, and writes into it the QR
// image of an invoice's data in the tax authority's published form (the address of its verification
// page with the data as Base64 JSON). One instance serves one document; its file is private to the
// user and goes away with the instance.
class ImagenQr
{
public:
    ImagenQr();
    ~ImagenQr();
    ImagenQr(const ImagenQr &) = delete;
    ImagenQr &operator=(const ImagenQr &) = delete;

    // The path of the file GenerarImagen writes, created empty in the station's working folder;
    // empty (and UltimoError) when it cannot be created.
    QString crearArchivo();

    // The 13 values of an invoice's QR, in this order: format version, date "yyyy-MM-dd", issuer's
    // tax number, point of sale, voucher type, voucher number, total as 15 digits (13 whole, 2
    // decimals), currency ("PES", "DOL"...), exchange rate (1, or 19 digits: 13 whole, 6 decimals),
    // buyer's document type, buyer's document number, authorisation code type ("E" CAE, "A" CAEA),
    // authorisation code. Writes the image (PNG) into the file of crearArchivo and returns the text it
    // encodes. Empty when no image was made: without an authorisation code there is nothing to verify
    // (UltimoError stays empty); with wrong data or a failed write, UltimoError says why.
    QString GenerarImagen(const QVariantList &valores);
    QString UltimoError() const { return m_error; }

    // The text of the QR of those values; empty (and `error` when the data are wrong) as above.
    static QString TextoFacturaElectronica(const QVariantList &valores, QString *error = nullptr);
    // A PNG image of the text as a QR code (error correction M, 4 pixels a module, quiet zone of 4).
    static QByteArray ImagenPng(const QString &texto, QString *error = nullptr);

private:
    std::unique_ptr<QTemporaryFile> m_archivo;
    QString m_error;
};
