/*
 * Reads each statement text at most once per kind of question: LecturaSentencias and TextosSqlite
 * keep, per text among the last 512 used, lazily filled optional results (one statement or not,
 * the batch split with its marker counts, the dialect finding and the SQLite rewrite).
 */
#include "CacheSentencias.h"

#include "SqlDialect.h"

int ContarMarcadores(const QString &sql)
{
    int n = 0;
    for (const auto &t : SqlDialect::Tokenizar(sql))
        if (t.tipo == SqlDialect::Token::Simbolo && t.texto == u"?")
            ++n;
    return n;
}

LecturaSentencias::Entrada &LecturaSentencias::entrada(const QString &sql)
{
    if (Entrada *e = m_textos.buscar(sql))
        return *e;
    // poner places the new entry at the front, so ultimo() is that entry; any evicted values it
    // returns are dropped.
    m_textos.poner(sql, Entrada());
    return m_textos.ultimo();
}

bool LecturaSentencias::UnaInstruccion(const QString &sql)
{
    Entrada &e = entrada(sql);
    if (!e.una)
        e.una = SqlDialect::UnaInstruccion(sql);
    return *e.una;
}

const LecturaSentencias::Lote &LecturaSentencias::Dividir(const QString &sql)
{
    Entrada &e = entrada(sql);
    if (!e.lote) {
        Lote l;
        l.sentencias = SqlDialect::DividirLote(sql);
        // marcas runs parallel to sentencias: marcas[i] is the "?" count of statement i.
        for (const QString &s : std::as_const(l.sentencias))
            l.marcas.append(ContarMarcadores(s));
        e.lote = std::move(l);
    }
    return *e.lote;
}

std::optional<QString> TextosSqlite::ParaSqlite(const QString &sql, FalloMotor *fallo)
{
    Entrada *e = m_textos.buscar(sql);
    if (!e) {
        m_textos.poner(sql, Entrada{ChequeoDialecto::Buscar(sql), std::nullopt});
        e = &m_textos.ultimo();
    }
    QString motivo;
    long nativo = 102;
    if (!ChequeoDialecto::AdmitirBuscado(sql, e->hallazgo, &motivo, &nativo)) {
        *fallo = FalloDialecto(motivo, nativo);
        return std::nullopt;
    }
    // The rewrite is made only for an admitted text, and at most once.
    if (!e->texto)
        e->texto = SqlDialect::ASqlite(sql);
    return *e->texto;
}
