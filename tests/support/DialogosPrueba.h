#pragma once

#include "Dialogos.h"

#include <QDate>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Test double: answers from queues (default: OK/first button, empty texts) and records every box.
class ScriptedDialogs : public OperatorDialogs
{
public:
    struct Shown {
        QString text;
        int buttons = 0;
        QString title;
    };

    std::deque<int> answers;                // next message-box answers
    std::deque<QString> inputs;             // next input-box texts
    std::deque<QString> files;              // next file-chooser results (kPropuesto: what was proposed)
    std::vector<QString> proposed;          // the folder or path every file chooser proposed
    std::deque<std::optional<QDate>> dates; // next date-picker results (empty queue: cancelled)
    std::vector<QDate> pickerShownOn;       // the initial date of every date picker shown
    std::vector<Shown> shown;               // every message box, in order
    // Called for each message box before answering; lets a test act while the box is "open".
    std::function<void(const Shown &)> onShow;

    int messageBox(const QString &text, int buttons, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &initial,
                     bool *accepted) override;
    QString openFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &folder, const QString &filter) override;
    std::optional<QDate> pickDate(const QDate &initial, const QString &title) override;

    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }

    // A file-chooser answer that takes what the chooser proposed, as an operator who only presses
    // "Guardar" or "Abrir".
    static inline const QString kPropuesto = QStringLiteral("<lo propuesto>");
};

// Installs a ScriptedDialogs for the lifetime of a test scope.
class ScopedScriptedDialogs : public ScriptedDialogs
{
public:
    ScopedScriptedDialogs() { setDialogs(this); }
    ~ScopedScriptedDialogs() override { setDialogs(nullptr); }
};
