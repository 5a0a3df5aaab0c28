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

// A value's text; a recordset's value is read in its own type, without a QVariant on the way.
template <typename Valor> QString Texto(const Valor &v)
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

// The reads of the choice whose values are known before it starts, one text each for the steps and for
// LecturasNombreReporte.
const QString kLecturaFila = QStringLiteral("SELECT ARCHIVO, ARCHIVO2, ARCHIVO3, ARCHIVO4 FROM TA_REPORTES "
                                            "WITH (NOLOCK) WHERE NOMBRE = ? ORDER BY ID");
const QString kLecturaElectronico =
    QStringLiteral("SELECT FECHA_CPTE FROM V_MV_CPTE_ELECTRONICOS WITH (NOLOCK) "
                   "WHERE TC = ? AND IDCOMPROBANTE = ?");
const QString kLecturaUnidadRemito =
    QStringLiteral("SELECT TOP 1 UNEGOCIO FROM V_MV_CPTE WHERE IDCOMPROBANTE = ? AND (TC = 'RM')");
const QString kLecturaUnidadPdv = QStringLiteral("SELECT USAEFC, RUTA_REPORTE FROM V_TA_UNIDADNEGOCIO "
                                                 "WITH (NOLOCK) WHERE LTRIM(PDV) = ?");

// The name of the station's own row of the type.
QString NombreFilaEstacion(const QString &base)
{
    return IdentidadEstacion() + QLatin1Char('|') + base;
}

// One row of TA_REPORTES by its name: the four file columns, or nothing.
std::optional<QStringList> LeeFila(const QString &nombre)
{
    Recordset rs;
    gConexion.AbrirRecordset(kLecturaFila, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                             {nombre.trimmed()});
    if (rs.Eof())
        return std::nullopt;
    QStringList archivos;
    for (int i = 0; i < 4; ++i)
        archivos << Texto(rs.Valor(i));
    return archivos;
}

template <typename Valor> bool EsVerdadero(const Valor &v)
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

// A choice of a document's forms: the main file, the caller's list with the four copies' files first,
// and the row of the report table that chose them.
struct EleccionReporte {
    QString principal;
    QStringList copias;
    FilaReportes fila = FilaReportes::Ninguna;

    // The main file and every copy with one form.
    EleccionReporte Todas(const QString &archivo) const
    {
        EleccionReporte e = *this;
        e.principal = archivo;
        for (int n = 0; n < 4; ++n)
            e.copias[n] = archivo;
        return e;
    }
};

// The steps of a choice for one document: its type and id, and the one step runner that reports a
// failed read. Each step takes the choice made so far and returns the choice it makes of it, or nothing
// when a read failed and the operator left.
class PasosEleccion
{
public:
    PasosEleccion(const QString &tc, const QString &idComprobante)
        : base(TipoBase(tc)), codigo(CodigoTipo(tc)), id(idComprobante.trimmed())
    {
    }

    std::optional<RegistroElectronico> LeeElectronico()
    {
        RegistroElectronico registro;
        if (!r([&] {
                Recordset rs;
                gConexion.AbrirRecordset(kLecturaElectronico, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                                         {codigo, id});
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
    std::optional<EleccionReporte> FormulariosDeLaTabla(const EleccionReporte &e, const QString &usuario)
    {
        const QString primerNombre = usuario.trimmed().isEmpty() ? NombreFilaEstacion(base) : base;
        std::optional<QStringList> fila;
        if (!r([&] { fila = LeeFila(primerNombre); }))
            return std::nullopt;
        if (fila)
            return ComoSeLeen(e, *fila, FilaReportes::Estacion);
        if (!r([&] { fila = LeeFila(base); }))
            return std::nullopt;
        if (fila)
            return DeLaFilaDelTipo(e, *fila);
        if (Igual(base, "LiqOpg")) {
            if (!r([&] {
                    fila = LeeFila(QStringLiteral("OPG-X"));
                    if (!fila)
                        fila = LeeFila(QStringLiteral("PG-X"));
                }))
                return std::nullopt;
            if (fila)
                return ComoSeLeen(e, *fila, FilaReportes::Pago);
        }
        return ComoSeLeen(e, QStringList(4, QString()), FilaReportes::Ninguna);
    }

    // Delivery notes of letter R: the unit's own form, else the electronic-invoice folder's. Any other
    // document keeps the choice as it came.
    std::optional<EleccionReporte> FormulariosDeRemitoR(const EleccionReporte &e)
    {
        if (!Igual(codigo.trimmed(), "RM") || !id.endsWith(u'R', Qt::CaseInsensitive))
            return e;
        QString unidad;
        if (!r([&] {
                Recordset rs;
                gConexion.AbrirRecordset(kLecturaUnidadRemito, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                                         {id});
                unidad = rs.Eof() ? QString() : Texto(rs.Valor(0));
            }))
            return std::nullopt;
        if (unidad.trimmed().isEmpty())
            return e;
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
            return std::nullopt;
        if (hayUnidad && !rutaUnidad.isEmpty())
            return RemitoDeLaUnidad(e, rutaUnidad);
        QString carpeta;
        if (!r([&] { carpeta = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")); }))
            return std::nullopt;
        if (carpeta.trimmed().isEmpty())
            return e;
        const QString rm = gUtilidades.AgregaBarra(carpeta) + QStringLiteral("RM-R.rpt");
        return ExisteFormulario(rm) ? e.Todas(rm) : e;
    }

    // Electronic documents: the forms of the electronic-invoice folder, without the QR before its date.
    std::optional<EleccionReporte> FormulariosElectronicos(const EleccionReporte &e,
                                                           const QVariant &fechaDocumento)
    {
        QString inicioQr;
        if (!r([&] {
                inicioQr = Cfg(QStringLiteral("FechaInicioeFacQR")).trimmed();
                if (inicioQr.isEmpty())
                    inicioQr = QStringLiteral("01/03/2021");
            }))
            return std::nullopt;
        QString carpeta;
        if (!r([&] { carpeta = CarpetaElectronica(e.fila); }))
            return std::nullopt;
        if (carpeta.isEmpty())
            return e;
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
            return std::nullopt;
        return e.Todas(Resuelve(ruta));
    }

private:
    QString Resuelve(const QString &archivo) const { return ObtieneArchivoReporte(archivo, base); }

    // Every copy with the form its column names (each resolved by itself: a missing form is told
    // once for each place it was to fill).
    EleccionReporte ComoSeLeen(const EleccionReporte &e, const QStringList &fila, FilaReportes cual) const
    {
        EleccionReporte leida = e;
        leida.principal = Resuelve(fila.at(0));
        for (int n = 0; n < 4; ++n)
            leida.copias[n] = Resuelve(fila.at(n));
        leida.fila = cual;
        return leida;
    }

    // The type's row: a blank copy column repeats the form of the copy before it.
    EleccionReporte DeLaFilaDelTipo(const EleccionReporte &e, const QStringList &fila) const
    {
        EleccionReporte leida = e;
        leida.principal = Resuelve(fila.at(0));
        leida.copias[0] = Resuelve(fila.at(0));
        for (int n = 1; n < 4; ++n)
            leida.copias[n] = fila.at(n).isEmpty() ? leida.copias[n - 1] : Resuelve(fila.at(n));
        leida.fila = FilaReportes::Tipo;
        return leida;
    }

    // The unit's own delivery-note form, for the copies, when it is there.
    static EleccionReporte RemitoDeLaUnidad(const EleccionReporte &e, const QString &rutaUnidad)
    {
        const QString rm = gUtilidades.AgregaBarra(rutaUnidad) + QStringLiteral("RM-R.rpt");
        if (!ExisteFormulario(rm))
            return e;
        EleccionReporte conUnidad = e;
        for (int n = 0; n < 4; ++n)
            conUnidad.copias[n] = rm;
        return conUnidad;
    }

    // The folder of the electronic forms: the document's business unit's when it uses its own, else
    // the configured one; empty when there is none.
    QString CarpetaElectronica(FilaReportes fila) const
    {
        if (id.isEmpty())
            return CarpetaConfigurada();
        Recordset rs;
        gConexion.AbrirRecordset(kLecturaUnidadPdv, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                                 {id.left(4)});
        // Without a unit, a station row of the report table keeps its own forms.
        if (rs.Eof())
            return fila == FilaReportes::Estacion ? QString() : CarpetaConfigurada();
        if (EsVerdadero(rs.Valor(0)) && !Texto(rs.Valor(1)).trimmed().isEmpty())
            return Texto(rs.Valor(1)).trimmed();
        return CarpetaConfigurada();
    }

    const QString base, codigo, id;
    StepRunner r = StepRunner::reportando(QStringLiteral("NombreReporte$"));
};

} // namespace

QString NombreReporte(const QString &tc, const QString &usuario, QStringList &archivos,
                      const QString &idComprobante)
{
    PasosEleccion pasos(tc, idComprobante);
    EleccionReporte e{QString(), archivos};
    while (e.copias.size() < 4)
        e.copias << QString();
    // Each step from the choice the one before made; a step the operator left ends the choice there.
    const auto sigue = [&e](std::optional<EleccionReporte> hecha) {
        if (hecha)
            e = std::move(*hecha);
        return hecha.has_value();
    };
    const std::optional<RegistroElectronico> electronico = pasos.LeeElectronico();
    if (electronico && sigue(pasos.FormulariosDeLaTabla(e, usuario)) &&
        sigue(pasos.FormulariosDeRemitoR(e)) && electronico->existe)
        sigue(pasos.FormulariosElectronicos(e, electronico->fecha));
    archivos = e.copias;
    return e.principal;
}

QVector<SentenciaLote> LecturasNombreReporte(const QString &tc, const QString &usuario,
                                             const QString &idComprobante)
{
    const QString base = TipoBase(tc), id = idComprobante.trimmed();
    QVector<SentenciaLote> lecturas{{kLecturaElectronico, {CodigoTipo(tc), id}}};
    if (usuario.trimmed().isEmpty())
        lecturas.append({kLecturaFila, {NombreFilaEstacion(base).trimmed()}});
    lecturas.append({kLecturaFila, {base.trimmed()}});
    if (!id.isEmpty())
        lecturas.append({kLecturaUnidadPdv, {id.left(4)}});
    if (Igual(CodigoTipo(tc).trimmed(), "RM") && id.endsWith(u'R', Qt::CaseInsensitive))
        lecturas.append({kLecturaUnidadRemito, {id}});
    return lecturas;
}
