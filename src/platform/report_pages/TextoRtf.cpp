#include "TextoRtf.h"

#include <QHash>
#include <QSet>
#include <QVector>

namespace
{

const QStringView kMarca = u"{\\rtf";

// A "\\'hh" escape is a byte of the Windows-1252 code page (what word processors here write): Latin-1
// but for 0x80-0x9F. The page model links Qt Core alone, so those 32 letters are spelt out here.
QChar LetraAnsi(int byte)
{
    static constexpr char16_t kAltos[] = u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021"
                                         u"\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
                                         u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                                         u"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";
    return byte >= 0x80 && byte < 0xA0 ? QChar(kAltos[byte - 0x80]) : QChar(byte);
}

// Groups whose content is not text: their words and letters are read and left out.
bool EsDestinoOculto(const QString &palabra)
{
    static const QSet<QString> destinos = {
        QStringLiteral("fonttbl"),      QStringLiteral("colortbl"),
        QStringLiteral("stylesheet"),   QStringLiteral("info"),
        QStringLiteral("pict"),         QStringLiteral("object"),
        QStringLiteral("header"),       QStringLiteral("headerl"),
        QStringLiteral("headerr"),      QStringLiteral("headerf"),
        QStringLiteral("footer"),       QStringLiteral("footerl"),
        QStringLiteral("footerr"),      QStringLiteral("footerf"),
        QStringLiteral("listtable"),    QStringLiteral("listoverridetable"),
        QStringLiteral("themedata"),    QStringLiteral("colorschememapping"),
        QStringLiteral("latentstyles"), QStringLiteral("datastore"),
        QStringLiteral("xmlnstbl"),     QStringLiteral("rsidtbl"),
        QStringLiteral("generator"),    QStringLiteral("filetbl"),
        QStringLiteral("revtbl"),       QStringLiteral("fldinst"),
        QStringLiteral("pntext"),       QStringLiteral("pntxta"),
        QStringLiteral("pntxtb"),       QStringLiteral("private")};
    return destinos.contains(palabra);
}

// The letter a control word stands for; a null character for a word that writes nothing.
QChar LetraDePalabra(const QString &palabra)
{
    static const QHash<QString, QChar> letras = {{QStringLiteral("par"), u'\n'},
                                                 {QStringLiteral("line"), u'\n'},
                                                 {QStringLiteral("sect"), u'\n'},
                                                 {QStringLiteral("page"), u'\n'},
                                                 {QStringLiteral("row"), u'\n'},
                                                 {QStringLiteral("tab"), u' '},
                                                 {QStringLiteral("cell"), u' '},
                                                 {QStringLiteral("emdash"), QChar(0x2014)},
                                                 {QStringLiteral("endash"), QChar(0x2013)},
                                                 {QStringLiteral("bullet"), QChar(0x2022)},
                                                 {QStringLiteral("lquote"), QChar(0x2018)},
                                                 {QStringLiteral("rquote"), QChar(0x2019)},
                                                 {QStringLiteral("ldblquote"), QChar(0x201C)},
                                                 {QStringLiteral("rdblquote"), QChar(0x201D)}};
    return letras.value(palabra);
}

bool EsLetraAscii(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool EsDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Blanks at the ends of lines and the empty lines before and after the text left out.
QString Limpio(const QString &texto)
{
    QStringList lineas = texto.split(u'\n');
    for (QString &l : lineas) {
        qsizetype fin = l.size();
        while (fin > 0 && l.at(fin - 1).isSpace())
            --fin;
        l.truncate(fin);
    }
    while (!lineas.isEmpty() && lineas.first().trimmed().isEmpty())
        lineas.removeFirst();
    while (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas.join(u'\n');
}

// Reads a rich text letter by letter: groups open and close, hidden groups write nothing, a backslash
// starts an escape or a control word.
class LectorRtf
{
public:
    explicit LectorRtf(QStringView texto) : texto(texto), n(texto.size()) {}

    QString lee(qsizetype inicio)
    {
        out = texto.left(inicio).toString();
        qsizetype i = inicio;
        while (i < n) {
            const QChar c = texto.at(i);
            if (c == u'{') {
                pila.append(actual);
                saltar = 0;
                ++i;
            } else if (c == u'}') {
                if (!pila.isEmpty())
                    actual = pila.takeLast();
                saltar = 0;
                ++i;
            } else if (c == u'\r' || c == u'\n') {
                // Line breaks of the file are not part of the text.
                ++i;
            } else if (c != u'\\') {
                escribe(c);
                ++i;
            } else if (i + 1 >= n) {
                break;
            } else {
                i = control(i);
            }
        }
        return Limpio(out);
    }

private:
    struct Grupo {
        bool oculto = false;
        int letrasDeReemplazo = 1; // \ucN: letters that stand in for each \uN, skipped
    };

    void escribe(QChar c)
    {
        if (saltar > 0) {
            --saltar;
            return;
        }
        if (!actual.oculto)
            out += c;
    }

    // The backslash at `i` and what follows it: an escaped letter, a byte of the code page, a control
    // symbol or a control word. Returns the position after it.
    qsizetype control(qsizetype i)
    {
        const QChar d = texto.at(i + 1);
        if (d == u'\\' || d == u'{' || d == u'}') {
            escribe(d);
            return i + 2;
        }
        if (d == u'\'') {
            bool ok = false;
            const int byte = texto.mid(i + 2, 2).toInt(&ok, 16);
            if (ok)
                escribe(LetraAnsi(byte));
            return i + (ok ? 4 : 2);
        }
        if (!EsLetraAscii(d)) {
            // Control symbols: "\*" opens a group that is not text, "\~" a non-breaking blank,
            // "\_" a non-breaking hyphen, "\" and a line break a paragraph mark.
            if (d == u'*')
                actual.oculto = true;
            else if (d == u'~')
                escribe(QChar(0xA0));
            else if (d == u'_')
                escribe(u'-');
            else if (d == u'\r' || d == u'\n')
                escribe(u'\n');
            return i + 2;
        }
        return palabra(i);
    }

    // A control word at `i` with its optional number.
    qsizetype palabra(qsizetype i)
    {
        qsizetype j = i + 1;
        while (j < n && EsLetraAscii(texto.at(j)))
            ++j;
        const QString palabra = texto.mid(i + 1, j - i - 1).toString();
        bool conNumero = false;
        int numero = 0;
        if (j < n && (texto.at(j) == u'-' || EsDigito(texto.at(j)))) {
            qsizetype k = j + 1;
            while (k < n && EsDigito(texto.at(k)))
                ++k;
            numero = texto.mid(j, k - j).toInt(&conNumero);
            j = k;
        }
        // The blank after a control word only ends it.
        if (j < n && texto.at(j) == u' ')
            ++j;
        if (EsDestinoOculto(palabra)) {
            actual.oculto = true;
        } else if (palabra == QLatin1String("uc") && conNumero) {
            actual.letrasDeReemplazo = qMax(0, numero);
        } else if (palabra == QLatin1String("u") && conNumero) {
            saltar = 0;
            escribe(QChar(char16_t(numero < 0 ? numero + 65536 : numero)));
            saltar = actual.letrasDeReemplazo;
        } else {
            const QChar letra = LetraDePalabra(palabra);
            if (!letra.isNull())
                escribe(letra);
        }
        return j;
    }

    const QStringView texto;
    const qsizetype n;
    QVector<Grupo> pila;
    Grupo actual;
    int saltar = 0;
    QString out;
};

} // namespace

bool EsTextoRtf(QStringView texto)
{
    return texto.contains(kMarca, Qt::CaseInsensitive);
}

QString TextoDeRtf(QStringView texto)
{
    const qsizetype inicio = texto.indexOf(kMarca, 0, Qt::CaseInsensitive);
    if (inicio < 0)
        return texto.toString();
    return LectorRtf(texto).lee(inicio);
}
