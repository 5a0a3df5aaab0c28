#include "Configuracion.h"

#include "ConexionDatos.h"
#include "Dialogos.h"
#include "Globales.h"
#include "LargosColumnas.h"
#include "StepRunner.h"
#include "Utilidades.h"

#include <algorithm>

namespace
{

const QString kGrupoDatos = QStringLiteral("DATOS");
const QString kTablaEstadisticas = QStringLiteral("TA_CONFIGURACION");

bool EsGrupoDatos(const QString &grupo)
{
    return grupo.compare(kGrupoDatos, Qt::CaseInsensitive) == 0;
}

// The two date-range keys are stored upper-cased by old versions of the suite on case-sensitive
// servers; their whole query goes upper-cased.
bool EsClaveFecha(const QString &claveRecortada)
{
    return claveRecortada.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0 ||
           claveRecortada.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0;
}

struct Consulta {
    QString sql;
    QVariantList parametros;
};

Consulta ConsultaLectura(const QString &tabla, const QString &clave, const QString *grupo,
                         const QString *valor)
{
    Consulta c;
    const QString claveRecortada = clave.trimmed();
    c.sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + tabla +
            QStringLiteral(" with(nolock)  WHERE CLAVE = ?");
    c.parametros << claveRecortada;
    if (grupo && !EsGrupoDatos(*grupo)) {
        c.sql += QStringLiteral(" AND GRUPO = ?");
        c.parametros << *grupo;
    }
    if (valor && !valor->isEmpty()) {
        c.sql += QStringLiteral(" AND VALOR = ?");
        c.parametros << *valor;
    }
    if (EsClaveFecha(claveRecortada)) {
        c.sql = c.sql.toUpper();
        for (QVariant &p : c.parametros)
            p = p.toString().toUpper();
    }
    return c;
}

void CierraSinFallar(ConexionDatos &conexion, Recordset &rs)
{
    StepRunner::intenta([&] { conexion.CerrarRecordset(rs); });
}

// Shared read of Cfg, CfgAux and CfgSV: Valor and ValorAux of the first row, or " " and "" when there
// is none. False when the operator's answer to a failure ended the read.
bool LeeConfiguracion(ConexionDatos &conexion, const Consulta &consulta, StepRunner &pasos, QString &valor,
                      QString &valorAux, bool *hayFila = nullptr)
{
    Recordset rs;
    bool sinFila = true;
    const bool siguio = pasos.paso([&] {
        conexion.AbrirRecordset(consulta.sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                                consulta.parametros);
    }) && pasos.paso([&] { sinFila = rs.Eof(); }) &&
                        pasos.paso([&] {
                            if (sinFila) {
                                valor = QStringLiteral(" ");
                                valorAux.clear();
                            } else {
                                valor = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("VALOR")));
                                valorAux = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("valoraux")));
                            }
                        });
    CierraSinFallar(conexion, rs);
    if (hayFila)
        *hayFila = !sinFila;
    return siguio;
}

QString AplicaTema(const QString &clave, const QString &valor)
{
    if (clave.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && valor.trimmed().isEmpty())
        return QStringLiteral("1");
    return valor;
}

QString TextoValor(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return gUtilidades.ValorTexto(valor);
}

// Shared write of GrabaDfg and GrabaCfgSV on an updatable recordset. A failure is reported once
// (OK button) and ends the write; nothing half-written is saved.
bool EscribeConfiguracion(ConexionDatos &conexion, const QString &procedimiento, const Consulta &consulta,
                          const QString &clave, const QVariant &valor, const QString &valorAux,
                          bool politicaNegocio, const QString &grupo, bool recortar, bool recortarAux,
                          bool borrar)
{
    Recordset rs;
    StepRunner pasos = StepRunner::reportando(procedimiento, Botones::OK + Botones::IconoCritico);
    bool sinFila = true;
    const bool hecho = pasos.paso([&] {
        conexion.AbrirRecordset(consulta.sql, rs, Cursor::Dinamico, Bloqueo::Optimista, consulta.parametros);
    }) && pasos.paso([&] {
        sinFila = rs.Eof();
        if (sinFila) {
            // Deleting a key that is not there leaves the table as it is.
            if (!borrar)
                rs.AddNew();
        } else if (borrar) {
            rs.Delete();
        }
    }) && (borrar || pasos.paso([&] {
                           // A value is cut to its column's width (VALOR holds 255 characters): a longer
                           // one, an address typed in the composer, would have the server refuse the row.
                           const auto asigna = [&](const QString &campo, const QVariant &v) {
                               rs.AsignarValor(campo, AjustadoAlCampo(rs, campo, v));
                           };
                           QString texto = TextoValor(valor);
                           asigna(QStringLiteral("Grupo"), grupo);
                           asigna(QStringLiteral("Clave"), clave.trimmed().toUpper());
                           asigna(QStringLiteral("Valor"), recortar ? texto.trimmed() : texto);
                           rs.AsignarValor(QStringLiteral("PoliticaNegocio"), politicaNegocio);
                           if (!valorAux.isEmpty())
                               asigna(QStringLiteral("ValorAux"),
                                      recortarAux ? valorAux.trimmed() : valorAux);
                           rs.Update();
                       }));
    CierraSinFallar(conexion, rs);
    return hecho;
}

Consulta ConsultaEscritura(const QString &tabla, const QString &clave, const QString *grupo)
{
    // The key is looked up in the form it is stored in (trimmed, upper-cased), so a write never adds a
    // second row for a key typed with blanks around it.
    Consulta c;
    c.sql = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE CLAVE = ?");
    c.parametros << clave.trimmed().toUpper();
    if (grupo && !EsGrupoDatos(*grupo)) {
        c.sql += QStringLiteral(" AND GRUPO = ?");
        c.parametros << *grupo;
    }
    return c;
}

QString TablaPrincipal()
{
    if (gTablaConfiguracion.trimmed().isEmpty())
        gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return gTablaConfiguracion;
}

LecturaCfg *tLecturaActual = nullptr;

// The form a key is compared in: as SQL Server compares it (case-insensitive, trailing blanks ignored),
// the key asked for being trimmed before it is sent.
QString ClaveComparada(const QString &clave)
{
    return clave.trimmed().toUpper();
}

} // namespace

QString LecturaCfg::Consulta(const QStringList &claves, const QStringList &prefijos, QVariantList *parametros)
{
    // The date-range keys go upper-cased in their own query (ConsultaLectura): they are read as ever.
    QStringList vistas;
    QStringList marcas;
    for (const QString &c : claves) {
        const QString clave = ClaveComparada(c);
        if (clave.isEmpty() || EsClaveFecha(clave) || vistas.contains(clave))
            continue;
        vistas << clave;
        *parametros << c.trimmed();
        marcas << QStringLiteral("?");
    }
    QString condicion =
        marcas.isEmpty() ? QString() : QStringLiteral("CLAVE IN (") + marcas.join(u',') + u')';
    QStringList familias;
    for (const QString &p : prefijos) {
        // A "_" of the family matches any character too: the rows of other keys read with it are not
        // served, as no key asked for is theirs.
        const QString prefijo = ClaveComparada(p);
        if (prefijo.isEmpty() || prefijo.contains(u'%') || prefijo.contains(u'[') ||
            familias.contains(prefijo))
            continue;
        familias << prefijo;
        condicion +=
            (condicion.isEmpty() ? QString() : QStringLiteral(" OR ")) + QStringLiteral("CLAVE LIKE ?");
        *parametros << p.trimmed() + u'%';
    }
    if (condicion.isEmpty())
        return QString();
    return QStringLiteral("SELECT CLAVE, VALOR, valoraux FROM ") + TablaPrincipal() +
           QStringLiteral(" with(nolock)  WHERE ") + condicion;
}

LecturaCfg::LecturaCfg(const QStringList &claves, const QStringList &prefijos) : m_anterior(tLecturaActual)
{
    tLecturaActual = this;
    if (!gConexion.Conectado())
        return;
    for (const QString &c : claves) {
        const QString clave = ClaveComparada(c);
        if (!clave.isEmpty() && !EsClaveFecha(clave))
            m_filas.insert(clave, Fila());
    }
    for (const QString &p : prefijos) {
        const QString prefijo = ClaveComparada(p);
        if (!prefijo.isEmpty() && !prefijo.contains(u'%') && !prefijo.contains(u'[') &&
            !m_prefijos.contains(prefijo))
            m_prefijos << prefijo;
    }
    QVariantList parametros;
    const QString sql = Consulta(claves, prefijos, &parametros);
    if (sql.isEmpty())
        return;
    // A failure is not reported here: each key is then read by itself, and its failure reported there.
    Recordset rs;
    const std::optional<ErrorSistema> error = StepRunner::intenta([&] {
        gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, parametros);
        // The first row of each key, as a read of that key alone takes it.
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString clave = ClaveComparada(gUtilidades.ValorTexto(rs.Valor(0)));
            auto fila = m_filas.find(clave);
            if (fila == m_filas.end()) {
                const bool deFamilia = std::any_of(m_prefijos.cbegin(), m_prefijos.cend(),
                                                   [&](const QString &p) { return clave.startsWith(p); });
                if (!deFamilia)
                    continue;
                fila = m_filas.insert(clave, Fila());
            } else if (fila->hay) {
                continue;
            }
            fila->valor = gUtilidades.ValorTexto(rs.Valor(1));
            fila->valorAux = gUtilidades.ValorTexto(rs.Valor(2));
            fila->hay = true;
        }
    });
    CierraSinFallar(gConexion, rs);
    m_leidas = !error;
    if (error)
        gConexion.Conexion().Errors.Clear();
}

LecturaCfg::~LecturaCfg()
{
    tLecturaActual = m_anterior;
}

void LecturaCfg::Olvida(const QString &clave)
{
    m_filas.remove(ClaveComparada(clave));
    m_olvidadas << ClaveComparada(clave);
    if (m_anterior)
        m_anterior->Olvida(clave);
}

void LecturaCfg::Escrita(const QString &clave)
{
    if (tLecturaActual)
        tLecturaActual->Olvida(clave);
}

const LecturaCfg *LecturaCfg::Actual()
{
    return tLecturaActual;
}

bool LecturaCfg::Leida(const QString &clave, QString *valor, QString *valorAux, bool *hayFila) const
{
    if (m_leidas) {
        const QString buscada = ClaveComparada(clave);
        const auto fila = m_filas.constFind(buscada);
        const bool deFamilia = fila == m_filas.cend() && !m_olvidadas.contains(buscada) &&
                               std::any_of(m_prefijos.cbegin(), m_prefijos.cend(),
                                           [&](const QString &p) { return buscada.startsWith(p); });
        if (fila != m_filas.cend() || deFamilia) {
            // A key of a family read whole that has no row is missing.
            const Fila f = fila != m_filas.cend() ? *fila : Fila();
            *valor = f.valor;
            *valorAux = f.valorAux;
            if (hayFila)
                *hayFila = f.hay;
            return true;
        }
    }
    return m_anterior && m_anterior->Leida(clave, valor, valorAux, hayFila);
}

QString Cfg(const QString &clave, QString *valorAux, const QString &grupo)
{
    if (!gConexion.Conectado())
        return QString();
    QString valor;
    QString aux;
    if (EsGrupoDatos(grupo) && tLecturaActual && tLecturaActual->Leida(clave, &valor, &aux)) {
        if (valorAux)
            *valorAux = aux;
        return AplicaTema(clave, valor);
    }
    const Consulta consulta = ConsultaLectura(TablaPrincipal(), clave, &grupo, nullptr);
    StepRunner pasos = StepRunner::reportando(QStringLiteral("Cfg"));
    pasos.setReintentoPermitido(false);
    if (!LeeConfiguracion(gConexion, consulta, pasos, valor, aux))
        return QString();
    if (valorAux)
        *valorAux = aux;
    return AplicaTema(clave, valor);
}

QString Cfg(const QString &clave, QString &valorAux, const QString &grupo)
{
    return Cfg(clave, &valorAux, grupo);
}

QString CfgAux(const QString &clave, const QString &valor)
{
    QString leido;
    QString aux;
    bool hayFila = false;
    if (valor.isEmpty() && gConexion.Conectado() && tLecturaActual &&
        tLecturaActual->Leida(clave, &leido, &aux, &hayFila))
        return hayFila ? aux : QStringLiteral(" ");
    const Consulta consulta = ConsultaLectura(TablaPrincipal(), clave, nullptr, &valor);
    StepRunner pasos = StepRunner::reportando(QStringLiteral("CfgAux"));
    pasos.setReintentoPermitido(false);
    if (!LeeConfiguracion(gConexion, consulta, pasos, leido, aux, &hayFila))
        return QString();
    // A missing key gives " " here too.
    return hayFila ? aux : QStringLiteral(" ");
}

QString CfgSV(const QString &clave, QString *valorAux)
{
    const Consulta consulta = ConsultaLectura(kTablaEstadisticas, clave, nullptr, nullptr);
    StepRunner pasos = StepRunner::reportando(QStringLiteral("CfgSV"));
    QString valor;
    QString aux;
    if (!LeeConfiguracion(gConexionEstadisticas, consulta, pasos, valor, aux))
        return QString();
    if (valorAux)
        *valorAux = aux;
    return AplicaTema(clave, valor);
}

QString CfgSV(const QString &clave, QString &valorAux)
{
    return CfgSV(clave, &valorAux);
}

bool GrabaDfg(const QString &clave, const QVariant &valor, const QString &valorAux, bool politicaNegocio,
              const QString &grupo, bool recortar, bool borrar)
{
    const Consulta consulta = ConsultaEscritura(TablaPrincipal(), clave, &grupo);
    LecturaCfg::Escrita(clave);
    return EscribeConfiguracion(gConexion, QStringLiteral("GrabaDfg"), consulta, clave, valor, valorAux,
                                politicaNegocio, grupo, recortar, recortar, borrar);
}

bool GrabaCfgSV(const QString &clave, const QVariant &valor, const QString &valorAux, bool politicaNegocio,
                const QString &grupo, bool recortar)
{
    const Consulta consulta = ConsultaEscritura(kTablaEstadisticas, clave, nullptr);
    // A non-empty auxiliary value is always stored trimmed here.
    return EscribeConfiguracion(gConexionEstadisticas, QStringLiteral("GrabaCfgSV"), consulta, clave, valor,
                                valorAux, politicaNegocio, grupo, recortar, true, false);
}
