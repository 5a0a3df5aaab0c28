#pragma once

#include "ChequeoDialecto.h"
#include "MotorDatos.h"
#include "Recientes.h"

#include <QString>
#include <functional>
#include <optional>

// What both SQLite targets do with a statement: the dialect check (ChequeoDialecto), then the
// rewrite to SQLite's dialect. None, with *fallo, when the check refuses it.
std::optional<QString> TextoParaSqlite(const QString &sql, ReglasSqlServer::Remitente remitente,
                                       FalloMotor *fallo);

// The same for the texts the embedded engine runs, kept: each program text read by the check once (its
// mode and its records apply on every call) and rewritten from SQL Server's once.
class TextosSqlite
{
public:
    // The text SQLite runs, or none with *fallo when the dialect check refuses it. `tieneColumna`
    // answers the check for the connection's tables (ChequeoDialecto::Buscar).
    std::optional<QString>
    ParaSqlite(const QString &sql, ReglasSqlServer::Remitente remitente, FalloMotor *fallo,
               const std::function<bool(const QString &, const QString &)> &tieneColumna = {});

private:
    struct Entrada {
        std::optional<ChequeoDialecto::Hallazgo> hallazgo;
        bool deTransaccion = false;
        std::optional<QString> texto;
    };
    Recientes<Entrada> m_textos{512};
};
