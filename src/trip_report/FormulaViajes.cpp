#include "FormulaViajes.h"

#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "Formatos.h"
#include "Globales.h"
#include "SelectionFormula.h"
#include "SqlBuilders.h"
#include "Utilidades.h"

#include <QLocale>
#include <cmath>
#include <optional>

DefinicionListado DefinicionDelListado(int tipoListado)
{
    static const QString viajesVJ = QStringLiteral("{mv_viajes.tc}= 'VJ'");
    switch (tipoListado) {
    case TipoListado::Resumido:
        return {QStringLiteral("Rutabel_RESUMIDO"), QStringLiteral("mv_viajes"), viajesVJ};
    case TipoListado::Detallado:
        return {QStringLiteral("Rutabel_DETALLADO"), QStringLiteral("mv_viajes"), viajesVJ};
    case TipoListado::Consolidado:
        return {QStringLiteral("Rutabel_CONSOLIDADO"), QStringLiteral("mv_viajes"), viajesVJ};
    case TipoListado::DetalleCobranza:
        return {QStringLiteral("Rutabel_DETALLADOCOB"), QStringLiteral("mv_viajes"), viajesVJ};
    case TipoListado::KgPorChofer:
        return {QStringLiteral("V_MV_VIAJE_CHOFER"), QStringLiteral("V_MV_CPTE"),
                QStringLiteral("{V_MV_CPTE.tc}= 'RM'")};
    case TipoListado::ClienteChofer:
        return {QStringLiteral("Rutabel_CLIENTE_CHOFER"), QStringLiteral("AUX_VIAJES_CHOFER"), QString()};
    default:
        // Nothing chosen: no report name, the terms of the summary list.
        return {QString(), QStringLiteral("mv_viajes"), viajesVJ};
    }
}

QString ValorFormula(const QString &valor)
{
    QString v = valor;
    return v.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString FormatoCeros(const QString &texto, int digitos)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return texto.trimmed();
    bool ok = false;
    qlonglong n = t.toLongLong(&ok);
    if (!ok) {
        double d = t.toDouble(&ok);
        if (!ok)
            d = QLocale().toDouble(t, &ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e17)
            return texto;
        n = qRound64(d);
    }
    const QString cifras = QString::number(n < 0 ? -n : n).rightJustified(digitos, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + cifras : cifras;
}

namespace
{

QString TextoSQL(const QString &v)
{
    return gConexion.ValorSQL(v, QStringLiteral("'"));
}

// "(campo >= a AND campo <= b)", "campo >= a", "campo <= b" or empty.
QString Rango(const QString &campo, const QString &desde, const QString &hasta,
              const QString &hastaOperador = QStringLiteral("<="))
{
    if (!desde.isEmpty() && !hasta.isEmpty())
        return QStringLiteral("(%1 >= %2 AND %1 %4 %3)").arg(campo, desde, hasta, hastaOperador);
    if (!desde.isEmpty())
        return QStringLiteral("%1 >= %2").arg(campo, desde);
    if (!hasta.isEmpty())
        return QStringLiteral("%1 %3 %2").arg(campo, hasta, hastaOperador);
    return QString();
}

// " (campo = 'a' OR campo = 'b')" from a comma-separated list, or empty when the list is empty.
QString TerminoLista(const QString &texto, const QString &campo)
{
    QStringList partes;
    DivideTexto(texto.trimmed(), QStringLiteral(","), partes);
    if (partes.size() <= 1)
        return QString();
    // The last element is the empty one the split leaves; blanks after a comma are kept as typed.
    for (int i = 0; i + 1 < partes.size(); ++i) {
        if (!partes[i].trimmed().isEmpty())
            partes[i] = gUtilidades.FormatoCodigo(partes[i], 4);
    }
    return QStringLiteral(" (") +
           ArmaCondicionLista(campo, QStringLiteral(" = "), partes, QStringLiteral(" OR "),
                              QStringLiteral("'"), false, true) +
           QStringLiteral(")");
}

} // namespace

QString ArmaFiltroSQL(const FiltrosViaje &f, const std::function<QString(const QDate &)> &literalFecha)
{
    if (f.tipoListado != TipoListado::KgPorChofer && f.tipoListado != TipoListado::ClienteChofer)
        return QString();

    auto fecha = [&](const QString &texto) -> QString {
        if (texto.isEmpty())
            return QString();
        if (const auto d = ParseFecha(texto))
            return literalFecha(*d);
        return TextoSQL(texto);
    };
    // The last day counts whole, also for documents stamped with a time of day: "up to the to-date"
    // is "before the start of the next day", as the report's own date terms compare.
    QString hastaOperador = QStringLiteral("<=");
    QString hasta = fecha(f.fechaHasta);
    if (const auto d = f.fechaHasta.isEmpty() ? std::nullopt : ParseFecha(f.fechaHasta)) {
        hastaOperador = QStringLiteral("<");
        hasta = literalFecha(d->addDays(1));
    }
    auto chofer = [](const QString &codigo) -> QString {
        return codigo.isEmpty() ? QString() : TextoSQL(gUtilidades.FormatoCodigo(codigo, 4));
    };

    const QString parteFecha = Rango(QStringLiteral("FECHA"), fecha(f.fechaDesde), hasta, hastaOperador);
    const QString parteChofer = Rango(QStringLiteral("CHOFER"), chofer(f.choferDesde), chofer(f.choferHasta));
    if (parteFecha.isEmpty())
        return parteChofer;
    if (parteChofer.isEmpty())
        return parteFecha;
    return parteFecha + QStringLiteral(" AND ") + parteChofer;
}

QString ArmaFiltroSQL(const FiltrosViaje &f)
{
    return ArmaFiltroSQL(f, [](const QDate &d) { return gConexion.LiteralFecha(d); });
}

QString ArmaFormulaSeleccion(const FiltrosViaje &f, const QString &claveEstacion)
{
    const DefinicionListado def = DefinicionDelListado(f.tipoListado);
    const QString &tabla = def.tablaTerminos;
    QString formula = def.primerTermino;

    if (f.tipoListado == TipoListado::DetalleCobranza) {
        // Appended as it stands: the term carries its own connector.
        if (f.soloImpagos)
            formula += QStringLiteral(" and {VE_CPTES_SALDOS.PAGO}=0");
        const QString cvta = TerminoLista(f.cvta, QStringLiteral(" {V_MV_Cpte.IdCond_Cpra_Vta}"));
        if (!cvta.isEmpty())
            AgregaTermino(formula, cvta);
        const QString cptes = TerminoLista(f.cptes, QStringLiteral(" {V_MV_Cpte.tc}"));
        if (!cptes.isEmpty())
            AgregaTermino(formula, cptes);
    }

    auto codigo = [](const QString &v) { return ValorFormula(gUtilidades.FormatoCodigo(v, 4)); };

    if (!f.choferDesde.isEmpty())
        AgregaTermino(formula, QStringLiteral(" {%1.chofer} >= '%2'").arg(tabla, codigo(f.choferDesde)));
    if (!f.choferHasta.isEmpty())
        AgregaTermino(formula, QStringLiteral(" {%1.chofer} <= '%2'").arg(tabla, codigo(f.choferHasta)));

    if (f.tipoListado != TipoListado::KgPorChofer) {
        if (!f.vehiculoDesde.isEmpty())
            AgregaTermino(formula,
                          QStringLiteral(" {mv_viajes.Vehiculo} >= '%1'").arg(codigo(f.vehiculoDesde)));
        if (!f.vehiculoHasta.isEmpty())
            AgregaTermino(formula,
                          QStringLiteral(" {mv_viajes.Vehiculo} <= '%1'").arg(codigo(f.vehiculoHasta)));
    }

    // A date that cannot be read leaves its term out, as a failing step of the run is passed over.
    auto termFecha = [&](const QString &fecha, const char *operador) {
        if (fecha.isEmpty())
            return;
        try {
            const QString literal = gUtilidades.FechaFormula(fecha);
            AgregaTermino(formula,
                          QStringLiteral(" {%1.fecha} %2 %3").arg(tabla, QLatin1String(operador), literal));
        } catch (const ErrorSistema &) {
        }
    };
    termFecha(f.fechaDesde, ">=");
    termFecha(f.fechaHasta, "<=");

    if (f.tipoListado != TipoListado::KgPorChofer && !f.sucursal.isEmpty() && !f.numero.isEmpty() &&
        !f.letra.isEmpty()) {
        const QString id = FormatoCeros(f.sucursal, 4) + FormatoCeros(f.numero, 8) + f.letra;
        AgregaTermino(formula, QStringLiteral(" {mv_viajes.idCOMPROBANTE} = '%1'").arg(ValorFormula(id)));
    }

    if (f.tipoListado == TipoListado::KgPorChofer)
        AgregaTermino(
            formula,
            QStringLiteral(" {MV_VIAJES_TROPA_AUX.usuario} = '%1'").arg(ValorFormula(claveEstacion)));
    else if (f.tipoListado == TipoListado::ClienteChofer)
        AgregaTermino(formula,
                      QStringLiteral(" {AUX_VIAJES_CHOFER.usuario} = '%1'").arg(ValorFormula(claveEstacion)));

    return formula;
}

namespace
{

// "Chofer 0002", "Choferes 0001 a 0004", "Choferes desde 0001", "Choferes hasta 0004" or empty.
QString RangoImpreso(const QString &uno, const QString &varios, const QString &desde, const QString &hasta)
{
    const QString d = desde.trimmed();
    const QString h = hasta.trimmed();
    if (!d.isEmpty() && !h.isEmpty())
        return d.compare(h, Qt::CaseInsensitive) == 0 ? uno + u' ' + d
                                                      : varios + u' ' + d + QStringLiteral(" a ") + h;
    if (!d.isEmpty())
        return varios + QStringLiteral(" desde ") + d;
    if (!h.isEmpty())
        return varios + QStringLiteral(" hasta ") + h;
    return QString();
}

// The codes of a comma-separated list that the formula compares, joined with ", ".
QString ListaImpresa(const QString &uno, const QString &varios, const QString &texto)
{
    QStringList codigos;
    for (const QString &c : texto.split(QLatin1Char(',')))
        if (!c.trimmed().isEmpty())
            codigos << c.trimmed();
    if (codigos.isEmpty())
        return QString();
    return (codigos.size() == 1 ? uno : varios) + u' ' + codigos.join(QStringLiteral(", "));
}

// A date of the period as the lists print dates (dd/mm/aaaa); empty for one the formula leaves out.
QString FechaImpresa(const QString &texto)
{
    if (texto.isEmpty())
        return QString();
    const std::optional<QDate> d = ParseFecha(texto);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

QString TextoPeriodo(const FiltrosViaje &f)
{
    const QString desde = FechaImpresa(f.fechaDesde);
    const QString hasta = FechaImpresa(f.fechaHasta);
    QStringList partes;
    if (!desde.isEmpty())
        partes << QStringLiteral("Desde ") + desde;
    if (!hasta.isEmpty())
        partes << QStringLiteral("Hasta ") + hasta;
    return partes.isEmpty() ? QStringLiteral("Todas las fechas") : partes.join(u' ');
}

QString TextoFiltros(const FiltrosViaje &f)
{
    QStringList partes;
    partes << RangoImpreso(QStringLiteral("Chofer"), QStringLiteral("Choferes"), f.choferDesde,
                           f.choferHasta);
    if (f.tipoListado != TipoListado::KgPorChofer) {
        partes << RangoImpreso(QString::fromUtf8("Vehículo"), QString::fromUtf8("Vehículos"), f.vehiculoDesde,
                               f.vehiculoHasta);
        if (!f.sucursal.isEmpty() && !f.numero.isEmpty() && !f.letra.isEmpty())
            partes << QStringLiteral("Viaje ") + FormatoCeros(f.sucursal, 4) + u'-' +
                          FormatoCeros(f.numero, 8) + u'-' + f.letra;
    }
    if (f.tipoListado == TipoListado::DetalleCobranza) {
        partes << ListaImpresa(QString::fromUtf8("Condición de venta"),
                               QStringLiteral("Condiciones de venta"), f.cvta);
        partes << ListaImpresa(QStringLiteral("Comprobante"), QStringLiteral("Comprobantes"), f.cptes);
        if (f.soloImpagos)
            partes << QStringLiteral("Solo impagos");
    }
    partes.removeAll(QString());
    return partes.isEmpty() ? QString() : QStringLiteral("Filtros: ") + partes.join(QStringLiteral("; "));
}

QStringList ArmaFormulasFiltros(const FiltrosViaje &f)
{
    // As the company headings: the engine reads a value up to its last quote.
    return {QStringLiteral("Periodo = '") + TextoPeriodo(f) + u'\'',
            QStringLiteral("Filtros = '") + TextoFiltros(f) + u'\''};
}

QStringList ArmaFormulasEncabezado(const QString &nombre, const QString &calle, const QString &numero,
                                   const QString &piso, const QString &localidad)
{
    // The engine reads a formula value up to its last quote, so these go in as they are.
    return {QStringLiteral("NombreEmpresa = '") + nombre + QLatin1Char('\''),
            QStringLiteral("Direccion = '") + calle + QLatin1Char(' ') + numero + QLatin1Char(' ') + piso +
                QLatin1Char('\''),
            QStringLiteral("Localidad = '") + localidad + QLatin1Char('\'')};
}

QString PrimerDiaDelMes(const QDate &hoy)
{
    return QStringLiteral("01/%1/%2").arg(hoy.month()).arg(hoy.year() % 100, 2, 10, QLatin1Char('0'));
}
