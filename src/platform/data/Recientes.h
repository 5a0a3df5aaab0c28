#pragma once

#include <QHash>
#include <QString>
#include <list>
#include <optional>
#include <utility>

// A connection sends the same statement texts over and over: a row writer's INSERT for every row, a
// lookup for every document. What the data layer works out of a text is kept for the texts seen last,
// so that a text is read once and not on every call: whether it is one statement, its split into the
// statements of a batch and the markers each takes in LecturaSentencias.h; the dialect check and the
// rewrite for SQLite in TextosSqlite.h; SQLite's prepared statements in PreparadasSqlite.h.

// The values kept for the `capacidad` keys used last; the one used longest ago goes first. A value
// that leaves is destroyed as it leaves, so one that owns a handle (a prepared statement) lets it go
// then.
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

    // Keeps `valor` under `clave`, now the most recent, and gives it back. One kept under the same
    // key leaves, and the oldest when full.
    V &poner(const QString &clave, V valor)
    {
        const auto it = m_indice.constFind(clave);
        if (it != m_indice.constEnd()) {
            m_orden.erase(it.value());
            m_indice.remove(clave);
        }
        m_orden.emplace_front(clave, std::move(valor));
        m_indice.insert(clave, m_orden.begin());
        while (qsizetype(m_orden.size()) > m_capacidad) {
            m_indice.remove(m_orden.back().first);
            m_orden.pop_back();
        }
        return m_orden.front().second;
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

    // Every value leaves.
    void vaciar()
    {
        m_indice.clear();
        m_orden.clear();
    }

private:
    using Lista = std::list<std::pair<QString, V>>;
    qsizetype m_capacidad;
    Lista m_orden;
    QHash<QString, typename Lista::iterator> m_indice;
};
