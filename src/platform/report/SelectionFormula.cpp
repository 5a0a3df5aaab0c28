/*
 * Compiles a selection formula such as {T.A} = 'x' AND ({T.B} >= Date(2024,1,1) OR {T.C} <> 5)
 * into a SQL condition. tokenizar splits the text into tokens, always closed by a Fin token;
 * Parser builds a tree of Nodo by recursive descent, with AND binding tighter than OR;
 * compilarNodo walks that tree and writes each comparison with ? placeholders and a matching
 * parameter list, asking the caller's Resolver for each field's SQL expression. parse must run
 * before campos or compilar, which work on the tree it leaves. ParseAsignacionFormula and
 * AgregaTermino handle the plain texts "name = 'value'" and terms joined by AND.
 */
#include "SelectionFormula.h"

#include <QRegularExpression>

namespace
{

enum class Tok { Campo, AbreParen, CierraParen, Operador, Texto, Numero, Palabra, Coma, Fin };

struct Token {
    Tok tipo = Tok::Fin;
    QString texto; // field content, operator, text value, number or word
    // Points messages at the token's first character.
    int pos = 0;   // 1-based position in the formula, for messages
};

bool esIdentificador(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// A field whose name holds blanks goes between brackets: {MV_ASIENTOS.[NUMERO ASIENTO]}.
bool esNombreCampo(QString &s)
{
    // Words inside the brackets are separated by single blanks: "[NUMERO ASIENTO]" becomes "NUMERO
    // ASIENTO", but "[A  B]", with two blanks, fails. A name without brackets must be a plain
    // identifier.
    static const QRegularExpression re(QStringLiteral("^\\[([A-Za-z_][A-Za-z0-9_]*( [A-Za-z0-9_]+)*)\\]$"));
    const QRegularExpressionMatch m = re.match(s);
    if (m.hasMatch()) {
        s = m.captured(1);
        return true;
    }
    return esIdentificador(s);
}

QString malFormada(const QString &detalle, int pos)
{
    return QStringLiteral("Fórmula de selección mal formada: %1 (posición %2).").arg(detalle).arg(pos);
}

// One pass from left to right; the first character that starts no token stops it with a message
// giving that position.
bool tokenizar(const QString &s, std::vector<Token> *out, QString *error)
{
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i + 1;
        if (c == QLatin1Char('{')) {
            // Everything up to the next '}' is the field, trimmed; braces do not nest, and the
            // Parser splits table from field later.
            const int fin = int(s.indexOf(QLatin1Char('}'), i + 1));
            if (fin < 0) {
                *error = malFormada(QStringLiteral("falta la llave de cierre"), t.pos);
                return false;
            }
            t.tipo = Tok::Campo;
            t.texto = s.mid(i + 1, fin - i - 1).trimmed();
            i = fin + 1;
        } else if (c == QLatin1Char('(')) {
            t.tipo = Tok::AbreParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.tipo = Tok::CierraParen;
            ++i;
        } else if (c == QLatin1Char(',')) {
            t.tipo = Tok::Coma;
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            t.tipo = Tok::Operador;
            t.texto = c;
            ++i;
            if (i < n && c != QLatin1Char('=') &&
                (s.at(i) == QLatin1Char('=') || (c == QLatin1Char('<') && s.at(i) == QLatin1Char('>')))) {
                t.texto += s.at(i);
                ++i;
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote stands for one quote inside the text.
            const QChar q = c;
            QString valor;
            ++i;
            bool cerrada = false;
            while (i < n) {
                if (s.at(i) == q) {
                    if (i + 1 < n && s.at(i + 1) == q) {
                        valor += q;
                        i += 2;
                        continue;
                    }
                    cerrada = true;
                    ++i;
                    break;
                }
                valor += s.at(i++);
            }
            if (!cerrada) {
                *error = malFormada(QStringLiteral("falta la comilla de cierre"), t.pos);
                return false;
            }
            t.tipo = Tok::Texto;
            t.texto = valor;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n &&
                                   (s.at(i + 1).isDigit() || s.at(i + 1) == QLatin1Char('.')))) {
            int j = i + 1;
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                ++j;
            t.tipo = Tok::Numero;
            t.texto = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_')))
                ++j;
            t.tipo = Tok::Palabra;
            t.texto = s.mid(i, j - i);
            i = j;
        } else {
            *error = malFormada(QStringLiteral("carácter inesperado \"%1\"").arg(c), t.pos);
            return false;
        }
        out->push_back(t);
    }
    // Fin sits one past the last character, so "at the end of the text" messages point just after
    // the formula.
    Token fin;
    fin.tipo = Tok::Fin;
    fin.pos = n + 1;
    out->push_back(fin);
    return true;
}

} // namespace

// Y and O nodes use izq and der; a Comparacion uses campo, operador and valor.
struct SelectionFormula::Nodo {
    enum Tipo { Y, O, Comparacion } tipo = Comparacion;
    std::unique_ptr<Nodo> izq, der;
    FormulaField campo;
    QString operador;
    QVariant valor; // QString, qlonglong, double, QDate or QDateTime
};

namespace
{

using Nodo = SelectionFormula::Nodo;

class Parser
{
public:
    // Keeps a reference to the tokens, so the vector must outlive the Parser.
    Parser(const std::vector<Token> &t) : m_t(t) {}

    std::unique_ptr<Nodo> formula(QString *error)
    {
        auto n = o(error);
        // The whole input must be used: "{T.A} = 1 )" fails on the stray ")".
        if (n && actual().tipo != Tok::Fin) {
            *error = malFormada(QStringLiteral("sobra \"%1\"").arg(mostrar(actual())), actual().pos);
            return nullptr;
        }
        return n;
    }

private:
    static constexpr int kProfundidadMaxima = 64;
    int m_profundidad = 0;
    const Token &actual() const { return m_t[m_i]; }
    // Keywords match in any case: "and", "AND" and "And" are the same.
    bool esPalabra(const char *w) const
    {
        return actual().tipo == Tok::Palabra &&
               actual().texto.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    static QString mostrar(const Token &t)
    {
        switch (t.tipo) {
        case Tok::Campo:
            return QLatin1Char('{') + t.texto + QLatin1Char('}');
        case Tok::AbreParen:
            return QStringLiteral("(");
        case Tok::CierraParen:
            return QStringLiteral(")");
        case Tok::Coma:
            return QStringLiteral(",");
        case Tok::Texto:
            // Texts are shown between single quotes whatever quote they were written with.
            return QLatin1Char('\'') + t.texto + QLatin1Char('\'');
        case Tok::Fin:
            return QStringLiteral("fin del texto");
        default:
            return t.texto;
        }
    }
    bool error(QString *e, const QString &esperado)
    {
        *e =
            malFormada(QStringLiteral("se esperaba %1 y se encontró \"%2\"").arg(esperado, mostrar(actual())),
                       actual().pos);
        return false;
    }

    // Left-associative: a OR b OR c becomes ((a OR b) OR c).
    std::unique_ptr<Nodo> o(QString *e)
    {
        auto izq = y(e);
        while (izq && esPalabra("or")) {
            ++m_i;
            auto der = y(e);
            if (!der)
                return nullptr;
            auto n = std::make_unique<Nodo>();
            n->tipo = Nodo::O;
            n->izq = std::move(izq);
            n->der = std::move(der);
            izq = std::move(n);
        }
        return izq;
    }

    // AND is one level below OR, so a OR b AND c becomes a OR (b AND c).
    std::unique_ptr<Nodo> y(QString *e)
    {
        auto izq = primario(e);
        while (izq && esPalabra("and")) {
            ++m_i;
            auto der = primario(e);
            if (!der)
                return nullptr;
            auto n = std::make_unique<Nodo>();
            n->tipo = Nodo::Y;
            n->izq = std::move(izq);
            n->der = std::move(der);
            izq = std::move(n);
        }
        return izq;
    }

    std::unique_ptr<Nodo> primario(QString *e)
    {
        if (actual().tipo == Tok::AbreParen) {
            // Each parenthesis is one call deeper; a hostile formula must not use up the stack.
            if (m_profundidad >= kProfundidadMaxima) {
                *e = malFormada(QStringLiteral("demasiados paréntesis anidados"), actual().pos);
                return nullptr;
            }
            ++m_i;
            // Counts only open parentheses, and comes back down after the inner formula.
            ++m_profundidad;
            auto n = o(e);
            --m_profundidad;
            if (!n)
                return nullptr;
            if (actual().tipo != Tok::CierraParen) {
                error(e, QStringLiteral("\")\""));
                return nullptr;
            }
            ++m_i;
            return n;
        }
        if (actual().tipo != Tok::Campo) {
            error(e, QStringLiteral("un campo {tabla.campo}"));
            return nullptr;
        }
        auto n = std::make_unique<Nodo>();
        const Token &campo = actual();
        // The last dot splits table from field, and it must not be the first character: "{X}" and
        // "{.X}" give empty names and fail, and "{A.B.C}" gives the table "A.B", which is not an
        // identifier.
        const int punto = int(campo.texto.lastIndexOf(QLatin1Char('.')));
        n->campo.tabla = punto > 0 ? campo.texto.left(punto).trimmed() : QString();
        n->campo.campo = punto > 0 ? campo.texto.mid(punto + 1).trimmed() : QString();
        // esNombreCampo also takes off the brackets, in place.
        if (!esIdentificador(n->campo.tabla) || !esNombreCampo(n->campo.campo)) {
            *e = malFormada(QStringLiteral("el campo {%1} no tiene la forma {tabla.campo}").arg(campo.texto),
                            campo.pos);
            return nullptr;
        }
        ++m_i;
        // A field must be followed by a comparison; a field alone is not a condition.
        if (actual().tipo != Tok::Operador) {
            error(e, QStringLiteral("un operador de comparación"));
            return nullptr;
        }
        n->operador = actual().texto;
        ++m_i;
        if (!valor(&n->valor, e))
            return nullptr;
        return n;
    }

    bool valor(QVariant *v, QString *e)
    {
        const Token &t = actual();
        if (t.tipo == Tok::Texto) {
            *v = t.texto;
            ++m_i;
            return true;
        }
        if (t.tipo == Tok::Numero) {
            bool ok = false;
            if (t.texto.contains(QLatin1Char('.'))) {
                const double d = t.texto.toDouble(&ok);
                *v = d;
            } else {
                const qlonglong l = t.texto.toLongLong(&ok);
                *v = l;
            }
            if (!ok) {
                *e = malFormada(QStringLiteral("número no válido \"%1\"").arg(t.texto), t.pos);
                return false;
            }
            ++m_i;
            return true;
        }
        if (esPalabra("date") || esPalabra("datetime")) {
            const bool conHora = esPalabra("datetime");
            const int pos = t.pos;
            ++m_i;
            if (actual().tipo != Tok::AbreParen)
                return error(e, QStringLiteral("\"(\""));
            ++m_i;
            QList<int> partes;
            for (;;) {
                // A part may be negative, since "-1" is a Numero token, but QDate then rejects it
                // as a date that does not exist.
                if (actual().tipo != Tok::Numero || actual().texto.contains(QLatin1Char('.')))
                    return error(e, QStringLiteral("un número entero"));
                partes << actual().texto.toInt();
                ++m_i;
                if (actual().tipo == Tok::Coma) {
                    ++m_i;
                    continue;
                }
                if (actual().tipo == Tok::CierraParen) {
                    ++m_i;
                    break;
                }
                return error(e, QStringLiteral("\",\" o \")\""));
            }
            // Date takes exactly year, month and day; DateTime takes those three or six, and
            // DateTime(2024,1,31) means midnight.
            if ((!conHora && partes.size() != 3) || (conHora && partes.size() != 3 && partes.size() != 6)) {
                *e = malFormada(QStringLiteral("cantidad de partes de fecha incorrecta"), pos);
                return false;
            }
            // QDate rejects dates such as (2023, 2, 29), which become "fecha inexistente".
            const QDate fecha(partes[0], partes[1], partes[2]);
            if (!fecha.isValid()) {
                *e = malFormada(QStringLiteral("fecha inexistente"), pos);
                return false;
            }
            if (!conHora) {
                *v = fecha;
                return true;
            }
            const QTime hora = partes.size() == 6 ? QTime(partes[3], partes[4], partes[5]) : QTime(0, 0);
            if (!hora.isValid()) {
                *e = malFormada(QStringLiteral("hora inexistente"), pos);
                return false;
            }
            *v = QDateTime(fecha, hora);
            return true;
        }
        return error(e, QStringLiteral("un valor (texto entre comillas, número o Date(año,mes,día))"));
    }

    const std::vector<Token> &m_t;
    size_t m_i = 0;
};

// Collects fields from left to right, keeping duplicates.
void juntarCampos(const Nodo *n, std::vector<FormulaField> *out)
{
    if (!n)
        return;
    if (n->tipo == Nodo::Comparacion) {
        out->push_back(n->campo);
        return;
    }
    juntarCampos(n->izq.get(), out);
    juntarCampos(n->der.get(), out);
}

bool compilarNodo(const Nodo *n, const SelectionFormula::Resolver &resolver, QString *sql, QVariantList *p,
                  QString *error)
{
    if (n->tipo != Nodo::Comparacion) {
        QString a, b;
        // The left side is compiled before the right, so parameters are added in the order their
        // placeholders appear in the SQL.
        if (!compilarNodo(n->izq.get(), resolver, &a, p, error) ||
            !compilarNodo(n->der.get(), resolver, &b, p, error))
            return false;
        *sql = QStringLiteral("(%1 %2 %3)")
                   .arg(a, n->tipo == Nodo::Y ? QStringLiteral("AND") : QStringLiteral("OR"), b);
        return true;
    }
    // An empty expression means the field is unknown; the resolver may write its own message,
    // which is then kept.
    const QString expr = resolver(n->campo, error);
    if (expr.isEmpty()) {
        if (error->isEmpty())
            *error = QStringLiteral("El campo {%1.%2} no existe en el reporte.")
                         .arg(n->campo.tabla, n->campo.campo);
        return false;
    }
    const QString op = n->operador;
    if (n->valor.typeId() == QMetaType::QDate) {
        // A date names a whole day, also against columns that keep a time of day: compare with the
        // start of that day and of the next.
        const QDate d = n->valor.toDate();
        const QDate sig = d.addDays(1);
        // = Date(2024,3,10) gives "(expr >= ? AND expr < ?)" with 2024-03-10 and 2024-03-11. "<="
        // becomes "< next day" and ">" becomes ">= next day"; "<" and ">=" compare with the start
        // of the day itself.
        if (op == QLatin1String("=")) {
            *sql = QStringLiteral("(%1 >= ? AND %1 < ?)").arg(expr);
            *p << d << sig;
        } else if (op == QLatin1String("<>")) {
            *sql = QStringLiteral("(%1 < ? OR %1 >= ?)").arg(expr);
            *p << d << sig;
        } else if (op == QLatin1String("<=")) {
            *sql = expr + QStringLiteral(" < ?");
            *p << sig;
        } else if (op == QLatin1String(">")) {
            *sql = expr + QStringLiteral(" >= ?");
            *p << sig;
        } else {
            *sql = QStringLiteral("%1 %2 ?").arg(expr, op);
            *p << d;
        }
        return true;
    }
    *sql = QStringLiteral("%1 %2 ?").arg(expr, op);
    *p << n->valor;
    return true;
}

} // namespace

SelectionFormula::SelectionFormula() = default;
SelectionFormula::~SelectionFormula() = default;
SelectionFormula::SelectionFormula(SelectionFormula &&) noexcept = default;
SelectionFormula &SelectionFormula::operator=(SelectionFormula &&) noexcept = default;

bool SelectionFormula::parse(const QString &texto, QString *error)
{
    // Cleared first, so a failed parse leaves an empty formula.
    m_raiz.reset();
    QString e;
    std::vector<Token> tokens;
    if (!tokenizar(texto, &tokens, &e)) {
        if (error)
            *error = e;
        return false;
    }
    if (tokens.size() == 1) // only the end: an empty formula selects every row
        return true;
    Parser parser(tokens);
    m_raiz = parser.formula(&e);
    if (!m_raiz) {
        if (error)
            *error = e;
        return false;
    }
    return true;
}

bool SelectionFormula::vacia() const
{
    return !m_raiz;
}

std::vector<FormulaField> SelectionFormula::campos() const
{
    std::vector<FormulaField> out;
    juntarCampos(m_raiz.get(), &out);
    return out;
}

bool SelectionFormula::compilar(const Resolver &resolver, QString *sql, QVariantList *parametros,
                                QString *error) const
{
    // An empty formula gives empty SQL, true and no parameters.
    sql->clear();
    if (!m_raiz)
        return true;
    QString e;
    QVariantList p;
    if (!compilarNodo(m_raiz.get(), resolver, sql, &p, &e)) {
        sql->clear();
        if (error)
            *error = e;
        return false;
    }
    *parametros += p;
    return true;
}

// "Total = 'a''b'" gives the name "Total" and the value a'b; "X = 5 " with no quotes gives "5". A
// text with no name before its first '=', or with a quote in the name, is refused.
bool ParseAsignacionFormula(const QString &texto, QString *nombre, QString *valor)
{
    const int igual = int(texto.indexOf(QLatin1Char('=')));
    if (igual <= 0)
        return false;
    const QString n = texto.left(igual).trimmed();
    if (n.isEmpty() || n.contains(QLatin1Char('\'')))
        return false;
    const QString resto = texto.mid(igual + 1);
    // The value runs from the first quote to the last: "X = 'a' + 'b'" gives the value a' + 'b.
    const int primera = int(resto.indexOf(QLatin1Char('\'')));
    const int ultima = int(resto.lastIndexOf(QLatin1Char('\'')));
    *nombre = n;
    // A doubled quote inside the value stands for one (callers that quote their values); a lone
    // quote is taken as it is.
    if (primera >= 0 && ultima > primera)
        *valor =
            resto.mid(primera + 1, ultima - primera - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
    else
        *valor = resto.trimmed();
    return true;
}

// An empty or blank formula takes the term as it is; any other gets " AND " first, so "{A.B} = 1"
// plus "{A.C} = 2" becomes "{A.B} = 1 AND {A.C} = 2".
void AgregaTermino(QString &formula, const QString &termino)
{
    if (!formula.trimmed().isEmpty())
        formula += QStringLiteral(" AND ");
    formula += termino;
}
