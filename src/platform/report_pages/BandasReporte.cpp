// The lines of a report's headings and feet and of its sums: their heights (a line that wraps grows),
// the values their templates show, and how they are drawn on a page.

#include "EstadoArmado.h"
#include "MetricasHelvetica.h"

namespace ArmadoPaginas
{

double PlanReporte::altoLinea(const LayoutLine &l) const
{
    switch (l.tipo) {
    case LayoutLine::Texto:
        return tamanoDe(l) * kU * kInterlineado;
    case LayoutLine::Raya:
        return layout.letra * kU * 0.6;
    case LayoutLine::Espacio:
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

double PlanReporte::altoSumasDe(const LayoutLine *l, bool esTotal) const
{
    return esTotal ? altoSumas() + 2 * kU : qMax(altoSumas(), l ? altoLinea(*l) : 0.0);
}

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

bool PlanReporte::oculta(const LayoutLine &l, const QVector<QVariant> *fila) const
{
    if (l.si.isEmpty())
        return false;
    if (!fila)
        return true;
    return TextoDeValor(fila->at(bandas.ranuras.deCampo.value(l.si.toUpper()))).isEmpty();
}

void PlanReporte::partesDe(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &f,
                           const NumerosDeHoja &n, QString partes[3]) const
{
    partes[0] = evaluar(l.izquierda, fila, f, n);
    partes[1] = evaluar(l.centro, fila, f, n);
    partes[2] = evaluar(l.derecha, fila, f, n);
    if (l.ajustar)
        partes[0] = ParaAjustar(partes[0]);
}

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
    for (int i = int(formulas.size()) - 1; i >= 0; --i) {
        if (formulas.at(i).first.compare(nombre, Qt::CaseInsensitive) == 0)
            return formulas.at(i).second;
    }
    return QString();
}

QVariant PlanReporte::valorDeRanura(const FuenteFila &fila, int c) const
{
    if (c > -2)
        return fila.valor(c);
    const CampoArmado &a = layout.camposArmados.at(-2 - c);
    QString nombre;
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
    if ((formato == QLatin1String("cantidad") || formato == QLatin1String("kilos")) &&
        f.conValor.value(suma) == 0)
        return QString();
    return FormatoValor(f.sumas.value(suma), formato);
}

// `n.total` < 0: the page count is not known yet and stays out.
QString PlanReporte::evaluar(const Template &t, const QVector<QVariant> *fila, const Foto &f,
                             const NumerosDeHoja &n) const
{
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

using namespace ArmadoPaginas;

quint16 ReportBuilder::Estado::plantillaLinea(const EstiloTexto &e, double altoLineaAjuste, double anchoIzq)
{
    const quint16 estilo = hojas.estilo(e);
    const bool ajustar = altoLineaAjuste > 0;
    const float w = float(plan.ancho() - 2 * plan.hoja.margen);
    const float wIzq = ajustar ? float(anchoIzq) : w;
    const quint64 clave = quint64(estilo) << 33 | quint64(ajustar ? 1 : 0) << 32 | quint64(qRound(wIzq));
    const auto hecha = plantillas.deLinea.constFind(clave);
    if (hecha != plantillas.deLinea.cend())
        return *hecha;
    PlantillaFila p;
    p.tipo = PlantillaFila::Linea;
    p.altoLinea = float(altoLineaAjuste);
    const float x = float(plan.hoja.margen);
    p.celdas = {{x, wIzq, estilo, Alineacion::Izquierda, -1, ajustar},
                {x, w, estilo, Alineacion::Centro, -1},
                {x, w, estilo, Alineacion::Derecha, -1}};
    const quint16 plantilla = hojas.plantilla(p);
    plantillas.deLinea.insert(clave, plantilla);
    return plantilla;
}

void ReportBuilder::Estado::recuadro(int pag, double y, double alto, const QString &centro,
                                     const EstiloTexto &e)
{
    if (centro.isEmpty())
        return;
    // A little inside the line, so that the lines above and below do not touch it.
    const double margenLinea = alto * 0.08;
    const double y1 = y + margenLinea, y2 = y + alto - margenLinea;
    const double lado = qMax(MetricasHelvetica::ancho(centro, e) + 2 * kRelleno, y2 - y1);
    const double x1 = plan.ancho() / 2 - lado / 2, x2 = x1 + lado;
    const double grosor = 0.8 * kU;
    // An adornment: HTML, which has no pages, leaves it out.
    hojas.agregaRaya(pag, x1, y1, x2, y1, grosor, ElementoPagina::Adorno);
    hojas.agregaRaya(pag, x2, y1, x2, y2, grosor, ElementoPagina::Adorno);
    hojas.agregaRaya(pag, x1, y2, x2, y2, grosor, ElementoPagina::Adorno);
    hojas.agregaRaya(pag, x1, y1, x1, y2, grosor, ElementoPagina::Adorno);
}

int ReportBuilder::Estado::pintarLinea(const LayoutLine &l, int pagina, double y, double alto,
                                       const QVector<QVariant> *fila, const Foto &foto,
                                       const NumerosDeHoja &n, ElementoPagina::Rol rol)
{
    const double margen = plan.hoja.margen;
    switch (l.tipo) {
    case LayoutLine::Espacio:
        return -1;
    case LayoutLine::Raya:
        hojas.agregaRaya(pagina, margen, y + alto / 2, plan.ancho() - margen, y + alto / 2, 0.5 * kU, rol);
        return -1;
    case LayoutLine::Imagen:
        if (fila)
            hojas.agregaImagen(
                pagina, margen, y + kU, plan.ancho() - 2 * margen, mmAU(l.altoMm),
                fila->at(plan.bandas.ranuras.deCampo.value(l.campoImagen.toUpper())).toByteArray(), rol);
        return -1;
    case LayoutLine::Texto:
        break;
    }
    if (plan.oculta(l, fila))
        return -1;
    QString partes[3];
    plan.partesDe(l, fila, foto, n, partes);
    return pintarPartes(l, pagina, y, alto, partes, plan.anchoIzquierda(l, partes, plan.estiloDe(l)), rol);
}

int ReportBuilder::Estado::pintarPartes(const LayoutLine &l, int pagina, double y, double alto,
                                        const QString partes[3], double anchoIzq, ElementoPagina::Rol rol)
{
    const EstiloTexto e = plan.estiloDe(l);
    hojas.agregaFila(pagina, plantillaLinea(e, l.ajustar ? plan.altoLinea(l) : 0, anchoIzq), y, alto, partes,
                     3, rol);
    const int elemento = int(hojas.pagina(pagina).elementos.size()) - 1;
    if (l.recuadro)
        recuadro(pagina, y, alto, partes[1], e);
    return elemento;
}

quint16 ReportBuilder::Estado::plantillaSumas(const LayoutLine *l, bool esTotal, quint16 estilo)
{
    const auto clave = std::make_tuple(static_cast<const void *>(l), esTotal, estilo);
    const auto hecha = plantillas.deSumas.find(clave);
    if (hecha != plantillas.deSumas.end())
        return hecha->second;
    const double margen = plan.hoja.margen;
    PlantillaFila p;
    p.tipo = esTotal ? PlantillaFila::Total : PlantillaFila::Sumas;
    p.celdas << CeldaFila{float(margen + kRelleno), float(plan.columnas.primeraSumaX - margen - 2 * kRelleno),
                          estilo, Alineacion::Izquierda, -1};
    for (int c = 0; c < plan.layout.columnas.size(); ++c) {
        const ColumnaHoja &col = plan.columnas.columnas.at(c);
        if (col.suma >= 0)
            p.celdas << CeldaFila{float(col.x + kRelleno), float(col.ancho - 2 * kRelleno), estilo,
                                  alineacionDe(plan.layout.columnas.at(c).alineacion), qint16(c)};
    }
    if (l && !esTotal) {
        const float w = float(plan.ancho() - 2 * margen);
        p.celdas << CeldaFila{float(margen), w, estilo, Alineacion::Centro, -1}
                 << CeldaFila{float(margen), w, estilo, Alineacion::Derecha, -1};
    }
    const quint16 plantilla = hojas.plantilla(p);
    plantillas.deSumas.emplace(clave, plantilla);
    return plantilla;
}
