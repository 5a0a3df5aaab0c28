// A form that starts from a base: "Base = NOMBRE" in its [Reporte] takes the base's text and puts in
// it only what the form states (a key of [Reporte], a part the base marks, a section whole). The forms
// of one family state their differences once and the reader, the plan and the pager see one layout.

#include "LecturaDiseno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace LecturaDiseno
{

namespace
{

// A line of a section, or a mark that opens or closes a part of it.
struct Entrada {
    enum Tipo { Texto, AbreParte, CierraParte } tipo = Texto;
    LineaFuente linea;
    QString parte; // the part a mark opens, normalized
};

struct Seccion {
    QString clave; // its name, normalized: "reporte", "consulta", "parte titulo"...
    LineaFuente cabecera;
    QVector<Entrada> cuerpo;
};

// A layout's text cut in sections: the comments before the first, then each section as written.
struct TextoDiseno {
    QVector<LineaFuente> preambulo;
    QVector<Seccion> secciones;
};

constexpr int kBasesEncadenadas = 8;

bool Rechaza(const LineaFuente &l, const QString &detalle, QString *error)
{
    *error = ErrorLinea(l.archivo, l.numero, detalle);
    return false;
}

// The key of a line "Clave opciones = valor", normalized; empty for a comment or a blank line.
QString ClaveDe(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.startsWith(u'#'))
        return QString();
    const qsizetype igual = t.indexOf(u'=');
    return normalizar((igual >= 0 ? t.left(igual) : t).section(u' ', 0, 0, QString::SectionSkipEmpty));
}

// "Parte NOMBRE" opens a part (its name in `parte`), "FinParte" closes it.
Entrada::Tipo Marca(const QString &texto, QString *parte)
{
    const QString t = texto.trimmed();
    if (t.startsWith(u'#') || t.contains(u'='))
        return Entrada::Texto;
    const QStringList palabras = t.split(u' ', Qt::SkipEmptyParts);
    if (palabras.size() == 1 && normalizar(palabras.first()) == QLatin1String("finparte"))
        return Entrada::CierraParte;
    if (palabras.size() == 2 && normalizar(palabras.first()) == QLatin1String("parte")) {
        *parte = normalizar(palabras.at(1));
        return Entrada::AbreParte;
    }
    return Entrada::Texto;
}

bool Divide(const QString &texto, const QString &archivo, TextoDiseno *d, QString *error)
{
    const QStringList lineas = texto.split(u'\n');
    // The mark of the part open, if any (a copy: the sections grow while it is open).
    std::optional<LineaFuente> abierta;
    for (int i = 0; i < lineas.size(); ++i) {
        const LineaFuente l{lineas.at(i), archivo, i + 1};
        const QString t = l.texto.trimmed();
        Seccion *actual = d->secciones.isEmpty() ? nullptr : &d->secciones.last();
        // As the reader: within the query a "[...]" it does not know is the query's own text.
        if (!t.startsWith(u'#') && t.startsWith(u'[') && t.endsWith(u']')) {
            const QString n = normalizar(t.mid(1, t.size() - 2));
            if (!actual || actual->clave != QLatin1String("consulta") || SeccionConocida(n) ||
                n.startsWith(QLatin1String("parte "))) {
                if (abierta)
                    return Rechaza(*abierta, QStringLiteral("falta el \"FinParte\" de esta parte"), error);
                d->secciones.append({n, l, {}});
                continue;
            }
        }
        if (!actual) {
            d->preambulo.append(l);
            continue;
        }
        Entrada e;
        e.linea = l;
        e.tipo = Marca(t, &e.parte);
        if (e.tipo == Entrada::AbreParte && abierta)
            return Rechaza(l, QStringLiteral("una parte no va dentro de otra"), error);
        if (e.tipo == Entrada::CierraParte && !abierta)
            return Rechaza(l, QStringLiteral("\"FinParte\" sin su \"Parte\""), error);
        actual->cuerpo.append(e);
        if (e.tipo == Entrada::AbreParte)
            abierta = l;
        else if (e.tipo == Entrada::CierraParte)
            abierta.reset();
    }
    if (abierta)
        return Rechaza(*abierta, QStringLiteral("falta el \"FinParte\" de esta parte"), error);
    return true;
}

// The file of base `nombre` for a layout in `carpeta`: in its folder "bases", or beside it.
QString BuscaBase(const QString &carpeta, const QString &nombre)
{
    if (carpeta.isEmpty())
        return QString();
    const QString buscado = nombre + QStringLiteral(".txt");
    for (const QString &c : {QDir(carpeta).filePath(QStringLiteral("bases")), carpeta}) {
        const QDir dir(c);
        const QStringList entradas = dir.entryList({QStringLiteral("*.txt")}, QDir::Files);
        for (const QString &e : entradas) {
            if (e.compare(buscado, Qt::CaseInsensitive) == 0)
                return dir.filePath(e);
        }
    }
    return QString();
}

// The line "Base = NOMBRE" of the form's [Reporte], or null.
const Entrada *LineaBase(const TextoDiseno &d)
{
    for (const Seccion &s : d.secciones) {
        if (s.clave != QLatin1String("reporte"))
            continue;
        for (const Entrada &e : s.cuerpo) {
            if (e.tipo == Entrada::Texto && ClaveDe(e.linea.texto) == QLatin1String("base"))
                return &e;
        }
    }
    return nullptr;
}

// What form `d` states, put in its base's text `b`.
bool Aplica(const TextoDiseno &d, const QString &nombreBase, TextoDiseno *b, QString *error)
{
    QStringList reemplazadas;
    bool gruposPuestos = false;
    for (const Seccion &s : d.secciones) {
        if (s.clave == QLatin1String("reporte")) {
            // Key by key: each one the form states takes the base's place, a new one goes last.
            for (const Entrada &e : s.cuerpo) {
                const QString k = ClaveDe(e.linea.texto);
                if (e.tipo != Entrada::Texto || k.isEmpty() || k == QLatin1String("base"))
                    continue;
                Entrada *igual = nullptr;
                Seccion *reporte = nullptr;
                for (Seccion &sb : b->secciones) {
                    if (sb.clave != QLatin1String("reporte"))
                        continue;
                    reporte = reporte ? reporte : &sb;
                    for (Entrada &eb : sb.cuerpo) {
                        if (!igual && eb.tipo == Entrada::Texto && ClaveDe(eb.linea.texto) == k)
                            igual = &eb;
                    }
                }
                if (igual)
                    *igual = e;
                else if (reporte)
                    reporte->cuerpo.append(e);
                else
                    b->secciones.prepend({s.clave, s.cabecera, {e}});
            }
        } else if (s.clave.startsWith(QLatin1String("parte "))) {
            const QString parte = s.clave.mid(6).trimmed();
            for (const Entrada &e : s.cuerpo) {
                if (e.tipo != Entrada::Texto)
                    return Rechaza(e.linea, QStringLiteral("una parte no va dentro de otra"), error);
            }
            const QString nombreParte =
                s.cabecera.texto.trimmed().chopped(1).mid(1).trimmed().mid(5).trimmed();
            bool hallada = false;
            for (Seccion &sb : b->secciones) {
                for (qsizetype i = 0; i < sb.cuerpo.size() && !hallada; ++i) {
                    if (sb.cuerpo.at(i).tipo != Entrada::AbreParte || sb.cuerpo.at(i).parte != parte)
                        continue;
                    qsizetype fin = i + 1;
                    while (fin < sb.cuerpo.size() && sb.cuerpo.at(fin).tipo != Entrada::CierraParte)
                        ++fin;
                    sb.cuerpo.remove(i + 1, fin - i - 1);
                    for (qsizetype j = 0; j < s.cuerpo.size(); ++j)
                        sb.cuerpo.insert(i + 1 + j, s.cuerpo.at(j));
                    hallada = true;
                }
            }
            if (!hallada)
                return Rechaza(
                    s.cabecera,
                    QStringLiteral("la base %1 no tiene la parte \"%2\"").arg(nombreBase, nombreParte),
                    error);
        } else if (s.clave == QLatin1String("grupo")) {
            // The groups are levels in order: the form's groups take the place of all the base's.
            if (!gruposPuestos) {
                qsizetype donde = -1;
                for (qsizetype i = b->secciones.size() - 1; i >= 0; --i) {
                    if (b->secciones.at(i).clave == QLatin1String("grupo")) {
                        b->secciones.remove(i);
                        donde = i;
                    }
                }
                b->secciones.insert(donde < 0 ? b->secciones.size() : donde, s);
                gruposPuestos = true;
                reemplazadas << s.clave;
            } else {
                qsizetype ultimo = 0;
                for (qsizetype i = 0; i < b->secciones.size(); ++i) {
                    if (b->secciones.at(i).clave == QLatin1String("grupo"))
                        ultimo = i;
                }
                b->secciones.insert(ultimo + 1, s);
            }
        } else {
            // Any other section is the form's whole; the same one twice goes on where it was.
            Seccion *igual = nullptr;
            for (Seccion &sb : b->secciones) {
                if (!igual && sb.clave == s.clave)
                    igual = &sb;
            }
            if (igual && reemplazadas.contains(s.clave))
                igual->cuerpo += s.cuerpo;
            else if (igual)
                *igual = s;
            else
                b->secciones.append(s);
            reemplazadas << s.clave;
        }
    }
    b->preambulo = d.preambulo;
    return true;
}

bool Resuelve(const QString &texto, const QString &archivo, const QString &ruta, const QString &formulario,
              QStringList *vistos, TextoDiseno *out, QString *error)
{
    TextoDiseno d;
    if (!Divide(texto, archivo, &d, error))
        return false;
    const Entrada *base = LineaBase(d);
    if (!base) {
        for (const Seccion &s : std::as_const(d.secciones)) {
            if (s.clave.startsWith(QLatin1String("parte ")))
                return Rechaza(
                    s.cabecera,
                    QStringLiteral("una sección %1 va en un diseño con \"Base = NOMBRE\" en [Reporte]")
                        .arg(s.cabecera.texto.trimmed()),
                    error);
        }
        *out = d;
        return true;
    }
    const QString linea = base->linea.texto;
    const QString nombre = linea.mid(linea.indexOf(u'=') + 1).trimmed();
    // A plain name: the base is looked for beside the form and nowhere else.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ -]*$"));
    if (!valido.match(nombre).hasMatch())
        return Rechaza(base->linea, QStringLiteral("se esperaba \"Base = NOMBRE\" (letras, números, - y _)"),
                       error);
    const QString rutaBase = BuscaBase(ruta.isEmpty() ? QString() : QFileInfo(ruta).absolutePath(), nombre);
    if (rutaBase.isEmpty())
        return Rechaza(base->linea, QStringLiteral("no se encontró el diseño base \"%1\"").arg(nombre),
                       error);
    const QString canonica = QFileInfo(rutaBase).canonicalFilePath();
    if (vistos->contains(canonica) || vistos->size() > kBasesEncadenadas)
        return Rechaza(base->linea, QStringLiteral("el diseño base \"%1\" es base de sí mismo").arg(nombre),
                       error);
    QFile f(rutaBase);
    if (!f.open(QIODevice::ReadOnly))
        return Rechaza(
            base->linea,
            QStringLiteral("no se pudo leer el diseño base \"%1\": %2").arg(nombre, f.errorString()), error);
    vistos->append(canonica);
    const QString nombreBase = QFileInfo(rutaBase).completeBaseName();
    TextoDiseno b;
    if (!Resuelve(QString::fromUtf8(f.readAll()),
                  QStringLiteral("%1 (base de %2)").arg(nombreBase, formulario), rutaBase, formulario, vistos,
                  &b, error))
        return false;
    if (!Aplica(d, nombreBase, &b, error))
        return false;
    *out = b;
    return true;
}

} // namespace

bool ResuelveBase(const QString &texto, const QString &archivo, const QString &ruta,
                  QVector<LineaFuente> *lineas, QString *error)
{
    QStringList vistos;
    if (!ruta.isEmpty())
        vistos << QFileInfo(ruta).canonicalFilePath();
    TextoDiseno d;
    if (!Resuelve(texto, archivo, ruta, archivo, &vistos, &d, error))
        return false;
    lineas->clear();
    *lineas += d.preambulo;
    for (const Seccion &s : std::as_const(d.secciones)) {
        lineas->append(s.cabecera);
        for (const Entrada &e : s.cuerpo) {
            if (e.tipo == Entrada::Texto)
                lineas->append(e.linea);
        }
    }
    return true;
}

} // namespace LecturaDiseno
