#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// Registered connections, "BASES.TXT" in the per-user working folder: one connection per line, five fields
// separated by commas (name, database, login user, encoded login password, server), CR LF at the end.
// A field that begins with a double quote runs to the next double quote on its line (a quote left
// open ends with the line); blanks around an unquoted field are dropped; a CR, a CR LF (or a LF) ends
// a line. The file only grows.

struct ConexionRegistrada {
    QString Nombre;   // "VENTAS / SRV01\SQL2019": database and server key, upper-cased
    QString Dbname;   // database as typed
    QString Usuario;  // the installation's database login
    QString Password; // that login's password, encoded (Encripta)
    QString Servidor; // server as typed; "#" in front marks a hidden connection
};

// Every record of the text, in file order (also those with a blank name).
QVector<ConexionRegistrada> LeeConexionesRegistradas(const QString &texto);

// The records of the file; std::nullopt when it cannot be opened for reading.
std::optional<QVector<ConexionRegistrada>> LeeArchivoBases(const QString &ruta);

// First record whose trimmed name equals the trimmed `nombre` (exact case).
std::optional<ConexionRegistrada> BuscaConexion(const QVector<ConexionRegistrada> &conexiones,
                                                const QString &nombre);

// The server as a key: upper-cased, trimmed and cut before its first ":" (a port). Embedded database
// servers ("sqlite:<folder>") carry no port and stay whole.
QString ClaveServidor(const QString &servidor);
// The name of a connection: database upper-cased and trimmed, " / ", the server key.
QString NombreConexion(const QString &dbname, const QString &servidor);
// A server that carries a port ("srv01:1500") split into server key and port; nullopt without port.
std::optional<std::pair<QString, QString>> SeparaPuerto(const QString &servidor);

// Path of the file: set on first use to the per-user working folder and "BASES.TXT" (never beside the
// program, which may be read-only and shared by every user of the station).
extern QString gRutaBases;
// Port appended to the server of each written line after ":" (empty: none).
extern QString gPuertoBase;
QString RutaBases();

// The bytes to append for one connection to a file that holds `actual`: a lone CR first when the
// file does not end with a line break, then the line and CR LF. The password is given encoded.
// Raises ErrorSistema (5) for a value the format cannot hold (a double quote).
QByteArray LineaParaAgregar(const QByteArray &actual, const QString &nombre, const QString &dbname,
                            const QString &usuario, const QString &passwordCodificado,
                            const QString &servidorCompleto);

// Appends one connection to the file (created owner-only when missing). The password is stored only
// in its encoded form. `Instancia` and gPuertoBase extend the server; `Oculto` puts "#" in front.
// Raises ErrorSistema on failure.
void RegistraBaseEnArchivo(const QString &Nombre, const QString &Dbname, const QString &Usuario,
                           const QString &Password, const QString &Servidor, const QString &Instancia,
                           bool Oculto);
