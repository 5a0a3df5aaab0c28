#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The administrator's command of the program: the stored form of a program user's password, as
// TA_USUARIOS.PASSWORD holds it for this installation (encrypted under the installation's key file).
// The password never travels on a command line (ps shows those) and never reaches a log:
//   reporte_viajes --clave-usuario            asks twice on the terminal, without echo
//   ... | reporte_viajes --clave-usuario      takes the first line of the standard input
// The stored form goes to the standard output, every message to the standard error output.
inline constexpr char kOpcionClaveUsuario[] = "--clave-usuario";

// Runs the command; the result is the process's exit code (0 when the stored form was written).
int ComandoClaveUsuario();

// The stored form of `clave` for TA_USUARIOS.PASSWORD, or nullopt with the reason in `error` (an
// empty password, bytes that are not UTF-8 or a control character, which nobody could type at the
// login window, a key file that cannot be used, a form longer than the column).
std::optional<QString> ClaveUsuarioGuardada(const QByteArray &clave, QString *error);
