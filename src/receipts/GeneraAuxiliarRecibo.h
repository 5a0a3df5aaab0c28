#pragma once

#include <QString>
#include <QStringList>

// Print buffer of receipts ("CB", "CBCT", "CBFP") and payment orders ("PG", "OPG", "PGFP").
//
// Each first-copy row of AUX_MV_CPTE pairs a document the receipt pays (an applied document: date
// COLUMNA1, type and number COLUMNA2, amount applied COLUMNA3, amount COLUMNA9, balance COLUMNA11)
// with one means of payment of its journal entry (description COLUMNA4, number COLUMNA5, bank or
// detail COLUMNA6, due date or instalments COLUMNA7, amount COLUMNA8, currency COLUMNA10, rate
// COLUMNA12, amount in that currency COLUMNA13). Withholding and discount lines add to their totals
// only. Other documents applied under it (credit notes, earlier receipts) follow as means of payment,
// then blank rows fill the copy to its lines, and the copies repeat it with their number in TIPO.
// Rows carry USUARIO = gClaveEstacion; the station's earlier rows are deleted first.

struct ResultadoRecibo {
    int filas = 0; // rows of the first copy, blank rows included
    bool abandonado =
        false; // a step failed and the operator did not retry: the buffer keeps its earlier rows
    bool Completo() const { return !abandonado; }
};

// Fills the buffer for the document `tc` + `sucursal` `numero` `letra` and appends its twelve report
// formulas to `formulas` (at indices 1 to 12; index 0, an empty text when missing, is kept). A
// non-blank `cuenta` restricts the applied documents to that account. `itemsPorPagina` rows make a copy
// (-1: no blank rows), `copiasPorPagina` copies a page. Nothing is printed.
//
// The preparation is one unit of work. A step that fails ends it and undoes it whole, then the operator
// is told (ReportaError, "Reintentar" or "Cancelar"): Retry prepares the document again from the start,
// Cancel leaves with the buffer as it was before the call and no formula appended. A document with
// neither applications nor journal lines leaves the station's buffer empty and appends no formula.
ResultadoRecibo GeneraAuxiliarRecibo_PagoCobranza(const QString &tc, const QString &sucursal,
                                                  const QString &numero, const QString &letra,
                                                  const QString &cuenta, QStringList &formulas,
                                                  int copiasPorPagina, int itemsPorPagina);
