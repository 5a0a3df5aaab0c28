#include "ReportPdf.h"

#include "ArchivoAtomico.h"

#include <QBuffer>
#include <QDateTime>
#include <QPainter>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <libdeflate.h>

namespace
{

constexpr double kU = 10.0; // drawing units per point

const char *const kFuentes[4] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};

int indiceFuente(const EstiloTexto &e)
{
    return (e.negrita ? 1 : 0) + (e.cursiva ? 2 : 0);
}

// Whole numbers are enough: our unit is a tenth of a point.
void numero(std::string &out, double v)
{
    char digitos[24];
    const auto fin = std::to_chars(digitos, digitos + sizeof digitos, qint64(std::llround(v))).ptr;
    out.append(digitos, size_t(fin - digitos));
}

void numero(std::string &out, qint64 v)
{
    char digitos[24];
    const auto fin = std::to_chars(digitos, digitos + sizeof digitos, v).ptr;
    out.append(digitos, size_t(fin - digitos));
}

QByteArray fechaPdf(const QDateTime &t)
{
    return "D:" + t.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
}

// One Windows-1252 byte inside a PDF literal string.
template <typename Salida> void escapado(Salida &out, char c)
{
    if (c == '(' || c == ')' || c == '\\')
        out += '\\';
    out += c == '\r' || c == '\n' ? ' ' : c;
}

// Pages are written in pieces of about this size: the atomic writer passes each write to the system.
constexpr qsizetype kTrozoSalida = 1 << 20;

} // namespace

PaginaPdf::PaginaPdf(ReportPdf *archivo) : m_archivo(archivo) {}

PaginaPdf::~PaginaPdf() = default;

void PaginaPdf::LiberaDeflate::operator()(libdeflate_compressor *c) const
{
    libdeflate_free_compressor(c);
}

ReportPdf::ReportPdf() = default;

// An unfinished file is dropped: the target keeps what it had.
ReportPdf::~ReportPdf() = default;

void ReportPdf::escribir(const QByteArray &bytes)
{
    escribir(bytes.constData(), bytes.size());
}

void ReportPdf::escribir(const char *datos, qsizetype largo)
{
    m_salida.append(datos, size_t(largo));
    m_posicion += largo;
    if (qsizetype(m_salida.size()) >= kTrozoSalida)
        vaciarSalida();
}

void ReportPdf::vaciarSalida()
{
    if (!m_archivo ||
        !m_archivo->Escribe(QByteArray::fromRawData(m_salida.data(), qsizetype(m_salida.size()))))
        m_error = true;
    // Emptied but not released: the next piece fills the same room instead of growing it again.
    m_salida.resize(0);
}

int ReportPdf::reservar()
{
    m_posiciones.append(-1);
    return int(m_posiciones.size());
}

void ReportPdf::escribirObjeto(int numero, const QByteArray &cuerpo)
{
    m_posiciones[numero - 1] = m_posicion;
    escribir(QByteArray::number(numero) + " 0 obj\n" + cuerpo + "\nendobj\n");
}

void ReportPdf::escribirStream(int numero, const QByteArray &diccionario, const QByteArray &datos)
{
    m_posiciones[numero - 1] = m_posicion;
    escribir(QByteArray::number(numero) + " 0 obj\n<<" + diccionario + " /Length " +
             QByteArray::number(datos.size()) + ">>\nstream\n");
    escribir(datos);
    escribir(QByteArrayLiteral("\nendstream\nendobj\n"));
}

bool ReportPdf::abrir(const QString &ruta, const QSizeF &paginaPuntos, const QString &titulo, QString *error)
{
    m_archivo = std::make_unique<ArchivoAtomico>(ruta);
    if (!m_archivo->Abre(error))
        return false;
    m_pagina = paginaPuntos;
    m_titulo = titulo;
    escribir(QByteArrayLiteral("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
    for (int i = 0; i < 7; ++i) // catalog, page tree, four fonts, document information
        reservar();
    for (int f = 0; f < 4; ++f) {
        escribirObjeto(3 + f, QByteArray("<</Type /Font /Subtype /Type1 /BaseFont /") + kFuentes[f] +
                                  " /Encoding /WinAnsiEncoding>>");
    }
    return !m_error;
}

void PaginaPdf::empezar(double altoPuntos)
{
    m_contenido.clear();
    m_largoComprimido = -1;
    m_enTexto = false;
    m_fuenteActual = -1;
    m_tamanoActual = -1;
    m_grosorActual = -1;
    m_imagenes.clear();
    m_tipo3.clear();
    // Our coordinates: tenths of a point, from the top-left corner.
    m_contenido += "0.1 0 0 -0.1 0 ";
    m_contenido += QByteArray::number(altoPuntos, 'f', 2).toStdString();
    m_contenido += " cm\n";
}

void PaginaPdf::salirDeTexto()
{
    if (m_enTexto) {
        m_contenido += "ET\n";
        m_enTexto = false;
    }
}

void PaginaPdf::comprimir()
{
    salirDeTexto();
    m_largoComprimido = -1;
    if (!m_deflate) {
        // The fastest level: the pages of a long report are mostly repeated text operators.
        m_deflate.reset(libdeflate_alloc_compressor(1));
        if (!m_deflate)
            return;
    }
    m_comprimido.resize(libdeflate_zlib_compress_bound(m_deflate.get(), m_contenido.size()));
    const size_t largo = libdeflate_zlib_compress(m_deflate.get(), m_contenido.data(), m_contenido.size(),
                                                  m_comprimido.data(), m_comprimido.size());
    if (largo > 0)
        m_largoComprimido = qsizetype(largo);
}

void ReportPdf::agregaPagina(PaginaPdf &pagina)
{
    if (pagina.m_largoComprimido < 0)
        pagina.comprimir();
    const int contenido = reservar();
    m_posiciones[contenido - 1] = m_posicion;
    // A page that could not be compressed goes as it is: larger, but whole.
    if (pagina.m_largoComprimido < 0) {
        escribir(QByteArray::number(contenido) + " 0 obj\n<< /Length " +
                 QByteArray::number(qsizetype(pagina.m_contenido.size())) + ">>\nstream\n");
        escribir(pagina.m_contenido.data(), qsizetype(pagina.m_contenido.size()));
    } else {
        escribir(QByteArray::number(contenido) + " 0 obj\n<< /Filter /FlateDecode /Length " +
                 QByteArray::number(pagina.m_largoComprimido) + ">>\nstream\n");
        escribir(reinterpret_cast<const char *>(pagina.m_comprimido.data()), pagina.m_largoComprimido);
    }
    escribir(QByteArrayLiteral("\nendstream\nendobj\n"));
    const int objeto = reservar();
    QByteArray p = "<</Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                   QByteArray::number(m_pagina.width(), 'f', 2) + ' ' +
                   QByteArray::number(m_pagina.height(), 'f', 2) +
                   "] /Resources <</Font <</F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R";
    for (int f : std::as_const(pagina.m_tipo3)) {
        while (m_objetosTipo3.size() <= f)
            m_objetosTipo3 << reservar();
        p += " /T" + QByteArray::number(f + 1) + ' ' + QByteArray::number(m_objetosTipo3.at(f)) + " 0 R";
    }
    p += ">>";
    if (!pagina.m_imagenes.isEmpty()) {
        p += " /XObject <<";
        for (int i : std::as_const(pagina.m_imagenes))
            p += "/Im" + QByteArray::number(i) + ' ' + QByteArray::number(i) + " 0 R ";
        p += ">>";
    }
    p += ">> /Contents " + QByteArray::number(contenido) + " 0 R>>";
    escribirObjeto(objeto, p);
    m_paginas << objeto;
}

bool ReportPdf::cerrar(QString *error)
{
    // A file without pages is not a PDF: an empty report gives one blank page.
    if (m_paginas.isEmpty()) {
        PaginaPdf blanca;
        blanca.empezar(m_pagina.height());
        agregaPagina(blanca);
    }
    // The Type 3 fonts, whole now that every page has asked for its glyphs.
    for (int f = 0; f < m_objetosTipo3.size(); ++f) {
        QList<int> procedimientos;
        for (const QByteArray &procedimiento : m_glifos.procedimientos(f)) {
            procedimientos << reservar();
            escribirStream(procedimientos.last(), QByteArray(), procedimiento);
        }
        const int mapa = reservar();
        escribirStream(mapa, QByteArray(), m_glifos.mapaUnicode(f));
        escribirObjeto(m_objetosTipo3.at(f), m_glifos.diccionario(f, procedimientos, mapa));
    }
    QByteArray hijos;
    for (int p : std::as_const(m_paginas))
        hijos += QByteArray::number(p) + " 0 R ";
    escribirObjeto(2, "<</Type /Pages /Kids [" + hijos + "] /Count " + QByteArray::number(m_paginas.size()) +
                          ">>");
    escribirObjeto(1, "<</Type /Catalog /Pages 2 0 R>>");
    QByteArray info =
        "<</Producer (Reporte de Viajes) /CreationDate (" + fechaPdf(QDateTime::currentDateTime()) + ")";
    if (!m_titulo.isEmpty()) {
        info += " /Title ";
        // UTF-16BE after the byte-order mark: without it a reader takes the bytes for PDFDocEncoding,
        // where Windows-1252's "–", "…" and "€" are other characters.
        info += "<FEFF" + Hex(m_titulo) + '>';
    }
    escribirObjeto(7, info + ">>");
    const qint64 xref = m_posicion;
    QByteArray x = "xref\n0 " + QByteArray::number(m_posiciones.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 pos : std::as_const(m_posiciones))
        x += QByteArray::number(pos).rightJustified(10, '0') + " 00000 n \n";
    x += "trailer\n<</Size " + QByteArray::number(m_posiciones.size() + 1) +
         " /Root 1 0 R /Info 7 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    escribir(x);
    vaciarSalida();
    // The writer checks every write and the final flush; on a failure the old file stays whole.
    return m_archivo && m_archivo->Confirma(error);
}

namespace
{

// A character the standard fonts cannot draw (measured as the "?" they would print): drawn, when a font
// of the machine has it, from that font.
bool EsAjeno(QChar c)
{
    return MetricasHelvetica::codigoAnsi(c) == '?' && c != u'?';
}

// The code point at `i`, two code units when `par`.
char32_t CaracterEn(QStringView texto, qsizetype i, bool par)
{
    return par ? QChar::surrogateToUcs4(texto[i], texto[i + 1]) : char32_t(texto[i].unicode());
}

} // namespace

double PaginaPdf::ancho(QStringView texto, const EstiloTexto &estilo)
{
    const double medido = MetricasHelvetica::ancho(texto, estilo);
    // Nearly every text has only characters the standard fonts draw: measured once, as it is.
    if (!m_archivo || std::none_of(texto.begin(), texto.end(), EsAjeno))
        return medido;
    // A character drawn from a font of the machine takes its own advance in place of the "?" (of each
    // code unit) measured for it, as it is drawn.
    const double pregunta = MetricasHelvetica::ancho(u"?", estilo) * 1000.0 / (estilo.tamano * kU);
    double ajuste = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (!EsAjeno(texto[i]))
            continue;
        const bool par = texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate();
        if (const std::optional<int> a = m_archivo->avanceAjeno(CaracterEn(texto, i, par)))
            ajuste += *a - pregunta * (par ? 2 : 1);
        if (par)
            ++i;
    }
    return medido + ajuste * estilo.tamano * kU / 1000.0;
}

double PaginaPdf::ascenso(const EstiloTexto &estilo)
{
    return MetricasHelvetica::ascenso(estilo);
}

double PaginaPdf::altura(const EstiloTexto &estilo)
{
    return MetricasHelvetica::altura(estilo);
}

void PaginaPdf::texto(double x, double base, QStringView texto, const EstiloTexto &estilo)
{
    if (texto.isEmpty())
        return;
    // Right-to-left words are drawn as they are seen; only they can differ from the text as kept.
    QString visual;
    if (std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() >= 0x0590; })) {
        visual = OrdenVisual(texto);
        texto = visual;
    }
    if (!m_enTexto) {
        m_contenido += "BT\n";
        m_enTexto = true;
        m_fuenteActual = -1;
        m_lineaTexto = false;
    }
    const int fuente = indiceFuente(estilo);
    const int tamano = int(std::lround(estilo.tamano * kU));
    if (fuente != m_fuenteActual || tamano != m_tamanoActual) {
        m_contenido += "/F";
        numero(m_contenido, qint64(fuente + 1));
        m_contenido += ' ';
        numero(m_contenido, qint64(tamano));
        m_contenido += " Tf\n";
        m_fuenteActual = fuente;
        m_tamanoActual = tamano;
    }
    // The first text after BT places the line absolutely; the next ones move from it, which keeps a
    // page's stream (and the time to deflate it) about a third shorter.
    const qint64 xi = std::llround(x), yi = std::llround(base);
    if (!m_lineaTexto) {
        m_contenido += "1 0 0 -1 ";
        numero(m_contenido, xi);
        m_contenido += ' ';
        numero(m_contenido, yi);
        m_contenido += " Tm ";
    } else {
        // The text lines run downwards on the page while the text space runs upwards.
        numero(m_contenido, xi - m_xLinea);
        m_contenido += ' ';
        numero(m_contenido, m_yLinea - yi);
        m_contenido += " Td ";
    }
    m_lineaTexto = true;
    m_xLinea = xi;
    m_yLinea = yi;
    m_contenido += '(';
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // Latin-1 letters are the same bytes in the Windows code page; the rest goes through its table.
        const int codigo = MetricasHelvetica::codigoAnsi(c);
        const bool par = c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate();
        if (codigo != '?' || c == u'?' || !m_archivo ||
            !glifoAjeno(CaracterEn(texto, i, par), fuente, tamano))
            escapado(m_contenido, char(codigo));
        // A character outside the basic plane is one character, as its width was measured.
        if (par)
            ++i;
    }
    m_contenido += ')';
    m_contenido += " Tj\n";
}

// A character from the machine's fonts: the string so far is shown, the glyph shown in its Type 3 font
// at its own advance (the one ancho measured), and the string goes on in the standard font. False when
// no font of the machine draws it.
bool PaginaPdf::glifoAjeno(char32_t caracter, int fuente, int tamano)
{
    const std::optional<GlifosPdf::Glifo> g = m_archivo->glifoAjeno(caracter);
    if (!g)
        return false;
    if (!m_tipo3.contains(g->fuente))
        m_tipo3 << g->fuente;
    m_contenido += ") Tj\n/T";
    numero(m_contenido, qint64(g->fuente + 1));
    m_contenido += ' ';
    numero(m_contenido, qint64(tamano));
    // The code as an octal escape: a code may be a line break or a parenthesis.
    m_contenido += " Tf\n(\\";
    for (const int d : {6, 3, 0})
        m_contenido += char('0' + ((g->codigo >> d) & 7));
    m_contenido += ") Tj\n/F";
    numero(m_contenido, qint64(fuente + 1));
    m_contenido += ' ';
    numero(m_contenido, qint64(tamano));
    m_contenido += " Tf\n(";
    return true;
}

void PaginaPdf::linea(double x1, double y1, double x2, double y2, double grosor)
{
    salirDeTexto();
    const int g = qMax(1, int(std::lround(grosor)));
    if (g != m_grosorActual) {
        numero(m_contenido, qint64(g));
        m_contenido += " w\n";
        m_grosorActual = g;
    }
    numero(m_contenido, x1);
    m_contenido += ' ';
    numero(m_contenido, y1);
    m_contenido += " m ";
    numero(m_contenido, x2);
    m_contenido += ' ';
    numero(m_contenido, y2);
    m_contenido += " l S\n";
}

void PaginaPdf::imagen(const QRectF &destino, const QImage &imagen)
{
    if (imagen.isNull())
        return;
    salirDeTexto();
    // The file holds the pictures; a page drawn without it leaves them out.
    const int objeto = m_archivo ? m_archivo->objetoImagen(imagen) : 0;
    if (!objeto)
        return;
    if (!m_imagenes.contains(objeto))
        m_imagenes << objeto;
    m_contenido += "q ";
    numero(m_contenido, destino.width());
    m_contenido += " 0 0 ";
    numero(m_contenido, -destino.height());
    m_contenido += ' ';
    numero(m_contenido, destino.x());
    m_contenido += ' ';
    numero(m_contenido, destino.y() + destino.height());
    m_contenido += " cm /Im";
    numero(m_contenido, qint64(objeto));
    m_contenido += " Do Q\n";
}

int ReportPdf::objetoImagen(const QImage &imagen)
{
    int objeto = m_imagenes.value(imagen.cacheKey(), 0);
    if (objeto)
        return objeto;
    // On white, as JPEG: the pictures of a report are logos and photographs.
    QImage rgb(imagen.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, imagen);
    }
    QByteArray jpg;
    QBuffer b(&jpg);
    b.open(QIODevice::WriteOnly);
    rgb.save(&b, "JPG", 90);
    objeto = reservar();
    escribirStream(objeto,
                   "/Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height " +
                       QByteArray::number(rgb.height()) +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                   jpg);
    m_imagenes.insert(imagen.cacheKey(), objeto);
    return objeto;
}
