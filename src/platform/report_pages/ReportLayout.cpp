/*
 * Reads a report layout text into a ReportLayout and answers questions about it afterwards. lee
 * empties the layout, resolves the text into numbered source lines through ResuelveBase, keeps the
 * resolved text, and hands the lines to LectorLayout. LectorLayout walks the lines once: a "[...]"
 * line changes the current section, every other line is split into key, options and value and sent
 * to that section's reader, and the first failure stops the reading with a message naming the file
 * and line. termina then joins the query, checks the whole layout with DisenoCompleto and marks
 * the lines where group sums go. camposUsados later lists the query fields the finished layout
 * reads.
 */
#include "ReportLayout.h"

#include "FormatosValor.h"
#include "LecturaDiseno.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace LecturaDiseno
{

// Decomposes to form D and drops the non-spacing marks, so accents go ("Página" becomes "pagina"),
// lowers each letter, then trims and collapses runs of whitespace to one space; section names,
// keys and options are compared in this form.
QString normalizar(const QString &s)
{
    QString n = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(n.size());
    for (const QChar c : n) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out += c.toLower();
    }
    return out.simplified();
}

// Matches only names already in normalizar's form; the list holds the same eleven names that
// abreSeccion opens.
bool SeccionConocida(const QString &nombre)
{
    static const QStringList conocidas = {QStringLiteral("reporte"),
                                          QStringLiteral("tablas"),
                                          QStringLiteral("consulta"),
                                          QStringLiteral("orden"),
                                          QStringLiteral("encabezado del reporte"),
                                          QStringLiteral("encabezado de pagina"),
                                          QStringLiteral("pie de pagina"),
                                          QStringLiteral("pie del reporte"),
                                          QStringLiteral("grupo"),
                                          QStringLiteral("columnas"),
                                          QStringLiteral("campos")};
    return conocidas.contains(nombre);
}

// Each reading error ends as this message; falla passes the file and line the offending text came
// from.
QString ErrorLinea(const QString &archivo, int linea, const QString &detalle)
{
    return QStringLiteral("Error en el diseño de reporte %1, línea %2: %3")
        .arg(archivo)
        .arg(linea)
        .arg(detalle);
}

// ASCII only: a letter or underscore, then letters, digits or underscores, so "Total_2" passes
// while "2x" and "año" do not.
bool esNombreCampo(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

} // namespace LecturaDiseno

using namespace LecturaDiseno;

namespace
{

// Compared after normalizar, so "Sí", " SI " and "yes" give yes and "No" or "n" give no; any other
// text sets *ok to false and returns false.
bool esSi(const QString &v, bool *ok)
{
    const QString n = normalizar(v);
    *ok = true;
    if (n == QLatin1String("si") || n == QLatin1String("s") || n == QLatin1String("yes"))
        return true;
    if (n == QLatin1String("no") || n == QLatin1String("n"))
        return false;
    *ok = false;
    return false;
}

// A number of the layout within [minimo, maximo]; infinities, NaN and texts are refused.
bool numeroEntre(const QString &texto, double minimo, double maximo, double *valor)
{
    bool ok = false;
    const double v = texto.toDouble(&ok);
    // Both bounds are inclusive: with 0 to 50, "50" passes and "50.01" fails; *valor is left
    // untouched on failure.
    if (!ok || !std::isfinite(v) || v < minimo || v > maximo)
        return false;
    *valor = v;
    return true;
}

// Sizes a layout may ask for: letters in points, heights of blank lines and pictures in millimetres
// (an A4 sheet is 297 mm long), relative column widths.
constexpr double kLetraMinima = 4, kLetraMaxima = 72;
constexpr double kAltoMaximoMm = 250;
constexpr double kAnchoColumnaMaximo = 1000;

// Option "ajustar" of a column or a text line: a text too long for its room goes on in further lines.
bool opcionAjustar(const QString &opcion, bool *ajustar)
{
    // False means only "not this option", so the caller goes on to the next kind; the flag is only
    // ever set, never cleared.
    if (opcion != QLatin1String("ajustar"))
        return false;
    *ajustar = true;
    return true;
}

// Option "recuadro" of a text line: a box around its centre part.
bool opcionRecuadro(const QString &opcion, bool *recuadro)
{
    if (opcion != QLatin1String("recuadro"))
        return false;
    *recuadro = true;
    return true;
}

} // namespace

// The whole file is read as UTF-8; the layout's name is the file name without its last suffix
// ("ventas.mes.rep" gives "ventas.mes"), and the path goes on to lee with the text.
bool ReportLayout::cargar(const QString &ruta, QString *error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se pudo leer el diseño de reporte %1: %2").arg(ruta, f.errorString());
        return false;
    }
    return lee(QString::fromUtf8(f.readAll()), QFileInfo(ruta).completeBaseName(), ruta, error);
}

// The alias of the first [Tablas] pair whose table matches ignoring case; an empty string when
// none does.
QString ReportLayout::aliasDeTabla(const QString &tabla) const
{
    for (const auto &t : tablas) {
        if (t.first.compare(tabla, Qt::CaseInsensitive) == 0)
            return t.second;
    }
    return QString();
}

// Index in [Campos] by name, ignoring case, or -1; the reader uses it to refuse a second entry
// with the same name.
int ReportLayout::campoArmado(const QString &nombre) const
{
    for (int i = 0; i < camposArmados.size(); ++i) {
        if (camposArmados.at(i).nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Lists each field the layout reads once, in the order first met: columns and their sum keys,
// groups, FilasCon, then the four bands. A field built in [Campos] is replaced by the fields its
// template names, so a column on "CLAVE = A{X}{Y}" lists X and Y, not CLAVE.
QStringList ReportLayout::camposUsados() const
{
    QStringList out;
    QSet<QString> vistos;
    auto agregar = [&](const QString &c) {
        // Seen names are kept upper-cased, so "Total" and "TOTAL" are listed once; empty names,
        // left by options a line did not use, are skipped.
        if (c.isEmpty() || vistos.contains(c.toUpper()))
            return;
        vistos.insert(c.toUpper());
        const int armado = campoArmado(c);
        if (armado < 0) {
            out << c;
            return;
        }
        for (const auto &p : camposArmados.at(armado).columna) {
            if (p.tipo == TemplatePart::Campo && !vistos.contains(p.texto.toUpper())) {
                vistos.insert(p.texto.toUpper());
                out << p.texto;
            }
        }
    };
    // Only field, sum and distinct-count parts name a field; other kinds of part are passed over.
    auto deTemplate = [&](const Template &t) {
        for (const auto &p : t) {
            if (p.tipo == TemplatePart::Campo || p.tipo == TemplatePart::Suma ||
                p.tipo == TemplatePart::Distintos)
                agregar(p.texto);
        }
    };
    // Besides its three parts, a line reads fields for its picture and for its si, por and cuadra
    // options.
    auto deLineas = [&](const QList<LayoutLine> &ls) {
        for (const auto &l : ls) {
            deTemplate(l.izquierda);
            deTemplate(l.centro);
            deTemplate(l.derecha);
            agregar(l.campoImagen);
            agregar(l.si);
            agregar(l.por);
            agregar(l.cuadra);
        }
    };
    // The keys of "suma por" are read from the query too, though no column shows them.
    for (const auto &c : columnas) {
        agregar(c.campo);
        for (const auto &k : c.sumaPor)
            agregar(k);
    }
    for (const auto &g : grupos) {
        agregar(g.campo);
        deLineas(g.encabezado);
        deLineas(g.pie);
    }
    agregar(filasCon);
    deLineas(encabezadoReporte);
    deLineas(encabezadoPagina);
    deLineas(piePagina);
    deLineas(pieReporte);
    return out;
}

namespace
{

// "Linea negrita 12 = a | b | c", "Raya", "Espacio 3", "Imagen 20 = LOGO"
bool parseLinea(const QString &clave, const QStringList &opciones, const QString &valor, bool tieneValor,
                int numero, LayoutLine *l, QString *e)
{
    l->numeroLinea = numero;
    const QString k = normalizar(clave);
    // Raya, Espacio and Imagen are decided by the key alone; any other key is read as a text line,
    // which needs an '='.
    if (k == QLatin1String("raya")) {
        l->tipo = LayoutLine::Raya;
        return true;
    }
    if (k == QLatin1String("espacio")) {
        l->tipo = LayoutLine::Espacio;
        // Without options altoMm stays as constructed; only the first option is read, so "Espacio
        // 3" gives 3 mm, and "Espacio 0" is allowed.
        if (!opciones.isEmpty() && !numeroEntre(opciones.first(), 0, kAltoMaximoMm, &l->altoMm)) {
            *e = QStringLiteral("alto de \"Espacio\" no válido (de 0 a %1 mm)").arg(kAltoMaximoMm);
            return false;
        }
        return true;
    }
    if (k == QLatin1String("imagen")) {
        l->tipo = LayoutLine::Imagen;
        l->campoImagen = valor.trimmed();
        // 15 mm unless the first option gives a height from 0.1 mm up: "Imagen 20 = LOGO" shows
        // field LOGO 20 mm high.
        l->altoMm = 15;
        if (!esNombreCampo(l->campoImagen) ||
            (!opciones.isEmpty() && !numeroEntre(opciones.first(), 0.1, kAltoMaximoMm, &l->altoMm))) {
            *e = QStringLiteral("\"Imagen alto = CAMPO\" mal escrita (alto de 0,1 a %1 mm)")
                     .arg(kAltoMaximoMm);
            return false;
        }
        return true;
    }
    if (!tieneValor) {
        *e = QStringLiteral("falta \"=\" y el texto de la línea");
        return false;
    }
    // Options come in any order; si, por, cuadra and resto take the next word as their field, so
    // "Linea si ACTIVO negrita = ..." sets si to ACTIVO and then bold.
    for (int i = 0; i < opciones.size(); ++i) {
        const QString &o = opciones.at(i);
        const QString on = normalizar(o);
        // A word that reads as a number is the letter size, from 4 to 72 points; a second number
        // overrides the first.
        bool esNumero = false;
        o.toDouble(&esNumero);
        if (on == QLatin1String("si") || on == QLatin1String("por") || on == QLatin1String("cuadra") ||
            on == QLatin1String("resto")) {
            // "si CAMPO", "por CAMPO", "cuadra CAMPO", "resto CAMPO": the option and its field
            QString &campo = on == QLatin1String("si")       ? l->si
                             : on == QLatin1String("por")    ? l->por
                             : on == QLatin1String("cuadra") ? l->cuadra
                                                             : l->resto;
            if (i + 1 >= opciones.size() || !esNombreCampo(opciones.at(i + 1))) {
                *e = QStringLiteral("falta el campo después de \"%1\"").arg(o);
                return false;
            }
            // The pre-increment moves past the field so the loop does not read it again as an
            // option.
            campo = opciones.at(++i);
        } else if (on == QLatin1String("negrita"))
            l->negrita = true;
        else if (on == QLatin1String("cursiva"))
            l->cursiva = true;
        else if (opcionAjustar(on, &l->ajustar) || opcionRecuadro(on, &l->recuadro))
            continue;
        else if (esNumero) {
            if (!numeroEntre(o, kLetraMinima, kLetraMaxima, &l->tamano)) {
                *e = QStringLiteral("tamaño de letra no válido \"%1\" (de %2 a %3 puntos)")
                         .arg(o)
                         .arg(kLetraMinima)
                         .arg(kLetraMaxima);
                return false;
            }
        } else {
            *e = QStringLiteral("opción desconocida \"%1\"").arg(o);
            return false;
        }
    }
    // Split on '|' in order: "a | b" fills the left and centre and leaves the right empty, and a
    // text with no '|' fills only the left.
    const QStringList partes = valor.split(QLatin1Char('|'));
    if (partes.size() > 3) {
        *e = QStringLiteral("una línea tiene a lo sumo tres partes (izquierda | centro | derecha)");
        return false;
    }
    Template *destinos[3] = {&l->izquierda, &l->centro, &l->derecha};
    for (int i = 0; i < partes.size(); ++i) {
        if (!ParseTemplate(partes.at(i).trimmed(), destinos[i], e))
            return false;
    }
    return true;
}

// "Columna = Título | CAMPO | ancho | opciones" needs at least the first three parts; the width is
// relative, from 0.001 to 1000. Options after the third '|' are joined with spaces and split
// again, so further '|' act as spaces: "Nombre | NOMBRE | 3 | izquierda | ajustar" reads izquierda
// and ajustar.
bool parseColumna(const QString &valor, LayoutColumn *c, QString *e)
{
    const QStringList p = valor.split(QLatin1Char('|'));
    if (p.size() < 3) {
        *e = QStringLiteral("una columna es \"Título | CAMPO | ancho | opciones\"");
        return false;
    }
    c->titulo = p.at(0).trimmed();
    c->campo = p.at(1).trimmed();
    if (!esNombreCampo(c->campo)) {
        *e = QStringLiteral("nombre de campo no válido \"%1\"").arg(c->campo);
        return false;
    }
    if (!numeroEntre(p.at(2).trimmed(), 1e-3, kAnchoColumnaMaximo, &c->ancho)) {
        *e = QStringLiteral("ancho de columna no válido \"%1\"").arg(p.at(2).trimmed());
        return false;
    }
    bool alineacionDada = false;
    const QStringList opciones =
        p.size() > 3 ? p.mid(3).join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                     : QStringList();
    for (int i = 0; i < opciones.size(); ++i) {
        // Option words are compared normalized, so "DERECHA" and "Suma" match; a format name is
        // tried before the alignment words.
        const QString o = normalizar(opciones.at(i));
        if (FormatoValido(o))
            c->formato = o;
        else if (o == QLatin1String("izquierda") || o == QLatin1String("centro") ||
                 o == QLatin1String("derecha")) {
            alineacionDada = true;
            c->alineacion = o == QLatin1String("izquierda") ? Qt::AlignLeft
                            : o == QLatin1String("centro")  ? Qt::AlignHCenter
                                                            : Qt::AlignRight;
        } else if (opcionAjustar(o, &c->ajustar)) {
            continue;
        } else if (o == QLatin1String("suma")) {
            c->suma = true;
            // "suma por CAMPO+CAMPO": each value counted once per key
            if (i + 1 < opciones.size() && normalizar(opciones.at(i + 1)) == QLatin1String("por")) {
                if (i + 2 >= opciones.size()) {
                    *e = QStringLiteral("\"suma por\" sin campos");
                    return false;
                }
                c->sumaPor = opciones.at(i + 2).split(QLatin1Char('+'), Qt::SkipEmptyParts);
                for (const QString &k : std::as_const(c->sumaPor)) {
                    if (!esNombreCampo(k)) {
                        *e = QStringLiteral("nombre de campo no válido \"%1\"").arg(k);
                        return false;
                    }
                }
                i += 2;
            }
        } else {
            *e = QStringLiteral("opción de columna desconocida \"%1\"").arg(opciones.at(i));
            return false;
        }
    }
    // Numbers stand to the right; texts, rich texts and dates to the left.
    if (!alineacionDada && FormatoLlamado(c->formato).clase == FormatoDeValor::Numero)
        c->alineacion = Qt::AlignRight;
    return true;
}

} // namespace

namespace
{

// Reads a layout line by line into a ReportLayout: each section's keys by a function of their own.
class LectorLayout
{
public:
    // Lines are numbered as read (`numero`); a message names the file and line where the text stands.
    LectorLayout(ReportLayout &layout, const QVector<LineaFuente> &lineas, const QString &archivo,
                 QString *error)
        : L(layout), lineas(lineas), archivo(archivo), error(error)
    {
    }

    // Lines are read in order and the first failure stops reading with *error set; numero counts
    // from 1 over the resolved lines, each of which carries its own file and line for messages.
    bool lee()
    {
        for (int i = 0; i < lineas.size(); ++i) {
            numero = i + 1;
            QString linea = lineas.at(i).texto;
            // A '\r' left by CRLF text is dropped before the line is read.
            if (linea.endsWith(QLatin1Char('\r')))
                linea.chop(1);
            if (!leeLinea(linea))
                return false;
        }
        return termina();
    }

private:
    // The section being read; Ninguna until the first known "[...]" line, and any text there is an
    // error.
    enum Seccion {
        Ninguna,
        Reporte,
        Tablas,
        Consulta,
        Orden,
        EncRep,
        EncPag,
        PiePag,
        PieRep,
        Grupo,
        Columnas,
        Campos
    };

    bool leeLinea(const QString &linea)
    {
        const QString t = linea.trimmed();
        // Checked on the trimmed line and before the section, so in every section, the query
        // included, a line starting with '#' is skipped.
        if (t.startsWith(QLatin1Char('#')))
            return true;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            bool conocida = false;
            // A bracketed line returns here when it opened a known section; an unknown one goes on
            // only inside the query, where it falls through to the SQL as text.
            if (!abreSeccion(t, &conocida))
                return false;
            if (conocida)
                return true;
        }
        if (actual == Consulta) {
            // Kept untrimmed and with blank lines, so the query's layout survives until termina
            // joins it.
            sql << linea;
            return true;
        }
        if (t.isEmpty())
            return true;
        if (actual == Ninguna)
            return falla(QStringLiteral("texto fuera de una sección"));
        separa(t);
        switch (actual) {
        case Reporte:
            return claveReporte();
        case Tablas:
            // "TABLA = alias": both must be field names, with no options; pairs keep their order
            // and duplicates are accepted, aliasDeTabla answering with the first.
            if (!tieneValor || !esNombreCampo(clave) || !esNombreCampo(valor) || !opciones.isEmpty())
                return falla(QStringLiteral("se esperaba \"TABLA = alias\""));
            L.tablas.append({clave, valor});
            return true;
        case Orden:
            // Only the key "Campos" is known here; its value is kept as written.
            if (k != QLatin1String("campos"))
                return falla(QStringLiteral("clave desconocida \"%1\"").arg(clave));
            L.orden = valor;
            return true;
        case EncRep:
        case EncPag:
        case PiePag:
        case PieRep:
            return lineaDeBanda();
        case Grupo:
            return claveGrupo();
        case Columnas:
            return columna();
        case Campos:
            return campoArmado();
        default:
            return true;
        }
    }

    // A "[...]" line: a known section opens; an unknown one is an error unless it is part of the query.
    bool abreSeccion(const QString &t, bool *conocida)
    {
        static const QList<QPair<QString, Seccion>> secciones = {
            {QStringLiteral("reporte"), Reporte},
            {QStringLiteral("tablas"), Tablas},
            {QStringLiteral("consulta"), Consulta},
            {QStringLiteral("orden"), Orden},
            {QStringLiteral("encabezado del reporte"), EncRep},
            {QStringLiteral("encabezado de pagina"), EncPag},
            {QStringLiteral("pie de pagina"), PiePag},
            {QStringLiteral("pie del reporte"), PieRep},
            {QStringLiteral("grupo"), Grupo},
            {QStringLiteral("columnas"), Columnas},
            {QStringLiteral("campos"), Campos},
        };
        // Compared normalized, so "[Encabezado de Página]" and "[ENCABEZADO  DE PAGINA]" both open
        // EncPag.
        const QString n = normalizar(t.mid(1, t.size() - 2));
        for (const auto &s : secciones) {
            if (s.first == n) {
                actual = s.second;
                *conocida = true;
            }
        }
        if (*conocida) {
            // Each [Grupo] header starts a new group at the end of the list; the keys below it go
            // to that group.
            if (actual == Grupo)
                L.grupos.append(LayoutGroup());
            return true;
        }
        // Inside [Consulta] an unknown header is query text, while a known one such as [Orden]
        // ends the query section.
        if (actual != Consulta)
            return falla(QStringLiteral("sección desconocida %1").arg(t));
        return true;
    }

    // "Clave opciones = valor": the key, its options and its value.
    void separa(const QString &t)
    {
        // Split at the first '=', so the value may hold more: "Linea = a = b" has value "a = b".
        // Left of it, the first word is the key and the rest are options; without '=' the value is
        // empty and tieneValor false.
        const int igual = int(t.indexOf(QLatin1Char('=')));
        tieneValor = igual >= 0;
        const QStringList izquierda =
            (tieneValor ? t.left(igual) : t).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // value(0) gives an empty key for a line like "= x", which no section accepts.
        clave = izquierda.value(0);
        k = normalizar(clave);
        opciones = izquierda.mid(1);
        valor = tieneValor ? t.mid(igual + 1).trimmed() : QString();
    }

    bool claveReporte()
    {
        // The letter size of the report goes up to 40 points, narrower than the 72 a single line
        // may ask for.
        if (k == QLatin1String("titulo"))
            L.titulo = valor;
        else if (k == QLatin1String("hoja")) {
            const QString v = normalizar(valor);
            if (v != QLatin1String("vertical") && v != QLatin1String("horizontal"))
                return falla(QStringLiteral("la hoja es \"vertical\" u \"horizontal\""));
            L.horizontal = v == QLatin1String("horizontal");
        } else if (k == QLatin1String("letra")) {
            if (!numeroEntre(valor, kLetraMinima, 40, &L.letra))
                return falla(
                    QStringLiteral("tamaño de letra no válido (de %1 a 40 puntos)").arg(kLetraMinima));
        } else if (k == QLatin1String("fuente"))
            L.fuente = valor;
        else if (k == QLatin1String("margen")) {
            if (!numeroEntre(valor, 0, 50, &L.margenMm))
                return falla(QStringLiteral("margen no válido (de 0 a 50 mm)"));
        } else if (k == QLatin1String("detalle"))
            return siNo(&L.mostrarDetalle);
        else if (k == QLatin1String("total"))
            L.textoTotal = valor;
        else if (k == QLatin1String("filascon")) {
            if (!esNombreCampo(valor))
                return falla(QStringLiteral("se esperaba \"FilasCon = CAMPO\""));
            L.filasCon = valor;
        } else
            return falla(QStringLiteral("clave desconocida \"%1\"").arg(clave));
        return true;
    }

    bool lineaDeBanda()
    {
        if (k != QLatin1String("linea") && k != QLatin1String("raya") && k != QLatin1String("espacio") &&
            k != QLatin1String("imagen") && k != QLatin1String("bloque") && k != QLatin1String("finbloque"))
            return falla(QStringLiteral("se esperaba Linea, Raya, Espacio, Imagen, Bloque o FinBloque"));
        // Only the four band sections reach this switch, so the default case is the report's foot.
        switch (actual) {
        case EncRep:
            return agregaLinea(L.encabezadoReporte, BandaEncabezadoReporte, clave, opciones);
        case EncPag:
            return agregaLinea(L.encabezadoPagina, -1, clave, opciones);
        case PiePag:
            return agregaLinea(L.piePagina, -1, clave, opciones);
        default:
            return agregaLinea(L.pieReporte, BandaPieReporte, clave, opciones);
        }
    }

    // A line of a band (`banda`: -1 for the pages' headings and feet), or the "Bloque" or "FinBloque"
    // that opens or closes a block of its lines: the lines read in between carry the block's number.
    bool agregaLinea(QList<LayoutLine> &lineas, int banda, const QString &claveLinea, const QStringList &ops)
    {
        const QString kl = normalizar(claveLinea);
        if (kl == QLatin1String("bloque") || kl == QLatin1String("finbloque")) {
            // "Bloque" and "FinBloque" stand alone: options or an '=' after them are refused.
            if (!ops.isEmpty() || tieneValor)
                return falla(QStringLiteral("\"%1\" va solo en su línea").arg(claveLinea));
            // The headings and feet of the pages stand on every page: nothing to keep together there.
            if (banda < 0)
                return falla(
                    QStringLiteral("\"%1\" no va en el encabezado ni en el pie de página").arg(claveLinea));
            const bool abre = kl == QLatin1String("bloque");
            // Each mark keeps its band, whether it opens, and its line for DisenoCompleto to check
            // the pairing. Opening numbers blocks 1, 2, 3 across all bands; closing stores 0, so
            // later lines of that band fall outside any block.
            marcas.append({banda, abre, numero});
            bloqueEnCurso.insert(banda, abre ? ++bloques : 0);
            return true;
        }
        LayoutLine l;
        QString e;
        // The line is parsed, then checked by LineaQueCuadra, which is told whether it stands in
        // the report's foot.
        if (!parseLinea(claveLinea, ops, valor, tieneValor, numero, &l, &e) ||
            !LineaQueCuadra(l, actual == PieRep, &e))
            return falla(e);
        // value() gives 0 for a band with no open block, including band -1, where blocks are never
        // recorded.
        l.bloque = bloqueEnCurso.value(banda);
        // A line with both "por" and "resto" counts as PorValor, since por is checked first.
        l.clase = !l.por.isEmpty()     ? LayoutLine::PorValor
                  : !l.resto.isEmpty() ? LayoutLine::Resto
                                       : LayoutLine::Comun;
        lineas.append(l);
        return true;
    }

    bool claveGrupo()
    {
        // Opening [Grupo] appended a group, so last() is the group being read.
        LayoutGroup &g = L.grupos.last();
        if (k == QLatin1String("campo")) {
            if (!esNombreCampo(valor))
                return falla(QStringLiteral("nombre de campo no válido \"%1\"").arg(valor));
            g.campo = valor;
        } else if (k == QLatin1String("orden"))
            g.orden = valor;
        else if (k == QLatin1String("sumas"))
            return siNo(&g.sumas);
        else if (k == QLatin1String("nuevapagina") || k == QLatin1String("nueva pagina"))
            return siNo(&g.nuevaPagina);
        else if (k == QLatin1String("encabezado") || k == QLatin1String("pie")) {
            // "Pie = texto" is a text line; "Pie Espacio 3", "Pie Bloque", "Pie" (a rule) name their kind.
            const bool pie = k == QLatin1String("pie");
            // "Pie negrita = Total" becomes a Linea with option negrita; "Pie Espacio 3" becomes
            // Espacio with option 3; a bare "Pie" becomes a Raya. The band number comes from the
            // group's index and whether the line belongs to its head or its foot.
            return agregaLinea(pie ? g.pie : g.encabezado, BandaDeGrupo(int(L.grupos.size()) - 1, pie),
                               tieneValor ? QStringLiteral("linea")
                                          : opciones.value(0, QStringLiteral("raya")),
                               tieneValor ? opciones : opciones.mid(1));
        } else
            return falla(QStringLiteral("clave desconocida \"%1\"").arg(clave));
        return true;
    }

    bool columna()
    {
        // Only "Columna" is known here; columns are kept in the order written.
        if (k != QLatin1String("columna"))
            return falla(QStringLiteral("se esperaba \"Columna = Título | CAMPO | ancho | opciones\""));
        LayoutColumn c;
        QString e;
        if (!parseColumna(valor, &c, &e))
            return falla(e);
        L.columnas.append(c);
        return true;
    }

    // "NOMBRE = TEXTO{CAMPO}": the name of a column made of texts and fields.
    bool campoArmado()
    {
        // "CLAVE = A_{SUC}_{NUM}": the name must be a field name and the template non-empty, with
        // no options.
        CampoArmado a;
        a.nombre = clave;
        a.numeroLinea = numero;
        QString e;
        if (!tieneValor || !opciones.isEmpty() || !esNombreCampo(a.nombre) ||
            !ParseTemplate(valor, &a.columna, &e) || a.columna.isEmpty())
            return falla(QStringLiteral("se esperaba \"NOMBRE = COLUMNA{CAMPO}\""));
        const auto letras = [](const QString &t) {
            return std::all_of(t.cbegin(), t.cend(),
                               [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
        };
        for (const auto &p : std::as_const(a.columna)) {
            // Literal parts may hold only letters, digits and '_'; every other part must be a
            // plain {CAMPO} with no format.
            if (p.tipo == TemplatePart::Literal ? !letras(p.texto)
                                                : p.tipo != TemplatePart::Campo || !p.formato.isEmpty())
                return falla(QStringLiteral("el nombre de columna de %1 lleva letras, números y {CAMPO}")
                                 .arg(a.nombre));
        }
        if (L.campoArmado(a.nombre) >= 0)
            return falla(QStringLiteral("el campo %1 ya está en [Campos]").arg(a.nombre));
        L.camposArmados.append(a);
        return true;
    }

    // The query as read, then what the whole layout must have.
    bool termina()
    {
        // Lines are joined with '\n' and trimmed, so blank lines before and after the query are
        // dropped.
        L.consulta = sql.join(QLatin1Char('\n')).trimmed();
        Falla f;
        // A failure found in the whole layout names its own line; setting numero makes falla
        // report that source line.
        if (!DisenoCompleto(L, marcas, &f)) {
            numero = f.linea;
            return falla(f.detalle);
        }
        // A group's sums go on its foot's first line; without one, on a line of their own.
        const bool haySumas =
            std::any_of(L.columnas.cbegin(), L.columnas.cend(), [](const LayoutColumn &c) { return c.suma; });
        for (LayoutGroup &g : L.grupos) {
            // Only when the group asks for sums, some column sums, and the foot has a line;
            // otherwise the foot stays as read.
            if (g.sumas && haySumas && !g.pie.isEmpty())
                g.pie.first().clase = LayoutLine::Sumas;
        }
        return true;
    }

    // On text other than yes or no, *destino keeps its value and the error names the key.
    bool siNo(bool *destino)
    {
        bool ok = false;
        const bool v = esSi(valor, &ok);
        if (!ok)
            return falla(QStringLiteral("se esperaba \"si\" o \"no\" en %1").arg(clave));
        *destino = v;
        return true;
    }

    // Always false, so a reader can return falla(...) directly. A number outside the read lines, 0
    // before any line or one from DisenoCompleto, is reported against the name passed in, with the
    // number as it stands.
    bool falla(const QString &detalle)
    {
        if (numero >= 1 && numero <= lineas.size())
            *error = ErrorLinea(lineas.at(numero - 1).archivo, lineas.at(numero - 1).numero, detalle);
        else
            *error = ErrorLinea(archivo, numero, detalle);
        return false;
    }

    // References to the layout, the lines and the file name: the reader must not outlive them, and
    // lee builds it as a temporary for a single call.
    ReportLayout &L;
    const QVector<LineaFuente> &lineas;
    const QString &archivo;
    QString *error;
    Seccion actual = Ninguna;
    QStringList sql;
    int numero = 0;
    // the line being read
    bool tieneValor = false;
    QString clave, k, valor;
    QStringList opciones;
    // Blocks: where each "Bloque" and "FinBloque" stood, the blocks numbered so far and the one open in
    // each band.
    QVector<MarcaBloque> marcas;
    int bloques = 0;
    QHash<int, int> bloqueEnCurso;
};

} // namespace

// From text alone: lee gets an empty path.
bool ReportLayout::parse(const QString &texto, const QString &nombreArchivo, QString *error)
{
    return lee(texto, nombreArchivo, QString(), error);
}

// The layout is emptied first, so nothing of an earlier load remains; on failure it holds only
// what was read before the error.
bool ReportLayout::lee(const QString &texto, const QString &nombreArchivo, const QString &ruta,
                       QString *error)
{
    *this = ReportLayout();
    nombre = nombreArchivo;
    QVector<LineaFuente> lineas;
    if (!ResuelveBase(texto, nombreArchivo, ruta, &lineas, error))
        return false;
    // The text as resolved: a saved report reads its layout again with no base to look for.
    QStringList textos;
    textos.reserve(lineas.size());
    for (const LineaFuente &l : std::as_const(lineas))
        textos << l.texto;
    // Lines are joined as resolved; '\r' endings stay here, since only the reader drops them.
    fuenteTexto = textos.join(QLatin1Char('\n'));
    // The temporary reader lives for this one call, so its references to lineas and nombreArchivo
    // stay valid throughout.
    return LectorLayout(*this, lineas, nombreArchivo, error).lee();
}
