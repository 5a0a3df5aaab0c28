#pragma once

#include "ErroresNativos.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace ValoresOdbc
{
class Vinculos;
}

// The driver manager's handles (unixODBC), each owned by a type of its kind, which frees it with its
// kind when it goes and reads its diagnostic records: an environment, a connection that disconnects
// only once it connected, and a statement that keeps the values bound to it alive as long as itself.
// The handles are the driver manager's opaque pointers; the ODBC headers stay in the files that call
// the driver, as they define names of their own (BOOL, CHAR...).
namespace Odbc
{

enum class Clase : short { Entorno = 1, Conexion = 2, Sentencia = 3 };

// Every diagnostic record of a handle of that kind, in the driver's order.
QVector<ErroresNativos::Diagnostico> Diagnosticos(Clase clase, void *h);

// One handle of kind K, freed with its kind.
template <Clase K> class Manejo
{
public:
    Manejo() = default;
    explicit Manejo(void *h) : m_h(h) {}

    void *get() const { return m_h.get(); }
    explicit operator bool() const { return m_h != nullptr; }
    QVector<ErroresNativos::Diagnostico> diagnosticos() const { return Diagnosticos(K, m_h.get()); }

private:
    struct Liberador {
        void operator()(void *h) const;
    };
    std::unique_ptr<void, Liberador> m_h;
};

// An environment that speaks ODBC 3 (a cancelled statement is HYT00, not ODBC 2's S1T00); empty when
// the driver manager refuses.
class Entorno : public Manejo<Clase::Entorno>
{
public:
    using Manejo::Manejo;
    static Entorno Nuevo();
};

// A connection of an environment; it disconnects when it goes only if it connected.
class Conexion
{
public:
    Conexion() = default;
    // Empty when the driver manager refuses (the reason is in the environment's records).
    static Conexion Nueva(const Entorno &entorno);
    Conexion(Conexion &&) noexcept;
    Conexion &operator=(Conexion &&) noexcept;
    ~Conexion();

    void *get() const { return m_h.get(); }
    explicit operator bool() const { return bool(m_h); }
    QVector<ErroresNativos::Diagnostico> diagnosticos() const { return m_h.diagnosticos(); }

    // Connects with `texto`, given whole to the driver, no dialog; the login waits at most `segundos`.
    // False with the reason in diagnosticos().
    bool conectar(QString &texto, int segundos);

private:
    Manejo<Clase::Conexion> m_h;
    bool m_conectada = false;
};

// A statement of a connection, with the values bound to its markers.
class Sentencia
{
public:
    Sentencia();
    // Empty when the driver manager refuses (the reason is in the connection's records).
    static Sentencia Nueva(const Conexion &conexion);
    Sentencia(Sentencia &&) noexcept;
    Sentencia &operator=(Sentencia &&) noexcept;
    ~Sentencia();

    void *get() const { return m_h.get(); }
    explicit operator bool() const { return bool(m_h); }
    QVector<ErroresNativos::Diagnostico> diagnosticos() const { return m_h.diagnosticos(); }

    // Binds `valores` in order to the statement's markers, in buffers that live as long as it; false
    // with *error when the driver refuses one.
    bool vincular(const QVariantList &valores, QString *error);

private:
    // The values go after the statement that points at them.
    std::unique_ptr<ValoresOdbc::Vinculos> m_valores;
    Manejo<Clase::Sentencia> m_h;
};

// The records of a statement its owner lends (one result of a request read apart).
inline QVector<ErroresNativos::Diagnostico> DiagnosticosDeSentencia(void *h)
{
    return Diagnosticos(Clase::Sentencia, h);
}

} // namespace Odbc
