#include "CuadreTotal.h"

#include "ReportLayout.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{

// A value in units of its last decimal shown, rounded exactly as the report writes it.
qint64 Unidades(double valor, int decimales)
{
    const QString texto = FormatoValor(valor, QStringLiteral("numero%1").arg(decimales));
    qint64 n = 0;
    for (const QChar c : texto) {
        if (c.isDigit())
            n = n * 10 + c.digitValue();
    }
    return texto.startsWith(u'-') ? -n : n;
}

} // namespace

int DecimalesMostrados(const QString &formato)
{
    if (formato == QLatin1String("numero") || formato == QLatin1String("entero"))
        return 0;
    if (formato == QLatin1String("importe") || formato == QLatin1String("cantidad"))
        return 4;
    if (formato.size() == 7 && formato.startsWith(QLatin1String("numero")) && formato.at(6).isDigit())
        return formato.at(6).digitValue();
    return 2;
}

CuadreTotal CuadraConTotal(const QVector<double> &valores, int filas, double total, int decimales)
{
    decimales = qBound(0, decimales, 9);
    const double escala = std::pow(10.0, decimales);
    const int n = int(valores.size());
    CuadreTotal c;
    c.partes.resize(n);
    qint64 todo = Unidades(total, decimales);
    const qint64 signo = todo < 0 ? -1 : 1;
    todo *= signo;
    if (todo == 0) {
        c.partes.fill(0);
        return c;
    }
    // Each amount rounded as shown, and how far it was rounded down (+) or up (-).
    QVector<double> redondeo(n);
    double exacta = 0;
    bool contraria = false;
    for (int i = 0; i < n; ++i) {
        const double v = double(signo) * valores.at(i) * escala;
        c.partes[i] = signo * Unidades(valores.at(i), decimales);
        redondeo[i] = v - double(c.partes.at(i));
        exacta += v;
        contraria = contraria || c.partes.at(i) < 0;
    }
    const double holgura = 0.5 * (qMax(filas, 0) + 1);
    const qint64 mostrada = std::accumulate(c.partes.cbegin(), c.partes.cend(), qint64(0));
    if (contraria || exacta > double(todo) + holgura) {
        c.partes.fill(0);
        c.resto = todo;
    } else if (exacta < double(todo) - holgura && mostrada < todo) {
        c.resto = todo - mostrada;
    } else {
        qint64 falta = todo - mostrada;
        QVector<int> orden(n);
        std::iota(orden.begin(), orden.end(), 0);
        // Short: a unit to those rounded down the most; over: a unit from those rounded up the most.
        // Between equals, the larger line takes it.
        std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
            if (redondeo.at(a) != redondeo.at(b))
                return falta > 0 ? redondeo.at(a) > redondeo.at(b) : redondeo.at(a) < redondeo.at(b);
            return c.partes.at(a) > c.partes.at(b);
        });
        while (falta != 0) {
            bool movida = false;
            for (int i : orden) {
                if (falta > 0) {
                    ++c.partes[i];
                    --falta;
                    movida = true;
                } else if (c.partes.at(i) > 0) {
                    --c.partes[i];
                    ++falta;
                    movida = true;
                }
                if (falta == 0)
                    break;
            }
            if (!movida) {
                // No line to take it: what is left is the rest.
                c.resto = falta;
                break;
            }
        }
    }
    for (qint64 &p : c.partes)
        p *= signo;
    c.resto *= signo;
    return c;
}
