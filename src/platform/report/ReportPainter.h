#pragma once

#include "Lienzo.h"
#include "ReportPages.h"

#include <QPageLayout>
#include <QString>

class QPainter;
class QPrinter;

// Draws report pages on a canvas: the same pages on the screen, a printer or a PDF file.

// Page `pagina` (0-based) on `lienzo`, in tenths of a point.
void PintaPagina(const ReportPages &paginas, int pagina, Lienzo &lienzo);
// On a painter's device of `dpi` dots per inch, in the report's font (screen and printers).
void PintaPaginaEnDispositivo(const ReportPages &paginas, int pagina, QPainter &painter, double dpi);

// The sheet of the report (A4, upright or lying) without margins of its own.
QPageLayout DisposicionPagina(const ReportPages &paginas);

// A PDF file of every page, written under a temporary name and renamed when complete. The pages are
// drawn by `hilos` threads (0: one for each processor this process may use); the file is the same.
bool EscribePdf(const ReportPages &paginas, const QString &ruta, QString *error, int hilos = 0);
// Every page (or the range chosen in a print dialog) on the printer.
bool Imprime(const ReportPages &paginas, QPrinter &printer, QString *error);
