#pragma once

#include <QString>
#include <QStringList>

// Desktop shortcuts as freedesktop ".desktop" files.

// One argument quoted for an Exec line: between double quotes, with ", `, $ and \ escaped by a
// backslash and % doubled (field codes).
QString ArgumentoExec(const QString &argumento);

// The Exec value of a program and its arguments, with the string escape of the file format applied
// on top of the quoting (a literal backslash becomes four).
QString ValorExec(const QString &programa, const QStringList &argumentos);

// Any other string value of the file: backslash, line breaks and tabs escaped.
QString ValorCadenaDesktop(const QString &texto);

// The whole file for one application shortcut; `icono` is the path of the program's icon (no Icon key
// when empty).
QByteArray ContenidoAccesoDirecto(const QString &titulo, const QString &programa,
                                  const QStringList &argumentos, const QString &icono = QString());
