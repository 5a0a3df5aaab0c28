#pragma once

#include "TiposCampo.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ConexionDatos;

// What the program expects of a company database: every table, view and column that its statements and
// report layouts name, with what needs each one (a list of the trip report, a document layout, a part
// of the program). The start-up compares it with the connected database's catalogue and tells the
// operator what is missing and what will fail for it; the rest of the program works as usual. The
// README's table of the company database is written from the same rows.
namespace EsquemaEmpresa
{

// What needs a name.
struct Necesidad {
    enum class Tipo { Listado, Diseno, Parte };
    QString clave; // as the table's rows name it
    Tipo tipo;
    QString nombre; // as the operator reads it: "Resumido", "FC-A", "el inicio del programa"
    QString diseno; // the report layout it reads (file name without extension), when any
};

// One row of the table: an object, some of its columns, and what needs them.
struct Esperado {
    QString objeto;
    QStringList columnas;    // empty: only the object itself (its columns are other rows')
    QStringList necesidades; // keys of Necesidades()
    bool propio = false;     // a name of this program's own layouts and work tables, not of the
                             // suite's usual structure: the likeliest to be missing
};

const QVector<Necesidad> &Necesidades();
const QVector<Esperado> &Esperados();

// What a catalogue lacks, one entry per object, in the table's order.
struct Faltante {
    QString objeto;
    QStringList columnas;    // empty: the object itself is missing
    QStringList necesidades; // keys, in the order of Necesidades()
};
QVector<Faltante> Faltantes(const QVector<ColumnaCatalogo> &catalogo);

// What needs a set of keys, as one Spanish phrase: "los listados Resumido y Detallado; el
// comprobante FC-A".
QString QuienesNecesitan(const QStringList &necesidades);

// The notice to the operator for database `base` (empty text when nothing is missing).
QString Mensaje(const QString &base, const QVector<Faltante> &faltantes);

// Reads the catalogue through `conexion` and, when something is missing, shows the notice and logs
// it. A catalogue that cannot be read (Oracle, a result still open) is only logged: the program goes
// on as it would without the check.
void ChequearBase(ConexionDatos &conexion);

// The rows of the README's table of the company database (Markdown), from the table above.
QStringList FilasReadme();

} // namespace EsquemaEmpresa
