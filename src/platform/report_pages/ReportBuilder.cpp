/*
 * Lays a report's rows onto pages as they arrive: iniciar resolves the plan and checks that the
 * page headings leave room, agregarFila takes one row at a time, and terminar places what is left
 * and returns the pages. Estado holds the plan, the pages, the pager `pag`, the running sums and
 * two slot buffers, one for the current row and one for the previous. Each row waits in `espera`
 * until the next row shows which groups close. Only then are its group headings, its detail and
 * the closing feet placed together, so a heading does not end a page without its first row. Lines
 * that show a group's sums in its heading, or the page counts, are drawn at once and listed as
 * pendientes; their texts are replaced when the group closes or the report ends.
 */
#include "ReportBuilder.h"

#include "EstadoArmado.h"

using namespace ArmadoPaginas;

NumerosDeHoja RotulosHojas::numeros(int pagina, int total) const
{
    NumerosDeHoja n;
    n.pagina = pagina;
    n.total = total;
    // grupo maps a page to its group of pages and primera maps a group to its first page. Example:
    // primera [0, 3], page 4 in group 1 and total 6 give delGrupo 4 - 3 + 1 = 2 and totalDelGrupo
    // 6 - 3 = 3. The last group falls back to `total` as its end.
    const int g = grupo.value(pagina);
    n.delGrupo = pagina - primera.value(g) + 1;
    if (total >= 0)
        n.totalDelGrupo = primera.value(g + 1, total) - primera.value(g);
    return n;
}

ReportBuilder::Estado::Estado(PlanReporte &&p, ReportPages &&h, AltosPagina &&a)
    : plan(std::move(p)), hojas(std::move(h)), altos(std::move(a)), pag(plan.altoTitulos()),
      sumas(plan.bandas.agregados.sumas, plan.bandas.agregados.distintos, niveles())
{
    const int ranuras = int(plan.bandas.ranuras.columna.size());
    // Both buffers have one value per slot, so agregarFila can fill them by index and swap them.
    filas.actual.resize(ranuras);
    filas.previa.resize(ranuras);
    // One breakdown per line per value; each points into plan.bandas.porValor, which does not
    // change after this.
    for (const LineaPorValor &l : plan.bandas.porValor)
        desgloses.append(Desglose{&l, {}, 0});
    const int columnas = int(plan.layout.columnas.size());
    // These per-column buffers are reused for every row instead of being rebuilt.
    detalle.celdas.resize(columnas);
    detalle.partes.resize(columnas);
    detalle.tramos.resize(columnas);
}

// --- Pages -------------------------------------------------------------------------------------------

void ReportBuilder::Estado::abierta(const Paginador::Apertura &a)
{
    // An empty opening means the placement stayed on the current page.
    if (!a)
        return;
    if (a.anterior >= 0)
        hojas.cierraPagina(a.anterior);
    hojas.nuevaPagina();
    // Records the row the page begins with; colocarRotulos later draws that page's heading and
    // foot with it.
    rotulos.abierta(filaEnCurso);
    if (a.altoRepetidos > 0)
        repetirEncabezados(a);
}

// The headings of the groups a new page goes on with, each with the row it showed first, in the room
// the pager left for them: a part of the page's heading.
void ReportBuilder::Estado::repetirEncabezados(const Paginador::Apertura &a)
{
    const Foto vacia;
    double y = a.yRepetidos;
    for (int nivel = 0; nivel < pag.abiertos().size(); ++nivel) {
        // Each open level shows the row stored when it was opened, and y moves down by each line's
        // height.
        const QVector<QVariant> *fila = &pag.abiertos().at(nivel).fila;
        for (const LayoutLine &l : plan.layout.grupos.at(nivel).encabezado) {
            const double alto = plan.altoLineaCon(l, fila, vacia, numeros(a.pagina));
            // Passing the level keeps sums shown in a repeated heading waiting for that group's
            // end, as they do in the original heading.
            pintarEnFlujo(l, a.pagina, y, alto, fila, vacia, nivel, ElementoPagina::EncabezadoPagina);
            y += alto;
        }
    }
}

Paginador::Lugar ReportBuilder::Estado::colocar(double alto)
{
    // Every placement goes through here, so a page the pager opens is started before anything is
    // drawn on it.
    const Paginador::Lugar l = pag.colocar(alto);
    abierta(l.apertura);
    return l;
}

// --- Placing rows, groups and sums -----------------------------------------------------------------

void ReportBuilder::Estado::abrirReporte()
{
    // Nothing is on the first page yet: its flow starts under the page's heading as measured now.
    abierta(pag.empezar(plan.hoja.margen, altos.encabezado, plan.abajo(altos)));
    const Foto vacia;
    // Passing niveles(), one past the last level, makes the sums of the report's heading wait
    // until terminar, which gives them the grand total.
    colocarBanda(plan.layout.encabezadoReporte, filaEnCurso, vacia, niveles());
    // The heading stays in the page's flow, and the column titles go under it with room for a row.
    abierta(pag.titular(plan.altoFila()));
}

double ReportBuilder::Estado::altoEnFlujo(const LayoutLine &l, const QVector<QVariant> *fila,
                                          const Foto &foto) const
{
    const NumerosDeHoja n = numeros(pag.pagina());
    switch (l.clase) {
    case LayoutLine::Sumas:
        // Sum lines have a fixed height; the lines below may depend on the row.
        return plan.altoSumasDe(&l, false);
    case LayoutLine::PorValor: {
        double h = 0;
        for (const Desglose &d : desgloses) {
            if (d.porValor->linea != &l)
                continue;
            // A line per value is as high as all its visible values together, each measured with
            // its own row and snapshot.
            for (const auto &[clave, parte] : d.partes) {
                if (!parte.oculta)
                    h += plan.altoLineaCon(l, &parte.fila, fotoDe(d, parte), n);
            }
        }
        return h;
    }
    case LayoutLine::Resto: {
        const Desglose *d = desgloseDeResto(l);
        // A remainder line takes no room unless its breakdown left a non-zero remainder.
        return d && d->resto != 0 ? plan.altoLineaCon(l, fila, fotoResto(*d, foto), n) : 0.0;
    }
    case LayoutLine::Comun:
        break;
    }
    return plan.altoLineaCon(l, fila, foto, n);
}

QVector<double> ReportBuilder::Estado::altosDeBanda(const QList<LayoutLine> &b,
                                                    const QVector<QVariant> *fila) const
{
    const Foto vacia;
    QVector<double> altos;
    altos.reserve(b.size());
    for (const auto &l : b)
        altos << altoEnFlujo(l, fila, vacia);
    return altos;
}

void ReportBuilder::Estado::colocarBanda(const QList<LayoutLine> &b, const QVector<QVariant> *fila,
                                         const Foto &foto, int nivel)
{
    for (int i = 0; i < b.size(); ++i) {
        const LayoutLine &l = b.at(i);
        if (l.bloque > 0 && (i == 0 || b.at(i - 1).bloque != l.bloque))
            juntarBloque(b, i, fila, foto);
        switch (l.clase) {
        case LayoutLine::Sumas:
            colocarSumas(&l, false, fila, foto);
            break;
        case LayoutLine::PorValor:
            for (const Desglose &d : std::as_const(desgloses)) {
                if (d.porValor->linea == &l)
                    colocarDesglose(d);
            }
            break;
        case LayoutLine::Resto: {
            const Desglose *d = desgloseDeResto(l);
            if (d && d->resto != 0)
                colocarLinea(l, fila, fotoResto(*d, foto), nivel);
            break;
        }
        case LayoutLine::Comun:
            colocarLinea(l, fila, foto, nivel);
            break;
        }
    }
}

void ReportBuilder::Estado::juntarBloque(const QList<LayoutLine> &b, int desde, const QVector<QVariant> *fila,
                                         const Foto &foto)
{
    double alto = 0;
    // Adds up the heights of the run, stopping at the first line with another number.
    for (int j = desde; j < b.size() && b.at(j).bloque == b.at(desde).bloque; ++j)
        alto += altoEnFlujo(b.at(j), fila, foto);
    abierta(pag.juntar(alto));
}

void ReportBuilder::Estado::partirLinea(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &foto)
{
    QString partes[3];
    plan.partesDe(l, fila, foto, numeros(pag.pagina()), partes);
    const EstiloTexto e = plan.estiloDe(l);
    const double anchoIzq = plan.anchoIzquierda(l, partes, e);
    QVector<TramoLinea> t;
    const int lineas = LineasDe(partes[0], e, anchoIzq, &t);
    const double h = plan.altoLinea(l);
    // repartir calls back once per page piece with the lines [desde, hasta). Example: 5 lines
    // where 3 fit give pieces (0, 3) and (3, 5).
    repartir(lineas, h, [&](int desde, int hasta, const Paginador::Tramo &tramo) {
        const TramoLinea &ultima = t.at(hasta - 1);
        const qsizetype inicio = t.at(desde).desde;
        // The centre and right parts stand on the line's first line.
        const QString trozo[3] = {partes[0].mid(inicio, ultima.desde + ultima.largo - inicio),
                                  desde == 0 ? partes[1] : QString(), desde == 0 ? partes[2] : QString()};
        // Each piece is drawn as tall as its own lines and breaks at the same width that was
        // measured.
        pintarPartes(l, tramo.pagina, tramo.y, (hasta - desde) * h, trozo, anchoIzq, ElementoPagina::Cuerpo);
    });
}

void ReportBuilder::Estado::colocarLinea(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &foto,
                                         int nivel)
{
    const double alto = plan.altoLineaCon(l, fila, foto, numeros(pag.pagina()));
    // A line is split only when it is a wrapping text line, taller than one line, taller than a
    // whole page's room and too tall for the room left. Any other line is placed whole, on a new
    // page if needed.
    if (l.tipo == LayoutLine::Texto && l.ajustar && alto > plan.altoLinea(l) && alto > pag.altoUtil() &&
        !pag.cabe(alto)) {
        partirLinea(l, fila, foto);
        return;
    }
    const Paginador::Lugar lugar = colocar(alto);
    pintarEnFlujo(l, lugar.pagina, lugar.y, alto, fila, foto, nivel, ElementoPagina::Cuerpo);
}

void ReportBuilder::Estado::pintarEnFlujo(const LayoutLine &l, int pagina, double y, double alto,
                                          const QVector<QVariant> *fila, const Foto &foto, int nivel,
                                          ElementoPagina::Rol rol)
{
    // A negative result means nothing was drawn, so there is nothing to update later.
    const int e = pintarLinea(l, pagina, y, alto, fila, foto, numeros(pagina), rol);
    if (e < 0)
        return;
    // The sums of a group's heading wait for its end; those of the report's heading (`nivel` one past
    // the groups) for the report's.
    const bool deGrupo = nivel >= 0 && tiene(l, esAgregado);
    if (deGrupo || tiene(l, esPaginas))
        pendiente(pagina, e, &l, false, fila, foto, deGrupo ? nivel : -1);
}

void ReportBuilder::Estado::pendiente(int pagina, int elemento, const LayoutLine *l, bool conSumas,
                                      const QVector<QVariant> *fila, const Foto &foto, int nivel)
{
    Pendiente p;
    p.pagina = pagina;
    p.elemento = elemento;
    p.linea = l;
    p.sumas = conSumas;
    p.conFila = fila != nullptr;
    // The row is copied because both buffers are swapped and overwritten by later rows; conFila
    // keeps track of a missing row.
    if (fila)
        p.fila = *fila;
    p.foto = foto;
    p.nivel = nivel;
    pendientes << p;
}

void ReportBuilder::Estado::colocarSumas(const LayoutLine *l, bool esTotal, const QVector<QVariant> *fila,
                                         const Foto &foto)
{
    const double alto = plan.altoSumasDe(l, esTotal);
    const Paginador::Lugar lugar = colocar(alto);
    const int p = lugar.pagina;
    // A grand total is drawn 2·kU lower and is 2·kU taller, which leaves room for its heavier
    // rule.
    const double y = lugar.y + (esTotal ? 2 * kU : 0);
    EstiloTexto est;
    est.tamano = l ? plan.tamanoDe(*l) : plan.layout.letra;
    // Bold for the grand total, for a group's sums with no foot line of their own, or when the
    // line asks for it.
    est.negrita = esTotal || !l || l->negrita;
    est.cursiva = l && l->cursiva;
    const quint16 estilo = hojas.estilo(est);
    // A thin rule over the summed columns; a full one over the grand total.
    const double margen = plan.hoja.margen;
    if (esTotal) {
        hojas.agregaRaya(p, margen, y + kU, plan.ancho() - margen, y + kU, 0.8 * kU, ElementoPagina::Adorno);
    } else {
        for (const ColumnaHoja &c : plan.columnas.columnas) {
            if (c.suma >= 0)
                hojas.agregaRaya(p, c.x + kRelleno, y + kU, c.x + c.ancho - kRelleno, y + kU, 0.3 * kU,
                                 ElementoPagina::Adorno);
        }
    }
    const QVector<QString> t = plan.textosSumas(l, esTotal, fila, foto, numeros(p));
    const double altoTexto = alto - (esTotal ? 2 * kU : 0) - 2 * kU;
    hojas.agregaFila(p, plantillaSumas(l, esTotal, estilo), y + 2 * kU, altoTexto, t.constData(),
                     int(t.size()));
    if (l && !esTotal && tiene(*l, esPaginas))
        pendiente(p, int(hojas.pagina(p).elementos.size()) - 1, l, true, fila, foto, -1);
}

void ReportBuilder::Estado::resolver(const Pendiente &p, int total)
{
    // Redraws the texts of an element already on the page, with the known page count and the
    // snapshot stored with it.
    const QVector<QVariant> *fila = p.conFila ? &p.fila : nullptr;
    const NumerosDeHoja n = numeros(p.pagina, total);
    if (p.sumas) {
        const QVector<QString> t = plan.textosSumas(p.linea, false, fila, p.foto, n);
        hojas.cambiaTextos(p.pagina, p.elemento, t.constData(), int(t.size()));
        return;
    }
    QString partes[3];
    plan.partesDe(*p.linea, fila, p.foto, n, partes);
    hojas.cambiaTextos(p.pagina, p.elemento, partes, 3);
}

double ReportBuilder::Estado::altoPie(int nivel) const
{
    const LayoutGroup &g = plan.layout.grupos.at(nivel);
    const Foto foto = sumas.foto(nivel);
    // A group's foot is measured with the previous row, which is the last row the group held.
    double h = plan.sumasAparte(g) ? plan.altoSumasDe(nullptr, false) : 0.0;
    for (const LayoutLine &l : g.pie)
        h += altoEnFlujo(l, &filas.previa, foto);
    return h;
}

void ReportBuilder::Estado::cerrarGrupo(int nivel)
{
    const LayoutGroup &g = plan.layout.grupos.at(nivel);
    const Foto foto = sumas.foto(nivel);
    // A page opened while the foot is placed then records the group's last row.
    filaEnCurso = &filas.previa;
    if (plan.sumasAparte(g))
        colocarSumas(nullptr, false, &filas.previa, foto);
    colocarBanda(g.pie, &filas.previa, foto, -1);
    pag.cierraGrupos(nivel);
    // The group's headings that show its sums.
    for (int i = 0; i < pendientes.size();) {
        Pendiente &p = pendientes[i];
        if (p.nivel != nivel) {
            ++i;
            continue;
        }
        p.foto = foto;
        p.nivel = -1;
        if (tiene(*p.linea, esPaginas)) {
            ++i;
            continue;
        }
        resolver(p, -1);
        pendientes.removeAt(i);
    }
    // Reset only after the snapshot above was taken and used, so the next group starts its sums
    // from nothing.
    sumas.reiniciar(nivel);
}

int ReportBuilder::Estado::textosDetalle(const FuenteFila &fila)
{
    int lineas = 1;
    for (int c = 0; c < plan.layout.columnas.size(); ++c) {
        const ColumnaHoja &col = plan.columnas.columnas.at(c);
        QString &celda = detalle.celdas[c];
        // A wrapping column's text is normalised, and the row's line count is the largest of those
        // columns. Example: 1 line in one column and 3 in another give 3.
        celda = ValorConFormato(fila.valor(col.columna), col.formato);
        if (!plan.layout.columnas.at(c).ajustar)
            continue;
        celda = ParaAjustar(celda);
        lineas = qMax(
            lineas, LineasDe(celda, plan.filas.estiloDetalle, col.ancho - 2 * kRelleno, &detalle.tramos[c]));
    }
    return lineas;
}

QString ReportBuilder::Estado::pedazo(int c, int desde, int hasta, int lineas) const
{
    const QVector<TramoLinea> &t = detalle.tramos.at(c);
    const QString &celda = detalle.celdas.at(c);
    // The whole range gives the whole cell. A column that does not wrap, or a cell on one line
    // (empty tramos), shows its text only on the first piece.
    if (desde == 0 && hasta == lineas)
        return celda;
    if (!plan.layout.columnas.at(c).ajustar || t.isEmpty())
        return desde == 0 ? celda : QString();
    if (desde >= t.size())
        return QString();
    // The range is cut to the cell's own lines. Example: a 2-line cell in a 4-line row gives
    // everything for (0, 3) and nothing for (2, 4).
    const TramoLinea &ultima = t.at(qMin(hasta, int(t.size())) - 1);
    const qsizetype inicio = t.at(desde).desde;
    return celda.mid(inicio, ultima.desde + ultima.largo - inicio);
}

void ReportBuilder::Estado::colocarDetalle(int lineas)
{
    const double h = plan.altoFila();
    const QVector<QString> &celdas = detalle.celdas;
    if (lineas <= 1) {
        const Paginador::Lugar l = colocar(h);
        hojas.agregaFila(l.pagina, plan.filas.detalle, l.y, h, celdas.constData(), int(celdas.size()));
        return;
    }
    // Room for the whole row is asked for first, then repartir breaks it across pages when it does
    // not fit.
    abierta(pag.juntar(lineas * h));
    repartir(lineas, h, [&](int desde, int hasta, const Paginador::Tramo &t) {
        for (int c = 0; c < celdas.size(); ++c)
            detalle.partes[c] = pedazo(c, desde, hasta, lineas);
        hojas.agregaFila(t.pagina, plan.filas.detalle, t.y, (hasta - desde) * h, detalle.partes.constData(),
                         int(detalle.partes.size()));
    });
}

void ReportBuilder::Estado::colocarEspera(int cierra, double despues)
{
    const QList<LayoutGroup> &grupos = plan.layout.grupos;
    filaEnCurso = &filas.previa;
    QVector<QVector<double>> lineasEncabezado; // per group opened: the heights of its heading's lines
    double encabezados = 0;
    bool salto = false;
    for (int l = espera.abre; l < niveles(); ++l) {
        lineasEncabezado << altosDeBanda(grupos.at(l).encabezado, &filas.previa);
        double h = 0;
        for (double a : std::as_const(lineasEncabezado.last()))
            h += a;
        encabezados += h;
        // The first row never adds a page break, because it already opens the report's first page.
        salto = salto || (grupos.at(l).nuevaPagina && !espera.primera);
    }
    double pies = despues;
    // `despues` is extra room after the feet, such as the grand total that terminar adds.
    for (int l = cierra; l < niveles(); ++l)
        pies += altoPie(l);
    // No total opens a page without the last row it sums up, and no heading ends one without its first
    // row (with as much of it as a page holds).
    const double fila = espera.lineas * plan.altoFila();
    const double util = pag.altoUtil();
    double junto = 0;
    // Example: with 5000 units of room, headings of 400, a row of 130 and feet of 300 keep 830
    // together. With feet of 5000, only the 530 of headings and row are kept together.
    if (encabezados + fila + pies <= util)
        junto = encabezados + fila + pies;
    else if (espera.abre < niveles())
        junto = encabezados + qMin(fila, util);
    abierta(pag.reservar(junto, salto));
    // A new group of pages (a receipt's next copy) counts its pages from this one.
    const int nivelHojas = plan.bandas.nivelHojas;
    // A group at or outside the page level that reopens starts a new count of pages (a receipt's
    // next copy).
    if (!espera.primera && nivelHojas >= 0 && espera.abre <= nivelHojas)
        rotulos.nuevoGrupo(pag.pagina());
    const Foto vacia;
    for (int l = espera.abre; l < niveles(); ++l) {
        colocarBanda(grupos.at(l).encabezado, &filas.previa, vacia, l);
        // Levels from l inward are dropped, and l is opened again with its heading heights and
        // row, which repetirEncabezados uses after a page break.
        pag.cierraGrupos(l);
        pag.abreGrupo(lineasEncabezado.at(l - espera.abre), filas.previa);
    }
    if (espera.lineas > 0)
        colocarDetalle(espera.lineas);
    // The innermost group closes first, so each foot comes before the feet of the groups around
    // it.
    for (int l = niveles() - 1; l >= cierra; --l)
        cerrarGrupo(l);
}

void ReportBuilder::Estado::agregarFila(const FuenteFila &fila)
{
    const QVector<int> &ranuras = plan.bandas.ranuras.columna;
    // The slots are filled first, because the first row is also what the page headings are
    // measured with.
    for (int r = 0; r < ranuras.size(); ++r)
        filas.actual[r] = plan.valorDeRanura(fila, ranuras.at(r));
    const bool primera = filas.leidas == 0;
    if (primera) {
        // The pages' headings and feet show the first row: measured with it, before anything is placed.
        if (altos.ajustadas)
            altos = plan.medirBandas(&filas.actual);
        filaEnCurso = &filas.actual;
        abrirReporte();
    }
    // For a later row, the previous waiting row is placed first and the groups that changed are
    // closed. The result is where this row's headings reopen.
    const int abre = primera ? 0 : cerrarGrupos();
    const bool conFila = conDetalle(fila);
    // The row waits, with the headings of the groups from `abre` on and its detail cells.
    espera.primera = primera;
    espera.abre = abre;
    espera.lineas = plan.layout.mostrarDetalle && conFila ? textosDetalle(fila) : 0;
    // Sums gather this row only after cerrarGrupos, so a closing group's snapshot and reset never
    // include the row that closed it.
    desglosar(fila, sumas.acumular(fila, conFila), conFila);
    if (primera)
        filas.primera = filas.actual;
    // After the swap, `previa` is this row and `actual` holds stale values that the next call
    // overwrites.
    filas.previa.swap(filas.actual);
    ++filas.leidas;
}

int ReportBuilder::Estado::cerrarGrupos()
{
    int cambia = niveles();
    // Finds the outermost level whose key slot changed; every deeper level closes with it.
    // Example: (A, X, 1) then (A, Y, 1) gives 1. With no change the result is niveles(), and
    // nothing closes.
    for (int l = 0; l < niveles() && cambia == niveles(); ++l) {
        const int r = plan.bandas.ranuras.deGrupo.at(l);
        if (filas.actual.at(r) != filas.previa.at(r))
            cambia = l;
    }
    colocarEspera(cambia, 0);
    return cambia;
}

bool ReportBuilder::Estado::conDetalle(const FuenteFila &fila) const
{
    if (plan.campos.filasCon < 0)
        return true;
    const QVariant &v = fila.valor(plan.campos.filasCon);
    // NULL, invalid and blank values make no detail line.
    return !v.isNull() && v.isValid() && !v.toString().trimmed().isEmpty();
}

void ReportBuilder::Estado::terminar()
{
    const bool hayFilas = filas.leidas > 0;
    // A report with no rows still places its heading, and its page lines get no row.
    if (!hayFilas)
        abrirReporte();
    filaEnCurso = hayFilas ? &filas.previa : nullptr;
    const bool conTotal = plan.columnas.haySumas && !plan.layout.textoTotal.isEmpty();
    if (hayFilas)
        colocarEspera(0, conTotal ? plan.altoSumasDe(nullptr, true) : 0.0);
    const QVector<QVariant> *ultima = hayFilas ? &filas.previa : nullptr;
    const Foto total = sumas.foto(niveles());
    if (conTotal)
        colocarSumas(nullptr, true, ultima, total);
    pag.sinTitulos();
    cuadrarDesgloses(ultima);
    colocarBanda(plan.layout.pieReporte, ultima, total, -1);
    colocarRotulos(total, hayFilas ? &filas.primera : nullptr);
    const int n = hojas.cantidad();
    // The report heading's sums take the grand total. Every pending line is then redrawn with the
    // final page count.
    for (Pendiente &p : pendientes) {
        if (p.nivel == niveles())
            p.foto = total;
        resolver(p, n);
    }
    pendientes.clear();
    for (int p = 0; p < n; ++p)
        hojas.cierraPagina(p);
}

void ReportBuilder::Estado::colocarRotulos(const Foto &total, const QVector<QVariant> *inicial)
{
    const int n = hojas.cantidad();
    const double margen = plan.hoja.margen, altoFila = plan.altoFila();
    QVector<QString> titulos;
    for (const auto &c : plan.layout.columnas)
        titulos << c.titulo;
    for (int p = 0; p < n; ++p) {
        // Each page's heading and foot show the row it began with: the copy a receipt's page belongs to.
        const QVector<QVariant> *fila = rotulos.fila.at(p).isEmpty() ? inicial : &rotulos.fila.at(p);
        const NumerosDeHoja numerosHoja = numeros(p, n);
        double y = margen;
        for (const auto &l : plan.layout.encabezadoPagina) {
            pintarLinea(l, p, y, altoFijado(l), fila, total, numerosHoja, ElementoPagina::EncabezadoPagina);
            y += altoFijado(l);
        }
        // A negative position means the pager put no column titles on that page.
        if (pag.titulos(p) >= 0) {
            y = pag.titulos(p);
            hojas.agregaFila(p, plan.filas.titulos, y, altoFila, titulos.constData(), int(titulos.size()),
                             ElementoPagina::EncabezadoPagina);
            hojas.agregaRaya(p, margen, y + altoFila + kU, plan.ancho() - margen, y + altoFila + kU, 0.5 * kU,
                             ElementoPagina::Adorno);
        }
        y = plan.piePagina(altos);
        for (const auto &l : plan.layout.piePagina) {
            pintarLinea(l, p, y, altoFijado(l), fila, total, numerosHoja, ElementoPagina::PiePagina);
            y += altoFijado(l);
        }
    }
}

// --- The builder's face ------------------------------------------------------------------------------

ReportBuilder::ReportBuilder(const ReportLayout &layout, const QList<QPair<QString, QString>> &formulas,
                             const QDateTime &impreso)
    : m_layout(layout), m_formulas(formulas), m_impreso(impreso)
{
}

ReportBuilder::~ReportBuilder() = default;

int ReportBuilder::filas() const
{
    // 0 until iniciar has succeeded.
    return d ? d->filas.leidas : 0;
}

bool ReportBuilder::iniciar(const QStringList &columnas, QString *error)
{
    ReportPages hojas;
    std::optional<PlanReporte> plan = ArmaPlan(m_layout, m_formulas, m_impreso, columnas, hojas, error);
    if (!plan)
        return false;
    // Measured without a row here; agregarFila measures again with the first row when some line
    // wraps.
    AltosPagina altos = plan->medirBandas(nullptr);
    if (!plan->dejaLugar(altos)) {
        *error =
            QStringLiteral("Los encabezados del reporte %1 no dejan lugar en la hoja.").arg(m_layout.nombre);
        return false;
    }
    // `d` is set only on success, and agregarFila uses it without a check, so rows may be added
    // only after iniciar returned true.
    d = std::make_unique<Estado>(std::move(*plan), std::move(hojas), std::move(altos));
    return true;
}

void ReportBuilder::agregarFila(const FuenteFila &fila)
{
    d->agregarFila(fila);
}

ReportPages ReportBuilder::terminar()
{
    // Without a successful iniciar the result is an empty set of pages. The pages are moved out on
    // the first call.
    if (!d)
        return ReportPages();
    d->terminar();
    return std::move(d->hojas);
}

bool ArmaPaginas(const ReportLayout &layout, const ReportData &data, ReportPages *paginas, QString *error)
{
    // Every row must have one value per column before anything is built; on any failure `paginas`
    // is left untouched.
    for (const auto &f : data.filas) {
        if (f.size() != data.columnas.size()) {
            *error = QStringLiteral("Los datos del reporte %1 están dañados.").arg(layout.nombre);
            return false;
        }
    }
    ReportBuilder b(layout, data.formulas, data.impreso);
    if (!b.iniciar(data.columnas, error))
        return false;
    FilaDeTabla f;
    for (const auto &fila : data.filas) {
        // One FilaDeTabla is reused, pointing at each row in turn.
        f.fila = &fila;
        b.agregarFila(f);
    }
    *paginas = b.terminar();
    return true;
}
