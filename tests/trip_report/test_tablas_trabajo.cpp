// The "Kg Por Chofer" and "Cliente / Chofer" work tables on a real SQLite database.

#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "FormulaViajes.h"
#include "Globales.h"
#include "TablasTrabajo.h"
#include "TablasTrabajoPorFila.h"
#include "TestDatabase.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

// Work-table rows are keyed by USUARIO; SetUp copies this key into gClaveEstacion, and every read
// below filters on it, so rows of other stations never enter the counts.
const QString kEstacion = QStringLiteral("PC1|ANA");

// Rows of a query as maps column -> value, in the query's order.
QVector<QMap<QString, QVariant>> Filas(const QString &sql, const QVariantList &parametros = {})
{
    // Each row is a map keyed by the column name upper-cased, so lookups in the tests do not
    // depend on the case the database reports for column names.
    QVector<QMap<QString, QVariant>> filas;
    Recordset rs;
    // The forward-only, read-only cursor is enough because the rows are read once, in order; the
    // parameters bind to the ? placeholders of the query.
    gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, parametros);
    for (; !rs.Eof(); rs.MoveNext()) {
        QMap<QString, QVariant> fila;
        for (int i = 0; i < rs.FieldCount(); ++i)
            fila.insert(rs.Campo(i).Name.toUpper(), rs.Valor(i));
        filas.append(fila);
    }
    // The recordset is closed only after every row has been copied into plain maps, so the
    // returned data outlives the cursor.
    gConexion.CerrarRecordset(rs);
    return filas;
}

// A money column: "" for NULL, else the amount with its decimals trimmed ("290.75", "3").
std::string Monto(const QVariant &v)
{
    // Reading an absent key from a const QMap also gives an invalid QVariant, so an absent column
    // prints "" just as a NULL column does.
    if (!v.isValid() || v.isNull())
        return "";
    // When the value does not convert to Moneda, value_or gives a default Moneda instead of
    // failing.
    return Moneda::DesdeVariant(v).value_or(Moneda()).TextoInvariante().toStdString();
}

// The fixture fills the catalogues every test needs: document types with their signs, accounts,
// article types, articles, and the type settings the fills read.
class TablasTrabajo : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        // The base setup runs first so the database exists before the station key is set and the
        // inserts run.
        ConBaseDePrueba::SetUp();
        gClaveEstacion = kEstacion;
        // SIGNO is +1 for sales types, -1 for credit notes and collections, and 0 for delivery
        // notes and trips; the balance checks further down add IMPORTE times this sign.
        base.ejecutar(QStringLiteral(
            "INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('RM','Remito',0),('FC','Factura',1),"
            "('NC','Nota de Credito',-1),('NCFP','NC Proforma',-1),('FP','Factura Proforma',1),"
            "('TK','Ticket',1),('TKFC','Ticket Factura',1),('CB','Cobranza',-1),('CBCT','Cobranza Cta',-1),"
            "('CBFP','Cobranza Proforma',-1),('VJ','Viaje',0)"));
        base.ejecutar(
            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C001','Almacen Norte'),"
                           "('C002','Carnes D''Angelo')"));
        base.ejecutar(QStringLiteral(
            "INSERT INTO TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('VA','Vacuno'),('PO','Porcino'),"
            "('OV','Ovino'),('MEN','Menudencias')"));
        // The article 'pv' is in lower case and SINTIPO has a NULL type. Test one shows what each
        // of them adds.
        base.ejecutar(QStringLiteral(
            "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDTIPO) VALUES "
            "('MEDIA-VA','Media res','VA'),('MEDIA-PO','Media cerdo','PO'),('CORDERO','Cordero','OV'),"
            "('pv','Panza','MEN'),('MN','Mondongo','MEN'),('MND','Mondongo desgrasado','MEN'),"
            "('XX','Otra menudencia','MEN'),('SINTIPO','Sin tipo',NULL)"));
        // Types written in another case than the articles carry: they still match.
        ConfiguraTipos(QStringLiteral("ov"), QStringLiteral("va"), QStringLiteral("PO"),
                       QStringLiteral("men"));
    }

    // Each call first deletes every Tipo% key, so it replaces the earlier settings. A null QString
    // inserts no row at all, which leaves that role with no setting.
    void ConfiguraTipos(const QString &ovino, const QString &matadero, const QString &porcino,
                        const QString &menudencias)
    {
        base.ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'Tipo%'"));
        const std::pair<const char *, QString> ajustes[] = {{"TipoMataderoOvino", ovino},
                                                            {"TipoMatadero", matadero},
                                                            {"TipoMataderoPorcino", porcino},
                                                            {"TipoMenudencias", menudencias}};
        for (const auto &[clave, valor] : ajustes) {
            if (!valor.isNull())
                base.ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
                                             "VALUES ('DATOS', '%1', '%2')")
                                  .arg(QLatin1String(clave), valor));
        }
    }

    // Five documents: delivery note 3 is annulled and note 4 is dated in April. The invoice has
    // the same lines table as the notes and must not be taken as one. The padded town '  Rafaela '
    // comes back trimmed, while the driver '   1' keeps its padding.
    void Remitos()
    {
        base.ejecutar(QStringLiteral(
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, LOCALIDAD, CHOFER, ANULADA) "
            "VALUES "
            "('RM','000100000001X','2026-03-02','C001','Almacen Norte','  Rafaela ','   1',0),"
            "('RM','000100000002X','2026-03-03','C002','Carnes D''Angelo','Sunchales','   2',0),"
            "('RM','000100000003X','2026-03-02','C001','Almacen Norte','Rafaela','   1',1),"
            "('RM','000100000004X','2026-04-10','C001','Almacen Norte','Rafaela','   1',0),"
            "('FC','000100000001A','2026-03-02','C001','Almacen Norte','Rafaela','   1',0)"));
        // Note 1 has a line of every kind, including 'NOEXISTE', which has no article row. The
        // lines of annulled note 3 and of the invoice must add nothing.
        base.ejecutar(QStringLiteral(
            "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, CANT_BL, CANT_KG) VALUES "
            "('RM','000100000001X','MEDIA-VA',2,2,210.5),"
            "('RM','000100000001X','MEDIA-PO',1,1,80.25),"
            "('RM','000100000001X','CORDERO',3,3,45),"
            "('RM','000100000001X','pv',4,0,0),"
            "('RM','000100000001X','MN',1,0,0),"
            "('RM','000100000001X','MND',2,0,0),"
            "('RM','000100000001X','XX',9,0,0),"
            "('RM','000100000001X','SINTIPO',5,5,5),"
            "('RM','000100000001X','NOEXISTE',7,7,7),"
            "('RM','000100000003X','MEDIA-VA',9,9,900),"
            "('RM','000100000004X','MEDIA-VA',1,1,100.1),"
            "('FC','000100000001A','MEDIA-VA',8,8,800)"));
    }

    // Sorting by document number keeps the row indices stable for the assertions.
    QVector<QMap<QString, QVariant>> FilasTropa()
    {
        return Filas(
            QStringLiteral("SELECT * FROM MV_VIAJES_TROPA_AUX WHERE USUARIO = ? ORDER BY IDCOMPROBANTE"),
            {kEstacion});
    }
};

// ---- "Kg Por Chofer" ----------------------------------------------------------------------------

TEST_F(TablasTrabajo, TropaSumaPorTipoYCodigo)
{
    Remitos();
    // With an empty filter the rows are notes 1, 2 and 4: every RM that is not annulled, whatever
    // its date.
    GeneraAuxiliarTropa({});
    const auto filas = FilasTropa();
    // Every delivery note that is not annulled, with or without lines.
    ASSERT_EQ(filas.size(), 3);

    const auto &r1 = filas[0];
    EXPECT_EQ(r1["IDCOMPROBANTE"].toString(), QStringLiteral("000100000001X"));
    EXPECT_EQ(r1["TC"].toString(), QStringLiteral("RM"));
    EXPECT_EQ(r1["CHOFER"].toString(), QStringLiteral("   1"));
    EXPECT_EQ(r1["DESTINO"].toString(), QStringLiteral("Rafaela"));
    EXPECT_EQ(r1["NROVIAJE"].toString(), QString());
    // Carcass and pork merged; ovine apart; offal by code (pv in lower case is PV).
    EXPECT_EQ(Monto(r1["MEDIAS"]), "3");
    EXPECT_EQ(Monto(r1["KG"]), "290.75");
    EXPECT_EQ(Monto(r1["MEDIASOV"]), "3");
    EXPECT_EQ(Monto(r1["KGOV"]), "45");
    EXPECT_EQ(Monto(r1["COL1"]), "4");
    EXPECT_EQ(Monto(r1["COL2"]), "1");
    EXPECT_EQ(Monto(r1["COL10"]), "2");
    // A column that got no line stays NULL rather than zero.
    for (int c : {3, 4, 5, 6, 7, 8, 9, 11, 12, 13})
        EXPECT_EQ(Monto(r1[QStringLiteral("COL%1").arg(c)]), "") << c;

    // A note without lines: its texts and every quantity empty.
    const auto &r2 = filas[1];
    // Note 2 has no lines but still gets a row, with every quantity NULL.
    EXPECT_EQ(r2["IDCOMPROBANTE"].toString(), QStringLiteral("000100000002X"));
    for (const char *c : {"MEDIAS", "KG", "MEDIASOV", "KGOV", "COL1", "COL13"})
        EXPECT_EQ(Monto(r2[QLatin1String(c)]), "") << c;
}

TEST_F(TablasTrabajo, TropaCoincideConConsultaIndependiente)
{
    Remitos();
    GeneraAuxiliarTropa({});
    // The carcass columns computed straight from the lines, per delivery note.
    const auto esperadas = Filas(QStringLiteral(
        "SELECT c.IDCOMPROBANTE, "
        "SUM(CASE WHEN a.IDTIPO IN ('VA','PO') THEN i.CANT_BL END) AS MEDIAS, "
        "SUM(CASE WHEN a.IDTIPO IN ('VA','PO') THEN i.CANT_KG END) AS KG, "
        "SUM(CASE WHEN a.IDTIPO = 'OV' THEN i.CANT_KG END) AS KGOV "
        "FROM MV_CPTE c LEFT JOIN MV_CPTEINSUMOS i ON i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE "
        "LEFT JOIN MA_ARTICULOS a ON a.IDARTICULO = i.IDARTICULO "
        "WHERE c.TC = 'RM' AND c.ANULADA = 0 GROUP BY c.IDCOMPROBANTE ORDER BY c.IDCOMPROBANTE"));
    const auto filas = FilasTropa();
    ASSERT_EQ(filas.size(), esperadas.size());
    for (int i = 0; i < filas.size(); ++i) {
        EXPECT_EQ(filas[i]["IDCOMPROBANTE"], esperadas[i]["IDCOMPROBANTE"]);
        for (const char *c : {"MEDIAS", "KG", "KGOV"})
            EXPECT_EQ(Monto(filas[i][QLatin1String(c)]), Monto(esperadas[i][QLatin1String(c)])) << c << i;
    }
}

TEST_F(TablasTrabajo, TropaConFiltroDeFechasYChofer)
{
    Remitos();
    FiltrosViaje f;
    f.tipoListado = TipoListado::KgPorChofer;
    // Dates are dd/mm/yy, and a one-digit month ("31/3/26") is accepted. The driver filter "1"
    // selects the stored "   1", so only note 1 is left: note 2 is driver 2, note 3 is annulled
    // and note 4 falls in April.
    f.fechaDesde = QStringLiteral("01/03/26");
    f.fechaHasta = QStringLiteral("31/3/26");
    f.choferDesde = QStringLiteral("1");
    f.choferHasta = QStringLiteral("1");
    GeneraAuxiliarTropa(ArmaFiltroSQL(f));
    const auto filas = FilasTropa();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0]["IDCOMPROBANTE"].toString(), QStringLiteral("000100000001X"));
}

TEST_F(TablasTrabajo, TropaTomaElUltimoDiaEnteroConHora)
{
    // Notes stamped with a time of day: the last day of the range counts whole, the next day not.
    base.ejecutar(QStringLiteral(
        "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, LOCALIDAD, CHOFER, ANULADA) VALUES "
        "('RM','000100000011X','2026-03-31 18:45:00','C001','Almacen Norte','Rafaela','   1',0),"
        "('RM','000100000012X','2026-04-01 00:00:00','C001','Almacen Norte','Rafaela','   1',0),"
        "('RM','000100000013X','2026-03-01 07:10:00','C001','Almacen Norte','Rafaela','   1',0)"));
    FiltrosViaje f;
    f.tipoListado = TipoListado::KgPorChofer;
    f.fechaDesde = QStringLiteral("01/03/26");
    f.fechaHasta = QStringLiteral("31/3/26");
    GeneraAuxiliarTropa(ArmaFiltroSQL(f));
    const auto filas = FilasTropa();
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0]["IDCOMPROBANTE"].toString(), QStringLiteral("000100000011X"));
    EXPECT_EQ(filas[1]["IDCOMPROBANTE"].toString(), QStringLiteral("000100000013X"));
}

TEST_F(TablasTrabajo, TropaReemplazaSoloLasFilasDeLaEstacion)
{
    Remitos();
    // A row of another station sits in the table before the fills. Running the fill twice still
    // gives 3 rows, so each run replaces the station's rows instead of appending to them.
    base.ejecutar(QStringLiteral("INSERT INTO MV_VIAJES_TROPA_AUX (USUARIO, TC, IDCOMPROBANTE) "
                                 "VALUES ('OTRA|PC','RM','X')"));
    GeneraAuxiliarTropa({});
    GeneraAuxiliarTropa({});
    EXPECT_EQ(FilasTropa().size(), 3);
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM MV_VIAJES_TROPA_AUX WHERE USUARIO = 'OTRA|PC'")).size(), 1);
}

TEST_F(TablasTrabajo, TropaFallidaDejaLasFilasAnteriores)
{
    Remitos();
    FiltrosViaje marzo;
    marzo.tipoListado = TipoListado::KgPorChofer;
    marzo.fechaHasta = QStringLiteral("31/03/26");
    // Only an upper date is set, so April's note 4 is left out and notes 1 (driver 1) and 2
    // (driver 2) remain.
    GeneraAuxiliarTropa(ArmaFiltroSQL(marzo)); // notes 1 and 2, one per driver
    ASSERT_EQ(FilasTropa().size(), 2);
    // A later run whose third insert fails (a second note of driver 1): nothing of it stays, the
    // earlier rows come back whole.
    base.ejecutar(QStringLiteral("UPDATE MV_CPTE SET LOCALIDAD = 'Esperanza' WHERE TC = 'RM'"));
    // The unique (USUARIO, CHOFER) index lets notes 1 and 2 in but rejects note 4, the second note
    // of driver '   1'.
    base.ejecutar(QStringLiteral("CREATE UNIQUE INDEX UX_PRUEBA ON MV_VIAJES_TROPA_AUX (USUARIO, CHOFER)"));
    // The run throws ErrorSistema, and the two March rows with the old town are still there, so
    // the delete and the inserts are undone together.
    EXPECT_THROW(GeneraAuxiliarTropa({}), ErrorSistema);
    auto filas = FilasTropa();
    ASSERT_EQ(filas.size(), 2);
    for (const auto &f : filas)
        EXPECT_NE(f["DESTINO"].toString(), QStringLiteral("Esperanza"));
    // The connection is usable again: no transaction was left open.
    base.ejecutar(QStringLiteral("DROP INDEX UX_PRUEBA"));
    GeneraAuxiliarTropa({});
    filas = FilasTropa();
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[0]["DESTINO"].toString(), QStringLiteral("Esperanza"));
}

TEST_F(TablasTrabajo, TipoSinAjusteNoCoincideConNingunArticulo)
{
    Remitos();
    // No pork setting: pork lines and lines without type add nothing.
    ConfiguraTipos(QStringLiteral("OV"), QStringLiteral("VA"), QString(), QStringLiteral("MEN"));
    GeneraAuxiliarTropa({});
    const auto filas = FilasTropa();
    ASSERT_FALSE(filas.isEmpty());
    EXPECT_EQ(Monto(filas[0]["MEDIAS"]), "2");
    EXPECT_EQ(Monto(filas[0]["KG"]), "210.5");
}

TEST(SumasTropa, PrimeraReglaGanaYCodigosDistintos)
{
    using namespace PorFila;
    // The same type "X" is set as both offal and ovine, and the expected values show the offal
    // role is checked first.
    TiposArticuloTropa t;
    t.menudencias = QStringLiteral("X");
    t.ovino = QStringLiteral("X"); // the same type in two roles: offal wins
    t.matadero = QStringLiteral("VA");
    SumasTropa s;
    // The type "x" and the padded code " mnd " still match, so case and spaces are ignored. The
    // first amount is the offal quantity, so col[9] gets 2; it is COL10 in the table, since col is
    // zero-based.
    s.AgregaLinea(t, QStringLiteral("x"), QStringLiteral(" mnd "), Moneda(2), Moneda(1), Moneda(1));
    // MN with type "X" adds 5 to col[1], which is COL2.
    s.AgregaLinea(t, QStringLiteral("X"), QStringLiteral("MN"), Moneda(5), Moneda(1), Moneda(1));
    // A line with a null type adds nothing: col[1] stays 5 rather than 12.
    s.AgregaLinea(t, QString(), QStringLiteral("MN"), Moneda(7), Moneda(7), Moneda(7));
    EXPECT_EQ(s.col[9], Moneda(2));
    EXPECT_EQ(s.col[1], Moneda(5));
    // mediasOv stays empty because the X lines went to offal, and medias stays empty because no VA
    // line was added.
    EXPECT_FALSE(s.mediasOv.has_value());
    EXPECT_FALSE(s.medias.has_value());
    // ColumnaMenudencia gives a one-based column number (LL is 13), and 0 for a code with no
    // column.
    EXPECT_EQ(ColumnaMenudencia(QStringLiteral("LL")), 13);
    EXPECT_EQ(ColumnaMenudencia(QStringLiteral("ZZ")), 0);
}

// ---- "Cliente / Chofer" -------------------------------------------------------------------------

class ClienteChofer : public TablasTrabajo
{
protected:
    void SetUp() override
    {
        TablasTrabajo::SetUp();
        // The NC has the same number as the first invoice, FC 3A and CB 2X are annulled, the RM
        // carries amounts that must not count, and the collections have an empty driver.
        base.ejecutar(QStringLiteral(
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, IDVENDEDOR, CHOFER, IMPORTE, BL, "
            "KG, ANULADA) VALUES "
            "('FC','000100000001A','2026-03-02','C001','Almacen Norte','V1','   1',1000,10,100,0),"
            "('NC','000100000001A','2026-03-02','C001','Almacen Norte','V1','   1',200,2,20,0),"
            "('FC','000100000002A','2026-03-02','C001','Almacen Norte','V2','   1',300,3,30,0),"
            "('FC','000100000003A','2026-03-02','C001','Almacen Norte','V1','   1',999,9,99,1),"
            "('TK','000100000001X','2026-03-03','C002','Carnes D''Angelo','V1','   2',500,5,50,0),"
            "('RM','000100000009X','2026-03-03','C002','Carnes D''Angelo','V1','   2',777,7,77,0),"
            "('CB','000100000001X','2026-03-02','C001','Almacen Norte','V1','',400,0,0,0),"
            "('CB','000100000002X','2026-03-02','C001','Almacen Norte','V1','',50,0,0,1),"
            "('CBCT','000100000003X','2026-03-02','C001','Almacen Norte','V1','',100,0,0,0)"));
        // Margin of the first invoice: 800 + 168 - 5 x 100 = 468.
        base.ejecutar(QStringLiteral(
            "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, IMPORTE, IVA, COSTO) "
            "VALUES ('FC','000100000001A','MEDIA-VA',100,800,168,5)"));
    }

    // Rows come back in ID order.
    QVector<QMap<QString, QVariant>> FilasChofer()
    {
        return Filas(QStringLiteral("SELECT * FROM AUX_VIAJES_CHOFER WHERE USUARIO = ? ORDER BY ID"),
                     {kEstacion});
    }
};

TEST_F(ClienteChofer, GruposConPagosYSaldos)
{
    // Three groups: 02/03 V1 C001, 02/03 V2 C001, and 03/03 V1 C002.
    GeneraAuxiliarViajesChofer({});
    const auto filas = FilasChofer();
    ASSERT_EQ(filas.size(), 3);

    const auto &g1 = filas[0];
    EXPECT_EQ(g1["FECHA"].toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(g1["IDVENDEDOR"].toString(), QStringLiteral("V1"));
    EXPECT_EQ(g1["CUENTA"].toString(), QStringLiteral("C001"));
    EXPECT_EQ(g1["CHOFER"].toString(), QStringLiteral("   1"));
    // Credit notes count negative in NC and reduce pieces and kilograms; FP only the other types.
    EXPECT_EQ(Monto(g1["FP"]), "1000");
    EXPECT_EQ(Monto(g1["NC"]), "-200");
    EXPECT_EQ(Monto(g1["UD"]), "8");
    EXPECT_EQ(Monto(g1["KG"]), "80");
    EXPECT_EQ(Monto(g1["UTILIDAD"]), "468");
    // Collections of that day, the annulled receipt left out.
    EXPECT_EQ(Monto(g1["PAGO"]), "500");

    // The same account and day under another seller: same payment and balance.
    const auto &g2 = filas[1];
    EXPECT_EQ(g2["IDVENDEDOR"].toString(), QStringLiteral("V2"));
    EXPECT_EQ(Monto(g2["FP"]), "300");
    // A group whose invoice has no lines gets a margin of 0, not NULL.
    EXPECT_EQ(Monto(g2["UTILIDAD"]), "0");
    EXPECT_EQ(Monto(g2["PAGO"]), "500");
    EXPECT_EQ(Monto(g2["DEUDA"]), Monto(g1["DEUDA"]));

    const auto &g3 = filas[2];
    EXPECT_EQ(g3["DESCRIPCION"].toString(), QStringLiteral("Carnes D'Angelo"));
    EXPECT_EQ(Monto(g3["FP"]), "500");
    // An account with no collection that day gets PAGO 0, not NULL.
    EXPECT_EQ(Monto(g3["PAGO"]), "0");

    // Balances as the balance view gives them for that account and day.
    for (const auto &g : filas) {
        // DEUDA is checked against the view at the account and exact FECHA of each group.
        const auto saldo = Filas(QStringLiteral("SELECT SALDOACUMULADO FROM VE_SALDOSCTAFHACUM "
                                                "WHERE CODIGO = ? AND FECHA = ?"),
                                 {g["CUENTA"], g["FECHA"]});
        ASSERT_EQ(saldo.size(), 1);
        EXPECT_EQ(Monto(g["DEUDA"]), Monto(saldo[0]["SALDOACUMULADO"]));
    }
    // The balance is +1000 + 300 - 200 - 400 - 100 = 600. The annulled 999 and 50 do not count,
    // and the RM has sign 0.
    EXPECT_EQ(Monto(g1["DEUDA"]), "600");
}

TEST_F(ClienteChofer, DocumentosConHoraSonDelMismoDia)
{
    // Two invoices and a receipt of one account on 10/03 at different times, and a receipt of the next
    // day: one group for the day, with that day's collections and its last balance.
    base.ejecutar(QStringLiteral(
        "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, IDVENDEDOR, CHOFER, IMPORTE, BL, "
        "KG, ANULADA) VALUES "
        "('FC','000100000011A','2026-03-10 08:15:00','C001','Almacen Norte','V1','   1',100,1,10,0),"
        "('FC','000100000012A','2026-03-10 17:40:00','C001','Almacen Norte','V1','   1',250,2,20,0),"
        "('CB','000100000011X','2026-03-10 19:00:00','C001','Almacen Norte','V1','',80,0,0,0),"
        "('CB','000100000012X','2026-03-11 07:00:00','C001','Almacen Norte','V1','',1000,0,0,0)"));
    // FP = 100 + 250 = 350, UD = 1 + 2 = 3, and PAGO is 80 only, because the 1000 of 11/03 is
    // outside the range. DEUDA is the view's balance at 19:00, the day's last document.
    FiltrosViaje f;
    f.tipoListado = TipoListado::ClienteChofer;
    f.fechaDesde = QStringLiteral("10/3/26");
    f.fechaHasta = QStringLiteral("10/3/26");
    GeneraAuxiliarViajesChofer(ArmaFiltroSQL(f));
    const auto filas = FilasChofer();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0]["FECHA"].toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(Monto(filas[0]["FP"]), "350");
    EXPECT_EQ(Monto(filas[0]["UD"]), "3");
    EXPECT_EQ(Monto(filas[0]["PAGO"]), "80");
    const auto saldo =
        Filas(QStringLiteral("SELECT SALDOACUMULADO FROM VE_SALDOSCTAFHACUM WHERE CODIGO = 'C001' "
                             "AND FECHA = '2026-03-10 19:00:00'"));
    ASSERT_EQ(saldo.size(), 1);
    EXPECT_EQ(Monto(filas[0]["DEUDA"]), Monto(saldo[0]["SALDOACUMULADO"]));
}

TEST_F(ClienteChofer, FiltroYReemplazoPorEstacion)
{
    // The other station's row must survive both runs.
    base.ejecutar(QStringLiteral("INSERT INTO AUX_VIAJES_CHOFER (USUARIO, CUENTA) VALUES ('OTRA|PC','C9')"));
    GeneraAuxiliarViajesChofer({});
    FiltrosViaje f;
    f.tipoListado = TipoListado::ClienteChofer;
    // choferDesde with no upper bound keeps drivers from "2" up. Together with fechaHasta 03/03,
    // only C002's group is left, and it replaces the three rows of the first run.
    f.choferDesde = QStringLiteral("2");
    f.fechaHasta = QStringLiteral("03/03/26");
    GeneraAuxiliarViajesChofer(ArmaFiltroSQL(f));
    const auto filas = FilasChofer();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0]["CUENTA"].toString(), QStringLiteral("C002"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM AUX_VIAJES_CHOFER WHERE USUARIO = 'OTRA|PC'")).size(), 1);
}

TEST_F(ClienteChofer, SinDocumentosQuedaVacia)
{
    // The first run fills the table, so an empty result afterwards shows that a run with no
    // documents clears the station's rows.
    GeneraAuxiliarViajesChofer({});
    FiltrosViaje f;
    f.tipoListado = TipoListado::ClienteChofer;
    f.fechaDesde = QStringLiteral("01/01/30");
    GeneraAuxiliarViajesChofer(ArmaFiltroSQL(f));
    EXPECT_TRUE(FilasChofer().isEmpty());
}

} // namespace
