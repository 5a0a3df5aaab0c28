#include "CuadreTotal.h"

#include "FormatosValor.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace
{

// A value whose amount is no amount at all, within a millionth of a unit.
bool EsCero(double unidades)
{
    return std::abs(unidades) < 1e-6;
}

// Units `falta` (may be negative) shared among the lines of `orden`, one at a time each in turn: given
// to every line when positive, taken from those that still have some when negative. Computed, not
// counted out: a gap of many units costs as little as one. Returns what no line could take.
qint64 Reparte(QVector<qint64> &partes, const QVector<int> &orden, qint64 falta)
{
    if (orden.isEmpty() || falta == 0)
        return falta;
    if (falta > 0) {
        const qint64 k = orden.size();
        for (int j = 0; j < orden.size(); ++j)
            partes[orden.at(j)] += falta / k + (j < falta % k ? 1 : 0);
        return 0;
    }
    // Taking: after t full turns a line has given min(part, t). The turns that fit, then one unit more
    // from each line, in order, that still has some.
    const qint64 pedido = -falta;
    const auto tomadoEn = [&](qint64 t) {
        qint64 s = 0;
        for (int i : orden)
            s += std::min(std::max(partes.at(i), qint64(0)), t);
        return s;
    };
    qint64 hasta = 0;
    for (int i : orden)
        hasta = std::max(hasta, partes.at(i));
    qint64 desde = 0;
    while (desde < hasta) {
        const qint64 t = desde + (hasta - desde + 1) / 2;
        if (tomadoEn(t) <= pedido)
            desde = t;
        else
            hasta = t - 1;
    }
    qint64 tomado = tomadoEn(desde);
    for (int i : orden)
        partes[i] -= std::min(std::max(partes.at(i), qint64(0)), desde);
    for (int i : orden) {
        if (tomado == pedido)
            break;
        if (partes.at(i) > 0) {
            --partes[i];
            ++tomado;
        }
    }
    return -(pedido - tomado);
}

} // namespace

CuadreTotal CuadraConTotal(const QVector<double> &valores, int filas, double total, const QString &formato)
{
    const FormatoDeValor f = FormatoLlamado(formato);
    const double escala = std::pow(10.0, DecimalesMostrados(formato));
    const int n = int(valores.size());
    CuadreTotal c;
    c.partes.fill(0, n);
    // Every amount as it is printed, or the lines are left to show their own amounts.
    const std::optional<qint64> contado = UnidadesMostradas(total, f);
    QVector<qint64> mostradas(n);
    for (int i = 0; i < n && contado; ++i) {
        const std::optional<qint64> u = UnidadesMostradas(valores.at(i), f);
        if (!u) {
            c.contado = false;
            return c;
        }
        mostradas[i] = *u;
    }
    if (!contado) {
        c.contado = false;
        return c;
    }
    qint64 todo = *contado;
    const qint64 signo = todo < 0 ? -1 : 1;
    todo *= signo;
    if (todo == 0)
        return c;
    // Each amount rounded as shown, and how far it was rounded down (+) or up (-).
    QVector<double> redondeo(n);
    QVector<int> conImporte;
    double exacta = 0;
    bool contraria = false;
    for (int i = 0; i < n; ++i) {
        const double v = double(signo) * valores.at(i) * escala;
        c.partes[i] = signo * mostradas.at(i);
        redondeo[i] = v - double(c.partes.at(i));
        exacta += v;
        contraria = contraria || c.partes.at(i) < 0;
        // A line whose own amount is nothing takes no share of the rounding.
        if (!EsCero(v))
            conImporte << i;
    }
    const double holgura = 0.5 * (qMax(filas, 0) + 1.0);
    const qint64 mostrada = std::accumulate(c.partes.cbegin(), c.partes.cend(), qint64(0));
    if (contraria || exacta > double(todo) + holgura) {
        c.partes.fill(0);
        c.resto = todo;
    } else if (exacta < double(todo) - holgura && mostrada < todo) {
        c.resto = todo - mostrada;
    } else {
        const qint64 falta = todo - mostrada;
        // Short: units to those rounded down the most; over: from those rounded up the most. Between
        // equals, the larger line first.
        std::stable_sort(conImporte.begin(), conImporte.end(), [&](int a, int b) {
            if (redondeo.at(a) != redondeo.at(b))
                return falta > 0 ? redondeo.at(a) > redondeo.at(b) : redondeo.at(a) < redondeo.at(b);
            return c.partes.at(a) > c.partes.at(b);
        });
        // What no line can take is the rest.
        c.resto = Reparte(c.partes, conImporte, falta);
    }
    for (qint64 &p : c.partes)
        p *= signo;
    c.resto *= signo;
    return c;
}
