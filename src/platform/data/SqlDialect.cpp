#include "SqlDialect.h"

#include "FichasSql.h"
#include "SqliteFunctions.h"

#include <QSet>

namespace SqlDialect
{

namespace
{

const QSet<QString> &sugerenciasTabla()
{
    static const QSet<QString> s = {
        QStringLiteral("NOLOCK"),         QStringLiteral("READUNCOMMITTED"), QStringLiteral("ROWLOCK"),
        QStringLiteral("UPDLOCK"),        QStringLiteral("HOLDLOCK"),        QStringLiteral("NOWAIT"),
        QStringLiteral("READPAST"),       QStringLiteral("TABLOCK"),         QStringLiteral("TABLOCKX"),
        QStringLiteral("XLOCK"),          QStringLiteral("PAGLOCK"),         QStringLiteral("READCOMMITTED"),
        QStringLiteral("REPEATABLEREAD"), QStringLiteral("SERIALIZABLE")};
    return s;
}

// "(" hint [, hint...] ")" starting at `abre`: the index of its ")" when every word inside is a
// table hint, else -1.
int finSugerencia(const QVector<Token> &t, int abre)
{
    const int cierra = cierreDe(t, abre);
    if (cierra < 0)
        return -1;
    bool alguna = false;
    for (int i = abre + 1; i < cierra; ++i) {
        const Token &x = t[i];
        if (x.tipo == Token::Espacio || x.tipo == Token::Comentario || esSimbolo(x, ","))
            continue;
        if (x.tipo != Token::Palabra || !sugerenciasTabla().contains(x.texto.toUpper()))
            return -1;
        alguna = true;
    }
    return alguna ? cierra : -1;
}

// Functions whose result is a text: a "+" next to their call joins texts.
const QSet<QString> &funcionesTexto()
{
    static const QSet<QString> s = {
        QStringLiteral("RTRIM"),   QStringLiteral("LTRIM"),     QStringLiteral("UPPER"),
        QStringLiteral("LOWER"),   QStringLiteral("SUBSTRING"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),   QStringLiteral("REPLACE"),   QStringLiteral("STR"),
        QStringLiteral("SPACE"),   QStringLiteral("REPLICATE"), QStringLiteral("CHAR"),
        QStringLiteral("NCHAR"),   QStringLiteral("CONVERT"),   QStringLiteral("SV_CONVERT"),
        QStringLiteral("SV_LEFT"), QStringLiteral("SV_RIGHT"),  QStringLiteral("TRIM"),
        QStringLiteral("SUBSTR"),  QStringLiteral("CONCAT")};
    return s;
}

bool esLiteralTexto(const Token &t)
{
    return t.tipo == Token::Texto;
}

// Whether the token at `i` (a significant one) ends an operand that is a text: a literal, or the
// ")" of a call of a text function or of a CAST to a character type.
bool terminaOperandoTexto(const QVector<Token> &t, int i)
{
    if (i < 0)
        return false;
    if (esLiteralTexto(t[i]))
        return true;
    if (!esSimbolo(t[i], ")"))
        return false;
    const int abre = aperturaDe(t, i);
    if (abre < 0)
        return false;
    const int f = anteriorSignificativo(t, abre - 1);
    if (f < 0 || t[f].tipo != Token::Palabra)
        return false;
    const QString nombre = t[f].texto.toUpper();
    if (funcionesTexto().contains(nombre))
        return true;
    if (nombre == u"CAST") {
        for (int k = abre + 1; k < i; ++k)
            if (esPalabra(t[k], "AS")) {
                const int ty = siguienteSignificativo(t, k + 1);
                if (ty >= 0 && t[ty].tipo == Token::Palabra && t[ty].texto.toUpper().contains(u"CHAR"))
                    return true;
            }
    }
    return false;
}

bool empiezaOperandoTexto(const QVector<Token> &t, int i)
{
    if (i < 0)
        return false;
    if (esLiteralTexto(t[i]))
        return true;
    if (t[i].tipo == Token::Palabra && funcionesTexto().contains(t[i].texto.toUpper())) {
        const int p = siguienteSignificativo(t, i + 1);
        return p >= 0 && esSimbolo(t[p], "(");
    }
    return false;
}

QString unir(const QVector<Token> &t, int desde, int hasta)
{
    QString s;
    for (int i = desde; i < hasta; ++i)
        if (t[i].tipo != Token::Comentario)
            s += t[i].texto;
    return s;
}

Token literal(const QString &texto)
{
    QString s = texto;
    s.replace(u'\'', QStringLiteral("''"));
    return Token{Token::Texto, u'\'' + s + u'\''};
}

// After a removed clause ending at `fin`: skips the blank that follows it when the output already
// ends in a blank, so that removals leave single spacing.
int saltarBlancoDoble(const QVector<Token> &t, const QVector<Token> &out, int fin)
{
    if (fin + 1 < t.size() && t[fin + 1].tipo == Token::Espacio && !out.isEmpty() &&
        out.last().tipo == Token::Espacio && !t[fin + 1].texto.contains(u'\n') &&
        !t[fin + 1].texto.contains(u'\r'))
        return fin + 1;
    return fin;
}

void quitarPrefijoAdmin(Token &t)
{
    static const QLatin1String prefijo("@admin_");
    if (t.tipo == Token::Palabra && t.texto.size() > prefijo.size() &&
        t.texto.startsWith(prefijo, Qt::CaseInsensitive))
        t.texto = t.texto.mid(prefijo.size());
}

// First and last token of the operand that ends at `fin` (a significant token), or {-1, -1}.
std::pair<int, int> operandoHaciaAtras(const QVector<Token> &t, int fin)
{
    if (fin < 0)
        return {-1, -1};
    int inicio = fin;
    if (esSimbolo(t[fin], ")")) {
        inicio = aperturaDe(t, fin);
        if (inicio < 0)
            return {-1, -1};
        const int f = anteriorSignificativo(t, inicio - 1);
        if (f >= 0 && t[f].tipo == Token::Palabra &&
            !QStringList{"AND", "OR", "NOT", "IN", "WHERE", "ON", "SELECT", "WHEN", "THEN", "ELSE", "LIKE",
                         "IS", "BY"}
                 .contains(t[f].texto.toUpper()))
            inicio = f;
    } else if (!(t[fin].tipo == Token::Palabra || t[fin].tipo == Token::Corchete ||
                 t[fin].tipo == Token::Comillas || t[fin].tipo == Token::Texto ||
                 t[fin].tipo == Token::Numero || esSimbolo(t[fin], "?"))) {
        return {-1, -1};
    }
    // dotted names: a.b, [x].[y]
    for (;;) {
        const int punto = anteriorSignificativo(t, inicio - 1);
        if (punto < 0 || !esSimbolo(t[punto], "."))
            break;
        const int nombre = anteriorSignificativo(t, punto - 1);
        if (nombre < 0)
            break;
        inicio = nombre;
    }
    return {inicio, fin};
}

std::pair<int, int> operandoHaciaAdelante(const QVector<Token> &t, int inicio)
{
    if (inicio < 0)
        return {-1, -1};
    int fin = inicio;
    if (esSimbolo(t[inicio], "(")) {
        fin = cierreDe(t, inicio);
    } else if (t[inicio].tipo == Token::Palabra) {
        const int p = siguienteSignificativo(t, inicio + 1);
        if (p >= 0 && esSimbolo(t[p], "("))
            fin = cierreDe(t, p);
    } else if (!(t[inicio].tipo == Token::Corchete || t[inicio].tipo == Token::Comillas ||
                 t[inicio].tipo == Token::Texto || t[inicio].tipo == Token::Numero ||
                 esSimbolo(t[inicio], "?"))) {
        return {-1, -1};
    }
    if (fin < 0)
        return {-1, -1};
    for (;;) {
        const int punto = siguienteSignificativo(t, fin + 1);
        if (punto < 0 || !esSimbolo(t[punto], "."))
            break;
        const int nombre = siguienteSignificativo(t, punto + 1);
        if (nombre < 0)
            break;
        fin = nombre;
    }
    return {inicio, fin};
}

bool esComparacion(const Token &x)
{
    return (x.tipo == Token::Simbolo &&
            QStringList{"=", "<>", "!=", "<", ">", "<=", ">="}.contains(x.texto)) ||
           esPalabra(x, "LIKE");
}

bool operandoDeTexto(const QVector<Token> &t, std::pair<int, int> o)
{
    return o.first >= 0 && (empiezaOperandoTexto(t, o.first) || terminaOperandoTexto(t, o.second));
}

// The "+" of chains a + b + c that join texts: some operand is a text (a literal, a text function,
// a cast to characters) or the chain is compared with a text literal, as in
// SUCURSAL + NUMERO + LETRA = '0001...'. Chains mixed with other arithmetic stay numeric.
QSet<int> UnionesDeTexto(const QVector<Token> &t)
{
    QSet<int> uniones;
    QSet<int> vistos;
    for (int i = 0; i < t.size(); ++i) {
        if (!esSimbolo(t[i], "+") || vistos.contains(i))
            continue;
        QVector<int> mas{i};
        QVector<std::pair<int, int>> operandos;
        auto primero = operandoHaciaAtras(t, anteriorSignificativo(t, i - 1));
        if (primero.first < 0)
            continue;
        operandos.append(primero);
        int k = i;
        bool valido = true;
        for (;;) {
            const auto o = operandoHaciaAdelante(t, siguienteSignificativo(t, k + 1));
            if (o.first < 0) {
                valido = false;
                break;
            }
            operandos.append(o);
            const int sig = siguienteSignificativo(t, o.second + 1);
            if (sig >= 0 && esSimbolo(t[sig], "+")) {
                mas.append(sig);
                k = sig;
                continue;
            }
            break;
        }
        for (int m : mas)
            vistos.insert(m);
        if (!valido)
            continue;
        const int antes = anteriorSignificativo(t, operandos.first().first - 1);
        const int despues = siguienteSignificativo(t, operandos.last().second + 1);
        auto aritmetica = [&](int x) {
            return x >= 0 && t[x].tipo == Token::Simbolo &&
                   QStringList{"-", "*", "/", "%"}.contains(t[x].texto);
        };
        if (aritmetica(antes) || aritmetica(despues))
            continue;
        bool texto = false;
        for (const auto &o : operandos)
            texto = texto || operandoDeTexto(t, o);
        if (!texto && despues >= 0 && esComparacion(t[despues]))
            texto = operandoDeTexto(t, operandoHaciaAdelante(t, siguienteSignificativo(t, despues + 1)));
        if (!texto && antes >= 0 && esComparacion(t[antes]))
            texto = operandoDeTexto(t, operandoHaciaAtras(t, anteriorSignificativo(t, antes - 1)));
        if (texto)
            for (int m : mas)
                uniones.insert(m);
    }
    return uniones;
}

// 'a'N'b' is two literals (the second a column alias); once N goes they must not touch, or they would
// read as one literal holding an apostrophe.
void SepararLiteralesJuntos(QVector<Token> &t)
{
    for (int i = int(t.size()) - 1; i > 0; --i)
        if (t[i].tipo == Token::Texto && t[i - 1].tipo == Token::Texto)
            t.insert(i, Token{Token::Espacio, QStringLiteral(" ")});
}

// The first pass looks at one token at a time and rewrites it (and what its call holds) in place, so
// that the second pass sees the final names.
struct Ficha {
    QVector<Token> &t;
    int i;
    QString up;   // the word in upper case; empty for other tokens
    int sig;      // after a word, the next significant token, or -1
    bool llamada; // a word followed by "("

    Ficha(QVector<Token> &tokens, int indice) : t(tokens), i(indice)
    {
        if (t[i].tipo == Token::Palabra)
            up = t[i].texto.toUpper();
        sig = up.isEmpty() ? -1 : siguienteSignificativo(t, i + 1);
        llamada = sig >= 0 && esSimbolo(t[sig], "(");
    }
    Token &x() { return t[i]; }
};

// A rule of the first pass: true when the token was its own (the later rules do not look at it).
using ReglaFicha = bool (*)(Ficha &f);

// N'..' is '..'. SQL Server reads day-first date texts (dd/mm/yy, dd/mm/yyyy) as dates; our files hold
// ISO dates, so such a literal becomes its ISO form.
bool LiteralDeTexto(Ficha &f)
{
    Token &x = f.x();
    if (x.tipo != Token::Texto)
        return false;
    if (x.texto.startsWith(u'N') || x.texto.startsWith(u'n'))
        x.texto.remove(0, 1);
    const QString dentro = x.texto.mid(1, x.texto.size() - 2);
    if (x.texto.size() >= 8 && SqliteFunctions::EsFechaDiaPrimero(dentro))
        x.texto = u'\'' + SqliteFunctions::TextoFechaHora(*SqliteFunctions::LeerFechaHora(dentro)) + u'\'';
    return true;
}

bool UltimaIdentidad(Ficha &f)
{
    if (f.up != u"@@IDENTITY")
        return false;
    f.x().texto = QStringLiteral("last_insert_rowid()");
    return true;
}

// dbo. / [dbo]. : the owner prefix goes.
bool PrefijoDueno(Ficha &f)
{
    Token &x = f.x();
    if (!(f.up == u"DBO" || x.texto.compare(QLatin1String("[dbo]"), Qt::CaseInsensitive) == 0) ||
        f.i + 1 >= f.t.size() || !esSimbolo(f.t[f.i + 1], "."))
        return false;
    x = Token{Token::Espacio, QString()};
    f.t[f.i + 1] = Token{Token::Espacio, QString()};
    return true;
}

bool IsnullAIfnull(Ficha &f)
{
    if (!f.llamada || f.up != u"ISNULL")
        return false;
    f.x().texto = QStringLiteral("IFNULL");
    return true;
}

// LEFT( and RIGHT( are SQLite keywords: the text functions call ours. "LEFT (" after a table name could
// only be a join written with a derived table.
bool IzquierdaDerecha(Ficha &f)
{
    if (!f.llamada || (f.up != u"LEFT" && f.up != u"RIGHT"))
        return false;
    const QVector<Token> &t = f.t;
    const int ant = anteriorSignificativo(t, f.i - 1);
    const bool trasNombre = ant >= 0 && (t[ant].tipo == Token::Palabra || t[ant].tipo == Token::Corchete) &&
                            !funcionesTexto().contains(t[ant].texto.toUpper()) &&
                            !QStringList{"SELECT", "WHERE",    "AND", "OR",   "ON", "BY",  "THEN", "ELSE",
                                         "WHEN",   "DISTINCT", "NOT", "LIKE", "IN", "SET", "AS",   "RETURN"}
                                 .contains(t[ant].texto.toUpper());
    if (!trasNombre)
        f.x().texto = f.up == u"LEFT" ? QStringLiteral("SV_LEFT") : QStringLiteral("SV_RIGHT");
    return true;
}

// Index of the first top-level token of the call opened at `abre` (and closed at `cierra`) that
// `es` accepts, or -1; `ultimo` gives the last one instead.
template <typename Criterio>
int BuscaEnLlamada(const QVector<Token> &t, int abre, int cierra, Criterio es, bool ultimo = false)
{
    int hallado = -1, nivel = 0;
    for (int k = abre + 1; cierra > 0 && k < cierra; ++k) {
        if (esSimbolo(t[k], "("))
            ++nivel;
        else if (esSimbolo(t[k], ")"))
            --nivel;
        else if (nivel == 0 && es(t[k])) {
            hallado = k;
            if (!ultimo)
                break;
        }
    }
    return hallado;
}

// CONVERT(type, value [, style]) -> SV_CONVERT('type', value [, style])
bool ConvertPropio(Ficha &f)
{
    if (!f.llamada || f.up != u"CONVERT")
        return false;
    QVector<Token> &t = f.t;
    const int coma =
        BuscaEnLlamada(t, f.sig, cierreDe(t, f.sig), [](const Token &x) { return esSimbolo(x, ","); });
    if (coma > 0) {
        const QString tipo = unir(t, f.sig + 1, coma).simplified().remove(u' ').toLower();
        for (int k = f.sig + 1; k < coma; ++k)
            t[k] = Token{Token::Espacio, QString()};
        t[f.sig + 1] = literal(tipo);
        f.x().texto = QStringLiteral("SV_CONVERT");
    }
    return true;
}

// CAST(value AS date type) -> SV_CONVERT('datetime', value); other casts SQLite reads.
bool CastAFecha(Ficha &f)
{
    if (!f.llamada || f.up != u"CAST")
        return false;
    QVector<Token> &t = f.t;
    const int cierra = cierreDe(t, f.sig);
    const int as = BuscaEnLlamada(
        t, f.sig, cierra, [](const Token &x) { return esPalabra(x, "AS"); }, true);
    if (as <= 0)
        return true;
    const QString tipo = unir(t, as + 1, cierra).simplified().remove(u' ').toLower();
    if (tipo.startsWith(u"date") || tipo == u"smalldatetime") {
        for (int k = as; k < cierra; ++k)
            t[k] = Token{Token::Espacio, QString()};
        t[f.sig].texto = QStringLiteral("(") + literal(tipo).texto + QStringLiteral(", ");
        f.x().texto = QStringLiteral("SV_CONVERT");
    }
    return true;
}

// DATEADD(day, ...) and its kin: the date part as a text argument for our functions.
bool ParteDeFecha(Ficha &f)
{
    if (!f.llamada ||
        !(f.up == u"DATEADD" || f.up == u"DATEDIFF" || f.up == u"DATEPART" || f.up == u"DATENAME"))
        return false;
    const int parte = siguienteSignificativo(f.t, f.sig + 1);
    if (parte >= 0 && f.t[parte].tipo == Token::Palabra)
        f.t[parte] = literal(f.t[parte].texto.toLower());
    return true;
}

// T-SQL lets "DELETE table" and "INSERT table" leave out FROM and INTO; not the event of a trigger.
bool FromEIntoOmitidos(Ficha &f)
{
    const QVector<Token> &t = f.t;
    if ((f.up != u"DELETE" && f.up != u"INSERT") || f.sig < 0 ||
        !(t[f.sig].tipo == Token::Palabra || t[f.sig].tipo == Token::Corchete ||
          t[f.sig].tipo == Token::Comillas) ||
        esPalabra(t[f.sig], f.up == u"DELETE" ? "FROM" : "INTO"))
        return false;
    const int ant = anteriorSignificativo(t, f.i - 1);
    if ((ant < 0 || esSimbolo(t[ant], ";") || t[ant].tipo == Token::Palabra) &&
        !(ant >= 0 &&
          QStringList{"ON", "OF", "INSTEAD", "AFTER", "BEFORE", "FOR"}.contains(t[ant].texto.toUpper())))
        f.x().texto += f.up == u"DELETE" ? QStringLiteral(" FROM") : QStringLiteral(" INTO");
    return true;
}

// BEGIN/COMMIT/ROLLBACK TRAN spelled out.
bool TranCompleto(Ficha &f)
{
    if (f.up != u"TRAN")
        return false;
    const int ant = anteriorSignificativo(f.t, f.i - 1);
    if (ant >= 0 &&
        (esPalabra(f.t[ant], "BEGIN") || esPalabra(f.t[ant], "COMMIT") || esPalabra(f.t[ant], "ROLLBACK")))
        f.x().texto = QStringLiteral("TRANSACTION");
    return true;
}

const ReglaFicha kPrimeraPasada[] = {
    LiteralDeTexto, UltimaIdentidad, PrefijoDueno, IsnullAIfnull,     IzquierdaDerecha,
    ConvertPropio,  CastAFecha,      ParteDeFecha, FromEIntoOmitidos, TranCompleto,
};

void PrimeraPasada(QVector<Token> &t)
{
    for (int i = 0; i < t.size(); ++i) {
        // Only words, literals and [dbo] have a rule: the rest (most of a statement) is not looked at.
        const Token::Tipo tipo = t[i].tipo;
        if (tipo != Token::Palabra && tipo != Token::Texto && tipo != Token::Corchete)
            continue;
        // Every rule sees the administration object's own name.
        quitarPrefijoAdmin(t[i]);
        Ficha f(t, i);
        for (const ReglaFicha regla : kPrimeraPasada)
            if (regla(f))
                break;
    }
}

// The second pass copies the tokens to the output: table hints go, TOP n becomes a LIMIT at the end of
// the query that carried it (the statement, or the parenthesis of a subquery), "+" between texts "||".
struct Salida {
    const QVector<Token> &t;
    const QSet<int> &uniones;
    QVector<Token> out;
    QVector<QString> limites{QString()}; // the LIMIT of each open query, the statement's first

    void limite(const QString &cuenta, const QString &despues = QString())
    {
        out.append(Token{Token::Espacio, QStringLiteral(" LIMIT ") + cuenta + despues});
    }
};

// A rule of the second pass at token `i`: true when it wrote (or dropped) it, with `i` on the last token
// it took.
using ReglaSalida = bool (*)(Salida &s, int &i);

// WITH (NOLOCK, ...): the whole clause.
bool SugerenciaConWith(Salida &s, int &i)
{
    if (!esPalabra(s.t[i], "WITH"))
        return false;
    const int abre = siguienteSignificativo(s.t, i + 1);
    const int fin = abre >= 0 && esSimbolo(s.t[abre], "(") ? finSugerencia(s.t, abre) : -1;
    if (fin <= 0)
        return false;
    i = saltarBlancoDoble(s.t, s.out, fin);
    return true;
}

// "(": the bare hint after a table name, (NOLOCK), goes; any other opens a query level.
bool AbreParentesis(Salida &s, int &i)
{
    if (!esSimbolo(s.t[i], "("))
        return false;
    const int fin = finSugerencia(s.t, i);
    const int ant = anteriorSignificativo(s.out, s.out.size() - 1);
    if (fin > 0 && ant >= 0 &&
        (s.out[ant].tipo == Token::Palabra || s.out[ant].tipo == Token::Corchete ||
         s.out[ant].tipo == Token::Comillas)) {
        i = saltarBlancoDoble(s.t, s.out, fin);
        return true;
    }
    s.limites.append(QString());
    s.out.append(s.t[i]);
    return true;
}

bool CierraParentesis(Salida &s, int &i)
{
    if (!esSimbolo(s.t[i], ")"))
        return false;
    if (s.limites.size() > 1) {
        const QString lim = s.limites.takeLast();
        if (!lim.isEmpty())
            s.limite(lim, QStringLiteral(" "));
    }
    s.out.append(s.t[i]);
    return true;
}

bool FinDeInstruccion(Salida &s, int &i)
{
    if (!esSimbolo(s.t[i], ";"))
        return false;
    if (!s.limites.last().isEmpty()) {
        s.limite(s.limites.last());
        s.limites.last().clear();
    }
    s.out.append(s.t[i]);
    return true;
}

// The count of TOP n / TOP (n) starting at `k`, and the token where it ends.
std::pair<QString, int> CuentaDeTop(const QVector<Token> &t, int k)
{
    if (k >= 0 && esSimbolo(t[k], "(")) {
        const int cierra = cierreDe(t, k);
        return cierra > 0 ? std::pair{unir(t, k + 1, cierra).trimmed(), cierra} : std::pair{QString(), k};
    }
    if (k >= 0 && (t[k].tipo == Token::Numero || esSimbolo(t[k], "?") || t[k].tipo == Token::Palabra))
        return {t[k].texto, k};
    return {QString(), k};
}

// SELECT [DISTINCT | ALL] TOP n [PERCENT] [WITH TIES]. TOP 100 PERCENT is every row; other percentages
// are not used by the suite and read as every row too.
bool TopALimit(Salida &s, int &i)
{
    const QVector<Token> &t = s.t;
    if (!esPalabra(t[i], "TOP"))
        return false;
    const int ant = anteriorSignificativo(s.out, s.out.size() - 1);
    if (ant < 0 || !(esPalabra(s.out[ant], "SELECT") || esPalabra(s.out[ant], "DISTINCT") ||
                     esPalabra(s.out[ant], "ALL")))
        return false;
    const auto [cuenta, k] = CuentaDeTop(t, siguienteSignificativo(t, i + 1));
    if (cuenta.isEmpty())
        return false;
    int fin = k;
    const int p = siguienteSignificativo(t, k + 1);
    const bool porcentaje = p >= 0 && esPalabra(t[p], "PERCENT");
    if (porcentaje)
        fin = p;
    const int w = siguienteSignificativo(t, fin + 1);
    if (w >= 0 && esPalabra(t[w], "WITH")) {
        const int ties = siguienteSignificativo(t, w + 1);
        if (ties >= 0 && esPalabra(t[ties], "TIES"))
            fin = ties;
    }
    if (!porcentaje)
        s.limites.last() = cuenta;
    i = saltarBlancoDoble(t, s.out, fin);
    return true;
}

bool MasEntreTextos(Salida &s, int &i)
{
    if (!esSimbolo(s.t[i], "+") || !s.uniones.contains(i))
        return false;
    s.out.append(Token{Token::Simbolo, QStringLiteral("||")});
    return true;
}

const ReglaSalida kSegundaPasada[] = {
    SugerenciaConWith, AbreParentesis, CierraParentesis, FinDeInstruccion, TopALimit, MasEntreTextos,
};

QVector<Token> SegundaPasada(const QVector<Token> &t)
{
    const QSet<int> uniones = UnionesDeTexto(t);
    Salida s{t, uniones, {}};
    s.out.reserve(t.size() + 4);
    for (int i = 0; i < t.size(); ++i) {
        bool tomado = false;
        // Every rule takes a word or a symbol.
        if (t[i].tipo == Token::Palabra || t[i].tipo == Token::Simbolo)
            for (const ReglaSalida regla : kSegundaPasada)
                if ((tomado = regla(s, i)))
                    break;
        if (!tomado)
            s.out.append(t[i]);
    }
    if (!s.limites.first().isEmpty()) {
        // After the last significant token, so that a trailing comment cannot swallow it.
        const int ultimo = anteriorSignificativo(s.out, s.out.size() - 1);
        s.out.insert(ultimo + 1, Token{Token::Espacio, QStringLiteral(" LIMIT ") + s.limites.first()});
    }
    return s.out;
}

} // namespace

QString ResolverPrefijoAdmin(const QString &sql)
{
    if (!sql.contains(QLatin1String("@admin_"), Qt::CaseInsensitive))
        return sql;
    QVector<Token> t = Tokenizar(sql);
    QString s;
    for (Token &x : t) {
        quitarPrefijoAdmin(x);
        s += x.texto;
    }
    return s;
}

QString ASqlite(const QString &sql)
{
    QVector<Token> t = Tokenizar(sql);
    SepararLiteralesJuntos(t);
    PrimeraPasada(t);
    QString s;
    s.reserve(sql.size() + 16);
    for (const Token &x : SegundaPasada(t))
        s += x.texto;
    return s;
}

} // namespace SqlDialect
