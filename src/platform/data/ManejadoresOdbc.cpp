/*
 * Owning wrappers for ODBC driver-manager handles. Each handle is freed by a unique_ptr deleter
 * that passes its Clase value as the handle type. An environment is set to ODBC 3, a connection is
 * allocated from it, and a statement is allocated from that connection. Conexion records whether
 * the connect succeeded, so it disconnects only then and always before the handle is freed.
 * Diagnosticos reads a handle's records in order until the driver has none left.
 */
#include "ManejadoresOdbc.h"

#include "ValoresOdbc.h"

#include <iterator>
#include <sql.h>
#include <sqlext.h>
#include <utility>

namespace Odbc
{

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's wide characters are UTF-16");

template <Clase K> void Manejo<K>::Liberador::operator()(void *h) const
{
    // The Clase values 1, 2 and 3 are ODBC's SQL_HANDLE_ENV, SQL_HANDLE_DBC and SQL_HANDLE_STMT,
    // so K can be passed straight through as the handle type.
    if (h)
        SQLFreeHandle(SQLSMALLINT(K), h);
}

// Liberador is defined only in this file, so these explicit instantiations are the only Manejo
// kinds other files can link against.
template class Manejo<Clase::Entorno>;
template class Manejo<Clase::Conexion>;
template class Manejo<Clase::Sentencia>;

Entorno Entorno::Nuevo()
{
    SQLHANDLE h = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
        return Entorno();
    // The handle is owned before the version is set, so returning an empty Entorno on failure
    // frees it through e.
    Entorno e(h);
    if (!SQL_SUCCEEDED(
            SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        return Entorno();
    return e;
}

Conexion Conexion::Nueva(const Entorno &entorno)
{
    Conexion c;
    SQLHANDLE h = nullptr;
    // An empty environment gives an empty connection without calling the driver manager.
    if (entorno && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, entorno.get(), &h)))
        c.m_h = Manejo<Clase::Conexion>(h);
    return c;
}

Conexion::Conexion(Conexion &&otra) noexcept
    : m_h(std::move(otra.m_h)), m_conectada(std::exchange(otra.m_conectada, false))
{
}

Conexion &Conexion::operator=(Conexion &&otra) noexcept
{
    if (this != &otra) {
        // A connected handle must be disconnected before it is freed, and assigning m_h frees the
        // old one.
        if (m_conectada)
            SQLDisconnect(m_h.get());
        m_h = std::move(otra.m_h);
        // The source is marked as not connected, so its destructor does not disconnect the handle
        // that now lives here.
        m_conectada = std::exchange(otra.m_conectada, false);
    }
    return *this;
}

Conexion::~Conexion()
{
    if (m_conectada)
        SQLDisconnect(m_h.get());
}

bool Conexion::conectar(QString &texto, int segundos)
{
    if (!m_h)
        return false;
    // Zero means no limit in ODBC, so values below 1 are raised to 1 (0 → 1 second). A failure to
    // set the attribute is ignored.
    SQLSetConnectAttr(m_h.get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(qMax(1, segundos))), SQL_IS_UINTEGER);
    m_conectada =
        SQL_SUCCEEDED(SQLDriverConnectW(m_h.get(), nullptr, reinterpret_cast<SQLWCHAR *>(texto.data()),
                                        SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    return m_conectada;
}

Sentencia::Sentencia() = default;
Sentencia::Sentencia(Sentencia &&) noexcept = default;
Sentencia &Sentencia::operator=(Sentencia &&otra) noexcept
{
    // The old statement goes before the values it points at.
    m_h = std::move(otra.m_h);
    m_valores = std::move(otra.m_valores);
    return *this;
}
Sentencia::~Sentencia() = default;

Sentencia Sentencia::Nueva(const Conexion &conexion)
{
    Sentencia s;
    SQLHANDLE h = nullptr;
    if (conexion && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conexion.get(), &h)))
        s.m_h = Manejo<Clase::Sentencia>(h);
    return s;
}

bool Sentencia::vincular(const QVariantList &valores, QString *error)
{
    auto propios = std::make_unique<ValoresOdbc::Vinculos>();
    if (!propios->vincular(m_h.get(), valores, error))
        return false;
    m_valores = std::move(propios);
    return true;
}

QVector<ErroresNativos::Diagnostico> Diagnosticos(Clase clase, void *h)
{
    QVector<ErroresNativos::Diagnostico> registros;
    if (!h)
        return registros;
    // Records are numbered from 1. The loop ends at the first unsuccessful call, which is
    // SQL_NO_DATA after the last record.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR estado[SQL_SQLSTATE_SIZE + 1] = {};
        SQLWCHAR mensaje[2048] = {};
        SQLINTEGER nativo = 0;
        SQLSMALLINT largo = 0;
        const SQLRETURN rc = SQLGetDiagRecW(SQLSMALLINT(clase), h, i, estado, &nativo, mensaje,
                                            SQLSMALLINT(std::size(mensaje)), &largo);
        if (!SQL_SUCCEEDED(rc))
            break;
        // largo is the whole message length and may exceed the buffer, which then holds a
        // truncated text. For example, largo 3000 gives n = 2047.
        const qsizetype n = qMin(qsizetype(qMax<SQLSMALLINT>(largo, 0)), qsizetype(std::size(mensaje)) - 1);
        registros.append({QString::fromUtf16(reinterpret_cast<const char16_t *>(estado), SQL_SQLSTATE_SIZE),
                          long(nativo), QString::fromUtf16(reinterpret_cast<const char16_t *>(mensaje), n)});
    }
    return registros;
}

} // namespace Odbc
