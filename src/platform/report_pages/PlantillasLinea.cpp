// The line templates of a layout: literal text with "{...}" parts that stand for a field, a formula, a
// special value, a sum, a count or the distinct values of a field, each with its format.

#include "LecturaDiseno.h"

using LecturaDiseno::esNombreCampo;
using LecturaDiseno::normalizar;

namespace
{

// What one "{...}" of a line template stands for: a formula, a special value or a field (summed, counted,
// its distinct values), with its format.
bool ParteEntreLlaves(const QString &dentro, TemplatePart *p, QString *error)
{
    // "@name": the rest, trimmed, is the formula's name; a format is not parsed. Example: "{@
    // total}" gives Formula "total".
    if (dentro.startsWith(QLatin1Char('@'))) {
        p->tipo = TemplatePart::Formula;
        p->texto = dentro.mid(1).trimmed();
        if (p->texto.isEmpty()) {
            *error = QStringLiteral("falta el nombre de la fórmula en \"{%1}\"").arg(dentro);
            return false;
        }
        return true;
    }
    if (dentro.startsWith(QLatin1Char('#'))) {
        // The whole rest after '#' is passed through normalizar before it is compared with the
        // known keys.
        const QString k = normalizar(dentro.mid(1));
        if (k == QLatin1String("pagina"))
            p->tipo = TemplatePart::Pagina;
        else if (k == QLatin1String("paginas"))
            p->tipo = TemplatePart::Paginas;
        else if (k == QLatin1String("paginadelgrupo"))
            p->tipo = TemplatePart::PaginaDelGrupo;
        else if (k == QLatin1String("paginasdelgrupo"))
            p->tipo = TemplatePart::PaginasDelGrupo;
        else if (k == QLatin1String("fecha"))
            p->tipo = TemplatePart::FechaImpresion;
        else if (k == QLatin1String("hora"))
            p->tipo = TemplatePart::HoraImpresion;
        else {
            *error = QStringLiteral("valor especial desconocido \"{%1}\"").arg(dentro);
            return false;
        }
        return true;
    }
    // Words are split on blanks only, and runs of blanks are skipped, so "{suma  importe}" reads
    // like "{suma importe}".
    const QStringList palabras = dentro.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (palabras.isEmpty()) {
        *error = QStringLiteral("\"{}\" vacío");
        return false;
    }
    const QString primera = normalizar(palabras.first());
    int siguiente = 1;
    // These two need the field as their second word; an optional format can follow as the third.
    if (primera == QLatin1String("suma") || primera == QLatin1String("distintos")) {
        p->tipo = primera == QLatin1String("suma") ? TemplatePart::Suma : TemplatePart::Distintos;
        if (palabras.size() < 2) {
            *error = QStringLiteral("falta el campo en \"{%1}\"").arg(dentro);
            return false;
        }
        p->texto = palabras.at(1);
        siguiente = 2;
    } else if (primera == QLatin1String("cuenta")) {
        p->tipo = TemplatePart::Cuenta;
        // "{cuenta comprobante comprobantes}": the count and the word that agrees with it.
        if (palabras.size() == 3) {
            // The singular and plural words are kept joined by a line feed. No format is read and
            // no field name is checked for this form.
            p->texto = palabras.at(1) + QLatin1Char('\n') + palabras.at(2);
            return true;
        }
    } else {
        // Any other first word is itself the field, with an optional format as its second word.
        p->tipo = TemplatePart::Campo;
        p->texto = palabras.first();
    }
    // A count skips this check because its text is empty or holds the two words. Example: "{cuenta
    // entero}" keeps an empty text and reads "entero" as its format.
    if (p->tipo != TemplatePart::Cuenta && !esNombreCampo(p->texto)) {
        *error = QStringLiteral("nombre de campo no válido \"%1\"").arg(p->texto);
        return false;
    }
    if (palabras.size() > siguiente)
        p->formato = palabras.at(siguiente).toLower();
    // More than one word after the field or function is an error. Example: "{importe moneda
    // extra}" fails here.
    if (palabras.size() > siguiente + 1 || !FormatoValido(p->formato)) {
        *error = QStringLiteral("formato desconocido en \"{%1}\"").arg(dentro);
        return false;
    }
    return true;
}

} // namespace

// Collects the sum parts in left, centre, right order. The pointers point into the line's own
// templates, so they stay valid only while the line does.
QList<const TemplatePart *> SumasDe(const LayoutLine &l)
{
    QList<const TemplatePart *> sumas;
    for (const Template *t : {&l.izquierda, &l.centro, &l.derecha}) {
        for (const auto &p : *t) {
            if (p.tipo == TemplatePart::Suma)
                sumas << &p;
        }
    }
    return sumas;
}

bool ParseTemplate(const QString &texto, Template *out, QString *error)
{
    // The output is cleared first. On an error it keeps the parts read up to that point.
    out->clear();
    QString literal;
    auto cerrarLiteral = [&] {
        if (!literal.isEmpty()) {
            TemplatePart p;
            p.texto = literal;
            out->append(p);
            literal.clear();
        }
    };
    int i = 0;
    const int n = int(texto.size());
    while (i < n) {
        const QChar c = texto.at(i);
        // "{{" and "}}" each add one literal brace. A lone "}" also stays literal through the
        // branch below. Example: "Total: {suma importe} {{x}}" gives the literal "Total: ", a Suma
        // part, and the literal " {x}".
        if (c == QLatin1Char('{') && i + 1 < n && texto.at(i + 1) == QLatin1Char('{')) {
            literal += c;
            i += 2;
            continue;
        }
        if (c == QLatin1Char('}') && i + 1 < n && texto.at(i + 1) == QLatin1Char('}')) {
            literal += c;
            i += 2;
            continue;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        // The first "}" after the opening brace closes the part, so "}}" inside a part is not an
        // escape.
        const int fin = int(texto.indexOf(QLatin1Char('}'), i + 1));
        if (fin < 0) {
            *error = QStringLiteral("falta \"}\" en \"%1\"").arg(texto);
            return false;
        }
        const QString dentro = texto.mid(i + 1, fin - i - 1).trimmed();
        i = fin + 1;
        // Any pending literal is emitted before the part, which keeps the parts in the order the
        // text has them.
        cerrarLiteral();
        TemplatePart p;
        if (!ParteEntreLlaves(dentro, &p, error))
            return false;
        out->append(p);
    }
    cerrarLiteral();
    return true;
}
