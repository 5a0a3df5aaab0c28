/*
 * Tests for Lib_FrmCons3Tree, the tree lookup, run against a test database. Cargar runs the
 * window's SQL, whose first two columns give a code and a description. It hangs each row under the
 * nearest shorter code that is its prefix, all below a root node "Consulta...". The tests then
 * drive the window as a user would: typing in CmbSearch moves the selection, F5 adds a
 * parameterised LIKE filter to SQL and reloads, checkboxes reach down to descendants, and
 * CmdAceptar fills ValorDevuelto or Valores. The last test opens the same window through
 * gConsulta.ConsultaSearch and checks which of gConsulta's settings the lookup clears afterwards.
 */
#include "ConsultaSentencias.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "TestDatabase.h"
#include "VentanaModal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace
{

// Each test starts from ConBaseDePrueba's set-up and fills its tables through base.
class Arbol : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        // The flag lives in the global gConsulta, so it is cleared before each test instead of
        // relying on what an earlier test left there.
        gConsulta.gUsarMascarasConsultas = false;
    }

    void Centros(const QStringList &codigos)
    {
        // Each description is "Centro " followed by the code, which is the text PrefijosDeCodigo
        // expects after the code in a node.
        for (const QString &c : codigos)
            base.ejecutar("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('" + c + "', 'Centro " + c +
                          "')");
    }

    // "parent code > code" for every node but the root.
    static QStringList Forma(const Lib_FrmCons3Tree &w)
    {
        QStringList r;
        // Starts at 1 to skip the root, Nodo(0); the expected lists show nodes numbered with each
        // parent before its children.
        for (int i = 1; i < w.CantidadNodos(); ++i) {
            QTreeWidgetItem *n = w.Nodo(i);
            // A key is one character longer than its code, so mid(1) drops that character and the
            // root's key "A" becomes empty: a top-level "1" reads ">1", and "11" under "1" reads
            // "1>11".
            r << Lib_FrmCons3Tree::Clave(n->parent()).mid(1) + ">" + Lib_FrmCons3Tree::Clave(n).mid(1);
        }
        return r;
    }
};

const char *const kCentros = "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO";

TEST_F(Arbol, PrefijosDeCodigo)
{
    Centros({"1", "11", "111", "2", "21"});
    Lib_FrmCons3Tree w;
    w.SQL = QString(kCentros) + " ORDER BY CODIGO";
    w.Cargar();
    // Five rows plus the root.
    ASSERT_EQ(w.CantidadNodos(), 6);
    EXPECT_EQ(Lib_FrmCons3Tree::Clave(w.Nodo(0)).toStdString(), "A");
    EXPECT_EQ(w.Nodo(0)->text(0).toStdString(), "Consulta...");
    // Node text is the code, " - ", then the description.
    EXPECT_EQ(w.Nodo(1)->text(0).toStdString(), "1 - Centro 1");
    // "111" hangs under "11", not under "1": the nearest prefix wins.
    EXPECT_EQ(Forma(w), (QStringList{">1", "1>11", "11>111", ">2", "2>21"}));
}

TEST_F(Arbol, PadreAgregadoAntesQueElHijoEnCualquierOrden)
{
    Centros({"1", "2", "12"});
    Lib_FrmCons3Tree w;
    // Sorted by description, the rows come as "Centro 1", "Centro 12", "Centro 2"; 12 still ends
    // up under 1, with 2 as a separate branch.
    w.SQL = QString(kCentros) + " ORDER BY DESCRIPCION";
    w.Cargar();
    EXPECT_EQ(Forma(w), (QStringList{">1", "1>12", ">2"}));
}

TEST_F(Arbol, CodigoRepetidoVaAlInformeDeErrores)
{
    Centros({"1", "2"});
    ScopedScriptedDialogs dialogos;
    // The only scripted answer is taken by the error report about the repeated code.
    dialogos.answers.push_back(Respuesta::Ignorar);
    Lib_FrmCons3Tree w;
    // UNION ALL adds a second row with code '1'; ordering by both columns puts it after ('1',
    // 'Centro 1'), so it is the row reported.
    w.SQL = "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO UNION ALL SELECT '1', 'otra' ORDER BY 1, 2";
    w.Cargar();
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].title.contains("ArmarTreeVAutomatico"));
    EXPECT_EQ(Forma(w), (QStringList{">1", ">2"})); // Ignore leaves the repeated row out and goes on
}

TEST_F(Arbol, Familias)
{
    base.ejecutar("INSERT INTO TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01', 'Bebidas')");
    base.ejecutar("INSERT INTO TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('0101', 'Gaseosas')");
    base.ejecutar("INSERT INTO TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('02', 'Almacen')");
    // A family with an empty code is stored, but the expected shape shows it never becomes a node.
    base.ejecutar("INSERT INTO TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('', 'sin codigo')");
    Lib_FrmCons3Tree w;
    // This statement would return nothing; after Cargar the SQL equals SentenciaFamilias(), so
    // with CampoDevuelto IDFAMILIA the given statement is replaced.
    w.SQL = "select descripcion from V_ta_Familias where 1 = 0";
    w.CampoDevuelto = "IDFAMILIA";
    w.Cargar();
    EXPECT_EQ(w.SQL, SentenciaFamilias());
    EXPECT_EQ(Forma(w), (QStringList{">01", "01>0101", ">02"}));
    // Nodes are numbered root, 01, 0101, 02, so Nodo(2) is "0101".
    EXPECT_EQ(w.Nodo(2)->text(0).toStdString(), "0101 - Gaseosas");

    // Single choice: the family is looked up again in the family view.
    w.TreeV->setCurrentItem(w.Nodo(2));
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    EXPECT_EQ(w.ValorDevuelto.toStdString(), "0101");
}

// Search texts that look like SQL are searched for, chained three times; nothing else runs.
TEST_F(Arbol, FiltrosEncadenadosSonSoloDatos)
{
    Centros({"1", "2", "3"});
    // The descriptions hold SQL words, a quote and a comment marker, so each filter text has to be
    // matched as plain data; row 3 keeps "Centro 3".
    base.ejecutar("UPDATE TA_CCOSTO SET DESCRIPCION = 'a order by x' WHERE CODIGO = '1'");
    base.ejecutar("UPDATE TA_CCOSTO SET DESCRIPCION = 'b'' where 1=1 --' WHERE CODIGO = '2'");
    // Each case has the window's SQL, three texts applied one after another with F5, and the shape
    // left. The second statement already has a WHERE with OR, yet only row 2 remains, so the
    // filters apply to every row it returns.
    const struct {
        const char *sql;
        QStringList textos;
        QStringList forma;
    } casos[] = {
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", {"order by", "a ", "x"}, {">1"}},
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO <> '3' OR CODIGO = '3'",
         {"' where 1=1 --", "b'", "1=1"},
         {">2"}},
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO", {"'; DELETE FROM TA_CCOSTO; --", "x", "y"}, {}},
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO", {"group by", "e", "n"}, {}},
    };
    for (const auto &c : casos) {
        Lib_FrmCons3Tree w;
        w.SQL = c.sql;
        w.Cargar();
        for (const QString &t : c.textos) {
            w.CmbSearch->setText(t);
            // Each F5 narrows the result of the previous filter instead of replacing it.
            QTest::keyClick(w.CmbSearch, Qt::Key_F5);
        }
        // An empty shape means only the root remains.
        EXPECT_EQ(Forma(w), c.forma) << c.sql;
    }
    // Still three rows: the DELETE text was searched for, not run.
    EXPECT_EQ(base.escalar("SELECT COUNT(*) FROM TA_CCOSTO").toInt(), 3);
}

// Families filtered by description: a family whose parent was left out hangs under the root.
TEST_F(Arbol, FiltroEnArbolDeFamilias)
{
    base.ejecutar("INSERT INTO TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01', 'Bebidas')");
    base.ejecutar("INSERT INTO TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('0101', 'Gaseosas')");
    base.ejecutar("INSERT INTO TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('02', 'Almacen')");
    Lib_FrmCons3Tree w;
    w.SQL = "SELECT * FROM V_TA_FAMILIAS";
    w.Cargar();
    EXPECT_EQ(Forma(w), (QStringList{">01", "01>0101", ">02"}));
    w.CmbSearch->setText("seosa");
    QTest::keyClick(w.CmbSearch, Qt::Key_F5);
    // Only "Gaseosas" matches; its parent 01 is filtered out, so 0101 sits directly under the
    // root.
    EXPECT_EQ(Forma(w), QStringList{">0101"});
}

TEST_F(Arbol, TildeLlegaASeisNivelesDeDescendientes)
{
    // Nine levels: 1, 12, 123, ... 123456789.
    QStringList codigos;
    QString c;
    // Each pass appends one digit to c, giving 1, 12, 123 up to 123456789, each code the prefix of
    // the next.
    for (char d = '1'; d <= '9'; ++d)
        codigos << (c += QChar(d));
    Centros(codigos);
    Lib_FrmCons3Tree w;
    w.SQL = kCentros;
    w.CheckBoxes = true;
    w.CampoDevuelto = "CODIGO";
    w.Cargar();
    ASSERT_EQ(w.CantidadNodos(), 10);
    // Nodo(i) holds the code with i digits, so Nodo(2) is "12".
    w.Nodo(2)->setCheckState(0, Qt::Checked);           // "12"
    EXPECT_EQ(w.Nodo(1)->checkState(0), Qt::Unchecked); // its parent stays as it was
    // Indices 2 to 8 are "12" and the six codes below it, 123 to 12345678.
    for (int i = 2; i <= 8; ++i)                        // "12" and six levels below it
        EXPECT_EQ(w.Nodo(i)->checkState(0), Qt::Checked) << i;
    // Nodo(9), "123456789", is seven levels below "12", and the check stops before it.
    EXPECT_EQ(w.Nodo(9)->checkState(0), Qt::Unchecked); // seven levels below keeps its state
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    ASSERT_TRUE(w.Valores);
    // Seven checked nodes, 12 through 12345678, in node order.
    EXPECT_EQ(w.Valores->size(), 7);
    EXPECT_EQ(w.Valores->first().toStdString(), "12");
}

TEST_F(Arbol, RaizTildadaDevuelveCodigoVacio)
{
    Centros({"1"});
    Lib_FrmCons3Tree w;
    w.SQL = kCentros;
    w.CheckBoxes = true;
    w.CampoDevuelto = "IDFAMILIA";
    w.Cargar();
    // Checking the root also checks its child; the root gives an empty code, ahead of "1".
    w.Nodo(0)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    ASSERT_TRUE(w.Valores);
    EXPECT_EQ(*w.Valores, (QStringList{"", "1"}));
}

TEST_F(Arbol, CodigoBuscaCentroDeCostoYLuegoCuenta)
{
    Centros({"10", "20"});
    base.ejecutar("INSERT INTO MA_CUENTAS (CODIGO, RAZON_SOCIAL) VALUES ('10', 'Cuenta diez')");
    base.ejecutar("INSERT INTO MA_CUENTAS (CODIGO, RAZON_SOCIAL) VALUES ('30', 'Cuenta treinta')");
    const struct {
        const char *codigo;
        const char *valor;
    } casos[] = {{"10", "10"}, {"30", "30"}, {"99", ""}};
    for (const auto &caso : casos) {
        Lib_FrmCons3Tree w;
        // The statement returns one literal row, so Nodo(1) holds that code.
        w.SQL = "SELECT '" + QString(caso.codigo) + "', 'x'";
        w.CampoDevuelto = "codigo";
        w.Cargar();
        w.TreeV->setCurrentItem(w.Nodo(1));
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
        EXPECT_EQ(w.ValorDevuelto.toStdString(), caso.valor) << caso.codigo;
    }
}

TEST_F(Arbol, PosicionesTildadas)
{
    base.ejecutar("INSERT INTO MA_POSICIONES (CODIGO, IDPOSICION, DESCRIPCION) VALUES ('P1', '7', 'Siete')");
    Lib_FrmCons3Tree w;
    // Only 7 has a row in MA_POSICIONES.
    w.SQL = "SELECT '7', 'Siete' UNION ALL SELECT '8', 'Ocho'";
    w.CheckBoxes = true;
    w.CampoDevuelto = "IDPOSICION";
    w.Cargar();
    w.Nodo(1)->setCheckState(0, Qt::Checked);
    w.Nodo(2)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    ASSERT_TRUE(w.Valores);
    EXPECT_EQ(*w.Valores, QStringList{"7"}); // 8 has no position row
}

TEST_F(Arbol, BusquedaYFiltro)
{
    Centros({"1", "11", "2"});
    // The quote in O'Neil makes the filter below match text that holds a quote.
    base.ejecutar("UPDATE TA_CCOSTO SET DESCRIPCION = 'O''Neil' WHERE CODIGO = '2'");
    Lib_FrmCons3Tree w;
    w.SQL = QString(kCentros) + " ORDER BY CODIGO";
    w.Cargar();
    // Typing searches as it goes: "centro 1" selects the first node whose text matches, "1 -
    // Centro 1", whatever the case.
    QTest::keyClicks(w.CmbSearch, "centro 1");
    EXPECT_EQ(w.TreeV->currentItem(), w.Nodo(1));
    w.CmbSearch->clear();
    EXPECT_EQ(w.TreeV->currentItem(), w.Nodo(0)); // an empty text selects the root
    // "cons" matches the root's own text, "Consulta...".
    QTest::keyClicks(w.CmbSearch, "cons");
    EXPECT_EQ(w.TreeV->currentItem(), w.Nodo(0));

    w.CmbSearch->setText("'n");
    // F5 turns the text into a filter and clears the box; the filter goes in before ORDER BY as a
    // LIKE with a ? parameter, and only code 2 matches.
    QTest::keyClick(w.CmbSearch, Qt::Key_F5);
    EXPECT_TRUE(w.CmbSearch->text().isEmpty());
    EXPECT_EQ(w.SQL.toStdString(), "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO  where Descripcion LIKE ? "
                                   "ESCAPE '\\' ORDER BY CODIGO");
    EXPECT_EQ(Forma(w), QStringList{">2"});
    w.CmbSearch->setText("x");
    QTest::keyClick(w.CmbSearch, Qt::Key_F5);
    // A second F5 joins a second LIKE with "and"; no row contains "x", so only the root is left.
    EXPECT_TRUE(w.SQL.contains(" where Descripcion LIKE ? ESCAPE '\\' and Descripcion LIKE ? ESCAPE '\\' "))
        << w.SQL.toStdString();
    EXPECT_EQ(w.CantidadNodos(), 1);
}

TEST_F(Arbol, ServicioConArbolYCancelar)
{
    Centros({"5", "55"});
    // These gConsulta settings are read when ConsultaSearch opens the window; AlAbrir below
    // expects the tree form.
    gConsulta.CampoDevuelto = "CODIGO";
    gConsulta.Checks = true;
    gConsulta.Cantidades = QVariantList{1};
    // AlAbrir runs this once the window opens: checking "5" also checks "55", and Return accepts.
    AlAbrir<Lib_FrmCons3Tree>([](Lib_FrmCons3Tree *w) {
        EXPECT_TRUE(w->CheckBoxes);
        w->Nodo(1)->setCheckState(0, Qt::Checked);
        QTest::keyClick(w->TreeV, Qt::Key_Return);
    });
    gConsulta.ConsultaSearch(kCentros, nullptr, QString(), nullptr, nullptr, QString(), true);
    ASSERT_TRUE(gConsulta.Valores);
    EXPECT_EQ(*gConsulta.Valores, (QStringList{"5", "55"}));
    // The lookup clears Checks and CampoDevuelto after use.
    EXPECT_FALSE(gConsulta.Checks);
    EXPECT_TRUE(gConsulta.CampoDevuelto.isEmpty());
    EXPECT_EQ(gConsulta.Cantidades, QVariantList{1}); // a tree lookup leaves the quantities alone

    // Set again, since the first lookup cleared it.
    gConsulta.CampoDevuelto = "CODIGO";
    // Escape cancels the window.
    AlAbrir<Lib_FrmCons3Tree>([](Lib_FrmCons3Tree *w) { QTest::keyClick(w->CmbSearch, Qt::Key_Escape); });
    gConsulta.ConsultaSearch(kCentros, nullptr, QString(), nullptr, nullptr, QString(), true);
    EXPECT_FALSE(gConsulta.Valores);
    EXPECT_TRUE(gConsulta.ValorDevuelto.isEmpty());
}

} // namespace
