#include "NombreReporte.h"

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "MotorReportes.h"
#include "Programa.h"
#include "ReportLayout.h"
#include "StepRunner.h"
#include "Utilidades.h"

#include <QRegularExpression>

namespace
{

QString Texto(const QVariant &v)
{
    return gUtilidades.ValorTexto(v);
}

// "EEFC-E", "EENC-E" and "EEND-E" are looked up and named as the plain electronic types.
QString TipoBase(const QString &tc)
{
    static const QStringList kElectronicos{QStringLiteral("EEFC-E"), QStringLiteral("EENC-E"),
                                           QStringLiteral("EEND-E")};
    for (const QString &e : kElectronicos)
        if (tc.compare(e, Qt::CaseInsensitive) == 0)
            return tc.mid(2);
    return tc;
}

QString CodigoTipo(const QString &tc)
{
    const int guion = int(tc.indexOf(u'-'));
    return guion < 0 ? QString() : tc.left(guion);
}

bool EsCompras(const QString &codigo)
{
    return Texto(gConexion.BuscarValor(QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("SISTEMA"),
                                       QStringLiteral("Codigo")))
               .trimmed()
               .compare(QLatin1String("Compras"), Qt::CaseInsensitive) == 0;
}

// One row of TA_REPORTES by its name: the four file columns, or nothing.
std::optional<QStringList> FilaReportes(const QString &nombre)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT ARCHIVO, ARCHIVO2, ARCHIVO3, ARCHIVO4 FROM TA_REPORTES "
                                            "WITH (NOLOCK) WHERE NOMBRE = ? ORDER BY ID"),
                             rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {nombre.trimmed()});
    if (rs.Eof())
        return std::nullopt;
    QStringList archivos;
    for (int i = 0; i < 4; ++i)
        archivos << Texto(rs.Valor(i));
    return archivos;
}

bool EsVerdadero(const QVariant &v)
{
    const QString t = Texto(v).trimmed();
    return t == u"1" || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == u"-1";
}

QString CarpetaConfigurada()
{
    const QString equipo = gInfoEstacion.NombreEquipo().toUpper().trimmed();
    const QString propia = Cfg(equipo + QStringLiteral("_RUTA_FORMULARIOS_EFACTURA")).trimmed();
    if (!propia.isEmpty())
        return propia;
    return Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
}

} // namespace

bool ExisteFormulario(const QString &ruta)
{
    QString r = ruta;
    r.remove(u'"');
    return gMotorReportes.ExisteReporte(r);
}

QString ObtieneArchivoReporte(const QString &archivoConfigurado, const QString &tc)
{
    const QString programa = CarpetaPrograma();
    QString archivo = archivoConfigurado;
    // A step that fails is passed over: the caller still gets a path to try.
    StepRunner r = StepRunner::saltando(QStringLiteral("ObtieneArchivoReporte"));
    r([&] {
        if (!archivo.isEmpty())
            return;
        archivo = programa + tc + QStringLiteral(".rpt");
        if (ExisteFormulario(archivo))
            return;
        // The form shared by every letter of the type code: "FC.RPT" for FC-A, FC-B...
        archivo.clear();
        const int largo = int(tc.size());
        const bool compartido = (largo == 4 && tc.at(2) == u'-') || (largo == 5 && tc.at(3) == u'-') ||
                                (largo == 6 && tc.at(4) == u'-');
        if (compartido) {
            const QString comun = programa + tc.left(largo - 2) + QStringLiteral(".RPT");
            if (ExisteFormulario(comun))
                archivo = comun;
        } else if (EsCompras(tc)) {
            archivo = programa + QStringLiteral("CpteCompras.RPT");
        }
        if (archivo.isEmpty()) {
            const QString codigo = tc.contains(u'-') ? CodigoTipo(tc) : tc;
            if (EsCompras(codigo))
                archivo = programa + QStringLiteral("CpteCompras.RPT");
        }
    });
    r([&] {
        if (!archivo.trimmed().endsWith(QLatin1String(".RPT"), Qt::CaseInsensitive))
            archivo = programa + archivo + QStringLiteral(".rpt");
    });
    r([&] {
        if (ExisteFormulario(archivo))
            return;
        MsgBox(QStringLiteral("No se encuentra el Archivo ") + archivo + QStringLiteral(" (") + tc +
                   QStringLiteral(")") + QStringLiteral(" por favor verifique la configuración de Reportes") +
                   QStringLiteral("\r\n") + QStringLiteral(" Se tomara en su lugar el formulario ") +
                   programa + tc + QStringLiteral(".rpt"),
               Botones::OK + Botones::IconoCritico, QStringLiteral("Aviso al Operador"));
        archivo = programa + tc + QStringLiteral(".rpt");
    });
    return archivo;
}

QString NombreReporte(const QString &tc, const QString &usuario, QStringList &archivos,
                      const QString &idComprobante)
{
    const QString base = TipoBase(tc);
    const QString codigo = CodigoTipo(tc);
    const QString id = idComprobante.trimmed();
    auto resuelve = [&](const QString &archivo) { return ObtieneArchivoReporte(archivo, base); };
    while (archivos.size() < 4)
        archivos << QString();

    QString resultado;
    bool electronico = false;
    QVariant fechaDocumento;
    bool casoA = false;
    StepRunner r = StepRunner::reportando(QStringLiteral("NombreReporte$"));

    if (!r([&] {
            Recordset rs;
            gConexion.AbrirRecordset(
                QStringLiteral("SELECT FECHA_CPTE FROM V_MV_CPTE_ELECTRONICOS WITH (NOLOCK) "
                               "WHERE TC = ? AND IDCOMPROBANTE = ?"),
                rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {codigo, id});
            electronico = !rs.Eof();
            if (electronico)
                fechaDocumento = rs.Valor(0);
            gConexion.CerrarRecordset(rs);
        }))
        return resultado;

    const QString primerNombre =
        usuario.trimmed().isEmpty() ? IdentidadEstacion() + QLatin1Char('|') + base : base;
    std::optional<QStringList> fila;
    if (!r([&] { fila = FilaReportes(primerNombre); }))
        return resultado;
    auto comoCasoA = [&](const QStringList &f) {
        resultado = resuelve(f.at(0));
        for (int n = 0; n < 4; ++n)
            archivos[n] = resuelve(f.at(n));
    };
    if (fila) {
        casoA = true;
        comoCasoA(*fila);
    } else {
        if (!r([&] { fila = FilaReportes(base); }))
            return resultado;
        if (fila) {
            // A blank copy column repeats the form of the copy before it.
            resultado = resuelve(fila->at(0));
            archivos[0] = resuelve(fila->at(0));
            for (int n = 1; n < 4; ++n)
                archivos[n] = fila->at(n).isEmpty() ? archivos[n - 1] : resuelve(fila->at(n));
        } else {
            bool otra = false;
            if (base.compare(QLatin1String("LiqOpg"), Qt::CaseInsensitive) == 0) {
                if (!r([&] {
                        fila = FilaReportes(QStringLiteral("OPG-X"));
                        if (!fila)
                            fila = FilaReportes(QStringLiteral("PG-X"));
                    }))
                    return resultado;
                if (fila) {
                    otra = true;
                    comoCasoA(*fila);
                }
            }
            if (!otra) {
                resultado = resuelve(QString());
                for (int n = 0; n < 4; ++n)
                    archivos[n] = resuelve(QString());
            }
        }
    }

    // Delivery notes of letter R: the unit's own form, else the electronic-invoice folder's.
    if (codigo.trimmed().compare(QLatin1String("RM"), Qt::CaseInsensitive) == 0 &&
        id.endsWith(u'R', Qt::CaseInsensitive)) {
        QString unidad;
        if (!r([&] {
                unidad = Texto(
                    gConexion.BuscarValor(QStringLiteral("V_MV_CPTE"), id, QStringLiteral("UNEGOCIO"),
                                          QStringLiteral("IDCOMPROBANTE"), 8, QStringLiteral("TC = 'RM'")));
            }))
            return resultado;
        if (!unidad.trimmed().isEmpty()) {
            QString rutaUnidad;
            bool hayUnidad = false;
            if (!r([&] {
                    Recordset rs;
                    gConexion.AbrirRecordset(
                        QStringLiteral(
                            "SELECT RUTA_REPORTE FROM V_TA_UNIDADNEGOCIO WITH (NOLOCK) WHERE CODIGO = ?"),
                        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                        {gUtilidades.FormatoCodigo(unidad, 4)});
                    hayUnidad = !rs.Eof();
                    if (hayUnidad)
                        rutaUnidad = Texto(rs.Valor(0)).trimmed();
                }))
                return resultado;
            if (hayUnidad && !rutaUnidad.isEmpty()) {
                const QString rm = gUtilidades.AgregaBarra(rutaUnidad) + QStringLiteral("RM-R.rpt");
                if (ExisteFormulario(rm))
                    for (int n = 0; n < 4; ++n)
                        archivos[n] = rm;
            } else {
                QString carpeta;
                if (!r([&] { carpeta = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")); }))
                    return resultado;
                if (!carpeta.trimmed().isEmpty()) {
                    const QString rm = gUtilidades.AgregaBarra(carpeta) + QStringLiteral("RM-R.rpt");
                    if (ExisteFormulario(rm)) {
                        resultado = rm;
                        for (int n = 0; n < 4; ++n)
                            archivos[n] = rm;
                    }
                }
            }
        }
    }

    // Electronic documents: the forms of the electronic-invoice folder, without the QR before its date.
    if (electronico) {
        QString inicioQr;
        QString carpeta;
        bool hayCarpeta = false;
        if (!r([&] {
                inicioQr = Cfg(QStringLiteral("FechaInicioeFacQR")).trimmed();
                if (inicioQr.isEmpty())
                    inicioQr = QStringLiteral("01/03/2021");
            }))
            return resultado;
        if (!r([&] {
                if (id.isEmpty()) {
                    carpeta = CarpetaConfigurada();
                    hayCarpeta = !carpeta.isEmpty();
                    return;
                }
                Recordset rs;
                gConexion.AbrirRecordset(QStringLiteral("SELECT USAEFC, RUTA_REPORTE FROM V_TA_UNIDADNEGOCIO "
                                                        "WITH (NOLOCK) WHERE LTRIM(PDV) = ?"),
                                         rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {id.left(4)});
                if (rs.Eof()) {
                    // Without a unit, a station row of the report table keeps its own forms.
                    if (!casoA)
                        carpeta = CarpetaConfigurada();
                } else if (EsVerdadero(rs.Valor(0)) && !Texto(rs.Valor(1)).trimmed().isEmpty()) {
                    carpeta = Texto(rs.Valor(1)).trimmed();
                } else {
                    carpeta = CarpetaConfigurada();
                }
                hayCarpeta = !carpeta.isEmpty();
            }))
            return resultado;
        if (hayCarpeta) {
            QString ruta;
            if (!r([&] {
                    ruta = gUtilidades.AgregaBarra(carpeta) + QStringLiteral("e") + base +
                           QStringLiteral(".RPT");
                    const QDateTime fecha = FechaDeValor(fechaDocumento);
                    const std::optional<QDate> inicio = ParseFecha(inicioQr);
                    if (!fecha.isValid() || !inicio)
                        throw ErrorSistema(13, QStringLiteral("No coinciden los tipos"));
                    if (fecha.date() < *inicio)
                        ruta.replace(QRegularExpression(QStringLiteral("\\.RPT"),
                                                        QRegularExpression::CaseInsensitiveOption),
                                     QStringLiteral("_SINQR.RPT"));
                }))
                return resultado;
            resultado = resuelve(ruta);
            for (int n = 0; n < 4; ++n)
                archivos[n] = resultado;
        }
    }
    return resultado;
}
