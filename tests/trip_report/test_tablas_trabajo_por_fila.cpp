// The work tables filled by one statement each give exactly the rows the document-by-document fill
// gives, on a company with every rule in it and on the demo company; and the account balance the
// "Cliente / Chofer" table reads stays the plain sum of the account's documents whatever changes.

#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "EmpresaDemo.h"
#include "FormulaViajes.h"
#include "Globales.h"
#include "TablasTrabajo.h"
#include "TablasTrabajoPorFila.h"
#include "TestDatabase.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

const QString kEstacion = QStringLiteral("PC1|ANA");

// Every column of the station's rows but the row number, each as its exact SQL literal (type and
// value, as SQLite stored it), sorted: the two fills must store the same values, not merely print
// alike.
QStringList FilasExactas(const QString &tabla, const QString &columnas)
{
    QStringList literales;
    for (const QString &c : columnas.split(QLatin1Char(',')))
        literales << QStringLiteral("quote(%1)").arg(c.trimmed());
    QStringList filas =
        FilasDeSqlite(QStringLiteral("SELECT %1 FROM %2 WHERE USUARIO = '%3'")
                          .arg(literales.join(QStringLiteral(" || '|' || ")), tabla, kEstacion));
    filas.sort();
    return filas;
}

const QString kColumnasTropa = QStringLiteral(
    "USUARIO, NROVIAJE, CHOFER, DESTINO, TC, IDCOMPROBANTE, MEDIAS, KG, COL1, COL2, COL3, COL4, COL5, COL6, "
    "COL7, COL8, COL9, COL10, COL11, COL12, COL13, MEDIASOV, KGOV");
const QString kColumnasChofer = QStringLiteral(
    "USUARIO, FECHA, IDVENDEDOR, CUENTA, DESCRIPCION, FP, UD, KG, CHOFER, UTILIDAD, NC, PAGO, DEUDA");

// Both fills of both tables for one filter, compared row for row.
void ComparaConPorFila(const FiltrosViaje &filtros, int *filasTropa = nullptr, int *filasChofer = nullptr)
{
    FiltrosViaje f = filtros;
    f.tipoListado = TipoListado::KgPorChofer;
    const FiltroSQLViaje filtroTropa = ArmaFiltroSQL(f);
    f.tipoListado = TipoListado::ClienteChofer;
    const FiltroSQLViaje filtroChofer = ArmaFiltroSQL(f);

    PorFila::GeneraAuxiliarTropa(filtroTropa);
    const QStringList tropaPorFila = FilasExactas(QStringLiteral("MV_VIAJES_TROPA_AUX"), kColumnasTropa);
    GeneraAuxiliarTropa(filtroTropa);
    EXPECT_EQ(FilasExactas(QStringLiteral("MV_VIAJES_TROPA_AUX"), kColumnasTropa), tropaPorFila)
        << filtroTropa.sql.toStdString();

    PorFila::GeneraAuxiliarViajesChofer(filtroChofer);
    const QStringList choferPorFila = FilasExactas(QStringLiteral("AUX_VIAJES_CHOFER"), kColumnasChofer);
    GeneraAuxiliarViajesChofer(filtroChofer);
    EXPECT_EQ(FilasExactas(QStringLiteral("AUX_VIAJES_CHOFER"), kColumnasChofer), choferPorFila)
        << filtroChofer.sql.toStdString();

    if (filasTropa)
        *filasTropa = int(tropaPorFila.size());
    if (filasChofer)
        *filasChofer = int(choferPorFila.size());
}

FiltrosViaje Filtro(const char *desde, const char *hasta, const char *choferDesde, const char *choferHasta)
{
    FiltrosViaje f;
    f.fechaDesde = QString::fromLatin1(desde);
    f.fechaHasta = QString::fromLatin1(hasta);
    f.choferDesde = QString::fromLatin1(choferDesde);
    f.choferHasta = QString::fromLatin1(choferHasta);
    return f;
}

// ---- A company with every rule ------------------------------------------------------------------

class TodasLasReglas : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        gClaveEstacion = kEstacion;
        base.ejecutar(QStringLiteral(
            "INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('RM','Remito',0),('FC','Factura',1),"
            "('NC','Nota de Credito',-1),('NCFP','NC Proforma',-1),('FP','Factura Proforma',1),"
            "('TK','Ticket',1),('TKFC','Ticket Factura',1),('ND','Nota de Debito',1),('CB','Cobranza',-1),"
            "('CBCT','Cobranza Cta',-1),('CBFP','Cobranza Proforma',-1),('VJ','Viaje',0)"));
        base.ejecutar(
            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C001','Almacen Norte'),"
                           "('C002','Carnes D''Angelo'),('C003','Granja del Sur')"));
        base.ejecutar(QStringLiteral(
            "INSERT INTO TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('VA','Vacuno'),('PO','Porcino'),"
            "('OV','Ovino'),('MEN','Menudencias'),('OTR','Otros')"));
        // Articles whose type is missing from the type table, or that have none, add nowhere.
        base.ejecutar(QStringLiteral(
            "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDTIPO) VALUES "
            "('MEDIA-VA','Media res','VA'),('MEDIA-PO','Media cerdo','po'),('CORDERO','Cordero','OV'),"
            "('pv','Panza','MEN'),('MN','Mondongo','MEN'),('MND','Mondongo desgrasado','men'),"
            "('LL','Librillo','MEN'),('XX','Otra menudencia','MEN'),('SINTIPO','Sin tipo',NULL),"
            "('CAJA','Caja','OTR')"));
        // A company database need not hold its references: an article of a type that is gone.
        EjecutaEnSqlite(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDTIPO) VALUES "
                                       "('HUERFANO','Tipo borrado','ZZ')"));
        Tipos(QStringLiteral("ov"), QStringLiteral("va"), QStringLiteral(" PO "), QStringLiteral("men"));

        // Delivery notes: with every kind of line, without lines, annulled, a number shared by two
        // notes (each takes the lines of both), no driver or town, a lower-case type.
        base.ejecutar(QStringLiteral(
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, LOCALIDAD, "
            "CHOFER, "
            "ANULADA) VALUES "
            "('RM','000100000001R',0,'2026-03-02','C001','Almacen Norte','  Rafaela ','0001',0),"
            "('RM','000100000002R',0,'2026-03-03 08:30:00','C002','Carnes D''Angelo','Sunchales','0002',0),"
            "('RM','000100000003R',0,'2026-03-02','C001','Almacen Norte','Rafaela','0001',1),"
            "('RM','000100000004R',0,'2026-03-31 23:59:59','C003','Granja del Sur',NULL,NULL,0),"
            "('RM','000100000004R',1,'2026-04-01 00:00:00','C003','Granja del Sur','Esperanza','0002',0),"
            "('rm','000100000005R',0,'2026-04-10','C001','Almacen Norte','Rafaela','0001',0),"
            "('FC','000100000001R',0,'2026-03-02','C001','Almacen Norte','Rafaela','0001',0)"));
        base.ejecutar(QStringLiteral(
            "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, CANT_BL, CANT_KG) VALUES "
            "('RM','000100000001R','MEDIA-VA',2,2,210.5),"
            "('RM','000100000001R','MEDIA-PO',1,1,80.25),"
            "('RM','000100000001R','CORDERO',3,3,45.125),"
            "('RM','000100000001R','pv',4,0,0),"
            "('RM','000100000001R',' mn ',1.5,0,0),"
            "('RM','000100000001R','MND',2.25,0,0),"
            "('RM','000100000001R','XX',9,0,0),"
            "('RM','000100000001R','SINTIPO',5,5,5),"
            "('RM','000100000001R','NOEXISTE',7,7,7),"
            "('RM','000100000001R','CAJA',1,1,1),"
            "('RM','000100000001R','HUERFANO',1,1,1),"
            "('RM','000100000001R','LL',NULL,NULL,NULL),"
            "('RM','000100000003R','MEDIA-VA',9,9,900),"
            "('RM','000100000004R','MEDIA-VA',1,1,100.1),"
            "('RM','000100000004R','CORDERO',2,2,30),"
            "('RM','000100000005R','mnd',0.5,0,0),"
            "('FC','000100000001R','MEDIA-VA',8,8,800)"));

        // Sales documents of every type over two months, with earlier history for the balances:
        // times of day, two sellers and two drivers on one account and day, no driver, no account, an
        // account written in another case, annulled ones, receipts of every kind.
        base.ejecutar(QStringLiteral(
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, IDVENDEDOR, CHOFER, IMPORTE, BL, "
            "KG, ANULADA) VALUES "
            "('FC','000100000010A','2025-11-20','C001','Almacen Norte','V1','0001',5000,50,500,0),"
            "('CB','000100000010X','2025-12-15','C001','Almacen Norte','V1','',3000,0,0,0),"
            "('ND','000100000011A','2026-01-05','C002','Carnes D''Angelo','V2','0002',150.55,0,0,0),"
            "('FC','000100000001A','2026-03-02','C001','Almacen Norte','V1','0001',1000,10,100,0),"
            "('NC','000100000001A','2026-03-02 18:00:00','C001','Almacen Norte','V1','0001',200,2,20.5,0),"
            "('FC','000100000002A','2026-03-02 09:10:00','C001','Almacen Norte','V2','0001',300,3,30,0),"
            "('FC','000100000012A','2026-03-02','c001','Almacen Norte','V1','0002',70,1,7,0),"
            "('FC','000100000003A','2026-03-02','C001','Almacen Norte','V1','0001',999,9,99,1),"
            "('TK','000100000001X','2026-03-03','C002','Carnes D''Angelo','V1','0002',500,5,50,0),"
            "('TKFC','000100000002X','2026-03-03 23:59:59','C002','Carnes "
            "D''Angelo','V1','0002',25.5,1,2.5,0),"
            "('FP','000100000001P','2026-03-04','C003','Granja del Sur','V2',NULL,1234.56,4,44.4,0),"
            "('NCFP','000100000002P','2026-03-04','C003','Granja del Sur','V2',NULL,34.56,1,4.4,0),"
            "('FC','000100000020A','2026-03-05',NULL,'Consumidor final','V3','0001',90,1,9,0),"
            "('RM','000100000009X','2026-03-03','C002','Carnes D''Angelo','V1','0002',777,7,77,0),"
            "('CB','000100000001X','2026-03-02 19:00:00','C001','Almacen Norte','V1','',400,0,0,0),"
            "('CB','000100000002X','2026-03-02','C001','Almacen Norte','V1','',50,0,0,1),"
            "('CBCT','000100000003X','2026-03-02','c001','Almacen Norte','V1','',100,0,0,0),"
            "('CBFP','000100000004X','2026-03-04','C003','Granja del Sur','V2','',1200,0,0,0),"
            "('CB','000100000005X','2026-03-04 00:00:00','C002','Carnes D''Angelo','V1','',10,0,0,0),"
            "('FC','000100000030A','2026-04-01 00:00:00','C002','Carnes D''Angelo','V1','0002',640,6,60,0),"
            "('CB','000100000030X','2026-04-02','C002','Carnes D''Angelo','V1','',640,0,0,0)"));
        // Margins: sale value plus taxes minus cost; a credit note's margin keeps its sign.
        base.ejecutar(QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, "
                                     "IMPORTE, IVA, COSTO) VALUES "
                                     "('FC','000100000001A','MEDIA-VA',100,800,168,5),"
                                     "('FC','000100000001A','CORDERO',2,100,21,30.25),"
                                     "('NC','000100000001A','MEDIA-VA',10,80,16.8,5),"
                                     "('TK','000100000001X','pv',3,300,63,NULL)"));
    }

    void Tipos(const QString &ovino, const QString &matadero, const QString &porcino,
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
};

TEST_F(TodasLasReglas, MismasFilasQueDocumentoPorDocumento)
{
    const FiltrosViaje filtros[] = {
        Filtro("", "", "", ""),
        Filtro("01/03/26", "31/3/26", "", ""),
        Filtro("02/03/26", "02/03/26", "", ""),
        Filtro("", "31/03/26", "0001", "0001"),
        Filtro("01/04/26", "", "2", ""),
        Filtro("01/01/30", "", "", ""), // nothing in range: both leave no rows
    };
    int tropa = 0, chofer = 0;
    for (const FiltrosViaje &f : filtros) {
        SCOPED_TRACE(f.fechaDesde.toStdString() + " " + f.fechaHasta.toStdString() + " " +
                     f.choferDesde.toStdString());
        int t = 0, c = 0;
        ComparaConPorFila(f, &t, &c);
        tropa += t;
        chofer += c;
    }
    // The cases did reach the tables.
    EXPECT_GE(tropa, 10);
    EXPECT_GE(chofer, 15);
}

TEST_F(TodasLasReglas, MismasFilasConAjustesDeTipoDistintos)
{
    struct Ajustes {
        const char *ovino, *matadero, *porcino, *menudencias;
    };
    const Ajustes casos[] = {
        {"OV", "VA", "", "MEN"},    // no pork setting: pork lines add nothing
        {"", "VA", "PO", "MEN"},    // no ovine setting
        {"MEN", "VA", "PO", "MEN"}, // one type in two roles: offal wins
        {"OV", "VA", "VA", "men"},  // carcass and pork the same type
        {"", "", "", ""},           // nothing set: every quantity stays empty
    };
    for (const Ajustes &a : casos) {
        SCOPED_TRACE(std::string(a.ovino) + "/" + a.matadero + "/" + a.porcino + "/" + a.menudencias);
        Tipos(QLatin1String(a.ovino), QLatin1String(a.matadero), QLatin1String(a.porcino),
              QLatin1String(a.menudencias));
        ComparaConPorFila(Filtro("", "", "", ""));
    }
}

// The balance the table reads is the plain sum of the account's documents up to that date, with the
// types' signs, after every kind of change to documents and types.
TEST_F(TodasLasReglas, SaldoAcumuladoSigueALosDocumentos)
{
    auto comparaSaldos = [&](const char *paso) {
        SCOPED_TRACE(paso);
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT v.CODIGO, v.FECHA, v.SALDOACUMULADO, "
                           "(SELECT ISNULL(SUM(x.IMPORTE * t.SIGNO), 0) FROM MV_CPTE x JOIN TA_CPTE t ON "
                           "t.CODIGO = x.TC "
                           "WHERE x.CUENTA = v.CODIGO AND x.FECHA <= v.FECHA AND x.ANULADA = 0), "
                           "(SELECT COUNT(*) FROM (SELECT DISTINCT CUENTA, FECHA FROM MV_CPTE WHERE CUENTA "
                           "IS NOT NULL) d), "
                           "(SELECT COUNT(*) FROM VE_SALDOSCTAFHACUM) FROM VE_SALDOSCTAFHACUM v"),
            rs);
        int filas = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++filas) {
            EXPECT_EQ(Moneda::DesdeVariant(rs.Valor(2)), Moneda::DesdeVariant(rs.Valor(3)))
                << rs.Valor(0).toString().toStdString() << " " << rs.Valor(1).toString().toStdString();
            // One row per account and date.
            EXPECT_EQ(rs.Valor(4).toInt(), rs.Valor(5).toInt());
        }
        gConexion.CerrarRecordset(rs);
        EXPECT_GT(filas, 10);
    };
    comparaSaldos("alta");
    const char *cambios[] = {
        "UPDATE MV_CPTE SET ANULADA = 1 WHERE IDCOMPROBANTE = '000100000010A'",
        "UPDATE MV_CPTE SET ANULADA = 0 WHERE IDCOMPROBANTE = '000100000003A'",
        "UPDATE MV_CPTE SET FECHA = '2025-10-30 10:00:00' WHERE IDCOMPROBANTE = '000100000001X' AND TC = "
        "'CB'",
        "UPDATE MV_CPTE SET FECHA = '2026-05-02' WHERE IDCOMPROBANTE = '000100000011A'",
        "UPDATE MV_CPTE SET CUENTA = 'c002' WHERE IDCOMPROBANTE = '000100000002A'",
        "UPDATE MV_CPTE SET CUENTA = NULL WHERE IDCOMPROBANTE = '000100000001P'",
        "UPDATE MV_CPTE SET CUENTA = 'C003' WHERE IDCOMPROBANTE = '000100000020A'",
        "UPDATE MV_CPTE SET IMPORTE = 1999.99 WHERE IDCOMPROBANTE = '000100000001A' AND TC = 'FC'",
        "UPDATE MV_CPTE SET TC = 'ND' WHERE IDCOMPROBANTE = '000100000001A' AND TC = 'NC'",
        "DELETE FROM MV_CPTE WHERE IDCOMPROBANTE = '000100000010X'",
        "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, IMPORTE) VALUES ('FC','000100000090A',"
        "'2024-01-01','C001',10.01),('CB','000100000090X','2026-03-02 12:00:00','C001',0.01)",
        "UPDATE TA_CPTE SET SIGNO = 1 WHERE CODIGO = 'NCFP'",
    };
    for (const char *sql : cambios) {
        base.ejecutar(QLatin1String(sql));
        comparaSaldos(sql);
    }
    // Documents of a type that is gone count for nothing (the type goes behind the foreign keys' back).
    EjecutaEnSqlite(QStringLiteral("DELETE FROM TA_CPTE WHERE CODIGO = 'ND'"));
    comparaSaldos("tipo borrado");
    base.ejecutar(
        QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('ND','Nota de Debito',1)"));
    comparaSaldos("tipo de nuevo");
    // The tables still agree after the changes.
    ComparaConPorFila(Filtro("", "", "", ""));
}

// ---- The demo company -------------------------------------------------------------------------------

TEST(TablasTrabajoDemo, MismasFilasQueDocumentoPorDocumento)
{
    ConfiguracionPrueba config(true);
    QTemporaryDir dir;
    EmpresaDemo::Opciones op;
    op.viajes = 240;
    op.hasta = QDate(2026, 3, 31);
    QString error;
    ASSERT_TRUE(EmpresaDemo::Generar(QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite")), op, &error))
        << error.toStdString();
    gConexion.setServidorBase(QStringLiteral("sqlite:") + dir.path());
    gConexion.setBaseDatos(QStringLiteral("DEMO"));
    ASSERT_TRUE(gConexion.ConectarBase());
    gClaveEstacion = kEstacion;

    const FiltrosViaje filtros[] = {
        Filtro("", "", "", ""),
        Filtro("01/03/26", "31/03/26", "", ""),
        Filtro("16/02/26", "15/03/26", "0002", "0005"),
    };
    for (const FiltrosViaje &f : filtros) {
        SCOPED_TRACE(f.fechaDesde.toStdString() + " " + f.choferDesde.toStdString());
        int tropa = 0, chofer = 0;
        ComparaConPorFila(f, &tropa, &chofer);
        EXPECT_GT(tropa, 50);
        EXPECT_GT(chofer, 50);
    }

    // Returned goods: the demo's credit notes carry their pieces and kilograms as quantities, so
    // they take them off the day's units and kilograms instead of adding them.
    auto numero = [](const QString &sql) {
        Recordset rs;
        gConexion.AbrirRecordset(sql, rs);
        const double v = rs.Valor(0).toDouble();
        gConexion.CerrarRecordset(rs);
        return v;
    };
    EXPECT_GT(
        numero(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC' AND ANULADA = 0 AND BL > 0")),
        0);
    EXPECT_EQ(numero(QStringLiteral(
                  "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('NC', 'NCFP') AND (BL < 0 OR KG < 0)")),
              0);
    GeneraAuxiliarViajesChofer({});
    const double vendido = numero(
        QStringLiteral("SELECT SUM(KG) FROM V_MV_CPTE WHERE TC IN ('FP','FC','TK','TKFC') AND ANULADA = 0"));
    const double devuelto =
        numero(QStringLiteral("SELECT SUM(KG) FROM V_MV_CPTE WHERE TC IN ('NC','NCFP') AND ANULADA = 0"));
    EXPECT_GT(devuelto, 0);
    EXPECT_NEAR(numero(QStringLiteral("SELECT SUM(KG) FROM AUX_VIAJES_CHOFER WHERE USUARIO = 'PC1|ANA'")),
                vendido - devuelto, 0.01);
    gConexion.Desconectar();
}

} // namespace
