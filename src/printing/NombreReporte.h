#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct SentenciaLote;

// Which report file draws a document: the report table TA_REPORTES names up to four files per
// document type (one per copy), a station may have rows of its own ("station|type"), a business unit
// may keep its own forms, and electronic invoices use forms of their own, with and without the QR
// code. A "file" is a path as configured; it exists when a file of that name is there (letter case
// aside) or when the report engine maps its name to one of our layouts.

// The main report file of `tc` (a document type "FC-A", "EEFC-E"... or a layout name "STK5",
// "LiqOPG"...). `archivos` comes back with four entries: the report files of copies 1 to 4. With a
// blank `usuario` the station's own row is tried first. `idComprobante` (13 characters, or empty)
// lets electronic documents and delivery notes of letter R choose their own forms. A failed read is
// reported (Abort, Retry, Ignore); Abort returns what was chosen so far.
QString NombreReporte(const QString &tc, const QString &usuario, QStringList &archivos,
                      const QString &idComprobante);

// The reads NombreReporte makes with those arguments whose values are known before it starts (the
// electronic record, the report table's rows, the units of the point of sale and of a delivery note),
// written as it writes them, to be read ahead together; the reads that depend on rows read on the way
// are not among them.
QVector<SentenciaLote> LecturasNombreReporte(const QString &tc, const QString &usuario,
                                             const QString &idComprobante);

// One configured file (a path, a bare name or empty) turned into the path to use: an empty name
// gives the type's default form in the program folder (or the shared form of its type code, or the
// purchase documents' form); a missing file is told to the operator and replaced by the default.
QString ObtieneArchivoReporte(const QString &archivo, const QString &tc);

// The report file exists: a readable file at `ruta` (letter case aside, with "\" taken as the
// folder separator), or a layout that the report engine prints for that name.
bool ExisteFormulario(const QString &ruta);
