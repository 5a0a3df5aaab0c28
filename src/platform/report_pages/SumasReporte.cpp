/*
 * Keeps a report's running sums current. The constructor makes one accumulator per group level
 * plus one for the whole report. acumular reads a row's summed values, keys and distinct texts
 * once into the shared buffer m_fila, then adds that buffer to every level. nuevo gives a fresh
 * accumulator of the same size.
 */
#include "SumasReporte.h"

#include "ReportLayout.h"

namespace ArmadoPaginas
{

SumasEnCurso::SumasEnCurso(const QVector<SumaCampo> &sumas, const QVector<int> &distintos, int niveles)
    : m_sumas(sumas), m_distintos(distintos), m_acum(niveles + 1)
{
    m_fila.valores.resize(sumas.size());
    m_fila.hay.resize(sumas.size());
    m_fila.claves.resize(sumas.size());
    m_fila.distintos.resize(distintos.size());
    for (auto &a : m_acum)
        a.reiniciar(int(sumas.size()), int(distintos.size()));
}

const ValoresSuma &SumasEnCurso::acumular(const FuenteFila &fila, bool conFila)
{
    for (int s = 0; s < m_sumas.size(); ++s) {
        const SumaCampo &sc = m_sumas.at(s);
        const QVariant &v = fila.valor(sc.columna);
        double d = 0;
        NumeroDeValor(v, &d);
        m_fila.valores[s] = d;
        // hay counts only rows with a real value in conValor, even though d is added to the sum
        // either way.
        m_fila.hay[s] = !v.isNull() && v.isValid();
        QString k; // stays null for a sum without keys
        if (!sc.claves.isEmpty()) {
            for (int c : sc.claves) {
                // Each key part is trimmed, upper-cased and followed by 0x1f, so "ab"+"c" and
                // "a"+"bc" give different keys and case never splits one.
                k += fila.valor(c).toString().trimmed().toUpper();
                k += QChar(0x1f);
            }
        }
        m_fila.claves[s] = k;
    }
    for (int i = 0; i < m_distintos.size(); ++i)
        m_fila.distintos[i] = fila.valor(m_distintos.at(i)).toString().trimmed().toUpper();
    for (auto &a : m_acum)
        a.agregar(m_fila, conFila);
    return m_fila;
}

Acumulador SumasEnCurso::nuevo() const
{
    Acumulador a;
    a.reiniciar(int(m_sumas.size()), int(m_distintos.size()));
    return a;
}

} // namespace ArmadoPaginas
