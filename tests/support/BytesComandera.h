#pragma once

#include "TextoAnsi.h"

#include <QByteArray>

// What the ticket-printer tests compare against: the printer-control bytes, spelled out here
// independently of the code that writes them, and the record layout of Comanderas.cfg as the suite's
// configuration program writes it.
namespace BytesComandera
{

// Print mode `n` (ESC !) and alignment `a` (ESC a), as a ticket sets them before a line.
inline QByteArray M(int n, int a)
{
    return QByteArray("\x1b!", 2) + char(n) +
           QByteArray("\r\x1b"
                      "a",
                      3) +
           char(a);
}

// One line of text, and two blank lines.
inline QByteArray L(const char *latin1 = "")
{
    return QByteArray(latin1) + '\n';
}
inline QByteArray L2()
{
    return L() + L();
}

// The paper cut (GS V 0) that ends every ticket.
inline const QByteArray Corte("\x1d"
                              "V\0",
                              3);

inline const FormatoRegistro &FormatoComanderas()
{
    static const FormatoRegistro f{
        {QStringLiteral("Estacion"), 254}, {QStringLiteral("Nombre"), 150}, {QStringLiteral("Puerto"), 5},
        {QStringLiteral("R4"), 2},         {QStringLiteral("ImpEnc1"), 1},  {QStringLiteral("Enc1"), 150},
        {QStringLiteral("ImpEnc2"), 1},    {QStringLiteral("Enc2"), 150},   {QStringLiteral("ImpCpte"), 1},
        {QStringLiteral("ImpCliente"), 1}, {QStringLiteral("ImpPie"), 1},   {QStringLiteral("Pie"), 150},
        {QStringLiteral("R13"), 1},        {QStringLiteral("R14"), 20},     {QStringLiteral("R15"), 20},
        {QStringLiteral("DosLineas"), 1},  {QStringLiteral("R17"), 2},
    };
    return f;
}

} // namespace BytesComandera
