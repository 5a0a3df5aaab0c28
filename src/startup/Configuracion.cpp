#include "Configuracion.h"

#include "ConexionDatos.h"
#include "Dialogos.h"
#include "Globales.h"
#include "LargosColumnas.h"
#include "StepRunner.h"
#include "Utilidades.h"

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

} // namespace

QString Cfg(const QString &clave, QString *valorAux, const QString &grupo)
{
    if (!gConexion.Conectado())
        return QString();
    const Consulta consulta = ConsultaLectura(TablaPrincipal(), clave, &grupo, nullptr);
    StepRunner pasos = StepRunner::reportando(QStringLiteral("Cfg"));
    pasos.setReintentoPermitido(false);
    QString valor;
    QString aux;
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
    const Consulta consulta = ConsultaLectura(TablaPrincipal(), clave, nullptr, &valor);
    StepRunner pasos = StepRunner::reportando(QStringLiteral("CfgAux"));
    pasos.setReintentoPermitido(false);
    QString leido;
    QString aux;
    bool hayFila = false;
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
