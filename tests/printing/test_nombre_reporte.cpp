// Which report forms a document type gets, on a real database and a program folder holding some
// forms (our layouts: "<name>.txt").

#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "Globales.h"
#include "NombreReporte.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Inline: the folder's test files are linked into one program, and several print texts this way.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// Each test gets the real database with four document types in TA_CPTE and three temporary
// folders: the program folder, an electronic-invoice forms folder and a business unit's folder.
class NombreReporteTest : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        ASSERT_TRUE(programa.isValid() && efactura.isValid() && unidad.isValid());
        // The variable outlives the fixture, so TearDown unsets it; otherwise a later test in the
        // same program would see a folder its QTemporaryDir has already removed.
        qputenv("SUITE_PROGRAM_DIR", programa.path().toUtf8());
        // Kept with a trailing slash so each expected path reads as prog plus a file name.
        prog = programa.path() + u'/';
        // ZF and RM are sales types and ZC a purchase type; the purchase type is what sends ZC to
        // the CpteCompras form when it has no row.
        base.ejecutar(
            QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SISTEMA) VALUES ('ZF', 'Factura', "
                           "'Ventas'), ('ZC', 'Factura de proveedor', 'Compras'), ('RM', 'Remito', "
                           "'Ventas'), ('EEFC', 'Factura electrónica', 'Ventas')"));
    }
    void TearDown() override { qunsetenv("SUITE_PROGRAM_DIR"); }

    // Only the file's existence counts: a form is written as "<name>.txt", yet every expected
    // result names it ".rpt" or ".RPT". ASSERT_TRUE inside this void helper ends the helper only,
    // not the test.
    static void Forma(const QString &carpeta, const QString &nombre)
    {
        QFile f(QDir(carpeta).filePath(nombre + QStringLiteral(".txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Reporte]\n");
    }
    // One TA_REPORTES row: NOMBRE and up to four copy files. Omitted copies are stored as empty
    // strings, which the tests show being filled from an earlier copy or the type's own form.
    void Fila(const QString &nombre, const QString &a1, const QString &a2 = {}, const QString &a3 = {},
              const QString &a4 = {})
    {
        ASSERT_TRUE(gConexion.Ejecutar(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO, ARCHIVO2, "
                                                      "ARCHIVO3, ARCHIVO4) VALUES (?, ?, ?, ?, ?)"),
                                       nullptr, {nombre, a1, a2, a3, a4}));
    }
    void Configuracion(const QString &clave, const QString &valor)
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, ?)"),
            nullptr, {clave, valor}));
    }
    // Writes the document into both MV_CPTE and MV_CPTE_ELECTRONICOS. FECHA chooses the form:
    // against FechaInicioeFacQR 01/03/2021, 2021-03-01 gets eZF-A and 2021-02-28 gets eZF-A_SINQR.
    void Electronico(const QString &tc, const QString &id, const QString &fecha,
                     const QString &unidadCodigo = {})
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO) VALUES (?, ?, ?, ?)"),
            nullptr, {tc, id, fecha, unidadCodigo}));
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral("INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES (?, ?)"), nullptr,
            {tc, id}));
    }

    // Clears archivos first, so the copy list checked afterwards holds only this call's four
    // entries.
    QString Nombre(const QString &tc, const QString &id = {}, const QString &usuario = {})
    {
        archivos = QStringList();
        return NombreReporte(tc, usuario, archivos, id);
    }

    // Records each dialog shown, with its title and text, and replays scripted answers; tests
    // check shown and set answers.
    ScopedScriptedDialogs dialogos;
    QTemporaryDir programa, efactura, unidad;
    QString prog;
    QStringList archivos;
};

// A row whose name is the station's identity, then "|", then the type wins over the type's common
// row. Its empty copies 3 and 4 become the type's own form, ZF-A.rpt.
TEST_F(NombreReporteTest, FilaDeLaEstacionCadaCopiaPorSiMisma)
{
    Forma(prog, QStringLiteral("ZF-A"));
    Forma(prog, QStringLiteral("UNO"));
    Forma(prog, QStringLiteral("DOS"));
    // Copies 1 and 2 are UNO and DOS; the common row below offers only DOS.
    Fila(IdentidadEstacion() + QStringLiteral("|ZF-A"), QStringLiteral("UNO"), QStringLiteral("DOS"));
    Fila(QStringLiteral("ZF-A"), QStringLiteral("DOS"));
    EXPECT_EQ(Nombre(QStringLiteral("ZF-A")), prog + QStringLiteral("UNO.rpt"));
    // an empty copy column of a station row is the type's own form
    EXPECT_EQ(archivos,
              (QStringList{prog + "UNO.rpt", prog + "DOS.rpt", prog + "ZF-A.rpt", prog + "ZF-A.rpt"}));
    EXPECT_TRUE(dialogos.shown.empty());
    // a caller that names a user skips the station's row
    EXPECT_EQ(Nombre(QStringLiteral("ZF-A"), {}, QStringLiteral("OTRO")), prog + QStringLiteral("DOS.rpt"));
}

// The full path is returned in the case it was written. Empty copy 2 repeats copy 1, and empty
// copy 4 repeats copy 3.
TEST_F(NombreReporteTest, FilaComunUnaCopiaVaciaRepiteLaAnterior)
{
    Forma(prog, QStringLiteral("UNO"));
    Forma(prog, QStringLiteral("TRES"));
    Fila(QStringLiteral("ZF-B"), prog + QStringLiteral("uno.RPT"), {}, QStringLiteral("TRES"));
    // the file is found whatever the letter case of its name
    EXPECT_EQ(Nombre(QStringLiteral("ZF-B")), prog + QStringLiteral("uno.RPT"));
    EXPECT_EQ(archivos,
              (QStringList{prog + "uno.RPT", prog + "uno.RPT", prog + "TRES.rpt", prog + "TRES.rpt"}));
    EXPECT_TRUE(dialogos.shown.empty());
}

// Without a row, ZF-A falls back to ZF without a dialog, and every one of the four copies takes
// it.
TEST_F(NombreReporteTest, SinFilaLaFormaDelTipoODelCodigo)
{
    Forma(prog, QStringLiteral("ZF"));
    // no ZF-A form: the one shared by the letters, without a warning
    EXPECT_EQ(Nombre(QStringLiteral("ZF-A")), prog + QStringLiteral("ZF.RPT"));
    EXPECT_EQ(archivos, QStringList(4, prog + QStringLiteral("ZF.RPT")));
    EXPECT_TRUE(dialogos.shown.empty());
    Forma(prog, QStringLiteral("CpteCompras"));
    EXPECT_EQ(Nombre(QStringLiteral("ZC")), prog + QStringLiteral("CpteCompras.RPT"));
}

// No form file is written in this test, yet the replacement is still named prog + "ZF-A.rpt". The
// replacement's existence is not checked.
TEST_F(NombreReporteTest, UnArchivoQueFaltaSeAvisaYSeUsaElDelTipo)
{
    Fila(QStringLiteral("ZF-A"), QStringLiteral("/no/existe/FACTURA_VIEJA.rpt"));
    EXPECT_EQ(Nombre(QStringLiteral("ZF-A")), prog + QStringLiteral("ZF-A.rpt"));
    // the result and copy 1; the empty copy columns repeat copy 1
    ASSERT_EQ(dialogos.shown.size(), 2u);
    EXPECT_EQ(archivos, QStringList(4, prog + QStringLiteral("ZF-A.rpt")));
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(
        dialogos.shown[0].text,
        QStringLiteral("No se encuentra el Archivo /no/existe/FACTURA_VIEJA.rpt (ZF-A) por favor verifique "
                       "la configuración de Reportes\r\n Se tomara en su lugar el formulario ") +
            prog + QStringLiteral("ZF-A.rpt"));
}

// LiqOPG has no row of its own and uses the PG-X row, so the result is ORDENPAGO.
TEST_F(NombreReporteTest, LiquidacionDePagosConLaFilaDeLaOrdenDePago)
{
    Forma(prog, QStringLiteral("ORDENPAGO"));
    Fila(QStringLiteral("PG-X"), QStringLiteral("ORDENPAGO"));
    EXPECT_EQ(Nombre(QStringLiteral("LiqOPG")), prog + QStringLiteral("ORDENPAGO.rpt"));
    // taken as a row of its own: each empty copy column is the default form of the name
    EXPECT_EQ(archivos[3], prog + QStringLiteral("LiqOPG.rpt"));
}

// The electronic forms come from the folder set in RUTA_FORMULARIOS_EFACTURA, with "e" before the
// name and ".RPT" after it.
TEST_F(NombreReporteTest, FacturaElectronicaConYSinQr)
{
    Configuracion(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), efactura.path());
    Configuracion(QStringLiteral("FechaInicioeFacQR"), QStringLiteral("01/03/2021"));
    Forma(efactura.path(), QStringLiteral("eFC-E"));
    Forma(efactura.path(), QStringLiteral("eZF-A"));
    Forma(efactura.path(), QStringLiteral("eZF-A_SINQR"));
    Electronico(QStringLiteral("EEFC"), QStringLiteral("000300000001E"), QStringLiteral("2026-01-05"));
    Electronico(QStringLiteral("ZF"), QStringLiteral("000300000002A"), QStringLiteral("2021-03-01"));
    Electronico(QStringLiteral("ZF"), QStringLiteral("000300000003A"), QStringLiteral("2021-02-28"));
    const QString carpeta = efactura.path() + u'/';
    // looked up and named as FC-E
    EXPECT_EQ(Nombre(QStringLiteral("EEFC-E"), QStringLiteral("000300000001E")), carpeta + "eFC-E.RPT");
    EXPECT_EQ(Nombre(QStringLiteral("ZF-A"), QStringLiteral("000300000002A")), carpeta + "eZF-A.RPT");
    EXPECT_EQ(archivos, QStringList(4, carpeta + "eZF-A.RPT"));
    EXPECT_EQ(Nombre(QStringLiteral("ZF-A"), QStringLiteral("000300000003A")), carpeta + "eZF-A_SINQR.RPT");
    // not electronic: the forms of the report table
    Forma(prog, QStringLiteral("ZF-A"));
    // Id 000300000009A is in neither MV_CPTE nor MV_CPTE_ELECTRONICOS, so the program folder's
    // form is used.
    EXPECT_EQ(Nombre(QStringLiteral("ZF-A"), QStringLiteral("000300000009A")), prog + "ZF-A.rpt");
}

// Unit 0002 has PDV 0004 and USAEFC 1. The document's id starts with point of sale 0004, and its
// form comes from the unit's RUTA_REPORTE instead of the e-invoice folder.
TEST_F(NombreReporteTest, FacturaElectronicaDeUnaUnidadConCarpetaPropia)
{
    Configuracion(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), efactura.path());
    base.ejecutar(QStringLiteral("INSERT INTO TA_UNIDADNEGOCIO (CODIGO, PDV, USAEFC, RUTA_REPORTE) VALUES "
                                 "('0002', '0004', 1, '") +
                  unidad.path() + QStringLiteral("')"));
    Forma(unidad.path(), QStringLiteral("eZF-B"));
    Electronico(QStringLiteral("ZF"), QStringLiteral("000400000001B"), QStringLiteral("2026-01-05"));
    EXPECT_EQ(Nombre(QStringLiteral("ZF-B"), QStringLiteral("000400000001B")),
              unidad.path() + QStringLiteral("/eZF-B.RPT"));
    // a form missing in the chosen folder is warned about and replaced by the type's own
    Electronico(QStringLiteral("ZF"), QStringLiteral("000400000002A"), QStringLiteral("2026-01-05"));
    // Cleared so the check below sees only the dialogs raised by this call.
    dialogos.shown.clear();
    EXPECT_EQ(Nombre(QStringLiteral("ZF-A"), QStringLiteral("000400000002A")),
              prog + QStringLiteral("ZF-A.rpt"));
    EXPECT_FALSE(dialogos.shown.empty());
}

// For letter R the result stays in the program folder while all four copies use the unit's folder.
// Both folders hold RM-R, so the split shows in the paths.
TEST_F(NombreReporteTest, RemitoDeLetraRConLaFormaDeSuUnidad)
{
    Forma(prog, QStringLiteral("RM-R"));
    Forma(unidad.path(), QStringLiteral("RM-R"));
    // Unit 0005 has an empty RUTA_REPORTE, which the second half of the test uses to reach the
    // e-invoice folder.
    base.ejecutar(QStringLiteral("INSERT INTO TA_UNIDADNEGOCIO (CODIGO, RUTA_REPORTE) VALUES ('0003', '") +
                  unidad.path() + QStringLiteral("'), ('0005', '')"));
    base.ejecutar(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO) VALUES "
                                 "('RM', '000100000001R', '2026-01-05', '0003'), "
                                 "('RM', '000100000002R', '2026-01-05', '0005')"));
    EXPECT_EQ(Nombre(QStringLiteral("RM-R"), QStringLiteral("000100000001R")),
              prog + QStringLiteral("RM-R.rpt"));
    EXPECT_EQ(archivos, QStringList(4, unidad.path() + QStringLiteral("/RM-R.rpt")));
    // a unit without a folder of its own: the electronic-invoice folder's form, result included
    Configuracion(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), efactura.path());
    Forma(efactura.path(), QStringLiteral("RM-R"));
    EXPECT_EQ(Nombre(QStringLiteral("RM-R"), QStringLiteral("000100000002R")),
              efactura.path() + QStringLiteral("/RM-R.rpt"));
}

// Dropping TA_REPORTES makes the lookup's read fail. The scripted Abortar answer ends it with an
// empty name after exactly one dialog, whose title contains "NombreReporte$".
TEST_F(NombreReporteTest, UnaLecturaFallidaSeReportaYAbortarDevuelveLoElegido)
{
    base.ejecutar(QStringLiteral("DROP TABLE TA_REPORTES"));
    dialogos.answers = {Respuesta::Abortar};
    EXPECT_EQ(Nombre(QStringLiteral("ZF-A")), QString());
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].title.contains(QStringLiteral("NombreReporte$")))
        << dialogos.shown[0].title.toStdString();
}

} // namespace
