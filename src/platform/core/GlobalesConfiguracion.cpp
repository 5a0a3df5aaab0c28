/*
 * Holds the configuration globals with their start-up values, and converts between QColor and the
 * 0x00BBGGRR integers the suite stores. Every definition here has a matching reset line in
 * ReiniciaGlobalesConfiguracion. A global added to one list but not the other keeps its last value
 * between test cases.
 */
#include "GlobalesConfiguracion.h"

QString gTablaConfiguracion;

bool gMostrarStockenConsultas = false;
QString gTituloClientes;
QString gTituloProveedores;
QString gRutaDocTareas;
bool gExigeClaveConsultaLikeArticulos = false;
bool gUsaConsultaLike = false;
QString gCantidadDecimales;
bool gConfidencialidad = false;
bool gUsaMultilesMonedas = false;
bool gUsaFacturaProforma = false;
bool gUsaCCosto = false;
bool gUsaStkStockUdKg = false;
QString gUNegocio;
QString gClasePUsa;
QString gUnidadMedidaM3;
QString gUnidadMedidaBL;
QString gUnidadMedidaKG;
qint16 gPeriodo = 0;
bool gRazonSocialPorUneg = false;
bool gValidaCodigoBarra = false;
bool gConfigCargada = false;
bool gModuloOrdenDeTrabajo = false;
bool gVModificaCPrecio = false;
bool gCModificaCPrecio = false;
bool gMaderera = false;
QString gMadTiras;
QString gMadP2;
QString gMadML;
QString gMadM2;
QString gMadHojas;
QString gMadMLP2;
QString gMadM2P2;
QString gMadMLM2;
QString gCuentaCtroDist;
Moneda gMaxDto;
Moneda gMaxDtoProforma;
bool gPideClaveStockNeg = false;
bool gPideClaveMarkUpBase = false;
bool gPideClaveLimiteCredito = false;
bool gBloqueoActivo = false;
bool gUtilizarFechaDia = false;
bool gAsignacionAutomaticaDeLoteING = false;
bool gAsignacionAutomaticaDeLoteINGOP = false;
qint16 gCondIvaEmpresa = 0;
QString gCondicionIva;
QString gTopDefault;
qint32 gIdControlAcceso = 0;

// Each `= {}` value-initializes: bools become false, integers 0, strings empty and Moneda its
// default. So gConfigCargada is false again and the next load starts from nothing. gColorFondo and
// gColorLetra are reset by ReiniciaGlobales instead.
void ReiniciaGlobalesConfiguracion()
{
    gTablaConfiguracion = {};
    gMostrarStockenConsultas = {};
    gTituloClientes = {};
    gTituloProveedores = {};
    gRutaDocTareas = {};
    gExigeClaveConsultaLikeArticulos = {};
    gUsaConsultaLike = {};
    gCantidadDecimales = {};
    gConfidencialidad = {};
    gUsaMultilesMonedas = {};
    gUsaFacturaProforma = {};
    gUsaCCosto = {};
    gUsaStkStockUdKg = {};
    gUNegocio = {};
    gClasePUsa = {};
    gUnidadMedidaM3 = {};
    gUnidadMedidaBL = {};
    gUnidadMedidaKG = {};
    gPeriodo = {};
    gRazonSocialPorUneg = {};
    gValidaCodigoBarra = {};
    gConfigCargada = {};
    gModuloOrdenDeTrabajo = {};
    gVModificaCPrecio = {};
    gCModificaCPrecio = {};
    gMaderera = {};
    gMadTiras = {};
    gMadP2 = {};
    gMadML = {};
    gMadM2 = {};
    gMadHojas = {};
    gMadMLP2 = {};
    gMadM2P2 = {};
    gMadMLM2 = {};
    gCuentaCtroDist = {};
    gMaxDto = {};
    gMaxDtoProforma = {};
    gPideClaveStockNeg = {};
    gPideClaveMarkUpBase = {};
    gPideClaveLimiteCredito = {};
    gBloqueoActivo = {};
    gUtilizarFechaDia = {};
    gAsignacionAutomaticaDeLoteING = {};
    gAsignacionAutomaticaDeLoteINGOP = {};
    gCondIvaEmpresa = {};
    gCondicionIva = {};
    gTopDefault = {};
    gIdControlAcceso = {};
}

QColor ColorDesdeValorWindows(qint64 valor)
{
    // The cast and then the mask keep only the low 24 bits: -1 becomes 0xFFFFFFFF, then 0xFFFFFF,
    // which gives white.
    const quint32 v = quint32(valor) & 0xFFFFFFu;
    // Red is the low byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 ValorWindowsDeColor(const QColor &color)
{
    // Inverse of ColorDesdeValorWindows with alpha dropped: red 0x56, green 0x34, blue 0x12 gives
    // 0x123456, and the top byte is always zero.
    return qint32(color.red()) | (qint32(color.green()) << 8) | (qint32(color.blue()) << 16);
}
