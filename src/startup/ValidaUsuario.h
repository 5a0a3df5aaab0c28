#pragma once

#include <QString>
#include <QStringList>

// Checks an application user and password against TA_USUARIOS on the main connection. The user's
// row must belong to a program of this suite (SISTEMA 'tq512hv' or 'ORVO'; only the program BRELOD
// has rows of its own). The password is compared with the decoded stored one without regard to case.
// Sets gUsuario to `Usuario` when the user's row exists, whether the password matches or not.
// Raises ErrorSistema when the query cannot run, and when the installation's key file cannot be used
// (missing, readable by others, unreadable, malformed): that is never a wrong password.
bool ValidaUsuario(const QString &Usuario, const QString &Password);

// SISTEMA values whose rows a program accepts.
QStringList SistemasAceptados(const QString &nombreEjecutable);
