// The VAT lines of a document's foot with any amounts: the lines per rate that add up to the VAT as
// printed (CuadraConTotal), and what each supply line, task and other concept is for VAT. The input is
// text: a first line with the format ("moneda", "importe", "numero3"...), a second with the rows the
// amounts sum, a third with the total, then the lines' amounts separated by blanks. Besides crashes,
// hangs and sanitizer reports (an amount past the digit reader once overflowed a signed whole number,
// and a large gap was shared out a unit at a time for seconds), it stops on a broken promise: lines and
// rest that do not add up to the total as printed, a line or rest against the total's sign, a share
// given to a line whose own amount is zero, a line of a rate the law does not have, or a supply line of
// nothing that states some VAT.

#include "CuadreTotal.h"
#include "EntornoFuzz.h"
#include "ErrorSistema.h"
#include "FormatosValor.h"
#include "IvaComprobante.h"
#include "ReportLayout.h"

#include <QStringList>

#include <cmath>
#include <numeric>

namespace
{

// The total in units of its last decimal as `formato` prints it, or false past fifteen digits.
bool UnidadesImpresas(double total, const QString &formato, qint64 *unidades)
{
    const QString texto = FormatoValor(total, formato);
    const qsizetype coma = texto.indexOf(u',');
    int decimales = coma < 0 ? 0 : int(texto.size() - coma - 1);
    QString cifras;
    for (const QChar c : texto)
        if (c.isDigit())
            cifras += c;
    for (; decimales < DecimalesMostrados(formato); ++decimales)
        cifras += u'0';
    while (cifras.startsWith(u'0') && cifras.size() > 1)
        cifras.remove(0, 1);
    if (cifras.isEmpty() || cifras.size() > 15)
        return false;
    *unidades = cifras.toLongLong() * (texto.startsWith(u'-') ? -1 : 1);
    return true;
}

void Cuadre(const QStringList &lineas)
{
    const QString formato = lineas.value(0).trimmed();
    const int filas = lineas.value(1).trimmed().toInt();
    const double total = lineas.value(2).trimmed().toDouble();
    QVector<double> valores;
    for (const QString &v : lineas.value(3).split(u' ', Qt::SkipEmptyParts))
        valores << v.toDouble();
    const CuadreTotal c = CuadraConTotal(valores, filas, total, formato);
    if (c.partes.size() != valores.size())
        EntornoFuzz::Falla("una parte por línea");
    if (!c.contado) {
        if (std::any_of(c.partes.cbegin(), c.partes.cend(), [](qint64 p) { return p != 0; }) || c.resto != 0)
            EntornoFuzz::Falla("sin contar, una línea o un resto con importe");
        return;
    }
    qint64 esperado = 0;
    if (!UnidadesImpresas(total, formato, &esperado))
        EntornoFuzz::Falla("contado un total que no se puede contar");
    qint64 suma = c.resto;
    for (int i = 0; i < valores.size(); ++i) {
        const qint64 p = c.partes.at(i);
        if ((esperado >= 0 && p < 0) || (esperado < 0 && p > 0))
            EntornoFuzz::Falla("una línea en contra del total");
        if (valores.at(i) == 0 && p != 0)
            EntornoFuzz::Falla("una línea en cero tomó parte");
        suma += p;
    }
    if ((esperado >= 0 && c.resto < 0) || (esperado < 0 && c.resto > 0))
        EntornoFuzz::Falla("un resto en contra del total");
    if (suma != esperado)
        EntornoFuzz::Falla("las líneas y el resto no suman el total impreso");
}

void Lineas(const QStringList &lineas)
{
    QVector<double> n;
    for (const QString &v : lineas.value(3).split(u' ', Qt::SkipEmptyParts))
        n << v.toDouble();
    while (n.size() < 3)
        n << 0.0;
    try {
        const Moneda a = Moneda::DesdeDouble(n.at(0)), b = Moneda::DesdeDouble(n.at(1)),
                     c = Moneda::DesdeDouble(n.at(2));
        const Moneda legales[] = {Moneda(27), Moneda(21), Moneda::DesdeDiezmilesimos(105000), Moneda(5),
                                  Moneda::DesdeDiezmilesimos(25000)};
        QVector<IvaLinea> todas{IvaDeInsumo(a, b, c), IvaDeTarea(a, b, c)};
        const IvaLinea concepto = IvaDeConcepto(a, b);
        for (const IvaLinea &l : {todas.at(0), todas.at(1), concepto})
            if (l.clase == ClaseIva::Gravada &&
                std::find(std::begin(legales), std::end(legales), l.alicuota) == std::end(legales))
                EntornoFuzz::Falla("una alícuota que la ley no tiene");
        if (todas.at(0).clase != ClaseIva::Ninguna && b == Moneda() && c == Moneda())
            EntornoFuzz::Falla("un insumo de nada dice algo de IVA");
        if (concepto.clase == ClaseIva::Gravada && concepto.iva + concepto.neto != a)
            EntornoFuzz::Falla("el IVA y el neto de un concepto no son su importe");
        const ResumenIva r = ResumenDeIva(todas, {concepto}, c);
        for (const auto &[alicuota, tasa] : r.porAlicuota)
            if (alicuota <= Moneda() || tasa.lineas <= 0)
                EntornoFuzz::Falla("una alícuota sin líneas o sin tasa");
    } catch (const ErrorSistema &) {
        // An amount past the money type's range, or arithmetic beyond it: refused, as it should be.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lineas = EntornoFuzz::Texto(data, size).split(u'\n');
    Cuadre(lineas);
    Lineas(lineas);
    return 0;
}
