#include "LecturaLista.h"

#include "ConsultaSentencias.h"
#include "Formatos.h"
#include "Moneda.h"
#include "Utilidades.h"

#include <QElapsedTimer>
#include <cmath>

namespace
{
// Text of a field value as the helper library gives it. Whole numbers, the most common numbers of
// these lists, are written directly: the same text without the cost of the general number format.
QString TextoValor(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::Double) {
        const double x = valor.toDouble();
        if (x == std::trunc(x) && std::abs(x) < 1e15 && !(x == 0 && std::signbit(x)))
            return QString::number(qint64(x));
    }
    return gUtilidades.ValorTexto(valor);
}
} // namespace

QColor ColorSuite(const QVariant &valor)
{
    const auto m = Moneda::DesdeVariant(valor, LocaleSuite());
    if (!m)
        return QColor();
    const qint64 v = m->ParteEntera();
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

LecturaLista::LecturaLista(std::unique_ptr<LectorFilas> lector, const OpcionesLectura &opciones)
    : m_lector(std::move(lector)), m_opciones(opciones)
{
    const LectorFilas &l = *m_lector;
    m_campos = l.Columnas();
    m_punto = l.Indice(QStringLiteral("PUNTOPEDIDO"));
    m_stock = l.Indice(QStringLiteral("Stock"));
    m_devuelto = m_opciones.CampoDevuelto.isEmpty() ? -1 : l.Indice(m_opciones.CampoDevuelto);
    // A single field is never coloured.
    m_colorea = m_opciones.ColoreaStock && m_campos > 1 && m_punto >= 0 && m_stock >= 0;
    if (m_colorea)
        for (int i = 0; i < 4; ++i)
            m_niveles[i] = ColorSuite(m_opciones.Niveles[i]);
    m_tramo.columnas.resize(m_campos);
}

bool LecturaLista::Lee(int maximo, qint64 milisegundos)
{
    if (!m_lector)
        return false;
    QElapsedTimer reloj;
    reloj.start();
    for (int leidas = 0; leidas < maximo; ++leidas) {
        // A part read while the window is up stops after a few milliseconds, so typing stays smooth.
        if (milisegundos >= 0 && (leidas & 255) == 255 && reloj.elapsed() >= milisegundos)
            return true;
        if (!m_lector->Siguiente()) {
            m_error = m_lector->Error();
            m_lector.reset();
            return false;
        }
        LeeFila();
    }
    return true;
}

void LecturaLista::LeeFila()
{
    const LectorFilas &l = *m_lector;
    QVector<QVector<QString>> &columnas = m_tramo.columnas;
    if (m_campos > 0)
        columnas[0].append(TextoValor(l.Valor(0)).trimmed());
    for (int i = 1; i < m_campos; ++i)
        columnas[i].append(gUtilidades.FormatoCodigo(TextoValor(l.Valor(i))));
    char marca = 0;
    // Without default values no row starts ticked, not even one whose value is empty.
    if (m_opciones.CheckBoxes && m_devuelto >= 0 && !m_opciones.ValoresDefault.isEmpty() &&
        m_opciones.ValoresDefault.contains(TextoValor(l.Valor(m_devuelto)).trimmed()))
        marca = 1;
    QColor color;
    if (m_colorea) {
        const auto p = Moneda::DesdeVariant(l.Valor(m_punto), LocaleSuite());
        const auto s = Moneda::DesdeVariant(l.Valor(m_stock), LocaleSuite());
        if (p && s)
            color = m_niveles[NivelStock(p->ToDouble(), s->ToDouble()) - 1];
    }
    m_tramo.colores.append(color);
    m_tramo.marcas.append(marca);
}

TramoFilas LecturaLista::Toma()
{
    TramoFilas t = std::move(m_tramo);
    m_tramo = TramoFilas();
    m_tramo.columnas.resize(m_campos);
    return t;
}
