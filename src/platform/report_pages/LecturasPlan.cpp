// The plan's readings of a layout line with the values of a row: its height (a line that wraps grows),
// its style, the texts its templates show, the sums' texts, and the heights of the pages' headings and
// feet. What the report builder places and draws asks them; none changes the plan.

#include "MetricasHelvetica.h"
#include "PlanReporte.h"

namespace ArmadoPaginas
{

// The height of a line from its type alone, without a row's values; a type the switch does not
// name falls back to a row's height.
double PlanReporte::altoLinea(const LayoutLine &l) const
{
    switch (l.tipo) {
    case LayoutLine::Texto:
        return tamanoDe(l) * kU * kInterlineado;
    case LayoutLine::Raya:
        return layout.letra * kU * 0.6;
    case LayoutLine::Espacio:
        // A space with no height of its own in millimetres takes one row's height.
        return l.altoMm > 0 ? mmAU(l.altoMm) : altoFila();
    case LayoutLine::Imagen:
        return mmAU(l.altoMm) + 2 * kU;
    }
    return altoFila();
}

EstiloTexto PlanReporte::estiloDe(const LayoutLine &l) const
{
    EstiloTexto e;
    e.tamano = tamanoDe(l);
    e.negrita = l.negrita;
    e.cursiva = l.cursiva;
    return e;
}

// A total line takes the sums' height plus two units; any other takes the taller of the sums'
// height and its line's, and only the sums' height when there is no line.
double PlanReporte::altoSumasDe(const LayoutLine *l, bool esTotal) const
{
    return esTotal ? altoSumas() + 2 * kU : qMax(altoSumas(), l ? altoLinea(*l) : 0.0);
}

// With a row's values: a hidden line takes nothing, a line that does not wrap keeps altoLinea, and
// a wrapping one takes one line height per line its left text breaks into, at most `maximo`; a
// left text of five lines with `maximo` 3 takes 3 * altoLinea.
double PlanReporte::altoLineaCon(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &f,
                                 const NumerosDeHoja &n, int maximo) const
{
    if (oculta(l, fila))
        return 0;
    if (l.tipo != LayoutLine::Texto || !l.ajustar)
        return altoLinea(l);
    QString partes[3];
    partesDe(l, fila, f, n, partes);
    // Without text it takes no room: an observation the document lacks leaves no gap.
    if (partes[0].trimmed().isEmpty())
        return partes[1].isEmpty() && partes[2].isEmpty() ? 0 : altoLinea(l);
    const EstiloTexto e = estiloDe(l);
    return qMin(LineasDe(partes[0], e, anchoIzquierda(l, partes, e)), maximo) * altoLinea(l);
}

// A line with a "si" field shows only when that field's value is a non-empty text; with no row at
// all it is always hidden.
bool PlanReporte::oculta(const LayoutLine &l, const QVector<QVariant> *fila) const
{
    if (l.si.isEmpty())
        return false;
    if (!fila)
        return true;
    return TextoDeValor(fila->at(bandas.ranuras.deCampo.value(l.si.toUpper()))).isEmpty();
}

// The three templates evaluated in order left, centre, right; only the left text is prepared for
// wrapping, since it is the only part measured in lines.
void PlanReporte::partesDe(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &f,
                           const NumerosDeHoja &n, QString partes[3]) const
{
    partes[0] = evaluar(l.izquierda, fila, f, n);
    partes[1] = evaluar(l.centro, fila, f, n);
    partes[2] = evaluar(l.derecha, fila, f, n);
    if (l.ajustar)
        partes[0] = ParaAjustar(partes[0]);
}

// The left text is narrowed by the right part plus a gap, and by the left edge of the centred part
// less the margin and a gap. With a line width of 5000 and a right part 1000 wide it gets 4000 - 3
// * kRelleno. It is never narrower than a quarter of the line.
double PlanReporte::anchoIzquierda(const LayoutLine &l, const QString partes[3], const EstiloTexto &e) const
{
    const double linea = ancho() - 2 * hoja.margen;
    if (!l.ajustar)
        return linea;
    // A name in capitals never runs under the customer's tax number beside it.
    const double hueco = 3 * kRelleno;
    double w = linea;
    if (!partes[2].isEmpty())
        w = qMin(w, linea - MetricasHelvetica::ancho(partes[2], e) - hueco);
    if (!partes[1].isEmpty())
        w = qMin(w, (ancho() - MetricasHelvetica::ancho(partes[1], e)) / 2 - hoja.margen - hueco);
    return qMax(w, linea / 4);
}

// The pages' headings and feet are measured with no sums and the first page's numbers. Each line's
// height is kept under its address in the layout's lists, and the heights are flagged when any
// text line wraps.
AltosPagina PlanReporte::medirBandas(const QVector<QVariant> *fila) const
{
    AltosPagina a;
    const Foto vacia;
    const NumerosDeHoja primera;
    auto banda = [&](const QList<LayoutLine> &b) {
        double h = 0;
        for (const auto &l : b) {
            const double alto = altoLineaCon(l, fila, vacia, primera, kLineasMaximasBanda);
            a.porLinea.insert(&l, alto);
            h += alto;
            a.ajustadas = a.ajustadas || (l.tipo == LayoutLine::Texto && l.ajustar);
        }
        return h;
    };
    a.encabezado = banda(layout.encabezadoPagina);
    a.pie = banda(layout.piePagina);
    return a;
}

QString PlanReporte::formula(const QString &nombre) const
{
    // From the last entry back, so a later formula of the same name, in any case, wins; an unknown
    // name gives an empty text.
    for (int i = int(formulas.size()) - 1; i >= 0; --i) {
        if (formulas.at(i).first.compare(nombre, Qt::CaseInsensitive) == 0)
            return formulas.at(i).second;
    }
    return QString();
}

QVariant PlanReporte::valorDeRanura(const FuenteFila &fila, int c) const
{
    // A slot above -2 is a column of the row. From -2 down it is an assembled field: -2 is the
    // first, -3 the second.
    if (c > -2)
        return fila.valor(c);
    const CampoArmado &a = layout.camposArmados.at(-2 - c);
    QString nombre;
    // Literal parts and the row's field values are joined into a column name, and that column's
    // value is returned; a name no column has gives an empty value.
    for (const auto &p : a.columna) {
        if (p.tipo != TemplatePart::Campo) {
            nombre += p.texto;
            continue;
        }
        const QString t = TextoDeValor(fila.valor(campos.columna(p.texto)));
        // A part without a value names no column (not the column of the text alone).
        if (t.isEmpty())
            return QVariant();
        nombre += t;
    }
    const int col = campos.columna(nombre);
    return col >= 0 ? fila.valor(col) : QVariant();
}

QString PlanReporte::textoSuma(const Foto &f, int suma, const QString &formato) const
{
    // Quantities and weights with no row holding a value leave their sum empty rather than writing
    // zero.
    if ((formato == QLatin1String("cantidad") || formato == QLatin1String("kilos")) &&
        f.conValor.value(suma) == 0)
        return QString();
    return FormatoValor(f.sumas.value(suma), formato);
}

// `n.total` < 0: the page count is not known yet and stays out.
QString PlanReporte::evaluar(const Template &t, const QVector<QVariant> *fila, const Foto &f,
                             const NumerosDeHoja &n) const
{
    // Parts are concatenated in order; a field part adds nothing without a row.
    const Agregados &a = bandas.agregados;
    QString out;
    for (const auto &p : t) {
        switch (p.tipo) {
        case TemplatePart::Literal:
            out += p.texto;
            break;
        case TemplatePart::Campo:
            if (fila) {
                const auto r = bandas.ranuras.deParte.constFind(&p);
                // The slot recorded for this very part is used first; otherwise the field's slot
                // by its name in capitals.
                out += FormatoValor(fila->at(r != bandas.ranuras.deParte.cend()
                                                 ? *r
                                                 : bandas.ranuras.deCampo.value(p.texto.toUpper())),
                                    p.formato);
            }
            break;
        case TemplatePart::Formula:
            out += formula(p.texto);
            break;
        case TemplatePart::Pagina:
            // The page number is kept from zero, so it is shown plus one.
            out += QString::number(n.pagina + 1);
            break;
        case TemplatePart::Paginas:
            if (n.total >= 0)
                out += QString::number(n.total);
            break;
        case TemplatePart::PaginaDelGrupo:
            out += QString::number(n.delGrupo);
            break;
        case TemplatePart::PaginasDelGrupo:
            if (n.total >= 0)
                out += QString::number(n.totalDelGrupo);
            break;
        case TemplatePart::FechaImpresion:
            out += impreso.toString(QStringLiteral("dd/MM/yyyy"));
            break;
        case TemplatePart::HoraImpresion:
            out += impreso.toString(QStringLiteral("HH:mm"));
            break;
        case TemplatePart::Suma: {
            const int s = a.sumaDeCampo.value(p.texto.toUpper());
            out += textoSuma(f, s, formatoSuma(s, p.formato));
            break;
        }
        case TemplatePart::Cuenta:
            out += FormatoValor(f.cuenta, p.formato.isEmpty() ? QStringLiteral("numero") : p.formato);
            // The part's text holds two words on two lines: the first for a count of 1, the second
            // otherwise; "factura\nfacturas" with a count of 3 writes "3 facturas".
            if (!p.texto.isEmpty())
                out += QLatin1Char(' ') +
                       p.texto.section(QLatin1Char('\n'), f.cuenta == 1 ? 0 : 1, f.cuenta == 1 ? 0 : 1);
            break;
        case TemplatePart::Distintos:
            out += FormatoValor(f.distintos.value(a.distintoDeCampo.value(p.texto.toUpper())),
                                p.formato.isEmpty() ? QStringLiteral("numero") : p.formato);
            break;
        }
    }
    return out;
}

QVector<QString> PlanReporte::textosSumas(const LayoutLine *l, bool esTotal, const QVector<QVariant> *fila,
                                          const Foto &foto, const NumerosDeHoja &n) const
{
    QVector<QString> t;
    // The texts run as the left text, or the total's text for a total, then one per column with a
    // sum, then the centre and right texts for a line that is not a total.
    t << (esTotal ? layout.textoTotal : (l ? evaluar(l->izquierda, fila, foto, n) : QString()));
    for (int c = 0; c < layout.columnas.size(); ++c) {
        const int s = columnas.columnas.at(c).suma;
        if (s >= 0)
            t << textoSuma(foto, s, formatoSuma(s, layout.columnas.at(c).formato));
    }
    if (l && !esTotal)
        t << evaluar(l->centro, fila, foto, n) << evaluar(l->derecha, fila, foto, n);
    return t;
}

} // namespace ArmadoPaginas
