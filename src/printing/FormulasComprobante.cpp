#include "FormulasComprobante.h"

#include "ComparaTextos.h"
#include "Moneda.h"
#include "TiposComprobante.h"
#include "Utilidades.h"

namespace
{

QString Quote(const QString &valor)
{
    return QString(valor).replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace

QString AsignacionFormula(const QString &nombre, const QString &igual, const QString &valor)
{
    return nombre + igual + QLatin1Char('\'') + Quote(valor) + QLatin1Char('\'');
}

void AgregaTermino(QString &formula, const QString &termino)
{
    if (!formula.trimmed().isEmpty())
        formula += QStringLiteral(" AND ");
    formula += termino;
}

QStringList ListaFormulasComprobante(const QString &tc, const QString &reporte, bool esStock,
                                     const EmpresaComprobante &empresa, const QString &condicionIva,
                                     const QString &localidad, const QString &codigoPostal,
                                     const QString &telefono, const QStringList &formulasLlamador,
                                     const QString &pieDePagina)
{
    QStringList lista;
    const bool esIR = Igual(tc.trimmed(), "IR");
    if (!esIR && !esStock) {
        lista << AsignacionFormula(QStringLiteral("NombreEmpresa"), QStringLiteral(" = "),
                                   empresa.razonSocial)
              << AsignacionFormula(QStringLiteral("Direccion"), QStringLiteral(" = "), empresa.domicilio)
              << AsignacionFormula(QStringLiteral("Localidad"), QStringLiteral("= "), localidad)
              << AsignacionFormula(QStringLiteral("CodigoPostal"), QStringLiteral("= "), codigoPostal)
              << AsignacionFormula(QStringLiteral("Telefono"), QStringLiteral("= "),
                                   QStringLiteral("Telefono:") + telefono.trimmed());
    }
    if (!EsUnoDe(reporte.trimmed(), {"STK5", "STK7", "RMC", "STK5CLIENTE"}) &&
        !EsUnoDe(tc.trimmed(), {"T3", "IR"}) && !esStock) {
        lista << AsignacionFormula(QStringLiteral("Condicion IVA"), QStringLiteral("= "),
                                   QStringLiteral("IVA:") + condicionIva)
              << AsignacionFormula(QStringLiteral("CUIT"), QStringLiteral("= "),
                                   QStringLiteral("CUIT:") + empresa.cuit);
    }
    if (!esStock)
        lista << formulasLlamador;
    if (!pieDePagina.isEmpty())
        lista << pieDePagina;
    lista << QString();
    return lista;
}

void SeleccionPorTipo(SeleccionComprobante &s, ElegirReporte elegir)
{
    const QString t = s.tc.trimmed();
    const QString tc4 = gUtilidades.FormatoCodigo(s.tc, 4);
    const QString id = s.idComprobante.trimmed();
    const QString letra = s.idComprobante.mid(12, 1);
    const QString tipoLetra = s.tc + QLatin1Char('-') + letra;
    const QString rep = s.reporte.trimmed();
    if (s.listaOrden.isEmpty())
        s.listaOrden << QString();
    if (s.archivosCopia.size() < 4)
        s.archivosCopia = QStringList(4, QString());
    auto elige = [&](const QString &nombre, const QString &usuario = QString(),
                     const QString &idc = QString()) {
        s.archivoReporte = elegir(nombre, usuario, s.archivosCopia, idc);
        s.eligioReporte = true;
    };
    auto termino = [&](const QString &x) { AgregaTermino(s.formulaSeleccion, x); };
    // Terms and values reach the engine's selection quoted: a quote in a value is doubled.
    auto q = [](const QString &v) { return Quote(v); };

    if (s.esStock) {
        termino(QStringLiteral(" {V_MV_STOCK.TC} = '") + q(s.tc) + u'\'');
        if (!s.sinFiltroComprobante)
            termino(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + q(id) + QStringLiteral("' "));
        s.listaOrden[0] = QString();
        elige(QStringLiteral("STK5"));
    }

    const QString terminoDocumento = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + q(id) +
                                     QStringLiteral("' AND {V_MV_CPTE.IDCOMPLEMENTO} = ") + s.idComplemento +
                                     QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = '") +
                                     q(s.identidadEstacion) + u'\'';
    const bool retencion = EsUnoDe(rep, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"});
    if (EsComprobanteDeVentas(t) || EsUnoDe(t, {"EEFC", "EENC", "EEND"})) {
        termino(QStringLiteral(" {V_MV_CPTE.TC} = '") + q(tc4) + u'\'');
        if (!s.sinFiltroComprobante)
            termino(terminoDocumento);
        elige(tipoLetra, QString(), id);
        if (Igual(rep, "OT2")) {
            auto a2 = [](const QString &r) { return r.left(r.size() - 4) + QStringLiteral("2.rpt"); };
            s.archivoReporte = a2(s.archivoReporte);
            for (QString &a : s.archivosCopia)
                a = a2(a);
        }
    } else if (Igual(t, "OP")) {
        termino(QStringLiteral(" {V_MV_CPTE.TC} = '") + q(tc4) + u'\'');
        if (!s.sinFiltroComprobante)
            termino(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + q(id) + QStringLiteral("' "));
        s.listaOrden[0] = QStringLiteral("+{V_Mv_CpteInsumos.Id}");
        elige(tipoLetra);
    } else if (Igual(t, "PE")) {
        s.listaOrden[0] = QString();
        elige(QStringLiteral("ParteConsumoPE"));
    } else if (Igual(t, "IR")) {
        termino(QStringLiteral(" {V_MV_STOCK.TC} = 'IR'"));
        if (!s.sinFiltroComprobante)
            termino(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + q(id) + QStringLiteral("' "));
        s.listaOrden[0] = QString();
        elige(QStringLiteral("IR-OC"));
    } else if (EsUnoDe(t, {"PEC", "PECO", "PEBA", "PEBR"})) {
        termino(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + q(id) +
                QStringLiteral("' AND {V_MV_CPTE.TC} = 'PE'"));
        elige(Igual(t, "PEC")    ? QStringLiteral("COMANDA")
              : Igual(t, "PECO") ? QStringLiteral("COMANDA_COCINA")
              : Igual(t, "PEBA") ? QStringLiteral("COMANDA_BAR")
                                 : QStringLiteral("COMANDA_BAR2"));
    } else if (Igual(t, "T3")) {
        if (!s.sinFiltroComprobante)
            s.formulaSeleccion = QStringLiteral("({v_mv_cpte.tc} = 'OT') and (") +
                                 QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + q(id) +
                                 QStringLiteral("' ") + QStringLiteral(")");
        elige(QStringLiteral("RP_MV_3ros"), s.claveEstacion);
    } else if (Igual(t, "LQ")) {
        s.formulaSeleccion = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + q(id) +
                             QStringLiteral("' AND {V_MV_CPTE.TC} = 'OT'");
        elige(QStringLiteral("RP_Liq_Com"), s.claveEstacion);
    } else if (EsStock(t)) {
        if (!Igual(rep, "STK5CLIENTE"))
            elige(tipoLetra);
    } else if (Igual(t, "OPG")) {
        s.formulaSeleccion.clear();
        termino(QStringLiteral("{V_MV_CPTE.TC} = '") + q(tc4) + u'\'');
        if (!s.sinFiltroComprobante) {
            if (retencion)
                termino(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + q(id) + u'\'');
            else
                termino(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + q(id) + u'\'' +
                        QStringLiteral(" and {AUX_MV_CPTE.USUARIO} = '") + q(s.claveEstacion) + u'\'');
        }
        if (!retencion)
            elige(tipoLetra);
        else
            s.archivoReporte = s.reporte;
    } else if (EsUnoDe(t, {"PG", "PGFP"})) {
        s.formulaSeleccion.clear();
        if (!retencion) {
            termino(QStringLiteral("{AUX_MV_CPTE.TC} = '") + q(tc4) + u'\'');
            termino(QStringLiteral("{AUX_MV_CPTE.USUARIO} = '") + q(s.claveEstacion) + u'\'');
            if (!s.sinFiltroComprobante)
                termino(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + q(id) +
                        QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + s.idComplemento);
            elige(QStringLiteral("LiqOPG"));
        } else {
            termino(QStringLiteral("{V_MV_CPTE.TC} = '") + q(tc4) + u'\'');
            if (!s.sinFiltroComprobante)
                termino(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + q(id) + u'\'');
            s.archivoReporte = s.reporte;
        }
    } else if (EsRecibo(t)) {
        termino(QStringLiteral(" {AUX_MV_CPTE.TC} = '") + q(tc4) + u'\'');
        termino(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + q(id) +
                QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + s.idComplemento);
        termino(QStringLiteral(" {AUX_MV_CPTE.USUARIO} = '") + q(s.claveEstacion) + u'\'');
        s.listaOrden = QStringList{QString()};
        elige(tipoLetra);
    } else if (Igual(t, "AutOt")) {
        termino(QStringLiteral(" {V_MV_CPTE.TC} = '") +
                q(gUtilidades.FormatoCodigo(QStringLiteral("OT"), 4)) + u'\'');
        if (!s.sinFiltroComprobante)
            termino(terminoDocumento);
        s.listaOrden[0] = QStringLiteral("+{Aux_Mv_Cpte.ID}");
        elige(QStringLiteral("AutOT"));
        s.archivosCopia = QStringList(4, s.archivoReporte);
    } else if (EsCompra(t) || EsOrdenDeCompra(t) || Igual(t, "LQCO")) {
        termino(QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = '") + q(id) +
                QStringLiteral("' AND {C_MV_CPTE.TC} = '") + q(t) + u'\'');
        elige(tipoLetra);
    }
}

QString EtiquetaCopia(int copia)
{
    if (copia <= 1)
        return QStringLiteral("ORIGINAL");
    if (copia == 2)
        return QStringLiteral("DUPLICADO");
    return QStringLiteral("TRIPLICADO");
}

TextosImpresion TextosElectronico(const EmpresaComprobante &empresa, const QString &etiqueta)
{
    TextosImpresion t;
    t.formulas = {
        AsignacionFormula(QStringLiteral("NombreEmpresa"), QStringLiteral("="), empresa.razonSocial),
        AsignacionFormula(QStringLiteral("Localidad"), QStringLiteral("="),
                          QStringLiteral("Ingresos Brutos: ") + empresa.ingresosBrutos),
        AsignacionFormula(QStringLiteral("Direccion"), QStringLiteral("="),
                          QStringLiteral("Inicio de Actividades: ") + empresa.inicioActividades),
        AsignacionFormula(QStringLiteral("Encabezado"), QStringLiteral("="), empresa.domicilio),
        AsignacionFormula(QStringLiteral("CodigoPostal"), QStringLiteral("="), etiqueta) + QLatin1Char(' ')};
    return t;
}

TextosImpresion TextosCopia(const QString &etiqueta)
{
    TextosImpresion t;
    t.formulas[3] = AsignacionFormula(QStringLiteral("Encabezado"), QStringLiteral(" = "), etiqueta);
    return t;
}

TextosImpresion TextosT3LQ(const QString &nombreEmpresa, const QString &domicilio, const QString &localidad,
                           const QString &codigoPostal, const QString &telefono, bool esStock)
{
    TextosImpresion t;
    t.formulas[0] = AsignacionFormula(QStringLiteral("Empresa"), QStringLiteral("="), nombreEmpresa);
    if (!esStock) {
        t.formulas[1] = AsignacionFormula(QStringLiteral("Direccion"), QStringLiteral(" = "), domicilio);
        t.formulas[2] = AsignacionFormula(QStringLiteral(" Localidad"), QStringLiteral("= "), localidad);
        t.formulas[3] = AsignacionFormula(QStringLiteral("CodigoPostal"), QStringLiteral("= "), codigoPostal);
        t.formulas[4] = AsignacionFormula(QStringLiteral("Telefono"), QStringLiteral("= "),
                                          QStringLiteral("Telefono:") + telefono.trimmed());
    }
    return t;
}

TextosImpresion TextosCompras()
{
    TextosImpresion t;
    t.subreportes = {QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs")};
    return t;
}

TextosImpresion TextosSubreporte(const QString &subreporte)
{
    TextosImpresion t;
    t.subreportes[0] = subreporte;
    return t;
}

QString FormulaPieDePagina(const MediosDePagoComprobante &m, const QString &leyendaConfigurada)
{
    const Moneda totales[] = {m.totalEfectivo, m.totalTarjeta, m.totalOtros, m.totalCheque};
    QString prefijo = QStringLiteral("Su pago: ");
    if (m.leyendaEfectivo.trimmed().isEmpty() && m.leyendaTarjeta.trimmed().isEmpty() &&
        m.leyendaOtros.trimmed().isEmpty() && m.leyendaCheque.trimmed().isEmpty())
        prefijo.clear();
    QString leyenda = leyendaConfigurada.trimmed();
    if (!leyenda.isEmpty()) {
        if (totales[0] + totales[1] + totales[2] + totales[3] == Moneda())
            prefijo.clear();
        else
            leyenda = QStringLiteral("                      -> (") + leyenda + QLatin1Char(')');
    }
    // Only the decimals needed, the system's separator, no thousands separator.
    auto importe = [](const Moneda &v) { return v == Moneda() ? QString() : v.Texto(-1, false); };
    const QString valor = prefijo + m.leyendaEfectivo + u' ' + importe(totales[0]) + u' ' + m.leyendaTarjeta +
                          u' ' + importe(totales[1]) + u' ' + m.leyendaOtros + u' ' + importe(totales[2]) +
                          u' ' + m.leyendaCheque + u' ' + importe(totales[3]) + leyenda;
    return AsignacionFormula(QStringLiteral("PieDePagina"), QStringLiteral(" = "), valor);
}
