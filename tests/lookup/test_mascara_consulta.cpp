/*
 * Tests for the query definition file and the column widths file. The definition file is a run of
 * fixed records: a name of 100 bytes, a table of 100, bar-separated columns of 500 and a filter of
 * 500, each padded with spaces and ended by CRLF, 1202 bytes in all. ConfiguraConsultas and
 * AgregaConsultasPredeterminadas append the default records, BuscaDefinicionConsulta finds and
 * decodes a table's record, DecodificaMascara splits the columns and picks the search column, and
 * ArmaConsulta turns a definition into a SELECT. AnchosColumnas keeps one quoted line of widths
 * per table.
 */
#include "AnchosColumnas.h"
#include "DialogosPrueba.h"
#include "ErrorSistema.h"
#include "Lib_ClsCons3.h"
#include "ListaConsultaPrueba.h"
#include "MascaraConsulta.h"
#include "VentanaModal.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Uses EXPECT rather than ASSERT, since gtest's ASSERT needs a function returning void; a failed
// open gives an empty array.
QByteArray LeeBytes(const QString &ruta)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Returns void, so ASSERT can stop the test on a failed open.
void GrabaBytes(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Pads the text with spaces on the right to ancho bytes, e.g. Campo("T", 100) is "T" and 99
// spaces; every text passed here fits in its width.
QByteArray Campo(const char *texto, int ancho)
{
    QByteArray b(texto);
    b.append(QByteArray(ancho - b.size(), ' '));
    return b;
}

TEST(AgregaConsultasPredeterminadas, ArchivoNuevoByteExacto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(ConfiguraConsultas(dir.path()));
    const QString ruta = dir.filePath("consultas.slv");
    EXPECT_EQ(gConsulta.gRutaMascaraConsultas.toStdString(), ruta.toStdString());
    EXPECT_TRUE(gConsulta.gUsarMascarasConsultas);

    const QByteArray bytes = LeeBytes(ruta);
    // Eleven records of 1202 bytes each: 11 × 1202 = 13222.
    ASSERT_EQ(bytes.size(), 13222);
    const char *esperados[11][3] = {
        {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
        {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
        {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
        {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
        {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
        {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
        {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
        {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
        {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
        {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
        {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
    };
    for (int i = 0; i < 11; ++i) {
        // Each default record holds a name, a view, its columns, an empty filter and CRLF; record
        // i starts at byte i × 1202.
        const QByteArray registro = Campo(esperados[i][0], 100) + Campo(esperados[i][1], 100) +
                                    Campo(esperados[i][2], 500) + Campo("", 500) + "\r\n";
        EXPECT_EQ(bytes.mid(i * 1202, 1202), registro) << "registro " << i + 1;
    }

    // A second set-up finds the file and leaves it alone.
    ASSERT_TRUE(ConfiguraConsultas(dir.path()));
    EXPECT_EQ(LeeBytes(ruta).size(), 13222);
}

TEST(AgregaConsultasPredeterminadas, CarpetaInexistente)
{
    QTemporaryDir dir;
    const QString carpeta = dir.filePath("no/existe");
    QString error;
    // When given a place for the message, a failure returns false and fills it.
    EXPECT_FALSE(ConfiguraConsultas(carpeta, &error));
    EXPECT_FALSE(error.isEmpty());
    // Without a place for the reason, the start-up's error handling gets it.
    EXPECT_THROW(ConfiguraConsultas(carpeta), ErrorSistema);
}

TEST(AgregaConsultasPredeterminadas, AgregaDespuesDeLoExistente)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("consultas.slv");
    MascaraConsulta propia;
    propia.Tabla = "VT_CLIENTES";
    propia.Campos = "|CODIGO|RAZON_SOCIAL|";
    // A record for VT_CLIENTES written before the defaults, with its columns in a different order.
    ASSERT_TRUE(AgregaMascaras(ruta, {propia}));
    gConsulta.gRutaMascaraConsultas = ruta;
    ASSERT_TRUE(AgregaConsultasPredeterminadas());
    // One own record plus the eleven defaults; the own record is not replaced.
    EXPECT_EQ(QFile(ruta).size(), 12 * 1202);
    // The earlier record still wins.
    const auto d = BuscaDefinicionConsulta(ruta, "vt_clientes");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Campos.toStdString(), "CODIGO,RAZON_SOCIAL");
    EXPECT_EQ(d->CampoBusqueda.toStdString(), "CODIGO");
}

TEST(BuscaDefinicionConsulta, Lectura)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("consultas.slv");
    QByteArray bytes;
    // Builds a 1202-byte record named "T"; tabla and filtro may hold bytes a C string would cut
    // short, so they are padded by their own size.
    auto registro = [](const QByteArray &tabla, const char *campos, const QByteArray &filtro) {
        return Campo("T", 100) + tabla + QByteArray(100 - tabla.size(), ' ') + Campo(campos, 500) + filtro +
               QByteArray(500 - filtro.size(), ' ') + "\r\n";
    };
    // Padded with the characters 0 and 255 around the name, in another case.
    bytes += registro(QByteArray("\0\xffma_uno\xff", 9), "|A|B|", QByteArray("\0X = 1\xff", 7));
    // A second MA_UNO record; the lookup never reaches it because the first one wins.
    bytes += registro("MA_UNO", "|C|D|", "");
    bytes += registro("MA_DOS", "|SOLA|", "");
    bytes += registro("MA_TRES", "", "");
    bytes += registro("MA_CUATRO", "E|F", "");
    GrabaBytes(ruta, bytes);

    // Spaces around the name and the case of its letters do not matter; Tabla keeps the stored
    // spelling, "ma_uno".
    const auto uno = BuscaDefinicionConsulta(ruta, "  MA_UNO ");
    ASSERT_TRUE(uno);
    EXPECT_EQ(uno->Tabla.toStdString(), "ma_uno");
    EXPECT_EQ(uno->Campos.toStdString(), "A,B");
    EXPECT_EQ(uno->Filtro.toStdString(), "X = 1");
    const auto dos = BuscaDefinicionConsulta(ruta, "MA_DOS");
    ASSERT_TRUE(dos);
    EXPECT_EQ(dos->Campos.toStdString(), "SOLA");
    // With one column there is no search column.
    EXPECT_TRUE(dos->CampoBusqueda.isEmpty());
    const auto tres = BuscaDefinicionConsulta(ruta, "MA_TRES");
    ASSERT_TRUE(tres);
    // An empty columns field gives "*".
    EXPECT_EQ(tres->Campos.toStdString(), "*");
    const auto cuatro = BuscaDefinicionConsulta(ruta, "MA_CUATRO");
    ASSERT_TRUE(cuatro);
    // Without outer bars the field still splits on the bar.
    EXPECT_EQ(cuatro->Campos.toStdString(), "E,F");
    EXPECT_EQ(cuatro->CampoBusqueda.toStdString(), "E");
    // An unknown table and a missing file both give no definition.
    EXPECT_FALSE(BuscaDefinicionConsulta(ruta, "MA_CINCO"));
    EXPECT_FALSE(BuscaDefinicionConsulta(dir.filePath("no_existe.slv"), "MA_UNO"));
}

TEST(AgregaConsultasPredeterminadas, SentenciasDeLasDefinicionesNuevas)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("consultas.slv");
    ASSERT_TRUE(AgregaMascaras(ruta, MascarasPredeterminadas()));
    const struct {
        const char *tabla;
        const char *sentencia;
    } casos[] = {
        {"V_TA_DEPOSITO",
         "SELECT TOP 1000 Descripcion,IdDeposito FROM V_TA_DEPOSITO  with(nolock)  ORDER BY Descripcion"},
        {"vt_clientes", "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE "
                        "Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL"},
        {"MA_CONTACTOS", "SELECT TOP 1000 Nombre_y_Apellido,Domicilio,Localidad,Telefono FROM MA_CONTACTOS  "
                         "with(nolock)  ORDER BY Nombre_y_Apellido"},
        // No default definition: the fixed columns.
        {"V_TA_Unidad", "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad  ORDER BY IdUnidad"},
        {"V_TA_STATUS",
         "SELECT TOP 1000 Descripcion,Tipo,CodigoEstado FROM V_TA_STATUS  ORDER BY CodigoEstado"},
    };
    for (const auto &c : casos) {
        QString campo, where;
        // In these cases the statement is SELECT TOP 1000, the columns, FROM the stored table
        // name, with(nolock), and ORDER BY the first column; "vt_clientes" in lower case still
        // finds VT_CLIENTES. Without a definition there is no with(nolock), and the order is by
        // the code column.
        const ArmadoConsulta r = ArmaConsulta(c.tabla, campo, where, QString(), QString(),
                                              BuscaDefinicionConsulta(ruta, c.tabla), nullptr);
        EXPECT_EQ(r.Sentencia.toStdString(), c.sentencia) << c.tabla;
    }
}

// The bars of a definition part its columns; a bar inside a caption, a literal or parentheses is the
// column's own, and the first column is whole however many commas it holds.
TEST(DecodificaMascara, ColumnasConComasYBarras)
{
    const struct {
        const char *campos;
        const char *lista;
        const char *busqueda;
    } casos[] = {
        {"|DESCRIPCION|IDARTICULO|", "DESCRIPCION,IDARTICULO", "DESCRIPCION"},
        {"|LEFT(NOMBRE, 3)|CODIGO|", "LEFT(NOMBRE, 3),CODIGO", "LEFT(NOMBRE, 3)"},
        {"|ISNULL(NOMBRE, '')|CODIGO|", "ISNULL(NOMBRE, ''),CODIGO", "ISNULL(NOMBRE, '')"},
        {"|CONVERT(varchar(10), FECHA, 103)|TC|", "CONVERT(varchar(10), FECHA, 103),TC",
         "CONVERT(varchar(10), FECHA, 103)"},
        {"|SALDO AS [Deuda | Saldo]|CUENTA|", "SALDO AS [Deuda | Saldo],CUENTA", "SALDO"},
        {"|SALDO AS \"Deuda | Saldo\"|ISNULL(NOTA, 'a|b')|", "SALDO AS \"Deuda | Saldo\",ISNULL(NOTA, 'a|b')",
         "SALDO"},
        {"|LEFT(NOMBRE, 3)|", "LEFT(NOMBRE, 3)", ""}, // one column: no search column of its own
        {"E|F", "E,F", "E"},
    };
    for (const auto &c : casos) {
        MascaraConsulta m;
        m.Tabla = "MA_CHOFERES";
        m.Campos = QString::fromUtf8(c.campos);
        // The search column is the first column cut before an AS, so SALDO AS [Deuda | Saldo]
        // searches on SALDO, while LEFT(NOMBRE, 3) stays whole.
        const DefinicionConsulta d = DecodificaMascara(m);
        EXPECT_EQ(d.Campos.toStdString(), c.lista) << c.campos;
        EXPECT_EQ(d.CampoBusqueda.toStdString(), c.busqueda) << c.campos;
    }
}

// A definition whose first column is an expression, on the test company's drivers: the list runs,
// sorts on the expression, a text typed in its box filters on the expression, and the row chosen
// returns its code.
class DefinicionConExpresion : public ListaConsulta
{
};

TEST_F(DefinicionConExpresion, OrdenaYFiltraPorLaExpresion)
{
    // Any dialog shown here would be an error; the check below prints the last one.
    ScopedScriptedDialogs dialogos;
    MascaraConsulta m;
    m.Tabla = "MA_CHOFERES";
    // Three columns: an expression, an expression with a caption holding a bar, and the code.
    m.Campos = "|LEFT(NOMBRE, 3)|ISNULL(DOCUMENTO, '') AS [Documento | Nro]|CODIGO|";
    // carpeta comes from the ListaConsulta fixture.
    ASSERT_TRUE(AgregaMascaras(carpeta.filePath("consultas.slv"), {m}));
    gConsulta.gUsarMascarasConsultas = true;
    gConsulta.gRutaMascaraConsultas = carpeta.filePath("consultas.slv");
    gConsulta.CampoDevuelto = "CODIGO";
    QStringList encabezados, iniciales, filtradas;
    // AlAbrir runs this once the list window opens: it records the headers and the first column,
    // filters with "OB" through F5, records what is left, and accepts the first row.
    AlAbrir<Lib_FrmCons3>([&](Lib_FrmCons3 *w) {
        encabezados = w->Modelo()->Encabezados();
        for (int i = 0; i < w->Modelo()->rowCount(); ++i)
            iniciales << w->Modelo()->Celda(i, 0);
        w->CmbSearch(0)->setText("OB");
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);
        for (int i = 0; i < w->Modelo()->rowCount(); ++i)
            filtradas << w->Modelo()->Celda(i, 0) + "/" + w->Modelo()->Celda(i, 1).trimmed();
        w->ListView1->selectRow(0);
        QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
    });
    QString campo;
    // campo receives the search column, which is the first column's expression.
    gConsulta.ConsultaSearch("MA_CHOFERES", nullptr, QString(), &campo);
    EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(campo.toStdString(), "LEFT(NOMBRE, 3)");
    ASSERT_EQ(encabezados.size(), 3);
    EXPECT_EQ(encabezados[1].toStdString(), "Documento | Nro");
    // Rows are sorted on LEFT(NOMBRE, 3); "O'B" does not contain "OB", so the filter keeps only
    // OBR.
    EXPECT_EQ(iniciales, (QStringList{"GOM", "O'B", "OBR", "PAZ", "PER"}));
    EXPECT_EQ(filtradas, QStringList{"OBR/50"});
    // Code 4 belongs to the row whose name starts with OBR, the only one left after the filter.
    EXPECT_EQ(gConsulta.ValorDevuelto.trimmed().toStdString(), "4");
}

TEST(AnchosColumnas, GrabaReemplazaYMueveAlFinal)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("CONSULTASLEN.SLV");
    ASSERT_TRUE(AnchosColumnas::Graba(ruta, "MA_A", "100|200|"));
    // Each line holds the quoted table and the quoted widths, ended by CRLF.
    EXPECT_EQ(LeeBytes(ruta), QByteArray("\"MA_A\",\"100|200|\"\r\n"));
    ASSERT_TRUE(AnchosColumnas::Graba(ruta, "MA_B", "5|"));
    // Saving "ma_a" replaces the MA_A line whatever its case, moves it to the end and keeps the
    // new spelling.
    ASSERT_TRUE(AnchosColumnas::Graba(ruta, "ma_a", "300|"));
    EXPECT_EQ(LeeBytes(ruta), QByteArray("\"MA_B\",\"5|\"\r\n\"ma_a\",\"300|\"\r\n"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    const auto lineas = AnchosColumnas::Lee(ruta);
    // AnchosDe also ignores case: "MA_A" finds the "ma_a" line.
    EXPECT_EQ(AnchosColumnas::AnchosDe(lineas, "MA_A"), QStringList{"300|"});
    // Separa reads numbers ended by a bar and stops at the first that is not one: "2x" ends the
    // list, and "200" without a bar is not read.
    EXPECT_EQ(AnchosColumnas::Separa("100|2x|300|"), (QVector<double>{100}));
    EXPECT_EQ(AnchosColumnas::Separa("100|200"), (QVector<double>{100}));
    // Widths out of reason: a huge one is clamped, a negative one ends the list like a text.
    EXPECT_EQ(AnchosColumnas::Separa("99999999999|1e400|"),
              (QVector<double>{AnchosColumnas::kAnchoMaximoTwips}));
    // The first width is clamped; -5 ends the list, so 7 is never read.
    EXPECT_EQ(AnchosColumnas::Separa("922337203685477|-5|7|"),
              (QVector<double>{AnchosColumnas::kAnchoMaximoTwips}));
}

} // namespace
