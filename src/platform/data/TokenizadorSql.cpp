/*
 * Splits SQL text into tokens (spaces, comments, quoted texts, bracketed and double-quoted names,
 * words, numbers and symbols) that together cover every character, so joining their texts gives
 * back the input. The helpers after Tokenizar walk the resulting list: they step over spaces and
 * comments to the next or previous meaningful token, compare words without regard to case, and
 * find matching parentheses by depth.
 */
#include "FichasSql.h"

namespace SqlDialect
{

namespace
{

bool esInicioPalabra(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

bool esParteDePalabra(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// Past the text delimited by `cierre` whose opening is just before `i`: a doubled `cierre` stands for
// itself ('O''Connor', [a]]b]); an unclosed one runs to the end.
int finDelimitado(const QString &sql, int i, QChar cierre)
{
    // `i` is the first character after the opening delimiter. In 'O''Connor', when `i` reaches the
    // doubled quote it jumps past both, and the lone closing quote returns the index just after
    // it.
    const int n = sql.size();
    while (i < n) {
        if (sql[i] == cierre) {
            if (i + 1 < n && sql[i + 1] == cierre) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// Past a number: digits and points, then an exponent only when digits follow it (1e5, 2.5E-3).
int finNumero(const QString &sql, int i)
{
    const int n = sql.size();
    // Points are not counted, so "1.2.3" is a single number token.
    while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
        ++i;
    // "1e5" and "2.5E-3" take their exponent, but in "1e" or "1ex" the scan stops before the e,
    // which then begins a word token.
    if (i + 1 < n && (sql[i] == u'e' || sql[i] == u'E') &&
        (sql[i + 1].isDigit() ||
         ((sql[i + 1] == u'+' || sql[i + 1] == u'-') && i + 2 < n && sql[i + 2].isDigit()))) {
        i += 2;
        while (i < n && sql[i].isDigit())
            ++i;
    }
    return i;
}

// Past a symbol: the two-character operators are one token.
int finSimbolo(const QString &sql, int i)
{
    static const char *const dobles[] = {"<>", "<=", ">=", "!=", "||", "!<", "!>"};
    if (i + 1 < sql.size()) {
        const QStringView dos = QStringView(sql).mid(i, 2);
        for (const char *d : dobles)
            if (dos == QLatin1String(d))
                return i + 2;
    }
    return i + 1;
}

} // namespace

// Every branch moves `i` forward by at least one character, so the loop ends and no character is
// skipped.
QVector<Token> Tokenizar(const QString &sql)
{
    QVector<Token> out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar sig = i + 1 < n ? sql[i + 1] : QChar();
        const int inicio = i;
        Token::Tipo tipo;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            tipo = Token::Espacio;
        } else if (c == u'-' && sig == u'-') {
            // The line comment stops before the newline, which then becomes part of the next
            // whitespace token.
            while (i < n && sql[i] != u'\n' && sql[i] != u'\r')
                ++i;
            tipo = Token::Comentario;
        } else if (c == u'/' && sig == u'*') {
            const int fin = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            i = fin < 0 ? n : fin + 2;
            tipo = Token::Comentario;
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && sig == u'\'')) {
            i = finDelimitado(sql, c == u'\'' ? i + 1 : i + 2, u'\'');
            tipo = Token::Texto;
        } else if (c == u'[') {
            i = finDelimitado(sql, i + 1, u']');
            tipo = Token::Corchete;
        } else if (c == u'"') {
            i = finDelimitado(sql, i + 1, u'"');
            tipo = Token::Comillas;
        } else if (esInicioPalabra(c)) {
            while (i < n && esParteDePalabra(sql[i]))
                ++i;
            tipo = Token::Palabra;
        } else if (c.isDigit() || (c == u'.' && sig.isDigit())) {
            i = finNumero(sql, i);
            tipo = Token::Numero;
        } else {
            i = finSimbolo(sql, i);
            tipo = Token::Simbolo;
        }
        out.append(Token{tipo, sql.mid(inicio, i - inicio)});
    }
    return out;
}

// The search starts at `desde` itself and returns -1 when only spaces and comments remain.
int siguienteSignificativo(const QVector<Token> &t, int desde)
{
    for (int i = desde; i < t.size(); ++i)
        if (t[i].tipo != Token::Espacio && t[i].tipo != Token::Comentario)
            return i;
    return -1;
}

int anteriorSignificativo(const QVector<Token> &t, int desde)
{
    for (int i = desde; i >= 0; --i)
        if (t[i].tipo != Token::Espacio && t[i].tipo != Token::Comentario)
            return i;
    return -1;
}

bool esPalabra(const Token &t, const char *palabra)
{
    return t.tipo == Token::Palabra && t.texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

bool esSimbolo(const Token &t, const char *s)
{
    return t.tipo == Token::Simbolo && t.texto == QLatin1String(s);
}

// `abre` should be the index of a "(". Because parentheses inside texts, names and comments are
// not symbol tokens, they do not affect the depth, and -1 means the parenthesis is never closed.
int cierreDe(const QVector<Token> &t, int abre)
{
    int nivel = 0;
    for (int i = abre; i < t.size(); ++i) {
        if (esSimbolo(t[i], "("))
            ++nivel;
        else if (esSimbolo(t[i], ")") && --nivel == 0)
            return i;
    }
    return -1;
}

// Mirrors cierreDe, scanning backwards from a ")" to the "(" that opens it.
int aperturaDe(const QVector<Token> &t, int cierra)
{
    int nivel = 0;
    for (int i = cierra; i >= 0; --i) {
        if (esSimbolo(t[i], ")"))
            ++nivel;
        else if (esSimbolo(t[i], "(") && --nivel == 0)
            return i;
    }
    return -1;
}

} // namespace SqlDialect
