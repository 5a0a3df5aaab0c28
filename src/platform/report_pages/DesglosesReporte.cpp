// The lines per value of a report's foot ("Linea por CAMPO"): one line for each value of the field, with
// the sums of its rows; those that reconcile with a total ("cuadra TOTAL") show their amounts as they
// add up to it as printed, and what they leave of it goes on the line "resto".

#include "CuadreTotal.h"
#include "EstadoArmado.h"

#include <cmath>
#include <numeric>

using namespace ArmadoPaginas;

void ReportBuilder::Estado::desglosar(const FuenteFila &fila, const ValoresSuma &valores, bool conFila)
{
    for (Desglose &d : desgloses) {
        const QVariant &v = fila.valor(d.porValor->columna);
        const QString texto = TextoDeValor(v);
        if (texto.isEmpty())
            continue;
        double n = 0;
        const auto clave =
            NumeroDeValor(v, &n) ? std::make_tuple(0, n, QString()) : std::make_tuple(1, 0.0, texto);
        auto [parte, nueva] = d.partes.try_emplace(clave);
        if (nueva) {
            parte->second.fila = filas.actual;
            parte->second.acum = sumas.nuevo();
        }
        parte->second.acum.agregar(valores, conFila);
    }
}

void ReportBuilder::Estado::colocarDesglose(const Desglose &d)
{
    for (const auto &[clave, parte] : d.partes) {
        if (!parte.oculta)
            colocarLinea(*d.porValor->linea, &parte.fila, fotoDe(d, parte), -1);
    }
}

void ReportBuilder::Estado::cuadrarDesgloses(const QVector<QVariant> *ultima)
{
    for (Desglose &d : desgloses) {
        const LineaPorValor &l = *d.porValor;
        if (l.suma < 0)
            continue;
        QVector<double> valores;
        int filasSumadas = 0;
        for (const auto &[clave, parte] : d.partes) {
            const Foto f = parte.acum.foto();
            valores << f.sumas.value(l.suma);
            filasSumadas += f.conValor.value(l.suma);
        }
        // Without a total the lines add up to what they show together.
        double total = 0;
        if (!ultima || !NumeroDeValor(ultima->at(l.ranuraTotal), &total))
            total = std::accumulate(valores.cbegin(), valores.cend(), 0.0);
        const CuadreTotal c = CuadraConTotal(valores, filasSumadas, total, l.formato);
        const double escala = std::pow(10.0, DecimalesMostrados(l.formato));
        int i = 0;
        for (auto &[clave, parte] : d.partes) {
            // Amounts past counting show as they are.
            parte.importe = c.contado ? double(c.partes.at(i)) / escala : valores.at(i);
            parte.oculta = c.contado ? c.partes.at(i) == 0 : valores.at(i) == 0;
            ++i;
        }
        d.resto = double(c.resto) / escala;
    }
}

ReportBuilder::Estado::Foto ReportBuilder::Estado::fotoDe(const Desglose &d, const ParteDesglose &p) const
{
    Foto f = p.acum.foto();
    const int suma = d.porValor->suma;
    if (suma >= 0 && suma < f.sumas.size())
        f.sumas[suma] = p.importe;
    return f;
}

const ReportBuilder::Estado::Desglose *ReportBuilder::Estado::desgloseDeResto(const LayoutLine &l) const
{
    if (l.resto.isEmpty())
        return nullptr;
    for (const Desglose &d : desgloses) {
        if (d.porValor->suma >= 0 && d.porValor->linea->por.compare(l.resto, Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

ReportBuilder::Estado::Foto ReportBuilder::Estado::fotoResto(const Desglose &d, const Foto &foto) const
{
    Foto f = foto;
    if (d.porValor->suma < f.sumas.size())
        f.sumas[d.porValor->suma] = d.resto;
    return f;
}
