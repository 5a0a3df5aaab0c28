#pragma once

#include "ReportLayout.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class ConexionDatos;
class FuenteFila;
struct ReportData;

// The query of one report run: the layout's query with the selection formula in place of
// {Seleccion} (values as "?" markers) and the order of the groups, the caller's sort list and the
// layout's own order.
struct ReportQuery {
    QString sql;
    QVariantList parametros;
};

// Checks that a table of the database has a field; returns the field's name as the database spells
// it, or an empty text with a Spanish message.
using FieldChecker = std::function<QString(const QString &tabla, const QString &campo, QString *error)>;

// A checker over the columns that the database reports for each table or view (read once per table).
FieldChecker FieldCheckerFor(ConexionDatos &conexion);

// Builds the run's query. `orden` holds sort fields "+{table.field}" (ascending) or "-{table.field}";
// empty entries are skipped. A formula or sort field naming a table the layout does not list, or a
// field the table lacks, or a malformed formula is an error: never an unfiltered query.
bool BuildReportQuery(const ReportLayout &layout, const QString &formula, const QStringList &orden,
                      const FieldChecker &checker, ReportQuery *out, QString *error);

// Runs the query (in SQL Server's dialect, as built above) with its values bound and hands each row to
// `fila` as it is read, once, straight from the statement: the rows are never held. `inicio` first
// gets the column names; when it returns false (with its message in *error) no row is read.
bool RecorreFilasReporte(ConexionDatos &conexion, const ReportQuery &consulta,
                         const std::function<bool(const QStringList &columnas, QString *error)> &inicio,
                         const std::function<void(const FuenteFila &fila)> &fila, QString *error);

// The same, every row kept in a table (a saved report's data, the tests).
bool FetchReportData(ConexionDatos &conexion, const ReportQuery &consulta, ReportData *data, QString *error);
