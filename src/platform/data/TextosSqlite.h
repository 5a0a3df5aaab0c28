#pragma once

#include "CacheSentencias.h"
#include "ChequeoDialecto.h"
#include "MotorDatos.h"

#include <QString>
#include <optional>

// The texts an engine on SQLite runs: each program text checked for SQLite's own dialect (the check
// reads it once; its mode and its records apply on every call) and rewritten from SQL Server's.
class TextosSqlite
{
public:
    // The text SQLite runs, or none with *fallo when the dialect check refuses it.
    std::optional<QString> ParaSqlite(const QString &sql, FalloMotor *fallo);

private:
    struct Entrada {
        std::optional<ChequeoDialecto::Hallazgo> hallazgo;
        std::optional<QString> texto;
    };
    Recientes<Entrada> m_textos{512};
};
