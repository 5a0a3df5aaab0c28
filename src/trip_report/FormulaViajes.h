#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Texts that one trip-report run hands to the report engine and to the work tables: the SQL filter of
// the date and driver ranges, the selection formula and the three header formulas. They depend only on
// the filter values, so the window reads its boxes into FiltrosViaje and the tests call these directly.

// The list types, as the index of the option button "Tipo de Listado".
namespace TipoListado
{
constexpr int Ninguno = -1; // no option set: no report name, otherwise like Resumido
constexpr int Resumido = 0;
constexpr int Detallado = 1;
constexpr int Consolidado = 2;
constexpr int DetalleCobranza = 3;
constexpr int KgPorChofer = 4;
constexpr int ClienteChofer = 5;
} // namespace TipoListado

struct FiltrosViaje {
    QString fechaDesde; // as typed, dd/mm/yy
    QString fechaHasta;
    QString choferDesde;
    QString choferHasta;
    QString vehiculoDesde;
    QString vehiculoHasta;
    QString sucursal; // trip document: point of sale, number, letter
    QString numero;
    QString letra;
    QString cvta;  // comma-separated sales-condition codes
    QString cptes; // comma-separated document-type codes
    int tipoListado = TipoListado::Resumido;
    bool soloImpagos = false; // "Solo Cpte impagos"; only read for "Detalle de cobranza"
};

struct DefinicionListado {
    QString reporte;       // report name handed to the engine
    QString tablaTerminos; // table the driver and date terms name
    QString primerTermino; // first term of the selection formula (may be empty)
    QString tablaTrabajo;  // the station's work table the list reads (empty: none)
};

DefinicionListado DefinicionDelListado(int tipoListado);

// A condition of SQL Server's dialect and the values its markers take, in order.
struct FiltroSQLViaje {
    QString sql;
    QVariantList parametros;
};

// The date and driver condition the two list types with a work table hand to its fill; empty for the
// other list types. Dates are bound as dates, and the to-date counts whole ("FECHA < next day"), so
// documents stamped with a time of day on it are taken; a date text that cannot be read is bound as
// the typed text.
FiltroSQLViaje ArmaFiltroSQL(const FiltrosViaje &f);

// The selection formula of the run. Values between quotes have their quotes doubled.
QString ArmaFormulaSeleccion(const FiltrosViaje &f, const QString &claveEstacion);

// "NombreEmpresa = '...'", "Direccion = '...'", "Localidad = '...'", in that order, quotes doubled.
QStringList ArmaFormulasEncabezado(const QString &nombre, const QString &calle, const QString &numero,
                                   const QString &piso, const QString &localidad);

// What the run was asked for, as each list prints it under its title on every page, written from the
// same terms as the selection formula (TerminosDelListado), so a term the formula leaves out is not
// named: "Periodo = 'Desde dd/mm/aaaa Hasta dd/mm/aaaa'" and "Filtros = 'Filtros: ...'" (the driver,
// vehicle and trip ranges, the sales conditions, the document types and "Solo impagos" that apply to
// the list type; an empty value when none does, so the line takes no room). Quotes in the values are
// doubled, so the engine prints what was typed.
QStringList ArmaFormulasFiltros(const FiltrosViaje &f);
// The two values alone.
QString TextoPeriodo(const FiltrosViaje &f);
QString TextoFiltros(const FiltrosViaje &f);

// A value placed between single quotes in a formula, its quotes doubled.
QString ValorFormula(const QString &valor);

// A numeric text written with `digitos` digits ("0000"); a blank text stays blank and a text that is
// not a number stays as it is.
QString FormatoCeros(const QString &texto, int digitos);

// The default "Desde" trip date: "01/" + month without leading zero + "/" + two-digit year
// (17 March 2026 gives 01/3/26).
QString PrimerDiaDelMes(const QDate &hoy);
