#include "FormulaViajes.h"

#include "ErrorSistema.h"
#include "Formatos.h"
#include "Globales.h"
#include "SelectionFormula.h"
#include "SqlBuilders.h"
#include "TerminosViaje.h"
#include "Utilidades.h"

#include <QLocale>
#include <cmath>
#include <optional>

DefinicionListado DefinicionDelListado(int tipoListado)
{
    static const QString viajesVJ = QStringLiteral("{mv_viajes.tc}= 'VJ'");
    switch (tipoListado) {
    case TipoListado::Resumido:
        return {QStringLiteral("Rutabel_RESUMIDO"), QStringLiteral("mv_viajes"), viajesVJ, QString()};
    case TipoListado::Detallado:
        return {QStringLiteral("Rutabel_DETALLADO"), QStringLiteral("mv_viajes"), viajesVJ, QString()};
    case TipoListado::Consolidado:
        return {QStringLiteral("Rutabel_CONSOLIDADO"), QStringLiteral("mv_viajes"), viajesVJ, QString()};
    case TipoListado::DetalleCobranza:
        return {QStringLiteral("Rutabel_DETALLADOCOB"), QStringLiteral("mv_viajes"), viajesVJ, QString()};
    case TipoListado::KgPorChofer:
        return {QStringLiteral("V_MV_VIAJE_CHOFER"), QStringLiteral("V_MV_CPTE"),
                QStringLiteral("{V_MV_CPTE.tc}= 'RM'"), QStringLiteral("MV_VIAJES_TROPA_AUX")};
    case TipoListado::ClienteChofer:
        return {QStringLiteral("Rutabel_CLIENTE_CHOFER"), QStringLiteral("AUX_VIAJES_CHOFER"), QString(),
                QStringLiteral("AUX_VIAJES_CHOFER")};
    default:
        // Nothing chosen: no report name, the terms of the summary list.
        return {QString(), QStringLiteral("mv_viajes"), viajesVJ, QString()};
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

// Appends "(campo >= ? AND campo <op> ?)", "campo >= ?" or "campo <op> ?" for the ends given (an
// invalid QVariant is an end not given), joined to what the filter holds with " AND ".
void AgregaRango(FiltroSQLViaje &filtro, const QString &campo, const QVariant &desde, const QVariant &hasta,
                 const QString &operadorHasta)
{
    QString parte;
    if (desde.isValid() && hasta.isValid())
        parte = QStringLiteral("(%1 >= ? AND %1 %2 ?)").arg(campo, operadorHasta);
    else if (desde.isValid())
        parte = QStringLiteral("%1 >= ?").arg(campo);
    else if (hasta.isValid())
        parte = QStringLiteral("%1 %2 ?").arg(campo, operadorHasta);
    if (parte.isEmpty())
        return;
    if (!filtro.sql.isEmpty())
        filtro.sql += QStringLiteral(" AND ");
    filtro.sql += parte;
    for (const QVariant &v : {desde, hasta})
        if (v.isValid())
            filtro.parametros << v;
}

// " (campo = 'a' OR campo = 'b')" from a list's elements; blanks after a comma are kept as typed and
// an empty element after the first compares nothing.
QString TerminoLista(QStringList codigos, const QString &campo)
{
    for (QString &c : codigos) {
        if (!c.trimmed().isEmpty())
            c = gUtilidades.FormatoCodigo(c, 4);
    }
    return QStringLiteral(" (") +
           ArmaCondicionLista(campo, QStringLiteral(" = "), codigos, QStringLiteral(" OR "),
                              QStringLiteral("'"), false, true) +
           QStringLiteral(")");
}

} // namespace

FiltroSQLViaje ArmaFiltroSQL(const FiltrosViaje &f)
{
    FiltroSQLViaje filtro;
    if (DefinicionDelListado(f.tipoListado).tablaTrabajo.isEmpty())
        return filtro;
    // Of the run's conditions, the work tables' documents carry the date and the driver.
    const std::vector<TerminoViaje> terminos = TerminosDelListado(f);

    if (const TerminoViaje *t = BuscaTermino(terminos, ClaseTermino::Fechas)) {
        auto fecha = [](const QString &texto) -> QVariant {
            if (texto.isEmpty())
                return {};
            if (const auto d = ParseFecha(texto))
                return *d;
            return texto;
        };
        // The last day counts whole, also for documents stamped with a time of day: "up to the
        // to-date" is "before the start of the next day", as the report's own date terms compare.
        QVariant hasta = fecha(t->hasta);
        QString operadorHasta = QStringLiteral("<=");
        if (hasta.metaType().id() == QMetaType::QDate) {
            hasta = hasta.toDate().addDays(1);
            operadorHasta = QStringLiteral("<");
        }
        AgregaRango(filtro, QStringLiteral("FECHA"), fecha(t->desde), hasta, operadorHasta);
    }
    if (const TerminoViaje *t = BuscaTermino(terminos, ClaseTermino::Choferes)) {
        auto chofer = [](const QString &codigo) -> QVariant {
            return codigo.isEmpty() ? QVariant() : QVariant(gUtilidades.FormatoCodigo(codigo, 4));
        };
        AgregaRango(filtro, QStringLiteral("CHOFER"), chofer(t->desde), chofer(t->hasta),
                    QStringLiteral("<="));
    }
    return filtro;
}

QString ArmaFormulaSeleccion(const FiltrosViaje &f, const QString &claveEstacion)
{
    const DefinicionListado def = DefinicionDelListado(f.tipoListado);
    const QString &tabla = def.tablaTerminos;
    QString formula = def.primerTermino;

    // " campo >= valor" and " campo <= valor" for the ends of a range; an end whose value cannot be
    // written leaves its term out, as a failing step of the run is passed over.
    auto rango = [&](const QString &campo, const TerminoViaje &t, const auto &valor) {
        const std::pair<const QString *, QLatin1String> extremos[] = {{&t.desde, QLatin1String(">=")},
                                                                      {&t.hasta, QLatin1String("<=")}};
        for (const auto &[texto, operador] : extremos) {
            if (texto->isEmpty())
                continue;
            if (const std::optional<QString> v = valor(*texto))
                AgregaTermino(formula, QStringLiteral(" %1 %2 %3").arg(campo, operador, *v));
        }
    };
    auto codigo = [](const QString &v) -> std::optional<QString> {
        return u'\'' + ValorFormula(gUtilidades.FormatoCodigo(v, 4)) + u'\'';
    };
    auto fecha = [](const QString &v) -> std::optional<QString> {
        try {
            return gUtilidades.FechaFormula(v);
        } catch (const ErrorSistema &) {
            return std::nullopt;
        }
    };

    for (const TerminoViaje &t : TerminosDelListado(f)) {
        switch (t.clase) {
        case ClaseTermino::SoloImpagos:
            // Appended as it stands: the term carries its own connector.
            formula += QStringLiteral(" and {VE_CPTES_SALDOS.PAGO}=0");
            break;
        case ClaseTermino::CondicionesVenta:
            AgregaTermino(formula, TerminoLista(t.codigos, QStringLiteral(" {V_MV_Cpte.IdCond_Cpra_Vta}")));
            break;
        case ClaseTermino::Comprobantes:
            AgregaTermino(formula, TerminoLista(t.codigos, QStringLiteral(" {V_MV_Cpte.tc}")));
            break;
        case ClaseTermino::Choferes:
            rango(QStringLiteral("{%1.chofer}").arg(tabla), t, codigo);
            break;
        case ClaseTermino::Vehiculos:
            // Named on the trips also where the driver and date terms name a work table.
            rango(QStringLiteral("{mv_viajes.Vehiculo}"), t, codigo);
            break;
        case ClaseTermino::Fechas:
            rango(QStringLiteral("{%1.fecha}").arg(tabla), t, fecha);
            break;
        case ClaseTermino::Viaje:
            AgregaTermino(formula, QStringLiteral(" {mv_viajes.idCOMPROBANTE} = '%1'")
                                       .arg(ValorFormula(t.sucursal + t.numero + t.letra)));
            break;
        }
    }

    // The work table holds every station's rows; the run reads its own.
    if (!def.tablaTrabajo.isEmpty())
        AgregaTermino(
            formula,
            QStringLiteral(" {%1.usuario} = '%2'").arg(def.tablaTrabajo, ValorFormula(claveEstacion)));
    return formula;
}

namespace
{

// "Chofer 0002", "Choferes 0001 a 0004", "Choferes desde 0001", "Choferes hasta 0004" or empty.
QString RangoImpreso(const QString &uno, const QString &varios, const TerminoViaje &t)
{
    const QString d = t.desde.trimmed();
    const QString h = t.hasta.trimmed();
    if (!d.isEmpty() && !h.isEmpty())
        return d.compare(h, Qt::CaseInsensitive) == 0 ? uno + u' ' + d
                                                      : varios + u' ' + d + QStringLiteral(" a ") + h;
    if (!d.isEmpty())
        return varios + QStringLiteral(" desde ") + d;
    if (!h.isEmpty())
        return varios + QStringLiteral(" hasta ") + h;
    return QString();
}

// The codes of a list that the formula compares, joined with ", "; an empty element is no code.
QString ListaImpresa(const QString &uno, const QString &varios, const TerminoViaje &t)
{
    QStringList codigos;
    for (const QString &c : t.codigos)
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
    const std::vector<TerminoViaje> terminos = TerminosDelListado(f);
    const TerminoViaje *fechas = BuscaTermino(terminos, ClaseTermino::Fechas);
    const QString desde = fechas ? FechaImpresa(fechas->desde) : QString();
    const QString hasta = fechas ? FechaImpresa(fechas->hasta) : QString();
    QStringList partes;
    if (!desde.isEmpty())
        partes << QStringLiteral("Desde ") + desde;
    if (!hasta.isEmpty())
        partes << QStringLiteral("Hasta ") + hasta;
    return partes.isEmpty() ? QStringLiteral("Todas las fechas") : partes.join(u' ');
}

QString TextoFiltros(const FiltrosViaje &f)
{
    const std::vector<TerminoViaje> terminos = TerminosDelListado(f);
    QStringList partes;
    // The sheet names the ranges first and the collection's conditions last; the dates have a line
    // of their own.
    for (const ClaseTermino clase :
         {ClaseTermino::Choferes, ClaseTermino::Vehiculos, ClaseTermino::Viaje,
          ClaseTermino::CondicionesVenta, ClaseTermino::Comprobantes, ClaseTermino::SoloImpagos}) {
        const TerminoViaje *t = BuscaTermino(terminos, clase);
        if (!t)
            continue;
        switch (clase) {
        case ClaseTermino::Choferes:
            partes << RangoImpreso(QStringLiteral("Chofer"), QStringLiteral("Choferes"), *t);
            break;
        case ClaseTermino::Vehiculos:
            partes << RangoImpreso(QString::fromUtf8("Vehículo"), QString::fromUtf8("Vehículos"), *t);
            break;
        case ClaseTermino::Viaje:
            partes << QStringLiteral("Viaje ") + t->sucursal + u'-' + t->numero + u'-' + t->letra;
            break;
        case ClaseTermino::CondicionesVenta:
            partes << ListaImpresa(QString::fromUtf8("Condición de venta"),
                                   QStringLiteral("Condiciones de venta"), *t);
            break;
        case ClaseTermino::Comprobantes:
            partes << ListaImpresa(QStringLiteral("Comprobante"), QStringLiteral("Comprobantes"), *t);
            break;
        case ClaseTermino::SoloImpagos:
            partes << QStringLiteral("Solo impagos");
            break;
        case ClaseTermino::Fechas:
            break;
        }
    }
    partes.removeAll(QString());
    return partes.isEmpty() ? QString() : QStringLiteral("Filtros: ") + partes.join(QStringLiteral("; "));
}

QStringList ArmaFormulasFiltros(const FiltrosViaje &f)
{
    // The engine reads a doubled quote inside a value as one.
    return {QStringLiteral("Periodo = '") + ValorFormula(TextoPeriodo(f)) + u'\'',
            QStringLiteral("Filtros = '") + ValorFormula(TextoFiltros(f)) + u'\''};
}

QStringList ArmaFormulasEncabezado(const QString &nombre, const QString &calle, const QString &numero,
                                   const QString &piso, const QString &localidad)
{
    // The engine reads a doubled quote inside a value as one, so a name with a quote prints as it is.
    return {QStringLiteral("NombreEmpresa = '") + ValorFormula(nombre) + QLatin1Char('\''),
            QStringLiteral("Direccion = '") +
                ValorFormula(calle + QLatin1Char(' ') + numero + QLatin1Char(' ') + piso) + QLatin1Char('\''),
            QStringLiteral("Localidad = '") + ValorFormula(localidad) + QLatin1Char('\'')};
}

QString PrimerDiaDelMes(const QDate &hoy)
{
    return QStringLiteral("01/%1/%2").arg(hoy.month()).arg(hoy.year() % 100, 2, 10, QLatin1Char('0'));
}
