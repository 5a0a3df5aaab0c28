#pragma once

// The running sums of a report: per group level and for the whole report, the sums of the summed
// fields (each value once per key where a sum has keys), the rows counted and the distinct values seen.
// The builder reads a row's values once (SumasEnCurso::acumular) and counts them in every level; a
// group's heading and foot show a Foto of its level, taken when the group closes.

#include "ReportData.h"

#include <QSet>
#include <QString>
#include <QVector>

namespace ArmadoPaginas
{

// The sums, count and distinct values of a group (or of the report) when it is closed.
struct Foto {
    QVector<double> sumas;
    QVector<qint64> conValor; // per sum, how many rows gave it a value
    qint64 cuenta = 0;
    QVector<qint64> distintos;
};

struct SumaCampo {
    int columna = -1;    // of the query
    QVector<int> claves; // "suma por": columns of the key
};

// What a row gives the sums: per sum its number, whether it had a value and its key (null for a sum
// without keys); per distinct count, its text.
struct ValoresSuma {
    QVector<double> valores;
    QVector<bool> hay;
    QVector<QString> claves;
    QVector<QString> distintos;
};

struct Acumulador {
    QVector<double> sumas;
    QVector<qint64> conValor;
    QVector<QSet<QString>> vistos; // keys already summed, per sum with keys
    qint64 cuenta = 0;
    QVector<QSet<QString>> distintos;

    void reiniciar(int nSumas, int nDistintos)
    {
        sumas.fill(0, nSumas);
        conValor.fill(0, nSumas);
        vistos = QVector<QSet<QString>>(nSumas);
        cuenta = 0;
        distintos = QVector<QSet<QString>>(nDistintos);
    }

    void agregar(const ValoresSuma &v, bool cuenta1)
    {
        for (int s = 0; s < sumas.size(); ++s) {
            if (!v.claves.at(s).isNull()) {
                if (vistos.at(s).contains(v.claves.at(s)))
                    continue;
                vistos[s].insert(v.claves.at(s));
            }
            sumas[s] += v.valores.at(s);
            if (v.hay.at(s))
                ++conValor[s];
        }
        if (cuenta1)
            ++cuenta;
        for (int i = 0; i < distintos.size(); ++i)
            distintos[i].insert(v.distintos.at(i));
    }

    Foto foto() const
    {
        Foto f;
        f.sumas = sumas;
        f.conValor = conValor;
        f.cuenta = cuenta;
        f.distintos.reserve(distintos.size());
        for (const auto &s : distintos)
            f.distintos << s.size();
        return f;
    }
};

// One accumulator per group level and one more for the whole report (level `niveles`).
class SumasEnCurso
{
public:
    // `distintos`: the columns of the query whose distinct values are counted.
    SumasEnCurso(const QVector<SumaCampo> &sumas, const QVector<int> &distintos, int niveles);

    // Reads the row's values for the sums and counts them in every level; `conFila`: the row counts in
    // {cuenta}. The values read hold until the next row.
    const ValoresSuma &acumular(const FuenteFila &fila, bool conFila);

    Foto foto(int nivel) const { return m_acum.at(nivel).foto(); }
    // A group closed: its level starts again for the next group.
    void reiniciar(int nivel) { m_acum[nivel].reiniciar(int(m_sumas.size()), int(m_distintos.size())); }
    // An accumulator of the same sums, empty (a line per value's).
    Acumulador nuevo() const;

private:
    QVector<SumaCampo> m_sumas;
    QVector<int> m_distintos;
    QVector<Acumulador> m_acum;
    ValoresSuma m_fila;
};

} // namespace ArmadoPaginas
