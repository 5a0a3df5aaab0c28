// Renders the "Detallado" trip list to PDF and compares it with the bare query through the SQLite C API
// on the same data (row count and value checksum equal, so both sides read the same). Also: the peak
// memory of a separate process that renders "Detallado" of a larger company to PDF, and the cost of a
// very long text in a cell (its cut must grow with the text's length, not with its square).
// Usage: bench_report [--viajes N] [--viajes-memoria M (0: skip)] [--carpeta DIR --base NAME]
// Without --carpeta it makes a database of N trips in a temporary folder with the demo generator
// (demo_db, built beside it), or fills a simpler one itself when the generator is not there; with
// --carpeta it reads an existing database and reports on every trip of it.

#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "Globales.h"
#include "MotorReportes.h"
#include "ReportBuilder.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportPdf.h"
#include "ReportQuery.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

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
        !ok(QStringLiteral(
            "INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('VJ','Viaje',0),('RM','Remito',0),"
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
           {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("Cliente de prueba %1").arg(i)});
    const QString v =
        QStringLiteral("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, FECHA, CHOFER, VEHICULO, DESTINO) "
                       "VALUES ('VJ', ?, ?, ?, ?, ?)");
    const QString c =
        QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, LOCALIDAD, CHOFER, "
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
            const QString tc = d == 0 ? QStringLiteral("RM")
                                      : (r.bounded(10) == 0 ? QStringLiteral("NC") : QStringLiteral("FC"));
            const int cuenta = 1 + r.bounded(500);
            const double importe = tc == QLatin1String("RM") ? 0 : r.bounded(500000) / 100.0;
            const QString idDoc = QStringLiteral("0001%1A").arg(++numero, 8, 10, QLatin1Char('0'));
            const double saldo = r.bounded(2) ? importe : 0.0;
            const double bultos = double(r.bounded(40));
            const double kg = r.bounded(200000) / 100.0;
            if (!ok(c, {tc, idDoc, fecha, QStringLiteral("C%1").arg(cuenta, 4, 10, QLatin1Char('0')),
                        QStringLiteral("Cliente de prueba %1").arg(cuenta),
                        QStringLiteral("Localidad %1").arg(cuenta % 50), chofer, id, importe, saldo, bultos,
                        kg}))
                return false;
        }
    }
    return ok(QStringLiteral("COMMIT"));
}

} // namespace

namespace
{

// What both sides read: rows, the sum of the numbers and the length of the texts.
struct Suma {
    qint64 filas = 0;
    double numeros = 0;
    qint64 letras = 0;
    bool operator==(const Suma &o) const
    {
        return filas == o.filas && letras == o.letras &&
               std::abs(numeros - o.numeros) <= 1e-6 * std::abs(numeros);
    }
};

void suma(Suma &s, const QVariant &v)
{
    if (v.isNull())
        return;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        s.numeros += v.toDouble();
        break;
    case QMetaType::QString:
        s.letras += v.toString().size();
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        s.letras += 10;
        break;
    default:
        break;
    }
}

// The report's query (after the rewrite to SQLite), its values bound, every column of every row
// read as the engine must: numbers as numbers, texts as texts.
double Crudo(const QString &archivo, const ReportQuery &consulta, Suma *s)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    SqliteFunctions::Registrar(db);
    const QByteArray sql = SqlDialect::ASqlite(consulta.sql).toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.constData());
        sqlite3_close(db);
        return -1;
    }
    std::vector<QByteArray> textos;
    for (int i = 0; i < consulta.parametros.size(); ++i) {
        textos.push_back(consulta.parametros.at(i).toString().toUtf8());
        sqlite3_bind_text(st, i + 1, textos.back().constData(), int(textos.back().size()), SQLITE_STATIC);
    }
    const int n = sqlite3_column_count(st);
    // Columns declared as dates: the engine gives days, ten characters each.
    std::vector<bool> fecha(size_t(n), false);
    for (int c = 0; c < n; ++c) {
        const QByteArray d = QByteArray(sqlite3_column_decltype(st, c)).toUpper();
        fecha[size_t(c)] = d.contains("DATE");
    }
    *s = Suma();
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++s->filas;
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                s->numeros += double(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                s->numeros += sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT: {
                const QString texto = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
                s->letras += fecha[size_t(c)] ? 10 : texto.size();
                break;
            }
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

bool ImprimePdf(const QString &pdf, const QString &formula)
{
    gMotorReportes.setMostrarErrores(false);
    gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), 31);
    if (!gMotorReportes.ImprimirReporte(QStringLiteral("Rutabel_DETALLADO"), {QString()}, formula, QString(),
                                        QStringLiteral("NombreEmpresa = 'Empresa de prueba'"), QString(),
                                        QStringLiteral("Direccion = 'Calle 123'"),
                                        QStringLiteral("Localidad = 'Rosario'"))) {
        std::fprintf(stderr, "%s\n", qPrintable(gMotorReportes.UltimoError()));
        return false;
    }
    return true;
}

// A report of a few rows, one of whose cells holds `largo` characters, to PDF.
double CeldaLarga(int largo, const QString &carpeta)
{
    ReportLayout layout;
    QString error;
    layout.parse(QStringLiteral("[Consulta]\nSELECT A, B FROM t WHERE {Seleccion}\n"
                                "[Columnas]\nColumna = A | A | 1\nColumna = B | B | 3\n"),
                 QStringLiteral("largo"), &error);
    ReportData datos;
    datos.columnas = {QStringLiteral("A"), QStringLiteral("B")};
    QString texto;
    texto.reserve(largo);
    for (int i = 0; i < largo; ++i)
        texto += QChar(u"abcdefghij ÑÁW"[i % 14]);
    for (int i = 0; i < 20; ++i)
        datos.filas.append({QVariant(i), QVariant(texto)});
    QElapsedTimer t;
    t.start();
    ReportPages paginas;
    if (!ArmaPaginas(layout, datos, &paginas, &error) ||
        !EscribePdf(paginas, QDir(carpeta).filePath(QStringLiteral("largo.pdf")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

// A database of `viajes` trips made by the demo generator in `carpeta`; false when there is none.
bool GeneraBase(const QString &carpeta, const QString &base, int viajes)
{
    const QString generador = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/demo_db");
    if (!QFileInfo(generador).isExecutable())
        return false;
    QElapsedTimer t;
    t.start();
    const int rc =
        QProcess::execute(generador, {QStringLiteral("--carpeta"), carpeta, QStringLiteral("--base"), base,
                                      QStringLiteral("--viajes"), QString::number(viajes)});
    if (rc != 0) {
        std::fprintf(stderr, "El generador de la base de demostración falló (%d)\n", rc);
        return false;
    }
    std::printf("base de demostración: %d viajes en %.1f s\n", viajes, t.elapsed() / 1000.0);
    return true;
}

bool Conecta(const QString &carpeta, const QString &base)
{
    gConexion.setServidorBase(QStringLiteral("sqlite:") + carpeta);
    gConexion.setBaseDatos(base);
    if (!gConexion.ConectarBase(false, 3, QString(), true, false)) {
        std::fprintf(stderr, "No se pudo conectar a %s/%s\n", qPrintable(carpeta), qPrintable(base));
        return false;
    }
    return true;
}

constexpr int kVueltas = 7;

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

long PicoKb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int viajes = 20000, viajesMemoria = 100000;
    QString carpeta, base = QStringLiteral("BENCH"), soloPdf;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--viajes"))
            viajes = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--viajes-memoria"))
            viajesMemoria = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--carpeta"))
            carpeta = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--base"))
            base = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--solo-pdf"))
            soloPdf = args.at(i + 1);
    }
    const QString formula = QStringLiteral("{mv_viajes.tc}= 'VJ'");

    // The child of the memory figure: one report to PDF, nothing else, then its peak.
    if (!soloPdf.isEmpty()) {
        if (!Conecta(carpeta, base) || !ImprimePdf(soloPdf, formula))
            return 1;
        std::printf("%ld %d\n", PicoKb(), gMotorReportes.UltimasPaginas());
        gConexion.Desconectar();
        return 0;
    }

    QTemporaryDir tmp;
    const bool propia = carpeta.isEmpty();
    bool llenarPropia = false;
    if (propia) {
        carpeta = tmp.path();
        llenarPropia = !GeneraBase(carpeta, base, viajes);
    }
    if (llenarPropia) {
        QString error;
        if (!EsquemaBase::CrearBase(QDir(carpeta).filePath(base + QStringLiteral(".sqlite")),
                                    EsquemaBase::CarpetaEsquemas() + QStringLiteral("/schema.sql"), &error)) {
            std::fprintf(stderr, "No se pudo crear la base: %s\n", qPrintable(error));
            return 1;
        }
    }
    if (!Conecta(carpeta, base))
        return 1;
    if (llenarPropia) {
        QElapsedTimer t;
        t.start();
        if (!llenar(viajes)) {
            std::fprintf(stderr, "No se pudo llenar la base\n");
            return 1;
        }
        std::printf("base: %d viajes en %.1f s\n", viajes, t.elapsed() / 1000.0);
    }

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

    // The bare query through the C API; then what the engine's read path gives on the same query.
    const QString archivo = QDir(carpeta).filePath(base + QStringLiteral(".sqlite"));
    Suma crudo;
    if (Crudo(archivo, consulta, &crudo) < 0)
        return 1;
    Suma motor;
    int columnas = 0;
    const bool leido = RecorreFilasReporte(
        gConexion, consulta,
        [&](const QStringList &c, QString *) {
            columnas = int(c.size());
            return true;
        },
        [&](const FuenteFila &f) {
            ++motor.filas;
            for (int c = 0; c < columnas; ++c)
                suma(motor, f.valor(c));
        },
        &error);
    if (!leido || !(motor == crudo)) {
        std::fprintf(
            stderr,
            "las sumas no coinciden: C %lld filas %.2f %lld letras; motor %lld filas %.2f %lld letras\n",
            crudo.filas, crudo.numeros, crudo.letras, motor.filas, motor.numeros, motor.letras);
        return 1;
    }

    // Both sides take turns, so that the machine's load weighs on both alike; medians of the runs.
    const QString pdf = QDir(tmp.path()).filePath(QStringLiteral("detallado.pdf"));
    std::vector<double> crudos, totales;
    for (int i = 0; i < kVueltas; ++i) {
        Suma s;
        crudos.push_back(Crudo(archivo, consulta, &s));
        QElapsedTimer t;
        t.start();
        if (!ImprimePdf(pdf, formula))
            return 1;
        totales.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double crudoMs = Mediana(crudos), totalMs = Mediana(totales);
    const int paginas = gMotorReportes.UltimasPaginas();

    // Where the time goes: the rows read into the pages as they come, then the painting.
    {
        QElapsedTimer t;
        t.start();
        ReportPages r;
        gMotorReportes.PreparaPaginas(QStringLiteral("Rutabel_DETALLADO"), {QString()}, formula,
                                      {QStringLiteral("NombreEmpresa = 'Empresa de prueba'")}, &r);
        const double maquetaMs = t.nsecsElapsed() / 1e6;
        t.restart();
        EscribePdf(r, QDir(tmp.path()).filePath(QStringLiteral("partes.pdf")), &error);
        std::printf("lectura y maquetación: %.0f ms; dibujo y PDF: %.0f ms\n", maquetaMs,
                    t.nsecsElapsed() / 1e6);
    }
    std::printf("filas: %lld (sumas iguales a las de la consulta sola), páginas: %d, PDF: %.1f MB\n",
                crudo.filas, paginas, QFileInfo(pdf).size() / 1048576.0);
    std::printf(
        "consulta sola por la API C de SQLite: %.0f ms; reporte a PDF: %.0f ms (medianas de %d vueltas)\n",
        crudoMs, totalMs, kVueltas);
    std::printf("\"Detallado\" de %d viajes a PDF / consulta sola: %.1fx (meta: 3x o menos)\n", viajes,
                totalMs / crudoMs);
    if (!qEnvironmentVariableIsEmpty("BENCH_GUARDAR_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("BENCH_GUARDAR_PDF"));
    gConexion.Desconectar();

    // The worst cell: a text of 40,000 characters cut to its column, against one of 4,000.
    {
        const double corto = CeldaLarga(4000, tmp.path()), largo = CeldaLarga(40000, tmp.path());
        std::printf(
            "celda de 40.000 caracteres a PDF: %.0f ms; de 4.000: %.0f ms (meta: lineal, 10x o menos; "
            "antes 22 s)\n",
            largo, corto);
    }

    // Peak memory: a process of its own that only renders the report of the larger company.
    if (viajesMemoria > 0) {
        QTemporaryDir grande;
        const QString carpetaGrande = propia ? grande.path() : carpeta;
        if (propia && !GeneraBase(carpetaGrande, base, viajesMemoria)) {
            std::printf("pico de memoria: sin el generador de la base de demostración\n");
            return 0;
        }
        QProcess hijo;
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--carpeta"), carpetaGrande, QStringLiteral("--base"), base,
                    QStringLiteral("--solo-pdf"),
                    QDir(grande.path()).filePath(QStringLiteral("grande.pdf"))});
        hijo.waitForFinished(-1);
        const QStringList salida = QString::fromUtf8(hijo.readAllStandardOutput()).split(QLatin1Char(' '));
        if (hijo.exitCode() != 0 || salida.size() < 2) {
            std::fprintf(stderr, "%s\n", hijo.readAllStandardError().constData());
            return 1;
        }
        std::printf("pico de memoria, \"Detallado\" de %d viajes a PDF (%d páginas): %.0f MB (meta: 250 MB o "
                    "menos)\n",
                    propia ? viajesMemoria : viajes, salida.at(1).trimmed().toInt(),
                    salida.at(0).toDouble() / 1024.0);
    }
    return 0;
}
