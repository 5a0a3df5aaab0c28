/*
 * Builds a report's pages as lists of elements (rows, free texts, lines and images) positioned on
 * the page. Each page keeps the text of all its elements in one string; an element holds an offset
 * and a length into it, and a row's cells are joined by kSeparadorCeldas. Text styles and row
 * templates go into shared tables and are referenced by a 16-bit index, and equal image bytes are
 * stored once. A finished page is closed, its text kept as UTF-8 bytes; writing to it again
 * reopens it, and only one closed page is reopened at a time.
 */
#include "ReportPages.h"

#include <QStringEncoder>

namespace
{

// Every cell property a template is told apart by; two templates are one only when all their cells
// match in order.
bool mismaCelda(const CeldaFila &a, const CeldaFila &b)
{
    return a.x == b.x && a.ancho == b.ancho && a.estilo == b.estilo && a.alineacion == b.alineacion &&
           a.columna == b.columna && a.ajustar == b.ajustar;
}

} // namespace

// A linear search of the styles seen so far: an equal style gives back its index, a new one is
// appended and gets the next index.
quint16 ReportPages::estilo(const EstiloTexto &e)
{
    const int i = int(m_estilos.indexOf(e));
    if (i >= 0)
        return quint16(i);
    m_estilos.append(e);
    return quint16(m_estilos.size() - 1);
}

// A template matches an existing one only when type, line height, cell count and each cell
// (mismaCelda) are equal; otherwise it is appended.
quint16 ReportPages::plantilla(const PlantillaFila &p)
{
    for (int i = 0; i < m_plantillas.size(); ++i) {
        const PlantillaFila &q = m_plantillas.at(i);
        if (q.tipo != p.tipo || q.altoLinea != p.altoLinea || q.celdas.size() != p.celdas.size())
            continue;
        bool igual = true;
        for (int c = 0; c < p.celdas.size() && igual; ++c)
            igual = mismaCelda(p.celdas.at(c), q.celdas.at(c));
        if (igual)
            return quint16(i);
    }
    m_plantillas.append(p);
    return quint16(m_plantillas.size() - 1);
}

int ReportPages::nuevaPagina()
{
    const qsizetype anteriores = m_paginas.empty() ? 0 : m_paginas.back().elementos.size();
    m_paginas.emplace_back();
    // A page mostly holds as many elements as the one before: room for them at once, instead of
    // growing the list step by step.
    m_paginas.back().elementos.reserve(anteriores);
    return int(m_paginas.size()) - 1;
}

// Closes any other reopened page before decoding this one. The cached read copy of this page is
// dropped, because an open page is read from its live text.
ReportPages::Pagina &ReportPages::abierta(int pagina)
{
    Pagina &p = m_paginas.at(size_t(pagina));
    if (!p.cerrada)
        return p;
    // One complete page at a time is opened again (the headings that wait for the page count).
    if (m_reabierta >= 0 && m_reabierta != pagina)
        cierraPagina(m_reabierta);
    p.textos = QString::fromUtf8(p.guardado);
    p.guardado = QByteArray();
    p.cerrada = false;
    m_reabierta = pagina;
    if (m_enLectura == pagina)
        m_enLectura = -1;
    return p;
}

// Appends the cells to the page's text and points the element at them. For cells "ab" and "c",
// largo is 1 separator plus 2 plus 1, which gives 4 characters, "ab", separator, "c". The offset
// is relative to this page's text.
void ReportPages::agregaTextos(int pagina, ElementoPagina &e, const QString *celdas, int n,
                               const PlantillaFila *plantilla)
{
    Pagina &p = abierta(pagina);
    const qsizetype desde = p.textos.size();
    qsizetype largo = n > 0 ? n - 1 : 0;
    for (int i = 0; i < n; ++i)
        largo += celdas[i].size();
    // Grows the string once to its final length, then writes the characters in place.
    p.textos.resize(desde + largo);
    QChar *out = p.textos.data() + desde;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            *out++ = QChar(kSeparadorCeldas);
        // A control character would split the cell or mean nothing on paper; a cell that wraps
        // starts a new line at a line feed.
        const bool saltos = plantilla && i < plantilla->celdas.size() && plantilla->celdas.at(i).ajustar;
        for (const QChar c : celdas[i])
            *out++ = c.unicode() < 0x20 && !(saltos && c == u'\n') ? QChar(QLatin1Char(' ')) : c;
    }
    e.texto = quint32(desde);
    e.largo = quint32(largo);
}

void ReportPages::agregaFila(int pagina, quint16 plantilla, double y, double alto, const QString *celdas,
                             int n, ElementoPagina::Rol rol)
{
    ElementoPagina e;
    e.tipo = ElementoPagina::Fila;
    e.rol = rol;
    e.referencia = plantilla;
    e.y = float(y);
    e.alto = float(alto);
    agregaTextos(pagina, e, celdas, n, &m_plantillas.at(plantilla));
    // The page is looked up again after agregaTextos, which may have reopened it.
    m_paginas.at(size_t(pagina)).elementos.append(e);
}

void ReportPages::agregaTexto(int pagina, double x, double y, double ancho, double alto, const QString &texto,
                              quint16 estilo, Alineacion alineacion, ElementoPagina::Rol rol)
{
    ElementoPagina e;
    e.tipo = ElementoPagina::Texto;
    e.rol = rol;
    e.referencia = estilo;
    e.alineacion = alineacion;
    e.x = float(x);
    e.y = float(y);
    e.ancho = float(ancho);
    e.alto = float(alto);
    agregaTextos(pagina, e, &texto, 1);
    m_paginas.at(size_t(pagina)).elementos.append(e);
}

// Stored as a start point plus a width and height from the two ends, which may be negative.
void ReportPages::agregaRaya(int pagina, double x1, double y1, double x2, double y2, double grosor,
                             ElementoPagina::Rol rol)
{
    ElementoPagina e;
    e.tipo = ElementoPagina::Raya;
    e.rol = rol;
    e.x = float(x1);
    e.y = float(y1);
    e.ancho = float(x2 - x1);
    e.alto = float(y2 - y1);
    e.grosor = float(grosor);
    m_paginas.at(size_t(pagina)).elementos.append(e);
}

void ReportPages::agregaImagen(int pagina, double x, double y, double anchoMaximo, double alto,
                               const QByteArray &datos, ElementoPagina::Rol rol)
{
    // Empty data adds no element.
    if (datos.isEmpty())
        return;
    auto it = m_imagenPorDatos.constFind(datos);
    int numero = 0;
    if (it != m_imagenPorDatos.cend()) {
        numero = *it;
    } else {
        m_imagenes.append(datos);
        numero = int(m_imagenes.size()) - 1;
        m_imagenPorDatos.insert(datos, numero);
    }
    ElementoPagina e;
    e.tipo = ElementoPagina::Imagen;
    e.rol = rol;
    e.x = float(x);
    e.y = float(y);
    e.ancho = float(anchoMaximo);
    e.alto = float(alto);
    // For an image this field holds the image's number in m_imagenes, not a text offset.
    e.texto = quint32(numero);
    m_paginas.at(size_t(pagina)).elementos.append(e);
}

// The new text is appended at the end of the page's text; the old characters stay there unused,
// and the element is pointed at the new span.
void ReportPages::cambiaTextos(int pagina, int elemento, const QString *celdas, int n)
{
    ElementoPagina e = m_paginas.at(size_t(pagina)).elementos.at(elemento);
    agregaTextos(pagina, e, celdas, n,
                 e.tipo == ElementoPagina::Fila ? &m_plantillas.at(e.referencia) : nullptr);
    m_paginas.at(size_t(pagina)).elementos[elemento] = e;
}

// A closed page is decoded into m_lectura, and m_enLectura marks which page it holds, so repeated
// reads of the same page decode it once. Reading another closed page replaces that buffer under
// any view returned earlier.
QStringView ReportPages::textos(int pagina) const
{
    const Pagina &p = m_paginas.at(size_t(pagina));
    if (!p.cerrada)
        return p.textos;
    if (m_enLectura != pagina) {
        textos(pagina, m_lectura);
        m_enLectura = pagina;
    }
    return m_lectura;
}

// Decodes into the caller's buffer, so several closed pages can be read at once without sharing
// m_lectura.
QStringView ReportPages::textos(int pagina, QString &lectura) const
{
    const Pagina &p = m_paginas.at(size_t(pagina));
    if (!p.cerrada)
        return p.textos;
    lectura = QString::fromUtf8(p.guardado);
    return lectura;
}

QStringView ReportPages::texto(int pagina, const ElementoPagina &e) const
{
    if (e.tipo == ElementoPagina::Raya || e.tipo == ElementoPagina::Imagen)
        return QStringView();
    return textos(pagina).mid(e.texto, e.largo);
}

// Splits at each separator: n separators give n + 1 views, and an empty text gives one empty view.
QList<QStringView> ReportPages::celdas(QStringView texto)
{
    QList<QStringView> out;
    qsizetype desde = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i == texto.size() || texto.at(i).unicode() == kSeparadorCeldas) {
            out.append(texto.mid(desde, i - desde));
            desde = i + 1;
        }
    }
    return out;
}

// The squeeze is also done on a page that is already closed. For 80 elements with room for 95, 15
// spare exceeds 80 / 8 = 10, so the list is shrunk.
void ReportPages::cierraPagina(int pagina)
{
    Pagina &p = m_paginas.at(size_t(pagina));
    // The unused room goes when it is worth a copy of the list.
    if (p.elementos.capacity() - p.elementos.size() > p.elementos.size() / 8)
        p.elementos.squeeze();
    if (p.cerrada)
        return;
    // Converted in a buffer kept from page to page, then copied at its exact size: converting into
    // a fresh array reserves room for the worst case, three bytes a character, on every page.
    m_conversion.resize(p.textos.size() * 3);
    QStringEncoder utf8(QStringEncoder::Utf8);
    const char *fin = utf8.appendToBuffer(m_conversion.data(), p.textos);
    p.guardado = QByteArray(m_conversion.constData(), fin - m_conversion.constData());
    p.textos = QString();
    p.cerrada = true;
    if (m_reabierta == pagina)
        m_reabierta = -1;
    if (m_enLectura == pagina)
        m_enLectura = -1;
}
