#include "FichasSql.h"

#include <QSet>

namespace SqlDialect
{

namespace
{

// Where DividirLote stands in the statement it is putting together.
struct Instruccion {
    QString texto;
    QString primera; // its first word, upper case
    bool insertConValores = false;
    bool updateConSet = false;
};

// The word at `sig`, first after a line break outside parentheses and blocks, begins a new statement
// of the batch (and does not go on the current one: a SELECT of an INSERT, a SET of an UPDATE, the
// event of a trigger).
bool EmpiezaOtra(const QVector<Token> &t, int sig, const Instruccion &actual)
{
    static const QSet<QString> inicios = {
        QStringLiteral("INSERT"),   QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),
        QStringLiteral("SELECT"),   QStringLiteral("BEGIN"),   QStringLiteral("COMMIT"),
        QStringLiteral("ROLLBACK"), QStringLiteral("CREATE"),  QStringLiteral("DROP"),
        QStringLiteral("ALTER"),    QStringLiteral("EXEC"),    QStringLiteral("EXECUTE"),
        QStringLiteral("TRUNCATE"), QStringLiteral("DECLARE"), QStringLiteral("SET"),
        QStringLiteral("PRINT"),    QStringLiteral("MERGE")};
    const QString w = t[sig].texto.toUpper();
    if (!inicios.contains(w))
        return false;
    const int ant = anteriorSignificativo(t, sig - 1);
    const QString previa = ant >= 0 ? t[ant].texto.toUpper() : QString();
    const QString &primera = actual.primera;
    if (w == u"SELECT" &&
        (QStringList{"UNION", "ALL", "EXCEPT", "INTERSECT", "AS", "(", "EXISTS", "IN"}.contains(previa) ||
         (primera == u"INSERT" && !actual.insertConValores) || (primera == u"WITH" && previa == u")")))
        return false;
    if (w == u"SET" && primera == u"UPDATE" && !actual.updateConSet)
        return false;
    if ((w == u"INSERT" || w == u"UPDATE" || w == u"DELETE") &&
        QStringList{"OF", "ON", "AFTER", "BEFORE", "FOR", "INSTEAD"}.contains(previa))
        return false;
    return !(primera == u"BEGIN" && previa == u"BEGIN");
}

// CASE ... END and BEGIN ... END (trigger bodies) opened by the word at `i`, or closed: +1, -1 or 0.
int CambioDeBloque(const QVector<Token> &t, int i, const QString &primera, int bloque)
{
    if (t[i].tipo != Token::Palabra)
        return 0;
    const QString w = t[i].texto.toUpper();
    if (w == u"CASE")
        return 1;
    if (w == u"BEGIN" && !primera.isEmpty()) {
        const int sig = siguienteSignificativo(t, i + 1);
        return sig < 0 || !(esPalabra(t[sig], "TRAN") || esPalabra(t[sig], "TRANSACTION")) ? 1 : 0;
    }
    return w == u"END" && bloque > 0 ? -1 : 0;
}

void AnotarPalabra(const Token &x, Instruccion &actual)
{
    if (x.tipo != Token::Palabra)
        return;
    const QString w = x.texto.toUpper();
    if (actual.primera.isEmpty())
        actual.primera = w;
    else if (actual.primera == u"INSERT" && (w == u"VALUES" || w == u"SELECT" || w == u"DEFAULT"))
        actual.insertConValores = true;
    else if (actual.primera == u"UPDATE" && w == u"SET")
        actual.updateConSet = true;
}

} // namespace

QStringList DividirLote(const QString &sql)
{
    const QVector<Token> t = Tokenizar(sql);
    QStringList partes;
    Instruccion actual;
    int nivel = 0;
    int bloque = 0; // open CASE ... END and BEGIN ... END of the statement
    auto cerrar = [&]() {
        if (!actual.texto.trimmed().isEmpty())
            partes.append(actual.texto);
        actual = Instruccion();
    };
    for (int i = 0; i < t.size(); ++i) {
        const Token &x = t[i];
        if (esSimbolo(x, "("))
            ++nivel;
        else if (esSimbolo(x, ")"))
            nivel = qMax(0, nivel - 1);
        bloque += CambioDeBloque(t, i, actual.primera, bloque);
        const bool afuera = nivel == 0 && bloque == 0;
        if (afuera && esSimbolo(x, ";")) {
            cerrar();
            continue;
        }
        if (afuera && x.tipo == Token::Espacio && !actual.primera.isEmpty() &&
            (x.texto.contains(u'\n') || x.texto.contains(u'\r'))) {
            const int sig = siguienteSignificativo(t, i + 1);
            if (sig >= 0 && t[sig].tipo == Token::Palabra && EmpiezaOtra(t, sig, actual)) {
                actual.texto += x.texto;
                cerrar();
                continue;
            }
        }
        AnotarPalabra(x, actual);
        actual.texto += x.texto;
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
