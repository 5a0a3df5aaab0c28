// 1,000 invoices of the demo company, each to a PDF of its own as the composer sends them: the print
// buffer filled, then the print driver with its forms, formulas and one copy to the file. Beside it,
// the trip list "Resumido" of the same company to one PDF, pages per second for both, and the bare
// read of every invoice's buffer rows through the SQLite C API (the rows both sides read must agree).
// The invoices go in seven rounds of about 143, taking turns with the trip list; medians with quartiles. The
// figures are for information: they have no goal of their own.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EmpresaDemo.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "ImprimirComprobante.h"
#include "MotorReportes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace
{

constexpr int kFacturas = 1000;

// Pages the engine produced, counted per call.
class Contador : public SalidaMotorReportes
{
public:
    int paginas = 0;
    void setImpresora(const QString &, const QString &) override {}
    void setIndicadorImpresion(bool) override {}
    bool ImprimirReporte(const QString &reporte, const QStringList &orden, const QString &seleccion,
                         const QString &dsn, const TextosImpresion &t) override
    {
        const bool ok = SalidaMotorReportes::ImprimirReporte(reporte, orden, seleccion, dsn, t);
        if (ok)
            paginas += gMotorReportes.UltimasPaginas();
        else
            std::fprintf(stderr, "%s\n", qPrintable(gMotorReportes.UltimoError()));
        return ok;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    EmpresaDemo::Opciones op;
    op.viajes = 480;
    op.hasta = QDate(2026, 3, 31);
    QString error;
    if (!EmpresaDemo::Generar(dir.filePath(QStringLiteral("DEMO.sqlite")), op, &error)) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("SUITE_PROGRAM_DIR", QByteArray(SUITE_SOURCE_DIR) + "/resources");
    gConexion.setServidorBase(QStringLiteral("sqlite:") + dir.path());
    gConexion.setBaseDatos(QStringLiteral("DEMO"));
    if (!gConexion.ConectarBase())
        return 1;
    gCantidadDecimales = QStringLiteral("2");
    gMotorReportes.setMostrarErrores(false);

    QStringList ids;
    {
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT IDCOMPROBANTE FROM MV_CPTE WHERE TC = 'FC' AND ANULADA = 0 ORDER BY ID"),
            rs);
        for (; !rs.Eof() && ids.size() < kFacturas; rs.MoveNext())
            ids << rs.Valor(0).toString();
    }
    const int facturas = int(ids.size());
    Contador contador;
    setSalidaReportes(&contador);
    gMotorReportes.setDestinoActual(MotorReportes::Archivo);
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoPdf));
    // The bare read of each invoice's buffer rows through the C API on the same file, right after its
    // fill (each fill replaces the station's rows), timed on its own.
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("DEMO.sqlite")).toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT a.COLUMNA1, a.COLUMNA2, a.COLUMNA6, c.NOMBRE, c.IMPORTE FROM AUX_MV_CPTE a JOIN "
        "MV_CPTE c ON c.TC = a.TC AND c.IDCOMPROBANTE = a.IDCOMPROBANTE WHERE a.IDCOMPROBANTE = ?",
        -1, &st, nullptr);
    qint64 filasC = 0, nsC = 0;
    QTemporaryDir pdfs;
    qint64 bytes = 0, filasBuffer = 0;
    // One invoice: buffer, driver and PDF, timed; then, outside the time, its rows counted both ways.
    auto unaFactura = [&](const QString &id, double &ms) {
        QElapsedTimer t;
        t.start();
        QString tc = QStringLiteral("FC");
        GeneraAuxiliarComprobante(tc, id);
        const QString pdf = pdfs.filePath(id + QStringLiteral(".pdf"));
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
        QStringList orden{QString()};
        QString seleccion;
        int destino = MotorReportes::Archivo;
        bool contable = false;
        ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, seleccion, {}, destino, false, {}, {},
                            contable, true);
        ms += t.nsecsElapsed() / 1e6;
        bytes += QFileInfo(pdf).size();
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = ?"),
                                 rs, 0, 1, {id});
        filasBuffer += rs.Valor(0).toLongLong();
        QElapsedTimer tb;
        tb.start();
        const QByteArray b = id.toUtf8();
        sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            ++filasC;
        sqlite3_reset(st);
        nsC += tb.nsecsElapsed();
    };
    constexpr int kRondas = 7;
    const int porRonda = (facturas + kRondas - 1) / kRondas;
    int siguiente = 0, paginasViajes = 0;
    bool okViajes = true;
    std::vector<double> paginasPorSegundo;
    const int paginasAntes = contador.paginas;
    const std::vector<apoyo_bench::Serie> s = apoyo_bench::Rondas(
        kRondas,
        {[&] {
             setSalidaReportes(&contador);
             gMotorReportes.setDestinoActual(MotorReportes::Archivo);
             gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoPdf));
             double ms = 0;
             const int desde = siguiente, hasta = qMin(facturas, siguiente + porRonda);
             const int paginas = contador.paginas;
             for (int i = desde; i < hasta; ++i)
                 unaFactura(ids.at(i), ms);
             siguiente = hasta;
             paginasPorSegundo.push_back((contador.paginas - paginas) / (ms / 1000.0));
             setSalidaReportes(nullptr);
             return ms / qMax(1, hasta - desde);
         },
         [&] {
             // The trip list of the whole period to one PDF.
             const QString estacion = gClaveEstacion;
             gClaveEstacion = QStringLiteral("BENCH|VIAJES");
             gMotorReportes.AsignaFormulas({});
             gMotorReportes.setDestinoActual(MotorReportes::Archivo);
             gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoPdf));
             gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"),
                                            pdfs.filePath(QStringLiteral("viajes.pdf")));
             const double ms = apoyo_bench::Medir([&] {
                 okViajes &= gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_RESUMIDO"), {QString()},
                                                            QStringLiteral("{mv_viajes.TC} = 'VJ'"));
             });
             paginasViajes = gMotorReportes.UltimasPaginas();
             gClaveEstacion = estacion;
             return ms;
         }});
    const double msC = nsC / 1e6;
    sqlite3_finalize(st);
    sqlite3_close(db);

    apoyo_bench::Serie pps;
    pps.v = paginasPorSegundo;
    std::printf(
        "facturas: %d en %d rondas, páginas: %d, filas del buffer: %lld (C API: %lld%s), PDF: %.1f MB\n",
        facturas, kRondas, contador.paginas - paginasAntes, filasBuffer, filasC,
        filasBuffer == filasC ? ", iguales" : ", DISTINTAS", bytes / 1048576.0);
    std::printf("buffer + driver + PDF: %s por factura; %.0f páginas por segundo (cuartiles %.0f-%.0f)\n",
                qPrintable(s[0].ms()), pps.mediana(), pps.p25(), pps.p75());
    std::printf("lectura desnuda de las filas (C API): %.1f ms en total\n", msC);
    if (okViajes)
        std::printf("listado de viajes Resumido: %d páginas en %s, %.0f páginas por segundo\n", paginasViajes,
                    qPrintable(s[1].ms()), paginasViajes / (s[1].mediana() / 1000.0));
    else
        std::printf("listado de viajes: %s\n", qPrintable(gMotorReportes.UltimoError()));
    std::printf("(cifras informativas: sin objetivo propio; carga %s)\n", qPrintable(apoyo_bench::Carga()));
    return filasBuffer == filasC ? 0 : 1;
}
