#include "FilaBuffer.h"

#include "ConexionDatos.h"

namespace
{

qsizetype Posicion(const QStringList &columnas, const QString &columna)
{
    // Case folding keeps the length, so only names of the same length need the slower comparison; and
    // names of a row differ mostly at their end (COLUMNA1, COLUMNA2...), so their last letters first.
    if (columna.isEmpty())
        return columnas.indexOf(columna);
    const char16_t ultima = columna.back().toCaseFolded().unicode();
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        const QString &c = columnas.at(i);
        if (c.size() == columna.size() && c.back().toCaseFolded().unicode() == ultima &&
            c.compare(columna, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

FilaBuffer::FilaBuffer(QString tabla) : m_tabla(std::move(tabla)) {}

FilaBuffer &FilaBuffer::operator()(const QString &columna, const QVariant &valor)
{
    const qsizetype i = Posicion(m_columnas, columna);
    if (i >= 0) {
        m_valores[i] = valor;
    } else {
        m_columnas.append(columna);
        m_valores.append(valor);
    }
    return *this;
}

QVariant FilaBuffer::Valor(const QString &columna) const
{
    const qsizetype i = Posicion(m_columnas, columna);
    return i >= 0 ? m_valores.at(i) : QVariant();
}

QString FilaBuffer::Sentencia() const
{
    QString marcas;
    marcas.reserve(m_columnas.size() * 2);
    for (qsizetype i = 0; i < m_columnas.size(); ++i)
        marcas += i ? QStringLiteral(",?") : QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(m_tabla, m_columnas.join(QLatin1Char(',')), marcas);
}

bool FilaBuffer::Inserta(ConexionDatos &cx, QString *error, long *numeroNativo) const
{
    if (cx.Ejecutar(Sentencia(), nullptr, m_valores))
        return true;
    const ColeccionErrores &errores = cx.Conexion().Errors;
    if (error)
        *error = errores.Count() ? errores.Item(0).Description
                                 : QStringLiteral("No se pudo agregar la fila a %1").arg(m_tabla);
    if (numeroNativo)
        *numeroNativo = errores.Count() ? errores.Item(0).NativeError : 0;
    return false;
}

namespace
{

// SQL Server takes at most 1,000 rows in one VALUES list and 2,100 parameters in one statement.
constexpr qsizetype kMaxFilas = 1000;
constexpr qsizetype kMaxValores = 2000;

} // namespace

void EscritorFilas::Agrega(FilaBuffer fila, SiFalla siFalla)
{
    if (!m_pendientes.isEmpty() &&
        (m_pendientes.first().fila.Tabla() != fila.Tabla() ||
         m_pendientes.first().fila.Columnas() != fila.Columnas() ||
         m_valores + fila.Valores().size() > kMaxValores || m_pendientes.size() >= kMaxFilas) &&
        !Vacia())
        return; // the unit ends with the refused group: nothing more is written
    m_valores += fila.Valores().size();
    m_pendientes.append({std::move(fila), std::move(siFalla)});
}

bool EscritorFilas::Vacia()
{
    if (m_pendientes.isEmpty())
        return true;
    const QVector<Pendiente> grupo = std::move(m_pendientes);
    Descarta();
    const QString primera = grupo.first().fila.Sentencia();
    const QString valores = primera.mid(primera.lastIndexOf(QLatin1String(" VALUES (")) + 8);
    QString sql = primera;
    QVariantList parametros = grupo.first().fila.Valores();
    sql.reserve(primera.size() + (valores.size() + 1) * (grupo.size() - 1));
    for (qsizetype i = 1; i < grupo.size(); ++i) {
        sql += QLatin1Char(',') + valores;
        parametros += grupo.at(i).fila.Valores();
    }
    if (m_cx.Ejecutar(sql, nullptr, parametros))
        return true;
    const ColeccionErrores &errores = m_cx.Conexion().Errors;
    if (grupo.first().siFalla)
        grupo.first().siFalla(
            errores.Count()
                ? errores.Item(0).Description
                : QStringLiteral("No se pudieron agregar las filas a %1").arg(grupo.first().fila.Tabla()),
            sql, errores.Count() ? errores.Item(0).NativeError : 0);
    return false;
}

void EscritorFilas::Descarta()
{
    m_pendientes.clear();
    m_valores = 0;
}
