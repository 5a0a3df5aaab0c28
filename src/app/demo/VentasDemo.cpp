#include "VentasDemo.h"

#include "Comprobacion.h"
#include "ErrorSistema.h"
#include "ManejadoresSqlite.h"
#include "SqlDemo.h"

#include <QString>
#include <QVector>
#include <cmath>
#include <sqlite3.h>

namespace EmpresaDemo
{

namespace
{

// Everything here is derived from the documents' ids, never from the random sequence that made them:
// the trips, delivery notes and invoices stay exactly as the seed gives them.

const char *const kConfiguracion = R"SQL(
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES
    ('DATOS', 'PrintLogo_FC_NC_ND', 'SI', ''),
    ('DATOS', 'PrintLogo_Proforma', 'NO', ''),
    ('DATOS', 'PrintLogo_Otros', 'NO', ''),
    ('DATOS', 'FORMULARIOS_LOGO_IZQUIERDA', 'SI', ''),
    ('DATOS', 'FormaDePago_UN_0001', '',
     'Transferencia o depósito: Banco de La Pampa, CBU 0930300110100000123456. Cheques a la orden de ' ||
     'Distribuidora La Pampeana S.R.L.'),
    ('DATOS', 'IgnoraImportesCeroEnOC', 'SI', ''),
    ('DATOS', 'NoMostrarImportesEnOT', 'NO', ''),
    ('DATOS', 'RobaIvaProforma', 'NO', ''),
    ('DATOS', 'RETAIL', 'SI', ''),
    ('DATOS', 'SeparadorHora', ':', ''),
    ('DATOS', 'cfgFechaInicioeFacARCA', '01/12/2024', '');
INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SISTEMA, SIGNO) VALUES
    ('NP', 'Nota de Pedido', 'Ventas', 0), ('OT', 'Orden de Trabajo', 'Ventas', 0);
)SQL";

// Buyer, voucher type and CAE of the invoices and credit notes; units of every line.
const char *const kComprobantes = R"SQL(
UPDATE MV_CPTE SET DOCUMENTOTIPO = 'CUIT',
       DOCUMENTONUMERO = (SELECT a.CUIT FROM MA_CUENTAS a WHERE a.CODIGO = MV_CPTE.CUENTA)
 WHERE TC IN ('FC', 'NC', 'RM');
UPDATE MV_CPTE SET CODCPTEAFIP = CASE TC WHEN 'FC' THEN CASE LETRA WHEN 'A' THEN 1 ELSE 6 END
                                          ELSE CASE LETRA WHEN 'A' THEN 3 ELSE 8 END END
 WHERE TC IN ('FC', 'NC');
INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CAE, VENCIMIENTO_CAE)
    SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, '7' || substr('0000000000000' || ((ID * 48271) % 10000000000000), -13),
           date(FECHA, '+10 days')
      FROM MV_CPTE WHERE TC IN ('FC', 'NC') AND ANULADA = 0;
UPDATE MV_CPTEINSUMOS SET IDUNIDAD = CASE WHEN CANT_BL <> 0 THEN 'UN' ELSE 'KG' END, IMPORTE_S_IVA = PRECIO,
       CANTIDADUD = CANT_KG,
       IDUNIDADBASE = 'KG', EQUIV_UDBASE = CASE WHEN CANTIDAD <> 0 THEN ROUND(CANT_KG / CANTIDAD, 2) ELSE 1 END;
)SQL";

// Lots (tropas) of the whole animals: one lot a line, or two sharing its pieces (the second may get
// none); a quarter of the lots have dispatch data, some of it blank.
const char *const kLotes = R"SQL(
UPDATE MV_CPTEINSUMOS SET NRO_LOTE = '|T' || (4100 + (ID * 37) % 600), NRO_SERIE = '|' || CAST(CANTIDAD AS INT)
 WHERE CANT_BL <> 0 AND ID % 3 <> 0;
UPDATE MV_CPTEINSUMOS SET NRO_LOTE = '|T' || (4100 + (ID * 37) % 600) || '|T' || (4100 + (ID * 41) % 600),
       NRO_SERIE = '|' || (CAST(CANTIDAD AS INT) - CAST(CANTIDAD AS INT) / 2) || '|' || (CAST(CANTIDAD AS INT) / 2)
 WHERE CANT_BL <> 0 AND ID % 3 = 0;
WITH RECURSIVE n(x) AS (SELECT 4100 UNION ALL SELECT x + 4 FROM n WHERE x < 4696)
INSERT INTO STK_DESPACHOS (NROLOTE, CONTROLADOPOR, DESCRIPCION)
    SELECT 'T' || x, CASE WHEN x % 8 = 0 THEN 'SENASA' ELSE '' END,
           CASE (x / 4) % 3 WHEN 0 THEN 'Frigorífico Pampeano, Santa Rosa'
                            WHEN 1 THEN 'Frigorífico Regional General Pico' ELSE '' END
      FROM n;
)SQL";

// Header texts on a quarter of the documents, the footer on every invoice and credit note, and other
// concepts (the trip's freight, a discount already in the total) on some invoices.
const char *const kTextos = R"SQL(
INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION)
    SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, 'EN',
           CASE ID % 3 WHEN 0 THEN 'Entregar por la mañana, antes de las 9.'
                       WHEN 1 THEN 'Descargar en la cámara del fondo (entrada por el pasaje D''Angelo).'
                       ELSE 'Cliente con reparto los martes y viernes.' END
      FROM MV_CPTE WHERE TC IN ('FC', 'NC', 'RM') AND ANULADA = 0 AND ID % 4 = 0;
INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION)
    SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, 'PP',
           'Mercadería con certificado sanitario. Conserve la cadena de frío: 0 a 4 °C.'
      FROM MV_CPTE WHERE TC IN ('FC', 'NC') AND ANULADA = 0;
INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE, IMPORTE_S_IVA,
                            FECHAVJ, NROVIAJE)
    SELECT c.TC, c.IDCOMPROBANTE, c.IDCOMPLEMENTO, 'OC', 'Flete a ' || c.LOCALIDAD || ' (sin cargo)', 0, 0, v.FECHA,
           v.IDCOMPROBANTE
      FROM MV_CPTE c JOIN MV_VIAJES v ON v.TC = c.TCVIAJE AND v.IDCOMPROBANTE = c.IDVIAJE
     WHERE c.TC = 'FC' AND c.ANULADA = 0 AND c.ID % 5 = 0;
INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE, IMPORTE_S_IVA)
    SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, 'OC', 'Bonificación 1% por pago a término (incluida en el total)',
           ROUND(IMPORTE * 0.01, 2), ROUND(NETO * 0.01, 2)
      FROM MV_CPTE WHERE TC = 'FC' AND ANULADA = 0 AND ID % 10 = 0;
)SQL";

// Orders: one of every twelve delivery notes was made from an order taken two days before, which
// asked for one piece more of its first article and for tongues that did not go: both still pending.
const char *const kPedidos = R"SQL(
UPDATE MV_CPTE SET TCORIGEN = 'NP', COMPROBANTEORIGEN = '0001' || substr('00000000' || ID, -8) || 'X'
 WHERE TC = 'RM' AND ANULADA = 0 AND ID % 12 = 0;
INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, LOCALIDAD, CONDIVA,
                     IDVENDEDOR, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, SALDO, UNEGOCIO, DOCUMENTOTIPO,
                     DOCUMENTONUMERO, ANULADA, USUARIO)
    SELECT 'NP', COMPROBANTEORIGEN, '0001', substr(COMPROBANTEORIGEN, 5, 8), 'X', date(FECHA, '-2 days'), CUENTA,
           NOMBRE, LOCALIDAD, CONDIVA, IDVENDEDOR, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, 0, UNEGOCIO, DOCUMENTOTIPO,
           DOCUMENTONUMERO, 0, 'OPERADOR'
      FROM MV_CPTE WHERE TC = 'RM' AND TCORIGEN = 'NP';
INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, CANT_BL,
                            CANT_KG, PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, IVA, COSTO)
    SELECT 'NP', c.COMPROBANTEORIGEN, i.RENGLON, i.IDARTICULO, i.DESCRIPCION, i.IDUNIDAD,
           i.CANTIDAD + CASE WHEN i.RENGLON = 1 THEN 1 ELSE 0 END, i.CANT_BL, i.CANT_KG, i.PRECIO, i.PRECIO,
           i.IMPORTE, i.TASAIVA, i.IVA, i.COSTO
      FROM MV_CPTEINSUMOS i JOIN MV_CPTE c ON c.TC = i.TC AND c.IDCOMPROBANTE = i.IDCOMPROBANTE
     WHERE c.TC = 'RM' AND c.TCORIGEN = 'NP';
INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, CANT_KG,
                            PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, IVA, COSTO)
    SELECT 'NP', IDCOMPROBANTE, 99, 'LV', 'Lengua vacuna', 'KG', 5, 5, 5200, 5200, 26000, 10.5, 2730, 4056
      FROM MV_CPTE WHERE TC = 'NP';
)SQL";

struct Tarea {
    const char *descripcion;
    int minutos;
    const char *adicional; // plain text or rich text as the task editor stores it
};

// Work orders: cutting and packing done for customers at the plant.
const Tarea kTareas[] = {
    {"Desposte de media res en cortes para mostrador", 150,
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs18 Cortes r\\e1pidos de "
     "mostrador; "
     "envasado al vac\\edo por pieza y rotulado con la tropa.\\par}"},
    {"Envasado al vacío de menudencias", 45, "Bolsas de 1 kg rotuladas."},
    {"Limpieza y desinfección de la cámara del cliente", 90, ""},
    {"Regulación del equipo de frío del camión del cliente", 60,
     "{\\RTF1\\ANSI Controlar el termostato: la c\\e1mara debe quedar entre 0 y 4 grados.\\par}"},
};

// Account, name, town, VAT condition and date of every invoice that stands, in the order made.
QVector<QStringList> FacturasVigentes(sqlite3 *db)
{
    QVector<QStringList> clientes;
    const Sqlite::Sentencia st =
        Sqlite::Prepara(db, "SELECT c.CUENTA, c.NOMBRE, c.LOCALIDAD, c.CONDIVA, c.FECHA "
                            "FROM MV_CPTE c WHERE c.TC = 'FC' AND c.ANULADA = 0 ORDER BY c.ID");
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
        QStringList fila;
        for (int i = 0; i < 5; ++i)
            fila << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), i)));
        clientes.append(fila);
    }
    return clientes;
}

// Three tasks of order `orden`, at 14520 an hour with VAT; gives the net amount of them.
double TareasDeOrden(Insercion &tarea, const QString &id, int orden)
{
    double neto = 0;
    for (int t = 0; t < 3; ++t) {
        const Tarea &k = kTareas[(orden + t) % 4];
        const double total = k.minutos / 60.0 * 14520;
        neto += total / 1.21;
        tarea(id, QString::number(t + 1), QString::fromUtf8(k.descripcion), k.minutos, total,
              QString::fromUtf8(k.adicional));
    }
    return neto;
}

// The diary of task 1 of an order without a task list.
void DiarioDeOrden(Insercion &diario, const QString &id, const QString &fecha)
{
    const char *entradas[][2] = {
        {"Recepción de las medias reses", ""},
        {"Desposte y envasado", "Se separó el garrón para el pedido del cliente; cortes \"de exportación\"."},
        {"Entrega en la cámara del cliente", "Firmó el encargado: O'Connor."},
    };
    int minutos = 20;
    for (const auto &e : entradas) {
        diario(id, fecha, QString::fromUtf8(e[0]), QString::fromUtf8(e[1]), minutos);
        minutos += 55;
    }
}

void OrdenesDeTrabajo(sqlite3 *db, const Opciones &op)
{
    const QVector<QStringList> clientes = FacturasVigentes(db); // account, name, town, VAT, date
    if (clientes.isEmpty())
        return;
    Insercion cpte(db,
                   "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                   "LOCALIDAD, CONDIVA, NETO, IVA, IMPORTE, SALDO, UNEGOCIO, ANULADA, USUARIO) VALUES "
                   "('OT', ?1, '0001', ?2, 'X', ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, '0001', 0, 'OPERADOR')");
    Insercion tarea(db,
                    "INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, HORAS, VALORHORA, "
                    "TOTAL, VALORHORA_S_IVA, DESCRIPCIONADICIONAL) VALUES "
                    "('OT', ?1, ?2, ?3, ?4, 14520, ?5, 12000, ?6)");
    Insercion diario(db,
                     "INSERT INTO MV_DIARIOS (TC, IDCOMPROBANTE, IDTAREA, FECHA, DESCRIPCION, OBSERVACIONES, "
                     "MINUTOS) VALUES ('OT', ?1, '1', ?2, ?3, ?4, ?5)");
    const int ordenes = qMax(3, op.viajes / 40);
    for (int i = 0; i < ordenes; ++i) {
        const QStringList &c = clientes[(i * 7919) % clientes.size()];
        SUITE_CHECK(c.size() == 5, return );
        const QString numero = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        const QString id = QStringLiteral("0001") + numero + u'X';
        // Two of every three orders list their tasks; the third only has the diary of its task 1.
        double neto = 0;
        if (i % 3 != 2)
            neto = TareasDeOrden(tarea, id, i);
        else
            DiarioDeOrden(diario, id, c[4]);
        cpte(id, numero, c[4], c[0], c[1], c[2], c[3], std::round(neto * 100) / 100,
             std::round(neto * 21) / 100, std::round(neto * 121) / 100);
    }
}

} // namespace

void AgregaVentas(sqlite3 *db, const Opciones &op)
{
    for (const char *sql : {kConfiguracion, kComprobantes, kLotes, kTextos, kPedidos})
        Ejecuta(db, sql);
    OrdenesDeTrabajo(db, op);
    Ejecuta(db, "UPDATE TA_CPTE SET X_ULTIMO_NRO = (SELECT COUNT(*) + 1 FROM MV_CPTE WHERE TC = 'OT') "
                "WHERE CODIGO = 'OT'");
}

} // namespace EmpresaDemo
