#include "Configuracion.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "ListaConsultaPrueba.h"
#include "VentanaModal.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

// The list window: search boxes, filters, typing while the list is read, and sorting.
namespace
{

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
    EXPECT_TRUE(w.SQL.contains(" where NOMBRE like ? ESCAPE '\\' ORDER BY")) << w.SQL.toStdString();
    EXPECT_EQ(Columna(&w, "NOMBRE"), QStringList{"O'BRIEN LUIS"});
    EXPECT_TRUE(w.CmbSearch(1)->text().isEmpty());

    w.SQL = w.SQLInicial();
    w.Cargar();
    QTest::keyClicks(w.CmbSearch(1), "*A");
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    EXPECT_EQ(Columna(&w, "NOMBRE"), (QStringList{"GOMEZ ANA", "OBRA NORA", "PAZ OSCAR", "PEREZ JUAN"}));
    QTest::keyClicks(w.CmbSearch(2), "5");
    QTest::keyClick(w.CmbSearch(2), Qt::Key_F5);
    EXPECT_TRUE(w.SQL.contains(" where NOMBRE like ? ESCAPE '\\' and DOCUMENTO like ? ESCAPE '\\' "))
        << w.SQL.toStdString();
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
        if (c.ordenPropio) {
            EXPECT_EQ(w.Modelo()->Celda(0, 0).toStdString(), "0000");
        }
        EXPECT_EQ(w.FilaSeleccionada(), qMax(esperada, 0)) << c.texto;
        EXPECT_EQ(w.Modelo()->Busqueda(1, buscado), esperada + 1) << c.texto;
    }
}

// A code typed key by key while the rows arrive, between keys too, in a list that sorts itself by code
// once they are in (the rows come in reverse code order): after every key the chosen row is, of the
// rows read so far, the first the list's order will show; once the list is read and sorted, the whole
// list's first match. In the box that has the focus when the window shows and in another one.
TEST_F(ListaConsulta, CodigoTecleadoMientrasLleganLasFilas)
{
    constexpr int kFilas = 40000;
    {
        QStringList lote;
        for (int k = 0; k < kFilas; ++k)
            lote << QString(
                        "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A%1', 'ARTICULO %2')")
                        .arg(kFilas - 1 - k, 5, 10, QChar('0'))
                        .arg(k, 5, 10, QChar('0'));
        Transaccion transaccion(gConexion);
        base.ejecutar(lote.join("\r\n"));
        ASSERT_TRUE(transaccion.Confirmar());
    }
    const struct {
        int caja;
        const char *texto;
    } casos[] = {{0, "A39990"}, {0, "a00042"}, {1, "articulo 0999"}};
    for (const auto &c : casos) {
        Lib_FrmCons3 w;
        w.SQL = "SELECT IDARTICULO, DESCRIPCION FROM MA_ARTICULOS";
        w.OrdenarPorLwv = true;
        w.Cargar();
        int teclasLeyendo = 0;
        const QString texto = c.texto;
        for (int k = 0; k < texto.size(); ++k) {
            teclasLeyendo += w.ListaCompleta() ? 0 : 1;
            QTest::keyClicks(w.CmbSearch(c.caja), texto.mid(k, 1));
            // Of the rows read so far, the lowest code among those that match.
            const QString buscado = texto.left(k + 1);
            int esperada = -1;
            for (int i = 0; i < w.Modelo()->rowCount(); ++i)
                if (w.Modelo()->Celda(i, c.caja).startsWith(buscado, Qt::CaseInsensitive) &&
                    (esperada < 0 || w.Modelo()->Celda(i, 0) < w.Modelo()->Celda(esperada, 0)))
                    esperada = i;
            if (esperada >= 0)
                EXPECT_EQ(w.FilaSeleccionada(), esperada) << c.texto << " '" << buscado.toStdString() << "'";
            QCoreApplication::processEvents(); // a part of the rows arrives before the next key
        }
        EXPECT_GE(teclasLeyendo, 2) << c.texto;
        EsperaLista(w);
        ASSERT_EQ(w.Modelo()->rowCount(), kFilas);
        int esperada = -1;
        for (int i = 0; i < kFilas && esperada < 0; ++i)
            if (w.Modelo()->Celda(i, c.caja).startsWith(texto, Qt::CaseInsensitive))
                esperada = i;
        ASSERT_GE(esperada, 0) << c.texto;
        EXPECT_EQ(w.FilaSeleccionada(), esperada) << c.texto;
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

// The rows of a long list are read while the window is up, on a connection of their own: what the
// window's handlers send meanwhile (the caption of a price column from the settings, the shortage
// report of F12, any Cfg) goes to the main connection, which SQL Server would refuse while it still
// had rows of the list to send.
TEST_F(ListaConsulta, LosManejadoresUsanLaBaseMientrasLaListaLee)
{
    base.ejecutar(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'NOM_PCLASE1', 'Mayorista')");
    QStringList lote;
    for (int i = 0; i < 3000; ++i)
        lote << QString("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO1) VALUES ('A%1', "
                        "'ARTICULO %1', %2)")
                    .arg(i, 4, 10, QChar('0'))
                    .arg(i);
    {
        Transaccion transaccion(gConexion);
        base.ejecutar(lote.join("\r\n"));
        ASSERT_TRUE(transaccion.Confirmar());
    }
    gUsuario = "OPERADOR1";
    ScopedScriptedDialogs dialogos;
    Lib_FrmCons3 w;
    w.SQL = "SELECT IDARTICULO, DESCRIPCION, PRECIO1 FROM V_MA_ARTICULOS ORDER BY IDARTICULO";
    w.Cargar();
    ASSERT_TRUE(w.Leyendo());
    EXPECT_EQ(w.Modelo()->Encabezados().value(2).toStdString(), "Mayorista");
    // Any handler of the program's events, while the rows keep arriving.
    struct Manejador : QObject {
        QString leido;
        bool event(QEvent *) override
        {
            leido = Cfg("NOM_PCLASE1");
            return true;
        }
    } manejador;
    QEvent evento(QEvent::User);
    QCoreApplication::sendEvent(&manejador, &evento);
    EXPECT_EQ(manejador.leido.toStdString(), "Mayorista");
    EXPECT_TRUE(w.Leyendo());
    w.ListView1->selectRow(1);
    dialogos.answers.push_back(Respuesta::Si);
    QTest::keyClick(w.ListView1, Qt::Key_F12);
    EXPECT_TRUE(w.Leyendo());
    ASSERT_EQ(dialogos.shown.size(), 1u) << dialogos.lastText().toStdString(); // the question, no error
    EXPECT_EQ(base.escalar("SELECT IDARTICULO FROM V_MV_FALTANTES").toString().trimmed().toStdString(),
              "A0001");
    EsperaLista(w);
    EXPECT_EQ(w.Modelo()->rowCount(), 3000);
    EXPECT_EQ(w.Modelo()->Celda(2999, 0).toStdString(), "A2999");
}

} // namespace
