#pragma once

#include "Recientes.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// How a connection reads its texts whatever the engine: one statement or not, and a batch's statements
// with the "?" markers each takes.
class LecturaSentencias
{
public:
    struct Lote {
        QStringList sentencias;
        QVector<int> marcas;
    };

    bool UnaInstruccion(const QString &sql);
    const Lote &Dividir(const QString &sql);

private:
    struct Entrada {
        std::optional<bool> una;
        std::optional<Lote> lote;
    };
    Entrada &entrada(const QString &sql);
    Recientes<Entrada> m_textos{512};
};

// The "?" markers of one statement, outside literals, names and comments.
int ContarMarcadores(const QString &sql);
