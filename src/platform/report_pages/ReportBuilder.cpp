#include "ReportBuilder.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>

namespace
{

constexpr double kU = 10.0;           // drawing units per point
constexpr double kInterlineado = 1.3; // line height / font size
constexpr double kRelleno = 2.0 * kU; // inner padding of a column
// An A4 sheet in points, as the printers' page sizes give it.
constexpr double kA4Angosto = 595;
constexpr double kA4Largo = 842;

double mmAU(double mm)
{
    return mm * 72.0 / 25.4 * kU;
}

// The sums, count and distinct values of a group (or of the report) when it is closed.
struct Foto {
    QVector<double> sumas;
    QVector<qint64> conValor; // per sum, how many rows gave it a value
    qint64 cuenta = 0;
    QVector<qint64> distintos;
};

struct Acumulador {
    QVector<double> sumas;
    QVector<qint64> conValor;
    QVector<QSet<QString>> vistos; // keys already summed, per sum with keys
    qint64 cuenta = 0;
    QVector<QSet<QString>> distintos;

    void reiniciar(int nSumas, int nDistintos)
    {
        sumas.fill(0, nSumas);
        conValor.fill(0, nSumas);
        vistos = QVector<QSet<QString>>(nSumas);
        cuenta = 0;
        distintos = QVector<QSet<QString>>(nDistintos);
    }

    void agregar(const QVector<double> &valores, const QVector<bool> &hayValor,
                 const QVector<QString> &claves, const QVector<QString> &textos, bool cuenta1)
    {
        for (int s = 0; s < sumas.size(); ++s) {
            if (!claves.at(s).isNull()) {
                if (vistos.at(s).contains(claves.at(s)))
                    continue;
                vistos[s].insert(claves.at(s));
            }
            sumas[s] += valores.at(s);
            if (hayValor.at(s))
                ++conValor[s];
        }
        if (cuenta1)
            ++cuenta;
        for (int i = 0; i < distintos.size(); ++i)
            distintos[i].insert(textos.at(i));
    }

    Foto foto() const
    {
        Foto f;
        f.sumas = sumas;
        f.conValor = conValor;
        f.cuenta = cuenta;
        f.distintos.reserve(distintos.size());
        for (const auto &s : distintos)
            f.distintos << s.size();
        return f;
    }
};

struct SumaCampo {
    int columna = -1;    // of the query
    QVector<int> claves; // "suma por": columns of the key
};

bool tiene(const LayoutLine &l, bool (*prueba)(TemplatePart::Tipo))
{
    for (const Template *t : {&l.izquierda, &l.centro, &l.derecha}) {
        for (const auto &p : *t) {
            if (prueba(p.tipo))
                return true;
        }
    }
    return false;
}

bool esAgregado(TemplatePart::Tipo t)
{
    return t == TemplatePart::Suma || t == TemplatePart::Cuenta || t == TemplatePart::Distintos;
}

bool esPaginas(TemplatePart::Tipo t)
{
    return t == TemplatePart::Paginas;
}

Alineacion alineacionDe(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return Alineacion::Derecha;
    if (a & Qt::AlignHCenter)
        return Alineacion::Centro;
    return Alineacion::Izquierda;
}

} // namespace

struct ReportBuilder::Estado {
    const ReportLayout &layout;
    QList<QPair<QString, QString>> formulas;
    QDateTime impreso;
    ReportPages pags;

    QHash<QString, int> columnaDeCampo; // FIELD in capitals -> column of the query
    // Values a later heading or foot shows are remembered per row in slots.
    QHash<QString, int> ranuraDeCampo;
    QHash<const TemplatePart *, int> ranuraDeParte; // the slot of each field of the layout's lines
    QVector<int> columnaDeRanura;
    QVector<int> grupoRanura;
    QVector<int> colColumna, colSuma; // per layout column
    QVector<double> colX, colAncho;
    QVector<SumaCampo> sumas;
    QHash<QString, int> sumaDeCampo;
    QVector<int> distintos; // columns of the query
    QHash<QString, int> distintoDeCampo;
    bool haySumas = false;
    double primeraSumaX = 0;

    QVector<QVariant> actual, previa, primera;
    bool hayFilas = false;
    int filas = 0;
    QVector<Acumulador> acum; // per group level, then the whole report
    QVector<double> valoresSuma;
    QVector<bool> haySuma;
    QVector<QString> clavesSuma, textosDistintos;
    int columnaFilasCon = -1; // of the query

    double margen = 0, altoEncPag = 0, altoEncRep = 0, altoPiePag = 0, altoTitulos = 0;
    double yActual = 0;
    int pagina = -1;
    quint16 plDetalle = 0, plTitulos = 0;
    QHash<quint16, quint16> plantillaDeEstilo; // the template of a band line, by its style
    std::map<std::tuple<const void *, bool, quint16>, quint16> plantillaDeSumas;
    QVector<QString> celdas;

    // A text line whose group values (sums in a group heading) or page count are known only later.
    struct Pendiente {
        int pagina = 0;
        int elemento = 0;
        const LayoutLine *linea = nullptr;
        bool sumas = false; // a footer line carrying the sums
        bool conFila = false;
        QVector<QVariant> fila;
        Foto foto;
        int nivel = -1; // the group whose closing gives its values; -1 = the report's end
    };
    QVector<Pendiente> pendientes;

    Estado(const ReportLayout &l, const QList<QPair<QString, QString>> &f, const QDateTime &i)
        : layout(l), formulas(f), impreso(i)
    {
    }

    double ancho() const { return pags.tamano.width(); }
    double tamanoDe(const LayoutLine &l) const { return l.tamano > 0 ? l.tamano : layout.letra; }
    double altoFila() const { return layout.letra * kU * kInterlineado; }
    double altoSumas() const { return altoFila() + 2 * kU; }

    double altoLinea(const LayoutLine &l) const
    {
        switch (l.tipo) {
        case LayoutLine::Texto:
            return tamanoDe(l) * kU * kInterlineado;
        case LayoutLine::Raya:
            return layout.letra * kU * 0.6;
        case LayoutLine::Espacio:
            return l.altoMm > 0 ? mmAU(l.altoMm) : altoFila();
        case LayoutLine::Imagen:
            return mmAU(l.altoMm) + 2 * kU;
        }
        return altoFila();
    }

    double altoBanda(const QList<LayoutLine> &b) const
    {
        double h = 0;
        for (const auto &l : b)
            h += altoLinea(l);
        return h;
    }

    double arriba(int p) const { return margen + altoEncPag + (p == 0 ? altoEncRep : 0) + altoTitulos; }
    double abajo() const { return pags.tamano.height() - margen - altoPiePag; }

    QString formula(const QString &nombre) const
    {
        for (int i = int(formulas.size()) - 1; i >= 0; --i) {
            if (formulas.at(i).first.compare(nombre, Qt::CaseInsensitive) == 0)
                return formulas.at(i).second;
        }
        return QString();
    }

    // --- Fields -----------------------------------------------------------------------------------

    int columna(const QString &campo) const { return columnaDeCampo.value(campo.toUpper(), -1); }

    int ranura(const QString &campo)
    {
        const QString k = campo.toUpper();
        auto it = ranuraDeCampo.constFind(k);
        if (it != ranuraDeCampo.cend())
            return *it;
        columnaDeRanura << columna(campo);
        ranuraDeCampo.insert(k, int(columnaDeRanura.size()) - 1);
        return int(columnaDeRanura.size()) - 1;
    }

    int agregarSuma(const QString &campo, const QStringList &claves)
    {
        const QString k = campo.toUpper();
        if (sumaDeCampo.contains(k))
            return sumaDeCampo.value(k);
        SumaCampo s;
        s.columna = columna(campo);
        for (const auto &c : claves)
            s.claves << columna(c);
        sumas << s;
        sumaDeCampo.insert(k, int(sumas.size()) - 1);
        return int(sumas.size()) - 1;
    }

    void registrarBanda(const QList<LayoutLine> &b)
    {
        for (const auto &l : b) {
            if (!l.campoImagen.isEmpty())
                ranura(l.campoImagen);
            for (const Template *t : {&l.izquierda, &l.centro, &l.derecha}) {
                for (const auto &p : *t) {
                    if (p.tipo == TemplatePart::Campo)
                        ranuraDeParte.insert(&p, ranura(p.texto));
                    else if (p.tipo == TemplatePart::Suma)
                        agregarSuma(p.texto, {});
                    else if (p.tipo == TemplatePart::Distintos &&
                             !distintoDeCampo.contains(p.texto.toUpper())) {
                        distintos << columna(p.texto);
                        distintoDeCampo.insert(p.texto.toUpper(), int(distintos.size()) - 1);
                    }
                }
            }
        }
    }

    // --- Values -----------------------------------------------------------------------------------

    // A quantity that no row had is shown empty, in its total as in its cells.
    QString textoSuma(const Foto &f, int suma, const QString &formato) const
    {
        if (formato == QLatin1String("cantidad") && f.conValor.value(suma) == 0)
            return QString();
        return FormatoValor(f.sumas.value(suma), formato);
    }

    QString formatoSuma(int suma, const QString &formato) const
    {
        if (!formato.isEmpty())
            return formato;
        for (int c = 0; c < layout.columnas.size(); ++c) {
            if (colSuma.at(c) == suma && !layout.columnas.at(c).formato.isEmpty())
                return layout.columnas.at(c).formato;
        }
        return QStringLiteral("numero2");
    }

    // `total` < 0: the page count is not known yet and stays out.
    QString evaluar(const Template &t, const QVector<QVariant> *fila, const Foto &f, int pag, int total) const
    {
        QString out;
        for (const auto &p : t) {
            switch (p.tipo) {
            case TemplatePart::Literal:
                out += p.texto;
                break;
            case TemplatePart::Campo:
                if (fila) {
                    const auto r = ranuraDeParte.constFind(&p);
                    out += FormatoValor(
                        fila->at(r != ranuraDeParte.cend() ? *r : ranuraDeCampo.value(p.texto.toUpper())),
                        p.formato);
                }
                break;
            case TemplatePart::Formula:
                out += formula(p.texto);
                break;
            case TemplatePart::Pagina:
                out += QString::number(pag + 1);
                break;
            case TemplatePart::Paginas:
                if (total >= 0)
                    out += QString::number(total);
                break;
            case TemplatePart::FechaImpresion:
                out += impreso.toString(QStringLiteral("dd/MM/yyyy"));
                break;
            case TemplatePart::HoraImpresion:
                out += impreso.toString(QStringLiteral("HH:mm"));
                break;
            case TemplatePart::Suma: {
                const int s = sumaDeCampo.value(p.texto.toUpper());
                out += textoSuma(f, s, formatoSuma(s, p.formato));
                break;
            }
            case TemplatePart::Cuenta:
                out += FormatoValor(f.cuenta, p.formato.isEmpty() ? QStringLiteral("numero") : p.formato);
                break;
            case TemplatePart::Distintos:
                out += FormatoValor(f.distintos.value(distintoDeCampo.value(p.texto.toUpper())),
                                    p.formato.isEmpty() ? QStringLiteral("numero") : p.formato);
                break;
            }
        }
        return out;
    }

    // --- Placing ----------------------------------------------------------------------------------

    void nuevaPagina()
    {
        if (pagina >= 0)
            pags.cierraPagina(pagina);
        pagina = pags.nuevaPagina();
        yActual = arriba(pagina);
    }

    // The top of a block `alto` high, on a new page when it does not fit on this one.
    double colocar(double alto)
    {
        if (yActual + alto > abajo() && yActual > arriba(pagina))
            nuevaPagina();
        const double y = yActual;
        yActual += alto;
        return y;
    }

    quint16 plantillaLinea(const EstiloTexto &e)
    {
        const quint16 estilo = pags.estilo(e);
        const auto hecha = plantillaDeEstilo.constFind(estilo);
        if (hecha != plantillaDeEstilo.cend())
            return *hecha;
        PlantillaFila p;
        p.tipo = PlantillaFila::Linea;
        const float x = float(margen);
        const float w = float(ancho() - 2 * margen);
        p.celdas = {{x, w, estilo, Alineacion::Izquierda, -1},
                    {x, w, estilo, Alineacion::Centro, -1},
                    {x, w, estilo, Alineacion::Derecha, -1}};
        const quint16 plantilla = pags.plantilla(p);
        plantillaDeEstilo.insert(estilo, plantilla);
        return plantilla;
    }

    // Draws a band line at `y` of page `pag`; returns the element of its texts, or -1.
    int pintarLinea(const LayoutLine &l, int pag, double y, const QVector<QVariant> *fila, const Foto &foto,
                    int total, ElementoPagina::Rol rol)
    {
        const double alto = altoLinea(l);
        switch (l.tipo) {
        case LayoutLine::Espacio:
            return -1;
        case LayoutLine::Raya:
            pags.agregaRaya(pag, margen, y + alto / 2, ancho() - margen, y + alto / 2, 0.5 * kU, rol);
            return -1;
        case LayoutLine::Imagen:
            if (fila)
                pags.agregaImagen(pag, margen, y + kU, ancho() - 2 * margen, mmAU(l.altoMm),
                                  fila->at(ranuraDeCampo.value(l.campoImagen.toUpper())).toByteArray(), rol);
            return -1;
        case LayoutLine::Texto:
            break;
        }
        EstiloTexto e;
        e.tamano = tamanoDe(l);
        e.negrita = l.negrita;
        e.cursiva = l.cursiva;
        const QString partes[3] = {evaluar(l.izquierda, fila, foto, pag, total),
                                   evaluar(l.centro, fila, foto, pag, total),
                                   evaluar(l.derecha, fila, foto, pag, total)};
        pags.agregaFila(pag, plantillaLinea(e), y, alto, partes, 3, rol);
        return int(pags.pagina(pag).elementos.size()) - 1;
    }

    void colocarLinea(const LayoutLine &l, const QVector<QVariant> *fila, const Foto &foto, int nivel)
    {
        const double y = colocar(altoLinea(l));
        const int e = pintarLinea(l, pagina, y, fila, foto, -1, ElementoPagina::Cuerpo);
        if (e < 0)
            return;
        const bool deGrupo = nivel >= 0 && tiene(l, esAgregado);
        if (deGrupo || tiene(l, esPaginas))
            pendiente(e, &l, false, fila, foto, deGrupo ? nivel : -1);
    }

    void pendiente(int elemento, const LayoutLine *l, bool conSumas, const QVector<QVariant> *fila,
                   const Foto &foto, int nivel)
    {
        Pendiente p;
        p.pagina = pagina;
        p.elemento = elemento;
        p.linea = l;
        p.sumas = conSumas;
        p.conFila = fila != nullptr;
        if (fila)
            p.fila = *fila;
        p.foto = foto;
        p.nivel = nivel;
        pendientes << p;
    }

    QVector<QString> textosSumas(const LayoutLine *l, bool esTotal, const QVector<QVariant> *fila,
                                 const Foto &foto, int pag, int total) const
    {
        QVector<QString> t;
        t << (esTotal ? layout.textoTotal : (l ? evaluar(l->izquierda, fila, foto, pag, total) : QString()));
        for (int c = 0; c < layout.columnas.size(); ++c) {
            const int s = colSuma.at(c);
            if (s >= 0)
                t << textoSuma(foto, s, formatoSuma(s, layout.columnas.at(c).formato));
        }
        if (l && !esTotal)
            t << evaluar(l->centro, fila, foto, pag, total) << evaluar(l->derecha, fila, foto, pag, total);
        return t;
    }

    // The row template of a sums line; the same for every group of a level.
    quint16 plantillaSumas(const LayoutLine *l, bool esTotal, quint16 estilo)
    {
        const auto clave = std::make_tuple(static_cast<const void *>(l), esTotal, estilo);
        const auto hecha = plantillaDeSumas.find(clave);
        if (hecha != plantillaDeSumas.end())
            return hecha->second;
        PlantillaFila p;
        p.tipo = esTotal ? PlantillaFila::Total : PlantillaFila::Sumas;
        p.celdas << CeldaFila{float(margen + kRelleno), float(primeraSumaX - margen - 2 * kRelleno), estilo,
                              Alineacion::Izquierda, -1};
        for (int c = 0; c < layout.columnas.size(); ++c) {
            if (colSuma.at(c) >= 0)
                p.celdas << CeldaFila{float(colX.at(c) + kRelleno), float(colAncho.at(c) - 2 * kRelleno),
                                      estilo, alineacionDe(layout.columnas.at(c).alineacion), qint16(c)};
        }
        if (l && !esTotal) {
            const float w = float(ancho() - 2 * margen);
            p.celdas << CeldaFila{float(margen), w, estilo, Alineacion::Centro, -1}
                     << CeldaFila{float(margen), w, estilo, Alineacion::Derecha, -1};
        }
        const quint16 plantilla = pags.plantilla(p);
        plantillaDeSumas.emplace(clave, plantilla);
        return plantilla;
    }

    // The sums of a group (its footer's first line, `l`, gives the label) or the grand total.
    void colocarSumas(const LayoutLine *l, bool esTotal, const QVector<QVariant> *fila, const Foto &foto)
    {
        const double alto = esTotal ? altoSumas() + 2 * kU : qMax(altoSumas(), l ? altoLinea(*l) : 0.0);
        const double y = colocar(alto) + (esTotal ? 2 * kU : 0);
        EstiloTexto est;
        est.tamano = l ? tamanoDe(*l) : layout.letra;
        est.negrita = esTotal || !l || l->negrita;
        est.cursiva = l && l->cursiva;
        const quint16 estilo = pags.estilo(est);
        // A thin rule over the summed columns; a full one over the grand total.
        if (esTotal) {
            pags.agregaRaya(pagina, margen, y + kU, ancho() - margen, y + kU, 0.8 * kU,
                            ElementoPagina::Adorno);
        } else {
            for (int c = 0; c < layout.columnas.size(); ++c) {
                if (colSuma.at(c) >= 0)
                    pags.agregaRaya(pagina, colX.at(c) + kRelleno, y + kU,
                                    colX.at(c) + colAncho.at(c) - kRelleno, y + kU, 0.3 * kU,
                                    ElementoPagina::Adorno);
            }
        }
        const QVector<QString> t = textosSumas(l, esTotal, fila, foto, pagina, -1);
        const double altoTexto = alto - (esTotal ? 2 * kU : 0) - 2 * kU;
        pags.agregaFila(pagina, plantillaSumas(l, esTotal, estilo), y + 2 * kU, altoTexto, t.constData(),
                        int(t.size()));
        if (l && !esTotal && tiene(*l, esPaginas))
            pendiente(int(pags.pagina(pagina).elementos.size()) - 1, l, true, fila, foto, -1);
    }

    void resolver(const Pendiente &p, int total)
    {
        const QVector<QVariant> *fila = p.conFila ? &p.fila : nullptr;
        if (p.sumas) {
            const QVector<QString> t = textosSumas(p.linea, false, fila, p.foto, p.pagina, total);
            pags.cambiaTextos(p.pagina, p.elemento, t.constData(), int(t.size()));
            return;
        }
        const LayoutLine &l = *p.linea;
        const QString partes[3] = {evaluar(l.izquierda, fila, p.foto, p.pagina, total),
                                   evaluar(l.centro, fila, p.foto, p.pagina, total),
                                   evaluar(l.derecha, fila, p.foto, p.pagina, total)};
        pags.cambiaTextos(p.pagina, p.elemento, partes, 3);
    }

    void cerrarGrupo(int nivel)
    {
        const LayoutGroup &g = layout.grupos.at(nivel);
        const Foto foto = acum.at(nivel).foto();
        int desde = 0;
        if (g.sumas && haySumas) {
            colocarSumas(g.pie.isEmpty() ? nullptr : &g.pie.first(), false, &previa, foto);
            desde = 1;
        }
        for (int i = desde; i < g.pie.size(); ++i)
            colocarLinea(g.pie.at(i), &previa, foto, -1);
        // The group's headings that show its sums.
        for (int i = 0; i < pendientes.size();) {
            Pendiente &p = pendientes[i];
            if (p.nivel != nivel) {
                ++i;
                continue;
            }
            p.foto = foto;
            p.nivel = -1;
            if (tiene(*p.linea, esPaginas)) {
                ++i;
                continue;
            }
            resolver(p, -1);
            pendientes.removeAt(i);
        }
        acum[nivel].reiniciar(int(sumas.size()), int(distintos.size()));
    }

    void agregarFila(const FuenteFila &fila)
    {
        for (int r = 0; r < columnaDeRanura.size(); ++r)
            actual[r] = fila.valor(columnaDeRanura.at(r));
        const int niveles = int(layout.grupos.size());
        int cambia = niveles;
        if (!hayFilas) {
            cambia = 0;
        } else {
            for (int l = 0; l < niveles; ++l) {
                const int r = grupoRanura.at(l);
                if (actual.at(r) != previa.at(r)) {
                    cambia = l;
                    break;
                }
            }
            for (int l = niveles - 1; l >= cambia; --l)
                cerrarGrupo(l);
        }
        if (cambia < niveles) {
            // Group headers stay with their first detail line.
            double alto = layout.mostrarDetalle ? altoFila() : 0;
            bool salto = false;
            for (int l = cambia; l < niveles; ++l) {
                alto += altoBanda(layout.grupos.at(l).encabezado);
                salto = salto || (layout.grupos.at(l).nuevaPagina && hayFilas);
            }
            if ((salto || yActual + alto > abajo()) && yActual > arriba(pagina))
                nuevaPagina();
            const Foto vacia;
            for (int l = cambia; l < niveles; ++l) {
                for (const auto &linea : layout.grupos.at(l).encabezado)
                    colocarLinea(linea, &actual, vacia, l);
            }
        }

        for (int s = 0; s < sumas.size(); ++s) {
            const SumaCampo &sc = sumas.at(s);
            const QVariant &v = fila.valor(sc.columna);
            valoresSuma[s] = v.toDouble();
            haySuma[s] = !v.isNull() && v.isValid();
            QString k; // stays null for a sum without keys
            if (!sc.claves.isEmpty()) {
                for (int c : sc.claves) {
                    k += fila.valor(c).toString().trimmed().toUpper();
                    k += QChar(0x1f);
                }
            }
            clavesSuma[s] = k;
        }
        for (int i = 0; i < distintos.size(); ++i)
            textosDistintos[i] = fila.valor(distintos.at(i)).toString().trimmed().toUpper();
        // A row without the field that makes a detail line only opens and closes its groups.
        bool conFila = true;
        if (columnaFilasCon >= 0) {
            const QVariant &v = fila.valor(columnaFilasCon);
            conFila = !v.isNull() && v.isValid() && !v.toString().trimmed().isEmpty();
        }
        for (auto &a : acum)
            a.agregar(valoresSuma, haySuma, clavesSuma, textosDistintos, conFila);

        if (layout.mostrarDetalle && conFila) {
            const double y = colocar(altoFila());
            for (int c = 0; c < layout.columnas.size(); ++c)
                celdas[c] = FormatoValor(fila.valor(colColumna.at(c)), layout.columnas.at(c).formato);
            pags.agregaFila(pagina, plDetalle, y, altoFila(), celdas.constData(), int(celdas.size()));
        }
        if (!hayFilas)
            primera = actual;
        previa.swap(actual);
        hayFilas = true;
        ++filas;
    }

    void terminar()
    {
        const int niveles = int(layout.grupos.size());
        if (hayFilas) {
            for (int l = niveles - 1; l >= 0; --l)
                cerrarGrupo(l);
        }
        const QVector<QVariant> *ultima = hayFilas ? &previa : nullptr;
        const Foto total = acum.at(niveles).foto();
        if (haySumas && !layout.textoTotal.isEmpty())
            colocarSumas(nullptr, true, ultima, total);
        for (const auto &l : layout.pieReporte)
            colocarLinea(l, ultima, total, -1);

        const int n = pags.cantidad();
        const QVector<QVariant> *inicial = hayFilas ? &primera : nullptr;
        QVector<QString> titulos;
        for (const auto &c : layout.columnas)
            titulos << c.titulo;
        for (int p = 0; p < n; ++p) {
            double y = margen;
            for (const auto &l : layout.encabezadoPagina) {
                pintarLinea(l, p, y, inicial, total, n, ElementoPagina::EncabezadoPagina);
                y += altoLinea(l);
            }
            if (p == 0) {
                for (const auto &l : layout.encabezadoReporte) {
                    pintarLinea(l, p, y, inicial, total, n, ElementoPagina::Cuerpo);
                    y += altoLinea(l);
                }
            }
            pags.agregaFila(p, plTitulos, y, altoFila(), titulos.constData(), int(titulos.size()),
                            ElementoPagina::EncabezadoPagina);
            pags.agregaRaya(p, margen, y + altoFila() + kU, ancho() - margen, y + altoFila() + kU, 0.5 * kU,
                            ElementoPagina::Adorno);
            y = abajo();
            for (const auto &l : layout.piePagina) {
                pintarLinea(l, p, y, inicial, total, n, ElementoPagina::PiePagina);
                y += altoLinea(l);
            }
        }
        for (const Pendiente &p : std::as_const(pendientes))
            resolver(p, n);
        pendientes.clear();
        for (int p = 0; p < n; ++p)
            pags.cierraPagina(p);
    }
};

ReportBuilder::ReportBuilder(const ReportLayout &layout, const QList<QPair<QString, QString>> &formulas,
                             const QDateTime &impreso)
    : d(std::make_unique<Estado>(layout, formulas, impreso))
{
}

ReportBuilder::~ReportBuilder() = default;

int ReportBuilder::filas() const
{
    return d->filas;
}

bool ReportBuilder::iniciar(const QStringList &columnas, QString *error)
{
    const ReportLayout &L = d->layout;
    for (int i = 0; i < columnas.size(); ++i) {
        const QString k = columnas.at(i).toUpper();
        if (!d->columnaDeCampo.contains(k))
            d->columnaDeCampo.insert(k, i);
    }
    for (const QString &c : L.camposUsados()) {
        if (d->columna(c) < 0) {
            *error = QStringLiteral("El diseño de reporte %1 usa el campo %2, que su consulta no devuelve.")
                         .arg(L.nombre, c);
            return false;
        }
    }
    ReportPages &P = d->pags;
    P.horizontal = L.horizontal;
    P.tamano = L.horizontal ? QSizeF(kA4Largo * kU, kA4Angosto * kU) : QSizeF(kA4Angosto * kU, kA4Largo * kU);
    P.titulo = L.titulo.isEmpty() ? L.nombre : L.titulo;
    P.fuente = L.fuente;
    d->margen = mmAU(L.margenMm);

    double pesos = 0;
    for (const auto &c : L.columnas)
        pesos += c.ancho;
    const double util = d->ancho() - 2 * d->margen;
    double x = d->margen;
    d->primeraSumaX = d->ancho() - d->margen;
    for (const auto &c : L.columnas) {
        const double w = util * c.ancho / pesos;
        d->colColumna << d->columna(c.campo);
        d->colX << x;
        d->colAncho << w;
        if (c.suma) {
            d->colSuma << d->agregarSuma(c.campo, c.sumaPor);
            if (!d->haySumas)
                d->primeraSumaX = x;
            d->haySumas = true;
        } else {
            d->colSuma << -1;
        }
        x += w;
    }
    for (const auto &g : L.grupos) {
        d->grupoRanura << d->ranura(g.campo);
        d->registrarBanda(g.encabezado);
        d->registrarBanda(g.pie);
    }
    d->registrarBanda(L.encabezadoReporte);
    d->registrarBanda(L.encabezadoPagina);
    d->registrarBanda(L.piePagina);
    d->registrarBanda(L.pieReporte);

    d->altoEncPag = d->altoBanda(L.encabezadoPagina);
    d->altoEncRep = d->altoBanda(L.encabezadoReporte);
    d->altoPiePag = d->altoBanda(L.piePagina);
    d->altoTitulos = d->altoFila() + 3 * kU;
    if (d->arriba(0) + d->altoFila() > d->abajo()) {
        *error = QStringLiteral("Los encabezados del reporte %1 no dejan lugar en la hoja.").arg(L.nombre);
        return false;
    }

    EstiloTexto normal, negrita;
    normal.tamano = negrita.tamano = L.letra;
    negrita.negrita = true;
    const quint16 eNormal = P.estilo(normal), eNegrita = P.estilo(negrita);
    PlantillaFila detalle, titulos;
    detalle.tipo = PlantillaFila::Detalle;
    titulos.tipo = PlantillaFila::Titulos;
    for (int c = 0; c < L.columnas.size(); ++c) {
        const float cx = float(d->colX.at(c) + kRelleno), cw = float(d->colAncho.at(c) - 2 * kRelleno);
        const Alineacion a = alineacionDe(L.columnas.at(c).alineacion);
        detalle.celdas << CeldaFila{cx, cw, eNormal, a, qint16(c)};
        titulos.celdas << CeldaFila{cx, cw, eNegrita, a, qint16(c)};
    }
    d->plDetalle = P.plantilla(detalle);
    d->plTitulos = P.plantilla(titulos);
    d->celdas.resize(L.columnas.size());

    const int ranuras = int(d->columnaDeRanura.size());
    d->actual.resize(ranuras);
    d->previa.resize(ranuras);
    d->valoresSuma.resize(d->sumas.size());
    d->haySuma.resize(d->sumas.size());
    if (!L.filasCon.isEmpty())
        d->columnaFilasCon = d->columna(L.filasCon);
    d->clavesSuma.resize(d->sumas.size());
    d->textosDistintos.resize(d->distintos.size());
    d->acum.resize(L.grupos.size() + 1);
    for (auto &a : d->acum)
        a.reiniciar(int(d->sumas.size()), int(d->distintos.size()));
    d->nuevaPagina();
    return true;
}

void ReportBuilder::agregarFila(const FuenteFila &fila)
{
    d->agregarFila(fila);
}

ReportPages ReportBuilder::terminar()
{
    d->terminar();
    return std::move(d->pags);
}

bool ArmaPaginas(const ReportLayout &layout, const ReportData &data, ReportPages *paginas, QString *error)
{
    for (const auto &f : data.filas) {
        if (f.size() != data.columnas.size()) {
            *error = QStringLiteral("Los datos del reporte %1 están dañados.").arg(layout.nombre);
            return false;
        }
    }
    ReportBuilder b(layout, data.formulas, data.impreso);
    if (!b.iniciar(data.columnas, error))
        return false;
    FilaDeTabla f;
    for (const auto &fila : data.filas) {
        f.fila = &fila;
        b.agregarFila(f);
    }
    *paginas = b.terminar();
    return true;
}
