#pragma once

#include "Moneda.h"

#include <QColor>
#include <QString>

// ---------------------------------------------------------------------------------------------------
// Global settings of the suite's shared code, loaded once per run by CargarVariablesGlobales from
// TA_CONFIGURACION and the user's row of ta_usuarios (and by DatosEmpresa / RegistrarIngreso where
// noted). Written there only; read anywhere.
// ---------------------------------------------------------------------------------------------------

// Configuration table on the main database used by Cfg, CfgAux and GrabaDfg.
extern QString gTablaConfiguracion;

extern bool gMostrarStockenConsultas;         // "MostrarStockenConsultas"
extern QString gTituloClientes;               // "TituloClientes"
extern QString gTituloProveedores;            // "TituloProveedores"
extern QString gRutaDocTareas;                // program folder + "SVDOCTareas.slv"
extern bool gExigeClaveConsultaLikeArticulos; // "EXIGECLAVECONSULTALIKEARTICULOS"
extern bool gUsaConsultaLike;                 // "UsaConsultaLike"
extern QString gCantidadDecimales;            // "CantidadDecimales" (text as stored; " " when missing)
extern bool gConfidencialidad;                // "SS_CONFIDENCIALIDAD"
extern bool gUsaMultilesMonedas;              // "UsaMultilesMonedas"
extern bool gUsaFacturaProforma;              // "UsaFacturaProforma", then the user's verproforma
extern bool gUsaCCosto;                       // "USACCOSTO"
extern bool gUsaStkStockUdKg;                 // "USA_STK_STOCK_UDKG"
extern QString gUNegocio;                     // the user's business unit; "   1" by default
extern QString gClasePUsa;                    // the user's price classes, commas removed
extern QString gUnidadMedidaM3;               // "UNIDADDEMEDIDA_M3"
extern QString gUnidadMedidaBL;               // "UNIDADDEMEDIDA_BL"
extern QString gUnidadMedidaKG;               // "UNIDADDEMEDIDA_KG"
extern qint16 gPeriodo;                       // "PERIODO"
extern bool gRazonSocialPorUneg;              // "RazonSocialPorUneg"
extern bool gValidaCodigoBarra;               // "VALIDACODIGOBARRA"
extern bool gConfigCargada;                   // the settings load got past "VALIDACODIGOBARRA"
// gColorFondo / gColorLetra ("CFondo" / "CLetra") live with the start-up values in Globales.h.
extern bool gModuloOrdenDeTrabajo;            // "ModuloOrdenDeTrabajo" (true unless "NO")
extern bool gVModificaCPrecio;                // "V_ModificaCPrecio"
extern bool gCModificaCPrecio;                // "C_ModificaCPrecio"
extern bool gMaderera;                        // "MADERERA": timber trade
extern QString gMadTiras;                     // "MAD_TIRAS"
extern QString gMadP2;                        // "MAD_P2"
extern QString gMadML;                        // "MAD_ML"
extern QString gMadM2;                        // "MAD_M2"
extern QString gMadHojas;                     // "MAD_HOJAS"
extern QString gMadMLP2;                      // "MAD_ML_P2"
extern QString gMadM2P2;                      // "MAD_M2_P2"
extern QString gMadMLM2;                      // "MAD_ML_M2"
extern QString gCuentaCtroDist;               // "CuentaCtroDist"
extern Moneda gMaxDto;                        // "MaxDto"
extern Moneda gMaxDtoProforma;                // "MaxDtoProforma"
extern bool gPideClaveStockNeg;               // "PideClave_StockNeg"
extern bool gPideClaveMarkUpBase;             // "PideClave_MarkUpBase"
extern bool gPideClaveLimiteCredito;          // "PideClave_LimiteCredito"
extern bool gBloqueoActivo;                   // "SS_BloqueoActivo"
extern bool gUtilizarFechaDia;                // "UTILIZARFECHADIA"
extern bool gAsignacionAutomaticaDeLoteING;   // "AsignacionAutomaticaDeLoteING"
extern bool gAsignacionAutomaticaDeLoteINGOP; // "AsignacionAutomaticaDeLoteINGOP"
extern qint16 gCondIvaEmpresa;                // company VAT condition as a number (1 at least)
extern QString gCondicionIva;                 // VAT condition found by the last DatosEmpresa
extern QString gTopDefault;                   // "Top_Default"; "1000" when blank
extern qint32 gIdControlAcceso;               // id of this run's row of Control_Acceso

// Every value above back to what it is when the program starts (tests start each case from there).
void ReiniciaGlobalesConfiguracion();

// Colours are stored in the suite as Windows colour values (0x00BBGGRR).
QColor ColorDesdeValorWindows(qint64 valor);
qint32 ValorWindowsDeColor(const QColor &color);
