#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The suite command line: items "@Name=value;" separated by blanks as the writer likes, e.g.
//   @Server=SRV01; @DbName=VENTAS; @Usuario=ana; @Password=x=1; @Caja=2; orvo@
// Item names are whole words compared without regard to case ("@Usuario" is not found inside
// "@UsuarioLogeado"); a value runs from the first "=" after the name to the next ";" (or the end of
// the line) and is trimmed, so a password may carry "=".

// The value of one item; nullopt when the item is absent. `item` includes the "@".
std::optional<QString> LeeItemLineaComando(const QString &linea, const QString &item);

// Every item the start-up reads, with the defaults of an absent item already applied where the
// start-up applies them (caja "1").
struct ItemsLineaComando {
    QString parametroAdicional;
    QString menu;
    QString servidor;
    QString baseDatos;
    QString usuario;                 // "@Usuario", as given
    QString usuarioLogeado;          // "@UsuarioLogeado", else "@Usuario" trimmed
    std::optional<QString> password; // absent: the current password stays
    QString caja = QStringLiteral("1");
};

ItemsLineaComando LeeLineaComando(const QString &linea);

// The command line this process was started with (arguments after the program, joined by blanks),
// as it was before ProtegeLineaComando cleared the password from it.
QString LineaComandoProceso();

// Called first thing in main, before anything copies the arguments: keeps the command line for
// LineaComandoProceso and then removes the "@Password" values from the process's own argument bytes,
// so that /proc/<pid>/cmdline and ps no longer show them. Qt's own copy of the arguments
// (QCoreApplication::arguments) shows them cleared as well.
void ProtegeLineaComando(int argc, char **argv);

// A suite command line: " ; @server=..; @dbname=..; @usuario=..; @Password=..;
// @ParametroAdicional=..; orvo@ ; @UsuarioLogeado = ..; @Caja=..;". Every item ends with ";" and the
// suite's marker "orvo@" sits among them. A ";" or a line break inside a value would start another
// item, so they are dropped from the values.
QString ArmaLineaComandoSuite(const QString &servidor, const QString &baseDatos, const QString &usuario,
                              const QString &password, const QString &parametroAdicional,
                              const QString &usuarioLogeado, const QString &caja);
