#pragma once

#include "ReportData.h"

#include <QByteArray>
#include <QString>
#include <memory>

// A saved report (file type 7, ".RPT"): the layout text, the formula values and the fetched rows of
// one run, so that it renders again later (PDF or HTML) with no database.
//
// The file: "REPORTE-GUARDADO\n", then big-endian 32-bit numbers: the version (2), the length of
// the body and the length of the compressed body, then the body compressed with zlib. The body holds
// the report name, the layout text, the print date, the formulas, the column names and the rows, each
// row led by a byte 1 and the rows ended by a byte 0; texts are UTF-8 with their length in front,
// values a type byte and the value (null, true/false, whole number, real number, text, bytes, date,
// date and time, time). The reader trusts no length or count: each is checked against the bytes that
// are left and a maximum before anything is allocated, and anything else is "dañado".

// Writes a saved report row by row, so that the rows never need to be held as values.
class EscritorReporteGuardado
{
public:
    EscritorReporteGuardado(const QString &reporte, const QString &layoutTexto,
                            const QList<QPair<QString, QString>> &formulas, const QDateTime &impreso,
                            const QStringList &columnas);
    ~EscritorReporteGuardado();
    EscritorReporteGuardado(const EscritorReporteGuardado &) = delete;
    EscritorReporteGuardado &operator=(const EscritorReporteGuardado &) = delete;

    void agregarFila(const FuenteFila &fila);
    // The whole file; false with a Spanish message when the report is too large to save.
    bool terminar(QByteArray *archivo, QString *error);

    struct Datos;

private:
    std::unique_ptr<Datos> d;
};

// The heading of a saved report: everything but the rows.
struct CabeceraReporteGuardado {
    QString reporte;
    QString layoutTexto;
    QDateTime impreso;
    QList<QPair<QString, QString>> formulas;
    QStringList columnas;
};

// Reads a saved report from the bytes of its file, one row at a time: the file is inflated as it is
// read, so neither the whole body nor the rows are ever held. Works on bytes alone (no file, no
// database).
//
//   LectorReporteGuardado l;
//   if (!l.abrir(bytes, ruta, &error)) ...;        // checks the file and reads the heading
//   while (l.siguiente()) use(l.fila());            // l.fila().valor(c), c < cabecera().columnas.size()
//   if (!l.error().isEmpty()) ...;                  // damage found along the way
class LectorReporteGuardado
{
public:
    LectorReporteGuardado();
    ~LectorReporteGuardado();
    LectorReporteGuardado(const LectorReporteGuardado &) = delete;
    LectorReporteGuardado &operator=(const LectorReporteGuardado &) = delete;

    bool abrir(const QByteArray &archivo, const QString &nombre, QString *error);
    const CabeceraReporteGuardado &cabecera() const;
    // The next row: false at the end of the rows, or on damage (error() then says so).
    bool siguiente();
    const FuenteFila &fila() const;
    const QString &error() const;

    struct Datos;

private:
    std::unique_ptr<Datos> d;
};

struct SavedReport {
    QString reporte;     // the report name of the run
    QString layoutTexto; // the layout file as it was at the run
    ReportData data;

    // The file through the program's atomic writer: the old file stays whole on any failure.
    bool guardar(const QString &ruta, QString *error) const;
    bool bytes(QByteArray *archivo, QString *error) const;

    // The whole report with its rows as a table (for small reports; exports read row by row).
    bool leer(const QString &ruta, QString *error);
    bool leerBytes(const QByteArray &archivo, const QString &nombre, QString *error);
};

// The bytes of a saved report file; false with the engine's message when it cannot be read or is
// larger than any saved report.
bool LeeArchivoReporteGuardado(const QString &ruta, QByteArray *archivo, QString *error);

// The largest saved report the program writes or reads (the body, uncompressed).
constexpr qint64 kMaximoReporteGuardado = 512 * 1024 * 1024;
