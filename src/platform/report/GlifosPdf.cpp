/*
 * Replaces characters that the standard fonts lack with glyphs cut from a font on the machine,
 * packed 255 to a Type 3 font. avance and glifo fill shared caches under one mutex and number the
 * glyphs in the order they are first asked for. After drawing, fuentes, procedimientos,
 * mapaUnicode and diccionario read those glyphs back to write each font's objects. Every answer is
 * cached, whether found or not, so each character is looked up and drawn once.
 */
#include "GlifosPdf.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace
{

// Glyphs a Type 3 font of the file holds: codes 1 to 255.
constexpr int kPorFuente = 255;
// The outlines are read at this size: a thousand units an em, the font's own glyph space.
constexpr double kEm = 1000.0;

// Numbers are written as whole numbers: 12.5 becomes 13 and -0.4 becomes 0, so each is off by at
// most half a unit of the 1000-unit glyph space.
void Numero(QByteArray &out, double v)
{
    out += QByteArray::number(qint64(std::llround(v)));
}

} // namespace

// A character outside the basic plane is two code units and so gives eight digits; "é" gives
// "00E9".
QByteArray Hex(const QString &texto)
{
    QByteArray out;
    for (const QChar c : texto)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

// The run stops at its last right-to-left letter, so neutrals that trail it stay put. With R1 R2
// blank R3 blank 5, the stretch R1..R3 becomes R3 blank R2 R1, while the last blank and the 5 stay
// where they were.
QString OrdenVisual(QStringView texto)
{
    const auto rtl = [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirR || d == QChar::DirAL;
    };
    // Neither a letter of either direction nor a number: goes with the run it stands in.
    const auto neutro = [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirWS || d == QChar::DirON || d == QChar::DirCS || d == QChar::DirNSM ||
               d == QChar::DirBN;
    };
    QString out = texto.toString();
    for (qsizetype i = 0; i < out.size();) {
        if (!rtl(out.at(i))) {
            ++i;
            continue;
        }
        // The run ends at its last right-to-left letter before anything that is not one or neutral.
        qsizetype fin = i + 1, ultimo = i;
        for (; fin < out.size() && (rtl(out.at(fin)) || neutro(out.at(fin))); ++fin)
            if (rtl(out.at(fin)))
                ultimo = fin;
        std::reverse(out.begin() + i, out.begin() + ultimo + 1);
        i = ultimo + 1;
    }
    return out;
}

GlifosPdf::GlifosPdf() = default;

GlifosPdf::~GlifosPdf() = default;

// A null answer is cached too. Otherwise the families are tried in m_familias order, and the first
// one wins whose font is valid, has the character, and maps it to exactly one non-zero glyph with
// a non-empty outline.
const QRawFont *GlifosPdf::fuenteCon(char32_t caracter)
{
    const auto hallada = m_fuenteDe.find(caracter);
    if (hallada != m_fuenteDe.end())
        return hallada->second;
    // The family list is read on the first lookup only; without a GUI application it stays empty,
    // and every lookup answers null.
    if (!m_familiasLeidas) {
        m_familiasLeidas = true;
        // The fonts need the application's font system; a program without one keeps the "?".
        m_sinFuentes = !qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!m_sinFuentes) {
            m_familias = QFontDatabase::families();
            // A sans-serif face suits the Helvetica around it best.
            std::stable_sort(m_familias.begin(), m_familias.end(), [](const QString &a, const QString &b) {
                const auto sans = [](const QString &f) {
                    return f.contains(QLatin1String("Sans"), Qt::CaseInsensitive) &&
                           !f.contains(QLatin1String("Mono"), Qt::CaseInsensitive);
                };
                return sans(a) && !sans(b);
            });
        }
    }
    const QRawFont *con = nullptr;
    for (const QString &familia : std::as_const(m_familias)) {
        // Each family is opened once, at a pixel size of 1000, and kept even when invalid, so
        // later lookups skip it without opening it again.
        std::unique_ptr<QRawFont> &abierta = m_abiertas[familia];
        if (!abierta) {
            QFont f(familia);
            f.setStyleStrategy(QFont::NoFontMerging);
            f.setPixelSize(int(kEm));
            abierta = std::make_unique<QRawFont>(QRawFont::fromFont(f));
        }
        if (!abierta->isValid() || !abierta->supportsCharacter(uint(caracter)))
            continue;
        // A font of coloured pictures (emoji) has no outline to draw.
        const QList<quint32> indices = abierta->glyphIndexesForString(QString::fromUcs4(&caracter, 1));
        if (indices.size() != 1 || indices.at(0) == 0 || abierta->pathForGlyph(indices.at(0)).isEmpty())
            continue;
        con = abierta.get();
        break;
    }
    m_fuenteDe.emplace(caracter, con);
    return con;
}

// Runs with m_m already held by avance or glifo, so glifo gets the advance and the glyph under one
// lock. The answer is cached in m_avances, an empty answer included.
std::optional<int> GlifosPdf::avanceSinBloqueo(char32_t caracter)
{
    const auto visto = m_avances.find(caracter);
    if (visto != m_avances.end())
        return visto->second;
    std::optional<int> a;
    if (const QRawFont *fuente = m_sinFuentes ? nullptr : fuenteCon(caracter)) {
        const QList<quint32> indices = fuente->glyphIndexesForString(QString::fromUcs4(&caracter, 1));
        const QList<QPointF> avances = fuente->advancesForGlyphIndexes(QList<quint32>{indices.value(0)});
        // The font is read at a thousand units an em: its advance is already in thousandths.
        a = avances.isEmpty() ? 0 : qMax(0, int(std::lround(avances.at(0).x())));
    }
    m_avances.emplace(caracter, a);
    return a;
}

std::optional<int> GlifosPdf::avance(char32_t caracter)
{
    std::lock_guard l(m_m);
    return avanceSinBloqueo(caracter);
}

// Builds the content stream: d1 with the width, a zero vertical advance and the bounding box, then
// the outline as m, l and c operators, then a fill using the path's fill rule.
QByteArray GlifosPdf::dibujo(const QRawFont &fuente, char32_t caracter, int ancho) const
{
    const QList<quint32> indices = fuente.glyphIndexesForString(QString::fromUcs4(&caracter, 1));
    QPainterPath camino = fuente.pathForGlyph(indices.value(0));
    // Qt's outlines run downwards from the baseline; the glyph space of a PDF font runs upwards.
    QTransform t;
    t.scale(1, -1);
    camino = t.map(camino);
    // After the flip, top() is the lowest y and bottom() the highest, so left, top, right and
    // bottom are the lower-left and upper-right corners that d1 expects.
    const QRectF caja = camino.boundingRect();
    QByteArray out;
    Numero(out, ancho);
    out += " 0 ";
    for (const double v : {caja.left(), caja.top(), caja.right(), caja.bottom()}) {
        Numero(out, v);
        out += ' ';
    }
    out += "d1\n";
    // QPainterPath keeps a cubic curve as its point and two control points.
    for (int i = 0; i < camino.elementCount(); ++i) {
        const QPainterPath::Element e = camino.elementAt(i);
        // A curve's three points make one c operator and the next two elements are skipped; a
        // curve element without two elements after it is written as a line.
        if (e.type == QPainterPath::CurveToElement && i + 2 < camino.elementCount()) {
            const QPainterPath::Element c2 = camino.elementAt(i + 1), fin = camino.elementAt(i + 2);
            for (const QPainterPath::Element *p : {&e, &c2, &fin}) {
                Numero(out, p->x);
                out += ' ';
                Numero(out, p->y);
                out += ' ';
            }
            out += "c\n";
            i += 2;
            continue;
        }
        Numero(out, e.x);
        out += ' ';
        Numero(out, e.y);
        out += e.type == QPainterPath::MoveToElement ? " m\n" : " l\n";
    }
    out += camino.fillRule() == Qt::OddEvenFill ? "f*\n" : "f\n";
    return out;
}

// The lock covers the whole call, so two threads asking for the same new character cannot both
// append it. The glyph's index fixes its font and code: index 254 is code 255 of font 0, and index
// 255 is code 1 of font 1.
std::optional<GlifosPdf::Glifo> GlifosPdf::glifo(char32_t caracter)
{
    std::lock_guard l(m_m);
    const auto visto = m_glifos.find(caracter);
    if (visto != m_glifos.end())
        return visto->second;
    std::optional<Glifo> g;
    const std::optional<int> ancho = avanceSinBloqueo(caracter);
    if (ancho) {
        const int i = int(m_dibujos.size());
        // An advance exists only when fuenteCon found a font, and that answer is cached, so the
        // pointer is not null here.
        m_dibujos.append({caracter, *ancho, dibujo(*fuenteCon(caracter), caracter, *ancho)});
        g = Glifo{i / kPorFuente, unsigned(i % kPorFuente + 1)};
    }
    m_glifos.emplace(caracter, g);
    return g;
}

int GlifosPdf::fuentes() const
{
    std::lock_guard l(m_m);
    return int((m_dibujos.size() + kPorFuente - 1) / kPorFuente);
}

QList<QByteArray> GlifosPdf::procedimientos(int fuente) const
{
    std::lock_guard l(m_m);
    QList<QByteArray> out;
    // Font f holds indices f*255 to f*255+254, or fewer for the last font; a font number past the
    // end gives an empty list.
    for (qsizetype i = qsizetype(fuente) * kPorFuente; i < m_dibujos.size() && i < (fuente + 1) * kPorFuente;
         ++i)
        out << m_dibujos.at(i).procedimiento;
    return out;
}

QByteArray GlifosPdf::mapaUnicode(int fuente) const
{
    std::lock_guard l(m_m);
    QByteArray pares;
    int n = 0;
    for (qsizetype i = qsizetype(fuente) * kPorFuente; i < m_dibujos.size() && i < (fuente + 1) * kPorFuente;
         ++i) {
        const char32_t c = m_dibujos.at(i).caracter;
        // Each entry maps a code, written as two hex digits, to the character's UTF-16 text; glyph
        // index 0 holding "é" gives "<01> <00E9>".
        pares += '<' + QByteArray::number(int(i % kPorFuente + 1), 16).rightJustified(2, '0').toUpper() +
                 "> <" + Hex(QString::fromUcs4(&c, 1)) + ">\n";
        ++n;
    }
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n" +
           QByteArray::number(n) + " beginbfchar\n" + pares +
           "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
}

// objetosProcedimientos must list the objects of procedimientos(fuente) in the same order. Entry j
// becomes procedure /g(j+1), reached by code j+1 through Differences, and takes the width of glyph
// fuente*255+j.
QByteArray GlifosPdf::diccionario(int fuente, const QList<int> &objetosProcedimientos, int objetoMapa) const
{
    std::lock_guard l(m_m);
    QByteArray procs, nombres, anchos;
    for (qsizetype j = 0; j < objetosProcedimientos.size(); ++j) {
        const QByteArray nombre = "/g" + QByteArray::number(j + 1);
        procs += nombre + ' ' + QByteArray::number(objetosProcedimientos.at(j)) + " 0 R ";
        nombres += nombre + ' ';
        anchos += QByteArray::number(m_dibujos.at(qsizetype(fuente) * kPorFuente + j).ancho) + ' ';
    }
    // A FontMatrix of 0.001 maps the 1000-unit glyph space onto one text unit, so widths and
    // outlines given in thousandths scale with the font size.
    return "<</Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0.001 0 0 0.001 0 0]"
           " /Resources <<>> /CharProcs <<" +
           procs + ">> /Encoding <</Type /Encoding /Differences [1 " + nombres +
           "]>> /FirstChar 1 /LastChar " + QByteArray::number(objetosProcedimientos.size()) + " /Widths [" +
           anchos + "] /ToUnicode " + QByteArray::number(objetoMapa) + " 0 R>>";
}
