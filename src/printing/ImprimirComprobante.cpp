// The document print driver. Arguments of ImprimirComprobante, in order: document type, its 13-character
// identifier (point of sale, number, letter), complement (a bare number in the selection), report key
// (normally the type; "OT2", "STK5CLIENTE", the withholding keys and "LiqOPG" choose variants), sort
// list, selection formula (extended or replaced by the document's kind), the caller's formulas,
// destination (-1: the type's configured one; holds the one used), whether to leave the document's
// identifier out of the selection, the journal date of accounting documents, the report to print
// ("Todos" or empty: every copy with its own form; else one file printed once), whether the
// journal entries are printed instead, and whether to print one copy only.

#include "ImprimirComprobante.h"

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "Globales.h"
#include "ImprimeEnComandera.h"
#include "InstallationSettings.h"
#include "Moneda.h"
#include "MotorReportes.h"
#include "NombreReporte.h"
#include "Programa.h"
#include "StepRunner.h"
#include "TiposComprobante.h"
#include "Utilidades.h"
#include "VariablesGlobales.h"

#include <QRegularExpression>
#include <cmath>

namespace
{

SalidaMotorReportes s_motor;
SalidaReportes *s_salida = &s_motor;

QString Texto(const QVariant &v)
{
    return gUtilidades.ValorTexto(v);
}

// Copies and lines as configured: a number, rounded half to even; anything else 0.
int Cantidad(const QVariant &v)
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
    return !abandonado && fallidas == 0 && faltantes.isEmpty() &&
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

void ImprimirAsiento(const QString &tc, const QString &sucursal, const QString &numero, const QString &letra,
                     const QString &mesOperativo, const QString &numeroAsiento, const QString &periodo,
                     bool conCentroCosto, bool enPantalla, bool formato80mm)
{
    auto q = [](const QString &v) { return gConexion.ValorSQL(v.trimmed(), QStringLiteral("'")); };
    QString formula;
    const QString documento = QStringLiteral("{MV_ASIENTOS.TC} = ") + q(tc) +
                              QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + q(sucursal) +
                              QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + q(numero) +
                              QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + q(letra);
    // The entry's numbers are compared as numbers; they reach the engine's selection as bound values
    // there, and anything but a number is refused here.
    auto numeroEntero = [](const QString &v) {
        bool ok = false;
        const long long n = v.trimmed().toLongLong(&ok);
        if (!ok)
            throw ErrorSistema(13, QStringLiteral("No coinciden los tipos: \"%1\" no es un número").arg(v));
        return QString::number(n);
    };
    const bool todo = gUtilidades.ValorMoneda(periodo) == Moneda();
    if (todo)
        formula = documento;
    else
        formula = QStringLiteral("{MV_ASIENTOS.PERIODO} = ") +
                  gConexion.ValorSQL(periodo, QStringLiteral("'")) + QStringLiteral(" AND ") + documento +
                  QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + numeroEntero(mesOperativo) +
                  QStringLiteral(" AND {MV_ASIENTOS.[NUMERO ASIENTO]} = ") + numeroEntero(numeroAsiento);
    SalidaReportes &salida = salidaReportes();
    salida.setDestinoActual(enPantalla ? MotorReportes::Pantalla : MotorReportes::Impresora);
    salida.setIndicadorImpresion(true);
    QString reporte = QStringLiteral("Asientos");
    TextosImpresion t;
    if (conCentroCosto) {
        reporte = QStringLiteral("AsientoCCosto");
        t.subreportes[0] = QStringLiteral("AsientoSueldosCC");
    } else if (formato80mm) {
        reporte = QStringLiteral("Asientos_80mm");
    }
    t.formulas[0] =
        AsignacionFormula(QStringLiteral("EMPRESA"), QStringLiteral(" = "), Cfg(QStringLiteral("NOMBRE")));
    t.formulas[1] = QStringLiteral("ENQUEMONEDA = '1'");
    salida.ImprimirReporte(reporte, QStringList(), formula, CadenaDSNSinClave(gCadenaDSN), t);
    salida.FinImpresion(10);
}

void ImprimirAsientosComprobante(const QString &tc, const QString &idComprobante, const QString &fecha,
                                 bool conCentroCosto)
{
    const QString sucursal = idComprobante.mid(0, 4);
    const QString numero = idComprobante.mid(4, 8);
    const QString letra = idComprobante.mid(12, 1);
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral(
            "SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO FROM MV_ASIENTOS "
            "with(nolock) WHERE TC=? AND SUCURSAL=? AND NUMERO=? AND LETRA=? AND FECHA=? "
            "GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tc, sucursal, numero, letra, fecha});
    for (; !rs.Eof(); rs.MoveNext())
        ImprimirAsiento(tc, sucursal, numero, letra, Texto(rs.Valor(QStringLiteral("Mes_Operativo"))),
                        Texto(rs.Valor(QStringLiteral("numero asiento"))),
                        Texto(rs.Valor(QStringLiteral("Periodo"))), conCentroCosto, true, false);
    gConexion.CerrarRecordset(rs);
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

// One call of the print driver: its arguments, what it reads from the database on the way and its
// result. Each step fills its part; a step that fails marks the run abandoned and answers false.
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
        bool &esContable;
        bool unaSolaCopia;
    };

    explicit ImpresionComprobante(const Argumentos &argumentos)
        : a(argumentos), reporteLlamador(argumentos.reporte), tcT(argumentos.tc.trimmed()),
          dsn(CadenaDSNSinClave(gCadenaDSN))
    {
    }

    ResultadoImpresion res;
    SalidaReportes &salida = salidaReportes();

    // Accounting documents (and the two kinds that are always so) print their journal entries; stock
    // documents have forms of their own.
    bool ClasificaTipo()
    {
        return Paso([&] {
            if (gConexion.ExisteRegistro(QStringLiteral("V_TA_CPTE"), a.tc, QStringLiteral("CODIGO"), nullptr,
                                         8,
                                         QStringLiteral("CODIGO=") + gConexion.ValorSQL(a.tc) +
                                             QStringLiteral(" AND SISTEMA='CONTABLE'")) ||
                EsUnoDe(tcT, {"NCPE", "RN"}))
                a.esContable = true;
            esStock = gConexion.ExisteRegistro(QStringLiteral("V_TA_CPTE"), a.tc, QStringLiteral("CODIGO"),
                                               nullptr, 8,
                                               QStringLiteral("CODIGO=") + gConexion.ValorSQL(a.tc) +
                                                   QStringLiteral(" AND SISTEMA='STOCK'"));
        });
    }

    void ImprimeAsientos()
    {
        res.via = ResultadoImpresion::Via::Asientos;
        Paso([&] {
            ImprimirAsientosComprobante(a.tc, a.idComprobante, a.fecha,
                                        a.formulario.compare(QLatin1String("Asientos con Centro de Costo"),
                                                             Qt::CaseInsensitive) == 0);
        });
    }

    // The issuer: the document's business unit when it has one, with the company's address settings.
    bool LeeEmpresa()
    {
        return Paso([&] {
                   QString unidad;
                   // Without "PGFP": a proforma payment order takes the company-wide data.
                   if (EsComprobanteDeVentas(tcT) || EsRecibo(tcT) || EsUnoDe(tcT, {"OPG", "PG"})) {
                       Recordset rs;
                       gConexion.AbrirRecordset(
                           QStringLiteral(
                               "Select UNegocio from v_mv_cpte WHERE TC = ? AND IDCOMPROBANTE = ?"),
                           rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {a.tc, a.idComprobante});
                       if (!rs.Eof())
                           unidad = Texto(rs.Valor(0));
                   }
                   QString puntoDeVenta;
                   DatosEmpresa(unidad, empresa.razonSocial, empresa.cuit, empresa.inicioActividades,
                                empresa.ingresosBrutos, empresa.condicionIva, puntoDeVenta,
                                empresa.domicilio);
               }) &&
               Paso([&] {
                   localidad = Cfg(QStringLiteral("LOCALIDAD"));
                   codigoPostal = Cfg(QStringLiteral("CPOSTAL"));
                   telefono = Cfg(QStringLiteral("TELEFONO"));
                   condicionIva =
                       Texto(gConexion.BuscarValor(QStringLiteral("TA_CONDIVA"), empresa.condicionIva,
                                                   QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo")));
               });
    }

    // Printer, copies and destination configured for the type and letter; an electronic document
    // prints the copies its own setting asks for.
    bool LeeImpresora()
    {
        const QString letra = a.idComprobante.mid(12, 1);
        QString usuario;
        int cantLineas = 0;
        if (!Paso([&] {
                ObtieneImpresoraComprobante(Igual(tcT, "PEC") ? QStringLiteral("PE") : a.tc, letra, impresora,
                                            cantCopias, cantLineas, destinoDefault, usuario);
            }))
            return false;
        if (!Paso([&] {
                if (gConexion.ExisteRegistro(
                        QStringLiteral("V_MV_CPTE_ELECTRONICOS"), a.tc, QStringLiteral("TC"), nullptr, 8,
                        QStringLiteral(" TC=") + gConexion.ValorSQL(a.tc) +
                            QStringLiteral(" AND IDCOMPROBANTE=") + gConexion.ValorSQL(a.idComprobante))) {
                    cantCopias = int(gUtilidades.ValorEntero(Cfg(QStringLiteral("copias_efactura"))));
                    if (cantCopias <= 0)
                        cantCopias = 1;
                    esElectronico = true;
                }
            }))
            return false;
        if (a.unaSolaCopia)
            cantCopias = 1;
        return true;
    }

    // The selection, sort and forms the document's kind asks for, handed back to the caller.
    bool ArmaSeleccion()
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
        if (!Paso([&] {
                // The complement goes into the selection as a number.
                if (!QRegularExpression(QStringLiteral("^-?[0-9]+$")).match(sel.idComplemento).hasMatch())
                    throw ErrorSistema(
                        13, QStringLiteral("El complemento \"%1\" no es un número").arg(a.idComplemento));
                SeleccionPorTipo(sel, &NombreReporte);
            }))
            return false;
        a.formulaSeleccion = sel.formulaSeleccion;
        a.listaOrden = sel.listaOrden;
        if (sel.eligioReporte || !sel.archivoReporte.isEmpty())
            a.reporte = sel.archivoReporte;
        archivosCopia = sel.archivosCopia;
        if (Igual(tcT, "PEC") && Igual(destinoDefault, "Impresora"))
            a.destino = MotorReportes::Impresora;
        return true;
    }

    bool AsignaFormulas()
    {
        // Invoices show at their foot how the receipt applied to them was paid.
        QString pie;
        if (EsUnoDe(tcT, {"FC", "FP"}) && !Paso([&] {
                const MediosDePagoComprobante medios = ObtieneMediosDePagoComprobante(a.tc, a.idComprobante);
                pie = FormulaPieDePagina(medios, Cfg(QStringLiteral("LEYENDACOMPROBANTES")));
            }))
            return false;
        const QStringList lista =
            ListaFormulasComprobante(a.tc, reporteLlamador, esStock, empresa, condicionIva, localidad,
                                     codigoPostal, telefono, a.formulas, pie);
        return Paso([&] { salida.AsignaFormulas(lista); });
    }

    // The caller's destination, else the configured one (-1: none given).
    void EligeDestino()
    {
        if (a.destino == -1) {
            if (EsUnoDe(destinoDefault, {"Pantalla", "Ninguno"}))
                a.destino = MotorReportes::Pantalla;
            else if (Igual(destinoDefault, "Impresora"))
                a.destino = MotorReportes::Impresora;
            else if (Igual(destinoDefault, "E-M@ail"))
                a.destino = MotorReportes::Correo;
            if (a.destino == -1)
                a.destino = 0;
        }
        salida.setDestinoActual(a.destino);
        SeleccionaImpresora();
        if (cantCopias == 0)
            cantCopias = 1;
    }

    // Destinations that print no form: chosen copy by copy, a fiscal printer, a ticket printer. True when
    // the document went (or stays) that way.
    bool VaSinFormulario()
    {
        if (Igual(destinoDefault, "Selectivo")) {
            res.via = ResultadoImpresion::Via::Selectivo;
            return true;
        }
        if (Igual(destinoDefault, "Controlador Fiscal:")) {
            const QString diferido =
                InstallationSettings::text(QStringLiteral("ProgramaImpresionDiferida")).trimmed();
            if (diferido.isEmpty() || diferido.compare(NombreEjecutable(), Qt::CaseInsensitive) != 0) {
                res.via = ResultadoImpresion::Via::ControladorFiscal;
                return true;
            }
        }
        if (!destinoDefault.contains(QLatin1String("Comandera"), Qt::CaseInsensitive))
            return false;
        ImprimeTicket();
        return true;
    }

    bool TodasLasCopias() const
    {
        const QString formulario = a.formulario.trimmed();
        return formulario.isEmpty() || Igual(formulario, "Todos");
    }

    // Every copy with its own form.
    void ImprimeCopias()
    {
        QString anterior;
        for (int copia = 1; copia <= cantCopias; ++copia) {
            SeleccionaImpresora();
            // Withholding certificates and the customer's stock list print the report the key chose.
            const QString archivo = RetencionOStk() ? a.reporte : archivosCopia.value(std::min(copia, 4) - 1);
            // A preview is shown once for a run of copies that share one form.
            const bool repetida = salida.DestinoActual() == MotorReportes::Pantalla && !anterior.isEmpty() &&
                                  anterior == archivo;
            anterior = archivo;
            if (!ExisteFormulario(archivo)) {
                res.faltantes << archivo;
                AvisoFormularioFaltante(archivo);
                continue;
            }
            if (EsUnoDe(tcT, {"T3", "LQ"})) {
                if (!Imprime(archivo, TextosDeT3LQ()))
                    return Abandona();
                continue;
            }
            if (!repetida && !ImprimeCopia(archivo, EtiquetaCopia(copia)))
                return Abandona();
        }
    }

    // One chosen report, printed once.
    void ImprimeFormularioElegido()
    {
        const QString formulario = a.formulario.trimmed();
        if (!ExisteFormulario(formulario)) {
            res.faltantes << formulario;
            AvisoFormularioFaltante(formulario);
            return;
        }
        bool sigue = true;
        if (EsUnoDe(tcT, {"T3", "LQ"}))
            sigue = Imprime(formulario, TextosDeT3LQ());
        // A single chosen report has always printed "NCCP" without the purchase subreports.
        else if ((EsCompra(tcT) && !Igual(tcT, "NCCP")) || EsOrdenDeCompra(tcT))
            sigue = Imprime(formulario, TextosCompras());
        else if (EsUnoDe(a.reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"}))
            sigue = Imprime(a.reporte, TextosImpresion());
        else if (esElectronico)
            sigue = Imprime(formulario, TextosElectronico(empresa, QString()));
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

    void SeleccionaImpresora()
    {
        if (salida.DestinoActual() != MotorReportes::Impresora)
            return;
        QString nombre, puerto;
        PartesImpresora(impresora, nombre, puerto);
        salida.setImpresora(nombre, puerto);
    }

    bool RetencionOStk() const
    {
        return EsUnoDe(reporteLlamador.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"});
    }

    TextosImpresion TextosDeT3LQ() const
    {
        return TextosT3LQ(Cfg(QStringLiteral("Nombre")), empresa.domicilio, localidad, codigoPostal, telefono,
                          esStock);
    }

    bool Imprime(const QString &archivo, const TextosImpresion &t)
    {
        return r(
            [&] { Cuenta(res, salida.ImprimirReporte(archivo, a.listaOrden, a.formulaSeleccion, dsn, t)); });
    }

    // One copy with the texts its kind of document takes; false when the run is to stop.
    bool ImprimeCopia(const QString &archivo, const QString &etiqueta)
    {
        if (EsCompra(tcT) || EsOrdenDeCompra(tcT))
            return Imprime(archivo, TextosCompras());
        if (RetencionOStk())
            return Imprime(archivo, TextosImpresion());
        if (EsUnoDe(tcT, {"OPG", "PG"}))
            return Imprime(
                archivo, TextosSubreporte(Cfg(QStringLiteral("ImpresionPagosConSubReporte"))
                                                      .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0
                                              ? QStringLiteral("OPGSR")
                                              : QString()));
        if (Igual(tcT, "OP"))
            return Imprime(archivo, TextosSubreporte(QStringLiteral("opSub")));
        const bool sigue =
            Imprime(archivo, esElectronico ? TextosElectronico(empresa, etiqueta) : TextosCopia(etiqueta));
        if (sigue && !esElectronico && Igual(tcT, "NP"))
            ImprimeSeparadoPorRubro(r, res, a.tc, a.idComprobante, archivo, a.listaOrden, a.formulaSeleccion,
                                    etiqueta);
        return sigue && !r.abandonado();
    }

    // A ticket only goes out when the document is printed; shown or exported, nothing is made.
    void ImprimeTicket()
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
        if (!r([&] { c = ImprimeEnComandera(tipo, a.idComprobante, destinoDefault, cocina, barra); }))
            res.abandonado = true;
        if (!c.impreso())
            ++res.fallidas;
    }

    Argumentos a;
    StepRunner r = StepRunner::reportando(QStringLiteral("ImprimirComprobante"));
    const QString reporteLlamador, tcT, dsn;
    bool esStock = false, esElectronico = false;
    EmpresaComprobante empresa;
    QString localidad, codigoPostal, telefono, condicionIva;
    QString impresora, destinoDefault;
    int cantCopias = 0;
    QStringList archivosCopia;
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
    ImpresionComprobante p({TC, IdComprobante, IdComplemento, Reporte, ListaOrden, FormulaSeleccion, Formulas,
                            Destino, SinFiltroComprobante, Fecha, FormularioImpresion, EsContable,
                            UnaSolaCopia});
    CierreImpresion cierre{p.salida};
    if (!p.ClasificaTipo())
        return p.res;
    if (EsContable) {
        cierre.activo = false;
        p.ImprimeAsientos();
        return p.res;
    }
    if (!p.LeeEmpresa() || !p.LeeImpresora() || !p.ArmaSeleccion() || !p.AsignaFormulas())
        return p.res;
    p.EligeDestino();
    if (p.VaSinFormulario())
        return p.res;
    if (p.TodasLasCopias())
        p.ImprimeCopias();
    else
        p.ImprimeFormularioElegido();
    return p.res;
}
