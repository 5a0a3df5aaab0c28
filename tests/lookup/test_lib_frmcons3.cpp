#include "AnchosColumnas.h"
#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "ModeloConsulta.h"
#include "TestDatabase.h"
#include "VentanaModal.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace
{

class ListaConsulta : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        ASSERT_TRUE(carpeta.isValid());
        qputenv("SUITE_PROGRAM_DIR", carpeta.path().toUtf8());
        setCarpetaProgramaConsultas(carpeta.path());
        gConsulta.gUsarMascarasConsultas = false;
        gConsulta.Checks = false;
        gConsulta.CampoDevuelto.clear();
        base.ejecutar("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('1', 'PEREZ JUAN', '20')");
        base.ejecutar("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('2', 'GOMEZ ANA', '30')");
        base.ejecutar(
            "INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('3', 'O''BRIEN LUIS', '40')");
        base.ejecutar("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('4', 'OBRA NORA', '50')");
        base.ejecutar("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('5', 'PAZ OSCAR', '60')");
    }

    // `filas` drivers: codes 0000.. and names "CHOFER <filas - 1 - code>"; read in reverse code order
    // when `alReves`.
    void CargaChoferes(int filas, bool alReves)
    {
        base.ejecutar("DELETE FROM MA_CHOFERES");
        QStringList lote;
        for (int k = 0; k < filas; ++k) {
            const int i = alReves ? filas - 1 - k : k;
            lote << QString("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('%1', 'CHOFER %2')")
                        .arg(i, 4, 10, QChar('0'))
                        .arg(filas - 1 - i, 4, 10, QChar('0'));
        }
        base.ejecutar("BEGIN TRAN\r\n" + lote.join("\r\n") + "\r\nCOMMIT TRAN");
    }

    // Lets the window read the rest of its rows and take its own order.
    static void EsperaLista(Lib_FrmCons3 &w)
    {
        for (int i = 0; i < 5000 && !(w.ListaCompleta() && w.Modelo()->IndicesListos()); ++i)
            QTest::qWait(1);
        ASSERT_TRUE(w.ListaCompleta());
    }

    static QStringList Columna(Lib_FrmCons3 *w, const QString &cabecera)
    {
        QStringList r;
        const int c = w->IndiceColumna(cabecera) - 1;
        for (int i = 0; i < w->Modelo()->rowCount(); ++i)
            r << w->Modelo()->Celda(i, c);
        return r;
    }

    QTemporaryDir carpeta;
};

const char *const kChoferes = "SELECT CODIGO, NOMBRE, DOCUMENTO FROM MA_CHOFERES ORDER BY NOMBRE";

TEST_F(ListaConsulta, EnterDevuelveElCampoPedido)
{
    gConsulta.CampoDevuelto = "CODIGO";
    QString campoBusqueda;
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        // The field scan shows the fields in reverse order; NOMBRE is the search column.
        const int nombre = w->IndiceColumna("NOMBRE") - 1;
        ASSERT_GE(nombre, 0);
        QTest::keyClicks(w->CmbSearch(nombre), "go");
        EXPECT_EQ(w->Modelo()->Celda(w->FilaSeleccionada(), nombre).toStdString(), "GOMEZ ANA");
        QTest::keyClick(w->ListView1, Qt::Key_Return);
    });
    gConsulta.ConsultaSearch("MA_choferes", nullptr, QString(), &campoBusqueda);
    // Codes after the first column are shown, and returned, in the suite's fixed-width form.
    EXPECT_EQ(gConsulta.ValorDevuelto.toStdString(), "   2");
    EXPECT_EQ(campoBusqueda.toStdString(), "NOMBRE");
    EXPECT_TRUE(gConsulta.CampoDevuelto.isEmpty());
    EXPECT_FALSE(gConsulta.Checks);
}

TEST_F(ListaConsulta, ClaveEsElTextoInicialDeLaPrimeraCaja)
{
    gConsulta.CampoDevuelto = "CODIGO";
    gConsulta.UsaCantidades = true;
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        EXPECT_EQ(w->CmbSearch(0)->text().toStdString(), "3");
        QTest::keyClick(w->ListView1, Qt::Key_Return);
    });
    gConsulta.ConsultaSearch(kChoferes, nullptr, "3");
    EXPECT_EQ(gConsulta.ValorDevuelto.toStdString(), "3");
    EXPECT_TRUE(gConsulta.UsaCantidades); // the caller's setting stays
    gConsulta.UsaCantidades = false;
}

TEST_F(ListaConsulta, BusquedaIncrementalYCajaVacia)
{
    Lib_FrmCons3 w;
    w.SQL = kChoferes;
    w.Cargar();
    ASSERT_EQ(w.Modelo()->rowCount(), 5);
    QTest::keyClicks(w.CmbSearch(1), "  o'b");
    EXPECT_EQ(w.Modelo()->Celda(w.FilaSeleccionada(), 1).toStdString(), "O'BRIEN LUIS");
    w.CmbSearch(1)->clear();
    EXPECT_EQ(w.FilaSeleccionada(), 0); // an empty box selects the first row
    QTest::keyClicks(w.CmbSearch(1), "zz");
    EXPECT_EQ(w.FilaSeleccionada(), 0); // no match: the selection stays
}

TEST_F(ListaConsulta, F5ConApostrofeYAsteriscoLuegoSegundoFiltroYNuevaBusqueda)
{
    Lib_FrmCons3 w;
    w.SQL = kChoferes;
    w.Cargar();
    QTest::keyClicks(w.CmbSearch(1), "O'B*S");
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    EXPECT_TRUE(w.SQL.contains(" where NOMBRE like ? ORDER BY")) << w.SQL.toStdString();
    EXPECT_EQ(Columna(&w, "NOMBRE"), QStringList{"O'BRIEN LUIS"});
    EXPECT_TRUE(w.CmbSearch(1)->text().isEmpty());

    w.SQL = w.SQLInicial();
    w.Cargar();
    QTest::keyClicks(w.CmbSearch(1), "*A");
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    EXPECT_EQ(Columna(&w, "NOMBRE"), (QStringList{"GOMEZ ANA", "OBRA NORA", "PAZ OSCAR", "PEREZ JUAN"}));
    QTest::keyClicks(w.CmbSearch(2), "5");
    QTest::keyClick(w.CmbSearch(2), Qt::Key_F5);
    EXPECT_TRUE(w.SQL.contains(" where NOMBRE like ? and DOCUMENTO like ? ")) << w.SQL.toStdString();
    EXPECT_EQ(Columna(&w, "NOMBRE"), QStringList{"OBRA NORA"});
    EXPECT_EQ(w.FilaSeleccionada(), 0); // the filtered list opens on its first row

    QTest::mouseClick(w.CmdNueva, Qt::LeftButton);
    EXPECT_EQ(w.Modelo()->rowCount(), 5);
}

// Search texts that look like SQL are searched for, chained three times in different boxes; no
// text ends a literal, comments out the rest or runs a second statement.
TEST_F(ListaConsulta, FiltrosEncadenadosSonSoloDatos)
{
    base.ejecutar("UPDATE MA_CHOFERES SET NOMBRE = 'X order by 1' WHERE CODIGO = '1'");
    base.ejecutar("UPDATE MA_CHOFERES SET NOMBRE = 'Y'' where 1=1 --' WHERE CODIGO = '2'");
    base.ejecutar("UPDATE MA_CHOFERES SET NOMBRE = 'Z group by' WHERE CODIGO = '3'");
    const struct {
        const char *sql;
        QStringList nombres, documentos, codigos;
        QStringList esperados;
    } casos[] = {
        {kChoferes, {"X order", "*by", ""}, {"2", "", ""}, {"", "", "1"}, {"X order by 1"}},
        {kChoferes, {"Y' where 1=1 --", "", ""}, {"", "3", ""}, {"", "", "2"}, {"Y' where 1=1 --"}},
        {"SELECT CODIGO, NOMBRE, DOCUMENTO FROM MA_CHOFERES WHERE CODIGO = '1' OR CODIGO = '3'",
         {"Z group", "", ""},
         {"4", "", ""},
         {"", "", "3"},
         {"Z group by"}},
        {kChoferes, {"'; DELETE FROM MA_CHOFERES; --", "%", "x"}, {"", "", ""}, {"", "", ""}, {}},
        {kChoferes, {"' OR ''='", "", ""}, {"", "", ""}, {"", "", ""}, {}},
    };
    for (const auto &c : casos) {
        Lib_FrmCons3 w;
        w.SQL = c.sql;
        w.Cargar();
        const int nombre = w.IndiceColumna("NOMBRE") - 1;
        const int documento = w.IndiceColumna("DOCUMENTO") - 1;
        const int codigo = w.IndiceColumna("CODIGO") - 1;
        for (int i = 0; i < 3; ++i) {
            for (const auto &[caja, textos] :
                 {std::pair{nombre, c.nombres}, std::pair{documento, c.documentos},
                  std::pair{codigo, c.codigos}}) {
                if (textos[i].isEmpty())
                    continue;
                w.CmbSearch(caja)->setText(textos[i]);
                QTest::keyClick(w.CmbSearch(caja), Qt::Key_F5);
            }
        }
        EXPECT_EQ(Columna(&w, "NOMBRE"), c.esperados) << c.sql << " / " << w.SQL.toStdString();
    }
    EXPECT_EQ(base.escalar("SELECT COUNT(*) FROM MA_CHOFERES").toInt(), 5);
}

// A long list shows its first rows at once and reads the rest while the window is up; a sort or
// Marcar read the rest first, so they always see the whole list.
TEST_F(ListaConsulta, ListaLargaLlegaPorPartes)
{
    CargaChoferes(1200, false);
    const struct {
        const char *nombre;
        std::function<void(Lib_FrmCons3 &)> accion;
        std::function<void(Lib_FrmCons3 &)> comprueba;
    } casos[] = {
        {"marcar", [](Lib_FrmCons3 &w) { QTest::mouseClick(w.CmdTodos, Qt::LeftButton); },
         [](Lib_FrmCons3 &w) { EXPECT_TRUE(w.Modelo()->Marcada(1199)); }},
        {"orden", [](Lib_FrmCons3 &w) { w.ListView1->horizontalHeader()->sectionClicked(0); },
         [](Lib_FrmCons3 &w) { EXPECT_EQ(w.Modelo()->Celda(0, 0).toStdString(), "1199"); }},
        {"eventos", [](Lib_FrmCons3 &w) { EsperaLista(w); },
         [](Lib_FrmCons3 &w) { EXPECT_EQ(w.Modelo()->Celda(1199, 0).toStdString(), "1199"); }},
    };
    for (const auto &c : casos) {
        Lib_FrmCons3 w;
        w.SQL = "SELECT CODIGO, NOMBRE FROM MA_CHOFERES";
        w.CheckBoxes = true;
        w.Cargar();
        EXPECT_TRUE(w.Leyendo()) << c.nombre;
        EXPECT_LT(w.Modelo()->rowCount(), 1200) << c.nombre;
        EXPECT_EQ(w.FilaSeleccionada(), 0) << c.nombre;
        c.accion(w);
        EXPECT_FALSE(w.Leyendo()) << c.nombre;
        EXPECT_EQ(w.Modelo()->rowCount(), 1200) << c.nombre;
        c.comprueba(w);
    }
}

// A key typed while the list is still being read does not wait for it: it answers over the rows read
// so far, then follows the rows as they arrive, and once the list is complete its row is the one a
// search of the whole list finds; also when that row was not read yet when the key was typed, and
// when the list still has to take its own order (OrdenarPorLwv: the rows come in reverse).
TEST_F(ListaConsulta, TeclaMientrasLeeSigueLasFilasHastaLaDeLaListaEntera)
{
    const struct {
        bool ordenPropio;
        const char *texto;
        bool hayEnLoLeido; // the rows read when the key is typed already hold a match
    } casos[] = {
        // Rows in code order, "CHOFER 2999" first; the first 500 are read before the key.
        {false, "CHOFER 2950", true},
        {false, "chofer 0042", false}, // the 2958th row
        {false, "CHOFER 99", false},   // in no row: the chosen row stays
        // Rows in reverse code order, "CHOFER 0000" (code 2999) first; the list sorts them by code.
        {true, "chofer 0", true},    // rows read later sort before those read first
        {true, "CHOFER 0001", true}, // one row, read first
        {true, "CHOFER 2", false},   // the list's first row, read last
        {true, "", true},            // the emptied box: the row the list will show first
    };
    bool cargados[2] = {false, false};
    for (const auto &c : casos) {
        if (!cargados[c.ordenPropio]) {
            CargaChoferes(3000, c.ordenPropio);
            cargados[c.ordenPropio] = true;
        }
        Lib_FrmCons3 w;
        w.SQL = "SELECT CODIGO, NOMBRE FROM MA_CHOFERES";
        w.OrdenarPorLwv = c.ordenPropio;
        w.Cargar();
        const int leidas = w.Modelo()->rowCount();
        ASSERT_LT(leidas, 3000);
        // The whole text at once (typed letter by letter, each shorter text would search first).
        w.CmbSearch(1)->setText(QString(c.texto).isEmpty() ? QStringLiteral("x") : QString());
        w.CmbSearch(1)->setText(c.texto);
        EXPECT_TRUE(w.Leyendo()) << c.texto; // the key did not read the rest of the list
        const QString buscado = QString(c.texto).trimmed();
        const int elegida = w.FilaSeleccionada();
        if (c.hayEnLoLeido)
            EXPECT_TRUE(w.Modelo()->Celda(elegida, 1).startsWith(buscado, Qt::CaseInsensitive)) << c.texto;
        else
            EXPECT_EQ(elegida, 0) << c.texto;
        EsperaLista(w);
        ASSERT_EQ(w.Modelo()->rowCount(), 3000);
        // The whole list's first match, found row by row in the order the list shows; with none, the
        // chosen row stays the first.
        int esperada = -1;
        for (int i = 0; i < 3000; ++i)
            if (w.Modelo()->Celda(i, 1).startsWith(buscado, Qt::CaseInsensitive)) {
                esperada = i;
                break;
            }
        if (c.ordenPropio)
            EXPECT_EQ(w.Modelo()->Celda(0, 0).toStdString(), "0000");
        EXPECT_EQ(w.FilaSeleccionada(), qMax(esperada, 0)) << c.texto;
        EXPECT_EQ(w.Modelo()->Busqueda(1, buscado), esperada + 1) << c.texto;
    }
}

// Moving in the list ends a search that was following the rows: later rows do not take the
// operator's row away.
TEST_F(ListaConsulta, MoverseEnLaListaTerminaLaBusquedaQueSigueLasFilas)
{
    CargaChoferes(3000, false);
    Lib_FrmCons3 w;
    w.SQL = "SELECT CODIGO, NOMBRE FROM MA_CHOFERES";
    w.Cargar();
    QTest::keyClicks(w.CmbSearch(1), "CHOFER 0042"); // the 2958th row
    w.ListView1->setFocus();
    QTest::keyClick(w.ListView1, Qt::Key_Down);
    EsperaLista(w);
    EXPECT_EQ(w.FilaSeleccionada(), 1);
}

// Enter right after a key, before the rows reach its match: the row returned is the one the key
// finds in the whole list.
TEST_F(ListaConsulta, AceptarTrasUnaTeclaDevuelveLaFilaDeLaListaEntera)
{
    CargaChoferes(3000, false);
    gConsulta.CampoDevuelto = "CODIGO";
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        QTest::keyClicks(w->CmbSearch(w->IndiceColumna("NOMBRE") - 1), "chofer 0042");
        QTest::keyClick(w->CmbSearch(0), Qt::Key_Return);
    });
    gConsulta.ConsultaSearch("SELECT CODIGO, NOMBRE FROM MA_CHOFERES");
    EXPECT_EQ(gConsulta.ValorDevuelto.toStdString(), "2957"); // read long after the key
}

TEST_F(ListaConsulta, ConsultaInvalidaVaAlInformeDeErrores)
{
    ScopedScriptedDialogs dialogos;
    dialogos.answers.push_back(Respuesta::Abortar);
    Lib_FrmCons3 w;
    w.SQL = "SELECT X FROM NO_EXISTE";
    w.Cargar();
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].title.contains("FORM_LOAD")) << dialogos.shown[0].title.toStdString();
    EXPECT_EQ(w.Modelo()->rowCount(), 0);
}

TEST_F(ListaConsulta, FiltroConLikeBuscaPalabrasEnCualquierParte)
{
    Lib_FrmCons3 w;
    w.SQL = kChoferes;
    w.CfgUsaConsultaLIKE = true;
    w.Cargar();
    QTest::keyClicks(w.CmbSearch(1), "o u");
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    EXPECT_EQ(Columna(&w, "NOMBRE"), QStringList{"O'BRIEN LUIS"});
}

TEST_F(ListaConsulta, F5DespuesDeOrdenarPorFechaVaAntesDelOrden)
{
    base.ejecutar("UPDATE MA_CHOFERES SET CARNET_VENCE = '2025-0' + CODIGO + '-01'");
    Lib_FrmCons3 w;
    w.SQL = "SELECT CODIGO, NOMBRE, CARNET_VENCE AS FECHA_VENCE FROM MA_CHOFERES";
    w.OrdenarPorLwv = true;
    w.Cargar();
    w.ListView1->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(Columna(&w, "CODIGO"), (QStringList{"1", "2", "3", "4", "5"}));
    QTest::keyClicks(w.CmbSearch(1), "P");
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    // The filter is valid SQL and keeps the date order.
    EXPECT_EQ(Columna(&w, "NOMBRE"), (QStringList{"PEREZ JUAN", "PAZ OSCAR"}));
}

TEST_F(ListaConsulta, ClickEnColumnaOrdenaDescendenteLuegoAscendente)
{
    Lib_FrmCons3 w;
    w.SQL = "SELECT CODIGO, NOMBRE FROM MA_CHOFERES";
    w.OrdenarPorLwv = true;
    w.Cargar();
    EXPECT_EQ(Columna(&w, "CODIGO"), (QStringList{"1", "2", "3", "4", "5"}));
    w.ListView1->selectRow(2);
    w.ListView1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(Columna(&w, "NOMBRE").first().toStdString(), "PEREZ JUAN");
    w.ListView1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(Columna(&w, "NOMBRE").first().toStdString(), "GOMEZ ANA");
    // The chosen row moves with the sort.
    EXPECT_EQ(w.Modelo()->Celda(w.FilaSeleccionada(), w.IndiceColumna("CODIGO") - 1).toStdString(), "3");
}

TEST_F(ListaConsulta, MarcasConEspacioYMarcarDevuelvenValores)
{
    gConsulta.CampoDevuelto = "CODIGO";
    gConsulta.Checks = true;
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        w->ListView1->setFocus();
        w->ListView1->selectRow(0); // GOMEZ ANA
        QTest::keyClick(w->ListView1, Qt::Key_Space);
        w->ListView1->selectRow(2); // OBRA NORA
        QTest::keyClick(w->ListView1, Qt::Key_Space);
        QTest::keyClick(w->ListView1, Qt::Key_Space); // and off again
        QTest::mouseClick(w->CmdTodos, Qt::LeftButton);
        QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
    });
    gConsulta.ConsultaSearch(kChoferes);
    ASSERT_TRUE(gConsulta.Valores);
    EXPECT_EQ(*gConsulta.Valores, (QStringList{"3", "4", "5", "1"}));
    EXPECT_FALSE(gConsulta.Checks);
}

TEST_F(ListaConsulta, SinTildesAceptarDejaValoresVacios)
{
    Lib_FrmCons3 w;
    w.SQL = kChoferes;
    w.CheckBoxes = true;
    w.ValorDevuelto = "sin tocar";
    w.Cargar();
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    ASSERT_TRUE(w.Valores);
    EXPECT_TRUE(w.Valores->isEmpty());
    EXPECT_EQ(w.ValorDevuelto.toStdString(), "sin tocar");
    EXPECT_EQ(w.CampoDevuelto.toStdString(), "CODIGO"); // the first column's header stands in
}

TEST_F(ListaConsulta, CancelarNoDejaValores)
{
    QStringList extras{"NOMBRE"};
    gConsulta.CampoDevuelto = "CODIGO";
    gConsulta.ValorDevuelto = "anterior";
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        w->ListView1->selectRow(1);
        QTest::keyClick(w->ListView1, Qt::Key_Escape);
    });
    gConsulta.ConsultaSearch(kChoferes, &extras);
    EXPECT_FALSE(gConsulta.Valores);
    EXPECT_TRUE(gConsulta.ValorDevuelto.isEmpty());
    EXPECT_TRUE(extras.isEmpty());
}

TEST_F(ListaConsulta, ColumnasExtraDelRenglonElegido)
{
    QStringList extras{"NOMBRE", "NO_EXISTE", "DOCUMENTO"};
    gConsulta.CampoDevuelto = "CODIGO";
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        w->ListView1->selectRow(1);
        QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
    });
    gConsulta.ConsultaSearch(kChoferes, &extras);
    ASSERT_TRUE(gConsulta.Valores);
    // A name that is no column repeats the value before it.
    EXPECT_EQ(*gConsulta.Valores, (QStringList{"O'BRIEN LUIS", "O'BRIEN LUIS", "  40"}));
    EXPECT_EQ(gConsulta.ValorDevuelto.toStdString(), "3"); // the first column is shown as it is
    EXPECT_TRUE(extras.isEmpty());
}

TEST_F(ListaConsulta, TeclasEnLaListaEscribenSuPropioTexto)
{
    Lib_FrmCons3 w;
    w.SQL = kChoferes;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.CmbSearch(1)->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(w.ListView1, Qt::Key_P);
    QTest::keyClick(w.ListView1, Qt::Key_1, Qt::KeypadModifier);
    QTest::keyClick(w.ListView1, Qt::Key_F12); // no article list: nothing typed
    EXPECT_EQ(w.CmbSearch(1)->text().toStdString(), "p1");
    QTest::keyClick(w.ListView1, Qt::Key_Backspace);
    EXPECT_EQ(w.CmbSearch(1)->text().toStdString(), "p");
    EXPECT_EQ(w.IndiceBusqueda(), 1);
    w.Descargar();
}

TEST_F(ListaConsulta, AnchosGuardadosYRestaurados)
{
    {
        Lib_FrmCons3 w;
        w.SQL = kChoferes;
        w.GrabarCfg = true;
        w.Cargar();
        w.ListView1->setColumnWidth(0, 40);
        w.ListView1->setColumnWidth(1, 200);
        w.ListView1->setColumnWidth(2, 90);
        w.Descargar();
    }
    const auto lineas = AnchosColumnas::Lee(Lib_FrmCons3::RutaAnchos());
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_EQ(lineas[0].Tabla.toStdString(), "MA_CHOFERES");
    Lib_FrmCons3 w;
    w.SQL = kChoferes;
    w.Cargar();
    EXPECT_NEAR(w.ListView1->columnWidth(0), 40, 1);
    EXPECT_NEAR(w.ListView1->columnWidth(1), 200, 1);
    EXPECT_NEAR(w.ListView1->columnWidth(2), 90, 1);
}

TEST_F(ListaConsulta, AnchoGuardadoDesmesuradoQuedaAcotado)
{
    ASSERT_TRUE(AnchosColumnas::Graba(Lib_FrmCons3::RutaAnchos(), "MA_CHOFERES", "99999999999|-1|300|"));
    Lib_FrmCons3 w;
    w.SQL = kChoferes;
    w.Cargar();
    EXPECT_EQ(w.ListView1->columnWidth(0), w.Pixeles(AnchosColumnas::kAnchoMaximoTwips));
    EXPECT_GT(w.ListView1->columnWidth(1), 0); // the negative width and what follows it are not applied
}

TEST_F(ListaConsulta, AnchoDeColumnasEnLetrasSinCortarEncabezados)
{
    base.ejecutar(
        "INSERT INTO MA_VEHICULOS (PATENTE, DESCRIPCION, CAPACIDAD_KG) VALUES ('AB123CD', 'CAMION', 12000)");
    // A 60-letter text column, a money column (12 letters) and a short code; "@10" widens the first two.
    const struct {
        QString valoresDefault;
        int letrasDescripcion, letrasCapacidad;
    } casos[] = {{"", 60, 12}, {"@10", 70, 22}};
    for (const auto &c : casos) {
        Lib_FrmCons3 w;
        w.SQL = "SELECT DESCRIPCION, CAPACIDAD_KG, BAJA FROM MA_VEHICULOS";
        w.ValoresDefault = c.valoresDefault;
        w.Cargar();
        const QFontMetrics fm(w.ListView1->font());
        const int x = fm.horizontalAdvance(QString(10, QLatin1Char('X')));
        EXPECT_NEAR(w.ListView1->columnWidth(0) * 10.0 / c.letrasDescripcion, x, 12)
            << c.valoresDefault.toStdString();
        EXPECT_NEAR(w.ListView1->columnWidth(1) * 10.0 / c.letrasCapacidad, x, 12)
            << c.valoresDefault.toStdString();
        // The cell's value and the caption fit in every column.
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(w.ListView1->columnWidth(i), w.ListView1->horizontalHeader()->sectionSizeHint(i)) << i;
        EXPECT_GT(w.ListView1->columnWidth(1), fm.horizontalAdvance(w.Modelo()->Celda(0, 1)));
        w.Descargar();
    }
    // With check boxes the first column also holds the box.
    Lib_FrmCons3 sin, con;
    for (Lib_FrmCons3 *w : {&sin, &con}) {
        w->SQL = "SELECT PATENTE AS P, DESCRIPCION FROM MA_VEHICULOS";
        w->CheckBoxes = w == &con;
        w->Cargar();
    }
    EXPECT_GE(con.ListView1->columnWidth(0) - sin.ListView1->columnWidth(0),
              con.ListView1->style()->pixelMetric(QStyle::PM_IndicatorWidth));
    EXPECT_EQ(con.ListView1->columnWidth(1), sin.ListView1->columnWidth(1));
}

TEST_F(ListaConsulta, ValoresDefaultTildanSusRenglones)
{
    const struct {
        const char *campoDevuelto;
        const char *valoresDefault;
        QVector<bool> marcas;
    } casos[] = {
        {"CODIGO", "2,4", {false, true, false, true, false}},
        // A substring test: the codes 1 and 2 are inside "A10,B20".
        {"CODIGO", "A10,B20", {true, true, false, false, false}},
        {"VACIO", "x", {true, true, true, true, true}},
        {"VACIO", "", {false, false, false, false, false}},
        {"NOEXISTE", "2", {false, false, false, false, false}},
    };
    for (const auto &c : casos) {
        Lib_FrmCons3 w;
        w.SQL = "SELECT CODIGO, NOMBRE, '' AS VACIO FROM MA_CHOFERES ORDER BY CODIGO";
        w.CheckBoxes = true;
        w.CampoDevuelto = c.campoDevuelto;
        w.ValoresDefault = c.valoresDefault;
        w.Cargar();
        QVector<bool> marcas;
        for (int i = 0; i < w.Modelo()->rowCount(); ++i)
            marcas << w.Modelo()->Marcada(i);
        EXPECT_EQ(marcas, c.marcas) << c.campoDevuelto << " " << c.valoresDefault;
        w.Descargar();
    }
}

TEST_F(ListaConsulta, NuevoAbreElMantenimientoDeLaTabla)
{
    ConfiguracionPrueba instalacion;
    // Each maintenance program is a small script that leaves its command line in a file.
    const QStringList programas{"tablas", "clientes", "tecnicos", "vendedores", "articulos"};
    const QStringList claves{"ProgramaMantenimientoTablas", "ProgramaClientesProveedores", "ProgramaTecnicos",
                             "ProgramaVendedores", "ProgramaArticulos"};
    for (int i = 0; i < programas.size(); ++i) {
        QFile f(carpeta.filePath(programas[i]));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.txt\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        ASSERT_TRUE(InstallationSettings::setValue(claves[i], programas[i]));
    }
    const struct {
        const char *tabla, *programa, *parametro;
    } casos[] = {
        {"V_TA_RUBROS", "tablas", "V_TA_RUBROS"}, {"V_TA_Unidad", "tablas", "V_TA_Unidad"},
        {"VT_CLIENTES", "clientes", "1"},         {"VT_PROVEEDORES", "clientes", "0"},
        {"v_ta_tecnicos", "tecnicos", ""},        {"V_TA_VENDEDORES", "vendedores", ""},
        {"V_MA_ARTICULOS", "articulos", ""},      {"VT_MA_ARTICULOS", "articulos", ""},
        {"MA_CHOFERES", "tablas", "MA_CHOFERES"},
    };
    for (const auto &c : casos) {
        const QString salida = carpeta.filePath(QString(c.programa) + ".txt");
        QFile::remove(salida);
        Lib_FrmCons3 w;
        w.SQL = QString("SELECT * FROM ") + c.tabla;
        w.Cargar();
        w.CmdNuevo->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(salida).size() > 0; }, 5000)) << c.tabla;
        QFile f(salida);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains(QByteArray("@ParametroAdicional=") + c.parametro + ";")) << c.tabla;
        w.Descargar();
    }
}

TEST_F(ListaConsulta, DefinicionSinColumnaDeBusquedaGuardaLaRespuestaAnterior)
{
    QTemporaryDir dir;
    ASSERT_TRUE(ConfiguraConsultas(dir.path()));
    ScopedScriptedDialogs dialogos;
    gConsulta.ValorDevuelto = "anterior";
    gConsulta.Valores = QStringList{"x"};
    gConsulta.CampoDevuelto = "CODIGO";
    // "V_TA_DEPOSITO" has a definition of two columns; a table with one column is made here.
    {
        QFile f(gConsulta.gRutaMascaraConsultas);
        ASSERT_TRUE(f.open(QIODevice::Append));
        QByteArray r = QByteArray(100, ' ') + QByteArray("MA_CHOFERES").leftJustified(100, ' ') +
                       QByteArray("|NOMBRE|").leftJustified(500, ' ') + QByteArray(500, ' ') + "\r\n";
        f.write(r);
    }
    gConsulta.ConsultaSearch("MA_CHOFERES");
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.lastText().toStdString(), "Debe configurar la consulta para esta tabla");
    EXPECT_EQ(dialogos.shown[0].title.toStdString(), "Aviso al operador");
    // No window was shown: the previous lookup's answer stays.
    EXPECT_EQ(gConsulta.ValorDevuelto.toStdString(), "anterior");
    EXPECT_EQ(gConsulta.Valores, QStringList{"x"});
    EXPECT_EQ(gConsulta.CampoDevuelto.toStdString(), "CODIGO"); // the call ended before its end steps
    gConsulta.gUsarMascarasConsultas = false;
    gConsulta.CampoDevuelto.clear();
}

TEST_F(ListaConsulta, CantidadesConInsertYSuprimir)
{
    Lib_FrmCons3 w;
    w.SQL = "SELECT CODIGO, NOMBRE, '0.00' AS [**Cantidad**] FROM MA_CHOFERES ORDER BY CODIGO";
    w.UsaCantidades = true;
    w.CheckBoxes = true;
    w.Cargar();
    const int c = w.IndiceColumna("**Cantidad**") - 1;
    ASSERT_EQ(c, 2);
    w.ListView1->selectRow(0);
    QTest::keyClick(w.ListView1, Qt::Key_Insert);
    EXPECT_TRUE(w.Modelo()->Marcada(0));
    EXPECT_TRUE(w.Modelo()->Celda(0, c) == "1.0" || w.Modelo()->Celda(0, c) == "1,0");
    QTest::keyClick(w.ListView1, Qt::Key_Delete);
    EXPECT_FALSE(w.Modelo()->Marcada(0));
    EXPECT_EQ(w.Modelo()->Celda(0, c).toStdString(), "0.00");
    ScopedScriptedDialogs dialogos;
    dialogos.inputs.push_back("abc");
    QTest::keyClick(w.ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w.Modelo()->Celda(0, c).toStdString(), "0.00");
    EXPECT_TRUE(w.Modelo()->Marcada(0));
}

class ListaArticulos : public ListaConsulta
{
protected:
    void SetUp() override
    {
        ListaConsulta::SetUp();
        base.ejecutar("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, STOCK) VALUES "
                      "('A1', 'MESA ROBLE', 10, 10)");
        base.ejecutar("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, STOCK) VALUES "
                      "('A2', 'SILLA PINO', 10, 11)");
        base.ejecutar("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, STOCK) VALUES "
                      "('A3', 'BANCO', 0, 5)");
    }
};

TEST_F(ListaArticulos, F12InformaElFaltanteConElOperador)
{
    gUsuario = "OPERADOR1";
    ScopedScriptedDialogs dialogos;
    {
        Lib_FrmCons3 vacia;
        vacia.SQL = "SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS WHERE IDARTICULO = 'NINGUNO'";
        vacia.Cargar();
        QTest::keyClick(vacia.ListView1, Qt::Key_F12); // no row chosen: no question
        EXPECT_TRUE(dialogos.shown.empty());
    }
    Lib_FrmCons3 w;
    w.SQL = "SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS ORDER BY IDARTICULO";
    w.Cargar();
    EXPECT_EQ(w.FilaSeleccionada(), 0); // a list with rows opens on its first row
    w.ListView1->selectRow(1);
    dialogos.answers.push_back(Respuesta::No);
    QTest::keyClick(w.ListView1, Qt::Key_F12);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.lastText().toStdString(),
              "Desea informar el articulo A2 SILLA PINO\r\ncomo un faltante de stock?");
    // The window sees the key first, whichever control has the focus.
    dialogos.answers.push_back(Respuesta::No);
    QTest::keyClick(w.CmdAceptar, Qt::Key_F12);
    ASSERT_EQ(dialogos.shown.size(), 2u);
    dialogos.answers.push_back(Respuesta::Si);
    QTest::keyClick(w.ListView1, Qt::Key_F12);
    Recordset rs;
    gConexion.AbrirRecordset("SELECT FECHAHORA, IDARTICULO, DESCRIPCION, USUARIO FROM V_MV_FALTANTES", rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Valor("IDARTICULO").toString().trimmed().toStdString(), "A2");
    EXPECT_EQ(rs.Valor("DESCRIPCION").toString().toStdString(), "SILLA PINO");
    EXPECT_EQ(rs.Valor("USUARIO").toString().toStdString(), "OPERADOR1");
    EXPECT_EQ(rs.Valor("FECHAHORA").toDateTime().date(), QDate::currentDate());
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
}

TEST_F(ListaArticulos, ColoresDeStock)
{
    base.ejecutar("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, STOCK) VALUES "
                  "('A4', 'TABLA', 10, 9)");
    Lib_FrmCons3 w;
    w.SQL = "SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM VT_MA_ARTICULOS ORDER BY IDARTICULO";
    w.MuestraStock = "si";
    w.StkNivel1 = "255";       // red
    w.StkNivel2 = "65280";     // green
    w.StkNivel3 = 16711680;    // blue
    w.StkNivel4 = "&H408080&"; // the suite's hexadecimal colour text, blue-green-red
    w.Cargar();
    auto color = [&](int fila) {
        return w.Modelo()->data(w.Modelo()->index(fila, 1), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(color(0), QColor(0x80, 0x80, 0x40)); // stock at the reorder point: level 4
    EXPECT_EQ(color(1), QColor(0, 255, 0));        // above it: level 2
    EXPECT_EQ(color(2), QColor(255, 0, 0));        // no reorder point, stock: level 1
    EXPECT_EQ(color(3), QColor(0, 0, 255));        // below it: level 3
    Lib_FrmCons3 s;
    s.SQL = w.SQLInicial();
    s.MuestraStock = "S";
    s.Cargar();
    EXPECT_FALSE(s.Modelo()->data(s.Modelo()->index(0, 1), Qt::ForegroundRole).isValid());
}

// ---------------------------------------------------------------------------------------------
// Option pickers

TEST_F(ListaConsulta, CheckOpcionesDevuelveLasTildadas)
{
    QString campo = gConsulta.CampoDevuelto = "SIN CAMBIO";
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        EXPECT_EQ(w->windowTitle().toStdString(), "Comprobantes");
        // The column fills the list and holds its longest option and its caption uncut.
        const int ancho = w->ListView1->columnWidth(0);
        EXPECT_GE(ancho, w->ListView1->viewport()->width());
        EXPECT_GT(ancho, w->ListView1->fontMetrics().horizontalAdvance("Remito con un texto largo"));
        EXPECT_GE(ancho, w->ListView1->horizontalHeader()->sectionSizeHint(0));
        EXPECT_TRUE(w->CmdNueva->isHidden());
        ASSERT_EQ(w->Modelo()->rowCount(), 3);
        EXPECT_EQ(w->Modelo()->Celda(0, 0).toStdString(), "Factura");
        EXPECT_TRUE(w->Modelo()->Marcada(0));
        EXPECT_FALSE(w->Modelo()->Marcada(1));
        EXPECT_FALSE(w->Modelo()->Marcada(2));
        QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
    });
    EXPECT_TRUE(
        gConsulta
            .CheckOpciones("Comprobantes", nullptr, {"1Factura", "0Recibo", "XRemito con un texto largo"})
            .isEmpty());
    ASSERT_TRUE(gConsulta.Valores);
    EXPECT_EQ(*gConsulta.Valores, QStringList{"Factura"});
    EXPECT_EQ(gConsulta.CampoDevuelto, campo);
    gConsulta.CampoDevuelto.clear();
}

TEST_F(ListaConsulta, UnaSolaOpcionSeMuestra)
{
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        EXPECT_EQ(w->Modelo()->rowCount(), 1);
        w->ListView1->selectRow(0);
        QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(gConsulta.MenuOpciones("Elija", {"Unica"}).toStdString(), "Unica");
}

TEST_F(ListaConsulta, MenuOpcionesEligeOCancela)
{
    gConsulta.ValorDevuelto = "sin tocar";
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        // 120 twips per character of the longest text (30 characters here).
        EXPECT_NEAR(w->width(), w->Pixeles(3600), 2);
        w->ListView1->selectRow(1);
        QTest::keyClick(w->ListView1, Qt::Key_Return);
    });
    EXPECT_EQ(gConsulta.MenuOpciones("Diez letra", {"A", QString(30, 'b')}).toStdString(),
              std::string(30, 'b'));
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) { QTest::mouseClick(w->CmdCancelar, Qt::LeftButton); });
    EXPECT_TRUE(gConsulta.MenuOpciones("Elija", {"A", "B"}).isEmpty());
    // Enter at once takes the first option.
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) { QTest::keyClick(w->ListView1, Qt::Key_Return); });
    EXPECT_EQ(gConsulta.MenuOpciones("Elija", {"A", "B"}).toStdString(), "A");
    EXPECT_EQ(gConsulta.ValorDevuelto.toStdString(), "sin tocar");
}

TEST_F(ListaConsulta, ConsultaDesdeArchivo)
{
    const QString ruta = carpeta.filePath("opciones.txt");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("primera\r\n\r\ntercera l\xednea\r\n");
    }
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        ASSERT_EQ(w->Modelo()->rowCount(), 3);
        EXPECT_TRUE(w->Modelo()->Celda(1, 0).isEmpty());
        w->ListView1->selectRow(2);
        QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(gConsulta.ConsultaDesdeArchivo("Lineas", ruta), QString::fromUtf8("tercera línea"));

    ScopedScriptedDialogs dialogos;
    const QString falta = carpeta.filePath("no.txt");
    EXPECT_TRUE(gConsulta.ConsultaDesdeArchivo("Lineas", falta).isEmpty());
    EXPECT_EQ(dialogos.lastText(), "No existe el archivo " + falta + " que desea consultar consulta ");
}

} // namespace
