#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Upload of attachments to the suite's web server and their public links. The composer's
// uploadAdjuntoWeb and the routines it uses; every piece that computes a text is a plain function.
//
// Installation settings read here: "ServidorSubidas" (host of the upload page and of the public
// links), "ServidorPortal" (host of the budget links), "SubidaWebHabilitada" ("SI" when this station
// may upload), and, through ClienteHttp, "CertificadosCA".

// A query value: ASCII letters and digits and "-", "_", ".", "!" as they are, a blank as "+", every
// other character as "%XX" of its UTF-8 bytes (so "/" travels as %2F and "ñ" as %C3%B1).
QString URLEncode(const QString &str);

// The file name hidden in an encoded text: with `force` every "+" is a blank; "%XX" (Windows-1252
// code) decoded; "/" becomes "\" and blanks "_". Two characters after a "%" that are not hexadecimal
// raise ErrorSistema to the caller.
QString GetStringFile(const QString &value, bool force);

// Writes `dato` and CR LF (Windows-1252) to `ruta`: replacing the file with `noAgrega`, else appending.
// Errors are ignored.
void crearArchivo(const QString &ruta, const QString &dato, bool noAgrega);

// The date-time stamp of upload names and picture ids: yyyyMMddhhmmss, zero-padded.
QString MarcaTiempo(const QDateTime &momento);

// A name the server can take only as a file name: path separators and back-slashes dropped, no ".."
// left (each becomes "."), no leading dot.
QString NombreSubidaSeguro(const QString &nombre);

// The name the file gets on the server: `NombreArchivo` (or "DOCUMENTO_TMP"), "_", the stamp, "." and
// `Ext` without dots; with `MantenerNombre` the name and extension as given; a path naming an
// ".html" or ".css" file keeps the file's own name and extension. Always through NombreSubidaSeguro.
QString NombreSubida(const QString &archivoOriginal, const QString &NombreArchivo, const QString &Ext,
                     bool MantenerNombre, const QDateTime &momento);

// Where the file goes: "/Clientes/<code>/<yyyyMM>/<name>", or the CONTRATOS / PRESUPUESTOS folder
// of the trimmed code; the code and the name pass through NombreSubidaSeguro.
QString RutaDestinoSubida(const QString &codigoCliente, const QString &nombreSubida, bool EsContrato,
                          bool EsPresupuesto, const QDate &fecha);

// "https://" + ServidorSubidas + the destination path (each part of the path percent-encoded, so a
// blank or an accent cannot cut the link).
QString LinkPublico(const QString &rutaDestino);
// "https://" + ServidorSubidas + "/uploadvb6.aspx".
QString PaginaSubida();

// The multipart boundary: 27 hyphens and the upper-case hexadecimal milliseconds since midnight.
QByteArray LimiteMultipart(const QTime &hora);
// The request body: one part "archivo" with the local file name (quotes and line breaks replaced by
// "_"; Windows-1252) and the file's bytes.
QByteArray CuerpoMultipart(const QByteArray &limite, const QString &nombreLocal, const QByteArray &datos);

// One file to the upload page: POST of `sURL` + "?ruta_destino=" + URLEncode(sRutaDestino). True when
// the server answered 200; otherwise an "Error" box says why (whatever the silent mode).
bool SubirArchivoHTTPS(const QString &sURL, const QString &sRutaArchivo, const QString &sRutaDestino);

// What one upload of the composer gave. `link` is the public link when the file went up (`ok`); when
// the upload failed it is the text the messages carry in its place, "** Error al subir el archivo " +
// the upload name; empty when the upload was skipped (no client code, uploads not enabled on this
// station).
struct SubidaWeb {
    QString link;
    bool ok = false;
};

// This station uploads ("SubidaWebHabilitada" is "SI"). Off, as it is unless set, nothing is uploaded
// and the composer shows neither its waiting panel nor the client-code notice.
bool SubidasHabilitadas();

// The composer's upload of one file. `pSilencioso` hides the notices of the two skipped cases (uploads
// off on this station, checked first; no client code).
SubidaWeb uploadAdjuntoWeb(bool pSilencioso, const QString &archivoOriginal, const QString &NombreArchivo,
                           const QString &Ext, bool MantenerNombre, bool EsContrato, bool EsPresupuesto);

// The id set among random digits 1-9: three characters per character of `id`, the character at
// position 3k + (k mod 3).
QString CodificarIdLink(const QString &id);
// "https://" + ServidorPortal + "/ac/budget_file?id=...&ib=...&idc=..." for an account and contact;
// the installation id is DATABASE_ID_WEB ("106" when blank). The third argument is not used.
QString ObtenerLinkPresupuesto(const QString &cuenta, const QString &idContacto,
                               const QString &ignorado = QString());
