#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QRawFont;

// A text as it is seen: the words of a right-to-left script (Hebrew, Arabic) within it turned around,
// since a PDF page draws every text from left to right. A run of such letters, with the blanks and
// marks between them, is turned as one; numbers and left-to-right letters stay in place. A text
// without such letters comes back as it is.
QString OrdenVisual(QStringView texto);

// Each UTF-16 code unit of a text as four capital hexadecimal digits, as a PDF hexadecimal string holds it.
QByteArray Hex(const QString &texto);

// Characters the PDF standard fonts cannot draw (outside the Windows code page: an emoji, Hebrew), drawn
// from a font on the machine that has them. Each such character becomes a glyph of a Type 3 font of the
// file (its outline taken from the machine's font, up to 255 glyphs a font), with a ToUnicode map so
// that a reader copies or searches the character itself. A glyph is drawn at its own size and advance
// width, as any PDF reader would draw the name in that font; the page measures the character with the
// same advance (avance), so what follows it on the line stands where the page put it. Without a font
// that has the character, or without a font system (no application object), the character stays a
// "?".
//
// Pages drawn side by side ask for glyphs at the same time: every call is safe from any thread.
class GlifosPdf
{
public:
    GlifosPdf();
    ~GlifosPdf();
    GlifosPdf(const GlifosPdf &) = delete;
    GlifosPdf &operator=(const GlifosPdf &) = delete;

    struct Glifo {
        int fuente = 0;      // which Type 3 font of the file
        unsigned codigo = 0; // its code in that font (1 to 255)
    };

    // The advance width of `caracter` (a code point) in the machine's font that draws it, in thousandths
    // of the font size; nothing when no font of the machine draws it.
    std::optional<int> avance(char32_t caracter);
    // The glyph of `caracter` at that advance; nothing when no font of the machine draws it.
    std::optional<Glifo> glifo(char32_t caracter);

    // The Type 3 fonts asked for so far.
    int fuentes() const;
    // The objects of font `fuente` once every page is drawn: the content stream of each glyph, in code
    // order, and the ToUnicode map.
    QList<QByteArray> procedimientos(int fuente) const;
    QByteArray mapaUnicode(int fuente) const;
    // Its dictionary, given the object numbers of those streams.
    QByteArray diccionario(int fuente, const QList<int> &objetosProcedimientos, int objetoMapa) const;

private:
    struct Dibujo {
        char32_t caracter = 0;
        int ancho = 0;            // its advance, in thousandths of the font size
        QByteArray procedimiento; // the glyph's content stream
    };
    // The machine's font that draws `caracter`, found once; null for none.
    const QRawFont *fuenteCon(char32_t caracter);
    std::optional<int> avanceSinBloqueo(char32_t caracter);
    QByteArray dibujo(const QRawFont &fuente, char32_t caracter, int ancho) const;

    mutable std::mutex m_m;
    bool m_sinFuentes = false;
    bool m_familiasLeidas = false;
    QList<QString> m_familias;                               // sans-serif faces first
    std::map<QString, std::unique_ptr<QRawFont>> m_abiertas; // family -> font at 1000 units an em
    std::map<char32_t, std::optional<Glifo>> m_glifos;
    std::map<char32_t, std::optional<int>> m_avances;
    std::map<char32_t, const QRawFont *> m_fuenteDe;
    QList<Dibujo> m_dibujos; // glyph i is code i % 255 + 1 of font i / 255
};
