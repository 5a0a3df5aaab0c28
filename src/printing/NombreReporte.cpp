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

namespace
{

// One choice of a document's forms: the type, the four copies' files and the main one. Each step reads
// what it needs; a step that fails stops the choice where it is (false).
class EleccionReporte
{
public:
    EleccionReporte(const QString &tc, QStringList &lista, const QString &idComprobante)
        : base(TipoBase(tc)), codigo(CodigoTipo(tc)), id(idComprobante.trimmed()), archivos(lista)
    {
        while (archivos.size() < 4)
            archivos << QString();
    }

    QString resultado;

    bool LeeElectronico()
    {
        return r([&] {
            Recordset rs;
            gConexion.AbrirRecordset(
                QStringLiteral("SELECT FECHA_CPTE FROM V_MV_CPTE_ELECTRONICOS WITH (NOLOCK) "
                               "WHERE TC = ? AND IDCOMPROBANTE = ?"),
                rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {codigo, id});
            electronico = !rs.Eof();
            if (electronico)
                fechaDocumento = rs.Valor(0);
            gConexion.CerrarRecordset(rs);
        });
    }

    // The report table: the station's own row, else the type's, else (payment settlements) the
    // payment order's; without a row, the program folder's form of the type.
    bool FormulariosDeLaTabla(const QString &usuario)
    {
        const QString primerNombre =
            usuario.trimmed().isEmpty() ? IdentidadEstacion() + QLatin1Char('|') + base : base;
        std::optional<QStringList> fila;
        if (!r([&] { fila = FilaReportes(primerNombre); }))
            return false;
        if (fila) {
            casoA = true;
            TodasComoSeLeen(*fila);
            return true;
        }
        if (!r([&] { fila = FilaReportes(base); }))
            return false;
        if (fila) {
            // A blank copy column repeats the form of the copy before it.
            resultado = Resuelve(fila->at(0));
            archivos[0] = Resuelve(fila->at(0));
            for (int n = 1; n < 4; ++n)
                archivos[n] = fila->at(n).isEmpty() ? archivos[n - 1] : Resuelve(fila->at(n));
            return true;
        }
        if (base.compare(QLatin1String("LiqOpg"), Qt::CaseInsensitive) == 0) {
            if (!r([&] {
                    fila = FilaReportes(QStringLiteral("OPG-X"));
                    if (!fila)
                        fila = FilaReportes(QStringLiteral("PG-X"));
                }))
                return false;
            if (fila) {
                TodasComoSeLeen(*fila);
                return true;
            }
        }
        resultado = Resuelve(QString());
        for (int n = 0; n < 4; ++n)
            archivos[n] = Resuelve(QString());
        return true;
    }

    // Delivery notes of letter R: the unit's own form, else the electronic-invoice folder's.
    bool RemitoDeLetraR()
    {
        if (codigo.trimmed().compare(QLatin1String("RM"), Qt::CaseInsensitive) != 0 ||
            !id.endsWith(u'R', Qt::CaseInsensitive))
            return true;
        QString unidad;
        if (!r([&] {
                unidad = Texto(
                    gConexion.BuscarValor(QStringLiteral("V_MV_CPTE"), id, QStringLiteral("UNEGOCIO"),
                                          QStringLiteral("IDCOMPROBANTE"), 8, QStringLiteral("TC = 'RM'")));
            }))
            return false;
        if (unidad.trimmed().isEmpty())
            return true;
        QString rutaUnidad;
        bool hayUnidad = false;
        if (!r([&] {
                Recordset rs;
                gConexion.AbrirRecordset(
                    QStringLiteral(
                        "SELECT RUTA_REPORTE FROM V_TA_UNIDADNEGOCIO WITH (NOLOCK) WHERE CODIGO = ?"),
                    rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {gUtilidades.FormatoCodigo(unidad, 4)});
                hayUnidad = !rs.Eof();
                if (hayUnidad)
                    rutaUnidad = Texto(rs.Valor(0)).trimmed();
            }))
            return false;
        if (hayUnidad && !rutaUnidad.isEmpty()) {
            const QString rm = gUtilidades.AgregaBarra(rutaUnidad) + QStringLiteral("RM-R.rpt");
            if (ExisteFormulario(rm))
                for (int n = 0; n < 4; ++n)
                    archivos[n] = rm;
            return true;
        }
        QString carpeta;
        if (!r([&] { carpeta = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")); }))
            return false;
        if (!carpeta.trimmed().isEmpty()) {
            const QString rm = gUtilidades.AgregaBarra(carpeta) + QStringLiteral("RM-R.rpt");
            if (ExisteFormulario(rm)) {
                resultado = rm;
                for (int n = 0; n < 4; ++n)
                    archivos[n] = rm;
            }
        }
        return true;
    }

    // Electronic documents: the forms of the electronic-invoice folder, without the QR before its date.
    void FormulariosElectronicos()
    {
        if (!electronico)
            return;
        QString inicioQr;
        if (!r([&] {
                inicioQr = Cfg(QStringLiteral("FechaInicioeFacQR")).trimmed();
                if (inicioQr.isEmpty())
                    inicioQr = QStringLiteral("01/03/2021");
            }))
            return;
        QString carpeta;
        if (!r([&] { carpeta = CarpetaElectronica(); }) || carpeta.isEmpty())
            return;
        QString ruta;
        if (!r([&] {
                ruta = gUtilidades.AgregaBarra(carpeta) + QStringLiteral("e") + base + QStringLiteral(".RPT");
                const QDateTime fecha = FechaDeValor(fechaDocumento);
                const std::optional<QDate> inicio = ParseFecha(inicioQr);
                if (!fecha.isValid() || !inicio)
                    throw ErrorSistema(13, QStringLiteral("No coinciden los tipos"));
                if (fecha.date() < *inicio)
                    ruta.replace(QRegularExpression(QStringLiteral("\\.RPT"),
                                                    QRegularExpression::CaseInsensitiveOption),
                                 QStringLiteral("_SINQR.RPT"));
            }))
            return;
        resultado = Resuelve(ruta);
        for (int n = 0; n < 4; ++n)
            archivos[n] = resultado;
    }

private:
    QString Resuelve(const QString &archivo) const { return ObtieneArchivoReporte(archivo, base); }

    // Every copy with the form its column names.
    void TodasComoSeLeen(const QStringList &fila)
    {
        resultado = Resuelve(fila.at(0));
        for (int n = 0; n < 4; ++n)
            archivos[n] = Resuelve(fila.at(n));
    }

    // The folder of the electronic forms: the document's business unit's when it uses its own, else
    // the configured one; empty when there is none.
    QString CarpetaElectronica() const
    {
        if (id.isEmpty())
            return CarpetaConfigurada();
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT USAEFC, RUTA_REPORTE FROM V_TA_UNIDADNEGOCIO "
                                                "WITH (NOLOCK) WHERE LTRIM(PDV) = ?"),
                                 rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {id.left(4)});
        // Without a unit, a station row of the report table keeps its own forms.
        if (rs.Eof())
            return casoA ? QString() : CarpetaConfigurada();
        if (EsVerdadero(rs.Valor(0)) && !Texto(rs.Valor(1)).trimmed().isEmpty())
            return Texto(rs.Valor(1)).trimmed();
        return CarpetaConfigurada();
    }

    const QString base, codigo, id;
    QStringList &archivos;
    StepRunner r = StepRunner::reportando(QStringLiteral("NombreReporte$"));
    bool electronico = false;
    QVariant fechaDocumento;
    bool casoA = false; // the station's own row of the report table
};

} // namespace

QString NombreReporte(const QString &tc, const QString &usuario, QStringList &archivos,
                      const QString &idComprobante)
{
    EleccionReporte e(tc, archivos, idComprobante);
    if (e.LeeElectronico() && e.FormulariosDeLaTabla(usuario) && e.RemitoDeLetraR())
        e.FormulariosElectronicos();
    return e.resultado;
}
