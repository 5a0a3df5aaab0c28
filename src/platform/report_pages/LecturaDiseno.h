#pragma once

// What the layout reader (ReportLayout.cpp) shares with the reader of line templates
// (PlantillasLinea.cpp), with the checks that look across the lines of a layout read whole
// (ChequeosDiseno.cpp) and with the resolver of a form's base (BaseDiseno.cpp). Only those four include it.

#include "ReportLayout.h"

#include <QString>
#include <QVector>

namespace LecturaDiseno
{

// Section and key names are matched without case, accents or repeated blanks.
QString normalizar(const QString &s);

// Whether a section's name (normalized) is one the reader knows; [Parte NOMBRE] is the resolver's.
bool SeccionConocida(const QString &nombre);

// "Error en el diseño de reporte ARCHIVO, línea N: detalle".
QString ErrorLinea(const QString &archivo, int linea, const QString &detalle);

// A line of a layout as the reader takes it, and where its text stands: the file (the form's name, or
// its base's) and the line there.
struct LineaFuente {
    QString texto;
    QString archivo;
    int numero = 0;
};

// The lines of layout `texto` (the file `archivo` at `ruta`; no path for a text without a file) with its base
// resolved: a form with "Base = NOMBRE" in [Reporte] is its base's lines with what the form states in their
// place (each key of [Reporte], each [Parte NOMBRE], each section whole), so the reader sees one layout. The
// marks "Parte NOMBRE" and "FinParte" are left out. False, with the message naming the file and line, when a
// base is missing, unreadable, its own base, or a part is wrong.
bool ResuelveBase(const QString &texto, const QString &archivo, const QString &ruta,
                  QVector<LineaFuente> *lineas, QString *error);

// A field's name as a query may return it: a letter or "_", then letters, digits and "_".
bool esNombreCampo(const QString &s);

// The bands where lines may be kept together: the report's heading and foot, each group's heading and
// foot. The pages' headings and feet stand on every page and have no blocks.
enum : int { BandaEncabezadoReporte = 0, BandaPieReporte = 1 };
inline int BandaDeGrupo(int grupo, bool pie)
{
    return 2 + 2 * grupo + (pie ? 1 : 0);
}

// Where a "Bloque" (`abre`) or a "FinBloque" stood: its band and its line of the layout file.
struct MarcaBloque {
    int banda = 0;
    bool abre = false;
    int linea = 0;
};

// What is wrong with a layout: the line it names (0: the layout as a whole) and a Spanish detail.
struct Falla {
    int linea = 0;
    QString detalle;
};

// Lines "por", "cuadra" and "resto" where they may stand: a line per value sums the rows of the whole
// report and has no place but its foot (`enPieDelReporte`); "cuadra" belongs to a line per value and
// reconciles the one sum it shows; "resto" is a text line of its own.
bool LineaQueCuadra(const LayoutLine &l, bool enPieDelReporte, QString *detalle);

// What the whole layout must have once read: a query with its selection, columns, a field for every
// group, every block closed (`marcas`, in the order of the file), every line "resto" after its line
// "por ... cuadra", the fields of [Campos] only in the text of lines.
bool DisenoCompleto(const ReportLayout &L, const QVector<MarcaBloque> &marcas, Falla *falla);

} // namespace LecturaDiseno
