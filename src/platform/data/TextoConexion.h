#pragma once

#include <QString>
#include <optional>

// The texts that open a connection, built from the connection's settings with no database at hand:
// which engine a server names, the SQLite file, the ODBC connection text (which holds the password:
// handed to the driver, never kept or shown) and the same text without the password.
namespace TextoConexion
{

enum class Destino { Ninguno, Sqlite, SqlServer, Oracle, SqliteOdbc };

// How a SQL Server connection travels (installation setting CifradoSqlServer).
enum class Cifrado {
    Verificado,   // "requerido", the default: encrypted, and the server's certificate must be signed by a
                  // trusted authority and name the server
    SinVerificar, // "sinverificar": encrypted, any certificate accepted (the self-signed certificate of
                  // most small servers); a machine that stands in for the server would get the login
    Desactivado,  // "desactivado": clear text, login included
};

// The setting's value as written in the installation file ("requerido", "sinverificar" or "sin
// verificar", "desactivado", any case); anything else is the safe default.
Cifrado CifradoDe(const QString &valor);

// The settings of one connection and of the installation.
struct Ajustes {
    QString
        servidor; // "sqlite:<folder>", "#<Oracle name>", or a SQL Server "host", "host,port", "host\instance"
    QString base;
    QString usuario;
    QString clave;
    QString driverSqlServer = QStringLiteral("FreeTDS");
    QString versionTds = QStringLiteral("7.4");
    QString driverOracle = QStringLiteral("Oracle");
    // SQL Server logins travel encrypted and the server's certificate is checked against the system's
    // authorities, or against `archivoCa` when the installation names one; an unchecked certificate or
    // clear text only when the installation says so.
    Cifrado cifrado = Cifrado::Verificado;
    QString archivoCa;
    // The command time-out when the connection opens: FreeTDS's own limit for the statements it runs
    // before the data layer sets one on each statement (0: no limit).
    int segundosConsulta = 30;
};

struct Resultado {
    Destino destino = Destino::Ninguno;
    QString archivo; // the SQLite file
    QString texto;   // the ODBC text, password included
    QString visible; // the connection text as it may be shown
    QString error;   // why nothing can connect; empty when the texts are good
    // FreeTDS reads its certificate checks only from a configuration file: the text of the one this
    // connection needs (empty when none).
    QString configuracionFreeTds;
};

// Why a SQL Server connection failed, as the driver's number and text tell it (FreeTDS's and
// Microsoft's driver's).
enum class Causa {
    NombreDesconocido, // the server's name does not resolve
    NadaEscucha,       // nothing answers at the address and port: no SQL Server there, TCP off, firewall
    SinRespuesta,      // the server did not answer within the login time-out
    Cifrado,         // the encrypted channel failed: the server refuses it or its certificate is not trusted
    LoginRechazado,  // the server read the login and refused the user or the password
    BaseDesconocida, // the login was accepted, the database is not there or not open to the user
    Otra,
};
Causa CausaDeFalla(long nativo, const QString &textoDriver, Cifrado cifrado);

// What the operator reads when a SQL Server connection fails: what failed and what to check, then the
// driver's own text. The certificate choices (which setting to change and what each costs) come only
// when the encrypted channel failed, and only with `conAyuda` (the connection text is built from the
// installation's settings).
QString MensajeDeFalla(const Ajustes &ajustes, long nativo, const QString &textoDriver, bool conAyuda);

// The certificate choices for the installation's setting; empty with clear text.
QString AyudaCifrado(const Ajustes &ajustes);

// A whole connection text given by the caller (`cadena`) wins over the settings; it names Oracle
// when it says so or the server begins with "#".
Resultado Armar(const Ajustes &ajustes, const QString &cadena = QString());

// An ODBC attribute value as the driver reads it back whole, so that no value can end its attribute
// early or add another: as it stands when it can (no ";", not beginning with "{" or a blank, not ending
// with a blank), else in braces. None when it needs braces and holds a "}": FreeTDS 1.3 reads a braced
// value up to the first "};" and keeps a doubled "}}", while other drivers want "}" doubled, so no
// form reaches them all unchanged.
std::optional<QString> ValorOdbc(const QString &valor);

// Why FreeTDS would not read `ruta` whole as a value of its configuration file (it has no quoting);
// empty when it would.
QString MotivoRutaFreeTds(const QString &ruta);

// FreeTDS's configuration file for the settings (the certificate check and the query time-out, which
// it reads only from there); empty for another driver or another target. *error when a setting cannot
// be written into it.
QString ConfiguracionFreeTds(const Ajustes &ajustes, QString *error = nullptr);

// The text without its PWD attribute, braced or not.
QString SinClave(const QString &texto);

} // namespace TextoConexion
