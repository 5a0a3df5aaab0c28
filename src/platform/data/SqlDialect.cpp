#include "SqlDialect.h"

#include "SqliteFunctions.h"

#include <QSet>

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

// Index of the next token that is neither blank nor comment, or -1.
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

// Index of the ")" that closes the "(" at `abre`, or -1.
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

} // namespace

QVector<Token> Tokenizar(const QString &sql)
{
    QVector<Token> out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const int inicio = i;
        Token::Tipo tipo;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            tipo = Token::Espacio;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n' && sql[i] != u'\r')
                ++i;
            tipo = Token::Comentario;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int fin = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
            tipo = Token::Comentario;
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && sql[i + 1] == u'\'')) {
            i += (c == u'\'') ? 1 : 2;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tipo = Token::Texto;
        } else if (c == u'[') {
            ++i;
            while (i < n) {
                if (sql[i] == u']') {
                    if (i + 1 < n && sql[i + 1] == u']') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tipo = Token::Corchete;
        } else if (c == u'"') {
            ++i;
            while (i < n) {
                if (sql[i] == u'"') {
                    if (i + 1 < n && sql[i + 1] == u'"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tipo = Token::Comillas;
        } else if (esInicioPalabra(c)) {
            while (i < n && esParteDePalabra(sql[i]))
                ++i;
            tipo = Token::Palabra;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E') && i + 1 < n &&
                (sql[i + 1].isDigit() ||
                 ((sql[i + 1] == u'+' || sql[i + 1] == u'-') && i + 2 < n && sql[i + 2].isDigit()))) {
                i += 2;
                while (i < n && sql[i].isDigit())
                    ++i;
            }
            tipo = Token::Numero;
        } else {
            ++i;
            if (i < n) {
                const QString dos = sql.mid(inicio, 2);
                if (dos == u"<>" || dos == u"<=" || dos == u">=" || dos == u"!=" || dos == u"||" ||
                    dos == u"!<" || dos == u"!>")
                    ++i;
            }
            tipo = Token::Simbolo;
        }
        out.append(Token{tipo, sql.mid(inicio, i - inicio)});
    }
    return out;
}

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

    // 'a'N'b' is two literals (the second a column alias); once N goes they must not touch, or
    // they would read as one literal holding an apostrophe.
    for (int i = int(t.size()) - 1; i > 0; --i)
        if (t[i].tipo == Token::Texto && t[i - 1].tipo == Token::Texto)
            t.insert(i, Token{Token::Espacio, QStringLiteral(" ")});

    // Pass 1: token-local rewrites, so later passes see the final names.
    for (int i = 0; i < t.size(); ++i) {
        Token &x = t[i];
        if (x.tipo == Token::Texto) {
            if (x.texto.startsWith(u'N') || x.texto.startsWith(u'n'))
                x.texto.remove(0, 1);
            // SQL Server reads day-first date texts (dd/mm/yy, dd/mm/yyyy) as dates; our files
            // hold ISO dates, so such a literal becomes its ISO form.
            const QString dentro = x.texto.mid(1, x.texto.size() - 2);
            if (x.texto.size() >= 8 && SqliteFunctions::EsFechaDiaPrimero(dentro))
                x.texto =
                    u'\'' + SqliteFunctions::TextoFechaHora(*SqliteFunctions::LeerFechaHora(dentro)) + u'\'';
            continue;
        }
        if (x.tipo == Token::Palabra) {
            quitarPrefijoAdmin(x);
            if (x.texto.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0) {
                x.texto = QStringLiteral("last_insert_rowid()");
                continue;
            }
        }
        // dbo. / [dbo]. : the owner prefix.
        if ((esPalabra(x, "dbo") || x.texto.compare(QLatin1String("[dbo]"), Qt::CaseInsensitive) == 0) &&
            i + 1 < t.size() && esSimbolo(t[i + 1], ".")) {
            x.texto.clear();
            x.tipo = Token::Espacio;
            t[i + 1].texto.clear();
            t[i + 1].tipo = Token::Espacio;
            continue;
        }
        if (x.tipo != Token::Palabra)
            continue;
        const QString up = x.texto.toUpper();
        const int sig = siguienteSignificativo(t, i + 1);
        const bool llamada = sig >= 0 && esSimbolo(t[sig], "(");
        if (llamada && up == u"ISNULL") {
            x.texto = QStringLiteral("IFNULL");
        } else if (llamada && (up == u"LEFT" || up == u"RIGHT")) {
            const int ant = anteriorSignificativo(t, i - 1);
            // "LEFT (" after a table name could only be a join written with a derived table.
            if (!(ant >= 0 && (t[ant].tipo == Token::Palabra || t[ant].tipo == Token::Corchete) &&
                  !funcionesTexto().contains(t[ant].texto.toUpper()) &&
                  !QStringList{"SELECT", "WHERE", "AND", "OR", "ON", "BY", "THEN", "ELSE", "WHEN", "DISTINCT",
                               "NOT", "LIKE", "IN", "SET", "AS", "RETURN"}
                       .contains(t[ant].texto.toUpper())))
                x.texto = up == u"LEFT" ? QStringLiteral("SV_LEFT") : QStringLiteral("SV_RIGHT");
        } else if (llamada && up == u"CONVERT") {
            // CONVERT(type, value [, style]) -> SV_CONVERT('type', value [, style])
            const int cierra = cierreDe(t, sig);
            int coma = -1, nivel = 0;
            for (int k = sig + 1; cierra > 0 && k < cierra; ++k) {
                if (esSimbolo(t[k], "("))
                    ++nivel;
                else if (esSimbolo(t[k], ")"))
                    --nivel;
                else if (nivel == 0 && esSimbolo(t[k], ",")) {
                    coma = k;
                    break;
                }
            }
            if (coma > 0) {
                const QString tipo = unir(t, sig + 1, coma).simplified().remove(u' ').toLower();
                for (int k = sig + 1; k < coma; ++k)
                    t[k] = Token{Token::Espacio, QString()};
                t[sig + 1] = literal(tipo);
                x.texto = QStringLiteral("SV_CONVERT");
            }
        } else if (llamada && up == u"CAST") {
            // CAST(value AS date type) -> SV_CONVERT('datetime', value); other casts SQLite reads.
            const int cierra = cierreDe(t, sig);
            int as = -1, nivel = 0;
            for (int k = sig + 1; cierra > 0 && k < cierra; ++k) {
                if (esSimbolo(t[k], "("))
                    ++nivel;
                else if (esSimbolo(t[k], ")"))
                    --nivel;
                else if (nivel == 0 && esPalabra(t[k], "AS"))
                    as = k;
            }
            if (as > 0) {
                const QString tipo = unir(t, as + 1, cierra).simplified().remove(u' ').toLower();
                if (tipo.startsWith(u"date") || tipo == u"smalldatetime") {
                    for (int k = as; k < cierra; ++k)
                        t[k] = Token{Token::Espacio, QString()};
                    t[sig].texto = QStringLiteral("(") + literal(tipo).texto + QStringLiteral(", ");
                    x.texto = QStringLiteral("SV_CONVERT");
                }
            }
        } else if (llamada &&
                   (up == u"DATEADD" || up == u"DATEDIFF" || up == u"DATEPART" || up == u"DATENAME")) {
            const int parte = siguienteSignificativo(t, sig + 1);
            if (parte >= 0 && t[parte].tipo == Token::Palabra)
                t[parte] = literal(t[parte].texto.toLower());
        } else if ((up == u"DELETE" || up == u"INSERT") && sig >= 0 &&
                   (t[sig].tipo == Token::Palabra || t[sig].tipo == Token::Corchete ||
                    t[sig].tipo == Token::Comillas) &&
                   !esPalabra(t[sig], up == u"DELETE" ? "FROM" : "INTO")) {
            // T-SQL lets "DELETE table" and "INSERT table" leave out FROM and INTO.
            const int ant = anteriorSignificativo(t, i - 1);
            if (ant < 0 || esSimbolo(t[ant], ";") || t[ant].tipo == Token::Palabra)
                if (!(ant >= 0 && QStringList{"ON", "OF", "INSTEAD", "AFTER", "BEFORE", "FOR"}.contains(
                                      t[ant].texto.toUpper())))
                    x.texto += up == u"DELETE" ? QStringLiteral(" FROM") : QStringLiteral(" INTO");
        } else if (up == u"TRAN") {
            const int ant = anteriorSignificativo(t, i - 1);
            if (ant >= 0 &&
                (esPalabra(t[ant], "BEGIN") || esPalabra(t[ant], "COMMIT") || esPalabra(t[ant], "ROLLBACK")))
                x.texto = QStringLiteral("TRANSACTION");
        }
    }

    const QSet<int> uniones = UnionesDeTexto(t);

    // Pass 2: table hints, TOP and "+" between texts; LIMIT goes at the end of the query that
    // carried the TOP (the statement, or the parenthesis of a subquery).
    QVector<Token> out;
    out.reserve(t.size() + 4);
    QVector<QString> limites{QString()};
    for (int i = 0; i < t.size(); ++i) {
        const Token &x = t[i];
        if (esPalabra(x, "WITH")) {
            const int abre = siguienteSignificativo(t, i + 1);
            if (abre >= 0 && esSimbolo(t[abre], "(")) {
                const int fin = finSugerencia(t, abre);
                if (fin > 0) {
                    i = saltarBlancoDoble(t, out, fin);
                    continue;
                }
            }
        }
        if (esSimbolo(x, "(")) {
            const int fin = finSugerencia(t, i);
            const int ant = anteriorSignificativo(out, out.size() - 1);
            if (fin > 0 && ant >= 0 &&
                (out[ant].tipo == Token::Palabra || out[ant].tipo == Token::Corchete ||
                 out[ant].tipo == Token::Comillas)) {
                i = saltarBlancoDoble(t, out, fin);
                continue;
            }
            limites.append(QString());
            out.append(x);
            continue;
        }
        if (esSimbolo(x, ")")) {
            if (limites.size() > 1) {
                const QString lim = limites.takeLast();
                if (!lim.isEmpty())
                    out.append(Token{Token::Espacio, QStringLiteral(" LIMIT ") + lim + u' '});
            }
            out.append(x);
            continue;
        }
        if (esSimbolo(x, ";")) {
            if (!limites.last().isEmpty()) {
                out.append(Token{Token::Espacio, QStringLiteral(" LIMIT ") + limites.last()});
                limites.last().clear();
            }
            out.append(x);
            continue;
        }
        if (esPalabra(x, "TOP")) {
            const int ant = anteriorSignificativo(out, out.size() - 1);
            if (ant >= 0 && (esPalabra(out[ant], "SELECT") || esPalabra(out[ant], "DISTINCT") ||
                             esPalabra(out[ant], "ALL"))) {
                int k = siguienteSignificativo(t, i + 1);
                QString cuenta;
                if (k >= 0 && esSimbolo(t[k], "(")) {
                    const int cierra = cierreDe(t, k);
                    if (cierra > 0) {
                        cuenta = unir(t, k + 1, cierra).trimmed();
                        k = cierra;
                    }
                } else if (k >= 0 && (t[k].tipo == Token::Numero || esSimbolo(t[k], "?") ||
                                      t[k].tipo == Token::Palabra)) {
                    cuenta = t[k].texto;
                }
                if (!cuenta.isEmpty()) {
                    int fin = k;
                    const int p = siguienteSignificativo(t, k + 1);
                    bool porcentaje = false;
                    if (p >= 0 && esPalabra(t[p], "PERCENT")) {
                        porcentaje = true;
                        fin = p;
                    }
                    const int w = siguienteSignificativo(t, fin + 1);
                    if (w >= 0 && esPalabra(t[w], "WITH")) {
                        const int ties = siguienteSignificativo(t, w + 1);
                        if (ties >= 0 && esPalabra(t[ties], "TIES"))
                            fin = ties;
                    }
                    // TOP 100 PERCENT is every row; other percentages are not used by the suite
                    // and read as every row too.
                    if (!porcentaje)
                        limites.last() = cuenta;
                    i = saltarBlancoDoble(t, out, fin);
                    continue;
                }
            }
        }
        if (esSimbolo(x, "+") && uniones.contains(i)) {
            out.append(Token{Token::Simbolo, QStringLiteral("||")});
            continue;
        }
        out.append(x);
    }
    if (!limites.first().isEmpty()) {
        // After the last significant token, so that a trailing comment cannot swallow it.
        const int ultimo = anteriorSignificativo(out, out.size() - 1);
        out.insert(ultimo + 1, Token{Token::Espacio, QStringLiteral(" LIMIT ") + limites.first()});
    }
    QString s;
    for (const Token &x : out)
        s += x.texto;
    return s;
}

QStringList DividirLote(const QString &sql)
{
    static const QSet<QString> inicios = {
        QStringLiteral("INSERT"),   QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),
        QStringLiteral("SELECT"),   QStringLiteral("BEGIN"),   QStringLiteral("COMMIT"),
        QStringLiteral("ROLLBACK"), QStringLiteral("CREATE"),  QStringLiteral("DROP"),
        QStringLiteral("ALTER"),    QStringLiteral("EXEC"),    QStringLiteral("EXECUTE"),
        QStringLiteral("TRUNCATE"), QStringLiteral("DECLARE"), QStringLiteral("SET"),
        QStringLiteral("PRINT"),    QStringLiteral("MERGE")};
    const QVector<Token> t = Tokenizar(sql);
    QStringList partes;
    QString actual;
    QString primera; // first word of the current statement
    bool insertConValores = false;
    bool updateConSet = false;
    int nivel = 0;
    int bloque = 0; // open CASE ... END and BEGIN ... END (trigger bodies) of the statement
    auto cerrar = [&]() {
        if (!actual.trimmed().isEmpty())
            partes.append(actual);
        actual.clear();
        primera.clear();
        insertConValores = false;
        updateConSet = false;
    };
    for (int i = 0; i < t.size(); ++i) {
        const Token &x = t[i];
        if (esSimbolo(x, "("))
            ++nivel;
        else if (esSimbolo(x, ")"))
            nivel = qMax(0, nivel - 1);
        if (x.tipo == Token::Palabra) {
            const QString w = x.texto.toUpper();
            if (w == u"CASE") {
                ++bloque;
            } else if (w == u"BEGIN" && !primera.isEmpty()) {
                const int sig = siguienteSignificativo(t, i + 1);
                if (sig < 0 || !(esPalabra(t[sig], "TRAN") || esPalabra(t[sig], "TRANSACTION")))
                    ++bloque;
            } else if (w == u"END" && bloque > 0) {
                --bloque;
            }
        }
        if (nivel == 0 && bloque == 0 && esSimbolo(x, ";")) {
            cerrar();
            continue;
        }
        if (x.tipo == Token::Espacio && nivel == 0 && bloque == 0 && !primera.isEmpty() &&
            (x.texto.contains(u'\n') || x.texto.contains(u'\r'))) {
            const int sig = siguienteSignificativo(t, i + 1);
            if (sig >= 0 && t[sig].tipo == Token::Palabra) {
                const QString w = t[sig].texto.toUpper();
                bool nueva = inicios.contains(w);
                const int ant = anteriorSignificativo(t, i - 1);
                const QString previa = ant >= 0 ? t[ant].texto.toUpper() : QString();
                if (nueva && w == u"SELECT") {
                    if (QStringList{"UNION", "ALL", "EXCEPT", "INTERSECT", "AS", "(", "EXISTS", "IN"}
                            .contains(previa) ||
                        (primera == u"INSERT" && !insertConValores) || (primera == u"WITH" && previa == u")"))
                        nueva = false;
                }
                if (nueva && w == u"SET" && primera == u"UPDATE" && !updateConSet)
                    nueva = false;
                if (nueva && (w == u"INSERT" || w == u"UPDATE" || w == u"DELETE") &&
                    QStringList{"OF", "ON", "AFTER", "BEFORE", "FOR", "INSTEAD"}.contains(previa))
                    nueva = false;
                if (nueva && primera == u"BEGIN" && previa == u"BEGIN")
                    nueva = false;
                if (nueva) {
                    actual += x.texto;
                    cerrar();
                    continue;
                }
            }
        }
        if (x.tipo == Token::Palabra) {
            const QString w = x.texto.toUpper();
            if (primera.isEmpty())
                primera = w;
            else if (primera == u"INSERT" && (w == u"VALUES" || w == u"SELECT" || w == u"DEFAULT"))
                insertConValores = true;
            else if (primera == u"UPDATE" && w == u"SET")
                updateConSet = true;
        }
        actual += x.texto;
    }
    cerrar();
    return partes;
}

bool UnaInstruccion(const QString &sql)
{
    // Words T-SQL reserves to begin a statement: none of them can stand bare inside a query.
    static const QSet<QString> ajenas = {
        QStringLiteral("INSERT"),     QStringLiteral("UPDATE"),    QStringLiteral("DELETE"),
        QStringLiteral("DROP"),       QStringLiteral("CREATE"),    QStringLiteral("ALTER"),
        QStringLiteral("EXEC"),       QStringLiteral("EXECUTE"),   QStringLiteral("TRUNCATE"),
        QStringLiteral("DECLARE"),    QStringLiteral("MERGE"),     QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"),     QStringLiteral("DENY"),      QStringLiteral("SHUTDOWN"),
        QStringLiteral("BACKUP"),     QStringLiteral("RESTORE"),   QStringLiteral("DBCC"),
        QStringLiteral("USE"),        QStringLiteral("WAITFOR"),   QStringLiteral("IF"),
        QStringLiteral("WHILE"),      QStringLiteral("KILL"),      QStringLiteral("RECONFIGURE"),
        QStringLiteral("SET"),        QStringLiteral("PRINT"),     QStringLiteral("BEGIN"),
        QStringLiteral("COMMIT"),     QStringLiteral("ROLLBACK"),  QStringLiteral("SAVE"),
        QStringLiteral("RAISERROR"),  QStringLiteral("GOTO"),      QStringLiteral("RETURN"),
        QStringLiteral("OPEN"),       QStringLiteral("CLOSE"),     QStringLiteral("FETCH"),
        QStringLiteral("DEALLOCATE"), QStringLiteral("BULK"),      QStringLiteral("CHECKPOINT"),
        QStringLiteral("READTEXT"),   QStringLiteral("WRITETEXT"), QStringLiteral("UPDATETEXT")};
    const QStringList partes = DividirLote(sql);
    if (partes.size() != 1)
        return false;
    // SQL Server also runs "SELECT 1 DELETE FROM T", written on one line, as two statements: in a
    // query or a procedure call no statement word may stand outside parentheses and CASE ... END.
    const QVector<Token> t = Tokenizar(partes.first());
    QString primera;
    bool cuerpoCte = false; // WITH: the statement after the common table expressions has begun
    int nivel = 0;
    int bloque = 0;
    for (int i = 0; i < t.size(); ++i) {
        const Token &x = t[i];
        if (esSimbolo(x, "("))
            ++nivel;
        else if (esSimbolo(x, ")"))
            nivel = qMax(0, nivel - 1);
        if (x.tipo != Token::Palabra)
            continue;
        const QString w = x.texto.toUpper();
        if (primera.isEmpty()) {
            primera = w;
            continue;
        }
        if (w == u"CASE")
            ++bloque;
        else if (w == u"END" && bloque > 0)
            --bloque;
        if (nivel > 0 || bloque > 0)
            continue;
        if (primera != u"SELECT" && primera != u"WITH" && primera != u"EXEC" && primera != u"EXECUTE")
            continue;
        const int ant = anteriorSignificativo(t, i - 1);
        const QString previa = ant >= 0 ? t[ant].texto.toUpper() : QString();
        if (primera == u"WITH" && !cuerpoCte && previa == u")" &&
            (w == u"SELECT" || w == u"INSERT" || w == u"UPDATE" || w == u"DELETE" || w == u"MERGE")) {
            cuerpoCte = true;
            continue;
        }
        if (w == u"SELECT") {
            if (primera == u"EXEC" || primera == u"EXECUTE" ||
                !QStringList{"UNION", "ALL", "EXCEPT", "INTERSECT"}.contains(previa))
                return false;
            continue;
        }
        if (ajenas.contains(w))
            return false;
    }
    return true;
}

} // namespace SqlDialect
