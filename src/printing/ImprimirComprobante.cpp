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

class SalidaMotor : public SalidaReportes
{
public:
    void AsignaFormulas(const QStringList &formulas) override
    {
        gMotorReportes.AsignaFormulas(formulas, false);
    }
    int DestinoActual() const override { return gMotorReportes.DestinoActual(); }
    void setDestinoActual(int destino) override { gMotorReportes.setDestinoActual(destino); }
    void setImpresora(const QString &nombre, const QString &puerto) override
    {
        gMotorReportes.setNombreImpresora(nombre);
        gMotorReportes.setDriverImpresora(nombre);
        gMotorReportes.setPuertoImpresora(puerto);
    }
    void setIndicadorImpresion(bool indicador) override { gMotorReportes.setIndicadorImpresion(indicador); }
    bool ImprimirReporte(const QString &reporte, const QStringList &listaOrden, const QString &seleccion,
                         const QString &cadenaDSN, const TextosImpresion &t) override
    {
        return gMotorReportes.ImprimirReporte(reporte, listaOrden, seleccion, cadenaDSN, t.formulas.value(0),
                                              t.formulas.value(1), t.formulas.value(2), t.formulas.value(3),
                                              t.formulas.value(4), t.subreportes.value(0),
                                              t.subreportes.value(1), t.subreportes.value(2));
    }
    void FinImpresion(int codigo) override { gMotorReportes.FinImpresion(codigo); }
};

SalidaMotor s_motor;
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

} // namespace

ResultadoImpresion ImprimirComprobante(const QString &TC, const QString &IdComprobante,
                                       const QString &IdComplemento, QString Reporte, QStringList &ListaOrden,
                                       QString &FormulaSeleccion, const QStringList &Formulas, int &Destino,
                                       bool SinFiltroComprobante, const QString &Fecha,
                                       const QString &FormularioImpresion, bool &EsContable,
                                       bool UnaSolaCopia)
{
    ResultadoImpresion res;
    SalidaReportes &salida = salidaReportes();
    StepRunner r = StepRunner::reportando(QStringLiteral("ImprimirComprobante"));
    const QString reporteLlamador = Reporte;
    const QString tcT = TC.trimmed();
    const QString id = IdComprobante.trimmed();
    const QString dsn = CadenaDSNSinClave(gCadenaDSN);

    // The print run is closed however the call ends; journal entries close their own runs.
    struct Cierre {
        SalidaReportes &salida;
        const bool &activo;
        ~Cierre()
        {
            if (activo)
                salida.FinImpresion(30);
        }
    };
    bool cerrar = true;
    Cierre cierre{salida, cerrar};

    bool esStock = false;
    if (!r([&] {
            if (gConexion.ExisteRegistro(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("CODIGO"), nullptr,
                                         8,
                                         QStringLiteral("CODIGO=") + gConexion.ValorSQL(TC) +
                                             QStringLiteral(" AND SISTEMA='CONTABLE'")) ||
                EsUnoDe(tcT, {"NCPE", "RN"}))
                EsContable = true;
            esStock = gConexion.ExisteRegistro(
                QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("CODIGO"), nullptr, 8,
                QStringLiteral("CODIGO=") + gConexion.ValorSQL(TC) + QStringLiteral(" AND SISTEMA='STOCK'"));
        })) {
        res.abandonado = true;
        return res;
    }

    if (EsContable) {
        cerrar = false;
        res.via = ResultadoImpresion::Via::Asientos;
        if (!r([&] {
                ImprimirAsientosComprobante(
                    TC, IdComprobante, Fecha,
                    FormularioImpresion.compare(QLatin1String("Asientos con Centro de Costo"),
                                                Qt::CaseInsensitive) == 0);
            }))
            res.abandonado = true;
        return res;
    }

    auto sale = [&] {
        res.abandonado = true;
        return res;
    };

    EmpresaComprobante empresa;
    if (!r([&] {
            QString unidad;
            // Without "PGFP": a proforma payment order takes the company-wide data.
            if (EsComprobanteDeVentas(tcT) || EsRecibo(tcT) || EsUnoDe(tcT, {"OPG", "PG"})) {
                Recordset rs;
                gConexion.AbrirRecordset(
                    QStringLiteral("Select UNegocio from v_mv_cpte WHERE TC = ? AND IDCOMPROBANTE = ?"), rs,
                    Cursor::SoloAdelante, Bloqueo::SoloLectura, {TC, IdComprobante});
                if (!rs.Eof())
                    unidad = Texto(rs.Valor(0));
            }
            QString puntoDeVenta;
            DatosEmpresa(unidad, empresa.razonSocial, empresa.cuit, empresa.inicioActividades,
                         empresa.ingresosBrutos, empresa.condicionIva, puntoDeVenta, empresa.domicilio);
        }))
        return sale();

    QString localidad, codigoPostal, telefono, condicionIva;
    if (!r([&] {
            localidad = Cfg(QStringLiteral("LOCALIDAD"));
            codigoPostal = Cfg(QStringLiteral("CPOSTAL"));
            telefono = Cfg(QStringLiteral("TELEFONO"));
            condicionIva =
                Texto(gConexion.BuscarValor(QStringLiteral("TA_CONDIVA"), empresa.condicionIva,
                                            QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo")));
        }))
        return sale();

    const QString letra = IdComprobante.mid(12, 1);
    QString impresora, destinoDefault, usuario;
    int cantCopias = 0, cantLineas = 0;
    if (!r([&] {
            ObtieneImpresoraComprobante(Igual(tcT, "PEC") ? QStringLiteral("PE") : TC, letra, impresora,
                                        cantCopias, cantLineas, destinoDefault, usuario);
        }))
        return sale();

    bool esElectronico = false;
    if (!r([&] {
            if (gConexion.ExisteRegistro(
                    QStringLiteral("V_MV_CPTE_ELECTRONICOS"), TC, QStringLiteral("TC"), nullptr, 8,
                    QStringLiteral(" TC=") + gConexion.ValorSQL(TC) + QStringLiteral(" AND IDCOMPROBANTE=") +
                        gConexion.ValorSQL(IdComprobante))) {
                cantCopias = int(gUtilidades.ValorEntero(Cfg(QStringLiteral("copias_efactura"))));
                if (cantCopias <= 0)
                    cantCopias = 1;
                esElectronico = true;
            }
        }))
        return sale();
    if (UnaSolaCopia)
        cantCopias = 1;

    SeleccionComprobante sel;
    sel.tc = TC;
    sel.idComprobante = IdComprobante;
    sel.idComplemento = IdComplemento.trimmed().isEmpty() ? QStringLiteral("0") : IdComplemento.trimmed();
    sel.reporte = Reporte;
    sel.sinFiltroComprobante = SinFiltroComprobante;
    sel.esStock = esStock;
    sel.identidadEstacion = IdentidadEstacion().left(100);
    sel.claveEstacion = gClaveEstacion;
    sel.formulaSeleccion = FormulaSeleccion;
    sel.listaOrden = ListaOrden;
    if (!r([&] {
            // The complement goes into the selection as a number.
            if (!QRegularExpression(QStringLiteral("^-?[0-9]+$")).match(sel.idComplemento).hasMatch())
                throw ErrorSistema(
                    13, QStringLiteral("El complemento \"%1\" no es un número").arg(IdComplemento));
            SeleccionPorTipo(sel, &NombreReporte);
        }))
        return sale();
    FormulaSeleccion = sel.formulaSeleccion;
    ListaOrden = sel.listaOrden;
    if (sel.eligioReporte || !sel.archivoReporte.isEmpty())
        Reporte = sel.archivoReporte;
    const QStringList archivosCopia = sel.archivosCopia;
    if (Igual(tcT, "PEC") && Igual(destinoDefault, "Impresora"))
        Destino = MotorReportes::Impresora;

    // Invoices show at their foot how the receipt applied to them was paid.
    QString pie;
    if (EsUnoDe(tcT, {"FC", "FP"}) && !r([&] {
            const MediosDePagoComprobante medios = ObtieneMediosDePagoComprobante(TC, IdComprobante);
            pie = FormulaPieDePagina(medios, Cfg(QStringLiteral("LEYENDACOMPROBANTES")));
        }))
        return sale();
    QStringList lista = ListaFormulasComprobante(TC, reporteLlamador, esStock, empresa, condicionIva,
                                                 localidad, codigoPostal, telefono, Formulas, pie);
    if (!r([&] { salida.AsignaFormulas(lista); }))
        return sale();

    if (Destino == -1) {
        if (EsUnoDe(destinoDefault, {"Pantalla", "Ninguno"}))
            Destino = MotorReportes::Pantalla;
        else if (Igual(destinoDefault, "Impresora"))
            Destino = MotorReportes::Impresora;
        else if (Igual(destinoDefault, "E-M@ail"))
            Destino = MotorReportes::Correo;
        if (Destino == -1)
            Destino = 0;
    }
    salida.setDestinoActual(Destino);
    auto seleccionaImpresora = [&] {
        if (salida.DestinoActual() != MotorReportes::Impresora)
            return;
        QString nombre, puerto;
        PartesImpresora(impresora, nombre, puerto);
        salida.setImpresora(nombre, puerto);
    };
    seleccionaImpresora();
    if (cantCopias == 0)
        cantCopias = 1;

    if (Igual(destinoDefault, "Selectivo")) {
        res.via = ResultadoImpresion::Via::Selectivo;
        return res;
    }
    if (Igual(destinoDefault, "Controlador Fiscal:")) {
        const QString diferido =
            InstallationSettings::text(QStringLiteral("ProgramaImpresionDiferida")).trimmed();
        if (diferido.isEmpty() || diferido.compare(NombreEjecutable(), Qt::CaseInsensitive) != 0) {
            res.via = ResultadoImpresion::Via::ControladorFiscal;
            return res;
        }
    }
    if (destinoDefault.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) {
        // A ticket only goes out when the document is printed; shown or exported, nothing is made.
        if (salida.DestinoActual() != MotorReportes::Impresora) {
            res.via = ResultadoImpresion::Via::SinComandera;
            return res;
        }
        res.via = ResultadoImpresion::Via::Comandera;
        QString tipo = TC;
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
        if (!r([&] { c = ImprimeEnComandera(tipo, IdComprobante, destinoDefault, cocina, barra); }))
            res.abandonado = true;
        if (!c.impreso())
            ++res.fallidas;
        return res;
    }

    const bool compras = EsCompra(tcT) || EsOrdenDeCompra(tcT);
    const bool retencionOStk =
        EsUnoDe(reporteLlamador.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"});
    auto textosT3LQ = [&] {
        return TextosT3LQ(Cfg(QStringLiteral("Nombre")), empresa.domicilio, localidad, codigoPostal, telefono,
                          esStock);
    };
    auto imprime = [&](const QString &archivo, const TextosImpresion &t) {
        return r([&] { Cuenta(res, salida.ImprimirReporte(archivo, ListaOrden, FormulaSeleccion, dsn, t)); });
    };

    const QString formulario = FormularioImpresion.trimmed();
    if (formulario.isEmpty() || Igual(formulario, "Todos")) {
        QString anterior;
        for (int copia = 1; copia <= cantCopias; ++copia) {
            seleccionaImpresora();
            // Withholding certificates and the customer's stock list print the report the key chose.
            const QString archivo = retencionOStk ? Reporte : archivosCopia.value(std::min(copia, 4) - 1);
            const QString etiqueta = EtiquetaCopia(copia);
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
                if (!imprime(archivo, textosT3LQ()))
                    return sale();
                continue;
            }
            if (repetida)
                continue;
            bool sigue = true;
            if (compras)
                sigue = imprime(archivo, TextosCompras());
            else if (retencionOStk)
                sigue = imprime(archivo, TextosImpresion());
            else if (EsUnoDe(tcT, {"OPG", "PG"}))
                sigue = imprime(archivo, TextosSubreporte(Cfg(QStringLiteral("ImpresionPagosConSubReporte"))
                                                                      .compare(QLatin1String("SI"),
                                                                               Qt::CaseInsensitive) == 0
                                                              ? QStringLiteral("OPGSR")
                                                              : QString()));
            else if (Igual(tcT, "OP"))
                sigue = imprime(archivo, TextosSubreporte(QStringLiteral("opSub")));
            else {
                sigue = imprime(archivo,
                                esElectronico ? TextosElectronico(empresa, etiqueta) : TextosCopia(etiqueta));
                if (sigue && !esElectronico && Igual(tcT, "NP"))
                    ImprimeSeparadoPorRubro(r, res, TC, IdComprobante, archivo, ListaOrden, FormulaSeleccion,
                                            etiqueta);
                if (r.abandonado())
                    return sale();
            }
            if (!sigue)
                return sale();
        }
        return res;
    }

    // One chosen report, printed once.
    if (!ExisteFormulario(formulario)) {
        res.faltantes << formulario;
        AvisoFormularioFaltante(formulario);
        return res;
    }
    bool sigue = true;
    if (EsUnoDe(tcT, {"T3", "LQ"}))
        sigue = imprime(formulario, textosT3LQ());
    // A single chosen report has always printed "NCCP" without the purchase subreports.
    else if ((EsCompra(tcT) && !Igual(tcT, "NCCP")) || EsOrdenDeCompra(tcT))
        sigue = imprime(formulario, TextosCompras());
    else if (EsUnoDe(Reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"}))
        sigue = imprime(Reporte, TextosImpresion());
    else if (esElectronico)
        sigue = imprime(formulario, TextosElectronico(empresa, QString()));
    else
        sigue = imprime(formulario, TextosImpresion());
    if (!sigue)
        return sale();
    return res;
}
