#pragma once

#include "Dialogos.h"

// The operator dialogs as Qt shows them: message boxes with the suite's Spanish buttons, input boxes,
// file choosers and the date picker. The application object installs them as the program's own
// (setDialogosPredeterminados); tests script the interface instead (ScopedScriptedDialogs).
class QtOperatorDialogs : public OperatorDialogs
{
public:
    int messageBox(const QString &text, int buttons, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &initial,
                     bool *accepted) override;
    QString openFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &folder, const QString &filter) override;
    std::optional<QDate> pickDate(const QDate &initial, const QString &title) override;
};
