// The VAT of a document as its lines hold it: what each supply line, task and other concept is for VAT,
// and the rows the forms print at their foot from it ("IV", beside the print buffer): per rate its VAT
// and its taxed amount, the exempt and not-taxed amounts apart, and for a document B to a final
// consumer the VAT it contains.

#include "IvaComprobante.h"

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Globales.h"
#include "LlenadoBuffer.h"
#include "Utilidades.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

// The rates of the law, in percent.
const Moneda kAlicuotas[] = {Moneda::DesdeDiezmilesimos(270000), Moneda::DesdeDiezmilesimos(210000),
                             Moneda::DesdeDiezmilesimos(105000), Moneda::DesdeDiezmilesimos(50000),
                             Moneda::DesdeDiezmilesimos(25000)};

// Half a cent: what the program that stored an amount may have rounded it by.
constexpr Moneda kMedioCentavo = Moneda::DesdeDiezmilesimos(50);

IvaLinea Linea(ClaseIva clase, Moneda alicuota, Moneda iva, Moneda neto)
{
    return IvaLinea{clase, alicuota, iva, neto};
}

// The VAT of a task's total, from its hourly value with and without VAT (both positive).
Moneda IvaDeHoras(Moneda total, Moneda valorHora, Moneda valorHoraSinIva)
{
    return total * (valorHora - valorHoraSinIva) / valorHora;
}

} // namespace

Moneda AlicuotaDeImportes(Moneda conIva, Moneda sinIva)
{
    // A discount or a returned amount tells its rate as its opposite does.
    if (sinIva < Moneda()) {
        conIva = -conIva;
        sinIva = -sinIva;
    }
    if (sinIva == Moneda())
        return Moneda(-1);
    if (conIva == sinIva)
        return Moneda();
    const double tasa = (conIva - sinIva).ToDouble() * 100.0 / sinIva.ToDouble();
    for (const Moneda &a : kAlicuotas) {
        // 10 and 11 % are 10,5; 2 and 3 % are 2,5.
        if (std::abs(tasa - a.ToDouble()) <= 1.0)
            return a;
    }
    return Moneda(-1);
}

bool EsAlicuotaDeLaLey(Moneda alicuota)
{
    return std::find(std::begin(kAlicuotas), std::end(kAlicuotas), alicuota) != std::end(kAlicuotas);
}

IvaLinea IvaDeInsumo(Moneda alicuota, Moneda iva, Moneda neto)
{
    // A line that comes to nothing (a quantity of 0) states nothing, at whatever rate.
    if (iva == Moneda() && neto == Moneda())
        return IvaLinea();
    if (EsAlicuotaDeLaLey(alicuota))
        return Linea(ClaseIva::Gravada, alicuota, iva, neto);
    if (alicuota == Moneda() && iva == Moneda())
        return Linea(ClaseIva::Exenta, Moneda(), Moneda(), neto);
    // VAT without a rate, at a rate the law does not have (100 %, 19 %) or below zero: the document's
    // plain VAT.
    return Linea(ClaseIva::SinAlicuota, Moneda(), iva, Moneda());
}

IvaLinea IvaDeTarea(Moneda total, Moneda valorHora, Moneda valorHoraSinIva)
{
    if (total == Moneda())
        return IvaLinea();
    // Without both prices the task does not say its VAT: none of it is known.
    if (valorHora <= Moneda() || valorHoraSinIva <= Moneda())
        return Linea(ClaseIva::SinAlicuota, Moneda(), Moneda(), Moneda());
    const Moneda iva = IvaDeHoras(total, valorHora, valorHoraSinIva);
    const Moneda alicuota = AlicuotaDeImportes(valorHora, valorHoraSinIva);
    if (alicuota < Moneda())
        return Linea(ClaseIva::SinAlicuota, Moneda(), iva, Moneda());
    if (alicuota == Moneda())
        return Linea(ClaseIva::Exenta, Moneda(), Moneda(), total);
    return Linea(ClaseIva::Gravada, alicuota, iva, total - iva);
}

Moneda NetoDeTarea(Moneda total, Moneda valorHora, Moneda valorHoraSinIva)
{
    // The VAT the price with VAT adds, as IvaDeTarea counts it, so that the line and the foot agree.
    if (valorHora <= Moneda() || valorHoraSinIva <= Moneda())
        return total;
    return total - IvaDeHoras(total, valorHora, valorHoraSinIva);
}

IvaLinea IvaDeConcepto(Moneda importe, Moneda importeSinIva)
{
    if (importe == Moneda() && importeSinIva == Moneda())
        return IvaLinea();
    const Moneda iva = importe - importeSinIva;
    if (iva == Moneda())
        return Linea(ClaseIva::NoGravada, Moneda(), Moneda(), importeSinIva);
    const Moneda alicuota = AlicuotaDeImportes(importe, importeSinIva);
    if (alicuota <= Moneda())
        return Linea(ClaseIva::SinAlicuota, Moneda(), iva, Moneda());
    return Linea(ClaseIva::Gravada, alicuota, iva, importeSinIva);
}

ResumenIva ResumenDeIva(const QVector<IvaLinea> &lineas, const QVector<IvaLinea> &conceptos,
                        Moneda ivaDocumento)
{
    // The concepts are the document's when its VAT is that of its lines and concepts together, within
    // half a cent of rounding each: a concept shown for information (a discount already in the prices)
    // leaves the document's VAT that of its lines alone, whichever its sign.
    Moneda juntos;
    Moneda holgura = kMedioCentavo;
    for (const QVector<IvaLinea> *grupo : {&lineas, &conceptos})
        for (const IvaLinea &l : *grupo) {
            if (l.iva == Moneda())
                continue;
            juntos += l.iva;
            holgura += kMedioCentavo;
        }
    const Moneda diferencia = juntos - ivaDocumento;
    ResumenIva r;
    r.conceptosIncluidos = conceptos.isEmpty() || (diferencia <= holgura && diferencia >= -holgura);
    const auto suma = [&](const IvaLinea &l) {
        switch (l.clase) {
        case ClaseIva::Gravada: {
            ResumenIva::Tasa &t = r.porAlicuota[l.alicuota];
            t.iva += l.iva;
            t.neto += l.neto;
            ++t.lineas;
            break;
        }
        case ClaseIva::Exenta:
            r.exento += l.neto;
            break;
        case ClaseIva::NoGravada:
            r.noGravado += l.neto;
            break;
        case ClaseIva::SinAlicuota:
        case ClaseIva::Ninguna:
            break;
        }
    };
    for (const IvaLinea &l : lineas)
        suma(l);
    if (r.conceptosIncluidos)
        for (const IvaLinea &l : conceptos)
            suma(l);
    return r;
}

bool DiscriminaIva(const QString &letra)
{
    return Igual(letra.trimmed(), "A") || Igual(letra.trimmed(), "M");
}

bool LineasConIva(const QString &tc, const QString &letra)
{
    return EsUnoDe(tc.trimmed(), {"FC", "NC", "ND"}) && Igual(letra.trimmed(), "B");
}

QDate InicioTransparenciaFiscal()
{
    return QDate(2025, 4, 1);
}

bool TransparenciaFiscal(const QString &letra, const QDate &fecha, const QString &condicion,
                         const QString &descripcionCondicion)
{
    if (!Igual(letra.trimmed(), "B") || !fecha.isValid() || fecha < InicioTransparenciaFiscal())
        return false;
    return condicion.trimmed() == u"5" ||
           descripcionCondicion.contains(QLatin1String("consumidor final"), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------
// The rows of the fill

namespace
{

const QString kPaso = QStringLiteral("IVA del comprobante");

Moneda Importe(const Recordset &rs, const QString &columna)
{
    return gUtilidades.ValorMonedaDelTexto(rs.Valor(columna));
}

Moneda Importe(const FilaDocumento &documento, const QString &columna)
{
    return gUtilidades.ValorMoneda(documento.Texto(columna));
}

// The lines of the current document read from `sql` (after its condition), each made an IvaLinea.
QVector<IvaLinea> LineasDe(LlenadoBuffer &l, const QString &sql,
                           const std::function<IvaLinea(const Recordset &)> &iva,
                           const QString &condicionExtra = {})
{
    QVector<IvaLinea> lineas;
    l.RecorreFilas(
        kPaso, sql + LlenadoBuffer::CondicionComprobante() + condicionExtra + QStringLiteral(" ORDER BY ID"),
        l.ParametrosComprobante(), [&](const Recordset &rs) { lineas << iva(rs); });
    return lineas;
}

// One row "IV" beside the buffer: what it states, and its amounts.
FilaBuffer FilaIva(const LlenadoBuffer &l, const QString &clase, Moneda iva, Moneda neto)
{
    FilaBuffer f = l.FilaDatos(QStringLiteral("IV"));
    f(QStringLiteral("CLASE"), clase)(QStringLiteral("IVA"), iva.ToDouble())(QStringLiteral("NETO"),
                                                                             neto.ToDouble());
    return f;
}

void EscribeDiscriminado(LlenadoBuffer &l)
{
    const QVector<IvaLinea> insumos = LineasDe(
        l, QStringLiteral("SELECT ALICIVA, IVA, TOTAL FROM V_MV_CPTEINSUMOS WITH (NOLOCK)"),
        [](const Recordset &rs) {
            return IvaDeInsumo(Importe(rs, QStringLiteral("ALICIVA")), Importe(rs, QStringLiteral("IVA")),
                               Importe(rs, QStringLiteral("TOTAL")));
        });
    const QVector<IvaLinea> tareas = LineasDe(
        l, QStringLiteral("SELECT TOTAL, VALORHORA, VALORHORA_S_IVA FROM V_MV_CPTETAREAS WITH (NOLOCK)"),
        [](const Recordset &rs) {
            return IvaDeTarea(Importe(rs, QStringLiteral("TOTAL")), Importe(rs, QStringLiteral("VALORHORA")),
                              Importe(rs, QStringLiteral("VALORHORA_S_IVA")));
        });
    const QVector<IvaLinea> conceptos = LineasDe(
        l, QStringLiteral("SELECT IMPORTE, IMPORTE_S_IVA FROM V_MV_CPTE_OBSERV WITH (NOLOCK)"),
        [](const Recordset &rs) {
            return IvaDeConcepto(Importe(rs, QStringLiteral("IMPORTE")),
                                 Importe(rs, QStringLiteral("IMPORTE_S_IVA")));
        },
        QStringLiteral(" AND TIPO_OBS = 'OC'"));
    ResumenIva r;
    if (!l.Paso(kPaso, [&] {
            r = ResumenDeIva(insumos + tareas, conceptos, Importe(l.documento, QStringLiteral("IVA")));
        }))
        return;
    for (const auto &[alicuota, tasa] : r.porAlicuota) {
        // Lines that come to nothing together (a line of 0, a return that undoes a sale) state nothing.
        if (tasa.iva == Moneda() && tasa.neto == Moneda())
            continue;
        FilaBuffer f = FilaIva(l, QStringLiteral("ALICUOTA"), tasa.iva, tasa.neto);
        f(QStringLiteral("ALICUOTA"), alicuota.ToDouble())(QStringLiteral("LINEAS"), tasa.lineas);
        l.Inserta(kPaso, f);
    }
    if (r.exento != Moneda())
        l.Inserta(kPaso, FilaIva(l, QStringLiteral("EXENTO"), Moneda(), r.exento));
    if (r.noGravado != Moneda())
        l.Inserta(kPaso, FilaIva(l, QStringLiteral("NOGRAVADO"), Moneda(), r.noGravado));
}

} // namespace

void EscribeIva(LlenadoBuffer &l)
{
    // A print of one task shows none of the document's amounts.
    if (!l.idTarea.isEmpty())
        return;
    // A and M documents state the VAT apart; B documents state the VAT they contain to a final consumer.
    if (DiscriminaIva(l.letra)) {
        EscribeDiscriminado(l);
        return;
    }
    bool contenido = false;
    l.Paso(kPaso, [&] {
        const QString condicion = l.documento.Texto(QStringLiteral("CondicionIva")).trimmed();
        const QString descripcion = condicion.isEmpty()
                                        ? QString()
                                        : gUtilidades.ValorTexto(gConexion.BuscarValor(
                                              QStringLiteral("TA_CONDIVA"), condicion,
                                              QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO")));
        // A date, or a date and time as a text of the embedded engine.
        const QVariant valor = l.documento.Valor(QStringLiteral("Fecha"));
        const QDate fecha = valor.toDate().isValid() ? valor.toDate() : valor.toDateTime().date();
        contenido = TransparenciaFiscal(l.letra, fecha, condicion, descripcion);
    });
    if (contenido)
        l.Inserta(kPaso, FilaIva(l, QStringLiteral("CONTENIDO"), Importe(l.documento, QStringLiteral("IVA")),
                                 Moneda()));
}
