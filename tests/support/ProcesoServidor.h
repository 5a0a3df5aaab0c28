#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The loopback servers of the tests are Python scripts that print "LISTO <port>" once listening.

// Starts /usr/bin/python3 with `argumentos` and waits up to 20 s for that line. Returns the port, or 0
// with the reason in `error` (prefixed by `queServidor`) and the process stopped.
int ArrancaServidorPython(QProcess &proceso, const QStringList &argumentos, const QString &queServidor,
                          QString &error);

// Closes the server's input (its signal to finish) and waits; a server that does not end is terminated,
// then killed.
void DetieneServidor(QProcess &proceso);
