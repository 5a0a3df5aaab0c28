#include "TextosSqlite.h"

#include "SqlDialect.h"

std::optional<QString> TextosSqlite::ParaSqlite(const QString &sql, FalloMotor *fallo)
{
    Entrada *e = m_textos.buscar(sql);
    if (!e)
        e = &m_textos.poner(sql, Entrada{ChequeoDialecto::Buscar(sql), std::nullopt});
    QString motivo;
    long nativo = 102;
    if (!ChequeoDialecto::AdmitirBuscado(sql, e->hallazgo, &motivo, &nativo)) {
        *fallo = FalloDialecto(motivo, nativo);
        return std::nullopt;
    }
    if (!e->texto)
        e->texto = SqlDialect::ASqlite(sql);
    return *e->texto;
}
