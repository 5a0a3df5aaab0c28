#pragma once

#include <QString>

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

// What a failed SQL Server connection adds to its message: which setting to change when the
// certificate was the trouble, and what each choice costs. Empty when encryption cannot be the cause
// (clear text, or the server answered the login: wrong user or password, unknown database).
QString AyudaCifrado(const Ajustes &ajustes, long nativo);

// A whole connection text given by the caller (`cadena`) wins over the settings; it names Oracle
// when it says so or the server begins with "#".
Resultado Armar(const Ajustes &ajustes, const QString &cadena = QString());

// An ODBC attribute value as the driver must read it back whole: always in braces, "}" doubled, so
// that no value can end its attribute early or add another.
QString ValorOdbc(const QString &valor);

// The text without its PWD attribute, braced or not.
QString SinClave(const QString &texto);

} // namespace TextoConexion
