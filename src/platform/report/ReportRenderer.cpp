/*
 * Lays out a report from a layout and a table of rows, then draws it page by page onto a painter,
 * a PDF or a printer, or writes it as HTML. `preparar` maps field names to data columns, computes
 * the page size, margins and column geometry, and registers every sum and distinct count the
 * templates use. It then runs the first pass, `maquetar`, which places band lines, detail rows and
 * sum rows on pages with fixed y positions and freezes the running totals as a `Foto` each time a
 * group closes. The second pass, `pintar`, draws one page's elements through a `Lienzo`
 * (`LienzoQt` over a `QPainter`, or `ReportPdf`), filling templates from a row and a snapshot.
 * `paginas`, the painting methods and `html` all read what `preparar` built, so it must succeed
 * first.
 */
#include "ReportRenderer.h"

#include "ReportPdf.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSet>

#include <cmath>
#include <map>

namespace {

// Coordinates are kept in tenths of a point. `pintarPaginaEnDispositivo` scales them back by
// dpi/72/kU, and the PDF page size is the page divided by kU.
constexpr double kU = 10.0;                  // drawing units per point
constexpr double kInterlineado = 1.3;        // line height / font size
constexpr double kRelleno = 2.0 * kU;        // inner padding of a column

// Converts millimetres to drawing units as mm·72/25.4 points times kU; for example, 10 mm is about
// 28.35 pt, or 283.5 units.
double mmAU(double mm)
{
    return mm * 72.0 / 25.4 * kU;
}

// Text widths from a per-character table: measuring every cell through the shaper costs more than
// the rest of a long report.
class Medidor
{
public:
    // Measures the first 256 code units once, covering Latin-1, so that most text is summed from
    // the array without calling the font metrics.
    explicit Medidor(const QFont &f) : m_fm(f)
    {
        for (int i = 0; i < 256; ++i)
            m_anchos[i] = m_fm.horizontalAdvance(QChar(i));
    }

    // Adds up per-character advances, which leaves out kerning and shaping; the fonts built by
    // `LienzoQt` turn both off. An empty string measures 0.
    double ancho(const QString &s) const
    {
        double w = 0;
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u < 256) {
                w += m_anchos[u];
            } else {
                // Characters above 255 are measured on first use and cached in `m_otros`, which is
                // mutable so that `ancho` can stay const.
                auto it = m_otros.find(u);
                if (it == m_otros.end())
                    it = m_otros.insert(u, m_fm.horizontalAdvance(c));
                w += *it;
            }
        }
        return w;
    }

    double ascent() const { return m_fm.ascent(); }
    double altura() const { return m_fm.height(); }

private:
    QFontMetricsF m_fm;
    double m_anchos[256];
    mutable QHash<char16_t, double> m_otros;
};

// The screen and printers: Qt's painter with the layout's font.
class LienzoQt : public Lienzo
{
public:
    // The painter is borrowed for the life of this object; fonts are created lazily per style from
    // `familia`.
    LienzoQt(QPainter &p, const QString &familia) : m_p(p), m_familia(familia)
    {
        m_p.setPen(Qt::black);
    }

    double ancho(const QString &texto, const EstiloTexto &e) override { return fuente(e).medidor->ancho(texto); }
    double ascenso(const EstiloTexto &e) override { return fuente(e).medidor->ascent(); }
    double altura(const EstiloTexto &e) override { return fuente(e).medidor->altura(); }

    // The font is switched only when the style differs from the last one drawn. `m_actual` points
    // into `m_fuentes`, whose `std::map` nodes keep their address as more fonts are added.
    void texto(double x, double base, const QString &texto, const EstiloTexto &e) override
    {
        const Fuente &f = fuente(e);
        if (&f != m_actual) {
            m_p.setFont(f.font);
            m_actual = &f;
        }
        m_p.drawText(QPointF(x, base), texto);
    }

    // Sets a pen of the requested width for the line, then goes back to a plain black pen so that
    // the text that follows is not drawn with it.
    void linea(double x1, double y1, double x2, double y2, double grosor) override
    {
        m_p.setPen(QPen(Qt::black, grosor));
        m_p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        m_p.setPen(Qt::black);
    }

    void imagen(const QRectF &destino, const QImage &imagen) override { m_p.drawImage(destino, imagen); }

private:
    struct Fuente
    {
        QFont font;
        std::unique_ptr<Medidor> medidor;
    };

    // The cache key packs the size in tenths times 4 plus two style bits; for example, 9.5 pt
    // bold, not italic, gives 95·4+2 = 382. Sizes that differ by less than a tenth share a font.
    // The pixel size is the size times kU, rounded and at least 1, because one unit is a tenth of
    // a point.
    const Fuente &fuente(const EstiloTexto &e)
    {
        const int clave = int(e.tamano * 10) * 4 + (e.negrita ? 2 : 0) + (e.cursiva ? 1 : 0);
        auto it = m_fuentes.find(clave);
        if (it == m_fuentes.end()) {
            Fuente f;
            f.font = QFont(m_familia);
            f.font.setPixelSize(qMax(1, int(std::lround(e.tamano * kU))));
            f.font.setBold(e.negrita);
            f.font.setItalic(e.cursiva);
            f.font.setHintingPreference(QFont::PreferNoHinting);
            f.font.setKerning(false);
            // No ligatures: "fi" must stay two letters for whoever reads the text back from a PDF.
            f.font.setStyleStrategy(QFont::PreferNoShaping);
            f.medidor = std::make_unique<Medidor>(f.font);
            it = m_fuentes.emplace(clave, std::move(f)).first;
        }
        return it->second;
    }

    QPainter &m_p;
    QString m_familia;
    std::map<int, Fuente> m_fuentes;
    const Fuente *m_actual = nullptr;
};

// A frozen copy of an accumulator at the moment a group closes: its sums, its row count and, for
// each distinct-count field, how many different values it saw.
struct Foto
{
    QVector<double> sumas;
    qint64 cuenta = 0;
    QVector<qint64> distintos;
};

// Running totals for one group level, or for the whole report in the extra last slot that
// `maquetar` keeps.
struct Acumulador
{
    QVector<double> sumas;
    QVector<QSet<QString>> vistos;     // keys already summed, per sum with keys
    qint64 cuenta = 0;
    QVector<QSet<QString>> distintos;

    // Sizes the vectors to the current number of sums and distinct fields. `acumular` indexes them
    // by those numbers, so this must run after `preparar` has registered them all.
    void reiniciar(int nSumas, int nDistintos)
    {
        sumas.fill(0, nSumas);
        vistos = QVector<QSet<QString>>(nSumas);
        cuenta = 0;
        distintos = QVector<QSet<QString>>(nDistintos);
    }
    Foto foto() const
    {
        Foto f;
        f.sumas = sumas;
        f.cuenta = cuenta;
        f.distintos.reserve(distintos.size());
        for (const auto &s : distintos)
            f.distintos << s.size();
        return f;
    }
};

// One item placed by the first pass, with its page and top y. `fila` is the row its templates
// read, and `foto` indexes `fotos`, where -1 means the grand total when evaluated. For
// `SumasGrupo`, `linea` is the group footer's first line, or null.
struct Elemento
{
    enum Tipo { LineaBanda, Detalle, SumasGrupo, SumasTotal };
    Tipo tipo = LineaBanda;
    const LayoutLine *linea = nullptr;
    int fila = -1;
    int foto = -1;
    int pagina = 0;
    double y = 0;
};

// The data column of a summed field and its key columns. With keys, a row adds to the sum only if
// its key combination has not been seen yet in the current group.
struct SumaCampo
{
    int indice = -1;
    QVector<int> claves;
};

// Joins the key values, each trimmed, upper-cased and followed by the 0x1f separator. "A"+"BC" and
// "AB"+"C" therefore differ, while " ab" and "AB" count as the same key.
QString valorClave(const QVector<QVariant> &fila, const QVector<int> &claves)
{
    QString k;
    for (int c : claves) {
        k += fila.at(c).toString().trimmed().toUpper();
        k += QChar(0x1f);
    }
    return k;
}

} // namespace

// A linear, case-insensitive search in which the first matching column wins; returns -1 when no
// column matches.
int ReportData::indice(const QString &campo) const
{
    for (int i = 0; i < columnas.size(); ++i) {
        if (columnas.at(i).compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Searches from the end, so the last formula with a given name wins over earlier duplicates;
// returns an empty text when none matches.
QString ReportData::formula(const QString &nombre) const
{
    for (int i = int(formulas.size()) - 1; i >= 0; --i) {
        if (formulas.at(i).first.compare(nombre, Qt::CaseInsensitive) == 0)
            return formulas.at(i).second;
    }
    return QString();
}

// Holds all of the renderer's state. The layout and the data are held by reference and must
// outlive the renderer; `Elemento::linea` also points into the layout.
struct ReportRenderer::Datos
{
    const ReportLayout &layout;
    const ReportData &data;

    QHash<QString, int> indices;              // field name upper -> column of the data
    QVector<int> colIndice;                   // per layout column
    QVector<int> colSuma;                     // per layout column: sum number or -1
    QVector<double> colX, colAncho;           // geometry
    QVector<int> grupoIndice;
    QVector<SumaCampo> sumas;
    QHash<QString, int> sumaDeCampo;          // field upper -> sum number
    QVector<int> distintos;
    QHash<QString, int> distintoDeCampo;
    bool haySumas = false;
    double primeraSumaX = 0;

    QVector<Elemento> elementos;
    QVector<int> inicioPagina;                // first element of each page
    QVector<Foto> fotos;
    int fotoTotal = -1;

    QSizeF pagina;
    double margen = 0;
    double altoEncPag = 0, altoEncRep = 0, altoPiePag = 0, altoTitulos = 0;

    // A line's own size, or the report's font size when the line has none (zero or less).
    double tamanoDe(const LayoutLine &l) const { return l.tamano > 0 ? l.tamano : layout.letra; }
    double altoFila() const { return layout.letra * kU * kInterlineado; }

    // Heights in units. A text line is size·kU·1.3, so a 10 pt line is 130. A rule is 0.6 of the
    // report font. A space is its mm height, or one row when it has none. An image is its mm
    // height plus one point above and below.
    double altoLinea(const LayoutLine &l) const
    {
        switch (l.tipo) {
        case LayoutLine::Texto: return tamanoDe(l) * kU * kInterlineado;
        case LayoutLine::Raya: return layout.letra * kU * 0.6;
        case LayoutLine::Espacio: return l.altoMm > 0 ? mmAU(l.altoMm) : altoFila();
        case LayoutLine::Imagen: return mmAU(l.altoMm) + 2 * kU;
        }
        return altoFila();
    }

    double altoBanda(const QList<LayoutLine> &b) const
    {
        double h = 0;
        for (const auto &l : b)
            h += altoLinea(l);
        return h;
    }

    // Checks a field against the uppercased column names built in `preparar`; the error names the
    // layout and the field.
    bool resolver(const QString &campo, QString *error)
    {
        if (indices.contains(campo.toUpper()))
            return true;
        *error = QStringLiteral("El diseño de reporte %1 usa el campo %2, que su consulta no devuelve.")
                     .arg(layout.nombre, campo);
        return false;
    }

    int indice(const QString &campo) const { return indices.value(campo.toUpper(), -1); }

    // Keeps one sum per field name, ignoring case, and a repeated request returns the existing
    // number with its first keys. Columns are registered before templates in `preparar`, so a
    // column's `sumaPor` keys apply to template sums of the same field.
    int agregarSuma(const QString &campo, const QStringList &claves)
    {
        const QString k = campo.toUpper();
        if (sumaDeCampo.contains(k))
            return sumaDeCampo.value(k);
        SumaCampo s;
        s.indice = indice(campo);
        for (const auto &c : claves)
            s.claves << indice(c);
        sumas << s;
        sumaDeCampo.insert(k, int(sumas.size()) - 1);
        return int(sumas.size()) - 1;
    }

    // Template sums are registered without keys. Distinct counts are also kept one per field name,
    // ignoring case.
    void registrarTemplate(const Template &t)
    {
        for (const auto &p : t) {
            if (p.tipo == TemplatePart::Suma)
                agregarSuma(p.texto, {});
            else if (p.tipo == TemplatePart::Distintos && !distintoDeCampo.contains(p.texto.toUpper())) {
                distintos << indice(p.texto);
                distintoDeCampo.insert(p.texto.toUpper(), int(distintos.size()) - 1);
            }
        }
    }
    void registrarBanda(const QList<LayoutLine> &b)
    {
        for (const auto &l : b) {
            registrarTemplate(l.izquierda);
            registrarTemplate(l.centro);
            registrarTemplate(l.derecha);
        }
    }

    // --- First pass -------------------------------------------------------------------------------

    double yActual = 0;
    // Starts at -1 so that the first `nuevaPagina` opens page 0.
    int paginaActual = -1;

    // The top of the content area: the margin, the page header, the report header on page 0 only,
    // and the column titles.
    double arriba(int p) const { return margen + altoEncPag + (p == 0 ? altoEncRep : 0) + altoTitulos; }
    double abajo() const { return pagina.height() - margen - altoPiePag; }

    // Records the index of the next element as this page's first, which is how `pintar` later
    // finds each page's slice of `elementos`.
    void nuevaPagina()
    {
        ++paginaActual;
        inicioPagina << int(elementos.size());
        yActual = arriba(paginaActual);
    }

    // Breaks to a new page only when the item does not fit and the page already holds something
    // below its top. An item taller than an empty page is therefore placed anyway instead of
    // breaking pages without end.
    void colocar(Elemento e, double alto)
    {
        if (yActual + alto > abajo() && yActual > arriba(paginaActual))
            nuevaPagina();
        e.pagina = paginaActual;
        e.y = yActual;
        yActual += alto;
        elementos << e;
    }

    // Each line is placed on its own, so a band can split across pages.
    void colocarBanda(const QList<LayoutLine> &b, int fila, int foto)
    {
        for (const auto &l : b) {
            Elemento e;
            e.linea = &l;
            e.fila = fila;
            e.foto = foto;
            colocar(e, altoLinea(l));
        }
    }

    double altoSumas() const { return altoFila() + 2 * kU; }

    // The snapshot is taken before the reset, so the footer shows the totals of the group that
    // just ended. With sums, the first footer line shares the sums row, whose height is the larger
    // of the two; the other footer lines follow as plain band lines.
    void cerrarGrupo(int nivel, int fila, Acumulador &a)
    {
        const LayoutGroup &g = layout.grupos.at(nivel);
        fotos << a.foto();
        const int foto = int(fotos.size()) - 1;
        int desde = 0;
        if (g.sumas && haySumas) {
            Elemento e;
            e.tipo = Elemento::SumasGrupo;
            e.linea = g.pie.isEmpty() ? nullptr : &g.pie.first();
            e.fila = fila;
            e.foto = foto;
            colocar(e, qMax(altoSumas(), e.linea ? altoLinea(*e.linea) : 0.0));
            desde = 1;
        }
        for (int i = desde; i < g.pie.size(); ++i) {
            Elemento e;
            e.linea = &g.pie.at(i);
            e.fila = fila;
            e.foto = foto;
            colocar(e, altoLinea(g.pie.at(i)));
        }
        a.reiniciar(int(sumas.size()), int(distintos.size()));
    }

    // Keyed sums skip rows whose key was already counted in this accumulator. Every row adds 1 to
    // `cuenta` and its trimmed, upper-cased value to each distinct set.
    void acumular(int fila, Acumulador &a)
    {
        const auto &f = data.filas.at(fila);
        for (int s = 0; s < sumas.size(); ++s) {
            const SumaCampo &sc = sumas.at(s);
            if (!sc.claves.isEmpty()) {
                const QString k = valorClave(f, sc.claves);
                if (a.vistos[s].contains(k))
                    continue;
                a.vistos[s].insert(k);
            }
            a.sumas[s] += f.at(sc.indice).toDouble();
        }
        ++a.cuenta;
        for (int i = 0; i < distintos.size(); ++i)
            a.distintos[i].insert(f.at(distintos.at(i)).toString().trimmed().toUpper());
    }

    // Finds group breaks by comparing each row with the one before it, so a change at any position
    // opens a new group; rows repeat groups unless they arrive sorted by the group fields.
    void maquetar()
    {
        const int niveles = int(layout.grupos.size());
        // One accumulator per group level plus a last one for the whole report; every row goes
        // into all of them.
        QVector<Acumulador> acum(niveles + 1);
        for (auto &a : acum)
            a.reiniciar(int(sumas.size()), int(distintos.size()));
        nuevaPagina();
        int anterior = -1;
        const int nFilas = int(data.filas.size());
        for (int r = 0; r < nFilas; ++r) {
            const auto &fila = data.filas.at(r);
            // `cambia` is the outermost level whose value changed, and `niveles` means no change.
            // The first row opens every level.
            int cambia = niveles;
            if (anterior < 0) {
                cambia = 0;
            } else {
                const auto &previa = data.filas.at(anterior);
                for (int l = 0; l < niveles; ++l) {
                    // An exact `QVariant` comparison, unlike the sum keys, which trim and ignore
                    // case.
                    if (fila.at(grupoIndice.at(l)) != previa.at(grupoIndice.at(l))) {
                        cambia = l;
                        break;
                    }
                }
                // Closes from the innermost level out to the changed one, passing the previous row
                // so that footer fields show the values of the group that closed.
                for (int l = niveles - 1; l >= cambia; --l)
                    cerrarGrupo(l, anterior, acum[l]);
            }
            if (cambia < niveles) {
                // Group headers stay with their first detail line.
                double alto = layout.mostrarDetalle ? altoFila() : 0;
                bool salto = false;
                for (int l = cambia; l < niveles; ++l) {
                    alto += altoBanda(layout.grupos.at(l).encabezado);
                    salto = salto || (layout.grupos.at(l).nuevaPagina && anterior >= 0);
                }
                // Breaks the page before the headers if an opening group asks for a new page
                // (never for the first row) or if the headers plus one detail row do not fit,
                // unless the page is still empty.
                if ((salto || yActual + alto > abajo()) && yActual > arriba(paginaActual))
                    nuevaPagina();
                for (int l = cambia; l < niveles; ++l)
                    colocarBanda(layout.grupos.at(l).encabezado, r, -1);
            }
            for (auto &a : acum)
                acumular(r, a);
            if (layout.mostrarDetalle) {
                Elemento e;
                e.tipo = Elemento::Detalle;
                e.fila = r;
                colocar(e, altoFila());
            }
            anterior = r;
        }
        // Closes every level at the end, but only if there was at least one row.
        if (anterior >= 0) {
            for (int l = niveles - 1; l >= 0; --l)
                cerrarGrupo(l, anterior, acum[l]);
        }
        // The total snapshot is taken even with no rows, so `fotoTotal` is valid for every header
        // and footer.
        fotos << acum[niveles].foto();
        fotoTotal = int(fotos.size()) - 1;
        // The grand-total row appears only when some column sums and the layout has a total label.
        if (haySumas && !layout.textoTotal.isEmpty()) {
            Elemento e;
            e.tipo = Elemento::SumasTotal;
            e.fila = anterior;
            e.foto = fotoTotal;
            colocar(e, altoSumas() + 2 * kU);
        }
        // The report footer reads the last row, or -1 when there are none, in which case field
        // parts come out empty.
        colocarBanda(layout.pieReporte, anterior, fotoTotal);
    }

    // --- Values -----------------------------------------------------------------------------------

    QString formatoSuma(int suma, const QString &formato) const
    {
        if (!formato.isEmpty())
            return formato;
        for (int c = 0; c < layout.columnas.size(); ++c) {
            if (colSuma.at(c) == suma && !layout.columnas.at(c).formato.isEmpty())
                return layout.columnas.at(c).formato;
        }
        return QStringLiteral("numero2");
    }

    // With `fila` -1, field parts stay empty. Page numbers are shown 1-based. Sums and distinct
    // counts are found by their uppercased field name in the chosen snapshot.
    QString evaluar(const Template &t, int fila, int foto, int pagina, int totalPaginas) const
    {
        QString out;
        // `fotoTotal` is set by `maquetar`, which always runs before any evaluation.
        const Foto &f = fotos.at(foto >= 0 ? foto : fotoTotal);
        for (const auto &p : t) {
            switch (p.tipo) {
            case TemplatePart::Literal: out += p.texto; break;
            case TemplatePart::Campo:
                if (fila >= 0)
                    out += FormatoValor(data.filas.at(fila).at(indice(p.texto)), p.formato);
                break;
            case TemplatePart::Formula: out += data.formula(p.texto); break;
            case TemplatePart::Pagina: out += QString::number(pagina + 1); break;
            case TemplatePart::Paginas: out += QString::number(totalPaginas); break;
            case TemplatePart::FechaImpresion: out += data.impreso.toString(QStringLiteral("dd/MM/yyyy")); break;
            case TemplatePart::HoraImpresion: out += data.impreso.toString(QStringLiteral("HH:mm")); break;
            case TemplatePart::Suma: {
                const int s = sumaDeCampo.value(p.texto.toUpper());
                out += FormatoValor(f.sumas.value(s), formatoSuma(s, p.formato));
                break;
            }
            case TemplatePart::Cuenta: out += FormatoValor(f.cuenta, p.formato.isEmpty() ? QStringLiteral("numero") : p.formato); break;
            case TemplatePart::Distintos:
                out += FormatoValor(f.distintos.value(distintoDeCampo.value(p.texto.toUpper())),
                                    p.formato.isEmpty() ? QStringLiteral("numero") : p.formato);
                break;
            }
        }
        return out;
    }

    // --- Second pass ------------------------------------------------------------------------------

    EstiloTexto estilo(double tamano, bool negrita = false, bool cursiva = false) const
    {
        EstiloTexto e;
        e.tamano = tamano;
        e.negrita = negrita;
        e.cursiva = cursiva;
        return e;
    }

    // Clips the text to the width with `recortar`, right-aligns it at x+ancho−w or centres it, and
    // centres it vertically: base = y + (alto − height)/2 + ascent. For example, with alto 130, a
    // height of 120 and an ascent of 95, the baseline is y+100.
    void texto(Lienzo &l, const EstiloTexto &e, const QString &s, double x, double ancho, double y, double alto,
               Qt::Alignment al) const
    {
        if (s.isEmpty() || ancho <= 0)
            return;
        const QString r = l.recortar(s, ancho, e);
        if (r.isEmpty())
            return;
        double xx = x;
        if (al & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double w = l.ancho(r, e);
            xx = (al & Qt::AlignRight) ? x + ancho - w : x + (ancho - w) / 2;
        }
        const double base = y + (alto - l.altura(e)) / 2 + l.ascenso(e);
        l.texto(xx, base, r, e);
    }

    void raya(Lienzo &l, double x1, double x2, double y, double grosor = 0.5) const
    {
        l.linea(x1, y, x2, y, grosor * kU);
    }

    // The left, centre and right parts are each aligned within the full width between the margins.
    // Spaces draw nothing, and a rule is drawn halfway down its height.
    void pintarLinea(Lienzo &lz, const LayoutLine &l, double y, int fila, int foto, int pagina, int total) const
    {
        const double x = margen;
        const double ancho = pagina_ancho() - 2 * margen;
        const double alto = altoLinea(l);
        switch (l.tipo) {
        case LayoutLine::Espacio: return;
        case LayoutLine::Raya: raya(lz, x, x + ancho, y + alto / 2); return;
        case LayoutLine::Imagen: {
            const int i = indice(l.campoImagen);
            if (fila < 0 || i < 0)
                return;
            // The image is decoded from the row's bytes on every paint, and data that does not
            // decode draws nothing. Its width follows the aspect ratio and is capped at the
            // content width.
            const QImage img = QImage::fromData(data.filas.at(fila).at(i).toByteArray());
            if (img.isNull())
                return;
            const double h = mmAU(l.altoMm);
            const double w = h * img.width() / qMax(1, img.height());
            lz.imagen(QRectF(x, y + kU, qMin(w, ancho), h), img);
            return;
        }
        case LayoutLine::Texto: break;
        }
        const EstiloTexto e = estilo(tamanoDe(l), l.negrita, l.cursiva);
        texto(lz, e, evaluar(l.izquierda, fila, foto, pagina, total), x, ancho, y, alto, Qt::AlignLeft);
        texto(lz, e, evaluar(l.centro, fila, foto, pagina, total), x, ancho, y, alto, Qt::AlignHCenter);
        texto(lz, e, evaluar(l.derecha, fila, foto, pagina, total), x, ancho, y, alto, Qt::AlignRight);
    }

    double pagina_ancho() const { return pagina.width(); }

    // Draws a group or grand-total sums row. The total gets a 2kU gap above it and a full-width
    // rule, while a group row gets thin rules over the summed columns only. The label sits left of
    // the first summed column, and each sum is drawn in its column with that column's alignment.
    void pintarSumas(Lienzo &lz, const Elemento &e, int pagina, int total) const
    {
        const bool esTotal = e.tipo == Elemento::SumasTotal;
        const LayoutLine *l = e.linea;
        const EstiloTexto est = estilo(l ? tamanoDe(*l) : layout.letra, esTotal || !l || l->negrita, l && l->cursiva);
        const double alto = esTotal ? altoSumas() + 2 * kU : qMax(altoSumas(), l ? altoLinea(*l) : 0.0);
        const double y = e.y + (esTotal ? 2 * kU : 0);
        // A thin rule over the summed columns; a full one over the grand total.
        if (esTotal) {
            raya(lz, margen, pagina_ancho() - margen, y + kU, 0.8);
        } else {
            for (int c = 0; c < layout.columnas.size(); ++c) {
                if (colSuma.at(c) >= 0)
                    raya(lz, colX.at(c) + kRelleno, colX.at(c) + colAncho.at(c) - kRelleno, y + kU, 0.3);
            }
        }
        // Leaves out the rule strip and, for the total, the gap. With a 10 pt font, `altoSumas` is
        // 130+20 = 150, so a group row's text height is 130, exactly one row.
        const double altoTexto = alto - (esTotal ? 2 * kU : 0) - 2 * kU;
        const double yTexto = y + 2 * kU;
        const QString etiqueta = esTotal ? layout.textoTotal
                                         : (l ? evaluar(l->izquierda, e.fila, e.foto, pagina, total) : QString());
        texto(lz, est, etiqueta, margen + kRelleno, primeraSumaX - margen - 2 * kRelleno, yTexto, altoTexto,
              Qt::AlignLeft);
        // Both `SumasGrupo` and `SumasTotal` elements carry a snapshot index of zero or more, so
        // this lookup is direct, with no -1 mapping.
        const Foto &foto = fotos.at(e.foto);
        for (int c = 0; c < layout.columnas.size(); ++c) {
            const int s = colSuma.at(c);
            if (s < 0)
                continue;
            const LayoutColumn &col = layout.columnas.at(c);
            texto(lz, est, FormatoValor(foto.sumas.at(s), formatoSuma(s, col.formato)), colX.at(c) + kRelleno,
                  colAncho.at(c) - 2 * kRelleno, yTexto, altoTexto, col.alineacion);
        }
        if (l && !esTotal) {
            texto(lz, est, evaluar(l->centro, e.fila, e.foto, pagina, total), margen, pagina_ancho() - 2 * margen,
                  yTexto, altoTexto, Qt::AlignHCenter);
            texto(lz, est, evaluar(l->derecha, e.fila, e.foto, pagina, total), margen, pagina_ancho() - 2 * margen,
                  yTexto, altoTexto, Qt::AlignRight);
        }
    }

    // Each layout column shows its data column through `colIndice`, which `preparar` filled after
    // checking that every used field exists.
    void pintarDetalle(Lienzo &lz, int fila, double y) const
    {
        const EstiloTexto e = estilo(layout.letra);
        const auto &valores = data.filas.at(fila);
        for (int c = 0; c < layout.columnas.size(); ++c) {
            const LayoutColumn &col = layout.columnas.at(c);
            texto(lz, e, FormatoValor(valores.at(colIndice.at(c)), col.formato), colX.at(c) + kRelleno,
                  colAncho.at(c) - 2 * kRelleno, y, altoFila(), col.alineacion);
        }
    }

    // Titles are bold, with a rule one point below the row, inside the altoFila+3kU that
    // `altoTitulos` reserves.
    void pintarTitulos(Lienzo &lz, double y) const
    {
        const EstiloTexto e = estilo(layout.letra, true);
        for (int c = 0; c < layout.columnas.size(); ++c) {
            const LayoutColumn &col = layout.columnas.at(c);
            texto(lz, e, col.titulo, colX.at(c) + kRelleno, colAncho.at(c) - 2 * kRelleno, y, altoFila(),
                  col.alineacion);
        }
        raya(lz, margen, pagina_ancho() - margen, y + altoFila() + kU);
    }

    // The page header, the report header (page 0 only) and the page footer are drawn fresh on each
    // page from the first row and the grand-total snapshot. The body is the slice of `elementos`
    // between this page's start and the next page's.
    void pintar(Lienzo &lz, int pag) const
    {
        const int total = int(inicioPagina.size());
        const int primera = data.filas.isEmpty() ? -1 : 0;
        double y = margen;
        for (const auto &l : layout.encabezadoPagina) {
            pintarLinea(lz, l, y, primera, fotoTotal, pag, total);
            y += altoLinea(l);
        }
        if (pag == 0) {
            for (const auto &l : layout.encabezadoReporte) {
                pintarLinea(lz, l, y, primera, fotoTotal, pag, total);
                y += altoLinea(l);
            }
        }
        pintarTitulos(lz, y);
        // A page index with no entry gives an empty range.
        const int desde = inicioPagina.value(pag, int(elementos.size()));
        const int hasta = pag + 1 < inicioPagina.size() ? inicioPagina.at(pag + 1) : int(elementos.size());
        for (int i = desde; i < hasta; ++i) {
            const Elemento &e = elementos.at(i);
            switch (e.tipo) {
            case Elemento::Detalle: pintarDetalle(lz, e.fila, e.y); break;
            case Elemento::LineaBanda: pintarLinea(lz, *e.linea, e.y, e.fila, e.foto, pag, total); break;
            case Elemento::SumasGrupo:
            case Elemento::SumasTotal: pintarSumas(lz, e, pag, total); break;
            }
        }
        // The page footer starts at the bottom limit used by the first pass, so it never overlaps
        // placed elements.
        y = abajo();
        for (const auto &l : layout.piePagina) {
            pintarLinea(lz, l, y, primera, fotoTotal, pag, total);
            y += altoLinea(l);
        }
    }
};

ReportRenderer::ReportRenderer(const ReportLayout &layout, const ReportData &data)
    : d(std::make_unique<Datos>(layout, data))
{
}

ReportRenderer::~ReportRenderer() = default;

// A4 in the layout's orientation, with zero margins in points; the layout's own margin is applied
// while drawing.
QPageLayout ReportRenderer::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       d->layout.horizontal ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

QSizeF ReportRenderer::tamanoPagina() const
{
    return d->pagina;
}

int ReportRenderer::paginas() const
{
    return int(d->inicioPagina.size());
}

// Rebuilds the column map, checks the fields and the data, computes the geometry and runs the
// first pass. On failure it returns false with a Spanish message in *error.
bool ReportRenderer::preparar(QString *error)
{
    const ReportLayout &L = d->layout;
    d->indices.clear();
    // When names repeat, the first column with a given name wins.
    for (int i = 0; i < d->data.columnas.size(); ++i) {
        const QString k = d->data.columnas.at(i).toUpper();
        if (!d->indices.contains(k))
            d->indices.insert(k, i);
    }
    for (const QString &c : L.camposUsados()) {
        if (!d->resolver(c, error))
            return false;
    }
    // Every row must have exactly one value per column, because the later code indexes rows with
    // `at()`.
    for (const auto &f : d->data.filas) {
        if (f.size() != d->data.columnas.size()) {
            *error = QStringLiteral("Los datos del reporte %1 están dañados.").arg(L.nombre);
            return false;
        }
    }
    // The page in units: A4 portrait, about 595 × 842 pt, becomes about 5953 × 8419.
    const QSizeF pt = pageLayout().fullRect(QPageLayout::Point).size();
    d->pagina = QSizeF(pt.width() * kU, pt.height() * kU);
    d->margen = mmAU(L.margenMm);

    d->colIndice.clear();
    d->colSuma.clear();
    d->colX.clear();
    d->colAncho.clear();
    double pesos = 0;
    for (const auto &c : L.columnas)
        pesos += c.ancho;
    // Column widths share the usable width by weight. With a width of 5953 and 10 mm margins, the
    // usable width is about 5386, and weights 1, 2, 1 give about 1346.5, 2693 and 1346.5.
    const double util = d->pagina.width() - 2 * d->margen;
    double x = d->margen;
    d->haySumas = false;
    // Without any summed column, the label area of a sums row would reach the right margin.
    d->primeraSumaX = d->pagina.width() - d->margen;
    for (const auto &c : L.columnas) {
        const double w = util * c.ancho / pesos;
        d->colIndice << d->indice(c.campo);
        d->colX << x;
        d->colAncho << w;
        if (c.suma) {
            d->colSuma << d->agregarSuma(c.campo, c.sumaPor);
            if (!d->haySumas)
                d->primeraSumaX = x;
            d->haySumas = true;
        } else {
            d->colSuma << -1;
        }
        x += w;
    }
    d->grupoIndice.clear();
    for (const auto &g : L.grupos) {
        d->grupoIndice << d->indice(g.campo);
        d->registrarBanda(g.encabezado);
        d->registrarBanda(g.pie);
    }
    d->registrarBanda(L.encabezadoReporte);
    d->registrarBanda(L.encabezadoPagina);
    d->registrarBanda(L.piePagina);
    d->registrarBanda(L.pieReporte);

    d->altoEncPag = d->altoBanda(L.encabezadoPagina);
    d->altoEncRep = d->altoBanda(L.encabezadoReporte);
    d->altoPiePag = d->altoBanda(L.piePagina);
    d->altoTitulos = d->altoFila() + 3 * kU;
    // Requires room for at least one detail row below all the headers on page 0, which has the
    // tallest top.
    if (d->arriba(0) + d->altoFila() > d->abajo()) {
        *error = QStringLiteral("Los encabezados del reporte %1 no dejan lugar en la hoja.").arg(L.nombre);
        return false;
    }
    // Clears the previous pass so that a second call to `preparar` lays the report out again from
    // scratch.
    d->elementos.clear();
    d->inicioPagina.clear();
    d->fotos.clear();
    d->paginaActual = -1;
    d->maquetar();
    return true;
}

// Pages out of range draw nothing. The painter's state is saved and restored, so the caller's pen,
// font and transform survive. The painter must already map drawing units.
void ReportRenderer::pintarPagina(QPainter &painter, int pagina) const
{
    if (pagina < 0 || pagina >= paginas())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    LienzoQt lienzo(painter, d->layout.fuente);
    d->pintar(lienzo, pagina);
    painter.restore();
}

// The scale is device pixels per point (dpi/72) divided by kU; at 300 dpi it is about 0.4167, so
// 10 units, or one point, become about 4.17 pixels.
void ReportRenderer::pintarPaginaEnDispositivo(QPainter &painter, int pagina, double dpi) const
{
    painter.save();
    const double escala = dpi / 72.0 / kU;
    painter.scale(escala, escala);
    pintarPagina(painter, pagina);
    painter.restore();
}

// The PDF page is sized in points, which is the page divided by kU. Each page is opened with
// `nuevaPagina` and then painted through `ReportPdf` as the `Lienzo`.
bool ReportRenderer::escribirPdf(const QString &ruta, QString *error) const
{
    ReportPdf pdf;
    if (!pdf.abrir(ruta, d->pagina / kU, d->layout.titulo.isEmpty() ? d->layout.nombre : d->layout.titulo, error))
        return false;
    for (int i = 0; i < paginas(); ++i) {
        pdf.nuevaPagina();
        d->pintar(pdf, i);
    }
    return pdf.cerrar(error);
}

// Sends every page, or the range chosen in the printer's settings, scaled to the printer's
// resolution. It fails only if the painter cannot begin on the printer.
bool ReportRenderer::imprimir(QPrinter &printer, QString *error) const
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout());
    if (printer.docName().isEmpty())
        printer.setDocName(d->layout.titulo.isEmpty() ? d->layout.nombre : d->layout.titulo);
    QPainter p;
    if (!p.begin(&printer)) {
        *error = QStringLiteral("No se pudo imprimir en la impresora %1.").arg(printer.printerName());
        return false;
    }
    // The printer's resolution maps our points; page ranges chosen in a print dialog are honoured.
    int desde = 0, hasta = paginas() - 1;
    // The dialog's pages are 1-based, and 0 means none was chosen. The end is capped at the last
    // page, so a range that starts past it prints nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        desde = printer.fromPage() - 1;
        hasta = qMin(hasta, printer.toPage() - 1);
    }
    for (int i = desde; i <= hasta; ++i) {
        if (i > desde)
            printer.newPage();
        pintarPaginaEnDispositivo(p, i, printer.resolution());
    }
    p.end();
    return true;
}

// Writes the whole report as one HTML table with no pages: the headers appear once, page footers
// are left out, and page numbers evaluate as 1 of 1.
QString ReportRenderer::html() const
{
    const ReportLayout &L = d->layout;
    const int nCol = int(L.columnas.size());
    QString h;
    h.reserve(256 + int(d->elementos.size()) * 120);
    auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    auto alin = [](Qt::Alignment a) {
        return (a & Qt::AlignRight) ? QStringLiteral(" class=\"d\"")
               : (a & Qt::AlignHCenter) ? QStringLiteral(" class=\"c\"")
                                        : QString();
    };
    // Rules become `<hr>` rows; spaces and images become blank rows. A text line's non-empty parts
    // are escaped and joined with spaced non-breaking spaces.
    auto linea = [&](const LayoutLine &l, int fila, int foto, const QString &etiqueta) {
        if (l.tipo == LayoutLine::Raya)
            return QStringLiteral("<tr><td colspan=\"%1\"><hr></td></tr>\n").arg(nCol);
        if (l.tipo != LayoutLine::Texto)
            return QStringLiteral("<tr><td colspan=\"%1\">&nbsp;</td></tr>\n").arg(nCol);
        const QString estilo = l.negrita ? QStringLiteral(" class=\"n\"") : QString();
        QStringList partes;
        for (const Template *t : {&l.izquierda, &l.centro, &l.derecha}) {
            const QString v = d->evaluar(*t, fila, foto, 0, 1);
            if (!v.isEmpty())
                partes << esc(v);
        }
        return QStringLiteral("<tr%1><td colspan=\"%2\">%3</td></tr>\n")
            .arg(estilo)
            .arg(nCol)
            .arg(etiqueta + partes.join(QStringLiteral(" &nbsp; ")));
    };
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n")
             .arg(esc(L.titulo.isEmpty() ? L.nombre : L.titulo));
    h += QStringLiteral("<style>body{font-family:sans-serif;font-size:10pt}table{border-collapse:collapse}"
                        "td,th{padding:1px 6px;white-space:nowrap}th{border-bottom:1px solid #000;text-align:left}"
                        ".d{text-align:right}.c{text-align:center}.n{font-weight:bold}"
                        ".s td{border-top:1px solid #888;font-weight:bold}</style></head><body>\n<table>\n");
    const int primeraFila = d->data.filas.isEmpty() ? -1 : 0;
    for (const auto &l : L.encabezadoPagina)
        h += linea(l, primeraFila, d->fotoTotal, QString());
    for (const auto &l : L.encabezadoReporte)
        h += linea(l, primeraFila, d->fotoTotal, QString());
    h += QStringLiteral("<tr>");
    for (const auto &c : L.columnas)
        h += QStringLiteral("<th%1>%2</th>").arg(alin(c.alineacion), esc(c.titulo));
    h += QStringLiteral("</tr>\n");
    for (const Elemento &e : d->elementos) {
        switch (e.tipo) {
        case Elemento::LineaBanda: h += linea(*e.linea, e.fila, e.foto, QString()); break;
        case Elemento::Detalle: {
            h += QStringLiteral("<tr>");
            const auto &valores = d->data.filas.at(e.fila);
            for (int c = 0; c < nCol; ++c) {
                const auto &col = L.columnas.at(c);
                h += QStringLiteral("<td%1>%2</td>")
                         .arg(alin(col.alineacion), esc(FormatoValor(valores.at(d->colIndice.at(c)), col.formato)));
            }
            h += QStringLiteral("</tr>\n");
            break;
        }
        case Elemento::SumasGrupo:
        case Elemento::SumasTotal: {
            const bool esTotal = e.tipo == Elemento::SumasTotal;
            // The label goes into the first column that is not summed, and later non-summed cells
            // stay empty; if every column is summed, the label is not shown.
            QString etiqueta = esTotal ? L.textoTotal
                                       : (e.linea ? d->evaluar(e.linea->izquierda, e.fila, e.foto, 0, 1) : QString());
            h += QStringLiteral("<tr class=\"s\">");
            const Foto &foto = d->fotos.at(e.foto);
            for (int c = 0; c < nCol; ++c) {
                const int s = d->colSuma.at(c);
                QString v;
                if (s >= 0)
                    v = FormatoValor(foto.sumas.at(s), d->formatoSuma(s, L.columnas.at(c).formato));
                else if (!etiqueta.isEmpty()) {
                    v = etiqueta;
                    etiqueta.clear();
                }
                h += QStringLiteral("<td%1>%2</td>").arg(s >= 0 ? alin(L.columnas.at(c).alineacion) : QString(), esc(v));
            }
            h += QStringLiteral("</tr>\n");
            break;
        }
        }
    }
    h += QStringLiteral("</table>\n</body></html>\n");
    return h;
}
