// Renders the "Detallado" trip list of 20,000 trips to PDF and compares its cost with the bare data
// query. Usage: bench_report [--viajes N] [--carpeta DIR --base NAME]
// Without --carpeta it makes a database of N trips in a temporary folder with the demo generator
// (demo_db, built beside it), or fills a simpler one itself when the generator is not there; with
// --carpeta it reads an existing database and reports on every trip of it.

#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "Globales.h"
#include "MotorReportes.h"
#include "ReportLayout.h"
#include "ReportQuery.h"
#include "ReportBuilder.h"
#include "ReportPainter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool llenar(int viajes)
{
    auto ok = [](const QString &sql, const QVariantList &valores = {}) {
        if (!gConexion.Ejecutar(sql, nullptr, valores)) {
            std::fprintf(stderr, "%s\n", qPrintable(sql));
            return false;
        }
        return true;
    };
    if (!ok(QStringLiteral("BEGIN TRANSACTION")) ||
        !ok(QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('VJ','Viaje',0),('RM','Remito',0),"
                           "('FC','Factura',1),('NC','Nota de credito',-1)")))
        return false;
    for (int i = 1; i <= 40; ++i)
        ok(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES (?, ?)"),
           {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("CHOFER NUMERO %1").arg(i)});
    for (int i = 1; i <= 30; ++i)
        ok(QStringLiteral("INSERT INTO MA_VEHICULOS (PATENTE) VALUES (?)"),
           {QStringLiteral("AA%1BB").arg(i, 3, 10, QLatin1Char('0'))});
    for (int i = 1; i <= 500; ++i)
        ok(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (?, ?)"),
           {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Cliente de prueba %1").arg(i)});
    const QString v = QStringLiteral("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, FECHA, CHOFER, VEHICULO, DESTINO) "
                                     "VALUES ('VJ', ?, ?, ?, ?, ?)");
    const QString c = QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, LOCALIDAD, CHOFER, "
                                     "TCVIAJE, IDVIAJE, IMPORTE, SALDO, BL, KG) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, 'VJ', ?, ?, ?, ?, ?)");
    QRandomGenerator r(20260314);
    const QDate inicio(2026, 1, 1);
    int numero = 0;
    for (int i = 0; i < viajes; ++i) {
        const QString id = QStringLiteral("0001%1X").arg(i + 1, 8, 10, QLatin1Char('0'));
        const QDate fecha = inicio.addDays(i * 365 / viajes);
        const QString chofer = QStringLiteral("%1").arg(1 + r.bounded(40), 4, 10, QLatin1Char('0'));
        const QString vehiculo = QStringLiteral("AA%1BB").arg(1 + r.bounded(30), 3, 10, QLatin1Char('0'));
        if (!ok(v, {id, fecha, chofer, vehiculo, QStringLiteral("Destino %1").arg(r.bounded(60))}))
            return false;
        const int docs = 2 + r.bounded(3);
        for (int d = 0; d < docs; ++d) {
            const QString tc = d == 0 ? QStringLiteral("RM") : (r.bounded(10) == 0 ? QStringLiteral("NC") : QStringLiteral("FC"));
            const int cuenta = 1 + r.bounded(500);
            const double importe = tc == QLatin1String("RM") ? 0 : r.bounded(500000) / 100.0;
            const QString idDoc = QStringLiteral("0001%1A").arg(++numero, 8, 10, QLatin1Char('0'));
            const double saldo = r.bounded(2) ? importe : 0.0;
            const double bultos = double(r.bounded(40));
            const double kg = r.bounded(200000) / 100.0;
            if (!ok(c, {tc, idDoc, fecha, QStringLiteral("C%1").arg(cuenta, 4, 10, QLatin1Char('0')),
                        QStringLiteral("Cliente de prueba %1").arg(cuenta),
                        QStringLiteral("Localidad %1").arg(cuenta % 50), chofer, id, importe, saldo, bultos, kg}))
                return false;
        }
    }
    return ok(QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int viajes = 20000;
    QString carpeta, base = QStringLiteral("BENCH");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--viajes"))
            viajes = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--carpeta"))
            carpeta = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--base"))
            base = args.at(i + 1);
    }
    QTemporaryDir tmp;
    const bool propia = carpeta.isEmpty();
    bool llenarPropia = false;
    if (propia) {
        carpeta = tmp.path();
        const QString generador = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/demo_db");
        if (QFileInfo(generador).isExecutable()) {
            QElapsedTimer t;
            t.start();
            const int rc = QProcess::execute(generador, {QStringLiteral("--carpeta"), carpeta, QStringLiteral("--base"), base,
                                                         QStringLiteral("--viajes"), QString::number(viajes)});
            if (rc != 0) {
                std::fprintf(stderr, "El generador de la base de demostración falló (%d)\n", rc);
                return 1;
            }
            std::printf("base de demostración: %d viajes en %.1f s\n", viajes, t.elapsed() / 1000.0);
        } else {
            llenarPropia = true;
        }
    }
    if (llenarPropia) {
        QString error;
        if (!EsquemaBase::CrearBase(QDir(carpeta).filePath(base + QStringLiteral(".sqlite")),
                                    EsquemaBase::CarpetaEsquemas() + QStringLiteral("/schema.sql"), &error)) {
            std::fprintf(stderr, "No se pudo crear la base: %s\n", qPrintable(error));
            return 1;
        }
    }
    gConexion.setServidorBase(QStringLiteral("sqlite:") + carpeta);
    gConexion.setBaseDatos(base);
    if (!gConexion.ConectarBase(false, 3, QString(), true, false)) {
        std::fprintf(stderr, "No se pudo conectar a %s/%s\n", qPrintable(carpeta), qPrintable(base));
        return 1;
    }
    if (llenarPropia) {
        QElapsedTimer t;
        t.start();
        if (!llenar(viajes)) {
            std::fprintf(stderr, "No se pudo llenar la base\n");
            return 1;
        }
        std::printf("base: %d viajes en %.1f s\n", viajes, t.elapsed() / 1000.0);
    }

    const QString formula = QStringLiteral("{mv_viajes.tc}= 'VJ'");
    ReportLayout layout;
    QString error;
    if (!layout.cargar(gMotorReportes.RutaLayout(QStringLiteral("Rutabel_DETALLADO")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ReportQuery consulta;
    if (!BuildReportQuery(layout, formula, {}, FieldCheckerFor(gConexion), &consulta, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // The bare query: run it and read every row, as the engine does.
    double consultaMs = 1e18;
    int filas = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        ReportData datos;
        if (!FetchReportData(gConexion, consulta, &datos, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        consultaMs = qMin(consultaMs, double(t.nsecsElapsed()) / 1e6);
        filas = int(datos.filas.size());
    }

    const QString pdf = QDir(tmp.path()).filePath(QStringLiteral("detallado.pdf"));
    gMotorReportes.setMostrarErrores(false);
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), 31);
    double totalMs = 1e18;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer t;
        t.start();
        if (!gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_DETALLADO"), {QString()}, formula, QString(),
                                            QStringLiteral("NombreEmpresa = 'Empresa de prueba'"), QString(),
                                            QStringLiteral("Direccion = 'Calle 123'"),
                                            QStringLiteral("Localidad = 'Rosario'"))) {
            std::fprintf(stderr, "%s\n", qPrintable(gMotorReportes.UltimoError()));
            return 1;
        }
        totalMs = qMin(totalMs, double(t.nsecsElapsed()) / 1e6);
    }
    const int paginas = gMotorReportes.UltimasPaginas();

    // Where the time goes: layout pass and painting, on the rows already read.
    {
        ReportData datos;
        FetchReportData(gConexion, consulta, &datos, &error);
        QElapsedTimer t;
        t.start();
        ReportPages r;
        ArmaPaginas(layout, datos, &r, &error);
        const double maquetaMs = t.nsecsElapsed() / 1e6;
        t.restart();
        EscribePdf(r, QDir(tmp.path()).filePath(QStringLiteral("partes.pdf")), &error);
        std::printf("maquetación: %.0f ms; dibujo y PDF: %.0f ms\n", maquetaMs, t.nsecsElapsed() / 1e6);
    }
    std::printf("filas: %d, páginas: %d, PDF: %.1f MB\n", filas, paginas, QFileInfo(pdf).size() / 1048576.0);
    std::printf("consulta sola: %.0f ms; reporte a PDF: %.0f ms\n", consultaMs, totalMs);
    std::printf("páginas por segundo: %.0f\n", paginas / (totalMs / 1000.0));
    std::printf("reporte / consulta: %.1fx (meta: 5x o menos)\n", totalMs / consultaMs);
    if (!qEnvironmentVariableIsEmpty("BENCH_GUARDAR_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("BENCH_GUARDAR_PDF"));
    gConexion.Desconectar();
    return 0;
}
