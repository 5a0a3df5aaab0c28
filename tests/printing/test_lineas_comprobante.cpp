/*
 * Checks, on a test database, the rows that filling a document's print buffer writes for its
 * tasks, work diaries, supply lines, lots and the still-pending lines of the order a delivery note
 * comes from. The LineasTest fixture seeds document types and articles. Its helpers insert a
 * header, task, diary entry, supply line or setting, call GeneraAuxiliarComprobantes through
 * Llena, and read the station's rows back in writing order through Filas, Tipos, DeTipo and
 * Columna. A test must insert its rows before calling Llena. A later Llena for the same station
 * replaces the rows an earlier one wrote, so a test can fill twice and check only the second
 * result. PedidoTest adds an order and a delivery note that names it as its origin.
 */
#include "ConexionDatos.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "TestDatabase.h"
#include "Utilidades.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Buffer rows are read back by this station's identity; Filas and Columna filter on it, so they
// see only what Llena wrote for kCaja.
const EstacionBuffer kCaja{QStringLiteral("Caja-Norte|ana.perez"), QStringLiteral("CAJA-NORTE|ANA.PEREZ")};

// One buffer row as the tests look at it.
struct Fila {
    // Type, section and the first eight columns, all as text; Filas writes a null as "<null>", so
    // a null column can be told from an empty one.
    QString tipo, seccion, c1, c2, c3, c4, c5, c6, c7, c8;
};

// Task, supply, lot and order lines of documents on a real database.
class LineasTest : public ConBaseDePrueba
{
protected:
    // Seeds the document types the tests use, each with its sign (1, -1 or 0), and two articles:
    // one whose code holds an apostrophe, and one whose supplier code has blanks around it, which
    // the footer column prints trimmed.
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        // gMaderera is global: it is reset here and in TearDown, so the one test that sets it
        // cannot change the columns of a later test.
        gMaderera = false;
        base.ejecutar(QStringLiteral(
            "INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('FC', 'Factura', 1), "
            "('NC', 'Nota de Crédito', -1), ('RM', 'Remito', 0), ('OT', 'Orden de Trabajo', 0), "
            "('NP', 'Nota de Pedido', 0), ('FP', 'Factura Proforma', 1)"));
        base.ejecutar(
            QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOARTPROVEEDOR) VALUES "
                           "('MRV', 'Media res', ' PRV-77 '), ('O''B', 'Articulo con apostrofo', 'X')"));
    }
    // Runs after every test, even one that stops on a failed ASSERT after setting the flag.
    void TearDown() override { gMaderera = false; }

    // Inserts a header dated and worth 100. The id is the 13-character key that Llena splits; its
    // last letter is the document's letter, and the VAT test shows that B prints net prices with
    // VAT while A prints them as stored. condIva defaults to "1" and complemento to 0.
    void Documento(const char *tc, const char *id, const char *condIva = "1", int complemento = 0)
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE, CONDIVA) "
                           "VALUES (?, ?, ?, '2026-05-04', 100, ?)"),
            nullptr,
            {QString::fromLatin1(tc), QString::fromLatin1(id), complemento, QString::fromLatin1(condIva)}));
    }

    // Each task is stored at 12100 an hour with VAT, 10000 without and a total of 30250, so its
    // rate is 21 % and its net 25000. minutos goes into HORAS and may be a null QVariant, which
    // the fill reports as a failure. A plain-text adicional prints no extra line; an RTF one
    // prints its own line.
    void Tarea(const char *tc, const char *id, const char *tarea, const QString &descripcion,
               const QVariant &minutos, const QString &adicional = QString())
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, HORAS, VALORHORA, "
                "TOTAL, "
                "VALORHORA_S_IVA, DESCRIPCIONADICIONAL) VALUES (?, ?, ?, ?, ?, 12100, 30250, 10000, ?)"),
            nullptr,
            {QString::fromLatin1(tc), QString::fromLatin1(id), QString::fromLatin1(tarea), descripcion,
             minutos, adicional}));
    }

    // Inserts a diary entry of a task with its minutes. When the task asked for is not among the
    // document's tasks its entries print; entries of a listed task do not.
    void Diario(const char *tc, const char *id, const char *tarea, const QString &descripcion,
                const QString &observaciones, int minutos)
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO MV_DIARIOS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, OBSERVACIONES, MINUTOS) "
                "VALUES (?, ?, ?, ?, ?, ?)"),
            nullptr,
            {QString::fromLatin1(tc), QString::fromLatin1(id), QString::fromLatin1(tarea), descripcion,
             observaciones, minutos}));
    }

    // Two units at 100 without VAT, a total of 200 at 21 %; each case changes only what it needs.
    // lote and serie stay null unless set, and Insumo writes them as SQL NULL.
    struct Linea {
        QString articulo = QStringLiteral("MRV");
        QString descripcion = QStringLiteral("Media res");
        double cantidad = 2, precio = 100, sinIva = 100, total = 200, iva = 21;
        QString lote, serie;
        int complemento = 0;
        bool sinIvaGuardado = false; // a line that stores no VAT (null)
    };
    // The fixed columns (CONTROLADOPOR 3, CANTIDADUD 230, IDUNIDADBASE KG, EQUIV_UDBASE 115,
    // CANTIDAD_ORIGEN 4, UD_PR M2, IMPORTE_UD 7.5) are read back by
    // ColumnasDeLaLineaYDelRubroMaderero. Lot and series go in as NULL for a null QString but as
    // text when set, even when empty.
    void Insumo(const char *tc, const char *id, const Linea &x)
    {
        // The line's VAT as a sales program stores it: rounded to the cent, halves away from zero.
        const double iva = std::round(x.total * x.iva + 1e-9) / 100.0;
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
                "IDUNIDAD, CANTIDAD, PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, IVA, NRO_LOTE, NRO_SERIE, "
                "CONTROLADOPOR, CANTIDADUD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD_ORIGEN, UD_PR, IMPORTE_UD) "
                "VALUES (?, ?, ?, ?, ?, 'UN', ?, ?, ?, ?, ?, ?, ?, ?, 3, 230, 'KG', 115, 4, 'M2', 7.5)"),
            nullptr,
            {QString::fromLatin1(tc), QString::fromLatin1(id), x.complemento, x.articulo, x.descripcion,
             x.cantidad, x.precio, x.sinIva, x.total, x.iva, x.sinIvaGuardado ? QVariant() : QVariant(iva),
             x.lote.isNull() ? QVariant() : QVariant(x.lote),
             x.serie.isNull() ? QVariant() : QVariant(x.serie)}));
    }

    // Adds one setting row; a test that changes a setting between fills deletes or updates the row
    // first, so one value stands.
    void Configuracion(const char *clave, const char *valor)
    {
        ASSERT_TRUE(
            gConexion.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (?, ?)"),
                               nullptr, {QString::fromLatin1(clave), QString::fromLatin1(valor)}));
    }

    // "000100000007X" is split into "0001", "00000007" and "X". An empty idTarea prints the whole
    // document; a task id prints that task's part.
    ResultadoBuffer Llena(const char *tc, const char *id, const QString &idTarea = QString())
    {
        QString t = QString::fromLatin1(tc);
        const QString i = QString::fromLatin1(id);
        return GeneraAuxiliarComprobantes(t, i.mid(0, 4), i.mid(4, 8), i.mid(12, 1), QStringLiteral("0"), 3,
                                          {}, {}, {}, {}, {}, {}, idTarea, false, kCaja);
    }

    QVector<Fila> Filas()
    {
        Recordset rs;
        // Ordered by ID, so rows come back in the order the fill wrote them, which every Tipos
        // comparison relies on.
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT TIPO, SECCION, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, "
                           "COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8 FROM AUX_MV_CPTE WHERE "
                           "USUARIO = ? ORDER BY ID"),
            rs, 0, 1, {kCaja.identidad});
        QVector<Fila> filas;
        for (; !rs.Eof(); rs.MoveNext()) {
            auto t = [&](int i) {
                return rs.Valor(i).isNull() ? QStringLiteral("<null>") : rs.Valor(i).toString();
            };
            filas.append({t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9)});
        }
        return filas;
    }

    // The types alone, in writing order; most tests compare the whole list to fix both which rows
    // appear and where.
    QStringList Tipos()
    {
        QStringList t;
        for (const Fila &f : Filas())
            t << f.tipo;
        return t;
    }

    // Filters after reading every row, so the rows keep their writing order.
    QVector<Fila> DeTipo(const char *tipo)
    {
        QVector<Fila> r;
        for (const Fila &f : Filas())
            if (f.tipo == QLatin1String(tipo))
                r << f;
        return r;
    }

    // columna is spliced into the SQL as is, so a test can read any buffer column, or an
    // expression such as CONCAT(TC, IDCOMPROBANTE), for the rows of one type.
    QStringList Columna(const QString &columna, const char *tipo)
    {
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT %1 FROM AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = ? ORDER BY ID")
                .arg(columna),
            rs, 0, 1, {kCaja.identidad, QString::fromLatin1(tipo)});
        QStringList v;
        for (; !rs.Eof(); rs.MoveNext())
            v << (rs.Valor(0).isNull() ? QStringLiteral("<null>") : rs.Valor(0).toString());
        return v;
    }
};

// ---------------------------------------------------------------------------------------------
// Tasks and diaries

TEST_F(LineasTest, TresTareasLaSegundaConDescripcionRtf)
{
    Documento("OT", "000100000007X");
    Tarea("OT", "000100000007X", " 1 ", QStringLiteral(" Desposte "), 150);
    Tarea("OT", "000100000007X", "2", QStringLiteral("Envasado"), 45,
          QStringLiteral(
              "  {\\RTF1\\ANSI Cortes r\\e1pidos, envasado al vac\\edo; \\e9l sabr\\e1; \\f3 Ú\\par}"));
    Tarea("OT", "000100000007X", "3", QStringLiteral("Limpieza"), 90, QStringLiteral("texto sin formato"));
    const ResultadoBuffer r = Llena("OT", "000100000007X");
    ASSERT_TRUE(r.Completo()) << r.Resumen().toStdString();
    // A whole print starts with a row of empty type, then a title block of types 3, M and 3 whose
    // M row carries the section. Four TA rows follow: the three tasks, plus the second task's RTF
    // description.
    EXPECT_EQ(Tipos(), (QStringList{"", "3", "M", "3", "TA", "TA", "TA", "TA"}));
    const QVector<Fila> f = Filas();
    EXPECT_EQ(f[2].seccion, QStringLiteral("Detalles de Tareas a Realizar"));
    // task line: number and description trimmed, a blank, hours, the three amounts; a work order's
    // form shows a subtotal without VAT, so the price and amount are without VAT
    EXPECT_EQ(f[4].c1, QStringLiteral("1"));
    EXPECT_EQ(f[4].c2, QStringLiteral("Desposte"));
    EXPECT_EQ(f[4].c3, QStringLiteral(" "));
    // 150 minutes print as 02:30.
    EXPECT_EQ(f[4].c4, QStringLiteral("02:30"));
    // 12100 / 10000 tells 21 %, so the VAT inside the total 30250 is 5250 and the amount without
    // VAT is 25000; the hour price and the last column print 10000.
    EXPECT_EQ(f[4].c5 + u'|' + f[4].c6 + u'|' + f[4].c7, QStringLiteral("10000,00|25000,00|10000,00"));
    // the description line follows its task, with the escapes turned into accents
    EXPECT_EQ(f[6].c1, QStringLiteral("2"));
    EXPECT_EQ(f[6].c2,
              QStringLiteral("  {\\RTF1\\ANSI Cortes rápidos, envasado al vacío; él sabrá; ó u\\par}"));
    // The description row has an empty column 3 where a task row has a blank, and each of its
    // hours and amounts is 0.
    EXPECT_EQ(f[6].c3, QString());
    EXPECT_EQ(f[6].c4 + f[6].c5 + f[6].c6 + f[6].c7, QStringLiteral("0000"));
    EXPECT_EQ(f[7].c1, QStringLiteral("3")); // plain text: no description line
}

TEST_F(LineasTest, HorasOcultasSoloEnOrdenesDeTrabajo)
{
    // The setting blanks the hours of an OT only, writing six spaces in place of hh:mm.
    Configuracion("NoMostrarImportesEnOT", "SI");
    for (const char *tc : {"OT", "FC"}) {
        // Both types reuse one key; the second fill replaces the first one's rows, so one TA row
        // is expected each time.
        Documento(tc, "000100000007X");
        Tarea(tc, "000100000007X", "1", QStringLiteral("Desposte"), 90);
        ASSERT_TRUE(Llena(tc, "000100000007X").Completo());
        const QVector<Fila> tareas = DeTipo("TA");
        ASSERT_EQ(tareas.size(), 1) << tc;
        EXPECT_EQ(tareas[0].c4, QString::fromLatin1(tc) == u"OT" ? QString(6, u' ') : QStringLiteral("01:30"))
            << tc;
        EXPECT_EQ(tareas[0].c6, QStringLiteral("25000,00")) << tc; // the amounts always print
        // The section title follows the document type: an OT's tasks are to be done, others' are
        // done.
        EXPECT_EQ(Filas()[2].seccion, QString::fromLatin1(tc) == u"OT"
                                          ? QStringLiteral("Detalles de Tareas a Realizar")
                                          : QStringLiteral("Detalles de Tareas Realizadas"));
    }
}

TEST_F(LineasTest, UnaTareaPedidaImprimeSoloEsaTarea)
{
    Documento("OT", "000100000007X");
    Tarea("OT", "000100000007X", "1", QStringLiteral("Desposte"), 90);
    Tarea("OT", "000100000007X", "2", QStringLiteral("Envasado"), 45);
    Diario("OT", "000100000007X", "2", QStringLiteral("No se imprime"), QString(), 10);
    Insumo("OT", "000100000007X", Linea{});
    base.ejecutar(
        QStringLiteral("INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION) VALUES "
                       "('OT', '000100000007X', 'OC', 'Flete'), ('OT', '000100000007X', 'EN', 'Cabecera')"));
    // With task 2 asked, only that task prints: no empty-typed first row, no diary entry of a
    // listed task, no supply line and no row for the observations.
    ASSERT_TRUE(Llena("OT", "000100000007X", QStringLiteral("2")).Completo());
    EXPECT_EQ(Tipos(), (QStringList{"3", "M", "3", "TA"}));
    EXPECT_EQ(Filas()[3].c2, QStringLiteral("Envasado"));
    // Each TA row of this print carries the amount in words, starting with a blank and naming
    // Pesos, but no header text.
    for (const QString &v : Columna(QStringLiteral("IMPORTEENLETRAS"), "TA"))
        EXPECT_TRUE(v.startsWith(u' ') && v.contains(QStringLiteral("Pesos"))) << v.toStdString();
    for (const QString &v : Columna(QStringLiteral("ENCABEZADO"), "TA"))
        EXPECT_EQ(v, QStringLiteral("<null>"));
}

TEST_F(LineasTest, DiarioDeUnaTareaQueElComprobanteNoLista)
{
    Documento("OT", "000100000007X");
    // The three entries of task 9 have observations that are blank, quoted, and padded with an
    // apostrophe inside; the entry of task 8 must not print when task 9 is asked.
    Diario("OT", "000100000007X", "9", QStringLiteral(" Recepción "), QStringLiteral("   "), 20);
    Diario("OT", "000100000007X", "9", QStringLiteral("Desposte"),
           QStringLiteral("Cortes \"de exportación\""), 75);
    Diario("OT", "000100000007X", "9", QStringLiteral("Entrega"), QStringLiteral(" Firmó O'Connor "), 130);
    Diario("OT", "000100000007X", "8", QStringLiteral("Otra tarea"), QString(), 5);
    ASSERT_TRUE(Llena("OT", "000100000007X", QStringLiteral("9")).Completo());
    EXPECT_EQ(Tipos(), (QStringList{"3", "M", "3", "TA", "TA", "TA"}));
    const QVector<Fila> d = DeTipo("TA");
    EXPECT_EQ(d[0].c2, QStringLiteral("Recepción")); // observations that clean up to nothing
    // An entry with observations becomes RTF: the description, CRLF, a blank, then the
    // observations as stored.
    EXPECT_EQ(d[1].c2, QStringLiteral("{\\rtf1\\ansi Desposte\r\n Cortes \"de exportación\""));
    // The stored " Firmó O'Connor " keeps its own blanks and its apostrophe, so two blanks follow
    // the line break.
    EXPECT_EQ(d[2].c2, QStringLiteral("{\\rtf1\\ansi Entrega\r\n  Firmó O'Connor "));
    EXPECT_EQ(d[1].c1, QStringLiteral("9"));
    EXPECT_EQ(d[1].c3, QStringLiteral(" "));
    // 75 minutes print as 01:15 and each amount as 0.
    EXPECT_EQ(d[1].c4, QStringLiteral("01:15"));
    EXPECT_EQ(d[1].c5 + d[1].c6 + d[1].c7, QStringLiteral("000"));
}

TEST_F(LineasTest, SinTareasNiDiarioQuedaSoloElTitulo)
{
    Documento("OT", "000100000007X");
    // Asking for a task the document lacks still writes the task title block.
    ASSERT_TRUE(Llena("OT", "000100000007X", QStringLiteral("4")).Completo());
    EXPECT_EQ(Tipos(), (QStringList{"3", "M", "3"}));
    ASSERT_TRUE(Llena("OT", "000100000007X").Completo());
    EXPECT_EQ(Tipos(), (QStringList{""})); // no task, no task asked: no title
}

TEST_F(LineasTest, UnaTareaSinMinutosSeInforma)
{
    Documento("OT", "000100000007X");
    Tarea("OT", "000100000007X", "1", QStringLiteral("Sin tiempo"), QVariant());
    Tarea("OT", "000100000007X", "2", QStringLiteral("Con tiempo"), 60);
    const ResultadoBuffer r = Llena("OT", "000100000007X");
    // A single failure, named after the Tareas step, even though the second task has its minutes.
    ASSERT_EQ(r.fallas.size(), 1) << r.Resumen().toStdString();
    EXPECT_EQ(r.fallas[0].paso, QStringLiteral("Tareas"));
    // The fill ends there and is undone whole: no task of the document is printed half.
    EXPECT_TRUE(DeTipo("TA").isEmpty());
    EXPECT_TRUE(Tipos().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Supply lines

TEST_F(LineasTest, IvaDeLasLineasSegunTipoLetraYConfiguracion)
{
    // The letter B is what makes a price stored without VAT print with it.
    Documento("FC", "000200000016B");
    Linea neta;          // price without VAT on a B invoice: printed with VAT
    Linea conIva = neta; // a price that already includes it
    // A price of 100 over a net of 90: the price already holds its VAT and prints as stored.
    conIva.sinIva = 90;
    Linea exenta = neta;
    // Rate 0: price and amount print as stored, with nothing added.
    exenta.iva = 0;
    // Fifty cents at 21 %: VAT 0,105 stored as 0,11, so the line holds 0,61 (not 0,60, the net at the
    // rate rounded to the even cent).
    Linea centavos = neta;
    centavos.cantidad = 1;
    centavos.precio = centavos.sinIva = centavos.total = 0.5;
    // A line that stores no VAT gets its rate's.
    Linea sinGuardar = neta;
    // IVA is stored as NULL.
    sinGuardar.sinIvaGuardado = true;
    for (const Linea &x : {neta, conIva, exenta, centavos, sinGuardar})
        Insumo("FC", "000200000016B", x);
    ASSERT_TRUE(Llena("FC", "000200000016B").Completo());
    QStringList importes;
    for (const Fila &f : DeTipo("IN"))
        importes << f.c5 + u'|' + f.c6 + u'|' + f.c7;
    // Columns 5, 6 and 7 are price, amount and net price. The net 100 at 21 % prints 121 and 242;
    // the fifty cents plus their stored 0,11 print 0,61 as both price and amount.
    EXPECT_EQ(importes, (QStringList{"121,00|242,00|100,00", "100,00|200,00|90,00", "100,00|200,00|100,00",
                                     "0,61|0,61|0,50", "121,00|242,00|100,00"}));

    // A proforma's form states its subtotal without VAT and the VAT apart: its lines print without VAT
    // whatever the installation says of a registered customer's proforma, or the VAT would be charged
    // twice on the page.
    Documento("FP", "000200000001X", "1");
    Insumo("FP", "000200000001X", neta);
    for (const char *roba : {"SI", "NO"}) {
        // Leaves one RobaIvaProforma row for each fill.
        base.ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        Configuracion("RobaIvaProforma", roba);
        ASSERT_TRUE(Llena("FP", "000200000001X").Completo());
        const QVector<Fila> f = DeTipo("IN");
        ASSERT_EQ(f.size(), 1);
        EXPECT_EQ(f[0].c5 + u'|' + f[0].c6 + u'|' + f[0].c7, QStringLiteral("100,00|200,00|100,00")) << roba;
    }
    // An A invoice prints the prices as stored.
    Documento("FC", "000200000017A");
    Insumo("FC", "000200000017A", neta);
    ASSERT_TRUE(Llena("FC", "000200000017A").Completo());
    EXPECT_EQ(DeTipo("IN")[0].c5, QStringLiteral("100,00"));
}

TEST_F(LineasTest, ColumnasDeLaLineaYDelRubroMaderero)
{
    // A delivery note: its supply section reads "Materiales Utilizados".
    Documento("RM", "000100000003R");
    Linea x;
    // Blanks around the description and the apostrophes inside it are both dropped from the line
    // columns.
    x.descripcion =
        QStringLiteral(" Media res 'novillo' de exportación, cortada en cuartos para el cliente mayorista ");
    Insumo("RM", "000100000003R", x);
    Linea apostrofo;
    apostrofo.articulo = QStringLiteral("O'B");
    Insumo("RM", "000100000003R", apostrofo);
    ASSERT_TRUE(Llena("RM", "000100000003R").Completo());
    EXPECT_EQ(Filas()[2].seccion, QStringLiteral("Insumos - Materiales Utilizados - Productos"));
    const QVector<Fila> f = DeTipo("IN");
    ASSERT_EQ(f.size(), 2);
    const QString sinApostrofos =
        QStringLiteral("Media res novillo de exportación, cortada en cuartos para el cliente mayorista");
    EXPECT_EQ(f[0].c1, QStringLiteral("MRV"));
    EXPECT_EQ(f[0].c2, sinApostrofos);
    EXPECT_EQ(f[0].c3, QStringLiteral("UN"));
    EXPECT_EQ(f[0].c4, QStringLiteral("2"));
    EXPECT_EQ(f[1].c1, QStringLiteral("O'B")); // the article code is written intact
    // Outside the maderero trade, COLUMNA16 holds the cleaned description cut to 50 characters and
    // COLUMNA17 the rate; PIEDEPAGINA holds each article's supplier code, trimmed.
    EXPECT_EQ(Columna(QStringLiteral("COLUMNA16"), "IN")[0], sinApostrofos.left(50));
    EXPECT_EQ(Columna(QStringLiteral("COLUMNA17"), "IN")[0], QStringLiteral("21"));
    EXPECT_EQ(Columna(QStringLiteral("PIEDEPAGINA"), "IN"), (QStringList{"PRV-77", "X"}));
    EXPECT_EQ(Columna(QStringLiteral("IDARTICULO"), "IN"), (QStringList{"MRV", "O'B"}));
    // CANTIDAD_ORIGEN is the stored 4, and columns 12 to 15 are the stored CONTROLADOPOR,
    // CANTIDADUD, IDUNIDADBASE and EQUIV_UDBASE.
    EXPECT_EQ(Columna(QStringLiteral("CANTIDAD_ORIGEN"), "IN")[0], QStringLiteral("4"));
    EXPECT_EQ(
        Columna(QStringLiteral("CONCAT(COLUMNA12, '|', COLUMNA13, '|', COLUMNA14, '|', COLUMNA15)"), "IN")[0],
        QStringLiteral("3|230|KG|115"));

    // With gMaderera set, COLUMNA16 and COLUMNA17 take UD_PR and IMPORTE_UD instead, and no
    // supplier code is written.
    gMaderera = true;
    ASSERT_TRUE(Llena("RM", "000100000003R").Completo());
    EXPECT_EQ(Columna(QStringLiteral("COLUMNA16"), "IN")[0], QStringLiteral("M2"));
    EXPECT_EQ(Columna(QStringLiteral("COLUMNA17"), "IN")[0], QStringLiteral("7.5"));
    EXPECT_EQ(Columna(QStringLiteral("PIEDEPAGINA"), "IN")[0], QStringLiteral("<null>"));
}

TEST_F(LineasTest, LotesDeLaLineaYListaDeLotes)
{
    // lote and serie are "|"-led lists holding one quantity per lot in the same position; columna8
    // is the line's lot column, trimmed.
    struct Caso {
        const char *tc, *id, *lote, *serie;
        QString columna8; // trimmed
        QString lista;    // the lot-list row, "" for none
    } casos[] = {
        {"FC", "000200000016A", "|L1|L2|L3", "|5|0|2", "L1 L3", "L1 L3"},
        // credit notes list every lot of the line
        {"NC", "000200000004A", "|L1|L2|L3", "|5|0|2", "L1 L3", "L1L2L3"},
        // no positive quantity: the lot field itself, and nothing for the list
        {"FC", "000200000018A", "|L1|L2", "|0|0", "|L1|L2", ""},
        {"FC", "000200000019A", "|", "|1", "|", ""},
        {"FC", "000200000020A", "|LOTE-0123456789-0123456789-0123456789-0123456789-XYZ", "|1",
         "LOTE-0123456789-0123456789-0123456789-0123456789-X",
         "LOTE-0123456789-0123456789-0123456789-0123456789-X"},
    };
    // In the first case, L2 has quantity 0, so the line shows "L1 L3" and so does the invoice's
    // list row, while the credit note's list joins all three lots. Each case uses its own key, and
    // the fill replaces the previous case's rows, so one IN row is expected.
    for (const Caso &c : casos) {
        Documento(c.tc, c.id);
        Linea x;
        x.lote = QString::fromLatin1(c.lote);
        x.serie = QString::fromLatin1(c.serie);
        Insumo(c.tc, c.id, x);
        ASSERT_TRUE(Llena(c.tc, c.id).Completo()) << c.id;
        const QVector<Fila> f = DeTipo("IN");
        ASSERT_EQ(f.size(), 1) << c.id;
        // The lot column is always 50 characters: padded when short, and the long lot is cut to
        // its first 50.
        EXPECT_EQ(f[0].c8.size(), 50) << c.id;
        EXPECT_EQ(f[0].c8.trimmed(), c.columna8) << c.id;
        // The lot list is a ZZ row with the lots in SECCION; without dispatch data no XX row is
        // written.
        EXPECT_EQ(Columna(QStringLiteral("SECCION"), "ZZ"),
                  c.lista.isEmpty() ? QStringList() : QStringList{c.lista})
            << c.id;
        EXPECT_TRUE(DeTipo("XX").isEmpty()) << c.id;
        // the lot list closes the supply lines, and the document's rows
        const QStringList tipos = Tipos();
        EXPECT_EQ(tipos.last(), c.lista.isEmpty() ? QStringLiteral("IN") : QStringLiteral("ZZ")) << c.id;
    }
}

TEST_F(LineasTest, LotesConDatosDeDespacho)
{
    // T1 has a control and a description holding a newline; T2 is stored with blanks around it and
    // empty data; T3 has a null control.
    base.ejecutar(QStringLiteral(
        "INSERT INTO STK_DESPACHOS (NROLOTE, CONTROLADOPOR, DESCRIPCION) VALUES "
        "('T1', 'SENASA', 'Frigorífico\nPampeano'), ('  T2 ', '', ''), ('T3', NULL, 'Origen sin control')"));
    Documento("FC", "000200000016A");
    // T2 is carried by two lines and T9 has no dispatch.
    for (const char *lote : {"|T1", "|T2", "|T9", "|T2", "|T3"}) {
        Linea x;
        x.lote = QString::fromLatin1(lote);
        x.serie = QStringLiteral("|1");
        Insumo("FC", "000200000016A", x);
    }
    ASSERT_TRUE(Llena("FC", "000200000016A").Completo());
    // In the line's lot column the newline of T1's description becomes a blank, T3's null control
    // leaves out the control part, and T9 prints alone.
    QStringList lotes;
    for (const Fila &f : DeTipo("IN"))
        lotes << f.c8.trimmed();
    // a dispatch with data goes into the line's lot column; its lot row then finds nothing
    EXPECT_EQ(lotes, (QStringList{"T1 /SENASA/Orig.Frigorífico Pampeano", "T2", "T9", "T2",
                                  "T3/Orig.Origen sin control"}));
    // a dispatch with blank data gets its lot row, once per document however many lines carry it
    EXPECT_EQ(Columna(QStringLiteral("SECCION"), "XX"), (QStringList{"T2 -  Orig."}));
    // written without the document's texts, the lot row gets them as every line has them
    for (const char *texto : {"IMPORTEENLETRAS", "ENCABEZADO"}) {
        const QStringList lineas = Columna(QString::fromLatin1(texto), "IN");
        ASSERT_FALSE(lineas.isEmpty());
        EXPECT_NE(lineas[0], QStringLiteral("<null>")) << texto;
        EXPECT_EQ(Columna(QString::fromLatin1(texto), "XX"), QStringList{lineas[0]}) << texto;
    }
    const QStringList tipos = Tipos();
    // The XX row comes right after the first line carrying T2: rows 4 to 7 are T1, T2, T2's XX
    // row, then T9.
    EXPECT_EQ(tipos.mid(4, 4), (QStringList{"IN", "IN", "XX", "IN"}));
}

TEST_F(LineasTest, LotesLeidosJuntosComoUnoPorUno)
{
    // A lot entered twice takes its first dispatch; lots beyond one statement's share are read too.
    base.ejecutar(QStringLiteral("INSERT INTO STK_DESPACHOS (NROLOTE, CONTROLADOPOR, DESCRIPCION) VALUES "
                                 "('T1', 'A', 'Primero'), ('T1', 'B', 'Segundo'), ('T250', 'C', 'Ultimo')"));
    Documento("FC", "000200000016A");
    // 250 lines, each with one lot, T1 to T250, at quantity 1.
    for (int n = 1; n <= 250; ++n) {
        Linea x;
        x.lote = QStringLiteral("|T%1").arg(n);
        x.serie = QStringLiteral("|1");
        Insumo("FC", "000200000016A", x);
    }
    ASSERT_TRUE(Llena("FC", "000200000016A").Completo());
    QStringList lotes;
    for (const Fila &f : DeTipo("IN"))
        lotes << f.c8.trimmed();
    ASSERT_EQ(lotes.size(), 250);
    // T1's two dispatches yield the first, A; T2 has none; T250, the last lot, is still found.
    EXPECT_EQ(lotes.first(), QStringLiteral("T1 /A/Orig.Primero"));
    EXPECT_EQ(lotes[1], QStringLiteral("T2"));
    EXPECT_EQ(lotes.last(), QStringLiteral("T250 /C/Orig.Ultimo"));
}

TEST_F(LineasTest, SinLineasNiConTareaNoHayInsumos)
{
    // With no line and no task, only the empty-typed row is written.
    Documento("OT", "000100000007X");
    ASSERT_TRUE(Llena("OT", "000100000007X").Completo());
    EXPECT_EQ(Tipos(), (QStringList{""}));
    Insumo("OT", "000100000007X", Linea{});
    ASSERT_TRUE(Llena("OT", "000100000007X").Completo());
    // On an OT the supply section reads "a Utilizar".
    EXPECT_EQ(Filas()[2].seccion, QStringLiteral("Insumos - Materiales a Utilizar - Productos"));
    // A one-task print leaves the supply lines out.
    ASSERT_TRUE(Llena("OT", "000100000007X", QStringLiteral("1")).Completo());
    EXPECT_TRUE(DeTipo("IN").isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Order-origin lines

class PedidoTest : public LineasTest
{
protected:
    void SetUp() override
    {
        LineasTest::SetUp();
        // Pending order lines print only with RETAIL set to SI, as the "sin RETAIL" case shows.
        Configuracion("RETAIL", "SI");
        Documento("NP", "000100000005X");
        Documento("RM", "000100000009R");
        // The delivery note names the order as its origin; Documento writes no origin columns.
        base.ejecutar(
            QStringLiteral("UPDATE MV_CPTE SET TCORIGEN = 'NP', COMPROBANTEORIGEN = '000100000005X' "
                           "WHERE TC = 'RM'"));
        // MRV is on both documents at the same quantity, so nothing of it is pending.
        Linea entregada; // delivered in full by the delivery note
        Insumo("NP", "000100000005X", entregada);
        Insumo("RM", "000100000009R", entregada);
        // LV, quantity 5 with two lots, is only on the order.
        Linea pendiente;
        pendiente.articulo = QStringLiteral("LV");
        pendiente.descripcion = QStringLiteral("Lengua 'vacuna'");
        pendiente.cantidad = 5;
        pendiente.lote = QStringLiteral("|L7|L8");
        pendiente.complemento = 1; // lines of every complement of the order
        Insumo("NP", "000100000005X", pendiente);
    }
};

TEST_F(PedidoTest, LasLineasPendientesDelPedidoSiguenALosInsumos)
{
    ASSERT_TRUE(Llena("RM", "000100000009R").Completo());
    // After the delivery note's own IN row comes a second title block and the pending line.
    EXPECT_EQ(Tipos(), (QStringList{"", "3", "M", "3", "IN", "3", "M", "3", "IN"}));
    EXPECT_EQ(Filas()[6].seccion,
              QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)"));
    const Fila f = Filas()[8];
    EXPECT_EQ(f.c1, QStringLiteral("LV"));
    EXPECT_EQ(f.c2, QStringLiteral("Lengua vacuna"));
    // The pending line shows 0 in column 4, and CANTIDAD_ORIGEN takes the order's 5 in place of
    // the stored 4.
    EXPECT_EQ(f.c4, QStringLiteral("0"));
    EXPECT_EQ(f.c5, QStringLiteral("100,00")); // never with VAT
    // The order line's lots are joined without separators.
    EXPECT_EQ(f.c8, QStringLiteral("L7L8"));
    EXPECT_EQ(Columna(QStringLiteral("CANTIDAD_ORIGEN"), "IN").last(), QStringLiteral("5"));
    EXPECT_EQ(Columna(QStringLiteral("COLUMNA17"), "IN").last(), QStringLiteral("<null>"));
    // the printed document's key, not the order's
    EXPECT_EQ(Columna(QStringLiteral("CONCAT(TC, IDCOMPROBANTE)"), "IN").last(),
              QStringLiteral("RM000100000009R"));
    // a print of one task still lists them
    ASSERT_TRUE(Llena("RM", "000100000009R", QStringLiteral("1")).Completo());
    // The first block is the title a one-task print always writes; the delivery note's own lines
    // are left out, but the pending line stays.
    EXPECT_EQ(Tipos(), (QStringList{"3", "M", "3", "3", "M", "3", "IN"}));
}

TEST_F(PedidoTest, SinPedidoNiConfiguracionNoHayLineasDelPedido)
{
    struct Caso {
        const char *nombre, *sql;
        QStringList tipos;
    } casos[] = {
        {"sin RETAIL", "UPDATE TA_CONFIGURACION SET VALOR = 'NO'", {"", "3", "M", "3", "IN"}},
        {"origen nulo",
         "UPDATE MV_CPTE SET COMPROBANTEORIGEN = NULL WHERE TC = 'RM'",
         {"", "3", "M", "3", "IN"}},
        {"origen vacío",
         "UPDATE MV_CPTE SET COMPROBANTEORIGEN = '' WHERE TC = 'RM'",
         {"", "3", "M", "3", "IN"}},
        {"origen de otro tipo",
         "UPDATE MV_CPTE SET TCORIGEN = 'FC' WHERE TC = 'RM'",
         {"", "3", "M", "3", "IN"}},
        // everything delivered: the title alone
        {"todo entregado",
         "DELETE FROM MV_CPTEINSUMOS WHERE TC = 'NP' AND IDARTICULO = 'LV'",
         {"", "3", "M", "3", "IN", "3", "M", "3"}},
    };
    // Each case changes one thing and fills; then RETAIL and the order origin are restored. The
    // deletion of LV is never undone, so that case must stay last.
    for (const Caso &c : casos) {
        base.ejecutar(QString::fromLatin1(c.sql));
        ASSERT_TRUE(Llena("RM", "000100000009R").Completo()) << c.nombre;
        EXPECT_EQ(Tipos(), c.tipos) << c.nombre;
        // The restore also sets TCORIGEN back to NP, undoing the other-type case.
        base.ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'SI'"));
        base.ejecutar(
            QStringLiteral("UPDATE MV_CPTE SET TCORIGEN = 'NP', COMPROBANTEORIGEN = '000100000005X' "
                           "WHERE TC = 'RM'"));
    }
}

} // namespace
