#include "FilaBuffer.h"

#include "ConexionDatos.h"
#include "LimitesSqlServer.h"

namespace
{

// What a column name is compared by first: its length and its first and last letters, case folded.
// Names of a row differ mostly at their end (COLUMNA1, COLUMNA2...); case folding keeps the length.
quint32 Firma(const QString &columna)
{
    if (columna.isEmpty())
        return 0;
    const quint32 primera = columna.front().toCaseFolded().unicode() & 0xFF;
    const quint32 ultima = columna.back().toCaseFolded().unicode() & 0xFF;
    return quint32(columna.size() & 0xFFFF) << 16 | ultima << 8 | primera;
}

qsizetype Posicion(const QStringList &columnas, const QVarLengthArray<quint32, 32> &firmas,
                   const QString &columna, quint32 firma)
{
    for (qsizetype i = 0; i < firmas.size(); ++i)
        if (firmas[i] == firma && columnas.at(i).compare(columna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

FilaBuffer::FilaBuffer(QString tabla) : m_tabla(std::move(tabla))
{
    // A line of the buffer sets some thirty columns: room for them at once, not grown value by value.
    m_columnas.reserve(32);
    m_valores.reserve(32);
}

FilaBuffer &FilaBuffer::operator()(const QString &columna, const QVariant &valor)
{
    const quint32 firma = Firma(columna);
    const qsizetype i = Posicion(m_columnas, m_firmas, columna, firma);
    if (i >= 0) {
        m_valores[i] = valor;
    } else {
        m_columnas.append(columna);
        m_firmas.append(firma);
        m_valores.append(valor);
    }
    return *this;
}

QVariant FilaBuffer::Valor(const QString &columna) const
{
    const qsizetype i = Posicion(m_columnas, m_firmas, columna, Firma(columna));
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

// SQL Server takes at most 1,000 rows in one VALUES list, and as many values as a request may carry
// parameters: the fewer statements, the fewer round trips.
constexpr qsizetype kMaxFilas = 1000;
constexpr qsizetype kMaxValores = ChequeoDialecto::kMaxParametros;

} // namespace

bool EscritorFilas::Cabe(qsizetype valores)
{
    // The statements ready go when the next one would take their request past the values it carries.
    if (m_listas.isEmpty() || m_valoresListos + valores <= kMaxValores)
        return true;
    return Envia();
}

void EscritorFilas::Agrega(FilaBuffer fila, SiFalla siFalla)
{
    if (!m_pendientes.isEmpty() &&
        (m_pendientes.first().fila.Tabla() != fila.Tabla() ||
         m_pendientes.first().fila.Columnas() != fila.Columnas() ||
         m_valores + fila.Valores().size() > kMaxValores || m_pendientes.size() >= kMaxFilas) &&
        !CierraGrupo())
        return; // the unit ends with the refused statement: nothing more is written
    m_valores += fila.Valores().size();
    m_pendientes.append({std::move(fila), std::move(siFalla)});
}

void EscritorFilas::AgregaSentencia(QString sql, QVariantList parametros, SiFalla siFalla)
{
    if (!CierraGrupo() || !Cabe(parametros.size()))
        return;
    m_valoresListos += parametros.size();
    m_listas.append({std::move(sql), std::move(parametros), std::move(siFalla),
                     QStringLiteral("No se pudo escribir en el buffer de impresión")});
}

bool EscritorFilas::CierraGrupo()
{
    if (m_pendientes.isEmpty())
        return true;
    if (!Cabe(m_valores)) {
        Descarta();
        return false;
    }
    const QVector<Pendiente> grupo = std::move(m_pendientes);
    m_pendientes.clear();
    const QString primera = grupo.first().fila.Sentencia();
    const QString valores = primera.mid(primera.lastIndexOf(QLatin1String(" VALUES (")) + 8);
    Lista l{primera, grupo.first().fila.Valores(), grupo.first().siFalla,
            QStringLiteral("No se pudieron agregar las filas a %1").arg(grupo.first().fila.Tabla())};
    l.sql.reserve(primera.size() + (valores.size() + 1) * (grupo.size() - 1));
    l.parametros.reserve(m_valores);
    for (qsizetype i = 1; i < grupo.size(); ++i) {
        l.sql += QLatin1Char(',') + valores;
        l.parametros += grupo.at(i).fila.Valores();
    }
    m_valoresListos += m_valores;
    m_valores = 0;
    m_listas.append(std::move(l));
    return true;
}

bool EscritorFilas::Envia()
{
    if (m_listas.isEmpty())
        return true;
    const QVector<Lista> listas = std::move(m_listas);
    m_listas.clear();
    m_valoresListos = 0;
    QVector<SentenciaLote> sentencias;
    sentencias.reserve(listas.size());
    for (const Lista &l : listas)
        sentencias.append({l.sql, l.parametros});
    int fallida = -1;
    if (m_cx.EjecutarVarias(sentencias, &fallida))
        return true;
    Descarta();
    const Lista &l = listas.at(qBound(0, fallida, int(listas.size()) - 1));
    const ColeccionErrores &errores = m_cx.Conexion().Errors;
    if (l.siFalla)
        l.siFalla(errores.Count() ? errores.Item(0).Description : l.sinMotivo, l.sql,
                  errores.Count() ? errores.Item(0).NativeError : 0);
    return false;
}

bool EscritorFilas::Vacia()
{
    return CierraGrupo() && Envia();
}

void EscritorFilas::Descarta()
{
    m_pendientes.clear();
    m_valores = 0;
    m_listas.clear();
    m_valoresListos = 0;
}
