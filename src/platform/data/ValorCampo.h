#pragma once

#include "TiposCampo.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVector>
#include <climits>
#include <optional>
#include <utility>

// One value of a recordset's current row as Valor hands it: still in the form the engine gave, turned
// into what the caller asks for (toString(), toDouble(), toDate()...) with the same result a QVariant
// of it gives, but without building that QVariant on the way; a QVariant where one is wanted. It points
// into the recordset's rows, so it is read where it is asked for and never kept: a value to keep is a
// QVariant (`QVariant v = rs.Valor(...)`). The common reads are inline: a read loop asks for every value
// of every row.
class ValorCampo
{
public:
    ValorCampo() = default; // NULL
    static ValorCampo Entero(qint64 v, Clase clase)
    {
        ValorCampo r(TipoCelda::Entero, clase);
        r.m_entero = v;
        return r;
    }
    static ValorCampo Real(double v, Clase clase)
    {
        ValorCampo r(TipoCelda::Real, clase);
        r.m_real = v;
        return r;
    }
    // A text (UTF-8) or a binary value's bytes.
    static ValorCampo Bytes(TipoCelda tipo, QByteArrayView b, Clase clase)
    {
        ValorCampo r(tipo, clase);
        r.m_datos = b.data();
        r.m_entero = b.size();
        return r;
    }
    // The value at `indice` of the recordset's own QVariants (what a driver gave or a caller stored).
    static ValorCampo Variante(const QVector<QVariant> &variantes, qsizetype indice)
    {
        ValorCampo r(TipoCelda::Variante, Clase::Auto);
        r.m_variantes = &variantes;
        r.m_entero = indice;
        return r;
    }
    // A QVariant the recordset keeps where it does not move while it is read (a field being edited).
    static ValorCampo Variante(const QVariant &v)
    {
        ValorCampo r(TipoCelda::Variante, Clase::Auto);
        r.m_variante = &v;
        return r;
    }

    QVariant variante() const;
    operator QVariant() const { return variante(); }

    bool isNull() const { return m_tipo == TipoCelda::Nulo || (esVariante() && laVariante().isNull()); }
    bool isValid() const { return m_tipo != TipoCelda::Nulo && (!esVariante() || laVariante().isValid()); }
    QMetaType metaType() const
    {
        switch (m_tipo) {
        case TipoCelda::Nulo:
            return QMetaType();
        case TipoCelda::Entero:
            if (m_clase == Clase::Logico)
                return QMetaType::fromType<bool>();
            if (m_clase == Clase::Real)
                return QMetaType::fromType<double>();
            return EnRangoInt(m_entero) ? QMetaType::fromType<int>() : QMetaType::fromType<qlonglong>();
        case TipoCelda::Real:
            return m_clase == Clase::Logico ? QMetaType::fromType<bool>() : QMetaType::fromType<double>();
        case TipoCelda::Texto:
            return textoLlano() ? QMetaType::fromType<QString>() : metaTypeDeTexto();
        case TipoCelda::Binario:
            return QMetaType::fromType<QByteArray>();
        case TipoCelda::Variante:
            return laVariante().metaType();
        }
        return QMetaType();
    }
    int typeId() const { return metaType().id(); }

    QString toString() const
    {
        if (textoLlano())
            return QString::fromUtf8(m_datos, m_entero);
        return m_tipo == TipoCelda::Nulo ? QString() : variante().toString();
    }
    double toDouble(bool *ok = nullptr) const
    {
        if ((m_tipo == TipoCelda::Real || m_tipo == TipoCelda::Entero) && m_clase != Clase::Logico) {
            if (ok)
                *ok = true;
            return m_tipo == TipoCelda::Real ? m_real : double(m_entero);
        }
        return variante().toDouble(ok);
    }
    int toInt(bool *ok = nullptr) const
    {
        if (enteroLlano() && EnRangoInt(m_entero)) {
            if (ok)
                *ok = true;
            return int(m_entero);
        }
        return variante().toInt(ok);
    }
    qlonglong toLongLong(bool *ok = nullptr) const
    {
        if (enteroLlano()) {
            if (ok)
                *ok = true;
            return m_entero;
        }
        return variante().toLongLong(ok);
    }
    bool toBool() const
    {
        if (m_clase == Clase::Logico && m_tipo == TipoCelda::Entero)
            return m_entero != 0;
        if (m_clase == Clase::Logico && m_tipo == TipoCelda::Real)
            return m_real != 0;
        return variante().toBool();
    }
    QDate toDate() const;
    QDateTime toDateTime() const;
    QByteArray toByteArray() const;

private:
    ValorCampo(TipoCelda tipo, Clase clase) : m_tipo(tipo), m_clase(clase) {}
    static bool EnRangoInt(qint64 v) { return v >= INT_MIN && v <= INT_MAX; }
    bool esVariante() const { return m_tipo == TipoCelda::Variante; }
    const QVariant &laVariante() const { return m_variantes ? m_variantes->at(m_entero) : *m_variante; }
    // A text of a class that never reads a date from it.
    bool textoLlano() const
    {
        return m_tipo == TipoCelda::Texto && m_clase != Clase::Auto && m_clase != Clase::Fecha &&
               m_clase != Clase::FechaHora;
    }
    // An integer read as one (not as a bool or a real).
    bool enteroLlano() const
    {
        return m_tipo == TipoCelda::Entero && m_clase != Clase::Logico && m_clase != Clase::Real;
    }
    // A text of a class that may hold a date, when it is in one of our two date forms.
    std::optional<std::pair<QDate, QTime>> iso() const;
    QMetaType metaTypeDeTexto() const;

    TipoCelda m_tipo = TipoCelda::Nulo;
    Clase m_clase = Clase::Auto;
    union {
        qint64 m_entero = 0; // also a text's length, or the index in m_variantes
        double m_real;
    };
    union {
        const char *m_datos = nullptr; // a text's or binary's bytes
        const QVariant *m_variante;
    };
    const QVector<QVariant> *m_variantes = nullptr;
};
