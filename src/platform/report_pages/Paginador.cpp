#include "Paginador.h"

#include <QtGlobal>

Paginador::Apertura Paginador::empezar(double margen, double encabezado, double abajo)
{
    m_arriba = margen + encabezado;
    m_abajo = abajo;
    m_flujo = abajo - margen - encabezado;
    return nuevaHoja();
}

Paginador::Apertura Paginador::nuevaHoja()
{
    Apertura a;
    a.anterior = m_pagina;
    // Column titles with nothing under them (the first rows went on to the next page) are left out.
    if (m_pagina >= 0 && m_titulos.at(m_pagina) >= 0 && m_y <= m_titulos.at(m_pagina) + m_altoTitulos)
        m_titulos[m_pagina] = -1;
    m_pagina = int(m_inicio.size());
    // A page that only continues the report's heading, or holds only its foot, has no rows to title.
    double y = m_arriba;
    m_titulos << (m_conTitulos ? y : -1.0);
    if (m_conTitulos)
        y += m_altoTitulos;
    const double repetidos = m_conTitulos ? altoRepetido() : 0.0;
    if (repetidos > 0) {
        a.yRepetidos = y;
        a.altoRepetidos = repetidos;
        // Line after line, as the builder draws them.
        for (const Abierto &g : std::as_const(m_abiertos)) {
            for (double h : g.lineas)
                y += h;
        }
    }
    m_inicio << y;
    m_y = y;
    a.pagina = m_pagina;
    return a;
}

Paginador::Lugar Paginador::colocar(double alto)
{
    Lugar l;
    if (!cabe(alto) && !vacia())
        l.apertura = nuevaHoja();
    l.pagina = m_pagina;
    l.y = m_y;
    m_y += alto;
    return l;
}

Paginador::Apertura Paginador::juntar(double alto)
{
    // A block that a page holds is never split: it goes whole to the next page. A page that holds only
    // column titles when the rows have ended (the report's foot) holds nothing the block must follow:
    // the next page, without titles, has the room.
    const bool soloTitulos =
        !m_conTitulos && m_titulos.at(m_pagina) >= 0 && m_y <= m_titulos.at(m_pagina) + m_altoTitulos;
    if (!cabe(alto) && (!vacia() || soloTitulos) && alto <= altoUtil())
        return nuevaHoja();
    return {};
}

Paginador::Apertura Paginador::reservar(double alto, bool nuevaHojaPedida)
{
    if ((nuevaHojaPedida || !cabe(alto)) && !vacia())
        return nuevaHoja();
    return {};
}

Paginador::Tramo Paginador::tramo(int lineas, double alto)
{
    Tramo t;
    const auto caben = [&] { return int((m_abajo - m_y) / alto + 1e-6); };
    int n = caben();
    if (n < 1 && !vacia()) {
        t.apertura = nuevaHoja();
        n = caben();
    }
    t.lineas = qMin(lineas, qMax(n, 1));
    t.pagina = m_pagina;
    t.y = m_y;
    m_y += t.lineas * alto;
    return t;
}

QVector<Paginador::Tramo> Paginador::repartir(int lineas, double alto)
{
    QVector<Tramo> tramos;
    for (int desde = 0; desde < lineas;) {
        const Apertura nueva = tramos.isEmpty() ? Apertura() : nuevaHoja();
        Tramo t = tramo(lineas - desde, alto);
        if (nueva)
            t.apertura = nueva;
        t.desde = desde;
        desde += t.lineas;
        tramos << t;
    }
    return tramos;
}

Paginador::Apertura Paginador::titular(double altoMinimo)
{
    m_conTitulos = true;
    if (m_y + m_altoTitulos + altoMinimo > m_abajo && !vacia())
        return nuevaHoja();
    // What the first page holds stays in its flow: what does not fit under it goes to the next page. A
    // page that holds nothing yet is like any other, its flow under the titles.
    const bool vaciaAun = vacia();
    m_titulos[m_pagina] = m_y;
    m_y += m_altoTitulos;
    if (vaciaAun)
        m_inicio[m_pagina] = m_y;
    return {};
}

void Paginador::abreGrupo(const QVector<double> &lineas, const QVector<QVariant> &fila)
{
    Abierto g;
    g.fila = fila;
    g.lineas = lineas;
    for (double h : lineas)
        g.alto += h;
    m_abiertos.append(g);
}

void Paginador::cierraGrupos(int quedan)
{
    if (quedan < m_abiertos.size())
        m_abiertos.resize(quedan);
}

double Paginador::altoUtil() const
{
    return m_flujo - (m_conTitulos ? m_altoTitulos + altoRepetido() : 0.0);
}

double Paginador::altoRepetido() const
{
    double h = 0;
    for (const Abierto &g : m_abiertos)
        h += g.alto;
    return h <= (m_flujo - m_altoTitulos) / 2 ? h : 0.0;
}
