#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The e-mail helpers and the values the composer leaves for its callers. Process-wide; the composer
// writes them, the entry points that open it read them.

// How the composer was left: 1 or 0 from "ENVIO AUTOMATICO" at a send, 2 when closed by its exit
// button.
extern int gModoEnvio;
// Recipient, subject and message of the composer at its last unload.
extern QString gPara;
extern QString gAsunto;
extern QString gMensaje;
// Addresses of the last multiple-selection lookup at indexes 1 to n; index 0 stays empty.
extern QStringList gDestinatarios;
// Full path of the style sheet last written by GeneraHojaEstilos.
extern QString gRutaHojaEstilos;

// "<HTML><BODY>" + text + "</BODY></HTML>", every CR becoming "<BR>" (the LF after it stays). The text
// is escaped first (&, <, >, quotes), so typed markup shows as text; only the composer's own budget link
// line (an http or https address) becomes a link. `texto` keeps the converted text.
QString TextoAHtml(QString &texto);

// Exports the saved report `archivoRpt` to `archivoDestino` in `formato` (31 PDF) through the report
// engine. A missing report file is told to the operator ("No se encontró el Reporte: "); any other
// failure is silent. True when the file was written.
bool ExportaReporte(const QString &archivoRpt, const QString &archivoDestino, int formato);

// Writes "Style_ReduZURU.css" into `carpeta` (fixed rules plus one per classification colour of
// ta_clasificaciones), CR LF lines in the single-byte code page, written through the atomic writer.
// Raises ErrorSistema when the table cannot be read or the file cannot be written.
void GeneraHojaEstilos(const QString &carpeta);
// The lines of that file, for a given list of (codigo, color) rows in table order; a null colour
// (an invalid QVariant) gives no line.
QStringList LineasHojaEstilos(const QList<QPair<QString, QVariant>> &clasificaciones);

// A stored colour number (red in the lowest byte) as "#RRGGBB". A text that is not a whole number
// gives "#000000".
QString ColorHtml(const QString &color);
