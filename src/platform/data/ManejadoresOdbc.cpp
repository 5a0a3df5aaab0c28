#include "ManejadoresOdbc.h"

#include <iterator>
#include <sql.h>
#include <sqlext.h>

namespace Odbc
{

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's wide characters are UTF-16");

void Liberador::operator()(void *h) const
{
    if (!h)
        return;
    if (clase == Clase::Conexion)
        SQLDisconnect(h);
    SQLFreeHandle(SQLSMALLINT(clase), h);
}

Manejo NuevoEntorno()
{
    SQLHANDLE h = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
        return Manejo(nullptr, {Clase::Entorno});
    Manejo m(h, {Clase::Entorno});
    if (!SQL_SUCCEEDED(
            SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        return Manejo(nullptr, {Clase::Entorno});
    return m;
}

Manejo NuevaConexion(void *entorno)
{
    SQLHANDLE h = nullptr;
    if (!entorno || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, entorno, &h)))
        h = nullptr;
    return Manejo(h, {Clase::Conexion});
}

Manejo NuevaSentencia(void *conexion)
{
    SQLHANDLE h = nullptr;
    if (!conexion || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conexion, &h)))
        h = nullptr;
    return Manejo(h, {Clase::Sentencia});
}

QVector<ErroresNativos::Diagnostico> Diagnosticos(Clase clase, void *h)
{
    QVector<ErroresNativos::Diagnostico> registros;
    if (!h)
        return registros;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR estado[SQL_SQLSTATE_SIZE + 1] = {};
        SQLWCHAR mensaje[2048] = {};
        SQLINTEGER nativo = 0;
        SQLSMALLINT largo = 0;
        const SQLRETURN rc = SQLGetDiagRecW(SQLSMALLINT(clase), h, i, estado, &nativo, mensaje,
                                            SQLSMALLINT(std::size(mensaje)), &largo);
        if (!SQL_SUCCEEDED(rc))
            break;
        const qsizetype n = qMin(qsizetype(qMax<SQLSMALLINT>(largo, 0)), qsizetype(std::size(mensaje)) - 1);
        registros.append({QString::fromUtf16(reinterpret_cast<const char16_t *>(estado), SQL_SQLSTATE_SIZE),
                          long(nativo), QString::fromUtf16(reinterpret_cast<const char16_t *>(mensaje), n)});
    }
    return registros;
}

} // namespace Odbc
