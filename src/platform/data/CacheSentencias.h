#pragma once

#include "ChequeoDialecto.h"
#include "MotorDatos.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <list>
#include <optional>
#include <utility>
#include <vector>

// A connection sends the same statement texts over and over: a row writer's INSERT for every row, a
// lookup for every document. What the data layer works out of a text (whether it is one statement,
// its split into the statements of a batch, the markers each takes, the dialect check, the rewrite for
// SQLite) is kept for the texts seen last, so that a text is read once and not on every call.

// The values kept for the `capacidad` keys used last; the one used longest ago goes first.
template <typename V> class Recientes
{
public:
    explicit Recientes(qsizetype capacidad) : m_capacidad(capacidad) {}

    // The value of `clave`, now the most recent; null when it is not kept.
    V *buscar(const QString &clave)
    {
        const auto it = m_indice.constFind(clave);
        if (it == m_indice.constEnd())
            return nullptr;
        m_orden.splice(m_orden.begin(), m_orden, it.value());
        return &it.value()->second;
    }

    // Keeps `valor` under `clave`. Returns the values that leave (one under the same key, the oldest
    // when full), for the caller to release.
    std::vector<V> poner(const QString &clave, V valor)
    {
        std::vector<V> salen;
        const auto it = m_indice.constFind(clave);
        if (it != m_indice.constEnd()) {
            salen.push_back(std::move(it.value()->second));
            m_orden.erase(it.value());
            m_indice.remove(clave);
        }
        m_orden.emplace_front(clave, std::move(valor));
        m_indice.insert(clave, m_orden.begin());
        while (qsizetype(m_orden.size()) > m_capacidad) {
            salen.push_back(std::move(m_orden.back().second));
            m_indice.remove(m_orden.back().first);
            m_orden.pop_back();
        }
        return salen;
    }

    // Takes the value of `clave` out (it is no longer kept).
    std::optional<V> sacar(const QString &clave)
    {
        const auto it = m_indice.constFind(clave);
        if (it == m_indice.constEnd())
            return std::nullopt;
        V v = std::move(it.value()->second);
        m_orden.erase(it.value());
        m_indice.remove(clave);
        return v;
    }

    // Every value, taken out.
    std::vector<V> vaciar()
    {
        std::vector<V> todos;
        for (auto &e : m_orden)
            todos.push_back(std::move(e.second));
        m_orden.clear();
        m_indice.clear();
        return todos;
    }

    V &ultimo() { return m_orden.front().second; }

private:
    using Lista = std::list<std::pair<QString, V>>;
    qsizetype m_capacidad;
    Lista m_orden;
    QHash<QString, typename Lista::iterator> m_indice;
};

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
