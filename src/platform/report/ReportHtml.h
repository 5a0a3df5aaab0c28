#pragma once

#include "ReportPages.h"

#include <QString>

// The report as one HTML table: the heading of the first page, the column titles once, then every
// row, group line and total in order. Page feet and page breaks have no place in a web page.
QString HtmlDeReporte(const ReportPages &paginas);
