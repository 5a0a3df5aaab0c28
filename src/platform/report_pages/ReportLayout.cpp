#include "ReportLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{

// Section and key names are matched without case, accents or repeated blanks.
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

QString errorLinea(const QString &archivo, int linea, const QString &detalle)
{
    return QStringLiteral("Error en el diseño de reporte %1, línea %2: %3")
        .arg(archivo)
        .arg(linea)
        .arg(detalle);
}

const QStringList &formatos()
{
    static const QStringList f = {QString(),
                                  QStringLiteral("texto"),
                                  QStringLiteral("fecha"),
                                  QStringLiteral("fechacorta"),
                                  QStringLiteral("fechahora"),
                                  QStringLiteral("moneda"),
                                  QStringLiteral("numero"),
                                  QStringLiteral("numero1"),
                                  QStringLiteral("numero2"),
                                  QStringLiteral("numero3"),
                                  QStringLiteral("numero4"),
                                  QStringLiteral("entero"),
                                  QStringLiteral("cantidad")};
    return f;
}

// A number of the layout within [minimo, maximo]; infinities, NaN and texts are refused.
bool numeroEntre(const QString &texto, double minimo, double maximo, double *valor)
{
    bool ok = false;
    const double v = texto.toDouble(&ok);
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

bool esNombreCampo(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

} // namespace

bool FormatoValido(const QString &formato)
{
    return formatos().contains(formato.toLower());
}

bool ParseTemplate(const QString &texto, Template *out, QString *error)
{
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
        const int fin = int(texto.indexOf(QLatin1Char('}'), i + 1));
        if (fin < 0) {
            *error = QStringLiteral("falta \"}\" en \"%1\"").arg(texto);
            return false;
        }
        const QString dentro = texto.mid(i + 1, fin - i - 1).trimmed();
        i = fin + 1;
        cerrarLiteral();
        TemplatePart p;
        if (dentro.startsWith(QLatin1Char('@'))) {
            p.tipo = TemplatePart::Formula;
            p.texto = dentro.mid(1).trimmed();
            if (p.texto.isEmpty()) {
                *error = QStringLiteral("falta el nombre de la fórmula en \"{%1}\"").arg(dentro);
                return false;
            }
            out->append(p);
            continue;
        }
        if (dentro.startsWith(QLatin1Char('#'))) {
            const QString k = normalizar(dentro.mid(1));
            if (k == QLatin1String("pagina"))
                p.tipo = TemplatePart::Pagina;
            else if (k == QLatin1String("paginas"))
                p.tipo = TemplatePart::Paginas;
            else if (k == QLatin1String("fecha"))
                p.tipo = TemplatePart::FechaImpresion;
            else if (k == QLatin1String("hora"))
                p.tipo = TemplatePart::HoraImpresion;
            else {
                *error = QStringLiteral("valor especial desconocido \"{%1}\"").arg(dentro);
                return false;
            }
            out->append(p);
            continue;
        }
        const QStringList palabras = dentro.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (palabras.isEmpty()) {
            *error = QStringLiteral("\"{}\" vacío");
            return false;
        }
        const QString primera = normalizar(palabras.first());
        int siguiente = 1;
        if (primera == QLatin1String("suma") || primera == QLatin1String("distintos")) {
            p.tipo = primera == QLatin1String("suma") ? TemplatePart::Suma : TemplatePart::Distintos;
            if (palabras.size() < 2) {
                *error = QStringLiteral("falta el campo en \"{%1}\"").arg(dentro);
                return false;
            }
            p.texto = palabras.at(1);
            siguiente = 2;
        } else if (primera == QLatin1String("cuenta")) {
            p.tipo = TemplatePart::Cuenta;
        } else {
            p.tipo = TemplatePart::Campo;
            p.texto = palabras.first();
        }
        if (p.tipo != TemplatePart::Cuenta && !esNombreCampo(p.texto)) {
            *error = QStringLiteral("nombre de campo no válido \"%1\"").arg(p.texto);
            return false;
        }
        if (palabras.size() > siguiente)
            p.formato = palabras.at(siguiente).toLower();
        if (palabras.size() > siguiente + 1 || !FormatoValido(p.formato)) {
            *error = QStringLiteral("formato desconocido en \"{%1}\"").arg(dentro);
            return false;
        }
        out->append(p);
    }
    cerrarLiteral();
    return true;
}

QDateTime FechaDeValor(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return QDateTime(valor.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return valor.toDateTime();
    default:
        break;
    }
    const QString s = valor.toString().trimmed();
    if (s.size() < 10)
        return QDateTime();
    // "yyyy-MM-dd", "yyyy-MM-dd hh:mm[:ss[.zzz]]", "yyyy-MM-ddThh:mm:ss"
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return QDateTime();
    QTime t(0, 0);
    if (s.size() >= 16) {
        const QString hora = s.mid(11, 8);
        t = QTime::fromString(hora, hora.size() == 8 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        if (!t.isValid())
            t = QTime(0, 0);
    }
    return QDateTime(d, t);
}

namespace
{

// The digits of `d` with `decimales` places, rounded as the locale rounds: to the nearest, a tie away
// from zero. Returns the end of the text.
char *CifrasRedondeadas(char *cifras, char *limite, double d, int decimales)
{
    // Scaled beyond 2^52 its fraction is no longer seen: the exact digits decide there too.
    const double escalado = std::abs(d) * std::pow(10.0, decimales);
    if (escalado < 4e15 && std::abs(escalado - std::floor(escalado) - 0.5) > 1e-6)
        return std::to_chars(cifras, limite, d, std::chars_format::fixed, decimales).ptr;
    // Near a tie: the exact digits decide (a double under 1e15 that is not a tie differs from one
    // well within these 60 places), then the cut is rounded by hand.
    char *fin = std::to_chars(cifras, limite, d, std::chars_format::fixed, 60).ptr;
    char *punto = std::find(cifras, fin, '.');
    char *corte = punto + (decimales > 0 ? decimales + 1 : 0);
    const bool arriba = punto + decimales + 1 < fin && punto[decimales + 1] >= '5';
    fin = corte;
    if (!arriba)
        return fin;
    char *p = fin - 1;
    for (; p >= cifras && *p != '-'; --p) {
        if (*p == '.')
            continue;
        if (*p != '9') {
            ++*p;
            return fin;
        }
        *p = '0';
    }
    // 999,995 -> 1.000,00: one more digit in front.
    char *primero = p + 1;
    std::memmove(primero + 1, primero, size_t(fin - primero));
    *primero = '1';
    return fin + 1;
}

// A number as the Argentine locale writes it with `decimales` places ("-1.234.567,50"), from its exact
// digits: a long report formats a number in most of its cells, and the locale's general machinery
// costs more than the rest of the cell. Numbers beyond the plain digits (huge, not finite) go through
// the locale itself.
QString NumeroArgentino(double d, int decimales, bool miles, const QLocale &local)
{
    if (!std::isfinite(d) || std::abs(d) >= 1e15 || decimales < 0 || decimales > 9) {
        QString s = local.toString(d, 'f', decimales);
        if (!miles)
            s.remove(local.groupSeparator());
        return s;
    }
    char cifras[96];
    const char *fin = CifrasRedondeadas(cifras, cifras + sizeof cifras, d, decimales);
    const char *p = cifras;
    char16_t out[64];
    int n = 0;
    if (*p == '-') {
        out[n++] = u'-';
        ++p;
    }
    const char *punto = std::find(p, fin, '.');
    const qsizetype enteros = punto - p;
    for (qsizetype i = 0; i < enteros; ++i) {
        if (miles && i > 0 && (enteros - i) % 3 == 0)
            out[n++] = u'.';
        out[n++] = char16_t(p[i]);
    }
    if (punto != fin) {
        out[n++] = u',';
        for (const char *q = punto + 1; q < fin; ++q)
            out[n++] = char16_t(*q);
    }
    return QString(reinterpret_cast<const QChar *>(out), n);
}

// dd/MM/yyyy, or dd/MM/yy.
QString DiaEscrito(const QDate &dia, bool corto)
{
    const auto dos = [](char16_t *p, int n) {
        p[0] = char16_t(u'0' + n / 10 % 10);
        p[1] = char16_t(u'0' + n % 10);
    };
    char16_t out[10];
    dos(out, dia.day());
    out[2] = u'/';
    dos(out + 3, dia.month());
    out[5] = u'/';
    if (corto) {
        dos(out + 6, dia.year() % 100);
        return QString(reinterpret_cast<const QChar *>(out), 8);
    }
    dos(out + 6, dia.year() / 100);
    dos(out + 8, dia.year() % 100);
    return QString(reinterpret_cast<const QChar *>(out), 10);
}

} // namespace

QString FormatoValor(const QVariant &valor, const QString &formato)
{
    if (valor.isNull() || !valor.isValid())
        return QString();
    static const QLocale local(QLocale::Spanish, QLocale::Argentina);
    if (formato.isEmpty() || formato == QLatin1String("texto")) {
        if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime)
            return FormatoValor(valor, QStringLiteral("fecha"));
        QString s = valor.toString();
        int fin = int(s.size());
        while (fin > 0 && s.at(fin - 1).isSpace())
            --fin;
        s.truncate(fin);
        return s;
    }
    if (formato.startsWith(QLatin1String("fecha"))) {
        // A day alone is written from its numbers: a date and time costs a time-zone lookup, and a
        // long report has a day in every group heading.
        if (valor.typeId() == QMetaType::QDate && formato != QLatin1String("fechahora")) {
            const QDate dia = valor.toDate();
            if (dia.isValid() && dia.year() >= 1 && dia.year() <= 9999)
                return DiaEscrito(dia, formato == QLatin1String("fechacorta"));
        }
        const QDateTime dt = FechaDeValor(valor);
        if (!dt.isValid())
            return valor.toString().trimmed();
        if (formato == QLatin1String("fechacorta"))
            return dt.toString(QStringLiteral("dd/MM/yy"));
        if (formato == QLatin1String("fechahora"))
            return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        return dt.toString(QStringLiteral("dd/MM/yyyy"));
    }
    bool ok = false;
    double d = valor.toDouble(&ok);
    if (!ok) {
        const QString s = valor.toString().trimmed();
        if (s.isEmpty())
            return QString();
        d = s.toDouble(&ok);
        if (!ok)
            return s;
    }
    if (formato == QLatin1String("cantidad")) {
        // As many decimals as the quantity has, up to the four a stored amount keeps.
        QString s = NumeroArgentino(std::round(d * 10000.0) / 10000.0, 4, true, local);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(local.decimalPoint()))
            s.chop(local.decimalPoint().size());
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    int decimales = 0;
    bool miles = true;
    if (formato == QLatin1String("moneda"))
        decimales = 2;
    else if (formato == QLatin1String("entero"))
        miles = false;
    else if (formato.size() == 7 && formato.startsWith(QLatin1String("numero")))
        decimales = formato.at(6).digitValue();
    // -0,00 is shown as 0,00
    const double factor = std::pow(10.0, decimales);
    if (std::round(d * factor) == 0)
        d = 0;
    return NumeroArgentino(d, decimales, miles, local);
}

bool ReportLayout::cargar(const QString &ruta, QString *error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se pudo leer el diseño de reporte %1: %2").arg(ruta, f.errorString());
        return false;
    }
    return parse(QString::fromUtf8(f.readAll()), QFileInfo(ruta).completeBaseName(), error);
}

QString ReportLayout::aliasDeTabla(const QString &tabla) const
{
    for (const auto &t : tablas) {
        if (t.first.compare(tabla, Qt::CaseInsensitive) == 0)
            return t.second;
    }
    return QString();
}

QStringList ReportLayout::camposUsados() const
{
    QStringList out;
    QSet<QString> vistos;
    auto agregar = [&](const QString &c) {
        if (!c.isEmpty() && !vistos.contains(c.toUpper())) {
            vistos.insert(c.toUpper());
            out << c;
        }
    };
    auto deTemplate = [&](const Template &t) {
        for (const auto &p : t) {
            if (p.tipo == TemplatePart::Campo || p.tipo == TemplatePart::Suma ||
                p.tipo == TemplatePart::Distintos)
                agregar(p.texto);
        }
    };
    auto deLineas = [&](const QList<LayoutLine> &ls) {
        for (const auto &l : ls) {
            deTemplate(l.izquierda);
            deTemplate(l.centro);
            deTemplate(l.derecha);
            agregar(l.campoImagen);
        }
    };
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
    if (k == QLatin1String("raya")) {
        l->tipo = LayoutLine::Raya;
        return true;
    }
    if (k == QLatin1String("espacio")) {
        l->tipo = LayoutLine::Espacio;
        if (!opciones.isEmpty() && !numeroEntre(opciones.first(), 0, kAltoMaximoMm, &l->altoMm)) {
            *e = QStringLiteral("alto de \"Espacio\" no válido (de 0 a %1 mm)").arg(kAltoMaximoMm);
            return false;
        }
        return true;
    }
    if (k == QLatin1String("imagen")) {
        l->tipo = LayoutLine::Imagen;
        l->campoImagen = valor.trimmed();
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
    for (const QString &o : opciones) {
        const QString on = normalizar(o);
        bool esNumero = false;
        o.toDouble(&esNumero);
        if (on == QLatin1String("negrita"))
            l->negrita = true;
        else if (on == QLatin1String("cursiva"))
            l->cursiva = true;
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
        const QString o = normalizar(opciones.at(i));
        if (FormatoValido(o))
            c->formato = o;
        else if (o == QLatin1String("izquierda") || o == QLatin1String("centro") ||
                 o == QLatin1String("derecha")) {
            alineacionDada = true;
            c->alineacion = o == QLatin1String("izquierda") ? Qt::AlignLeft
                            : o == QLatin1String("centro")  ? Qt::AlignHCenter
                                                            : Qt::AlignRight;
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
    if (!alineacionDada && !c->formato.isEmpty() && c->formato != QLatin1String("texto") &&
        !c->formato.startsWith(QLatin1String("fecha")))
        c->alineacion = Qt::AlignRight;
    return true;
}

} // namespace

bool ReportLayout::parse(const QString &texto, const QString &nombreArchivo, QString *error)
{
    *this = ReportLayout();
    nombre = nombreArchivo;
    fuenteTexto = texto;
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
        Columnas
    };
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
    };
    Seccion actual = Ninguna;
    QStringList sql;
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (int i = 0; i < lineas.size(); ++i) {
        const int numero = i + 1;
        QString linea = lineas.at(i);
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        const QString t = linea.trimmed();
        if (t.startsWith(QLatin1Char('#')))
            continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString n = normalizar(t.mid(1, t.size() - 2));
            bool conocida = false;
            for (const auto &s : secciones) {
                if (s.first == n) {
                    actual = s.second;
                    conocida = true;
                }
            }
            if (conocida) {
                if (actual == Grupo)
                    grupos.append(LayoutGroup());
                continue;
            }
            if (actual != Consulta) {
                *error = errorLinea(nombreArchivo, numero, QStringLiteral("sección desconocida %1").arg(t));
                return false;
            }
        }
        if (actual == Consulta) {
            sql << linea;
            continue;
        }
        if (t.isEmpty())
            continue;
        if (actual == Ninguna) {
            *error = errorLinea(nombreArchivo, numero, QStringLiteral("texto fuera de una sección"));
            return false;
        }
        const int igual = int(t.indexOf(QLatin1Char('=')));
        const bool tieneValor = igual >= 0;
        const QStringList izquierda =
            (tieneValor ? t.left(igual) : t).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString clave = izquierda.value(0);
        const QString k = normalizar(clave);
        const QStringList opciones = izquierda.mid(1);
        const QString valor = tieneValor ? t.mid(igual + 1).trimmed() : QString();
        QString e;
        auto falla = [&](const QString &detalle) {
            *error = errorLinea(nombreArchivo, numero, detalle);
            return false;
        };
        auto siNo = [&](bool *destino) {
            bool ok = false;
            const bool v = esSi(valor, &ok);
            if (!ok)
                return falla(QStringLiteral("se esperaba \"si\" o \"no\" en %1").arg(clave));
            *destino = v;
            return true;
        };
        switch (actual) {
        case Reporte:
            if (k == QLatin1String("titulo"))
                titulo = valor;
            else if (k == QLatin1String("hoja")) {
                const QString v = normalizar(valor);
                if (v != QLatin1String("vertical") && v != QLatin1String("horizontal"))
                    return falla(QStringLiteral("la hoja es \"vertical\" u \"horizontal\""));
                horizontal = v == QLatin1String("horizontal");
            } else if (k == QLatin1String("letra")) {
                if (!numeroEntre(valor, kLetraMinima, 40, &letra))
                    return falla(
                        QStringLiteral("tamaño de letra no válido (de %1 a 40 puntos)").arg(kLetraMinima));
            } else if (k == QLatin1String("fuente"))
                fuente = valor;
            else if (k == QLatin1String("margen")) {
                if (!numeroEntre(valor, 0, 50, &margenMm))
                    return falla(QStringLiteral("margen no válido (de 0 a 50 mm)"));
            } else if (k == QLatin1String("detalle")) {
                if (!siNo(&mostrarDetalle))
                    return false;
            } else if (k == QLatin1String("total"))
                textoTotal = valor;
            else if (k == QLatin1String("filascon")) {
                if (!esNombreCampo(valor))
                    return falla(QStringLiteral("se esperaba \"FilasCon = CAMPO\""));
                filasCon = valor;
            } else
                return falla(QStringLiteral("clave desconocida \"%1\"").arg(clave));
            break;
        case Tablas:
            if (!tieneValor || !esNombreCampo(clave) || !esNombreCampo(valor) || !opciones.isEmpty())
                return falla(QStringLiteral("se esperaba \"TABLA = alias\""));
            tablas.append({clave, valor});
            break;
        case Orden:
            if (k != QLatin1String("campos"))
                return falla(QStringLiteral("clave desconocida \"%1\"").arg(clave));
            orden = valor;
            break;
        case EncRep:
        case EncPag:
        case PiePag:
        case PieRep: {
            if (k != QLatin1String("linea") && k != QLatin1String("raya") && k != QLatin1String("espacio") &&
                k != QLatin1String("imagen"))
                return falla(QStringLiteral("se esperaba Linea, Raya, Espacio o Imagen"));
            LayoutLine l;
            if (!parseLinea(clave, opciones, valor, tieneValor, numero, &l, &e))
                return falla(e);
            QList<LayoutLine> &banda = actual == EncRep   ? encabezadoReporte
                                       : actual == EncPag ? encabezadoPagina
                                       : actual == PiePag ? piePagina
                                                          : pieReporte;
            banda.append(l);
            break;
        }
        case Grupo: {
            LayoutGroup &g = grupos.last();
            if (k == QLatin1String("campo")) {
                if (!esNombreCampo(valor))
                    return falla(QStringLiteral("nombre de campo no válido \"%1\"").arg(valor));
                g.campo = valor;
            } else if (k == QLatin1String("orden"))
                g.orden = valor;
            else if (k == QLatin1String("sumas")) {
                if (!siNo(&g.sumas))
                    return false;
            } else if (k == QLatin1String("nuevapagina") || k == QLatin1String("nueva pagina")) {
                if (!siNo(&g.nuevaPagina))
                    return false;
            } else if (k == QLatin1String("encabezado") || k == QLatin1String("pie")) {
                LayoutLine l;
                const bool esTexto = tieneValor;
                if (!parseLinea(esTexto ? QStringLiteral("linea") : opciones.value(0, QStringLiteral("raya")),
                                esTexto ? opciones : opciones.mid(1), valor, tieneValor, numero, &l, &e))
                    return falla(e);
                (k == QLatin1String("pie") ? g.pie : g.encabezado).append(l);
            } else
                return falla(QStringLiteral("clave desconocida \"%1\"").arg(clave));
            break;
        }
        case Columnas: {
            if (k != QLatin1String("columna"))
                return falla(QStringLiteral("se esperaba \"Columna = Título | CAMPO | ancho | opciones\""));
            LayoutColumn c;
            if (!parseColumna(valor, &c, &e))
                return falla(e);
            columnas.append(c);
            break;
        }
        default:
            break;
        }
    }
    consulta = sql.join(QLatin1Char('\n')).trimmed();
    if (consulta.isEmpty()) {
        *error = errorLinea(nombreArchivo, 0, QStringLiteral("falta la sección [Consulta]"));
        return false;
    }
    if (!consulta.contains(QLatin1String("{Seleccion}"), Qt::CaseInsensitive)) {
        *error = errorLinea(nombreArchivo, 0, QStringLiteral("la consulta debe contener {Seleccion}"));
        return false;
    }
    if (columnas.isEmpty()) {
        *error = errorLinea(nombreArchivo, 0, QStringLiteral("falta la sección [Columnas]"));
        return false;
    }
    for (const auto &g : grupos) {
        if (g.campo.isEmpty()) {
            *error = errorLinea(nombreArchivo, 0, QStringLiteral("un [Grupo] sin \"Campo\""));
            return false;
        }
    }
    return true;
}
