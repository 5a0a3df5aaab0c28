/*
 * End-to-end tests of the report engine. Each test loads a fixed set of trips, documents and
 * work-table rows into the test database, prints a report through the global gMotorReportes,
 * extracts the PDF text and checks its lines against totals from independent SQL over the same
 * rows. Printing tests set a file destination, file name and file type before calling
 * ImprimirReporte, in that order. Because gMotorReportes and gConexion are shared, SetUp and
 * TearDown reset the engine's settings for every test. Other tests cover refused selections,
 * layout name lookup, sort lists, saved reports exported without the database, file types,
 * preview, printer, mail and row streaming.
 */
#include "ChequeoDialecto.h"
#include "ConexionDatos.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "Globales.h"
#include "MotorReportes.h"
#include "PdfTexto.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPreview.h"
#include "ReportQuery.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Header values are passed to ImprimirReporte as name = 'text' assignments. The Detallado test
// expects the company name on the page, and the address followed by the locality as Ruta 33 1500
// Casilda.
const char *kEmpresa = "NombreEmpresa = 'Frigorífico Los Álamos'";
const char *kDireccion = "Direccion = 'Ruta 33 1500 '";
const char *kLocalidad = "Localidad = 'Casilda'";

// A small company: three drivers, trips of February and March 2026, their documents and lines, and
// the work tables of two stations.
const char *kDatos = R"(
INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('VJ', 'Viaje', 0), ('RM', 'Remito', 0),
    ('FC', 'Factura', 1), ('NC', 'Nota de credito', -1), ('CBCT', 'Recibo contado', -1);
INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'PEREZ JUAN'), ('0002', 'GOMEZ ANA'), ('0003', 'O''BRIEN LUIS');
INSERT INTO MA_VEHICULOS (PATENTE, DESCRIPCION) VALUES ('AB123CD', 'Camión 1'), ('AC456EF', 'Camión 2');
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C001', 'Carnicería La Esquina'), ('C002', 'Almacén O''Higgins'),
    ('C003', 'Super Norte');
INSERT INTO TA_COND_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION) VALUES ('0001', 'Contado'), ('0003', 'Cuenta corriente');
INSERT INTO TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('0001', 'Carne vacuna'), ('0002', 'Menudencias');
INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDTIPO) VALUES ('MEDIA', 'Media res', '0001'),
    ('PV', 'Panza vacuna', '0002'), ('MN', 'Mondongo', '0002');
INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, FECHA, CHOFER, VEHICULO, DESTINO, ANULADA) VALUES
    ('VJ', '000100000001X', '2026-03-02', '0001', 'AB123CD', 'Rosario', 0),
    ('VJ', '000100000002X', '2026-03-05', '0002', 'AC456EF', 'Funes', 0),
    ('VJ', '000100000003X', '2026-03-10', '0001', 'AC456EF', 'Casilda', 0),
    ('VJ', '000100000004X', '2026-02-27', '0001', 'AB123CD', 'Rosario', 0),
    ('VJ', '000100000005X', '2026-03-12', '0002', 'AB123CD', 'Anulado', 1),
    ('VJ', '000100000006X', '2026-03-31 10:30:00', '0003', 'AB123CD', 'Pérez', 0);
-- Each stop: the delivery note, its invoice (the same goods), sometimes a credit note or a cash receipt.
INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, LOCALIDAD, IDCOND_CPRA_VTA, CHOFER, TCVIAJE, IDVIAJE,
                     IMPORTE, SALDO, BL, KG, ANULADA) VALUES
    ('RM', '000100000050R', '2026-03-02', 'C001', 'Carnicería La Esquina', 'Rosario', '0001', '0001', 'VJ', '000100000001X', 1000.5, 0, 10, 250.5, 0),
    ('FC', '000100000101A', '2026-03-02', 'C001', 'Carnicería La Esquina', 'Rosario', '0001', '0001', 'VJ', '000100000001X', 1000.5, 0, 10, 250.5, 0),
    ('CBCT', '000100000201X', '2026-03-02', 'C001', 'Carnicería La Esquina', 'Rosario', '0001', '0001', 'VJ', '000100000001X', 1000.5, 0, 0, 0, 0),
    ('RM', '000100000052R', '2026-03-02', 'C002', 'Almacén O''Higgins', 'Rosario', '0003', '0001', 'VJ', '000100000001X', 2000, 0, 5, 100, 0),
    ('FC', '000100000102A', '2026-03-02', 'C002', 'Almacén O''Higgins', 'Rosario', '0003', '0001', 'VJ', '000100000001X', 2000, 500, 5, 100, 0),
    ('NC', '000100000010A', '2026-03-02', 'C002', 'Almacén O''Higgins', 'Rosario', '0003', '0001', 'VJ', '000100000001X', 200, 0, -1, -10, 0),
    ('RM', '000100000051R', '2026-03-05', 'C003', 'Super Norte', 'Funes', '0003', '0002', 'VJ', '000100000002X', 1500, 0, 8, 200, 0),
    ('FC', '000100000103A', '2026-03-05', 'C003', 'Super Norte', 'Funes', '0003', '0002', 'VJ', '000100000002X', 1500, 1500, 8, 200, 0),
    ('RM', '000100000053R', '2026-03-10', 'C001', 'Carnicería La Esquina', 'Casilda', '0001', '0001', 'VJ', '000100000003X', 300, 0, 2, 30, 0),
    ('FC', '000100000104A', '2026-03-10', 'C001', 'Carnicería La Esquina', 'Casilda', '0001', '0001', 'VJ', '000100000003X', 300, 0, 2, 30, 0),
    ('FC', '000100000105A', '2026-03-10', 'C001', 'Carnicería La Esquina', 'Casilda', '0001', '0001', 'VJ', '000100000003X', 999, 999, 9, 99, 1),
    ('RM', '000100000054R', '2026-02-27', 'C001', 'Carnicería La Esquina', 'Rosario', '0001', '0001', 'VJ', '000100000004X', 777, 0, 7, 77, 0),
    ('FC', '000100000099A', '2026-02-27', 'C001', 'Carnicería La Esquina', 'Rosario', '0001', '0001', 'VJ', '000100000004X', 777, 777, 7, 77, 0),
    ('RM', '000100000049R', '2026-02-20', 'C001', 'Carnicería La Esquina', 'Rosario', '0001', '0001', NULL, NULL, 0, 0, 1, 1, 0),
    ('RM', '000100000055R', '2026-03-31', 'C003', 'Super Norte', 'Pérez', '0003', '0003', 'VJ', '000100000006X', 50, 0, 1, 5, 0),
    ('FC', '000100000106A', '2026-03-31', 'C003', 'Super Norte', 'Pérez', '0003', '0003', 'VJ', '000100000006X', 50, 50, 1, 5, 0);
INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, CANTIDAD, CANT_BL, CANT_KG, IMPORTE) VALUES
    ('RM', '000100000050R', 1, 'MEDIA', 'Media res', 2, 2, 200, 800),
    ('RM', '000100000050R', 2, 'PV', 'Panza', 5, 0, 50.5, 200.5),
    ('FC', '000100000101A', 1, 'MEDIA', 'Media res', 2, 2, 200, 800),
    ('FC', '000100000101A', 2, 'PV', 'Panza', 5, 0, 50.5, 200.5),
    ('RM', '000100000052R', 1, 'MEDIA', 'Media res', 4, 4, 100, 2000),
    ('FC', '000100000102A', 1, 'MEDIA', 'Media res', 4, 4, 100, 2000),
    ('RM', '000100000051R', 1, 'MN', 'Mondongo', 10, 0, 200, 1500),
    ('RM', '000100000053R', 1, 'MEDIA', 'Media res', 1, 1, 30, 300),
    ('RM', '000100000054R', 1, 'MEDIA', 'Media res', 7, 7, 77, 777),
    ('RM', '000100000055R', 1, 'XX', 'Sin artículo', 1, 0, 5, 50);
INSERT INTO MV_VIAJES_TROPA_AUX (USUARIO, NROVIAJE, CHOFER, DESTINO, TC, IDCOMPROBANTE, MEDIAS, KG, COL1, COL2, COL10,
                                 MEDIASOV, KGOV) VALUES
    ('PC1|JUAN', '', '0001', 'Rosario', 'RM', '000100000050R', 4, 400.5, 5, 3, 1, NULL, NULL),
    ('PC1|JUAN', '', '0002', 'Funes', 'RM', '000100000051R', 2, 210, NULL, 7, NULL, 3, 60.25),
    ('PC1|JUAN', '', '0001', 'Rosario', 'RM', '000100000049R', 8, 800, 1, 1, 1, 1, 1),
    ('PC2|ANA', '', '0001', 'Rosario', 'RM', '000100000050R', 90, 9000, 9, 9, 9, 9, 9);
INSERT INTO AUX_VIAJES_CHOFER (USUARIO, FECHA, IDVENDEDOR, CUENTA, DESCRIPCION, FP, UD, KG, CHOFER, UTILIDAD, NC,
                               PAGO, DEUDA) VALUES
    ('PC1|JUAN', '2026-03-02', 'V1', 'C001', 'Carnicería La Esquina', 1000.5, 10, 250.5, '0001', 100, 0, 300, 700.5),
    ('PC1|JUAN', '2026-03-02', 'V2', 'C001', 'Carnicería La Esquina', 200, 1, 20, '0001', 20, -50, 300, 700.5),
    ('PC1|JUAN', '2026-03-05', 'V1', 'C003', 'Super Norte', 1500, 8, 200, '0002', 150, -200, 0, 1500),
    ('PC2|ANA', '2026-03-02', 'V1', 'C001', 'Carnicería La Esquina', 5555, 1, 1, '0001', 1, 0, 1, 1);
)";

// The report's number forms: 1.234,50
QString num(double v, int decimales = 2)
{
    // Built once, with Argentine Spanish rules: a dot groups thousands and a comma marks decimals,
    // so num(1234.5) gives 1.234,50 and num(8, 0) gives 8.
    static const QLocale l(QLocale::Spanish, QLocale::Argentina);
    // A value that rounds to zero at the shown decimals is replaced by an exact 0. For example,
    // -0.001 at two decimals becomes 0, so the expected text is built from a true zero and not
    // from a tiny negative remainder.
    if (std::round(v * std::pow(10, decimales)) == 0)
        v = 0;
    return l.toString(v, 'f', decimales);
}

// A quantity with the decimals it has (up to four): 2,25; 3; 1.234,5.
QString cantidad(double v)
{
    static const QLocale l(QLocale::Spanish, QLocale::Argentina);
    // Prints four decimals, then strips trailing zeros and a lone comma. 400.5 gives 400,5000 and
    // then 400,5; 6 gives 6,0000, then 6, and finally 6. Anything past the fourth decimal is
    // rounded away.
    QString s = l.toString(v, 'f', 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    return s;
}

// Collapses each run of spaces and tabs into one space but keeps newlines. Report lines can then
// be split per line and matched against single-spaced literals.
QString simplificar(const QString &s)
{
    QString r = s;
    r.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return r;
}

// True when one line of the report holds these values, in this order, each as whole words.
bool filaCon(const QString &texto, const QStringList &valores)
{
    // Multi-word values such as Total general are split into their words, so matching works word
    // by word.
    QStringList buscadas;
    for (const QString &v : valores)
        buscadas += v.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &linea : texto.split(QLatin1Char('\n'))) {
        const QStringList palabras = linea.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Greedy in-order match: a word of the line advances i only when it equals the next wanted
        // word. Other words, such as columns the test does not check, may sit between the wanted
        // ones. An empty value list matches the first line.
        int i = 0;
        for (const QString &p : palabras) {
            if (i < buscadas.size() && p == buscadas.at(i))
                ++i;
        }
        // All wanted words were found on this one line; a match never spans two lines.
        if (i == buscadas.size())
            return true;
    }
    return false;
}

// Rows of an independent query, each column as text.
QList<QStringList> filas(const QString &sql)
{
    QList<QStringList> out;
    LectorFilas lector;
    QString error;
    // A failed query records a test failure and returns no rows, so any row-count assertion that
    // follows fails too.
    EXPECT_TRUE(gConexion.LeerFilas(sql, {}, lector, &error)) << sql.toStdString() << error.toStdString();
    while (lector.Siguiente()) {
        QStringList f;
        for (int i = 0; i < lector.Columnas(); ++i)
            f << lector.Texto(i);
        out << f;
    }
    return out;
}

// Every test gets the shared test database plus kDatos. The fixture also resets the global report
// engine, because gMotorReportes keeps its settings from one test to the next.
class MotorConDatos : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        // Loaded after the base setup so each test starts from the same rows; tests that need more
        // rows insert them themselves.
        base.ejecutar(QString::fromUtf8(kDatos));
        // With error display off, failures are read through UltimoError instead of being shown as
        // dialogs.
        gMotorReportes.setMostrarErrores(false);
        // No report folder is set, so a folder chosen by one test does not carry over to the next.
        gMotorReportes.setCarpetaReportes(QString());
        // Clears any formulas an earlier test assigned.
        gMotorReportes.AsignaFormulas({});
    }
    void TearDown() override
    {
        // Closes previews left open by a screen-destination test and turns error display back on.
        gMotorReportes.CerrarVistas();
        gMotorReportes.setMostrarErrores(true);
    }

    // Prints `reporte` to a PDF with the trip report's header formulas and returns its text.
    QString pdf(const QString &reporte, const QString &formula)
    {
        // The file is named after the report inside the fixture's temporary folder, so a second
        // call for the same report overwrites the first.
        const QString ruta = dir.filePath(reporte + QStringLiteral(".pdf"));
        // Destination, file name and file type are set on the engine before ImprimirReporte. Type
        // 31 is the one every PDF test here pairs with a .pdf name.
        gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), ruta);
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), 31);
        // Passes one empty sort entry, the test connection string and the header values kEmpresa,
        // kDireccion and kLocalidad; the remaining header slots stay empty.
        const bool ok = gMotorReportes.ImprimirReporte(
            reporte, {QString()}, formula, gCadenaDSN, QString::fromUtf8(kEmpresa), QString(),
            QString::fromUtf8(kDireccion), QString::fromUtf8(kLocalidad), QString(), QString(), QString(),
            QString());
        // FinImpresion is called even when printing failed, before the result is checked.
        gMotorReportes.FinImpresion(20);
        EXPECT_TRUE(ok) << reporte.toStdString() << ": " << gMotorReportes.UltimoError().toStdString();
        // The text is extracted and single-spaced so tests can compare it with literals such as
        // Total general 26 585,50.
        return simplificar(TextoDePdf(ruta));
    }

    // Holds the output files of one test and is removed together with the fixture.
    QTemporaryDir dir;
};

// Selects the March trips in the engine's braced-field syntax. The Detallado test requires the
// Date(2026,03,31) bound to keep the trip stamped 31/03 10:30, so that bound must cover the whole
// day.
const QString kMarzo = QStringLiteral("{mv_viajes.tc}= 'VJ' AND  {mv_viajes.fecha} >= Date(2026,03,01) AND  "
                                      "{mv_viajes.fecha} <= Date(2026,03,31)");

TEST_F(MotorConDatos, DetalladoShowsEachTripWithItsDocumentsAndTotals)
{
    const QString t = pdf(QStringLiteral("Rutabel_DETALLADO"), kMarzo);
    EXPECT_TRUE(t.contains(QStringLiteral("Frigorífico Los Álamos"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Ruta 33 1500 Casilda")));
    EXPECT_TRUE(t.contains(QStringLiteral("Reporte de Viajes - Detallado")));
    EXPECT_TRUE(
        t.contains(QStringLiteral("Viaje 000100000001X 02/03/2026 Chofer 0001 PEREZ JUAN Vehículo AB123CD")));
    EXPECT_TRUE(t.contains(QStringLiteral("Almacén O'Higgins")));
    // February, annulled trips and annulled documents stay out; the trip of the 31st at 10:30 is in.
    EXPECT_FALSE(t.contains(QStringLiteral("000100000004X")));
    EXPECT_FALSE(t.contains(QStringLiteral("000100000005X")));
    EXPECT_FALSE(t.contains(QStringLiteral("000100000105A")));
    EXPECT_TRUE(t.contains(QStringLiteral("000100000006X")));

    // Goods from the delivery notes, amounts invoiced (credit notes subtract), cash collected: each once.
    const auto totales = filas(QStringLiteral(
        "SELECT v.IDCOMPROBANTE, COUNT(c.ID), ISNULL(SUM(CASE WHEN c.TC = 'RM' THEN c.BL END), 0), "
        "ISNULL(SUM(CASE WHEN c.TC = 'RM' THEN c.KG END), 0), "
        "ISNULL(SUM(CASE c.TC WHEN 'FC' THEN c.IMPORTE WHEN 'NC' THEN -c.IMPORTE END), 0), "
        "ISNULL(SUM(CASE WHEN c.TC = 'CBCT' THEN c.IMPORTE END), 0) "
        "FROM MV_VIAJES v JOIN MV_CPTE c ON c.IDVIAJE = v.IDCOMPROBANTE AND c.ANULADA = 0 "
        "WHERE v.ANULADA = 0 AND v.FECHA >= '2026-03-01' AND v.FECHA < '2026-04-01' "
        "GROUP BY v.IDCOMPROBANTE"));
    // The reference query counts the non-annulled documents of each trip. It sums BL and KG from
    // RM only, invoices minus credit notes, and CBCT receipts. For 000100000001X this gives six
    // documents, BL 10+5 = 15, KG 250,50+100 = 350,50, invoiced 1.000,50+2.000−200 = 2.800,50 and
    // collected 1.000,50. The fourth row is 000100000006X, kept by FECHA < 2026-04-01.
    ASSERT_EQ(totales.size(), 4);
    double bl = 0, kg = 0, imp = 0, cob = 0;
    for (const auto &f : totales) {
        // BL prints with no decimals and the other amounts with two. The values must sit next to
        // each other in this order, because contains() needs the whole line.
        const QString linea = QStringLiteral("Total viaje %1 (%2 comprobantes) %3 %4 %5 %6")
                                  .arg(f[0], f[1], num(f[2].toDouble(), 0), num(f[3].toDouble()),
                                       num(f[4].toDouble()), num(f[5].toDouble()));
        EXPECT_TRUE(t.contains(linea)) << linea.toStdString() << "\n" << t.toStdString();
        // Running sums for the grand total: BL 15+8+2+1 = 26, KG 585,50, invoiced 4.650,50,
        // collected 1.000,50.
        bl += f[2].toDouble();
        kg += f[3].toDouble();
        imp += f[4].toDouble();
        cob += f[5].toDouble();
    }
    EXPECT_TRUE(
        t.contains(QStringLiteral("Total general %1 %2 %3 %4").arg(num(bl, 0), num(kg), num(imp), num(cob))))
        << t.toStdString();
    // One count per trip that passed the selection; the February trip and the annulled trip are
    // not counted.
    EXPECT_TRUE(t.contains(QStringLiteral("Viajes: 4")));
}

TEST_F(MotorConDatos, ResumidoOneLinePerTrip)
{
    // Adds the driver range 0001 to 0002, which drops trip 000100000006X of driver 0003.
    const QString t =
        pdf(QStringLiteral("Rutabel_RESUMIDO"),
            kMarzo + QStringLiteral(" AND  {mv_viajes.chofer} >= '0001' AND  {mv_viajes.chofer} <= '0002'"));
    const auto viajes = filas(QStringLiteral(
        "SELECT v.IDCOMPROBANTE, (SELECT COUNT(*) FROM MV_CPTE c WHERE c.IDVIAJE = v.IDCOMPROBANTE AND "
        "c.ANULADA = 0 "
        " AND c.TC = 'RM'), "
        "(SELECT ISNULL(SUM(CASE WHEN c.TC = 'NC' THEN -c.IMPORTE ELSE c.IMPORTE END), 0) FROM MV_CPTE c "
        " WHERE c.IDVIAJE = v.IDCOMPROBANTE AND c.ANULADA = 0 AND c.TC IN ('FC', 'NC')) "
        "FROM MV_VIAJES v WHERE v.ANULADA = 0 AND v.FECHA >= '2026-03-01' AND v.FECHA < '2026-04-01' "
        "AND v.CHOFER BETWEEN '0001' AND '0002' ORDER BY v.FECHA"));
    // Rows in date order: trip 1 with 2 delivery notes and 2.800,50, trip 2 with 1 and 1.500,00,
    // trip 3 with 1 and 300,00.
    ASSERT_EQ(viajes.size(), 3);
    double imp = 0;
    int remitos = 0;
    for (const auto &v : viajes) {
        // filaCon lets other columns sit between the trip, the delivery-note count and the
        // invoiced amount.
        EXPECT_TRUE(filaCon(t, {v[0], v[1], num(v[2].toDouble())}))
            << v.join(QLatin1Char(' ')).toStdString() << "\n"
            << t.toStdString();
        imp += v[2].toDouble();
        remitos += v[1].toInt();
    }
    EXPECT_FALSE(t.contains(QStringLiteral("000100000006X"))); // driver 0003
    // The grand total is 4 delivery notes and 4.600,50. The fixed 1.000,50 equals the only CBCT
    // receipt, which belongs to trip 000100000001X.
    EXPECT_TRUE(filaCon(
        t, {QStringLiteral("Total general"), QString::number(remitos), num(imp), QStringLiteral("1.000,50")}))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Viajes: 3")));
}

TEST_F(MotorConDatos, ConsolidadoSumsArticlesByType)
{
    // Only driver 0001 is selected, which leaves trips 000100000001X and 000100000003X.
    const QString t =
        pdf(QStringLiteral("Rutabel_CONSOLIDADO"),
            kMarzo + QStringLiteral(" AND  {mv_viajes.chofer} >= '0001' AND  {mv_viajes.chofer} <= '0001'"));
    // Sums item lines of RM documents only. Each invoice repeats the goods of its delivery note,
    // so counting the FC lines as well would double every figure.
    const auto arts =
        filas(QStringLiteral("SELECT i.IDARTICULO, ISNULL(SUM(i.CANTIDAD), 0), ISNULL(SUM(i.CANT_KG), 0), "
                             "ISNULL(SUM(i.IMPORTE), 0) "
                             "FROM MV_CPTEINSUMOS i JOIN MV_CPTE c ON c.TC = i.TC AND c.IDCOMPROBANTE = "
                             "i.IDCOMPROBANTE AND c.ANULADA = 0 "
                             "AND c.TC = 'RM' "
                             "JOIN MV_VIAJES v ON v.IDCOMPROBANTE = c.IDVIAJE AND v.ANULADA = 0 "
                             "WHERE v.CHOFER = '0001' AND v.FECHA >= '2026-03-01' AND v.FECHA < '2026-04-01' "
                             "GROUP BY i.IDARTICULO"));
    // MEDIA: 2+4+1 = 7 units, 330,00 kg, 3.100,00. PV: 5 units, 50,50 kg, 200,50. The grand total
    // is 3.300,50.
    ASSERT_EQ(arts.size(), 2);
    double imp = 0;
    for (const auto &a : arts) {
        EXPECT_TRUE(filaCon(t, {a[0], num(a[1].toDouble()), num(a[2].toDouble()), num(a[3].toDouble())}))
            << a.join(QLatin1Char(' ')).toStdString() << "\n"
            << t.toStdString();
        imp += a[3].toDouble();
    }
    // Group headings and footers come from TA_TIPOARTICULO, where MEDIA is type 0001 and PV is
    // type 0002.
    EXPECT_TRUE(t.contains(QStringLiteral("Tipo 0001 Carne vacuna")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total Menudencias")));
    EXPECT_FALSE(t.contains(QStringLiteral("Mondongo"))); // driver 0002
    EXPECT_TRUE(filaCon(t, {QStringLiteral("Total general"), num(imp)})) << t.toStdString();
}

TEST_F(MotorConDatos, DetalleDeCobranzaUnpaidOnCredit)
{
    // As the trip report writes it for "Solo Cpte impagos" and the sales condition 0003.
    const QString f = QStringLiteral(
        "{mv_viajes.tc}= 'VJ' and {VE_CPTES_SALDOS.PAGO}=0 AND  ( {V_MV_Cpte.IdCond_Cpra_Vta} = "
        "'0003') AND  {mv_viajes.chofer} >= '0001' AND  {mv_viajes.chofer} <= '0002'");
    const QString t = pdf(QStringLiteral("Rutabel_DETALLADOCOB"), f);
    // The reference takes non-annulled FC and NC with an open balance on condition 0003, signed by
    // TA_CPTE.SIGNO. That gives 000100000102A (2.000,00, paid 1.500,00, balance 500,00) and
    // 000100000103A (1.500,00, 0,00, 1.500,00).
    const auto docs = filas(QStringLiteral(
        "SELECT c.IDCOMPROBANTE, c.IMPORTE * t.SIGNO, (c.IMPORTE - c.SALDO) * t.SIGNO, c.SALDO * t.SIGNO "
        "FROM MV_CPTE c JOIN TA_CPTE t ON t.CODIGO = c.TC JOIN MV_VIAJES v ON v.IDCOMPROBANTE = c.IDVIAJE "
        "WHERE c.TC IN ('FC', 'NC') AND c.ANULADA = 0 AND v.ANULADA = 0 AND c.SALDO <> 0 "
        "AND c.IDCOND_CPRA_VTA = '0003' AND v.CHOFER IN ('0001', '0002')"));
    ASSERT_EQ(docs.size(), 2);
    double imp = 0, pag = 0, sal = 0;
    for (const auto &d : docs) {
        EXPECT_TRUE(filaCon(t, {d[0], num(d[1].toDouble()), num(d[2].toDouble()), num(d[3].toDouble())}))
            << d.join(QLatin1Char(' ')).toStdString() << "\n"
            << t.toStdString();
        // Totals: 3.500,00 issued, 1.500,00 paid, 2.000,00 owed.
        imp += d[1].toDouble();
        pag += d[2].toDouble();
        sal += d[3].toDouble();
    }
    EXPECT_FALSE(t.contains(QStringLiteral("000100000101A"))); // paid
    EXPECT_FALSE(t.contains(QStringLiteral("000100000106A"))); // driver 0003
    EXPECT_FALSE(t.contains(QStringLiteral("000100000050R"))); // delivery notes move no account
    EXPECT_FALSE(t.contains(QStringLiteral("000100000010A"))); // the credit note is settled
    EXPECT_TRUE(t.contains(QStringLiteral("Cuenta corriente")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total general %1 %2 %3").arg(num(imp), num(pag), num(sal))))
        << t.toStdString();
}

TEST_F(MotorConDatos, KgPorChoferReadsOnlyThisStationsRows)
{
    // Selects the rows of station PC1 by USUARIO, and delivery notes dated from March on.
    const QString f = QStringLiteral("{V_MV_CPTE.tc}= 'RM' AND  {V_MV_CPTE.fecha} >= Date(2026,03,01) AND  "
                                     "{MV_VIAJES_TROPA_AUX.usuario} = 'PC1|JUAN'");
    // Offal is loaded by weight: its decimals show as loaded, never rounded to one.
    base.ejecutar(QStringLiteral("UPDATE MV_VIAJES_TROPA_AUX SET COL2 = 3.25 WHERE USUARIO = 'PC1|JUAN' "
                                 "AND IDCOMPROBANTE = '000100000050R'"));
    const QString t = pdf(QStringLiteral("V_MV_VIAJE_CHOFER"), f);
    // Reference totals over the station's rows joined to their delivery notes. 000100000050R and
    // 000100000051R pass; 000100000049R is from February. MEDIAS 4+2 = 6, KG 610,50, COL2 3,25+7 =
    // 10,25, and KGOV 60,25, since NULLs add nothing.
    const auto tot =
        filas(QStringLiteral("SELECT ISNULL(SUM(x.MEDIAS), 0), ISNULL(SUM(x.KG), 0), ISNULL(SUM(x.COL2), 0), "
                             "ISNULL(SUM(x.KGOV), 0), COUNT(*) "
                             "FROM MV_VIAJES_TROPA_AUX x "
                             "JOIN MV_CPTE c ON c.TC = x.TC AND c.IDCOMPROBANTE = x.IDCOMPROBANTE "
                             "WHERE x.USUARIO = 'PC1|JUAN' AND c.FECHA >= '2026-03-01'"));
    ASSERT_EQ(tot.size(), 1);
    EXPECT_EQ(tot[0][4], QStringLiteral("2"));
    EXPECT_TRUE(t.contains(QStringLiteral("Chofer 0001 PEREZ JUAN")));
    // Kilograms with two decimals, as every list prints them, offal included; one delivery note is "1
    // remito".
    EXPECT_TRUE(t.contains(QStringLiteral("Total chofer 0001 (1 remito) 4 400,50 5,00 3,25")))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("000100000049R"))); // February
    EXPECT_FALSE(t.contains(QStringLiteral("9.000,00")));      // the other station
    // cantidad prints MEDIAS without forced decimals (6), while the weights use two decimals.
    // Columns that are not listed may sit between these values.
    EXPECT_TRUE(filaCon(t, {QStringLiteral("Total general"), cantidad(tot[0][0].toDouble()),
                            num(tot[0][1].toDouble()), num(tot[0][2].toDouble()), num(tot[0][3].toDouble())}))
        << t.toStdString();
}

TEST_F(MotorConDatos, ClienteChoferCountsADaysPaymentOnce)
{
    const QString f = QStringLiteral(" {AUX_VIAJES_CHOFER.usuario} = 'PC1|JUAN'");
    QString t = pdf(QStringLiteral("Rutabel_CLIENTE_CHOFER"), f);
    // FP 1.000,50+200+1.500 = 2.700,50, NC 0−50−200 = −250,00, UTILIDAD 100+20+150 = 270,00.
    const auto tot =
        filas(QStringLiteral("SELECT ISNULL(SUM(FP), 0), ISNULL(SUM(NC), 0), ISNULL(SUM(UTILIDAD), 0) FROM "
                             "AUX_VIAJES_CHOFER WHERE USUARIO = 'PC1|JUAN'"));
    // Rows repeat the payment of their day, so the reference counts each (FECHA, CUENTA, PAGO)
    // once. The two 02/03 C001 rows give 300 once, plus 0 for 05/03, for a total of 300,00.
    const auto pago =
        filas(QStringLiteral("SELECT ISNULL(SUM(p), 0) FROM (SELECT DISTINCT FECHA, CUENTA, PAGO AS p "
                             "FROM AUX_VIAJES_CHOFER WHERE USUARIO = 'PC1|JUAN') d"));
    EXPECT_TRUE(
        filaCon(t, {QStringLiteral("Total general"), num(tot[0][0].toDouble()), num(tot[0][1].toDouble()),
                    num(tot[0][2].toDouble()), num(pago[0][0].toDouble())}))
        << t.toStdString();
    // 5.555,00 belongs to station PC2, whose rows the selection leaves out.
    EXPECT_FALSE(t.contains(QStringLiteral("5.555,00")));

    // The vehicle terms name the trips: only the driver-days whose trip used AB123CD.
    t = pdf(
        QStringLiteral("Rutabel_CLIENTE_CHOFER"),
        f + QStringLiteral(" AND  {mv_viajes.Vehiculo} >= 'AB123CD' AND  {mv_viajes.Vehiculo} <= 'AB123CD'"));
    // Trip 000100000001X of driver 0001 on 02/03 used AB123CD, so both 02/03 rows stay:
    // 1.000,50+200 = 1.200,50 and NC −50,00. The 05/03 trip of driver 0002 used AC456EF, so Super
    // Norte drops out.
    EXPECT_TRUE(t.contains(QStringLiteral("Total general 1.200,50 -50,00"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Super Norte")));
}

TEST_F(MotorConDatos, ClienteChoferFindsATripSavedWithATimeOfDay)
{
    // Trip 000100000006X was saved at 10:30 of 31/03; the day's sales of its driver still carry its
    // vehicle, so the vehicle filter keeps them.
    base.ejecutar(QStringLiteral(
        "INSERT INTO AUX_VIAJES_CHOFER (USUARIO, FECHA, IDVENDEDOR, CUENTA, DESCRIPCION, FP, UD, KG, CHOFER, "
        "UTILIDAD, NC, PAGO, DEUDA) VALUES ('PC3|LUIS', '2026-03-31', 'V1', 'C003', 'Super Norte', 50, 1, 5, "
        "'0003', 10, 0, 0, 50)"));
    // Only the single row of station PC3, matched to trip 000100000006X by driver 0003 and by day,
    // even though the trip carries a 10:30 time.
    const QString t =
        pdf(QStringLiteral("Rutabel_CLIENTE_CHOFER"),
            QStringLiteral(" {AUX_VIAJES_CHOFER.usuario} = 'PC3|LUIS' AND  {mv_viajes.Vehiculo} >= "
                           "'AB123CD' AND  {mv_viajes.Vehiculo} <= 'AB123CD'"));
    EXPECT_TRUE(t.contains(QStringLiteral("Super Norte"))) << t.toStdString();
    // The total is that row's FP of 50.
    EXPECT_TRUE(filaCon(t, {QStringLiteral("Total general"), num(50)})) << t.toStdString();
}

// A trip with no documents yet keeps its heading and its total of none, with no empty line between.
TEST_F(MotorConDatos, DetalladoTripWithoutDocumentsCountsNone)
{
    // Trip 000100000007X has no MV_CPTE rows.
    base.ejecutar(
        QStringLiteral("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, FECHA, CHOFER, VEHICULO, DESTINO, ANULADA) "
                       "VALUES ('VJ', '000100000007X', '2026-03-15', '0002', 'AC456EF', 'Funes', 0)"));
    const QStringList lineas = pdf(QStringLiteral("Rutabel_DETALLADO"), kMarzo).split(QLatin1Char('\n'));
    // indexOf needs the whole line to match exactly, destination included.
    const int i = lineas.indexOf(QStringLiteral(
        "Viaje 000100000007X 15/03/2026 Chofer 0002 GOMEZ ANA Vehículo AC456EF Destino Funes"));
    ASSERT_GE(i, 0) << lineas.join(QLatin1Char('\n')).toStdString();
    // value() gives an empty string past the end, so a heading on the last line fails this check
    // instead of reading out of range.
    EXPECT_TRUE(lineas.value(i + 1).startsWith(QStringLiteral("Total viaje 000100000007X (0 comprobantes)")))
        << lineas.join(QLatin1Char('\n')).toStdString();
}

// Sales with no driver go together under a heading that says so, not under a bare "Chofer".
TEST_F(MotorConDatos, ClienteChoferSalesWithoutDriverHaveTheirOwnHeading)
{
    // One row has an empty CHOFER and the other a NULL one; both must land under the same heading.
    base.ejecutar(QStringLiteral(
        "INSERT INTO AUX_VIAJES_CHOFER (USUARIO, FECHA, IDVENDEDOR, CUENTA, DESCRIPCION, FP, UD, KG, CHOFER, "
        "UTILIDAD, NC, PAGO, DEUDA) VALUES ('PC1|JUAN', '2026-03-06', 'V1', 'C002', 'Almacén O''Higgins', "
        "80, 1, "
        "4, '', 8, 0, 0, 80), ('PC1|JUAN', '2026-03-07', 'V1', 'C002', 'Almacén O''Higgins', 20, 1, 1, NULL, "
        "2, "
        "0, 0, 100)"));
    const QStringList lineas = pdf(QStringLiteral("Rutabel_CLIENTE_CHOFER"),
                                   QStringLiteral(" {AUX_VIAJES_CHOFER.usuario} = 'PC1|JUAN'"))
                                   .split(QLatin1Char('\n'));
    const QString t = lineas.join(QLatin1Char('\n'));
    // Exactly one line reads Sin chofer, so the empty and NULL drivers are not split into two
    // groups.
    EXPECT_EQ(lineas.count(QStringLiteral("Sin chofer")), 1) << t.toStdString();
    // 80 + 20 = 100 for the two rows with no driver.
    EXPECT_TRUE(filaCon(t, {QStringLiteral("Total sin chofer"), num(100)})) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Chofer 0001 PEREZ JUAN")));
    // Driver 0001's total comes from the 02/03 rows: 1.000,50 + 200 = 1.200,50.
    EXPECT_TRUE(filaCon(t, {QStringLiteral("Total chofer 0001"), num(1200.5)})) << t.toStdString();
    // No line may consist of the word Chofer alone.
    EXPECT_FALSE(lineas.contains(QStringLiteral("Chofer"))) << t.toStdString();
}

TEST_F(MotorConDatos, BadSelectionIsAnErrorNotAnUnfilteredReport)
{
    // The destination is set once. Each case deletes the file first, so a leftover file cannot
    // pass the existence check.
    const QString ruta = dir.filePath(QStringLiteral("x.pdf"));
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), ruta);
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), 31);
    struct Caso {
        const char *reporte;
        const char *formula;
        const char *mensaje;
    };
    // Cases: a table the layout does not use, an unknown column, an unbalanced quote, a trailing
    // OR term, another list's work table, and an unknown report name. Each must fail with the
    // given text in UltimoError.
    const Caso casos[] = {
        {"Rutabel_DETALLADO", "{MA_USUARIOS.clave} = 'x'", "MA_USUARIOS"},
        {"Rutabel_DETALLADO", "{mv_viajes.noexiste} = 'x'", "noexiste"},
        {"Rutabel_DETALLADO", "{mv_viajes.chofer} = 'O'Brien'", "mal formada"},
        {"Rutabel_DETALLADO", "{mv_viajes.tc} = 'VJ' OR 1=1", "mal formada"},
        // The work table of another list type is unknown to this layout.
        {"Rutabel_RESUMIDO", "{AUX_VIAJES_CHOFER.usuario} = 'PC1|JUAN'", "AUX_VIAJES_CHOFER"},
        {"Rutabel_NOEXISTE", "", "No se encontró"},
    };
    for (const auto &c : casos) {
        QFile::remove(ruta);
        // Three-argument call: no sort list and no header values.
        EXPECT_FALSE(
            gMotorReportes.ImprimirReporte(QString::fromUtf8(c.reporte), {}, QString::fromUtf8(c.formula)))
            << c.formula;
        EXPECT_TRUE(gMotorReportes.UltimoError().contains(QString::fromUtf8(c.mensaje)))
            << c.formula << " -> " << gMotorReportes.UltimoError().toStdString();
        // No file is written for a refused selection, so the report never comes out unfiltered.
        EXPECT_FALSE(QFile::exists(ruta)) << c.formula;
    }
    // The operator sees why.
    ScopedScriptedDialogs dialogos;
    // Error display is turned on with the scripted dialogs in place. Exactly one dialog must be
    // recorded, and its text must quote the bad field {x.y}.
    gMotorReportes.setMostrarErrores(true);
    EXPECT_FALSE(
        gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_DETALLADO"), {}, QStringLiteral("{x.y} = 1")));
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("{x.y}"))) << dialogos.lastText().toStdString();
}

TEST_F(MotorConDatos, ReportNamesResolveWithoutRegardToCaseOrRptPaths)
{
    // Lookup ignores case and strips Windows or Unix folders and the .rpt extension; an unknown
    // name gives an empty path.
    EXPECT_FALSE(gMotorReportes.RutaLayout(QStringLiteral("rutabel_detallado")).isEmpty());
    EXPECT_FALSE(gMotorReportes.RutaLayout(QStringLiteral("C:\\Reportes\\RUTABEL_RESUMIDO.RPT")).isEmpty());
    EXPECT_FALSE(
        gMotorReportes.RutaLayout(QStringLiteral("/opt/suite/reportes/v_mv_viaje_chofer.rpt")).isEmpty());
    EXPECT_TRUE(gMotorReportes.RutaLayout(QStringLiteral("ZZ-Z")).isEmpty());
    // The program folder's layouts come first.
    QFile::copy(gMotorReportes.RutaLayout(QStringLiteral("Rutabel_RESUMIDO")),
                dir.filePath(QStringLiteral("FC-A.txt")));
    // Points lookup at the temporary folder that holds the copied RESUMIDO layout, so fc-a.rpt
    // resolves to that copy. SetUp clears the folder again for the next test.
    gMotorReportes.setCarpetaReportes(dir.path());
    EXPECT_EQ(gMotorReportes.RutaLayout(QStringLiteral("fc-a.rpt")),
              dir.filePath(QStringLiteral("FC-A.txt")));
    EXPECT_TRUE(gMotorReportes.ExisteReporte(QStringLiteral("FC-A")));
}

TEST_F(MotorConDatos, SortListOrdersTheDetail)
{
    const QString ruta = dir.filePath(QStringLiteral("orden.pdf"));
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), ruta);
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), 31);
    // A leading minus on a braced field sorts in descending order, so trip 6 of 31/03 must print
    // before trip 1 of 02/03.
    ASSERT_TRUE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_RESUMIDO"),
                                               {QStringLiteral("-{mv_viajes.fecha}")}, kMarzo));
    const QString t = TextoDePdf(ruta);
    EXPECT_LT(t.indexOf(QStringLiteral("000100000006X")), t.indexOf(QStringLiteral("000100000001X")));
    // A sort entry without braces is refused.
    EXPECT_FALSE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_RESUMIDO"),
                                                {QStringLiteral("+mv_viajes.fecha")}, kMarzo));
}

// SQL Server refuses a column twice in ORDER BY (169): the groups' order, the caller's sort list and the
// layout's order meet in one list, each column once, the first mention deciding. The print driver's
// {Aux_Mv_Cpte.ID} and the layout's a.ID are one column.
TEST_F(MotorConDatos, SortColumnsAppearOnceInTheQueryOrder)
{
    // The CB layout is loaded only to build queries; no report is printed.
    ReportLayout layout;
    QString error;
    ASSERT_TRUE(layout.cargar(gMotorReportes.RutaLayout(QStringLiteral("CB")), &error))
        << error.toStdString();
    // Case 2: the caller's ID gets ASC and the layout's own a.ID is not repeated. Case 3: -TIPO
    // loses to TIPO, already placed by the groups, because the first mention decides. Case 4:
    // COLUMNA1 and ID follow the group column in the caller's order.
    const struct {
        QStringList orden;
        const char *esperado;
    } casos[] = {
        {{}, "ORDER BY a.TIPO, a.ID"},
        {{QStringLiteral("+{Aux_Mv_Cpte.ID}")}, "ORDER BY a.TIPO, a.ID ASC"},
        {{QStringLiteral("-{AUX_MV_CPTE.TIPO}"), QStringLiteral("+{aux_mv_cpte.id}")},
         "ORDER BY a.TIPO, a.ID ASC"},
        {{QStringLiteral("+{Aux_Mv_Cpte.COLUMNA1}"), QStringLiteral("-{Aux_Mv_Cpte.ID}")},
         "ORDER BY a.TIPO, a.COLUMNA1 ASC, a.ID DESC"},
    };
    for (const auto &c : casos) {
        ReportQuery consulta;
        // Table names in the sort list match regardless of case; the fixed USUARIO selection gives
        // a valid WHERE.
        ASSERT_TRUE(BuildReportQuery(layout, QStringLiteral("{AUX_MV_CPTE.USUARIO} = 'X'"), c.orden,
                                     FieldCheckerFor(gConexion), &consulta, &error))
            << error.toStdString();
        EXPECT_TRUE(consulta.sql.endsWith(QString::fromUtf8(c.esperado))) << consulta.sql.toStdString();
        // ChequeoDialecto::Buscar must find nothing in the built SQL, and FetchReportData then
        // runs that SQL against the database.
        EXPECT_FALSE(ChequeoDialecto::Buscar(consulta.sql).has_value()) << consulta.sql.toStdString();
        ReportData datos;
        EXPECT_TRUE(FetchReportData(gConexion, consulta, &datos, &error)) << error.toStdString();
    }
}

TEST_F(MotorConDatos, SavedReportExportsWithoutTheDatabase)
{
    QTemporaryDir salida;
    // Type 7 with an .RPT name saves the report together with its data; the exports below read
    // that file.
    const QString rpt = salida.filePath(QStringLiteral("143205.RPT"));
    const QString directo = salida.filePath(QStringLiteral("directo.pdf"));
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), rpt);
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), 7);
    ASSERT_TRUE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_DETALLADO"), {QString()}, kMarzo,
                                               gCadenaDSN, QString::fromUtf8(kEmpresa), QString(),
                                               QString::fromUtf8(kDireccion), QString::fromUtf8(kLocalidad)))
        << gMotorReportes.UltimoError().toStdString();
    ASSERT_TRUE(QFile::exists(rpt));
    // ExportaReporte turns the saved file into a PDF with type 31, which serves as the reference
    // text.
    ASSERT_TRUE(gMotorReportes.ExportaReporte(rpt, directo, 31))
        << gMotorReportes.UltimoError().toStdString();
    const QString antes = TextoDePdf(directo);
    ASSERT_TRUE(antes.contains(QStringLiteral("000100000102A")));

    // Drop the database: the saved report needs none.
    gConexion.Desconectar();
    QFile::remove(base.archivoPrincipal());
    const QString despues = salida.filePath(QStringLiteral("despues.pdf"));
    ASSERT_TRUE(gMotorReportes.ExportaReporte(rpt, despues, 31))
        << gMotorReportes.UltimoError().toStdString();
    EXPECT_EQ(TextoDePdf(despues), antes);

    const QString html = salida.filePath(QStringLiteral("r.htm"));
    // Type 22 writes HTML, which must carry both the report data and the header text.
    ASSERT_TRUE(gMotorReportes.ExportaReporte(rpt, html, 22));
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("000100000102A")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Frigorífico Los Álamos")));

    // Type 15 is refused with no está soportado, and a saved file that does not exist also fails.
    // ExportarArchivo on a plain PDF throws ErrorSistema instead of returning false.
    EXPECT_FALSE(gMotorReportes.ExportaReporte(rpt, salida.filePath(QStringLiteral("r.rtf")), 15));
    EXPECT_TRUE(gMotorReportes.UltimoError().contains(QStringLiteral("no está soportado")));
    EXPECT_FALSE(gMotorReportes.ExportaReporte(salida.filePath(QStringLiteral("falta.RPT")), despues, 31));
    EXPECT_THROW(gMotorReportes.ExportarArchivo(directo, salida.filePath(QStringLiteral("x.pdf")), 31),
                 ErrorSistema);
}

TEST_F(MotorConDatos, FileTypesOtherThanReportPdfAndHtmlAreRefused)
{
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), dir.filePath(QStringLiteral("r.xls")));
    // Type 25 with an .xls name is refused, and no file may be written.
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), 25);
    EXPECT_FALSE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_RESUMIDO"), {}, kMarzo));
    EXPECT_TRUE(gMotorReportes.UltimoError().contains(QStringLiteral("no está soportado")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("r.xls"))));

    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), dir.filePath(QStringLiteral("r.htm")));
    // The type is passed here as the text 22 and is still accepted, as is an empty sort list.
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), QStringLiteral("22"));
    EXPECT_TRUE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_RESUMIDO"), {}, kMarzo));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("r.htm"))));
}

TEST_F(MotorConDatos, ScreenShowsAPreviewWithoutBlocking)
{
    // The screen destination opens a preview and returns at once; the preview then stays listed in
    // VistasAbiertas.
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoPantalla());
    ASSERT_TRUE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_DETALLADO"), {}, kMarzo));
    const auto vistas = gMotorReportes.VistasAbiertas();
    ASSERT_EQ(vistas.size(), 1);
    // data() gives the listed object, which qobject_cast turns into the preview class or null.
    auto *vista = qobject_cast<ReportPreview *>(vistas.first().data());
    ASSERT_NE(vista, nullptr);
    EXPECT_TRUE(vista->isVisible());
    EXPECT_GE(vista->paginas(), 1);
    // Pages count from 0: ultima lands on paginas()-1 and primera on 0.
    vista->ultima();
    EXPECT_EQ(vista->paginaActual(), vista->paginas() - 1);
    vista->primera();
    EXPECT_EQ(vista->paginaActual(), 0);
    vista->setZoom(2.0);
    EXPECT_DOUBLE_EQ(vista->zoom(), 2.0);
    // grab renders the widget into an image, which must not be null.
    const QImage imagen = vista->grab().toImage();
    EXPECT_FALSE(imagen.isNull());
    const QString pdf = dir.filePath(QStringLiteral("vista.pdf"));
    QString error;
    // The preview exports its own pages to a PDF, which must contain the detail data.
    ASSERT_TRUE(vista->exportarPdf(pdf, &error)) << error.toStdString();
    EXPECT_TRUE(TextoDePdf(pdf).contains(QStringLiteral("000100000102A")));
    gMotorReportes.CerrarVistas();
}

TEST_F(MotorConDatos, PrinterAndMailDestinations)
{
    // A named printer that does not exist makes printing fail, with that name in the error.
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoImpresora());
    gMotorReportes.setNombreImpresora(QStringLiteral("Impresora que no existe"));
    EXPECT_FALSE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_RESUMIDO"), {}, kMarzo));
    EXPECT_TRUE(gMotorReportes.UltimoError().contains(QStringLiteral("Impresora que no existe")));
    gMotorReportes.setNombreImpresora(QString());
    // With the name cleared, failure is asserted only when the machine has no default printer;
    // otherwise the call is skipped and no page is printed.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        EXPECT_FALSE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_RESUMIDO"), {}, kMarzo));
        EXPECT_TRUE(gMotorReportes.UltimoError().contains(QStringLiteral("impresora")));
    }

    QString recibido;
    // The mail handler receives the PDF path and a second string, reads the PDF text into recibido
    // and reports success.
    gMotorReportes.setManejadorCorreo([&](const QString &pdf, const QString &) {
        recibido = TextoDePdf(pdf);
        return true;
    });
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoCorreo());
    EXPECT_TRUE(gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_RESUMIDO"), {}, kMarzo));
    EXPECT_TRUE(recibido.contains(QStringLiteral("000100000003X")));
    // Reset because the engine is global: a handler that captures recibido must not outlive this
    // test.
    gMotorReportes.setManejadorCorreo(nullptr);
}

// The engine reads the rows once, as they come from the statement, each handed over whole; a layout
// that cannot take the query's columns stops the read before any row.
TEST_F(MotorConDatos, RowsAreHandedOverOnceAsTheyAreRead)
{
    ReportLayout layout;
    QString error;
    ASSERT_TRUE(layout.cargar(gMotorReportes.RutaLayout(QStringLiteral("Rutabel_DETALLADO")), &error));
    ReportQuery consulta;
    ASSERT_TRUE(BuildReportQuery(layout, kMarzo, {}, FieldCheckerFor(gConexion), &consulta, &error))
        << error.toStdString();
    ReportData tabla;
    ASSERT_TRUE(FetchReportData(gConexion, consulta, &tabla, &error)) << error.toStdString();
    // The full fetch is the reference that the streamed read must reproduce, names and rows alike;
    // more than five rows give the comparison something to check.
    ASSERT_GT(tabla.filas.size(), 5);

    int columnas = 0, fila = 0;
    // The first callback gets the column names before any row and may refuse them; the second gets
    // each row once as a FuenteFila.
    const bool ok = RecorreFilasReporte(
        gConexion, consulta,
        [&](const QStringList &nombres, QString *) {
            EXPECT_EQ(nombres, tabla.columnas);
            columnas = int(nombres.size());
            return true;
        },
        [&](const FuenteFila &f) {
            // A gtest ASSERT inside the lambda returns only from the lambda. An extra row
            // therefore records a failure without advancing fila.
            ASSERT_LT(fila, tabla.filas.size());
            // Asked twice, a value is the same both times.
            for (int vuelta = 0; vuelta < 2; ++vuelta)
                for (int c = 0; c < columnas; ++c)
                    EXPECT_EQ(f.valor(c), tabla.filas[fila][c]) << fila << "," << c;
            ++fila;
        },
        &error);
    EXPECT_TRUE(ok) << error.toStdString();
    // Every reference row must have been handed over, and none twice.
    EXPECT_EQ(fila, tabla.filas.size());

    int leidas = 0;
    // The names callback sets the error and refuses. No row may reach the second callback, and the
    // error must be exactly the callback's text.
    EXPECT_FALSE(RecorreFilasReporte(
        gConexion, consulta,
        [](const QStringList &, QString *e) {
            *e = QStringLiteral("el diseño no sirve");
            return false;
        },
        [&](const FuenteFila &) { ++leidas; }, &error));
    EXPECT_EQ(leidas, 0);
    EXPECT_EQ(error, QStringLiteral("el diseño no sirve"));

    // A statement on a missing table fails, and the message starts with the engine's query-error
    // prefix.
    consulta.sql = QStringLiteral("SELECT * FROM NO_EXISTE");
    EXPECT_FALSE(RecorreFilasReporte(
        gConexion, consulta, [](const QStringList &, QString *) { return true; },
        [&](const FuenteFila &) { ++leidas; }, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error en la consulta del reporte"))) << error.toStdString();
}

} // namespace
