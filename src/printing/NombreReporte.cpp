#include "NombreReporte.h"

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "MotorReportes.h"
#include "Programa.h"
#include "ReportLayout.h"
#include "StepRunner.h"
#include "TiposComprobante.h"
#include "Utilidades.h"

#include <QRegularExpression>
#include <optional>

namespace
{

QString Texto(const QVariant &v)
{
    return gUtilidades.ValorTexto(v);
}

QString CodigoTipo(const QString &tc)
{
    const int guion = int(tc.indexOf(u'-'));
    return guion < 0 ? QString() : tc.left(guion);
}

// The electronic types of letter E are looked up and named as the plain types: "EEFC-E" as "FC-E".
QString TipoBase(const QString &tc)
{
    const QString codigo = CodigoTipo(tc);
    if (EsTipoElectronico(codigo) && Igual(tc.mid(codigo.size()), "-E"))
        return tc.mid(2);
    return tc;
}

bool EsCompras(const QString &codigo)
{
    return Igual(Texto(gConexion.BuscarValor(QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("SISTEMA"),
                                             QStringLiteral("Codigo")))
                     .trimmed(),
                 "Compras");
}

// One row of TA_REPORTES by its name: the four file columns, or nothing.
std::optional<QStringList> LeeFila(const QString &nombre)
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

// What the electronic documents' register says of the document: whether it is there, and its date.
struct RegistroElectronico {
    bool existe = false;
    QVariant fecha;
};

// Which row of the report table chose the forms.
enum class FilaReportes {
    Estacion, // the station's own row
    Tipo,     // the type's row
    Pago,     // a payment settlement without a row of its own: the payment order's
    Ninguna,  // no row: the program folder's form of the type
};

// One choice of a document's forms. The class holds what every step shares: the type and document it
// chooses for, the step runner, and the main file and the four copies' files chosen so far. A step that
// reads returns what it read, nothing when it failed and the operator left.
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

    std::optional<RegistroElectronico> LeeElectronico()
    {
        RegistroElectronico registro;
        if (!r([&] {
                Recordset rs;
                gConexion.AbrirRecordset(
                    QStringLiteral("SELECT FECHA_CPTE FROM V_MV_CPTE_ELECTRONICOS WITH (NOLOCK) "
                                   "WHERE TC = ? AND IDCOMPROBANTE = ?"),
                    rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {codigo, id});
                registro.existe = !rs.Eof();
                if (registro.existe)
                    registro.fecha = rs.Valor(0);
                gConexion.CerrarRecordset(rs);
            }))
            return std::nullopt;
        return registro;
    }

    // The report table: the station's own row, else the type's, else (payment settlements) the
    // payment order's; without a row, the program folder's form of the type.
    std::optional<FilaReportes> FormulariosDeLaTabla(const QString &usuario)
    {
        const QString primerNombre =
            usuario.trimmed().isEmpty() ? IdentidadEstacion() + QLatin1Char('|') + base : base;
        std::optional<QStringList> fila;
        if (!r([&] { fila = LeeFila(primerNombre); }))
            return std::nullopt;
        if (fila) {
            TodasComoSeLeen(*fila);
            return FilaReportes::Estacion;
        }
        if (!r([&] { fila = LeeFila(base); }))
            return std::nullopt;
        if (fila) {
            // A blank copy column repeats the form of the copy before it.
            resultado = Resuelve(fila->at(0));
            archivos[0] = Resuelve(fila->at(0));
            for (int n = 1; n < 4; ++n)
                archivos[n] = fila->at(n).isEmpty() ? archivos[n - 1] : Resuelve(fila->at(n));
            return FilaReportes::Tipo;
        }
        if (Igual(base, "LiqOpg")) {
            if (!r([&] {
                    fila = LeeFila(QStringLiteral("OPG-X"));
                    if (!fila)
                        fila = LeeFila(QStringLiteral("PG-X"));
                }))
                return std::nullopt;
            if (fila) {
                TodasComoSeLeen(*fila);
                return FilaReportes::Pago;
            }
        }
        resultado = Resuelve(QString());
        for (int n = 0; n < 4; ++n)
            archivos[n] = Resuelve(QString());
        return FilaReportes::Ninguna;
    }

    // Delivery notes of letter R: the unit's own form, else the electronic-invoice folder's.
    bool RemitoDeLetraR()
    {
        if (!Igual(codigo.trimmed(), "RM") || !id.endsWith(u'R', Qt::CaseInsensitive))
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
    void FormulariosElectronicos(const QVariant &fechaDocumento, FilaReportes fila)
    {
        QString inicioQr;
        if (!r([&] {
                inicioQr = Cfg(QStringLiteral("FechaInicioeFacQR")).trimmed();
                if (inicioQr.isEmpty())
                    inicioQr = QStringLiteral("01/03/2021");
            }))
            return;
        QString carpeta;
        if (!r([&] { carpeta = CarpetaElectronica(fila); }) || carpeta.isEmpty())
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
    QString CarpetaElectronica(FilaReportes fila) const
    {
        if (id.isEmpty())
            return CarpetaConfigurada();
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT USAEFC, RUTA_REPORTE FROM V_TA_UNIDADNEGOCIO "
                                                "WITH (NOLOCK) WHERE LTRIM(PDV) = ?"),
                                 rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {id.left(4)});
        // Without a unit, a station row of the report table keeps its own forms.
        if (rs.Eof())
            return fila == FilaReportes::Estacion ? QString() : CarpetaConfigurada();
        if (EsVerdadero(rs.Valor(0)) && !Texto(rs.Valor(1)).trimmed().isEmpty())
            return Texto(rs.Valor(1)).trimmed();
        return CarpetaConfigurada();
    }

    const QString base, codigo, id;
    QStringList &archivos;
    StepRunner r = StepRunner::reportando(QStringLiteral("NombreReporte$"));
};

} // namespace

QString NombreReporte(const QString &tc, const QString &usuario, QStringList &archivos,
                      const QString &idComprobante)
{
    EleccionReporte e(tc, archivos, idComprobante);
    const std::optional<RegistroElectronico> electronico = e.LeeElectronico();
    if (!electronico)
        return e.resultado;
    const std::optional<FilaReportes> fila = e.FormulariosDeLaTabla(usuario);
    if (fila && e.RemitoDeLetraR() && electronico->existe)
        e.FormulariosElectronicos(electronico->fecha, *fila);
    return e.resultado;
}
