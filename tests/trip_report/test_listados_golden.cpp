// The six list types of the trip report, laid out on the demo company with a fixed print date and
// written down through the text canvas, against reviewed reference files in tests/trip_report/golden.
// A changed column, sum, heading or page break shows as a difference. A missing reference is written
// and the test fails until someone has reviewed it and committed it.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ConfiguracionPrueba.h"
#include "DemoPrueba.h"
#include "EmpresaDemo.h"
#include "FormulaViajes.h"
#include "Globales.h"
#include "LienzoTexto.h"
#include "MotorReportes.h"
#include "ReferenciaTexto.h"
#include "ReportPages.h"
#include "ReportPainter.h"
#include "ReportPreview.h"
#include "TablasTrabajo.h"

#include <QCoreApplication>
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Twenty working days of trips up to 31 March 2026.
constexpr int kViajes = 120;
const QDate kHasta(2026, 3, 31);
const QDateTime kImpreso(QDate(2026, 4, 1), QTime(8, 30));

QString CarpetaReferencias()
{
    return QStringLiteral(SUITE_SOURCE_DIR "/tests/trip_report/golden");
}

struct Listado {
    int tipo;
    const char *desde, *hasta; // trip dates as typed, dd/mm/yy
    const char *choferDesde, *choferHasta;
    const char *cvta; // sales conditions ("Detalle de cobranza" only)
    bool soloImpagos;
};

std::ostream &operator<<(std::ostream &o, const Listado &l)
{
    return o << DefinicionDelListado(l.tipo).reporte.toStdString();
}

class ListadosGolden : public ::testing::TestWithParam<Listado>
{
protected:
    static void SetUpTestSuite() { s_empresa = new DemoPrueba(true, kHasta, kViajes); }
    static void TearDownTestSuite() { delete s_empresa; }

    void SetUp() override
    {
        ASSERT_TRUE(s_empresa->generada()) << s_empresa->error().toStdString();
        ASSERT_TRUE(s_empresa->Conectar());
        gClaveEstacion = QStringLiteral("PC1|GOLDEN");
        gMotorReportes.setMostrarErrores(false);
        gMotorReportes.setFechaImpresion(kImpreso);
        gMotorReportes.AsignaFormulas({});
    }
    void TearDown() override
    {
        gMotorReportes.setFechaImpresion(QDateTime());
        gMotorReportes.setMostrarErrores(true);
        gConexion.Desconectar();
    }

    // The run as the trip report makes it: work table, selection formula, company headings.
    QString Reporte(const Listado &l)
    {
        ReportPages paginas;
        Paginas(l, &paginas);
        return TextoDePaginas(paginas);
    }

    void Paginas(const Listado &l, ReportPages *paginas)
    {
        FiltrosViaje f;
        f.tipoListado = l.tipo;
        f.fechaDesde = QString::fromLatin1(l.desde);
        f.fechaHasta = QString::fromLatin1(l.hasta);
        f.choferDesde = QString::fromLatin1(l.choferDesde);
        f.choferHasta = QString::fromLatin1(l.choferHasta);
        f.cvta = QString::fromLatin1(l.cvta);
        f.soloImpagos = l.soloImpagos;
        Paginas(f, paginas);
    }

    // The formulas as the run hands them: the company headings of the call, then the period and the
    // filters of the engine's list.
    void Paginas(const FiltrosViaje &f, ReportPages *paginas)
    {
        if (f.tipoListado == TipoListado::KgPorChofer)
            GeneraAuxiliarTropa(ArmaFiltroSQL(f));
        else if (f.tipoListado == TipoListado::ClienteChofer)
            GeneraAuxiliarViajesChofer(ArmaFiltroSQL(f));
        const QStringList encabezados = ArmaFormulasEncabezado(
            Cfg(QStringLiteral("NOMBRE")), Cfg(QStringLiteral("CALLE")), Cfg(QStringLiteral("NUMERO")),
            Cfg(QStringLiteral("PISO")), Cfg(QStringLiteral("LOCALIDAD")));
        const bool ok = gMotorReportes.PreparaPaginas(
            DefinicionDelListado(f.tipoListado).reporte, {QString()}, ArmaFormulaSeleccion(f, gClaveEstacion),
            QStringList{encabezados.value(0), QString(), encabezados.value(1), encabezados.value(2)} +
                ArmaFormulasFiltros(f),
            paginas);
        EXPECT_TRUE(ok) << gMotorReportes.UltimoError().toStdString();
    }

    static DemoPrueba *s_empresa;
};

DemoPrueba *ListadosGolden::s_empresa = nullptr;

TEST_P(ListadosGolden, MatchesItsReviewedReference)
{
    const Listado l = GetParam();
    const QString texto = Reporte(l);
    ComparaConReferencia(CarpetaReferencias(), DefinicionDelListado(l.tipo).reporte, texto);
}

// The same list through the ODBC engine (the SQLite ODBC driver on the same company file) is the page the
// embedded engine lays out: the statements, their values bound and read, and the work tables alike.
TEST_P(ListadosGolden, ThroughOdbcAsTheEmbeddedEngineGivesIt)
{
    const QString embebido = Reporte(GetParam());
    ASSERT_TRUE(s_empresa->ConectarPorOdbc())
        << gConexion.Conexion().Errors.Item(0).Description.toStdString();
    ComparaTextos(embebido, Reporte(GetParam()));
}

// What a painter is asked to write, in order, with where it starts (in points).
class MotorDeTextos : public QPaintEngine
{
public:
    MotorDeTextos() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &t) override
    {
        textos << t.text();
        inicios << qRound(painter()->transform().map(p).x());
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList textos;
    QList<int> inicios;
};

// A page of 72 dots per inch that only writes down the texts drawn on it.
class HojaDeTextos : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &motor; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 842;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmWidthMM:
        case PdmHeightMM:
            return 297;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }
    mutable MotorDeTextos motor;
};

// The texts a PDF file writes, measured as the PDF measures them.
class LienzoPdf : public Lienzo
{
public:
    double ancho(QStringView t, const EstiloTexto &e) override { return MetricasHelvetica::ancho(t, e); }
    double ascenso(const EstiloTexto &e) override { return MetricasHelvetica::ascenso(e); }
    double altura(const EstiloTexto &e) override { return MetricasHelvetica::altura(e); }
    void texto(double x, double, QStringView t, const EstiloTexto &) override
    {
        textos << t.toString();
        inicios << qRound(x / 10);
    }
    void linea(double, double, double, double, double) override {}
    void imagen(const QRectF &, const QImage &) override {}

    QStringList textos;
    QList<int> inicios;
};

// The screen (and the printer) show each page as the PDF prints it: the same texts, cut in the same
// places ("Chofer" whole in "Resumido", "Med. Ov" whole in "Kg Por Chofer"), starting at the same
// places, whatever font the station has for the report's family.
TEST_P(ListadosGolden, TheScreenShowsWhatThePdfPrints)
{
    ReportPages paginas;
    Paginas(GetParam(), &paginas);
    ASSERT_GT(paginas.cantidad(), 0);
    QStringList primera;
    for (int i = 0; i < paginas.cantidad(); ++i) {
        HojaDeTextos hoja;
        QPainter p(&hoja);
        PintaPaginaEnDispositivo(paginas, i, p, 72);
        p.end();
        LienzoPdf pdf;
        PintaPagina(paginas, i, pdf);
        ASSERT_EQ(hoja.motor.textos, pdf.textos) << "página " << i + 1;
        EXPECT_EQ(hoja.motor.inicios, pdf.inicios) << "página " << i + 1;
        if (i == 0)
            primera = hoja.motor.textos;
    }
    const int tipo = GetParam().tipo;
    if (tipo == TipoListado::Resumido) {
        EXPECT_TRUE(primera.contains(QStringLiteral("Chofer"))) << primera.join(u'|').toStdString();
    }
    if (tipo == TipoListado::KgPorChofer) {
        EXPECT_TRUE(primera.contains(QStringLiteral("Med. Ov"))) << primera.join(u'|').toStdString();
    }
}

// A list exported to HTML, as the "MENSAJE" key sends it, against its reviewed reference: the same
// rows, sums and headings in a page without pages.
TEST_F(ListadosGolden, AListExportedToHtmlMatchesItsReviewedReference)
{
    FiltrosViaje f;
    f.tipoListado = TipoListado::Resumido;
    f.fechaDesde = QStringLiteral("23/03/26");
    f.fechaHasta = QStringLiteral("31/03/26");
    const QStringList encabezados = ArmaFormulasEncabezado(
        Cfg(QStringLiteral("NOMBRE")), Cfg(QStringLiteral("CALLE")), Cfg(QStringLiteral("NUMERO")),
        Cfg(QStringLiteral("PISO")), Cfg(QStringLiteral("LOCALIDAD")));
    QTemporaryDir carpeta;
    const QString html = carpeta.filePath(QStringLiteral("resumido.html"));
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), html);
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoHtml));
    gMotorReportes.AsignaFormulas(ArmaFormulasFiltros(f));
    const bool ok = gMotorReportes.ImprimirReporte(
        DefinicionDelListado(f.tipoListado).reporte, {QString()}, ArmaFormulaSeleccion(f, gClaveEstacion),
        QString(), encabezados.value(0), QString(), encabezados.value(1), encabezados.value(2));
    gMotorReportes.FinImpresion(20);
    gMotorReportes.AsignaFormulas({});
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoPantalla());
    ASSERT_TRUE(ok) << gMotorReportes.UltimoError().toStdString();
    QFile exportado(html);
    ASSERT_TRUE(exportado.open(QIODevice::ReadOnly));
    ComparaConReferencia(CarpetaReferencias(), QStringLiteral("Rutabel_RESUMIDO_html"),
                         QString::fromUtf8(exportado.readAll()));
}

// The references see what a layout change does: a column, a sum and a page break each change the
// written-down report.
TEST_F(ListadosGolden, ALayoutChangeShowsInTheWrittenReport)
{
    const Listado resumido{TipoListado::Resumido, "01/03/26", "31/03/26", "", "", "", false};
    const QString referencia = Reporte(resumido);
    QFile original(gMotorReportes.RutaLayout(QStringLiteral("Rutabel_RESUMIDO")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QString layout = QString::fromUtf8(original.readAll());
    struct Cambio {
        const char *antes, *despues;
    };
    const Cambio cambios[] = {
        {"Columna = Destino | DESTINO | 16", "Columna = Destino | DESTINO | 12"},
        {"Columna = Kg | KG | 10 | numero2 suma", "Columna = Kg | KG | 10 | numero2"},
        {"Letra = 8", "Letra = 8.5"},
    };
    QTemporaryDir carpeta;
    for (const Cambio &c : cambios) {
        QString cambiado = layout;
        cambiado.replace(QString::fromUtf8(c.antes), QString::fromUtf8(c.despues));
        ASSERT_NE(cambiado, layout) << c.antes;
        QFile f(carpeta.filePath(QStringLiteral("Rutabel_RESUMIDO.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cambiado.toUtf8());
        f.close();
        gMotorReportes.setCarpetaReportes(carpeta.path());
        const QString texto = Reporte(resumido);
        gMotorReportes.setCarpetaReportes(QString());
        EXPECT_NE(texto, referencia) << c.despues;
    }
}

// Every list prints, right under its title and on every page, the period it covers and the filters it
// was run with, as far as they apply to the list type: a filter the list does not apply is not named.
TEST_F(ListadosGolden, CadaListadoNombraSuPeriodoYSusFiltrosEnCadaHoja)
{
    struct Caso {
        int tipo;
        const char *desde, *hasta, *choferDesde, *choferHasta, *vehiculoDesde, *vehiculoHasta;
        const char *sucursal, *numero, *letra, *cvta, *cptes;
        bool soloImpagos;
        const char *periodo, *filtros; // as printed
    };
    // The demo's plates are random: a range from the lowest possible plate covers them all.
    const Caso casos[] = {
        {TipoListado::Resumido, "01/3/26", "31/03/26", "0002", "0002", "", "", "", "", "", "0001", "FC", true,
         "Desde 01/03/2026 Hasta 31/03/2026", "Filtros: Chofer 0002"},
        {TipoListado::Detallado, "23/03/26", "28/3/2026", "0001", "0004", "A", "", "", "", "", "", "", false,
         "Desde 23/03/2026 Hasta 28/03/2026", "Filtros: Choferes 0001 a 0004; Vehículos desde A"},
        {TipoListado::Consolidado, "01/03/26", "31/03/26", "", "0003", "", "", "1", "", "X", "", "", false,
         "Desde 01/03/2026 Hasta 31/03/2026", "Filtros: Choferes hasta 0003"},
        {TipoListado::DetalleCobranza, "16/03/26", "31/03/26", "", "", "", "", "", "", "", "0002, 0003", "FC",
         true, "Desde 16/03/2026 Hasta 31/03/2026",
         "Filtros: Condiciones de venta 0002, 0003; Comprobante FC; Solo impagos"},
        {TipoListado::KgPorChofer, "16/03/26", "31/03/26", "0001", "0003", "A", "Z", "0001", "00000001", "X",
         "", "", false, "Desde 16/03/2026 Hasta 31/03/2026", "Filtros: Choferes 0001 a 0003"},
        {TipoListado::ClienteChofer, "23/03/26", "31/03/26", "", "", "A", "Z", "", "", "", "", "", false,
         "Desde 23/03/2026 Hasta 31/03/2026", "Filtros: Vehículos A a Z"},
        // A code typed with quotes prints as typed, which is what the formula compares.
        {TipoListado::Consolidado, "01/03/26", "31/03/26", "0002", "O''Brien", "", "", "", "", "", "", "",
         false, "Desde 01/03/2026 Hasta 31/03/2026", "Filtros: Choferes 0002 a O''Brien"},
    };
    int hojasDeMas = 0; // pages after the first, where the heading repeats
    for (const Caso &c : casos) {
        const QString reporte = DefinicionDelListado(c.tipo).reporte;
        SCOPED_TRACE(reporte.toStdString());
        FiltrosViaje f;
        f.tipoListado = c.tipo;
        f.fechaDesde = QString::fromUtf8(c.desde);
        f.fechaHasta = QString::fromUtf8(c.hasta);
        f.choferDesde = QString::fromUtf8(c.choferDesde);
        f.choferHasta = QString::fromUtf8(c.choferHasta);
        f.vehiculoDesde = QString::fromUtf8(c.vehiculoDesde);
        f.vehiculoHasta = QString::fromUtf8(c.vehiculoHasta);
        f.sucursal = QString::fromUtf8(c.sucursal);
        f.numero = QString::fromUtf8(c.numero);
        f.letra = QString::fromUtf8(c.letra);
        f.cvta = QString::fromUtf8(c.cvta);
        f.cptes = QString::fromUtf8(c.cptes);
        f.soloImpagos = c.soloImpagos;
        ReportPages paginas;
        Paginas(f, &paginas);
        ASSERT_GT(paginas.cantidad(), 0);
        hojasDeMas += paginas.cantidad() - 1;
        // The written-down pages, each one's lines top to bottom: the title, the period, the filters.
        const QStringList hojas =
            TextoDePaginas(paginas).split(QStringLiteral("== Página "), Qt::SkipEmptyParts);
        ASSERT_EQ(hojas.size(), paginas.cantidad());
        for (int i = 0; i < hojas.size(); ++i) {
            const QStringList lineas = hojas[i].split(u'\n');
            const auto termina = [&](int n, const QString &texto) {
                return n >= 0 && n < lineas.size() && lineas[n].endsWith(u' ' + texto);
            };
            int titulo = -1;
            for (int n = 0; n < lineas.size() && titulo < 0; ++n)
                if (lineas[n].contains(QStringLiteral("Reporte de Viajes - ")))
                    titulo = n;
            EXPECT_TRUE(termina(titulo + 1, QString::fromUtf8(c.periodo)))
                << "hoja " << i + 1 << ": " << lineas.value(titulo + 1).toStdString();
            EXPECT_TRUE(termina(titulo + 2, QString::fromUtf8(c.filtros)))
                << "hoja " << i + 1 << ": " << lineas.value(titulo + 2).toStdString();
        }
    }
    EXPECT_GT(hojasDeMas, 3);
}

// Filters that give each list a few pages: a whole month for the one-line-per-trip lists, a week
// and some drivers for the detailed ones.
const Listado kListados[] = {
    {TipoListado::Resumido, "01/03/26", "31/03/26", "", "", "", false},
    {TipoListado::Detallado, "23/03/26", "28/03/26", "0001", "0004", "", false},
    {TipoListado::Consolidado, "01/03/26", "31/03/26", "0002", "0003", "", false},
    {TipoListado::DetalleCobranza, "16/03/26", "31/03/26", "", "", "0002,0003", true},
    {TipoListado::KgPorChofer, "16/03/26", "31/03/26", "", "", "", false},
    {TipoListado::ClienteChofer, "23/03/26", "31/03/26", "", "", "", false},
};

// Under the same "Ancho de página" and the same window the six previews open at one scale: the lists
// are all printed on a landscape sheet.
TEST_F(ListadosGolden, LasSeisVistasAbrenALaMismaEscala)
{
    QList<double> escalas;
    for (const Listado &l : kListados) {
        auto paginas = std::make_shared<ReportPages>();
        Paginas(l, paginas.get());
        EXPECT_TRUE(paginas->horizontal) << DefinicionDelListado(l.tipo).reporte.toStdString();
        ReportPreview vista(paginas);
        vista.resize(1000, 700);
        vista.show();
        QCoreApplication::processEvents();
        escalas << vista.zoom();
    }
    for (double e : escalas)
        EXPECT_DOUBLE_EQ(e, escalas.first());
}

INSTANTIATE_TEST_SUITE_P(SeisListados, ListadosGolden, ::testing::ValuesIn(kListados),
                         [](const ::testing::TestParamInfo<Listado> &i) {
                             return DefinicionDelListado(i.param.tipo).reporte.toStdString();
                         });

} // namespace
