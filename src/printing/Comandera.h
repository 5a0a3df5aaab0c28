#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The station's serial ticket printers (kitchen, bar, counter) live in "Comanderas.cfg", written by the
// suite's configuration program: records of 910 bytes in Windows-1252, no header, no separators. Each
// field keeps its fill characters as stored; LimpiaCadenaFija turns one into text.
struct ConfigComandera {
    QString Estacion;           // 254: station identity (station name "|" station user)
    QString Nombre;             // 150: printer name within the station; a blank name is never chosen
    QString Puerto;             //   5: "COM" and the port number
    QString Reservado4;         //   2
    QString ImprimeEncabezado1; //   1: "S" prints header line 1 (double width)
    QString Encabezado1;        // 150: blank means the company name
    QString ImprimeEncabezado2; //   1: "S" prints header line 2
    QString Encabezado2;        // 150: blank means the company address
    QString ImprimeComprobante; //   1: "S" prints the document type and identifier
    QString ImprimeCliente;     //   1: "S" prints the customer name
    QString ImprimePie;         //   1: "S" prints the footer line
    QString Pie;                // 150
    QString Reservado13;        //   1
    QString Reservado14;        //  20
    QString Reservado15;        //  20
    QString DosLineas;          //   1: "S" prints priced items on two lines
    QString Reservado17;        //   2

    // A switch is on when its character is "S" in either case; anything else, a blank included, is off.
    static bool Activo(const QString &campo);
};

constexpr int LargoRegistroComandera = 910;

// The printer record the last successful LeeComandera found.
extern ConfigComandera gComandera;

// "Comanderas.cfg" in the station's working folder.
QString RutaComanderas();

// One record from its bytes. A record cut short (the last one of a file whose length is not a whole
// number of records) keeps only the fields it holds whole; the ones it cuts or lacks are empty, so a
// cut station or name never matches and a cut switch reads off.
ConfigComandera DecodificaComandera(const QByteArray &registro);

// The record of the given bytes (whole file) that belongs to `identidad` (compared trimmed and without
// regard to case) and has a printer name; with a non-blank `impresora` the name must equal it (any
// case). The first such record in file order wins.
std::optional<ConfigComandera> BuscaComandera(const QByteArray &contenido, const QString &identidad,
                                              const QString &impresora);

// Looks up this station's printer named `Impresora` (blank: its first named printer) in
// "Comanderas.cfg". On a match sets `Encontrada` and leaves the record in gComandera; otherwise, or
// when the file is missing or unreadable, leaves both as they were. The file is only read: a missing
// file is not created.
void LeeComandera(bool &Encontrada, const QString &Impresora);
