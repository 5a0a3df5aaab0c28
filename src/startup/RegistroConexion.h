#pragma once

#include "BasesTxt.h"
#include "ErrorSistema.h"

#include <QString>
#include <optional>

// "Registrar" of the login window without the window: registers the typed connection in BASES.TXT
// after a test login, and tells the window what happened so that it shows the matching message.
//
//   1. The name: database upper-cased and trimmed, " / ", the server key.
//   2. A connection of that name with a server is already registered: YaExiste, nothing written.
//   3. The port is only kept for display: its number (0 is 1433) or, when it is not a number, the
//      text as typed; it never stops the registration.
//   4. The texts are trimmed.
//   5. A test login with the installation's database login; when it connects, the connection is
//      registered with that login.
//   6. Otherwise a test login with the typed user and password on a private connection (the
//      program's own connection is never touched); when it connects, the connection is registered
//      with the installation's login, else SinConexion.
//   A failure on the way (a value the file cannot hold, a file that cannot be written) is Fallo with
//   the error; the numbers the suite passes over (3704, 1056, 440, 20480) let it go on.
//   After Registrada and Fallo the outside registration follows (LanzaRegistroExterno).

struct PedidoRegistroConexion {
    QString servidor; // as typed
    QString baseDatos;
    QString usuario; // typed login, tried when the installation's login does not connect
    QString password;
    QString puerto; // as typed
};

struct ResultadoRegistroConexion {
    enum class Estado { Registrada, YaExiste, SinConexion, Fallo };
    Estado estado = Estado::Fallo;
    QString nombre;         // the connection's name
    QString servidor;       // the server trimmed (from step 4 on)
    QString baseDatos;      // the database trimmed (from step 4 on)
    QString usuario;        // the typed user trimmed (from step 4 on)
    QString password;       // the typed password trimmed (from step 4 on)
    bool recortado = false; // steps 3 and 4 ran: the window shows the trimmed texts and port
    QString puerto;         // the port to show (step 3)
    std::optional<ConexionRegistrada> existente; // YaExiste: the registered connection of that name
    std::optional<ErrorSistema> error;           // Fallo: what failed

    bool SigueRegistroExterno() const { return estado == Estado::Registrada || estado == Estado::Fallo; }
};

ResultadoRegistroConexion RegistraConexion(const PedidoRegistroConexion &pedido);

// Test login on a private connection: true when it opens (it is closed again at once). Any failure
// is false; with `mostrarError` the data layer shows the operator why it did not open.
bool PruebaConexion(const QString &servidor, const QString &baseDatos, const QString &usuario,
                    const QString &password, bool mostrarError = false);

// The outside registration of a new connection, only when the installation names a program that
// exists: it gets the one argument "Server=<servidor>;DB=<base>;", no shell, and nobody waits for it.
void LanzaRegistroExterno(const QString &servidor, const QString &baseDatos);
