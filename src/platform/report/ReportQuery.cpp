/*
 * Turns a report layout and a selection formula into a parameterised SQL query, and reads its
 * rows. The formula is parsed and compiled into a condition, with each {table.field} mapped to the
 * layout's alias and checked against the database's columns. The condition replaces {Seleccion} in
 * the layout's query. The ORDER BY is built from the groups, then the caller's sort fields, then
 * the layout's own order, keeping each column only once. Rows come back through a reader that
 * converts each column at most once per row, either to callbacks or into a ReportData.
 */
#include "ReportQuery.h"

#include "ConexionDatos.h"
#include "ReportData.h"
#include "SelectionFormula.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

FieldChecker FieldCheckerFor(ConexionDatos &conexion)
{
    // The column lists are cached under the upper-cased table name and shared by every copy of the
    // returned function. The connection is captured by reference, so it must outlive the checker.
    auto cache = std::make_shared<QHash<QString, QStringList>>();
    return [&conexion, cache](const QString &tabla, const QString &campo, QString *error) -> QString {
        const QString clave = tabla.toUpper();
        auto it = cache->find(clave);
        if (it == cache->end())
            it = cache->insert(clave, conexion.CamposDeTabla(tabla));
        if (it->isEmpty()) {
            *error = QStringLiteral("La tabla %1 no existe en la base de datos.").arg(tabla);
            return QString();
        }
        // The match ignores case and returns the column as the database spells it: asking for "id"
        // returns "ID".
        for (const QString &n : std::as_const(*it)) {
            if (n.compare(campo, Qt::CaseInsensitive) == 0)
                return n;
        }
        *error = QStringLiteral("El campo {%1.%2} no existe.").arg(tabla, campo);
        return QString();
    };
}

namespace
{

// Maps {table.field} to alias.field after checking both.
QString resolverCampo(const ReportLayout &layout, const FieldChecker &checker, const FormulaField &f,
                      QString *error)
{
    const QString alias = layout.aliasDeTabla(f.tabla);
    // A table the layout does not use is refused before the database is asked.
    if (alias.isEmpty()) {
        *error = QStringLiteral("El reporte %1 no usa la tabla %2 (campo {%2.%3}).")
                     .arg(layout.nombre, f.tabla, f.campo);
        return QString();
    }
    const QString columna = checker(f.tabla, f.campo, error);
    if (columna.isEmpty())
        return QString();
    // A column whose name holds a blank is written between brackets, as the query dialect quotes it.
    return alias + QLatin1Char('.') +
           (columna.contains(QLatin1Char(' ')) ? QLatin1Char('[') + columna + QLatin1Char(']') : columna);
}

// The items of a comma-separated sort list, at its top-level commas (none inside parentheses,
// brackets or literals).
QStringList ElementosDeOrden(const QString &lista)
{
    QStringList elementos;
    int nivel = 0;
    QChar cierre;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QChar c = lista.at(i);
        // Inside a literal or brackets, only the closing character counts, so commas and
        // parentheses there are ignored. For example, "a.x, f(b, c) DESC, [y,z]" splits into
        // "a.x", "f(b, c) DESC" and "[y,z]".
        if (!cierre.isNull()) {
            if (c == cierre)
                cierre = QChar();
        } else if (c == u'\'' || c == u'"') {
            cierre = c;
        } else if (c == u'[') {
            cierre = u']';
        } else if (c == u'(') {
            ++nivel;
        } else if (c == u')') {
            --nivel;
        } else if (c == u',' && nivel == 0) {
            elementos << lista.mid(inicio, i - inicio).trimmed();
            inicio = i + 1;
        }
    }
    elementos << lista.mid(inicio).trimmed();
    // Blank items, such as those from a trailing comma, are dropped.
    elementos.removeAll(QString());
    return elementos;
}

// What a sort item sorts by, as two items are compared: without its direction, brackets, blanks or
// case, and a table named by its own name named by the layout's alias, so that the caller's
// {Aux_Mv_Cpte.ID} and the layout's a.ID are one column.
QString ClaveDeOrden(const ReportLayout &layout, const QString &elemento)
{
    static const QRegularExpression reDireccion(QStringLiteral("\\s+(ASC|DESC)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reCalificado(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.(.+)$"));
    QString clave = elemento.trimmed();
    // The direction is removed only when it follows whitespace.
    clave.remove(reDireccion);
    clave.remove(u'[').remove(u']');
    // For example, "[Aux_Mv_Cpte].[ID] desc" becomes "Aux_Mv_Cpte.ID" here. If the layout gives
    // that table an alias "a", it becomes "A.ID".
    clave = clave.simplified().remove(u' ');
    const QRegularExpressionMatch m = reCalificado.match(clave);
    if (m.hasMatch()) {
        const QString alias = layout.aliasDeTabla(m.captured(1));
        // A qualifier the layout does not know as a table is kept as written.
        if (!alias.isEmpty())
            clave = alias + u'.' + m.captured(2);
    }
    return clave.toUpper();
}

// The sort items in order, each column once: SQL Server refuses a column twice in ORDER BY (error 169),
// and the first mention already decides the rows' order and direction.
QStringList SinRepetidos(const ReportLayout &layout, const QStringList &partes)
{
    QStringList unicas;
    QSet<QString> vistas;
    for (const QString &parte : partes)
        for (const QString &elemento : ElementosDeOrden(parte)) {
            const QString clave = ClaveDeOrden(layout, elemento);
            if (vistas.contains(clave))
                continue;
            vistas.insert(clave);
            // The item's original text is kept, direction included; only the comparison uses the
            // key.
            unicas << elemento;
        }
    return unicas;
}

} // namespace

bool BuildReportQuery(const ReportLayout &layout, const QString &formula, const QStringList &orden,
                      const FieldChecker &checker, ReportQuery *out, QString *error)
{
    // Both outputs are cleared first, so a failure never leaves an earlier query's SQL in out.
    out->sql.clear();
    out->parametros.clear();
    SelectionFormula f;
    QString e;
    if (!f.parse(formula, &e)) {
        *error = e;
        return false;
    }
    QString condicion;
    const auto resolver = [&](const FormulaField &campo, QString *err) {
        return resolverCampo(layout, checker, campo, err);
    };
    // The condition's values go into out->parametros, and each field is mapped through
    // resolverCampo.
    if (!f.compilar(resolver, &condicion, &out->parametros, &e)) {
        *error = e;
        return false;
    }
    QString sql = layout.consulta;
    // An empty condition becomes "1 = 1" so the query stays valid. A condition is put in
    // parentheses so an OR inside it cannot bind with the query's surrounding terms. Every
    // occurrence of the placeholder is replaced, in any case.
    sql.replace(QStringLiteral("{Seleccion}"),
                condicion.isEmpty() ? QStringLiteral("1 = 1")
                                    : QLatin1Char('(') + condicion + QLatin1Char(')'),
                Qt::CaseInsensitive);

    QStringList partes;
    // Groups sort first, in their order, so rows arrive grouped. A group's own sort expression
    // takes the place of its field.
    for (const auto &g : layout.grupos)
        partes << (g.orden.isEmpty() ? g.campo : g.orden);
    static const QRegularExpression reOrden(
        QStringLiteral("^([+-]?)\\s*\\{\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*"
                       "([A-Za-z_][A-Za-z0-9_]*)\\s*\\}$"));
    // Each caller item must be exactly {table.field}, optionally preceded by + or -. For example,
    // "-{Clientes.Nombre}" becomes alias.Nombre DESC, and no sign means ASC.
    for (const QString &o : orden) {
        const QString t = o.trimmed();
        if (t.isEmpty())
            continue;
        const auto m = reOrden.match(t);
        if (!m.hasMatch()) {
            *error = QStringLiteral("Campo de orden mal formado: %1").arg(t);
            return false;
        }
        const QString expr = resolverCampo(layout, checker, {m.captured(2), m.captured(3)}, &e);
        if (expr.isEmpty()) {
            *error = e;
            return false;
        }
        partes << expr + (m.captured(1) == QLatin1String("-") ? QStringLiteral(" DESC")
                                                              : QStringLiteral(" ASC"));
    }
    // The layout's own order comes last and decides only among rows that are still equal.
    if (!layout.orden.trimmed().isEmpty())
        partes << layout.orden.trimmed();
    partes = SinRepetidos(layout, partes);
    if (!partes.isEmpty())
        sql += QStringLiteral("\nORDER BY ") + partes.join(QStringLiteral(", "));
    out->sql = sql;
    return true;
}

namespace
{

// The current row of a reader as the report engine reads rows. A column the engine asks for more than
// once (a group, a sum, a cell) is converted from the statement once per row.
class FilaDeLector : public FuenteFila
{
public:
    explicit FilaDeLector(const LectorFilas &lector)
        : m_lector(lector), m_valores(size_t(lector.Columnas())), m_leido(size_t(lector.Columnas()), 0)
    {
    }
    // Must be called before each row is handed out, or values of the previous row would be
    // returned.
    void nuevaFila() { std::fill(m_leido.begin(), m_leido.end(), 0); }
    const QVariant &valor(int columna) const override
    {
        const size_t c = size_t(columna);
        // A column past the reader's count yields ninguno() instead of reading the statement.
        if (c >= m_leido.size())
            return ninguno();
        if (!m_leido[c]) {
            m_valores[c] = m_lector.Valor(columna);
            m_leido[c] = 1;
        }
        return m_valores[c];
    }

private:
    const LectorFilas &m_lector;
    // Mutable, so the const valor can fill the cache on first use.
    mutable std::vector<QVariant> m_valores;
    mutable std::vector<char> m_leido;
};

} // namespace

bool RecorreFilasReporte(ConexionDatos &conexion, const ReportQuery &consulta,
                         const std::function<bool(const QStringList &columnas, QString *error)> &inicio,
                         const std::function<void(const FuenteFila &fila)> &fila, QString *error)
{
    LectorFilas lector;
    QString e;
    if (!conexion.LeerFilas(consulta.sql, consulta.parametros, lector, &e)) {
        *error = QStringLiteral("Error en la consulta del reporte: %1").arg(e);
        return false;
    }
    QStringList columnas;
    for (int i = 0; i < lector.Columnas(); ++i)
        columnas << lector.Campo(i).Name;
    // The start callback can stop the run before any row is read, and it sets the error itself.
    if (!inicio(columnas, error))
        return false;
    FilaDeLector actual(lector);
    // The row callback cannot stop the loop, so every row is delivered.
    while (lector.Siguiente()) {
        actual.nuevaFila();
        fila(actual);
    }
    // A reading error is reported after the rows read before it have already been delivered.
    if (!lector.Error().isEmpty()) {
        *error = QStringLiteral("Error al leer los datos del reporte: %1").arg(lector.Error());
        return false;
    }
    return true;
}

bool FetchReportData(ConexionDatos &conexion, const ReportQuery &consulta, ReportData *data, QString *error)
{
    data->columnas.clear();
    data->filas.clear();
    return RecorreFilasReporte(
        conexion, consulta,
        [data](const QStringList &columnas, QString *) {
            data->columnas = columnas;
            return true;
        },
        [data](const FuenteFila &f) {
            // Each stored row asks for every column, so it has as many values as there are column
            // names.
            QVector<QVariant> fila(data->columnas.size());
            for (int i = 0; i < fila.size(); ++i)
                fila[i] = f.valor(i);
            data->filas.append(std::move(fila));
        },
        error);
}
