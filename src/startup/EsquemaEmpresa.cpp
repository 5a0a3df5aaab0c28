/*
 * Checks a company database against a fixed table of the objects and columns this program reads,
 * and tells the operator which parts of the program will fail for lack of them. Each row of
 * kEsperados names an object, its columns and the needs that use them, given as keys of
 * kNecesidades or groups of kGrupos. Esperados turns the rows into lists once, with groups
 * expanded. ChequearBase reads the catalogue for just those objects; Faltantes compares it without
 * regard to case and merges the gaps per object; Mensaje, QuienesNecesitan and LoUsan word the
 * result in Spanish for a message box. FilasReadme renders the same table as Markdown rows.
 */
#include "EsquemaEmpresa.h"

#include "ConexionDatos.h"
#include "Dialogos.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>

// The warnings here carry every missing object, while the operator's box is cut to kLineasDelAviso
// lines.
Q_LOGGING_CATEGORY(lcEsquema, "suite.datos.esquema")

namespace EsquemaEmpresa
{

namespace
{

using Tipo = Necesidad::Tipo;

// What needs the names. A list of the trip report and a document layout are named by their report
// layout; a part of the program by what the operator sees fail.
struct FilaNecesidad {
    // The word the rows of kEsperados and kGrupos use for this need. Expande looks a word up among
    // the groups first, so a need whose key equals a group's would be replaced by that group's
    // members.
    const char *clave;
    // Decides under which phrase QuienesNecesitan places the name: parts as written, lists after
    // "el listado", layouts after "el comprobante".
    Tipo tipo;
    // The operator's text. For a part it carries its own article ("los registros ..."), which
    // LoUsan reads to choose the plural verb.
    const char *nombre;
    // Null for parts; Necesidades turns null into an empty QString.
    const char *diseno;
};

// The order of this table is the order in which Faltantes sorts each entry's needs and
// QuienesNecesitan lists names.
constexpr FilaNecesidad kNecesidades[] = {
    {"Inicio", Tipo::Parte, "el inicio del programa (configuración y usuarios)", nullptr},
    {"Registros", Tipo::Parte, "los registros de ingresos, acciones y errores", nullptr},
    {"Filtros", Tipo::Parte, "los filtros y las búsquedas del Reporte de Viajes", nullptr},
    {"Resumido", Tipo::Listado, "Resumido", "Rutabel_RESUMIDO"},
    {"Detallado", Tipo::Listado, "Detallado", "Rutabel_DETALLADO"},
    {"Consolidado", Tipo::Listado, "Consolidado", "Rutabel_CONSOLIDADO"},
    {"Cobranza", Tipo::Listado, "Detalle de cobranza", "Rutabel_DETALLADOCOB"},
    {"KgChofer", Tipo::Listado, "Kg Por Chofer", "V_MV_VIAJE_CHOFER"},
    {"ClienteChofer", Tipo::Listado, "Cliente / Chofer", "Rutabel_CLIENTE_CHOFER"},
    {"Envio", Tipo::Parte, "el envío por correo y WhatsApp", nullptr},
    {"Comprobantes", Tipo::Parte, "la preparación de comprobantes para imprimir o enviar", nullptr},
    {"Recibos", Tipo::Parte, "la preparación de recibos y órdenes de pago", nullptr},
    {"FC-A", Tipo::Diseno, "FC-A", "FC-A"},
    {"FC-B", Tipo::Diseno, "FC-B", "FC-B"},
    {"NC-A", Tipo::Diseno, "NC-A", "NC-A"},
    {"NC-B", Tipo::Diseno, "NC-B", "NC-B"},
    {"ND-A", Tipo::Diseno, "ND-A", "ND-A"},
    {"ND-B", Tipo::Diseno, "ND-B", "ND-B"},
    {"FC-M", Tipo::Diseno, "FC-M", "FC-M"},
    {"NC-M", Tipo::Diseno, "NC-M", "NC-M"},
    {"ND-M", Tipo::Diseno, "ND-M", "ND-M"},
    {"NP", Tipo::Diseno, "NP", "NP"},
    {"OT", Tipo::Diseno, "OT", "OT"},
    {"FP", Tipo::Diseno, "FP", "FP"},
    {"NCFP", Tipo::Diseno, "NCFP", "NCFP"},
    {"TK", Tipo::Diseno, "TK", "TK"},
    {"TKFC", Tipo::Diseno, "TKFC", "TKFC"},
    {"CpteCompras", Tipo::Diseno, "CpteCompras", "CpteCompras"},
    {"RM-R", Tipo::Diseno, "RM-R", "RM-R"},
    {"CB", Tipo::Diseno, "CB", "CB"},
    {"OPG", Tipo::Diseno, "OPG", "OPG"},
    {"LiqOPG", Tipo::Diseno, "LiqOPG", "LiqOPG"},
    {"RETIVA", Tipo::Diseno, "RETIVA", "RETIVA"},
    {"RETIBR", Tipo::Diseno, "RETIBR", "RETIBR"},
    {"RETIGAN", Tipo::Diseno, "RETIGAN", "RETIGAN"},
    {"Asientos", Tipo::Diseno, "Asientos", "Asientos"},
};

// Several needs under one name, as the rows below write them.
struct Grupo {
    const char *clave;
    // Space-separated words that may name other groups: "Importes" names "Facturas Ventas", and
    // Expande follows them recursively. A group reaching itself, directly or through others, would
    // make that recursion endless.
    const char *necesidades;
};

// Worked expansion: "Importes" gives the 9 invoice and note layouts plus the 6 other sales
// documents, 15 in all; "Impresos" gives those 15 plus RM-R.
constexpr Grupo kGrupos[] = {
    {"Viajes", "Resumido Detallado Consolidado Cobranza"}, // the lists whose rows are trips
    {"Facturas", "FC-A FC-B NC-A NC-B ND-A ND-B FC-M NC-M ND-M"},
    {"Ventas", "NP OT FP NCFP TK TKFC"}, // the other sales documents: their foot as the invoices'
    {"Importes", "Facturas Ventas"},     // the sales documents with amounts and VAT
    {"Impresos", "Importes RM-R"},       // the documents printed from the print buffer
    {"Pagos", "CB OPG LiqOPG"},          // receipts and payment orders
    {"Retenciones", "RETIVA RETIBR RETIGAN"},
};

// The table: object, columns, what needs them (keys and groups above), and whether the names are this
// program's own. A column name with a blank goes between brackets. The database compares names
// without regard to case.
struct FilaEsperada {
    // The same object may appear in many rows. Faltantes merges them into one entry by the
    // object's Clave.
    const char *objeto;
    // Passed through Palabras, so "[NUMERO ASIENTO]" is a single column with a blank.
    const char *columnas;
    // Passed through Palabras and Expande, so groups may be mixed with plain keys.
    const char *necesidades;
    // Only FilasReadme reads this, to mark the row's columns with an asterisk.
    bool propio;
};

// Whether a row's names are this program's own or of the suite's usual structure.
constexpr bool kPropio = true;
// Both constants exist so each row reads kPropio or kSuite instead of a bare bool.
constexpr bool kSuite = false;

// Rows may repeat an object and a column under other needs. MA_CHOFERES "CODIGO NOMBRE" appears
// for the filters and again for the lists, so a missing NOMBRE is reported once, with the needs of
// both rows.
constexpr FilaEsperada kEsperados[] = {
    // Start-up: settings, users, business units, the access log and the program's menu rights.
    {"TA_CONFIGURACION", "ID GRUPO CLAVE VALOR VALORAUX POLITICANEGOCIO", "Inicio", kSuite},
    {"TA_CONFIGURACION", "CLAVE VALOR", "RM-R Pagos Retenciones", kSuite},
    {"TA_CONFIGURACION", "GRUPO", "Retenciones", kSuite},
    {"TA_USUARIOS", "NOMBRE PASSWORD SISTEMA UNEGOCIO VERPROFORMA CLASEPUSA", "Inicio", kSuite},
    {"TA_USUARIOS", "EMAIL_SERVER EMAIL_SERVEROTRO EMAIL_USUARIO EMAIL_PASSWORD EMAIL_DE", "Envio", kSuite},
    {"V_TA_UNIDADNEGOCIO", "CODIGO RAZON_SOCIAL CUIT PDV", "Inicio Comprobantes", kSuite},
    {"V_TA_UNIDADNEGOCIO", "USAEFC RUTA_REPORTE", "Comprobantes", kSuite},
    {"V_TA_UNIDADNEGOCIO", "CODIGO CUIT", "Retenciones", kSuite},
    {"TA_TAREAS", "USUARIO TAREA", "Inicio", kSuite},
    {"TA_MENU", "CLAVE NOMBRE PROCESO", "Inicio", kSuite},
    {"Control_Acceso", "ID MAQUINA USUARIO FORMULARIO TAREA INGRESO NOMBREUSUARIO", "Registros", kSuite},
    {"V_MV_CPTEACCIONES",
     "TC IDCOMPROBANTE IDCOMPLEMENTO USUARIO FECHAHORA PC SYSTEMUSER TIPO_ACCION PROCESO PROCESOLOTE CUENTA",
     "Registros", kSuite},
    {"AUX_ERR", "PROCESO FECHA ERROR DESCRIPCION SQL PC USUARIO", "Registros", kSuite},

    // The trip report's filters and lookups (the names and descriptions: the lookups' first columns).
    {"MA_CHOFERES", "CODIGO NOMBRE", "Filtros", kSuite},
    {"MA_VEHICULOS", "PATENTE", "Filtros", kSuite},
    {"MA_VEHICULOS", "DESCRIPCION", "Filtros", kPropio},
    {"V_TA_Cpra_Vta", "IDCond_Cpra_Vta", "Filtros", kSuite},
    {"V_TA_Cpra_Vta", "DESCRIPCION", "Filtros", kPropio},
    {"VT_TA_CPTE", "CODIGO DESCRIPCION", "Filtros", kSuite},
    {"V_TA_CPTE", "CODIGO EXTERNO A_SUC_DEFAULT UNEGOCIO X_SUC_DEFAULT LETRAS", "Filtros", kSuite},
    {"V_TA_CPTE",
     "A_ULTIMO_NRO B_ULTIMO_NRO C_ULTIMO_NRO E_ULTIMO_NRO M_ULTIMO_NRO R_ULTIMO_NRO X_ULTIMO_NRO", "Filtros",
     kSuite},
    {"MV_ASIENTOS", "TC SUCURSAL NUMERO LETRA CUENTA MES_OPERATIVO [NUMERO ASIENTO]", "Filtros", kSuite},

    // The trips and the documents that travelled on them.
    {"mv_viajes", "TC IDCOMPROBANTE FECHA CHOFER VEHICULO", "Viajes ClienteChofer", kSuite},
    {"mv_viajes", "ANULADA", "Viajes ClienteChofer", kPropio},
    {"mv_viajes", "DESTINO", "Resumido Detallado", kPropio},
    {"mv_viajes", "TC IDCOMPROBANTE VEHICULO", "RM-R", kSuite},
    {"MA_CHOFERES", "CODIGO NOMBRE", "Resumido Detallado Cobranza KgChofer ClienteChofer RM-R", kSuite},
    {"V_MV_CPTE", "TC IDCOMPROBANTE ANULADA", "Viajes", kSuite},
    {"V_MV_CPTE", "TCVIAJE IDVIAJE", "Viajes RM-R", kPropio},
    {"V_MV_CPTE", "BL KG IMPORTE", "Resumido Detallado", kSuite},
    {"V_MV_CPTE", "CUENTA NOMBRE LOCALIDAD", "Detallado Cobranza", kSuite},
    {"V_MV_CPTE", "IDCOMPLEMENTO FECHA IDCOND_CPRA_VTA IMPORTE", "Cobranza", kSuite},
    {"V_MV_CPTE", "IDCOMPLEMENTO", "Consolidado", kSuite},
    {"V_TA_CPTE", "CODIGO", "Resumido Detallado Cobranza", kSuite},
    {"V_TA_CPTE", "SIGNO", "Resumido Detallado Cobranza", kPropio},
    {"VE_CPTES_SALDOS", "PAGO", "Cobranza", kSuite},
    {"VE_CPTES_SALDOS", "TC IDCOMPROBANTE IDCOMPLEMENTO SALDO", "Cobranza", kPropio},
    {"V_TA_Cpra_Vta", "IDCOND_CPRA_VTA", "Cobranza Importes", kSuite},
    {"V_TA_Cpra_Vta", "DESCRIPCION", "Cobranza Importes", kPropio},
    {"V_MV_CPTEINSUMOS",
     "TC IDCOMPROBANTE IDCOMPLEMENTO IDARTICULO DESCRIPCION CANTIDAD CANT_BL CANT_KG IMPORTE", "Consolidado",
     kSuite},
    {"V_MA_ARTICULOS", "IDARTICULO IDTIPO DESCRIPCION", "Consolidado", kSuite},
    {"V_TA_TIPOARTICULO", "IDTIPO", "Consolidado KgChofer", kSuite},
    {"V_TA_TIPOARTICULO", "DESCRIPCION", "Consolidado", kPropio},

    // "Kg Por Chofer": the delivery notes, their lines by article type, and the work table.
    {"V_MV_CPTE", "TC IDCOMPROBANTE IDCOMPLEMENTO FECHA CHOFER LOCALIDAD ANULADA NOMBRE", "KgChofer", kSuite},
    {"V_MV_CPTEINSUMOS", "TC IDCOMPROBANTE IDARTICULO CANTIDAD CANT_BL CANT_KG", "KgChofer", kSuite},
    {"V_MA_ARTICULOS", "IDARTICULO IDTIPO", "KgChofer", kSuite},
    {"MV_VIAJES_TROPA_AUX",
     "USUARIO NROVIAJE CHOFER DESTINO TC IDCOMPROBANTE MEDIAS KG COL1 COL2 COL3 COL4 COL5 COL6 COL7 COL8 "
     "COL9 "
     "COL10 COL11 COL12 COL13 MEDIASOV KGOV",
     "KgChofer", kSuite},

    // "Cliente / Chofer": the sales of the day, their margin, collections and balances, and the work table.
    {"V_MV_CPTE", "TC IDCOMPROBANTE FECHA IDVENDEDOR CUENTA NOMBRE CHOFER IMPORTE BL KG ANULADA",
     "ClienteChofer", kSuite},
    {"VT_DETALLEIVAPROFORMA", "TC IDCOMPROBANTE VALORVENTA IMPUESTOS COSTO", "ClienteChofer", kSuite},
    {"VE_SALDOSCTAFHACUM", "CODIGO FECHA SALDOACUMULADO", "ClienteChofer", kSuite},
    {"AUX_VIAJES_CHOFER",
     "USUARIO FECHA IDVENDEDOR CUENTA DESCRIPCION FP UD KG CHOFER UTILIDAD NC PAGO DEUDA", "ClienteChofer",
     kSuite},

    // The composer: sending accounts, automatic messages, contacts, the sent-message log, attachments.
    {"V_MA_EMAIL", "ID CODIGOACTIVADOR BAJA SINCONFIRMACION DE PARA ASUNTO MENSAJE", "Envio", kSuite},
    {"V_MA_EMAILMOV",
     "ID TC IDCOMPROBANTE TIPO CUENTAEMAIL DE PARA ASUNTO MENSAJE ADJUNTO STATUS UIDL CONTESTADOPOR "
     "CODIGOACTIVADOR FECHAHORA USUARIO CUENTA",
     "Envio", kSuite},
    {"MA_CONTACTOS",
     "IDCONTACTO NOMBRE_Y_APELLIDO CARGO TELEFONO CELULAR EMAIL CUENTAREL MAILPGCB MAILOT MAILOC", "Envio",
     kSuite},
    {"MA_CONTACTOS_CUENTAS", "ID IDCONTACTO CUENTA", "Envio", kSuite},
    {"VT_E_MAIL", "RAZONSOCIAL CONTACTO CARGO TELEFONO EMAIL", "Envio", kSuite},
    {"VT_MA_CUENTAS_CONTACTOS", "CUENTA NOMBRE_Y_APELLIDO TELEFONO CELULAR", "Envio", kSuite},
    {"VT_CLIENTES", "CODIGO FAX", "Envio", kSuite},
    {"MA_CUENTASADIC", "CODIGO MAIL", "Envio", kSuite},
    {"MA_CUENTAS_ARCHIVOS_RELACIONADOS", "ID CUENTA RUTA_ARCHIVO ESPRESUPUESTO NROPRESUPUESTO OBSERVACIONES",
     "Envio", kSuite},
    {"TA_CLASIFICACIONES", "CODIGO COLOR", "Envio", kSuite},
    {"MA_CUENTAS", "CODIGO DESCRIPCION EMAIL", "Envio", kSuite},

    // Commercial documents: the document and its lines, the print buffer, printers and report files.
    {"V_MV_CPTE",
     "ID TC IDCOMPROBANTE IDCOMPLEMENTO SUCURSAL NUMERO LETRA FECHA CUENTA NOMBRE IDVENDEDOR IMPORTE IVA "
     "MONEDA "
     "UNEGOCIO CODCPTEAFIP DOCUMENTOTIPO DOCUMENTONUMERO TCORIGEN COMPROBANTEORIGEN CONDICIONIVA USUARIO",
     "Comprobantes Envio", kSuite},
    {"V_MV_CPTEINSUMOS",
     "ID TC IDCOMPROBANTE IDCOMPLEMENTO IDARTICULO DESCRIPCION CANTIDAD CANT_KG PRECIO IMPORTE IMPORTE_S_IVA "
     "CANTIDADPREPARADA CANTIDADAFACTURAR IDUNIDAD NRO_LOTE NRO_SERIE PORCDTO IMPUESTOS CONTROLADOPOR "
     "CANTIDADUD "
     "IDUNIDADBASE EQUIV_UDBASE UD_PR IMPORTE_UD TOTAL ALICIVA",
     "Comprobantes", kSuite},
    {"V_MA_ARTICULOS", "IDARTICULO DESCRIPCION CODIGOARTPROVEEDOR IDRUBRO PESABLE TALLEDEFAULT",
     "Comprobantes", kSuite},
    {"VT_V_MV_INSUMOS_NPPENDIENTE", "TC IDCOMPROBANTE IDARTICULO", "Comprobantes", kSuite},
    {"V_MV_CPTETAREAS",
     "ID TC IDCOMPROBANTE IDCOMPLEMENTO IDTAREA DESCRIPCION DESCRIPCIONADICIONAL HORAS VALORHORA "
     "VALORHORA_S_IVA TOTAL",
     "Comprobantes", kSuite},
    {"V_MV_DIARIOS", "ID TC IDCOMPROBANTE IDCOMPLEMENTO IDTAREA DESCRIPCION OBSERVACIONES MINUTOS",
     "Comprobantes", kSuite},
    {"V_MV_CPTE_OBSERV",
     "ID TC IDCOMPROBANTE IDCOMPLEMENTO TIPO_OBS OBSERVACION IMPORTE IMPORTE_S_IVA FECHAVJ NROVIAJE",
     "Comprobantes", kSuite},
    {"V_MV_CPTE_ELECTRONICOS", "TC IDCOMPROBANTE CAE FECHA_CPTE", "Comprobantes", kSuite},
    {"STK_DESPACHOS", "ID NROLOTE DESCRIPCION CONTROLADOPOR", "Comprobantes", kSuite},
    {"TA_COTIZACION", "ID FECHA_HORA MONEDA", "Comprobantes", kSuite},
    {"TA_MONEDAS", "CODIGO DESCRIPCION", "Comprobantes", kSuite},
    {"TA_CONDIVA", "CODIGO DESCRIPCION", "Comprobantes", kSuite},
    {"V_TA_VENDEDORES", "IDVENDEDOR NOMBRE", "Comprobantes", kSuite},
    {"V_TA_CPTE", "CODIGO SISTEMA UNEGOCIO", "Comprobantes Recibos", kSuite},
    {"TA_CONFIG_IMP_CPTE", "TC LETRA USUARIO IMPRESORA CANTCOPIAS CANTLINEAS DESTINODEFAULT", "Comprobantes",
     kSuite},
    {"TA_REPORTES", "ID NOMBRE ARCHIVO ARCHIVO2 ARCHIVO3 ARCHIVO4", "Comprobantes", kSuite},
    {"MV_ASIENTOS",
     "ID TC SUCURSAL NUMERO LETRA CUENTA PERIODO MES_OPERATIVO [NUMERO ASIENTO] FECHA DEBE HABER "
     "IMPORTE MONEDA",
     "Comprobantes Envio", kSuite},
    {"MV_ASIENTOS", "LIVA_RET_PERC LIVA_RET_IBTOS LIVA_RET_GANANCIAS", "Envio", kSuite},
    {"MV_APLICACION",
     "TC SUCURSAL NUMERO LETRA IDCOMPROBANTE CUENTA IMPORTE TCO_ORIGEN SUCURSAL_ORIGEN "
     "NUMERO_ORIGEN LETRA_ORIGEN",
     "Comprobantes Recibos", kSuite},
    {"MA_CUENTAS", "CODIGO DESCRIPCION MEDIODEPAGO", "Comprobantes Recibos", kSuite},
    {"AUX_MV_CPTE",
     "ID TC USUARIO TIPO SECCION IDCOMPROBANTE IDCOMPLEMENTO COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA5 "
     "COLUMNA6 "
     "COLUMNA7 COLUMNA8 ENCABEZADO PIEDEPAGINA COLUMNA9 COLUMNA10 COLUMNA11 COLUMNA12 COLUMNA13 COLUMNA14 "
     "COLUMNA15 COLUMNA16 COLUMNA17 CANTIDAD_ORIGEN FORMADEPAGO IMPORTEENLETRAS IDARTICULO",
     "Comprobantes Recibos", kSuite},
    {"AUX_MV_CPTEQR", "USUARIO TC IDCOMPROBANTE MUESTRA_LOGO QR_AFIP IMG_AFIP LOGO_EMPRESA", "Comprobantes",
     kSuite},
    // Beside the buffer's lines: the VAT by rate and the documents a note corrects.
    {"AUX_MV_CPTEDATOS", "USUARIO TC IDCOMPROBANTE IDCOMPLEMENTO TIPO CLASE ALICUOTA IVA NETO LINEAS TEXTO",
     "Comprobantes", kPropio},
    {"C_MV_CPTE", "TC IDCOMPROBANTE IMPORTE", "Comprobantes Envio Recibos", kSuite},

    // Receipts and payment orders: applications, balances, withholdings and means of payment.
    {"V_MV_CPTE",
     "ID TC IDCOMPROBANTE SUCURSAL NUMERO LETRA FECHA CUENTA IMPORTE SALDO IMPDESCUENTO1 RETGAN_IMPORTE "
     "RETIVA_IMPORTE RETIBR_IMPORTE RETSUSS_IMPORTE USUARIO",
     "Recibos", kSuite},
    {"C_MV_CPTE", "SUCURSAL NUMERO LETRA FECHA CUENTA SALDO", "Recibos", kSuite},
    {"MV_APLICACION", "ID FECHA IDCOMPROBANTE_ORIGEN TC_PRINT IDCOMPROBANTE_PRINT", "Recibos", kSuite},
    {"VE_SALDOAPLICACION", "CUENTA TCO_ORIGEN SUCURSAL_ORIGEN NUMERO_ORIGEN LETRA_ORIGEN SALDO", "Recibos",
     kSuite},
    {"MV_ASIENTOS",
     "DETALLE COTIZACION CHPROPIO NROCOMPROBANTEBANCARIO IDBANCO VENCIMIENTO TJ_OBSERVACIONES TJ_NROCUPON "
     "TJ_NROSOCIO TJ_CUOTAS CABIMPORTE FECHASUBDIARIO",
     "Recibos", kSuite},
    {"TA_CUENTASIVA", "ID CFI_RETPERC CFI_RETIBTOS CFI_RETIGAN", "Recibos", kSuite},
    {"MA_CUENTAS", "CODIGOOPCIONAL TIPOVISTA", "Recibos", kSuite},
    {"V_TA_BANCOS", "IDBANCO DESCRIPCION", "Recibos", kSuite},

    // What the document layouts read besides the print buffer.
    {"AUX_MV_CPTE", "ID TC IDCOMPROBANTE TIPO COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA8", "Impresos Pagos",
     kSuite},
    {"AUX_MV_CPTE", "USUARIO", "Impresos Pagos", kSuite},
    {"AUX_MV_CPTE", "IDCOMPLEMENTO SECCION ENCABEZADO PIEDEPAGINA", "Impresos", kSuite},
    {"AUX_MV_CPTE", "COLUMNA5 COLUMNA6 COLUMNA10 FORMADEPAGO IMPORTEENLETRAS", "Importes", kSuite},
    {"AUX_MV_CPTE", "COLUMNA5 COLUMNA6 COLUMNA7 COLUMNA9 COLUMNA11", "Pagos", kSuite},
    {"AUX_MV_CPTEQR", "TC IDCOMPROBANTE LOGO_EMPRESA", "Impresos", kSuite},
    {"AUX_MV_CPTEQR", "QR_AFIP IMG_AFIP", "Facturas", kSuite},
    {"V_MV_CPTE", "TC IDCOMPROBANTE IDCOMPLEMENTO SUCURSAL NUMERO LETRA FECHA CUENTA NOMBRE LOCALIDAD",
     "Impresos Pagos", kSuite},
    {"V_MV_CPTE", "DOMICILIO CUIT", "Impresos Pagos Retenciones", kPropio},
    {"V_MV_CPTE", "CONDIVA", "Impresos", kPropio},
    {"V_MV_CPTE", "CODCPTEAFIP", "Facturas", kSuite},
    {"V_MV_CPTE", "IDCOND_CPRA_VTA IVA IMPORTE MONEDA", "Importes", kSuite},
    {"V_MV_CPTE", "NETO", "Importes", kPropio},
    {"TA_MONEDAS", "CODIGO DESCRIPCION", "Importes", kSuite},
    {"TA_MONEDAS", "SIMBOLO", "Importes", kPropio},
    // The day's newest quotation whole: the rate column of each document's currency is taken by name.
    {"TA_COTIZACION", "ID FECHA_HORA MONEDA MONEDA2", "Facturas", kSuite},
    // The foot's VAT as the print-buffer fill works it out ("IV" rows): per rate, exempt, not taxed,
    // contained; and the documents a note corrects ("AS" rows), which it reads from the applications.
    {"AUX_MV_CPTEDATOS", "ID USUARIO TC IDCOMPROBANTE IDCOMPLEMENTO TIPO CLASE ALICUOTA IVA NETO TEXTO",
     "Importes", kPropio},
    {"V_MV_CPTEINSUMOS", "IVA", "Comprobantes", kSuite},
    {"V_TA_CPTE", "DESCRIPCION", "Comprobantes", kSuite},
    {"MV_APLICACION", "ID IDCOMPROBANTE_ORIGEN", "Comprobantes", kSuite},
    {"TA_CONFIGURACION", "CLAVE VALOR", "Ventas", kSuite},
    {"V_MV_CPTE", "CHOFER BL KG", "RM-R", kSuite},
    {"MA_CUENTAS", "CODIGO DOMICILIO LOCALIDAD CUIT", "Impresos Retenciones", kSuite},
    {"TA_CONDIVA", "CODIGO DESCRIPCION", "Impresos", kSuite},
    {"V_MV_CPTE_ELECTRONICOS", "TC IDCOMPROBANTE CAE", "Facturas", kSuite},
    {"V_MV_CPTE_ELECTRONICOS", "VENCIMIENTO_CAE", "Facturas", kPropio},
    {"V_MV_CPTE", "TC IDCOMPROBANTE SUCURSAL NUMERO FECHA CUENTA NOMBRE LOCALIDAD UNEGOCIO", "Retenciones",
     kSuite},
    {"V_MV_CPTE", "RETIVA_IMPORTE", "RETIVA", kSuite},
    {"V_MV_CPTE", "RETIBR_IMPORTE", "RETIBR", kSuite},
    {"V_MV_CPTE", "RETGAN_IMPORTE", "RETIGAN", kSuite},
    {"MV_APLICACION", "ID TC_PRINT IDCOMPROBANTE_PRINT TCO_ORIGEN IDCOMPROBANTE_ORIGEN IMPORTE",
     "Retenciones", kSuite},
    {"C_MV_CPTE", "TC IDCOMPROBANTE FECHA", "Retenciones", kSuite},
    // Purchase documents, and the payment orders applied to them.
    {"C_MV_CPTE", "TC IDCOMPROBANTE SUCURSAL NUMERO LETRA FECHA CUENTA IMPORTE SALDO", "CpteCompras", kSuite},
    {"V_TA_CPTE", "CODIGO DESCRIPCION", "CpteCompras", kSuite},
    {"MA_CUENTAS", "CODIGO DESCRIPCION DOMICILIO LOCALIDAD CUIT", "CpteCompras", kSuite},
    {"MV_APLICACION", "ID TC IDCOMPROBANTE TCO_ORIGEN IDCOMPROBANTE_ORIGEN FECHA IMPORTE", "CpteCompras",
     kSuite},
    {"MV_ASIENTOS",
     "ID TC SUCURSAL NUMERO LETRA PERIODO MES_OPERATIVO [NUMERO ASIENTO] FECHA CUENTA DETALLE DEBE HABER",
     "Asientos", kSuite},
    {"MA_CUENTAS", "CODIGO DESCRIPCION", "Asientos", kSuite},
};

// The words of a row's text; "[NUMERO ASIENTO]" is one word, without its brackets.
QStringList Palabras(const char *texto)
{
    // Trace of "CUENTA [NUMERO ASIENTO] FECHA": "CUENTA" ends at the blank; "[" makes the word run
    // to "]" and drops both brackets, giving "NUMERO ASIENTO"; the blank after "]" is skipped;
    // then "FECHA". Empty text gives an empty list.
    QStringList palabras;
    const QString t = QString::fromUtf8(texto);
    for (qsizetype i = 0; i < t.size();) {
        // Doubled or leading blanks produce no empty words.
        if (t[i] == u' ') {
            ++i;
            continue;
        }
        const bool corchete = t[i] == u'[';
        const qsizetype fin = corchete ? t.indexOf(u']', i) : t.indexOf(u' ', i);
        // An unclosed bracket or the last word runs to the end of the text.
        const qsizetype hasta = fin < 0 ? t.size() : fin;
        palabras.append(corchete ? t.mid(i + 1, hasta - i - 1) : t.mid(i, hasta - i));
        // Steps past the closing blank or "]", so a bracketed word's "]" is never read as the
        // start of the next word.
        i = hasta + 1;
    }
    return palabras;
}

// The needs of a row, its groups replaced by their members.
QStringList Expande(const QStringList &claves)
{
    // Keeps the first position of each need and drops repeats. "Importes RM-R" gives the 15 sales
    // documents in group order and then RM-R.
    QStringList necesidades;
    for (const QString &clave : claves) {
        const auto grupo = std::find_if(std::begin(kGrupos), std::end(kGrupos),
                                        [&](const Grupo &g) { return clave == QLatin1String(g.clave); });
        // A word that is no group is kept as written, whether or not it is a key of kNecesidades.
        // Faltantes drops such words when it reorders the needs.
        const QStringList miembros =
            grupo == std::end(kGrupos) ? QStringList{clave} : Expande(Palabras(grupo->necesidades));
        for (const QString &m : miembros)
            if (!necesidades.contains(m))
                necesidades.append(m);
    }
    return necesidades;
}

// "a", "a y b", "a, b y c".
QString Enumera(const QStringList &partes)
{
    // value(0) makes an empty list return an empty string instead of failing.
    if (partes.size() < 2)
        return partes.value(0);
    // {"a","b","c"}: the first two are joined with ", " to give "a, b", then " y c" is appended.
    return QStringList(partes.mid(0, partes.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" y ") +
           partes.last();
}

// An object's name as the catalogue and the statements may both write it: without "dbo." or
// brackets, upper-cased.
QString Clave(const QString &nombre)
{
    // Both sides of every comparison in Faltantes go through here, so the catalogue's names and
    // the table's are matched in the same form.
    return NombreDeTabla(nombre).toUpper();
}

// With 20 objects missing, the box shows 14 of them and the line "- y 6 tablas o vistas más".
constexpr int kLineasDelAviso = 15;

} // namespace

const QVector<Necesidad> &Necesidades()
{
    // Built on the first call and shared afterwards; C++ static initialisation runs the lambda
    // once, even if several threads call at the same time.
    static const QVector<Necesidad> necesidades = [] {
        QVector<Necesidad> v;
        for (const FilaNecesidad &n : kNecesidades)
            v.append({QString::fromUtf8(n.clave), n.tipo, QString::fromUtf8(n.nombre),
                      n.diseno ? QString::fromUtf8(n.diseno) : QString()});
        return v;
    }();
    return necesidades;
}

const QVector<Esperado> &Esperados()
{
    // Each row's column text is split and its needs are expanded once, here, so later calls do no
    // parsing.
    static const QVector<Esperado> esperados = [] {
        QVector<Esperado> v;
        for (const FilaEsperada &f : kEsperados)
            v.append({QString::fromUtf8(f.objeto), Palabras(f.columnas), Expande(Palabras(f.necesidades)),
                      f.propio});
        return v;
    }();
    return esperados;
}

QVector<Faltante> Faltantes(const QVector<ColumnaCatalogo> &catalogo)
{
    // Keys and columns are upper-cased so that a lookup matches regardless of case, as the
    // database compares names.
    QHash<QString, QSet<QString>> hay; // object -> its columns
    for (const ColumnaCatalogo &c : catalogo)
        hay[Clave(c.objeto)].insert(c.columna.toUpper());

    QVector<Faltante> faltantes;
    // Index of each object's entry in faltantes. Entries keep the order in which their object is
    // first found missing in Esperados.
    QHash<QString, int> dondeVa; // object -> its entry
    const auto agrega = [&](const QString &objeto, const QString &columna, const QStringList &quienes) {
        const QString k = Clave(objeto);
        auto it = dondeVa.constFind(k);
        if (it == dondeVa.cend()) {
            it = dondeVa.insert(k, int(faltantes.size()));
            // The entry keeps the object's name as the first row with a gap writes it.
            faltantes.append({objeto, {}, {}});
        }
        Faltante &f = faltantes[*it];
        // An empty column means the object itself is absent, and then only needs are added.
        // Columns are compared without regard to case so that two rows naming the same column add
        // it once.
        if (!columna.isEmpty() && !f.columnas.contains(columna, Qt::CaseInsensitive))
            f.columnas.append(columna);
        for (const QString &q : quienes)
            if (!f.necesidades.contains(q))
                f.necesidades.append(q);
    };
    for (const Esperado &e : Esperados()) {
        const auto objeto = hay.constFind(Clave(e.objeto));
        // A missing object is recorded once per row, with no column. Its entry's columns stay
        // empty, which Mensaje and ChequearBase read as "no existe".
        if (objeto == hay.cend()) {
            agrega(e.objeto, QString(), e.necesidades);
            continue;
        }
        // Upper-cased here because the catalogue's columns were stored upper-cased.
        for (const QString &columna : e.columnas)
            if (!objeto->contains(columna.toUpper()))
                agrega(e.objeto, columna, e.necesidades);
    }
    // What needs them, in the order of the needs' table.
    for (Faltante &f : faltantes) {
        // Rewrites the needs in the order of kNecesidades. Any word that is not a need key
        // disappears at this step.
        QStringList ordenadas;
        for (const Necesidad &n : Necesidades())
            if (f.necesidades.contains(n.clave))
                ordenadas.append(n.clave);
        f.necesidades = ordenadas;
    }
    return faltantes;
}

// Joins with "; " the parts (written as named), then the lists, then the layouts.
// {"Resumido","Detallado","RM-R"} gives "los listados Resumido y Detallado; el comprobante RM-R".
// No matching need gives an empty string.
QString QuienesNecesitan(const QStringList &necesidades)
{
    QStringList listados, disenos, partes;
    for (const Necesidad &n : Necesidades()) {
        if (!necesidades.contains(n.clave))
            continue;
        switch (n.tipo) {
        case Tipo::Listado:
            listados.append(n.nombre);
            break;
        case Tipo::Diseno:
            disenos.append(n.nombre);
            break;
        case Tipo::Parte:
            partes.append(n.nombre);
            break;
        }
    }
    QStringList frases = partes;
    if (!listados.isEmpty())
        frases.append(
            (listados.size() == 1 ? QStringLiteral("el listado ") : QStringLiteral("los listados ")) +
            Enumera(listados));
    if (!disenos.isEmpty())
        frases.append(
            (disenos.size() == 1 ? QStringLiteral("el comprobante ") : QStringLiteral("los comprobantes ")) +
            Enumera(disenos));
    return frases.join(QStringLiteral("; "));
}

namespace
{

// "Lo usa el comprobante RM-R", "Lo usan los listados Resumido y Detallado".
QString LoUsan(const QStringList &necesidades)
{
    // Plural when more than one need is given, or when a single part's name begins with a plural
    // article: "los registros de ingresos, acciones y errores" gives "Lo usan". A single "el
    // inicio del programa ..." gives "Lo usa".
    const QString quienes = QuienesNecesitan(necesidades);
    const bool varios = necesidades.size() > 1 || quienes.startsWith(QLatin1String("los ")) ||
                        quienes.startsWith(QLatin1String("las "));
    return (varios ? QStringLiteral("Lo usan ") : QStringLiteral("Lo usa ")) + quienes;
}

} // namespace

QString Mensaje(const QString &base, const QVector<Faltante> &faltantes)
{
    // Nothing missing means no message at all.
    if (faltantes.isEmpty())
        return QString();
    QStringList lineas;
    for (const Faltante &f : faltantes) {
        QString que;
        if (f.columnas.isEmpty())
            que = QStringLiteral("no existe");
        else if (f.columnas.size() == 1)
            que = QStringLiteral("falta la columna ") + f.columnas.first();
        else
            que = QStringLiteral("faltan las columnas ") + Enumera(f.columnas);
        // Example line: "- V_MV_CPTE: falta la columna NETO. Lo usan los comprobantes FC-A, FC-B
        // ...".
        lineas.append(QStringLiteral("- %1: %2. %3.").arg(f.objeto, que, LoUsan(f.necesidades)));
    }
    // Keeps kLineasDelAviso - 1 lines and spends the last one on the count of the rest, so the box
    // never exceeds kLineasDelAviso object lines.
    if (lineas.size() > kLineasDelAviso) {
        const qsizetype resto = lineas.size() - (kLineasDelAviso - 1);
        lineas = lineas.mid(0, kLineasDelAviso - 1);
        lineas.append(
            QStringLiteral("- y %1 tablas o vistas más (el detalle queda en el registro del programa).")
                .arg(resto));
    }
    // The lines are joined with CR LF, and the text tells the operator that the program goes on.
    return QStringLiteral(
               "A la base de datos %1 le falta lo que necesitan estas partes del programa:\r\n\r\n")
               .arg(base) +
           lineas.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nEl programa sigue; lo que necesite esos datos dará error hasta que se "
                          "agreguen a la base.");
}

// Logs every missing object, then shows one box. If the catalogue cannot be read, it logs that and
// returns without any box; if nothing is missing, it returns silently.
void ChequearBase(ConexionDatos &conexion)
{
    // Only the objects of the table: a company database holds many more, none of them this check's.
    QStringList objetos;
    // The list holds each object once per row, so repeats are expected here.
    for (const Esperado &e : Esperados())
        objetos.append(e.objeto); // the catalogue read asks each name once
    QVector<ColumnaCatalogo> catalogo;
    QString error;
    // On a failed read the check is skipped, not reported as everything missing.
    if (!conexion.LeerCatalogo(catalogo, &error, objetos)) {
        qCWarning(lcEsquema).noquote()
            << "No se revisaron las tablas de la base" << conexion.BaseDatos() << ":" << error;
        return;
    }
    const QVector<Faltante> faltantes = Faltantes(catalogo);
    if (faltantes.isEmpty())
        return;
    // The log gets one line for every entry, with no cap, which the box's last line points the
    // operator to.
    for (const Faltante &f : faltantes)
        qCWarning(lcEsquema).noquote()
            << "Base" << conexion.BaseDatos() << "-" << f.objeto << ":"
            << (f.columnas.isEmpty() ? QStringLiteral("no existe") : f.columnas.join(QStringLiteral(", ")))
            << "-" << LoUsan(f.necesidades);
    // The answer is not used: the box only informs, and the check returns afterwards either way.
    MsgBox(Mensaje(conexion.BaseDatos(), faltantes), Botones::IconoExclamacion,
           QStringLiteral("Aviso al operador"));
}

// One Markdown row per table row, without merging, so an object appears as often as it does in
// kEsperados.
QStringList FilasReadme()
{
    QStringList filas;
    for (const Esperado &e : Esperados()) {
        QStringList columnas = e.columnas;
        // Columns of the program's own rows get "*" appended, for example "ANULADA*".
        if (e.propio)
            for (QString &c : columnas)
                c += u'*';
        // The third cell is the same phrase that the operator's box uses.
        filas.append(QStringLiteral("| `%1` | %2 | %3 |")
                         .arg(e.objeto,
                              columnas.isEmpty() ? QStringLiteral("—") : columnas.join(QStringLiteral(", ")),
                              QuienesNecesitan(e.necesidades)));
    }
    return filas;
}

} // namespace EsquemaEmpresa
