#pragma once

#include "ReportData.h"

#include <QString>

// A saved report (file type 7, ".RPT"): the layout text, the formula values and the fetched rows of
// one run, so that it renders again later (PDF or HTML) with no database. The file is written under a
// temporary name and renamed, so a reader never sees half a report.
struct SavedReport
{
    QString reporte;       // the report name of the run
    QString layoutTexto;   // the layout file as it was at the run
    ReportData data;

    bool guardar(const QString &ruta, QString *error) const;
    bool leer(const QString &ruta, QString *error);
};
