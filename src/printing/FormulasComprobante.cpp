/*
 * Builds what a document print hands the report engine: formula assignments carrying company
 * texts, and the selection formula, sort and form file for one document chosen by its type.
 * ListaFormulasComprobante and the Textos helpers return "name = 'value'" strings, or per-copy
 * slots of them. SeleccionPorTipo fills a SeleccionComprobante in place through SeleccionDeTipo,
 * which runs one branch for the type code. That branch calls the caller's ElegirReporte to turn a
 * form name into a file. Every value placed between quotes goes through Quote first.
 */
#include "FormulasComprobante.h"

#include "ComparaTextos.h"
#include "Moneda.h"
#include "SelectionFormula.h"
#include "TiposComprobante.h"
#include "Utilidades.h"

namespace
{

// Doubles each apostrophe so a value cannot close the quoted literal: "O'Brien" becomes
// "O''Brien".
QString Quote(const QString &valor)
{
    return QString(valor).replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace

// `igual` is used as given, so the spacing varies by caller: ("Localidad", "= ", "X") gives
// "Localidad= 'X'".
QString AsignacionFormula(const QString &nombre, const QString &igual, const QString &valor)
{
    return nombre + igual + QLatin1Char('\'') + Quote(valor) + QLatin1Char('\'');
}

QStringList ListaFormulasComprobante(const QString &tc, const QString &reporte, bool esStock,
                                     const EmpresaComprobante &empresa, const QString &condicionIva,
                                     const QString &localidad, const QString &codigoPostal,
                                     const QString &telefono, const QStringList &formulasLlamador,
                                     const QString &pieDePagina)
{
    QStringList lista;
    // Internal receipts ("IR") and stock documents get none of the company header formulas.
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
    // The tax condition and tax ID are left out for these forms and types, and for stock.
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
    // The list always ends with an empty entry, after the caller's formulas and the footer.
    lista << QString();
    return lista;
}

namespace
{

// The selection of one document by its type: the terms each family of types adds, its sort and its
// forms. Terms and values reach the engine's selection quoted: a quote in a value is doubled.
class SeleccionDeTipo
{
public:
    // Members are set in declaration order. tipoLetra joins the untrimmed type with the
    // identifier's thirteenth character: tc "FC" and id "000200000015A" give "FC-A".
    SeleccionDeTipo(SeleccionComprobante &seleccion, ElegirReporte elegir)
        : s(seleccion), elegir(elegir), t(s.tc.trimmed()), tc4(gUtilidades.FormatoCodigo(s.tc, 4)),
          id(s.idComprobante.trimmed()), tipoLetra(s.tc + QLatin1Char('-') + s.idComprobante.mid(12, 1)),
          rep(s.reporte.trimmed()), retencion(EsClaveDeRetencion(rep))
    {
        // The branches write listaOrden[0] and replace copy files, so both lists get their minimum
        // size before any branch runs.
        if (s.listaOrden.isEmpty())
            s.listaOrden << QString();
        // With fewer than four copy files, the list is replaced by four empty ones and any it had
        // are dropped.
        if (s.archivosCopia.size() < 4)
            s.archivosCopia = QStringList(4, QString());
    }

    void Arma()
    {
        // A stock print does not skip the type chain below: that chain still runs and may add
        // terms and call Elige again, replacing the form Stock chose.
        if (s.esStock)
            Stock();
        // Only the first branch that matches runs. A type that matches none adds no term and
        // chooses no form, so eligioReporte keeps the value the caller gave.
        if (EsComprobanteDeVentas(t) || EsTipoElectronico(t))
            Ventas();
        else if (Igual(t, "OP"))
            OrdenDeProduccion();
        else if (Igual(t, "PE")) {
            s.listaOrden[0] = QString();
            Elige(QStringLiteral("ParteConsumoPE"));
        } else if (Igual(t, "IR"))
            IngresoDeMercaderia();
        else if (EsUnoDe(t, {"PEC", "PECO", "PEBA", "PEBR"}))
            Comanda();
        else if (Igual(t, "T3"))
            Terceros();
        else if (Igual(t, "LQ")) {
            // LQ replaces the whole selection rather than adding a term, and selects the
            // document's rows of type OT.
            s.formulaSeleccion = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) +
                                 QStringLiteral("' AND {V_MV_CPTE.TC} = 'OT'");
            Elige(QStringLiteral("RP_Liq_Com"), s.claveEstacion);
        } else if (EsStock(t)) {
            // STK5CLIENTE chooses no form here; every other stock type uses its type-and-letter
            // form.
            if (!Igual(rep, "STK5CLIENTE"))
                Elige(tipoLetra);
        } else if (Igual(t, "OPG"))
            OrdenDePago();
        else if (EsUnoDe(t, {"PG", "PGFP"}))
            Pago();
        else if (EsRecibo(t))
            Recibo();
        else if (Igual(t, "AutOt"))
            AutorizacionDeOrden();
        else if (EsCompra(t) || EsOrdenDeCompra(t) || Igual(t, "LQCO")) {
            // Purchases select on the C_MV_CPTE view by the trimmed type, not the four-character
            // code.
            Termino(QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) +
                    QStringLiteral("' AND {C_MV_CPTE.TC} = '") + Quote(t) + u'\'');
            Elige(tipoLetra);
        }
    }

private:
    // Stores the file the callback returns for the form name, and passes it the copy list and
    // `idc`; also marks that a form was chosen.
    void Elige(const QString &nombre, const QString &usuario = QString(), const QString &idc = QString())
    {
        s.archivoReporte = elegir(nombre, usuario, s.archivosCopia, idc);
        s.eligioReporte = true;
    }

    void Termino(const QString &x) { AgregaTermino(s.formulaSeleccion, x); }

    // The station's buffer rows: without the document filter, every document of the type the station
    // prepared, and never another station's.
    QString TerminoEstacion() const
    {
        return QStringLiteral("{Aux_MV_CPte.USUARIO} = '") + Quote(s.identidadEstacion) + u'\'';
    }

    // The document among the station's buffer rows.
    QString TerminoDocumento() const
    {
        // idComplemento goes in unquoted, compared as a number, while the identifier and the
        // station are quoted.
        return QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) +
               QStringLiteral("' AND {V_MV_CPTE.IDCOMPLEMENTO} = ") + s.idComplemento +
               QStringLiteral(" AND ") + TerminoEstacion();
    }

    void Stock()
    {
        Termino(QStringLiteral(" {V_MV_STOCK.TC} = '") + Quote(s.tc) + u'\'');
        if (!s.sinFiltroComprobante)
            Termino(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + Quote(id) + QStringLiteral("' "));
        s.listaOrden[0] = QString();
        Elige(QStringLiteral("STK5"));
    }

    // Sales documents; "OT2" prints the second form of every copy.
    void Ventas()
    {
        Termino(QStringLiteral(" {V_MV_CPTE.TC} = '") + Quote(tc4) + u'\'');
        // With the filter off, every row of the type that this station prepared; otherwise the one
        // document among the station's rows.
        Termino(s.sinFiltroComprobante ? TerminoEstacion() : TerminoDocumento());
        Elige(tipoLetra, QString(), id);
        if (Igual(rep, "OT2")) {
            // Swaps the last four characters for "2.rpt": "FC-A.rpt" becomes "FC-A2.rpt". This
            // applies to the main form and to each copy.
            auto a2 = [](const QString &r) { return r.left(r.size() - 4) + QStringLiteral("2.rpt"); };
            s.archivoReporte = a2(s.archivoReporte);
            for (QString &a : s.archivosCopia)
                a = a2(a);
        }
    }

    void OrdenDeProduccion()
    {
        Termino(QStringLiteral(" {V_MV_CPTE.TC} = '") + Quote(tc4) + u'\'');
        if (!s.sinFiltroComprobante)
            Termino(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) + QStringLiteral("' "));
        // Production orders are sorted by the inputs' Id and print with the type-and-letter form.
        s.listaOrden[0] = QStringLiteral("+{V_Mv_CpteInsumos.Id}");
        Elige(tipoLetra);
    }

    void IngresoDeMercaderia()
    {
        Termino(QStringLiteral(" {V_MV_STOCK.TC} = 'IR'"));
        if (!s.sinFiltroComprobante)
            Termino(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + Quote(id) + QStringLiteral("' "));
        s.listaOrden[0] = QString();
        Elige(QStringLiteral("IR-OC"));
    }

    // An order's slip for the counter, the kitchen or either bar.
    void Comanda()
    {
        // All four slip types select the order's rows of type PE; only the form chosen differs.
        Termino(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) +
                QStringLiteral("' AND {V_MV_CPTE.TC} = 'PE'"));
        Elige(Igual(t, "PEC")    ? QStringLiteral("COMANDA")
              : Igual(t, "PECO") ? QStringLiteral("COMANDA_COCINA")
              : Igual(t, "PEBA") ? QStringLiteral("COMANDA_BAR")
                                 : QStringLiteral("COMANDA_BAR2"));
    }

    void Terceros()
    {
        // With the filter off, the caller's selection is left as it was.
        if (!s.sinFiltroComprobante)
            s.formulaSeleccion = QStringLiteral("({v_mv_cpte.tc} = 'OT') and (") +
                                 QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) +
                                 QStringLiteral("' ") + QStringLiteral(")");
        Elige(QStringLiteral("RP_MV_3ros"), s.claveEstacion);
    }

    // A payment order, or one of its withholding certificates (the report the key names).
    void OrdenDePago()
    {
        // Drops any selection the caller passed, so only the terms below apply.
        s.formulaSeleccion.clear();
        Termino(QStringLiteral("{V_MV_CPTE.TC} = '") + Quote(tc4) + u'\'');
        const QString estacion = QStringLiteral("{AUX_MV_CPTE.USUARIO} = '") + Quote(s.claveEstacion) + u'\'';
        if (!s.sinFiltroComprobante) {
            // A withholding certificate selects the document without the station term. The payment
            // order itself also requires the station's key.
            if (retencion)
                Termino(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) + u'\'');
            else
                Termino(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) + u'\'' +
                        QStringLiteral(" and ") + estacion);
        } else if (!retencion) {
            // The payment orders the station prepared, never another station's.
            Termino(estacion);
        }
        if (!retencion)
            Elige(tipoLetra);
        else
            s.archivoReporte = s.reporte;
    }

    // A payment's settlement from the buffer, or one of its withholding certificates.
    void Pago()
    {
        s.formulaSeleccion.clear();
        // The settlement reads the buffer table directly and is always limited to the station's
        // key, whether or not the document filter is on.
        if (!retencion) {
            Termino(QStringLiteral("{AUX_MV_CPTE.TC} = '") + Quote(tc4) + u'\'');
            Termino(QStringLiteral("{AUX_MV_CPTE.USUARIO} = '") + Quote(s.claveEstacion) + u'\'');
            if (!s.sinFiltroComprobante)
                Termino(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) +
                        QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + s.idComplemento);
            Elige(QStringLiteral("LiqOPG"));
            return;
        }
        Termino(QStringLiteral("{V_MV_CPTE.TC} = '") + Quote(tc4) + u'\'');
        if (!s.sinFiltroComprobante)
            Termino(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) + u'\'');
        s.archivoReporte = s.reporte;
    }

    void Recibo()
    {
        Termino(QStringLiteral(" {AUX_MV_CPTE.TC} = '") + Quote(tc4) + u'\'');
        // Receipts always select the one document, even with the document filter off.
        Termino(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + Quote(id) +
                QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + s.idComplemento);
        Termino(QStringLiteral(" {AUX_MV_CPTE.USUARIO} = '") + Quote(s.claveEstacion) + u'\'');
        // Replaces the whole sort list with one empty entry, dropping any later ones.
        s.listaOrden = QStringList{QString()};
        Elige(tipoLetra);
    }

    // A work order's authorization: one form for every copy.
    void AutorizacionDeOrden()
    {
        Termino(QStringLiteral(" {V_MV_CPTE.TC} = '") +
                Quote(gUtilidades.FormatoCodigo(QStringLiteral("OT"), 4)) + u'\'');
        Termino(s.sinFiltroComprobante ? TerminoEstacion() : TerminoDocumento());
        s.listaOrden[0] = QStringLiteral("+{Aux_Mv_Cpte.ID}");
        Elige(QStringLiteral("AutOT"));
        // Runs after Elige so that every one of the four copies uses the chosen file.
        s.archivosCopia = QStringList(4, s.archivoReporte);
    }

    SeleccionComprobante &s;
    ElegirReporte elegir;
    const QString t, tc4, id, tipoLetra, rep;
    const bool retencion;
};

} // namespace

void SeleccionPorTipo(SeleccionComprobante &s, ElegirReporte elegir)
{
    SeleccionDeTipo(s, elegir).Arma();
}

QString EtiquetaCopia(int copia)
{
    // Zero and negative copy numbers count as the original; any copy from 3 up is TRIPLICADO.
    if (copia <= 1)
        return QStringLiteral("ORIGINAL");
    if (copia == 2)
        return QStringLiteral("DUPLICADO");
    return QStringLiteral("TRIPLICADO");
}

TextosImpresion TextosElectronico(const EmpresaComprobante &empresa, const QString &etiqueta)
{
    TextosImpresion t;
    // Electronic documents reuse the form's slots: Localidad carries gross income, Direccion the
    // start of activities, and CodigoPostal the copy label followed by one space.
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
    // Only slot 3 is set; the others keep TextosImpresion's defaults.
    t.formulas[3] = AsignacionFormula(QStringLiteral("Encabezado"), QStringLiteral(" = "), etiqueta);
    return t;
}

TextosImpresion TextosT3LQ(const QString &nombreEmpresa, const QString &domicilio, const QString &localidad,
                           const QString &codigoPostal, const QString &telefono, bool esStock)
{
    TextosImpresion t;
    // Stock prints keep only the company name, under "Empresa" rather than "NombreEmpresa".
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
    // The second subreport slot stays empty.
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
    // The "Su pago: " prefix is dropped when all four payment legends are blank.
    if (m.leyendaEfectivo.trimmed().isEmpty() && m.leyendaTarjeta.trimmed().isEmpty() &&
        m.leyendaOtros.trimmed().isEmpty() && m.leyendaCheque.trimmed().isEmpty())
        prefijo.clear();
    QString leyenda = leyendaConfigurada.trimmed();
    if (!leyenda.isEmpty()) {
        // With a configured legend and no payment totals, the prefix goes and the legend appears
        // bare. With totals, the legend follows an arrow in parentheses.
        if (totales[0] + totales[1] + totales[2] + totales[3] == Moneda())
            prefijo.clear();
        else
            leyenda = QStringLiteral("                      -> (") + leyenda + QLatin1Char(')');
    }
    // Only the decimals needed, the system's separator, no thousands separator.
    auto importe = [](const Moneda &v) { return v == Moneda() ? QString() : v.Texto(-1, false); };
    // Each legend and amount is followed by one space even when blank, and a zero amount prints
    // blank. So a sole "Efectivo" legend with cash gives "Su pago: Efectivo", the amount, and six
    // trailing spaces.
    const QString valor = prefijo + m.leyendaEfectivo + u' ' + importe(totales[0]) + u' ' + m.leyendaTarjeta +
                          u' ' + importe(totales[1]) + u' ' + m.leyendaOtros + u' ' + importe(totales[2]) +
                          u' ' + m.leyendaCheque + u' ' + importe(totales[3]) + leyenda;
    return AsignacionFormula(QStringLiteral("PieDePagina"), QStringLiteral(" = "), valor);
}
