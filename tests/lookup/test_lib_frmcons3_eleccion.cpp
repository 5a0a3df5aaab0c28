#include "AnchosColumnas.h"
#include "ConexionDatos.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "InstallationSettings.h"
#include "ListaConsultaPrueba.h"
#include "MascaraConsulta.h"
#include "VentanaEnPantalla.h"
#include "VentanaModal.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

// The list window: marks and returned values, columns and their widths, the maintenance window, quantities,
// the article list, and the option pickers.
namespace
{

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
    ScopedScriptedDialogs dialogos;
    dialogos.answers = {Respuesta::No}; // the selected row is not wanted either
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
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].buttons, Botones::SiNo + Botones::IconoPregunta);
}

// Enter on a highlighted row of a list with check boxes and nothing ticked: the operator is told how
// rows are ticked and asked whether that row is the one; "Si" returns it, as if it had been ticked.
TEST_F(ListaConsulta, SinTildesEnterOfreceLaFilaSeleccionada)
{
    ScopedScriptedDialogs dialogos;
    gConsulta.CampoDevuelto = "CODIGO";
    gConsulta.Checks = true;
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        w->ListView1->setFocus();
        w->ListView1->selectRow(2); // OBRA NORA
        QTest::keyClick(w->ListView1, Qt::Key_Return);
    });
    gConsulta.ConsultaSearch(kChoferes);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.contains("barra espaciadora")) << dialogos.shown[0].text.toStdString();
    EXPECT_TRUE(dialogos.shown[0].text.contains("\"4\"")) << dialogos.shown[0].text.toStdString();
    ASSERT_TRUE(gConsulta.Valores);
    EXPECT_EQ(*gConsulta.Valores, QStringList{"4"});

    // With a row ticked, Enter returns the ticked rows and asks nothing.
    dialogos.shown.clear();
    AlAbrir<Lib_FrmCons3>([](Lib_FrmCons3 *w) {
        w->ListView1->setFocus();
        w->ListView1->selectRow(0);
        QTest::keyClick(w->ListView1, Qt::Key_Space);
        w->ListView1->selectRow(1);
        QTest::keyClick(w->ListView1, Qt::Key_Return);
    });
    gConsulta.CampoDevuelto = "CODIGO";
    gConsulta.Checks = true;
    gConsulta.ConsultaSearch(kChoferes);
    EXPECT_TRUE(dialogos.shown.empty());
    ASSERT_TRUE(gConsulta.Valores);
    EXPECT_EQ(*gConsulta.Valores, QStringList{"2"});
}

// A definition that shows its columns under captions: the list shows the captions, returns the
// column asked for by its own name, and filters and sorts on the column each caption reads.
// The drivers' list opened from a definition of `campos` (written anew in `archivo`): its headings, its
// names, the names left by a search of "5" in the third column, and the code chosen from the first row.
struct ListaDeChoferes {
    QStringList encabezados, nombres, filtrados;
};

using LeeColumna = QStringList (*)(Lib_FrmCons3 *, const QString &);

ListaDeChoferes AbreChoferesDefinidos(const QString &archivo, const QString &campos, LeeColumna columna)
{
    MascaraConsulta m;
    m.Tabla = "MA_CHOFERES";
    m.Titulo = "CHOFERES";
    m.Campos = campos;
    QFile::remove(archivo);
    EXPECT_TRUE(AgregaMascaras(archivo, {m}));
    gConsulta.gUsarMascarasConsultas = true;
    gConsulta.gRutaMascaraConsultas = archivo;
    gConsulta.CampoDevuelto = "CODIGO";
    ListaDeChoferes lista;
    AlAbrir<Lib_FrmCons3>([&](Lib_FrmCons3 *w) {
        lista.encabezados = w->Modelo()->Encabezados();
        lista.nombres = columna(w, "Nombre");
        w->CmbSearch(2)->setText("5");
        QTest::keyClick(w->CmbSearch(2), Qt::Key_F5);
        lista.filtrados = columna(w, "Nombre");
        w->ListView1->selectRow(0);
        QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
    });
    gConsulta.ConsultaSearch("MA_choferes");
    return lista;
}

TEST_F(ListaConsulta, TitulosDeLaDefinicionNombranLasColumnas)
{
    ScopedScriptedDialogs dialogos;
    const ListaDeChoferes lista = AbreChoferesDefinidos(
        carpeta.filePath("consultas.slv"),
        QString::fromUtf8("|NOMBRE AS Nombre|CODIGO AS [Código]|DOCUMENTO AS [Nº de documento]|"), &Columna);
    EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(lista.encabezados,
              (QStringList{"Nombre", QString::fromUtf8("Código"), QString::fromUtf8("Nº de documento")}));
    EXPECT_EQ(lista.nombres,
              (QStringList{"GOMEZ ANA", "O'BRIEN LUIS", "OBRA NORA", "PAZ OSCAR", "PEREZ JUAN"}));
    EXPECT_EQ(lista.filtrados, QStringList{"OBRA NORA"}); // DOCUMENTO 50
    EXPECT_EQ(gConsulta.ValorDevuelto.trimmed().toStdString(), "4");
}

// The captions written as T-SQL's other forms (without AS, or before "="): the list opens on the
// embedded engine, which refuses what SQL Server refuses, sorted and filtered by the columns they read.
TEST_F(ListaConsulta, TitulosSinAsNombranLasColumnas)
{
    const char *const formas[] = {
        "|NOMBRE Nombre|CODIGO Codigo|DOCUMENTO [Nº de documento]|",
        "|Nombre = NOMBRE|Codigo = CODIGO|[Nº de documento] = DOCUMENTO|",
        "|UPPER(NOMBRE) Nombre|CODIGO AS 'Codigo'|'Nº de documento' = DOCUMENTO|",
    };
    for (const char *forma : formas) {
        SCOPED_TRACE(forma);
        ScopedScriptedDialogs dialogos;
        const ListaDeChoferes lista =
            AbreChoferesDefinidos(carpeta.filePath("consultas.slv"), QString::fromUtf8(forma), &Columna);
        EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
        EXPECT_EQ(lista.encabezados, (QStringList{"Nombre", "Codigo", QString::fromUtf8("Nº de documento")}));
        EXPECT_EQ(lista.nombres,
                  (QStringList{"GOMEZ ANA", "O'BRIEN LUIS", "OBRA NORA", "PAZ OSCAR", "PEREZ JUAN"}));
        EXPECT_EQ(lista.filtrados, QStringList{"OBRA NORA"}); // DOCUMENTO 50
        EXPECT_EQ(gConsulta.ValorDevuelto.trimmed().toStdString(), "4");
    }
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

// A lookup that widens itself to its columns as it shows, opened from the middle of the screen (the
// composer's recipient lookup): with the application's guard it lies whole on the screen, and a long
// description is as wide as its text, its end (what tells two trucks apart) included.
TEST_F(ListaConsulta, ConsultaAnchaQuedaEnteraEnLaPantalla)
{
    for (int i = 1; i <= 3; ++i)
        base.ejecutar(QString("INSERT INTO MA_VEHICULOS (PATENTE, DESCRIPCION) VALUES "
                              "('AB%1CD', 'Mercedes-Benz Atego 1726 furgón térmico (unidad 0%2)')")
                          .arg(100 + i)
                          .arg(i));
    GuardiaVentanas guardia;
    qApp->installEventFilter(&guardia);
    Lib_FrmCons3 w;
    w.SQL = "SELECT DESCRIPCION, PATENTE, DESCRIPCION AS OTRA, PATENTE AS PAT, DESCRIPCION AS TERCERA FROM "
            "MA_VEHICULOS";
    const QRect area = AreaDisponible(&w);
    ASSERT_TRUE(area.isValid());
    w.move(area.left() + area.width() / 3, area.top() + 40);
    w.show();
    QCoreApplication::processEvents();
    const QRect r = w.frameGeometry();
    EXPECT_TRUE(area.contains(r)) << r.x() << "+" << r.width() << " en " << area.width();
    EXPECT_TRUE(w.rect().contains(QRect(w.CmdNueva->mapTo(&w, QPoint(0, 0)), w.CmdNueva->size())));
    const int texto = w.ListView1->fontMetrics().horizontalAdvance(
        QStringLiteral("Mercedes-Benz Atego 1726 furgón térmico (unidad 01)"));
    EXPECT_GE(w.ListView1->columnWidth(0), texto);
    w.Descargar();
    qApp->removeEventFilter(&guardia);
}

// No program set for the list: nothing is started, and the operator is told which setting names it.
TEST_F(ListaConsulta, NuevoSinProgramaNombraLaOpcion)
{
    ConfiguracionPrueba instalacion;
    ScopedScriptedDialogs dialogos;
    Lib_FrmCons3 w;
    w.SQL = "SELECT * FROM MA_CHOFERES";
    w.Cargar();
    w.CmdNuevo->click();
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].title, "Aviso al operador");
    EXPECT_TRUE(dialogos.shown[0].text.startsWith(
        "No hay un programa configurado para dar de alta en esta lista. El administrador lo indica en la "
        "opción ProgramaMantenimientoTablas de instalacion.ini ("))
        << dialogos.shown[0].text.toStdString();
    EXPECT_FALSE(dialogos.shown[0].text.contains("No se encontró el archivo"));
    w.Descargar();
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
