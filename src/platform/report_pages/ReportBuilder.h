#pragma once

#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPages.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// Lays a report out on pages as its rows arrive, once each, in the query's order: group breaks,
// group headers kept with their first row and repeated on the pages a group goes on to, group feet
// kept with their last row, sums carried per group and for the whole report, page breaks. A row waits
// for the next one (which tells the groups it closes) and is laid out then; nothing of it is kept
// afterwards but the few values a later heading or foot shows. Headings and feet of the pages are added
// at the end, when the page count is known.
//
//   ReportBuilder b(layout, formulas, impreso);
//   if (!b.iniciar(columnas, &error)) ...
//   for each row: b.agregarFila(fila);
//   ReportPages paginas = b.terminar();
class ReportBuilder
{
public:
    ReportBuilder(const ReportLayout &layout, const QList<QPair<QString, QString>> &formulas,
                  const QDateTime &impreso);
    ~ReportBuilder();
    ReportBuilder(const ReportBuilder &) = delete;
    ReportBuilder &operator=(const ReportBuilder &) = delete;

    // Resolves the layout's fields against the query's column names (without regard to case). False
    // with a Spanish message when the layout uses a field the query lacks or leaves no room on a page.
    bool iniciar(const QStringList &columnas, QString *error);
    void agregarFila(const FuenteFila &fila);
    // Closes the open groups and adds the totals, the report's foot and the pages' headings and feet.
    ReportPages terminar();

    int filas() const;

    struct Estado;

private:
    const ReportLayout &m_layout;
    const QList<QPair<QString, QString>> m_formulas;
    const QDateTime m_impreso;
    std::unique_ptr<Estado> d; // from iniciar on
};

// The rows of a table through the builder.
bool ArmaPaginas(const ReportLayout &layout, const ReportData &data, ReportPages *paginas, QString *error);
