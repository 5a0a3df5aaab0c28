#pragma once

#include <QString>
#include <QStringList>

// Starts another program of the suite and hands it the current connection and user as a suite
// command line (one argument; no shell is involved). `Exe` is a program of the program folder, with
// or without the "SHELL:" prefix, or, when it holds a path separator, "SHELL:" and a full path.
// When `ParametroAdicional` holds a blank it is shortened to the part after the first blank.
// `Pid` is the started process's id, 0 when nothing started ("Opcion no Implementada!").
void MenuExes(const QString &Exe, QString &ParametroAdicional, qint64 &Pid);

// The program MenuExes starts for `Exe`.
QString ProgramaHermano(const QString &Exe);
