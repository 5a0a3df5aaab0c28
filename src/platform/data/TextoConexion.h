#pragma once

#include <QString>

// The texts that open a connection, built from the connection's settings with no database at hand:
// which engine a server names, the SQLite file, the ODBC connection text (which holds the password:
// handed to the driver, never kept or shown) and the same text without the password.
namespace TextoConexion
{

enum class Destino { Ninguno, Sqlite, SqlServer, Oracle, SqliteOdbc };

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
    // authorities, or against `archivoCa` when the installation names one; clear text only when the
    // installation says so.
    bool cifrar = true;
    QString archivoCa;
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

// A whole connection text given by the caller (`cadena`) wins over the settings; it names Oracle
// when it says so or the server begins with "#".
Resultado Armar(const Ajustes &ajustes, const QString &cadena = QString());

// An ODBC attribute value as the driver must read it back whole: always in braces, "}" doubled, so
// that no value can end its attribute early or add another.
QString ValorOdbc(const QString &valor);

// The text without its PWD attribute, braced or not.
QString SinClave(const QString &texto);

} // namespace TextoConexion
