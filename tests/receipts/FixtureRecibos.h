/*
 * Builds a small company on the shared test database for receipt and payment-order printing tests,
 * and reads back the rows that printing writes to the station's print buffer. SetUp sets the
 * station key and inserts document types, banks, accounts with their payment-method codes, the
 * receipt discount account and one configuration key. Cuenta, Configuracion, Documento, Aplicacion
 * and Asiento each insert one row with bound parameters and record a fatal failure if the insert
 * fails. A test calls EscenarioReciboYOrden after SetUp, passing a VarianteEscenario for the texts
 * it varies, then runs the printing code and inspects the result with Filas and Formula.
 */
#pragma once

// A small company with the accounts, banks, documents and journal entries that receipts and payment
// orders read, on a real SQLite database, and a reader of the station's print-buffer rows.

#include "ConexionDatos.h"
#include "DialogosPrueba.h"
#include "Globales.h"
#include "GlobalesConfiguracion.h"
#include "TestDatabase.h"

#include <QMap>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

// One row of the print buffer: its TIPO and the columns that are not NULL, by number (1 to 13).
struct FilaRecibo {
    QString tipo;
    QMap<int, QString> columnas;
    // Col gives the empty text for a NULL column, so only Tiene tells a NULL apart from an empty
    // string.
    QString Col(int n) const { return columnas.value(n); }
    bool Tiene(int n) const { return columnas.contains(n); }
};

// The receipt and the payment order of the fixture's scenario.
inline const QString kRecibo = QStringLiteral("000100000123X");
inline const QString kOrden = QStringLiteral("000100000077X");

class FixtureRecibos : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        // Filas filters buffer rows by this key by default, so the printing code under test must
        // run after SetUp has set it.
        gClaveEstacion = QStringLiteral("CAJA1|ANA");
        base.ejecutar(QStringLiteral(
            "INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SISTEMA, SIGNO) VALUES ('FC', 'Factura', 'Ventas', "
            "1), "
            "('NC', 'Nota de Crédito', 'Ventas', -1), ('CB', 'Recibo', 'Ventas', -1), "
            "('PG', 'Orden de Pago', 'Compras', 1), ('FCC', 'Factura de Compra', 'Compras', -1)"));
        base.ejecutar(QStringLiteral("INSERT INTO TA_BANCOS VALUES ('7', 'NACION'), ('11', 'GALICIA')"));
        // Each account stores the same text as its description and company name, and an empty
        // payment-method or view code is stored as NULL.
        Cuenta("C0001", "Almacén Don Pepe", "");
        Cuenta("P0001", "Frigorífico del Sur S.A.", "");
        Cuenta("1.1.01", "Caja", "EF");
        Cuenta("1.1.02", "Valores a Depositar", "CH");
        Cuenta("1.1.03", "Banco Nación Cta. Cte.", "CH", "BC");
        Cuenta("1.1.04", "Banco Galicia", "DB");
        Cuenta("1.1.05", "Tarjeta Visa", "TJ");
        Cuenta("1.1.06", "Caja Dólares", "EF");
        Cuenta("1.1.07", "Moneda Extranjera", "DC");
        Cuenta("2.1.01", "Retención Ganancias", "RG");
        Cuenta("2.1.02", "Retención IVA", "RI");
        Cuenta("2.1.03", "Retención Ingresos Brutos", "RB");
        Cuenta("2.1.04", "Retención SUSS", "RO");
        Cuenta("2.1.05", "Otras Retenciones", "RO");
        Cuenta("4.1.01", "Descuentos Otorgados", "");
        // Names 4.1.01 as the receipt discount account and leaves the payment-order one empty.
        base.ejecutar(
            QStringLiteral("INSERT INTO TA_CUENTASIVA (CB_DESCUENTO, PG_DESCUENTO) VALUES ('4.1.01', '')"));
        // Of the two accounts with code RO, only 2.1.04 gets this key; 2.1.05, used by the
        // fifth-withholding variant, has none.
        Configuracion("CTA_RET_OTRA_2.1.04", "SU");
    }

    void Cuenta(const char *codigo, const QString &descripcion, const char *medio, const char *vista = "")
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, RAZON_SOCIAL, MEDIODEPAGO, TIPOVISTA) "
                "VALUES (?, ?, ?, ?, ?)"),
            nullptr,
            {QString::fromLatin1(codigo), descripcion, descripcion,
             *medio ? QVariant(QString::fromLatin1(medio)) : QVariant(),
             *vista ? QVariant(QString::fromLatin1(vista)) : QVariant()}));
    }

    void Configuracion(const char *clave, const char *valor)
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', ?, ?, '')"),
            nullptr, {QString::fromLatin1(clave), QString::fromLatin1(valor)}));
    }

    // A sales document (or, with `compras`, a purchase document) of 13 characters.
    void Documento(const char *tc, const QString &id, const char *fecha, double importe, double saldo,
                   const char *cuenta, bool compras = false)
    {
        // The 13-character id is cut into SUCURSAL, NUMERO and LETRA, so "000100000045A" gives
        // "0001", "00000045" and "A". The compras flag chooses C_MV_CPTE over MV_CPTE.
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO %1 (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, IMPORTE, "
                "SALDO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(compras ? QStringLiteral("C_MV_CPTE") : QStringLiteral("MV_CPTE")),
            nullptr,
            {QString::fromLatin1(tc), id, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1),
             QString::fromLatin1(fecha), QString::fromLatin1(cuenta), importe, saldo}));
    }

    // `tc` + `id` applies `importe` to the document of origin, under the printed document.
    void Aplicacion(const char *tc, const QString &id, const char *tco, const QString &origen, double importe,
                    const char *tcPrint, const QString &idPrint, const char *cuenta)
    {
        // The origin id is split the same way into the _ORIGEN columns. TC_PRINT and
        // IDCOMPROBANTE_PRINT tie the application to the printed document, which lets a credit
        // note's application appear under the receipt.
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO MV_APLICACION (CUENTA, TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, IMPORTE) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            nullptr,
            {QString::fromLatin1(cuenta), QString::fromLatin1(tc), id, QString::fromLatin1(tco), origen,
             origen.mid(0, 4), origen.mid(4, 8), origen.mid(12, 1), QString::fromLatin1(tcPrint), idPrint,
             importe}));
    }

    // The fields are in the order the braced lists in EscenarioReciboYOrden fill them by position,
    // so reordering or inserting a field moves later values into other columns.
    struct Linea {
        const char *cuenta;
        const char *lado;
        double importe;
        const char *detalle = "";
        const char *moneda = "1";
        double cotizacion = 1;
        QVariant propio = QVariant();
        const char *nro = "";
        const char *banco = "";
        const char *vencimiento = "";
        const char *observaciones = "";
        const char *cupon = "";
        QVariant socio = QVariant();
        QVariant cuotas = QVariant();
    };

    void Asiento(const char *tc, const QString &id, const Linea &l)
    {
        // Empty texts become NULL rather than an empty string.
        auto texto = [](const char *t) { return *t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
        // Every line gets the same fixed date. If the insert fails, the first connection error is
        // printed with the assertion.
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, FECHA, IMPORTE, "
                "[DEBE-HABER], DETALLE, MONEDA, COTIZACION, CHPROPIO, NROCOMPROBANTEBANCARIO, IDBANCO, "
                "VENCIMIENTO, TJ_OBSERVACIONES, TJ_NROCUPON, TJ_NROSOCIO, TJ_CUOTAS) VALUES "
                "(?, ?, ?, ?, ?, '2026-05-12', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            nullptr,
            {QString::fromLatin1(tc), id.mid(0, 4), id.mid(4, 8), id.mid(12, 1),
             QString::fromLatin1(l.cuenta), l.importe, QString::fromLatin1(l.lado), texto(l.detalle),
             QString::fromLatin1(l.moneda), l.cotizacion, l.propio, texto(l.nro), texto(l.banco),
             texto(l.vencimiento), texto(l.observaciones), texto(l.cupon), l.socio, l.cuotas}))
            << gConexion.Conexion().Errors.Item(0).Description.toStdString();
    }

    // What changes between the tests that use the one receipt and payment order below: the texts of
    // two journal lines (written with blanks around them or not) and a fifth withholding on the order.
    struct VarianteEscenario {
        // The defaults give the base scenario; an empty detalleValores leaves the cheque line's
        // DETALLE NULL.
        const char *detalleCaja = "Cobranza facturas 45 y 46";
        const char *detalleValores = "";
        // This value is written to TJ_OBSERVACIONES of the own-cheque line, since it has no column
        // of its own.
        const char *cuitLibrador = "20-12345678/9";
        bool otraRetencion = false;
    };

    // A receipt that pays two invoices (one also through a credit note) with cash, cheques, a
    // transfer, a card, dollars and a withholding; and a payment order that pays a supplier's invoice
    // with a transfer, cash and withholdings.
    void EscenarioReciboYOrden(const VarianteEscenario &v)
    {
        // On the receipt side, invoice 45 (10000) is settled by 8000 from the receipt plus the
        // 2000 credit note. Invoice 46 (35000) takes 30000 from the receipt, which leaves its
        // balance of 5000.
        Documento("FC", QStringLiteral("000100000045A"), "2026-04-10", 10000, 0, "C0001");
        Documento("FC", QStringLiteral("000100000046A"), "2026-04-20", 35000, 5000, "C0001");
        Documento("NC", QStringLiteral("000100000012A"), "2026-05-02", 2000, 0, "C0001");
        Documento("CB", kRecibo, "2026-05-12", 54700, 0, "C0001");
        Aplicacion("CB", kRecibo, "FC", QStringLiteral("000100000045A"), 8000, "CB", kRecibo, "C0001");
        Aplicacion("NC", QStringLiteral("000100000012A"), "FC", QStringLiteral("000100000045A"), 2000, "CB",
                   kRecibo, "C0001");
        Aplicacion("CB", kRecibo, "FC", QStringLiteral("000100000046A"), 30000, "CB", kRecibo, "C0001");
        // The customer credit of 53200 equals the sum of the debits below: 1500 + 2000 + 5000 +
        // 3000 + 1200 + 40000 + 500.
        Asiento("CB", kRecibo, {"C0001", "H", 53200});
        Asiento("CB", kRecibo, {"1.1.01", "D", 1500, v.detalleCaja});
        Asiento("CB", kRecibo,
                {"1.1.02", "D", 2000, v.detalleValores, "1", 1, QVariant(), "a-123", "7", "2026-06-30"});
        // This is the cheque marked as own (CHPROPIO true) on the account with view code BC. Its
        // eleventh positional value lands in TJ_OBSERVACIONES.
        Asiento(
            "CB", kRecibo,
            {"1.1.03", "D", 5000, "", "1", 1, QVariant(true), "88001", "11", "2026-05-30", v.cuitLibrador});
        Asiento("CB", kRecibo, {"1.1.04", "D", 3000, "", "1", 1, QVariant(), "tr-5561", "11"});
        // The card line fills the coupon, member number and instalments, and leaves number, bank
        // and due date NULL.
        Asiento("CB", kRecibo,
                {"1.1.05", "D", 1200, "", "1", 1, QVariant(), "", "", "", "", "c0091", QVariant(4512),
                 QVariant(3)});
        // The dollar line carries currency "2" at rate 400.
        Asiento("CB", kRecibo, {"1.1.06", "D", 40000, "", "2", 400});
        Asiento("CB", kRecibo, {"2.1.01", "D", 500});

        // For the payment order, the purchase invoice of 100000 is applied in full. The transfer
        // of 90000 plus 7000 in cash match the order's 97000, and the four withholdings below add
        // up to 5000.
        Documento("FCC", QStringLiteral("000300001234A"), "2026-05-05", 100000, 0, "P0001", true);
        Documento("PG", kOrden, "2026-05-12", 97000, 0, "P0001");
        Aplicacion("PG", kOrden, "FCC", QStringLiteral("000300001234A"), 100000, "PG", kOrden, "P0001");
        Asiento("PG", kOrden, {"P0001", "D", 100000, "Pago factura 1234"});
        Asiento("PG", kOrden, {"1.1.04", "H", 90000, "", "1", 1, QVariant(), "trf-88", "7"});
        Asiento("PG", kOrden, {"1.1.01", "H", 7000});
        Asiento("PG", kOrden, {"2.1.01", "H", 2000});
        Asiento("PG", kOrden, {"2.1.02", "H", 1500});
        Asiento("PG", kOrden, {"2.1.03", "H", 1000});
        Asiento("PG", kOrden, {"2.1.04", "H", 500});
        // The optional fifth withholding goes to 2.1.05, which has no CTA_RET_OTRA key.
        if (v.otraRetencion)
            Asiento("PG", kOrden, {"2.1.05", "H", 300});
    }

    // The station's rows of the buffer, in the order they were written.
    std::vector<FilaRecibo> Filas(const QString &usuario = gClaveEstacion)
    {
        // Passing a different usuario reads another station's rows instead.
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID"),
                                 rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {usuario});
        std::vector<FilaRecibo> filas;
        for (; !rs.Eof(); rs.MoveNext()) {
            FilaRecibo f;
            f.tipo = rs.Valor(QStringLiteral("TIPO")).toString();
            // Only COLUMNA1 to COLUMNA13 are read, and a NULL column is left out of the map.
            for (int c = 1; c <= 13; ++c) {
                const QVariant v = rs.Valor(QStringLiteral("COLUMNA%1").arg(c));
                if (!v.isNull())
                    f.columnas.insert(c, v.toString());
            }
            filas.push_back(f);
        }
        return filas;
    }

    // Value of the formula `nombre` in the list (the text between its quotes).
    static QString Formula(const QStringList &formulas, const QString &nombre)
    {
        // The first entry whose text before its first '=' matches nombre after trimming wins; an
        // entry that starts with '=' never matches.
        for (const QString &f : formulas) {
            const int igual = int(f.indexOf(QLatin1Char('=')));
            if (igual > 0 && f.left(igual).trimmed() == nombre) {
                const int a = int(f.indexOf(QLatin1Char('\'')));
                // Returns what lies between the first and the last single quote, so "Total = 'a
                // b'" gives "a b".
                return f.mid(a + 1, f.lastIndexOf(QLatin1Char('\'')) - a - 1);
            }
        }
        // A missing formula yields this marker instead of the empty text, so a test that expects
        // an empty value still notices the formula is absent.
        return QStringLiteral("<sin fórmula>");
    }
};
