#pragma once

#include <QString>

// The report library's file-open dialog. The filter is written in the suite's form
// "Description|*.a;*.b|Other|*.c"; FilterIndex (1-based) picks the pair offered first. The dialog goes
// through the program's operator dialogs, so tests script the chosen file.
class DialogoArchivos
{
public:
    QString Filter;
    QString DialogTitle;
    int FilterIndex = 1;
    bool Opcion = false; // the suite's option flag: the chosen file must exist
    QString InitDir;
    QString FileName; // the chosen path after ShowOpen; empty when cancelled

    // Shows the dialog; returns the chosen path (also left in FileName), empty when cancelled.
    QString ShowOpen();

    // The suite's filter text in Qt's form ("Description (*.a *.b);;Other (*.c)"), the pair of
    // `indice` first.
    static QString FiltroQt(const QString &filtro, int indice = 1);
};
