#include "TextosSqlite.h"

#include "LecturaConsultas.h"
#include "SqlDialect.h"

using ReglasSqlServer::Remitente;

namespace
{

// The check's verdict on a text; a refusal as the engine's failure.
bool Admitido(const QString &sql, const std::optional<ChequeoDialecto::Hallazgo> &h, bool deTransaccion,
              Remitente remitente, FalloMotor *fallo)
{
    QString motivo;
    long nativo = 102;
    if (ChequeoDialecto::AdmitirBuscado(sql, h, deTransaccion, remitente, &motivo, &nativo))
        return true;
    *fallo = FalloDialecto(motivo, nativo);
    return false;
}

// SQL Server's text in SQLite's dialect; a caption before "=" first written after AS, the one way
// SQLite reads it.
QString EnDialectoSqlite(const QString &sql)
{
    return SqlDialect::ASqlite(ChequeoDialecto::TitulosConAs(sql));
}

} // namespace

std::optional<QString> TextoParaSqlite(const QString &sql, Remitente remitente, FalloMotor *fallo)
{
    if (!Admitido(sql, ChequeoDialecto::Buscar(sql), ChequeoDialecto::EsDeTransaccion(sql), remitente, fallo))
        return std::nullopt;
    return EnDialectoSqlite(sql);
}

std::optional<QString>
TextosSqlite::ParaSqlite(const QString &sql, Remitente remitente, FalloMotor *fallo,
                         const std::function<bool(const QString &, const QString &)> &tieneColumna)
{
    Entrada *e = m_textos.buscar(sql);
    if (!e)
        e = &m_textos.poner(sql, Entrada{ChequeoDialecto::Buscar(sql, tieneColumna),
                                         ChequeoDialecto::EsDeTransaccion(sql), std::nullopt});
    if (!Admitido(sql, e->hallazgo, e->deTransaccion, remitente, fallo))
        return std::nullopt;
    if (!e->texto)
        e->texto = EnDialectoSqlite(sql);
    return *e->texto;
}
