#pragma once

#include "JsonValue.h"

class cStringBuilder;

#include <QHash>
#include <QString>

// Runs a script written as JSON and answers the text it produces. The script is an array whose
// elements are texts (copied out), nulls ("null") and command objects; each member of a command object
// is one command, run in member order, its name compared in lower case:
//   "alert"  {message, title}            shows a message box, produces nothing
//   "input"  {prompt, title, default}    asks the operator for a text and produces it
//   "switch" {default, case, items}      the "return" of the first item whose "case" matches, else default
//   "set"    {name, value}, "get" {name, default}   named texts kept for the life of the instance
//   "if"     {value1, value2, type, true, false}    type eq (ignoring case), gt, lt, gte, lte
//   "return" "text"                      the text as it stands
//   any other name                       a placeholder "<%NAME(arguments)%>" for whoever fills it
// Messages and input go through the operator dialogs. A script the reader complains about is not run:
// the operator sees the complaint in a "Parser Error" box and the output is empty.
//
// Values of kinds a command cannot use are read as plainly as possible: a command whose value is not an
// object reads all its members as empty, numbers and Booleans stand for their texts ("1.5", "true"),
// an object or array where a text is wanted reads as the empty text, and a script that is one object
// instead of an array runs that object as its only command object.
class cJSONScript
{
public:
    // A value nested in more than this many values below the script's own array is not run; its
    // place in the output reads "ERROR: Nesting level exceeded.".
    static constexpr int kAnidamientoMaximo = 40;
    // The longest text a script may make, as a variable or as its output: 16 MB (8 M characters).
    static constexpr qsizetype kLargoMaximo = 8 * 1024 * 1024;
    // All the text one run may put together, what it throws away included (an "if" that evaluates a
    // large variable and discards it still costs its copy): eight times the longest text, 128 MB.
    static constexpr qsizetype kTrabajoMaximo = 8 * kLargoMaximo;

    // A run that would pass either limit stops there: the operator is told why, the output is empty,
    // and no variable takes the oversized text.
    QString Eval(const QString &sJSON);
    QString ExecCommand(const JsonValue &value);

    // Why the last run stopped (empty when it ran to the end).
    QString UltimoError() const { return m_error; }

private:
    QString EjecutaMiembros(const JsonObject &comandos);
    QString Ejecuta(const JsonValue &value);
    // Appends `pieza` to `salida` within the limits; false, with the run stopped, when it would pass one.
    bool Agrega(cStringBuilder &salida, const QString &pieza);
    void IniciaCorrida();
    void Detiene(const QString &motivo);

    QHash<QString, QString> m_variables;
    int m_anidamiento = 0;
    bool m_corriendo = false; // a run (Eval, or an outer ExecCommand) is under way
    bool m_detenido = false;
    qsizetype m_trabajo = 0;
    QString m_error;
};
