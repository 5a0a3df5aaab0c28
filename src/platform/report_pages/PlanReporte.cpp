// The steps that resolve a layout against its query, each returning the piece it makes.

#include "PlanReporte.h"

#include "MetricasHelvetica.h"

namespace ArmadoPaginas
{

// Scans the left, centre and right templates in that order and stops at the first part whose type
// passes `prueba`. The builder calls it with esAgregado or esPaginas to decide whether a drawn
// line must wait for values not yet known.
bool tiene(const LayoutLine &l, bool (*prueba)(TemplatePart::Tipo))
{
    for (const Template *t : {&l.izquierda, &l.centro, &l.derecha}) {
        for (const auto &p : *t) {
            if (prueba(p.tipo))
                return true;
        }
    }
    return false;
}

// These three types take their value from the rows gathered so far, so a heading that shows one
// has to wait for its group's end.
bool esAgregado(TemplatePart::Tipo t)
{
    return t == TemplatePart::Suma || t == TemplatePart::Cuenta || t == TemplatePart::Distintos;
}

// Only the two counts are here: numeros gives them as -1 until terminar passes the final page
// count. The page numbers themselves are known when the line is drawn.
bool esPaginas(TemplatePart::Tipo t)
{
    return t == TemplatePart::Paginas || t == TemplatePart::PaginasDelGrupo;
}

QString ParaAjustar(const QString &texto)
{
    QString t = texto;
    // Pairs go first so that "a\r\nb" becomes "a\nb" and not two breaks. The loop then turns a
    // lone '\r' into '\n' and a tab (0x09) into a blank.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : t) {
        if (c == u'\r')
            c = u'\n';
        else if (c.unicode() < 0x20 && c != u'\n')
            c = u' ';
    }
    return t;
}

int LineasDe(const QString &texto, const EstiloTexto &e, double ancho, QVector<TramoLinea> *tramos)
{
    // Fast path: one line that fits gives 1 and an empty `tramos`. Callers such as pedazo read an
    // empty `tramos` as "the whole text on the first line".
    if (!texto.contains(u'\n') && MetricasHelvetica::ancho(texto, e) <= ancho) {
        if (tramos)
            tramos->clear();
        return 1;
    }
    QVector<TramoLinea> t =
        PartirEnLineas(texto, ancho, [&](QStringView pedazo) { return MetricasHelvetica::ancho(pedazo, e); });
    // qMax keeps the count at one or more even when the splitter returns no pieces; `tramos` is
    // then left empty.
    const int n = qMax(1, int(t.size()));
    if (tramos)
        *tramos = std::move(t);
    return n;
}

Alineacion alineacionDe(Qt::Alignment a)
{
    // Right is tested first, so a value carrying both the right and centre bits counts as right.
    // Justify and anything else fall back to left.
    if (a & Qt::AlignRight)
        return Alineacion::Derecha;
    if (a & Qt::AlignHCenter)
        return Alineacion::Centro;
    return Alineacion::Izquierda;
}

namespace
{

// Returns the sum's index, with one entry per field name in capitals. A later call for the same
// field returns the first entry and ignores its `claves`. Example: a column summing IMPORTE by
// CLIENTE registers index 0 with that key; a line "{suma importe}" then also gets 0.
int AgregarSuma(Agregados &a, const CamposConsulta &campos, const QString &campo, const QStringList &claves)
{
    const QString k = campo.toUpper();
    if (a.sumaDeCampo.contains(k))
        return a.sumaDeCampo.value(k);
    SumaCampo s;
    s.columna = campos.columna(campo);
    for (const auto &c : claves)
        s.claves << campos.columna(c);
    a.sumas << s;
    a.sumaDeCampo.insert(k, int(a.sumas.size()) - 1);
    return int(a.sumas.size()) - 1;
}

// What the lines of the bands show, gathered line after line.
class Registro
{
public:
    // Starts from the columns' sums, so a line that sums a summed column shares that column's
    // index instead of adding a second entry.
    Registro(const ReportLayout &L, const CamposConsulta &campos, const Agregados &deColumnas)
        : m_layout(L), m_campos(campos)
    {
        m_r.agregados = deColumnas;
    }

    // One slot per field name in capitals; the first call appends it. Slot numbers therefore
    // follow the order of registration.
    int ranura(const QString &campo)
    {
        Ranuras &r = m_r.ranuras;
        const QString k = campo.toUpper();
        auto it = r.deCampo.constFind(k);
        if (it != r.deCampo.cend())
            return *it;
        // A field of [Campos] is read from a column chosen row by row: below -1, its index.
        const int armado = m_layout.campoArmado(campo);
        // Example: [Campos] field 0 is stored as -2 and field 3 as -5. A field the query lacks
        // stays -1.
        r.columna << (armado >= 0 ? -2 - armado : m_campos.columna(campo));
        r.deCampo.insert(k, int(r.columna.size()) - 1);
        return int(r.columna.size()) - 1;
    }

    // Registers the slots of a line's image field, its "si" condition and its "por" field, then
    // each part of its three templates.
    void banda(const QList<LayoutLine> &b)
    {
        for (const auto &l : b) {
            if (!l.campoImagen.isEmpty())
                ranura(l.campoImagen);
            if (!l.si.isEmpty())
                ranura(l.si);
            if (!l.por.isEmpty())
                ranura(l.por);
            for (const Template *t : {&l.izquierda, &l.centro, &l.derecha}) {
                for (const auto &p : *t)
                    parte(p);
            }
        }
    }

    // The lines per value of the report's foot, once the sums of every band are known.
    void porValor(const ColumnasHoja &cols)
    {
        // Must run after banda(pieReporte), because the sum looked up below is only in sumaDeCampo
        // once the foot's parts have been registered. The stored pointer points into the layout,
        // which the plan keeps by reference.
        for (const auto &l : m_layout.pieReporte) {
            if (l.clase != LayoutLine::PorValor)
                continue;
            LineaPorValor g;
            g.linea = &l;
            g.columna = m_campos.columna(l.por);
            if (!l.cuadra.isEmpty()) {
                // The reader refuses a line "cuadra" without its one sum.
                const TemplatePart *s = SumasDe(l).value(0);
                if (!s)
                    continue;
                g.suma = m_r.agregados.sumaDeCampo.value(s->texto.toUpper(), -1);
                // This can add a slot after all the bands, because a "cuadra" field is not one of
                // the lines' parts.
                g.ranuraTotal = ranura(l.cuadra);
                g.formato = FormatoDeSuma(m_layout, cols, g.suma, s->formato);
            }
            m_r.porValor.append(g);
        }
    }

    // Returns a reference so RegistrarBandas can fill deGrupo and nivelHojas directly and then
    // move the result out.
    BandasRegistradas &resultado() { return m_r; }

private:
    void parte(const TemplatePart &p)
    {
        Agregados &a = m_r.agregados;
        if (p.tipo == TemplatePart::Campo) {
            // Keyed by the part's address, so the layout's templates must not move while the plan
            // lives. Cuenta needs nothing registered here.
            m_r.ranuras.deParte.insert(&p, ranura(p.texto));
        } else if (p.tipo == TemplatePart::Suma) {
            AgregarSuma(a, m_campos, p.texto, {});
        } else if (p.tipo == TemplatePart::Distintos && !a.distintoDeCampo.contains(p.texto.toUpper())) {
            a.distintos << m_campos.columna(p.texto);
            a.distintoDeCampo.insert(p.texto.toUpper(), int(a.distintos.size()) - 1);
        }
    }

    const ReportLayout &m_layout;
    const CamposConsulta &m_campos;
    BandasRegistradas m_r;
};

} // namespace

QString FormatoDeSuma(const ReportLayout &L, const ColumnasHoja &cols, int suma, const QString &formato)
{
    if (!formato.isEmpty())
        return formato;
    // Relies on cols.columnas having the same index as L.columnas. Example: a sum with index 1, no
    // format of its own, and column 2 summed as 1 with format "moneda" gives "moneda". A sum that
    // only lines use matches no column and gets "numero2".
    for (int c = 0; c < L.columnas.size(); ++c) {
        if (cols.columnas.at(c).suma == suma && !L.columnas.at(c).formato.isEmpty())
            return L.columnas.at(c).formato;
    }
    return QStringLiteral("numero2");
}

std::optional<CamposConsulta> LeerColumnas(const ReportLayout &L, const QStringList &columnas, QString *error)
{
    CamposConsulta c;
    for (int i = 0; i < columnas.size(); ++i) {
        // When the query repeats a name, the first index is the one kept.
        const QString k = columnas.at(i).toUpper();
        if (!c.columnaDeCampo.contains(k))
            c.columnaDeCampo.insert(k, i);
    }
    for (const QString &campo : L.camposUsados()) {
        // Stops at the first used field the query lacks, and leaves `error` naming the layout and
        // that field.
        if (c.columna(campo) < 0) {
            *error = QStringLiteral("El diseño de reporte %1 usa el campo %2, que su consulta no devuelve.")
                         .arg(L.nombre, campo);
            return std::nullopt;
        }
    }
    if (!L.filasCon.isEmpty())
        c.filasCon = c.columna(L.filasCon);
    return c;
}

Hoja HojaDe(const ReportLayout &L)
{
    Hoja h;
    h.horizontal = L.horizontal;
    // A landscape sheet swaps the A4 sides; both are in points times kU.
    h.tamano = L.horizontal ? QSizeF(kA4Largo * kU, kA4Angosto * kU) : QSizeF(kA4Angosto * kU, kA4Largo * kU);
    // Example: 10 mm becomes 10 × 72 / 25.4 × 10, about 283.5 units.
    h.margen = mmAU(L.margenMm);
    return h;
}

ColumnasHoja UbicarColumnas(const ReportLayout &L, const Hoja &hoja, const CamposConsulta &campos)
{
    ColumnasHoja r;
    double pesos = 0;
    for (const auto &c : L.columnas)
        pesos += c.ancho;
    // Widths are shares of the room between the margins. Example: a portrait sheet of 5950 units
    // with 283.5 margins leaves about 5383; weights 1, 2, 1 give about 1346, 2691 and 1346.
    const double util = hoja.tamano.width() - 2 * hoja.margen;
    double x = hoja.margen;
    // Stays at the right margin when no column is summed.
    r.primeraSumaX = hoja.tamano.width() - hoja.margen;
    for (const auto &c : L.columnas) {
        ColumnaHoja col;
        col.ancho = util * c.ancho / pesos;
        col.columna = campos.columna(c.campo);
        col.formato = FormatoLlamado(c.formato);
        col.x = x;
        if (c.suma) {
            // Sums are registered in column order, so the columns' sums come first in the
            // agregados passed on to RegistrarBandas.
            col.suma = AgregarSuma(r.agregados, campos, c.campo, c.sumaPor);
            if (!r.haySumas)
                r.primeraSumaX = x;
            r.haySumas = true;
        }
        r.columnas << col;
        x += col.ancho;
    }
    return r;
}

BandasRegistradas RegistrarBandas(const ReportLayout &L, const CamposConsulta &campos,
                                  const ColumnasHoja &cols)
{
    Registro r(L, campos, cols.agregados);
    for (const auto &g : L.grupos) {
        // Each group's key field gets its slot before any band line, so deGrupo[level] is the slot
        // cerrarGrupos compares between rows.
        r.resultado().ranuras.deGrupo << r.ranura(g.campo);
        r.banda(g.encabezado);
        r.banda(g.pie);
    }
    r.banda(L.encabezadoReporte);
    r.banda(L.encabezadoPagina);
    r.banda(L.piePagina);
    r.banda(L.pieReporte);
    // Comes last, because it needs the foot's sums that banda(pieReporte) has just registered.
    r.porValor(cols);
    for (int g = 0; g < L.grupos.size(); ++g) {
        if (L.grupos.at(g).nuevaPagina) {
            // The first match is the outermost such group, because groups are listed from outside
            // in.
            r.resultado().nivelHojas = g;
            break;
        }
    }
    return std::move(r.resultado());
}

PlantillasFilas PlantillasDeFilas(const ReportLayout &L, const ColumnasHoja &cols, ReportPages &hojas)
{
    PlantillasFilas r;
    EstiloTexto normal, negrita;
    normal.tamano = negrita.tamano = L.letra;
    negrita.negrita = true;
    r.estiloDetalle = normal;
    const quint16 eNormal = hojas.estilo(normal), eNegrita = hojas.estilo(negrita);
    PlantillaFila detalle, titulos;
    detalle.tipo = PlantillaFila::Detalle;
    titulos.tipo = PlantillaFila::Titulos;
    for (int c = 0; c < L.columnas.size(); ++c) {
        const LayoutColumn &col = L.columnas.at(c);
        const ColumnaHoja &h = cols.columnas.at(c);
        // Text sits kRelleno inside each border. Example: a column at x 283.5 that is 1346 wide
        // gives cx 303.5 and cw 1306.
        const float cx = float(h.x + kRelleno), cw = float(h.ancho - 2 * kRelleno);
        const Alineacion a = alineacionDe(col.alineacion);
        detalle.celdas << CeldaFila{cx, cw, eNormal, a, qint16(c), col.ajustar};
        // Titles share the detail's positions and alignment but are bold, and they never wrap.
        titulos.celdas << CeldaFila{cx, cw, eNegrita, a, qint16(c)};
        r.hayAjuste = r.hayAjuste || col.ajustar;
    }
    // A row whose cells wrap grows by whole lines.
    if (r.hayAjuste)
        detalle.altoLinea = float(L.letra * kU * kInterlineado);
    r.detalle = hojas.plantilla(detalle);
    r.titulos = hojas.plantilla(titulos);
    return r;
}

std::optional<PlanReporte> ArmaPlan(const ReportLayout &L, const QList<QPair<QString, QString>> &formulas,
                                    const QDateTime &impreso, const QStringList &columnas, ReportPages &hojas,
                                    QString *error)
{
    // Fails before `hojas` is touched, so a refused layout leaves it as it was.
    std::optional<CamposConsulta> campos = LeerColumnas(L, columnas, error);
    if (!campos)
        return std::nullopt;
    const Hoja hoja = HojaDe(L);
    ColumnasHoja cols = UbicarColumnas(L, hoja, *campos);
    BandasRegistradas bandas = RegistrarBandas(L, *campos, cols);
    // The sheet and title go into `hojas` before PlantillasDeFilas adds its styles and templates
    // there. The title falls back to the layout's name.
    hojas.horizontal = hoja.horizontal;
    hojas.tamano = hoja.tamano;
    hojas.titulo = L.titulo.isEmpty() ? L.nombre : L.titulo;
    hojas.fuente = L.fuente;
    const PlantillasFilas filas = PlantillasDeFilas(L, cols, hojas);
    return PlanReporte{L,    formulas,        impreso,           std::move(*campos),
                       hoja, std::move(cols), std::move(bandas), filas};
}

} // namespace ArmadoPaginas
