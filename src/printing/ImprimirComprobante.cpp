// The document print driver. Arguments of ImprimirComprobante, in order: document type, its 13-character
// identifier (point of sale, number, letter), complement (a bare number in the selection), report key
// (normally the type; "OT2", "STK5CLIENTE", the withholding keys and "LiqOPG" choose variants), sort
// list, selection formula (extended or replaced by the document's kind), the caller's formulas,
// destination (-1: the type's configured one; holds the one used), whether to leave the document's
// identifier out of the selection (every document of the type this station prepared, never another
// station's), the journal date of accounting documents, the report to print
// ("Todos" or empty: every copy with its own form; else one file printed once), whether the
// journal entries are printed instead, and whether to print one copy only.

#include "ImprimirComprobante.h"

#include "BufferImpresion.h"
#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "Globales.h"
#include "ImprimeEnComandera.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "Moneda.h"
#include "MotorReportes.h"
#include "NombreReporte.h"
#include "Programa.h"
#include "SelectionFormula.h"
#include "StepRunner.h"
#include "TiposComprobante.h"
#include "Utilidades.h"
#include "VariablesGlobales.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

SalidaMotorReportes s_motor;
SalidaReportes *s_salida = &s_motor;

// A value's text; a recordset's value is read in its own type, without a QVariant on the way.
template <typename Valor> QString Texto(const Valor &v)
{
    return gUtilidades.ValorTexto(v);
}

// Copies and lines as configured: a number, rounded half to even; anything else 0.
template <typename Valor> int Cantidad(const Valor &v)
{
    bool ok = false;
    const double d = Texto(v).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? int(std::nearbyint(d)) : 0;
}

void PartesImpresora(const QString &impresora, QString &nombre, QString &puerto)
{
    nombre.clear();
    puerto.clear();
    if (impresora.trimmed().isEmpty())
        return;
    const int barra = int(impresora.indexOf(u'|'));
    nombre = (barra < 0 ? impresora : impresora.left(barra)).trimmed();
    puerto = barra < 0 ? QString() : impresora.mid(barra + 1).trimmed();
}

void AvisoFormularioFaltante(const QString &ruta)
{
    MsgBox(QStringLiteral("No se encuentra el Formulario ") + ruta, Botones::OK + Botones::IconoInformacion,
           QStringLiteral("Atención"));
}

// The report engine's answer to one call, counted in the result.
void Cuenta(ResultadoImpresion &r, bool salio)
{
    if (salio)
        ++r.impresiones;
    else
        ++r.fallidas;
}

} // namespace

void SalidaMotorReportes::AsignaFormulas(const QStringList &formulas)
{
    gMotorReportes.AsignaFormulas(formulas, false);
}

int SalidaMotorReportes::DestinoActual() const
{
    return gMotorReportes.DestinoActual();
}

void SalidaMotorReportes::setDestinoActual(int destino)
{
    gMotorReportes.setDestinoActual(destino);
}

void SalidaMotorReportes::setImpresora(const QString &nombre, const QString &puerto)
{
    gMotorReportes.setNombreImpresora(nombre);
    gMotorReportes.setDriverImpresora(nombre);
    gMotorReportes.setPuertoImpresora(puerto);
}

void SalidaMotorReportes::setIndicadorImpresion(bool indicador)
{
    gMotorReportes.setIndicadorImpresion(indicador);
}

bool SalidaMotorReportes::ImprimirReporte(const QString &reporte, const QStringList &listaOrden,
                                          const QString &seleccion, const QString &cadenaDSN,
                                          const TextosImpresion &t)
{
    return gMotorReportes.ImprimirReporte(reporte, listaOrden, seleccion, cadenaDSN, t.formulas.value(0),
                                          t.formulas.value(1), t.formulas.value(2), t.formulas.value(3),
                                          t.formulas.value(4), t.subreportes.value(0), t.subreportes.value(1),
                                          t.subreportes.value(2));
}

void SalidaMotorReportes::FinImpresion(int codigo)
{
    gMotorReportes.FinImpresion(codigo);
}

SalidaReportes &salidaReportes()
{
    return *s_salida;
}

void setSalidaReportes(SalidaReportes *salida)
{
    s_salida = salida ? salida : &s_motor;
}

bool ResultadoImpresion::Completo() const
{
    return !abandonado && !sinPreparar && fallidas == 0 && faltantes.isEmpty() &&
           (impresiones > 0 || via == Via::Asientos || via == Via::Comandera);
}

QString CadenaDSNSinClave(const QString &cadena)
{
    static const QRegularExpression reClave(QStringLiteral("\\s*\\bPWD\\s*=[^;]*;?"),
                                            QRegularExpression::CaseInsensitiveOption);
    return QString(cadena).remove(reClave).trimmed();
}

void ObtieneImpresoraComprobante(const QString &tc, const QString &letra, QString &impresora, int &cantCopias,
                                 int &cantLineas, QString &destinoDefault, QString &usuario)
{
    StepRunner r = StepRunner::reportando(QStringLiteral("ObtieneImpresoraComprobante"));
    if (usuario.trimmed().isEmpty())
        usuario = IdentidadEstacion();
    Recordset rs;
    if (!r([&] {
            gConexion.AbrirRecordset(
                QStringLiteral(
                    "SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = ? AND LETRA = ? AND "
                    "USUARIO = ?"),
                rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tc, letra, usuario});
        }))
        return;
    // A station's own row always wins over the row for every station.
    if (!r([&] {
            if (rs.Eof())
                gConexion.AbrirRecordset(
                    QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = ? "
                                   "AND LETRA = ? AND USUARIO IS NULL"),
                    rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tc, letra});
        }))
        return;
    if (!r([&] {
            if (rs.Eof()) {
                impresora.clear();
                cantCopias = 0;
                return;
            }
            impresora = Texto(rs.Valor(QStringLiteral("impresora"))).trimmed();
            cantCopias = Cantidad(rs.Valor(QStringLiteral("CantCopias")));
            cantLineas = Cantidad(rs.Valor(QStringLiteral("CantLineas")));
            destinoDefault = Texto(rs.Valor(QStringLiteral("DestinoDefault"))).trimmed();
        }))
        return;
    r([&] { gConexion.CerrarRecordset(rs); });
}

QList<SeparacionRubro> SeparacionesPorRubro()
{
    QList<SeparacionRubro> lista;
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%' "
                       "ORDER BY CLAVE"),
        rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString aux = Texto(rs.Valor(QStringLiteral("ValorAux"))).trimmed();
        const int barra = int(aux.indexOf(u'|'));
        if (aux.isEmpty() || barra < 0)
            continue;
        SeparacionRubro s;
        auto condicion = [&](const QString &lista, const QString &campo) {
            QStringList terminos;
            for (const QString &c : lista.split(u',')) {
                if (c.trimmed().isEmpty())
                    continue;
                terminos << QStringLiteral(" ") + campo + QStringLiteral("=?");
                s.codigos << gUtilidades.FormatoCodigo(c.trimmed(), 4);
            }
            return terminos.join(QStringLiteral(" or "));
        };
        QString grupos = condicion(aux.left(barra), QStringLiteral("c.idrubro"));
        if (!grupos.isEmpty())
            grupos = QStringLiteral(" (") + grupos + QStringLiteral(") ");
        const QString unidades = condicion(aux.mid(barra + 1), QStringLiteral("a.unegocio"));
        if (!unidades.isEmpty())
            grupos = grupos.isEmpty() ? QStringLiteral(" (") + unidades + QStringLiteral(") ")
                                      : grupos + QStringLiteral(" and (") + unidades + QStringLiteral(") ");
        if (grupos.isEmpty())
            continue;
        s.condicion = grupos;
        s.impresora = Texto(rs.Valor(QStringLiteral("Valor")));
        lista << s;
    }
    return lista;
}

namespace
{

// The document's lines of each configured item-group split, printed on the split's printer with the
// copy's form. Only ever to the printer: a split never takes the place of a shown or exported copy.
void ImprimeSeparadoPorRubro(StepRunner &r, ResultadoImpresion &res, const QString &tc, const QString &id,
                             const QString &archivo, const QStringList &listaOrden, const QString &formula,
                             const QString &etiqueta)
{
    SalidaReportes &salida = salidaReportes();
    if (salida.DestinoActual() != MotorReportes::Impresora)
        return;
    QList<SeparacionRubro> separaciones;
    if (!r([&] { separaciones = SeparacionesPorRubro(); }))
        return;
    for (const SeparacionRubro &s : std::as_const(separaciones)) {
        QStringList articulos;
        if (!r([&] {
                QVariantList parametros{tc, id};
                for (const QString &c : s.codigos)
                    parametros << c;
                Recordset rs;
                gConexion.AbrirRecordset(
                    QStringLiteral(
                        "SELECT a.TC,a.IDCOMPROBANTE,a.unegocio,b.IDARTICULO,b.descripcion, c.idrubro "
                        " from V_MV_Cpte a LEFT JOIN V_MV_CpteInsumos b on a.TC=b.TC and "
                        "a.IDCOMPROBANTE = b.IDCOMPROBANTE and a.IDCOMPLEMENTO = b.IDCOMPLEMENTO "
                        " LEFT JOIN V_MA_ARTICULOS c ON b.IDARTICULO=c.IDARTICULO WHERE a.TC=? and "
                        "a.IDCOMPROBANTE=? and ") +
                        s.condicion,
                    rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, parametros);
                for (; !rs.Eof(); rs.MoveNext()) {
                    const QString a = Texto(rs.Valor(QStringLiteral("IDARTICULO"))).trimmed();
                    if (!a.isEmpty() && !articulos.contains(a))
                        articulos << a;
                }
            }))
            return;
        // Lines without an article (titles, blank rows) are never part of a split.
        if (articulos.isEmpty())
            continue;
        QStringList terminos;
        for (const QString &a : std::as_const(articulos))
            terminos << QStringLiteral(" {AUX_MV_CPTE.IDARTICULO}='") +
                            QString(a).replace(u'\'', QStringLiteral("''")) + QStringLiteral("' ");
        QString seleccion = formula;
        AgregaTermino(seleccion,
                      QStringLiteral("(") + terminos.join(QStringLiteral(" OR ")) + QStringLiteral(")"));
        QString nombre, puerto;
        PartesImpresora(s.impresora, nombre, puerto);
        if (!r([&] {
                salida.setImpresora(nombre, puerto);
                Cuenta(res, salida.ImprimirReporte(archivo, listaOrden, seleccion,
                                                   CadenaDSNSinClave(gCadenaDSN), TextosCopia(etiqueta)));
            }))
            return;
    }
}

// What the document's type makes of its printing: an accounting document prints its journal entries
// instead, a stock document has forms of its own.
struct ClaseDeTipo {
    bool contable = false;
    bool stock = false;
};

// The issuer as the forms show it: the company (or the document's business unit), its address
// settings and the description of its VAT condition.
struct Emisor {
    EmpresaComprobante empresa;
    QString localidad, codigoPostal, telefono, condicionIva;
};

// What is configured for printing the document on this station: the printer ("name|port"), the
// copies and the default destination. An electronic document prints the copies of its own setting.
struct ImpresoraComprobante {
    QString impresora, destinoDefault;
    int cantCopias = 0;
    bool esElectronico = false;
};

// What the reading steps found, as the printing steps use it.
struct DocumentoPreparado {
    ClaseDeTipo clase;
    Emisor emisor;
    ImpresoraComprobante impresora;
    QStringList archivosCopia; // the forms of copies 1 to 4
};

// The settings the print reads: the company's, the issuer's of each business unit, the form's folder.
QStringList ClavesDeLaImpresion()
{
    return {QStringLiteral("NOMBRE"),
            QStringLiteral("CUIT"),
            QStringLiteral("CONDIVAEMPRESA"),
            QStringLiteral("INICIOACTIVIDADES"),
            QStringLiteral("NROINGRESOSBRUTOS"),
            QStringLiteral("CALLE"),
            QStringLiteral("NUMERO"),
            QStringLiteral("PISO"),
            QStringLiteral("Departamento"),
            QStringLiteral("LOCALIDAD"),
            QStringLiteral("CPOSTAL"),
            QStringLiteral("TELEFONO"),
            QStringLiteral("copias_efactura"),
            QStringLiteral("FechaInicioeFacQR"),
            gInfoEstacion.NombreEquipo().toUpper().trimmed() + QStringLiteral("_RUTA_FORMULARIOS_EFACTURA"),
            QStringLiteral("RUTA_FORMULARIOS_EFACTURA"),
            QStringLiteral("LEYENDACOMPROBANTES"),
            QStringLiteral("ImpresionPagosConSubReporte")};
}

QStringList FamiliasDeLaImpresion()
{
    return {QStringLiteral("INICIO_ACTIVIDADES_UN_"), QStringLiteral("INGRESOS_BRUTOS_UN_"),
            QStringLiteral("CONDICIONIVA_UN_"), QStringLiteral("DOMICILIO_UN_")};
}

// One call of the print driver. The class holds what every step shares: the caller's arguments, the
// step runner, the output and the result. Each reading step returns what it read (nothing when the
// operator left after a failure, which marks the run abandoned) and the driver hands it to the steps
// that need it.
class ImpresionComprobante
{
public:
    struct Argumentos {
        const QString &tc;
        const QString &idComprobante;
        const QString &idComplemento;
        QString &reporte;
        QStringList &listaOrden;
        QString &formulaSeleccion;
        const QStringList &formulas;
        int &destino;
        bool sinFiltroComprobante;
        const QString &fecha;
        const QString &formulario;
        bool unaSolaCopia;
    };

    explicit ImpresionComprobante(const Argumentos &argumentos)
        : a(argumentos), reporteLlamador(argumentos.reporte), tcT(argumentos.tc.trimmed()),
          dsn(CadenaDSNSinClave(gCadenaDSN))
    {
    }

    ResultadoImpresion res;
    SalidaReportes &salida = salidaReportes();

    // The reads the print makes whatever the document holds, each written as the step that makes it
    // writes it (the settings, the type's system, the business unit, the printer's configuration, the
    // electronic record, the state of the buffer, the report table's rows): read ahead together. A step
    // whose text or values differ reads by itself as ever.
    QVector<SentenciaLote> LecturasAnticipadas() const
    {
        QVector<SentenciaLote> lecturas;
        SentenciaLote configuracion;
        configuracion.sql =
            LecturaCfg::Consulta(ClavesDeLaImpresion(), FamiliasDeLaImpresion(), &configuracion.parametros);
        if (!configuracion.sql.isEmpty())
            lecturas.append(configuracion);
        for (const char *sistema : {"CONTABLE", "STOCK"})
            lecturas.append({QStringLiteral("SELECT TOP 1 * FROM V_TA_CPTE WHERE CODIGO=") +
                                 gConexion.ValorSQL(a.tc) + QStringLiteral(" AND SISTEMA='") +
                                 QLatin1String(sistema) + u'\'',
                             {}});
        if (EsComprobanteDeVentas(tcT) || EsRecibo(tcT) || (EsOrdenDePago(tcT) && !Igual(tcT, "PGFP")))
            lecturas.append(
                {QStringLiteral("Select UNegocio from v_mv_cpte WHERE TC = ? AND IDCOMPROBANTE = ?"),
                 {a.tc, a.idComprobante}});
        lecturas.append({QStringLiteral("SELECT TOP 1 * FROM V_MV_CPTE_ELECTRONICOS WHERE TC=") +
                             gConexion.ValorSQL(a.tc) + QStringLiteral(" AND IDCOMPROBANTE=") +
                             gConexion.ValorSQL(a.idComprobante),
                         {}});
        const QString tipoImpresora = Igual(tcT, "PEC") ? QStringLiteral("PE") : a.tc;
        const QString letra = a.idComprobante.mid(12, 1);
        lecturas.append(
            {QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = ? AND LETRA = ? AND "
                            "USUARIO = ?"),
             {tipoImpresora, letra, IdentidadEstacion()}});
        lecturas.append({QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = ? "
                                        "AND LETRA = ? AND USUARIO IS NULL"),
                         {tipoImpresora, letra}});
        // A sales document chooses its forms by its type and letter, with its id.
        if (EsComprobanteDeVentas(tcT) || EsTipoElectronico(tcT))
            lecturas += LecturasNombreReporte(a.tc + QLatin1Char('-') + letra, QString(), a.idComprobante);
        if (!a.sinFiltroComprobante)
            if (const std::optional<SentenciaLote> buffer =
                    LecturaEstadoBuffer(a.tc, a.idComprobante, a.idComplemento, reporteLlamador))
                lecturas.append(*buffer);
        return lecturas;
    }

    // Two kinds are always accounting documents, whatever the type table says.
    std::optional<ClaseDeTipo> ClasificaTipo()
    {
        ClaseDeTipo clase;
        if (!Paso([&] {
                clase.contable = EsDelSistema(QStringLiteral("CONTABLE")) || EsUnoDe(tcT, {"NCPE", "RN"});
                clase.stock = EsDelSistema(QStringLiteral("STOCK"));
            }))
            return std::nullopt;
        return clase;
    }

    void ImprimeAsientos()
    {
        res.via = ResultadoImpresion::Via::Asientos;
        Paso([&] {
            ImprimirAsientosComprobante(a.tc, a.idComprobante, a.fecha,
                                        Igual(a.formulario, "Asientos con Centro de Costo"));
        });
    }

    // The issuer: the document's business unit when it has one, with the company's address settings.
    std::optional<Emisor> LeeEmisor()
    {
        Emisor e;
        if (!Paso([&] { LeeEmpresa(e.empresa); }) || !Paso([&] {
                e.localidad = Cfg(QStringLiteral("LOCALIDAD"));
                e.codigoPostal = Cfg(QStringLiteral("CPOSTAL"));
                e.telefono = Cfg(QStringLiteral("TELEFONO"));
                e.condicionIva =
                    Texto(gConexion.BuscarValor(QStringLiteral("TA_CONDIVA"), e.empresa.condicionIva,
                                                QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo")));
            }))
            return std::nullopt;
        return e;
    }

    // Printer, copies and destination configured for the type and letter.
    std::optional<ImpresoraComprobante> LeeImpresora()
    {
        ImpresoraComprobante i;
        QString usuario;
        int cantLineas = 0;
        if (!Paso([&] {
                ObtieneImpresoraComprobante(Igual(tcT, "PEC") ? QStringLiteral("PE") : a.tc,
                                            a.idComprobante.mid(12, 1), i.impresora, i.cantCopias, cantLineas,
                                            i.destinoDefault, usuario);
            }) ||
            !Paso([&] {
                if (gConexion.ExisteRegistro(
                        QStringLiteral("V_MV_CPTE_ELECTRONICOS"), a.tc, QStringLiteral("TC"), nullptr, 8,
                        QStringLiteral(" TC=") + gConexion.ValorSQL(a.tc) +
                            QStringLiteral(" AND IDCOMPROBANTE=") + gConexion.ValorSQL(a.idComprobante))) {
                    i.cantCopias = int(gUtilidades.ValorEntero(Cfg(QStringLiteral("copias_efactura"))));
                    if (i.cantCopias <= 0)
                        i.cantCopias = 1;
                    i.esElectronico = true;
                }
            }))
            return std::nullopt;
        if (a.unaSolaCopia)
            i.cantCopias = 1;
        return i;
    }

    // The selection, sort and forms the document's kind asks for, handed back to the caller; the
    // forms of copies 1 to 4 are returned.
    std::optional<QStringList> ArmaSeleccion(bool esStock, const ImpresoraComprobante &impresora)
    {
        SeleccionComprobante sel = SeleccionDelLlamador(esStock);
        if (!Paso([&] {
                // The complement goes into the selection as a number.
                if (!QRegularExpression(QStringLiteral("^-?[0-9]+$")).match(sel.idComplemento).hasMatch())
                    throw ErrorSistema(
                        13, QStringLiteral("El complemento \"%1\" no es un número").arg(a.idComplemento));
                SeleccionPorTipo(sel, &NombreReporte);
            }))
            return std::nullopt;
        a.formulaSeleccion = sel.formulaSeleccion;
        a.listaOrden = sel.listaOrden;
        if (sel.eligioReporte || !sel.archivoReporte.isEmpty())
            a.reporte = sel.archivoReporte;
        if (Igual(tcT, "PEC") && Igual(impresora.destinoDefault, "Impresora"))
            a.destino = MotorReportes::Impresora;
        return sel.archivosCopia;
    }

    bool AsignaFormulas(bool esStock, const Emisor &e)
    {
        // Invoices show at their foot how the receipt applied to them was paid.
        QString pie;
        if (EsUnoDe(tcT, {"FC", "FP"}) && !Paso([&] {
                const MediosDePagoComprobante medios = ObtieneMediosDePagoComprobante(a.tc, a.idComprobante);
                pie = FormulaPieDePagina(medios, Cfg(QStringLiteral("LEYENDACOMPROBANTES")));
            }))
            return false;
        const QStringList lista =
            ListaFormulasComprobante(a.tc, reporteLlamador, esStock, e.empresa, e.condicionIva, e.localidad,
                                     e.codigoPostal, e.telefono, a.formulas, pie);
        return Paso([&] { salida.AsignaFormulas(lista); });
    }

    // The caller's destination, else the configured one (-1: none given).
    void EligeDestino(const ImpresoraComprobante &impresora)
    {
        const QString &configurado = impresora.destinoDefault;
        if (a.destino == -1) {
            if (EsUnoDe(configurado, {"Pantalla", "Ninguno"}))
                a.destino = MotorReportes::Pantalla;
            else if (Igual(configurado, "Impresora"))
                a.destino = MotorReportes::Impresora;
            else if (Igual(configurado, "E-M@ail"))
                a.destino = MotorReportes::Correo;
            if (a.destino == -1)
                a.destino = 0;
        }
        salida.setDestinoActual(a.destino);
        SeleccionaImpresora(impresora.impresora);
    }

    // Destinations that print no form: chosen copy by copy, a fiscal printer, a ticket printer. True when
    // the document went (or stays) that way.
    bool VaSinFormulario(const ImpresoraComprobante &impresora)
    {
        const QString &configurado = impresora.destinoDefault;
        if (Igual(configurado, "Selectivo")) {
            res.via = ResultadoImpresion::Via::Selectivo;
            return true;
        }
        if (Igual(configurado, "Controlador Fiscal:")) {
            const QString diferido =
                InstallationSettings::text(QStringLiteral("ProgramaImpresionDiferida")).trimmed();
            if (diferido.isEmpty() || !Igual(diferido, NombreEjecutable())) {
                res.via = ResultadoImpresion::Via::ControladorFiscal;
                return true;
            }
        }
        if (!configurado.contains(QLatin1String("Comandera"), Qt::CaseInsensitive))
            return false;
        ImprimeTicket(configurado);
        return true;
    }

    // A form never goes out over a buffer the fill did not leave whole (a failed or missing fill would
    // print an empty form): the operator is told which document is not prepared instead. Without the
    // document filter the form prints every document of the type this station prepared: each of them,
    // and the one named, must be whole.
    bool BufferListo()
    {
        QString aviso;
        if (!Paso([&] {
                if (a.sinFiltroComprobante) {
                    const EstadoBufferTipo estado =
                        EstadoBufferSinFiltro(a.tc, a.idComprobante, reporteLlamador);
                    aviso = AvisoBufferSinFiltro(estado, a.tc, a.idComprobante);
                    documentosSinFiltro = estado.documentos;
                } else
                    aviso = AvisoBufferComprobante(
                        EstadoBufferComprobante(a.tc, a.idComprobante, a.idComplemento, reporteLlamador),
                        a.tc, a.idComprobante);
            }))
            return false;
        if (aviso.isEmpty())
            return true;
        res.sinPreparar = true;
        MsgBox(aviso, Botones::OK + Botones::IconoCritico, QStringLiteral("Aviso al operador"));
        return false;
    }

    // The documents of a print without the document filter, when each is to print on its own: a sales
    // document's form reads one document's heading and foot, so several in one print would show the
    // first one's customer over everyone's lines.
    QVector<EstadoBufferTipo::Documento> documentosSinFiltro;
    bool UnaImpresionPorDocumento() const
    {
        return a.sinFiltroComprobante && (EsComprobanteDeVentas(tcT) || EsTipoElectronico(tcT)) &&
               !documentosSinFiltro.isEmpty();
    }

    // Adds what the print of one of those documents did.
    void Suma(const ResultadoImpresion &r)
    {
        res.impresiones += r.impresiones;
        res.fallidas += r.fallidas;
        res.faltantes << r.faltantes;
        res.abandonado = res.abandonado || r.abandonado;
        res.sinPreparar = res.sinPreparar || r.sinPreparar;
        if (r.via != ResultadoImpresion::Via::Motor)
            res.via = r.via;
    }

    bool TodasLasCopias() const
    {
        const QString formulario = a.formulario.trimmed();
        return formulario.isEmpty() || Igual(formulario, "Todos");
    }

    // Every copy with its own form.
    void ImprimeCopias(const DocumentoPreparado &d)
    {
        // A type configured for no copies still prints one.
        const int copias = d.impresora.cantCopias == 0 ? 1 : d.impresora.cantCopias;
        QString anterior;
        for (int copia = 1; copia <= copias; ++copia) {
            SeleccionaImpresora(d.impresora.impresora);
            // Withholding certificates and the customer's stock list print the report the key chose.
            const QString archivo =
                RetencionOStk() ? a.reporte : d.archivosCopia.value(std::min(copia, 4) - 1);
            // A preview is shown once for a run of copies that share one form.
            const bool repetida = salida.DestinoActual() == MotorReportes::Pantalla && !anterior.isEmpty() &&
                                  anterior == archivo;
            anterior = archivo;
            if (!ExisteFormulario(archivo)) {
                Faltante(archivo);
                continue;
            }
            if (EsUnoDe(tcT, {"T3", "LQ"})) {
                if (!Imprime(archivo, TextosDeT3LQ(d)))
                    return Abandona();
                continue;
            }
            if (!repetida && !ImprimeCopia(archivo, EtiquetaCopia(copia), d))
                return Abandona();
        }
    }

    // One chosen report, printed once.
    void ImprimeFormularioElegido(const DocumentoPreparado &d)
    {
        const QString formulario = a.formulario.trimmed();
        if (!ExisteFormulario(formulario))
            return Faltante(formulario);
        const QString clave = a.reporte.trimmed();
        bool sigue = true;
        if (EsUnoDe(tcT, {"T3", "LQ"}))
            sigue = Imprime(formulario, TextosDeT3LQ(d));
        // A single chosen report has always printed "NCCP" without the purchase subreports.
        else if ((EsCompra(tcT) && !Igual(tcT, "NCCP")) || EsOrdenDeCompra(tcT))
            sigue = Imprime(formulario, TextosCompras());
        // The social-security certificate is not among the keys printed by name here: chosen alone,
        // "RETSUSS" prints the chosen form, as it always has.
        else if ((EsClaveDeRetencion(clave) && !Igual(clave, "RETSUSS")) || Igual(clave, "STK5CLIENTE"))
            sigue = Imprime(a.reporte, TextosImpresion());
        else if (d.impresora.esElectronico)
            sigue = Imprime(formulario, TextosElectronico(d.emisor.empresa, QString()));
        else
            sigue = Imprime(formulario, TextosImpresion());
        if (!sigue)
            Abandona();
    }

private:
    bool Paso(const std::function<void()> &paso)
    {
        if (r(paso))
            return true;
        res.abandonado = true;
        return false;
    }

    void Abandona() { res.abandonado = true; }

    void Faltante(const QString &archivo)
    {
        res.faltantes << archivo;
        AvisoFormularioFaltante(archivo);
    }

    bool EsDelSistema(const QString &sistema) const
    {
        return gConexion.ExisteRegistro(QStringLiteral("V_TA_CPTE"), a.tc, QStringLiteral("CODIGO"), nullptr,
                                        8,
                                        QStringLiteral("CODIGO=") + gConexion.ValorSQL(a.tc) +
                                            QStringLiteral(" AND SISTEMA='") + sistema + u'\'');
    }

    // The company data of the document's business unit; company-wide for the kinds without one.
    void LeeEmpresa(EmpresaComprobante &e) const
    {
        QString unidad;
        // Without "PGFP": a proforma payment order takes the company-wide data.
        if (EsComprobanteDeVentas(tcT) || EsRecibo(tcT) || (EsOrdenDePago(tcT) && !Igual(tcT, "PGFP"))) {
            Recordset rs;
            gConexion.AbrirRecordset(
                QStringLiteral("Select UNegocio from v_mv_cpte WHERE TC = ? AND IDCOMPROBANTE = ?"), rs,
                Cursor::SoloAdelante, Bloqueo::SoloLectura, {a.tc, a.idComprobante});
            if (!rs.Eof())
                unidad = Texto(rs.Valor(0));
        }
        QString puntoDeVenta;
        DatosEmpresa(unidad, e.razonSocial, e.cuit, e.inicioActividades, e.ingresosBrutos, e.condicionIva,
                     puntoDeVenta, e.domicilio);
    }

    SeleccionComprobante SeleccionDelLlamador(bool esStock) const
    {
        SeleccionComprobante sel;
        sel.tc = a.tc;
        sel.idComprobante = a.idComprobante;
        sel.idComplemento =
            a.idComplemento.trimmed().isEmpty() ? QStringLiteral("0") : a.idComplemento.trimmed();
        sel.reporte = a.reporte;
        sel.sinFiltroComprobante = a.sinFiltroComprobante;
        sel.esStock = esStock;
        sel.identidadEstacion = IdentidadEstacion().left(100);
        sel.claveEstacion = gClaveEstacion;
        sel.formulaSeleccion = a.formulaSeleccion;
        sel.listaOrden = a.listaOrden;
        return sel;
    }

    void SeleccionaImpresora(const QString &impresora)
    {
        if (salida.DestinoActual() != MotorReportes::Impresora)
            return;
        QString nombre, puerto;
        PartesImpresora(impresora, nombre, puerto);
        salida.setImpresora(nombre, puerto);
    }

    // Every copy of a withholding certificate or of the customer's stock list prints the report its key
    // chose.
    bool RetencionOStk() const
    {
        const QString clave = reporteLlamador.trimmed();
        return EsClaveDeRetencion(clave) || Igual(clave, "STK5CLIENTE");
    }

    TextosImpresion TextosDeT3LQ(const DocumentoPreparado &d) const
    {
        return TextosT3LQ(Cfg(QStringLiteral("Nombre")), d.emisor.empresa.domicilio, d.emisor.localidad,
                          d.emisor.codigoPostal, d.emisor.telefono, d.clase.stock);
    }

    bool Imprime(const QString &archivo, const TextosImpresion &t)
    {
        return r(
            [&] { Cuenta(res, salida.ImprimirReporte(archivo, a.listaOrden, a.formulaSeleccion, dsn, t)); });
    }

    // One copy with the texts its kind of document takes; false when the run is to stop.
    bool ImprimeCopia(const QString &archivo, const QString &etiqueta, const DocumentoPreparado &d)
    {
        if (EsCompra(tcT) || EsOrdenDeCompra(tcT))
            return Imprime(archivo, TextosCompras());
        if (RetencionOStk())
            return Imprime(archivo, TextosImpresion());
        // Payment orders, but not the proforma one, may print their detail as a subreport.
        if (EsOrdenDePago(tcT) && !Igual(tcT, "PGFP"))
            return Imprime(archivo, TextosSubreporte(EsSi(Cfg(QStringLiteral("ImpresionPagosConSubReporte")))
                                                         ? QStringLiteral("OPGSR")
                                                         : QString()));
        if (Igual(tcT, "OP"))
            return Imprime(archivo, TextosSubreporte(QStringLiteral("opSub")));
        const bool electronico = d.impresora.esElectronico;
        const bool sigue = Imprime(archivo, electronico ? TextosElectronico(d.emisor.empresa, etiqueta)
                                                        : TextosCopia(etiqueta));
        if (sigue && !electronico && Igual(tcT, "NP"))
            ImprimeSeparadoPorRubro(r, res, a.tc, a.idComprobante, archivo, a.listaOrden, a.formulaSeleccion,
                                    etiqueta);
        return sigue && !r.abandonado();
    }

    // A ticket only goes out when the document is printed; shown or exported, nothing is made.
    void ImprimeTicket(const QString &impresoraTicket)
    {
        if (salida.DestinoActual() != MotorReportes::Impresora) {
            res.via = ResultadoImpresion::Via::SinComandera;
            return;
        }
        res.via = ResultadoImpresion::Via::Comandera;
        QString tipo = a.tc;
        bool cocina = false, barra = false;
        if (Igual(tcT, "PECO")) {
            tipo = QStringLiteral("PE");
            cocina = true;
        } else if (EsUnoDe(tcT, {"PEBA", "PEBR"})) {
            tipo = QStringLiteral("PE");
            barra = true;
        } else if (tcT.startsWith(QLatin1String("PE"), Qt::CaseInsensitive)) {
            tipo = QStringLiteral("PE");
        }
        ResultadoComandera c;
        if (!r([&] { c = ImprimeEnComandera(tipo, a.idComprobante, impresoraTicket, cocina, barra); }))
            res.abandonado = true;
        if (!c.impreso())
            ++res.fallidas;
    }

    Argumentos a;
    StepRunner r = StepRunner::reportando(QStringLiteral("ImprimirComprobante"));
    const QString reporteLlamador, tcT, dsn;
};

// Reads ahead what the print will read, and forgets what it did not take however the call ends.
struct LecturasDeLaImpresion {
    explicit LecturasDeLaImpresion(const QVector<SentenciaLote> &lecturas)
    {
        gConexion.AnticiparLecturas(lecturas);
    }
    ~LecturasDeLaImpresion() { gConexion.OlvidarLecturas(); }
    LecturasDeLaImpresion(const LecturasDeLaImpresion &) = delete;
    LecturasDeLaImpresion &operator=(const LecturasDeLaImpresion &) = delete;
};

// Closes the print run however the call ends; journal entries close their own runs.
struct CierreImpresion {
    SalidaReportes &salida;
    bool activo = true;
    ~CierreImpresion()
    {
        if (activo)
            salida.FinImpresion(30);
    }
};

} // namespace

ResultadoImpresion ImprimirComprobante(const QString &TC, const QString &IdComprobante,
                                       const QString &IdComplemento, QString Reporte, QStringList &ListaOrden,
                                       QString &FormulaSeleccion, const QStringList &Formulas, int &Destino,
                                       bool SinFiltroComprobante, const QString &Fecha,
                                       const QString &FormularioImpresion, bool &EsContable,
                                       bool UnaSolaCopia)
{
    // What the caller passed, for the print of each document when the document filter is off.
    const QString reporteLlamador = Reporte, seleccionLlamador = FormulaSeleccion;
    const QStringList ordenLlamador = ListaOrden;
    const int destinoLlamador = Destino;
    ImpresionComprobante p({TC, IdComprobante, IdComplemento, Reporte, ListaOrden, FormulaSeleccion, Formulas,
                            Destino, SinFiltroComprobante, Fecha, FormularioImpresion, UnaSolaCopia});
    // The settings the print reads and the lookups known before it starts, in one request; the next
    // print reads them again.
    const LecturasDeLaImpresion anticipadas(p.LecturasAnticipadas());
    const LecturaCfg configuracion(ClavesDeLaImpresion(), FamiliasDeLaImpresion());
    CierreImpresion cierre{p.salida};
    const std::optional<ClaseDeTipo> clase = p.ClasificaTipo();
    if (!clase)
        return p.res;
    EsContable = EsContable || clase->contable;
    if (EsContable) {
        cierre.activo = false;
        p.ImprimeAsientos();
        return p.res;
    }
    const std::optional<Emisor> emisor = p.LeeEmisor();
    const std::optional<ImpresoraComprobante> impresora = emisor ? p.LeeImpresora() : std::nullopt;
    const std::optional<QStringList> archivosCopia =
        impresora ? p.ArmaSeleccion(clase->stock, *impresora) : std::nullopt;
    if (!archivosCopia || !p.AsignaFormulas(clase->stock, *emisor))
        return p.res;
    const DocumentoPreparado documento{*clase, *emisor, *impresora, *archivosCopia};
    p.EligeDestino(documento.impresora);
    if (p.VaSinFormulario(documento.impresora) || !p.BufferListo())
        return p.res;
    if (p.UnaImpresionPorDocumento()) {
        // Each document on its own pages, with its own heading, foot, form and copies, in the order the
        // station prepared them; each print closes its own run.
        cierre.activo = false;
        for (const EstadoBufferTipo::Documento &d : std::as_const(p.documentosSinFiltro)) {
            QStringList orden = ordenLlamador;
            QString seleccion = seleccionLlamador;
            int destino = destinoLlamador;
            bool contable = false;
            p.Suma(ImprimirComprobante(TC, d.idComprobante, d.idComplemento, reporteLlamador, orden,
                                       seleccion, Formulas, destino, false, Fecha, FormularioImpresion,
                                       contable, UnaSolaCopia));
            Destino = destino;
            if (p.res.abandonado)
                break;
        }
        return p.res;
    }
    if (p.TodasLasCopias())
        p.ImprimeCopias(documento);
    else
        p.ImprimeFormularioElegido(documento);
    return p.res;
}
