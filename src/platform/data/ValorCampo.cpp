/*
 * Turns a cell's stored form into a QVariant according to the column's class. For date texts, the
 * date reads take their value straight from the ISO parse and otherwise fall back to that
 * QVariant.
 */
#include "ValorCampo.h"

#include "LecturaIso.h"
#include "SqliteFunctions.h"

// The reads below answer at once where the stored form gives the value directly, and otherwise ask the
// QVariant, so that both always agree.

QVariant ValorCampo::variante() const
{
    switch (m_tipo) {
    case TipoCelda::Nulo:
        return QVariant();
    case TipoCelda::Entero:
        return ValorEntero(m_entero, m_clase);
    case TipoCelda::Real:
        return ValorReal(m_real, m_clase);
    case TipoCelda::Texto:
        return ValorTexto(m_datos, m_entero, m_clase);
    case TipoCelda::Binario:
        return QVariant(QByteArray(m_datos, m_entero));
    case TipoCelda::Variante:
        return laVariante();
    }
    return QVariant();
}

std::optional<std::pair<QDate, QTime>> ValorCampo::iso() const
{
    // Only texts of class Auto, Fecha or FechaHora are parsed, because textoLlano already excludes
    // every other class.
    if (m_tipo != TipoCelda::Texto || textoLlano())
        return std::nullopt;
    return SqliteFunctions::LeerIso(m_datos, m_entero);
}

QMetaType ValorCampo::metaTypeDeTexto() const
{
    // A parsed value in a Fecha column, or one whose time is 00:00:00, reports QDate, matching
    // what toDate returns.
    if (const auto f = iso())
        return m_clase == Clase::Fecha || f->second.msecsSinceStartOfDay() == 0
                   ? QMetaType::fromType<QDate>()
                   : QMetaType::fromType<QDateTime>();
    // Auto text that is not in an ISO form remains a plain string.
    if (m_clase == Clase::Auto)
        return QMetaType::fromType<QString>();
    return variante().metaType(); // another date form, or none
}

QDate ValorCampo::toDate() const
{
    if (const auto f = iso(); f && (m_clase == Clase::Fecha || f->second.msecsSinceStartOfDay() == 0))
        return f->first;
    return variante().toDate();
}

QDateTime ValorCampo::toDateTime() const
{
    // Only a value with a time other than midnight, in a column that is not Fecha, takes the
    // shortcut.
    if (const auto f = iso(); f && m_clase != Clase::Fecha && f->second.msecsSinceStartOfDay() != 0)
        return SqliteFunctions::FechaHoraLocal(f->first, f->second);
    return variante().toDateTime();
}

QByteArray ValorCampo::toByteArray() const
{
    if (m_tipo == TipoCelda::Binario)
        return QByteArray(m_datos, m_entero);
    return variante().toByteArray();
}
