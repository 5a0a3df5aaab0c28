// Renders the "Detallado" trip list of demo companies of 20,000 and 100,000 trips to PDF and compares
// it with its bare query, written by hand for SQLite and read through the C API on the same data (row
// count and value checksum equal to what the engine read, so both sides read the same); the two take
// turns round by round. Also: the peak memory of a separate process that renders "Detallado" of the
// larger company to PDF, and the cost of a very long text in a cell (its cut must grow with the text's
// length, not with its square).
// Usage: bench_report [--carpeta DIR] [--rondas N]   (BENCH_DATOS=DIR works as --carpeta)

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EmpresasBench.h"
#include "Globales.h"
#include "MotorReportes.h"
#include "ReportBuilder.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportPdf.h"
#include "ReportQuery.h"
#include "SqliteFunctions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// The bare query of "Detallado", written by hand for SQLite: every trip of type VJ that is not annulled,
// its driver, and its documents that are not annulled with the amounts the list shows, in the list's
// order.
const char *const kConsultaCruda = R"SQL(
SELECT v.IDCOMPROBANTE, v.FECHA, v.CHOFER, ch.NOMBRE, v.VEHICULO, v.DESTINO, c.TC, c.IDCOMPROBANTE, c.CUENTA,
       c.NOMBRE, c.LOCALIDAD, CASE WHEN c.TC = 'RM' THEN c.BL END, CASE WHEN c.TC = 'RM' THEN c.KG END,
       CASE WHEN c.TC NOT IN ('CB', 'CBCT', 'CBFP') AND t.SIGNO <> 0 THEN c.IMPORTE * t.SIGNO END,
       CASE WHEN c.TC IN ('CB', 'CBCT', 'CBFP') THEN c.IMPORTE END
  FROM MV_VIAJES v
  LEFT JOIN MA_CHOFERES ch ON ch.CODIGO = v.CHOFER
  LEFT JOIN MV_CPTE c ON c.TCVIAJE = v.TC AND c.IDVIAJE = v.IDCOMPROBANTE AND c.ANULADA = 0
  LEFT JOIN TA_CPTE t ON t.CODIGO = c.TC
 WHERE v.ANULADA = 0 AND v.TC = 'VJ'
 ORDER BY v.FECHA, v.IDCOMPROBANTE, c.TC, c.IDCOMPROBANTE
)SQL";

int Dos(const char *p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// The bare query through the C API, every column of every row read as the engine must: numbers as
// numbers, texts as texts, the trip's date as a date. The file is opened with the database's own
// collation (an index is read with the collation it was built with).
double Crudo(const QString &archivo, Suma *s)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    SqliteFunctions::Registrar(db);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, kConsultaCruda, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    const int n = sqlite3_column_count(st);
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
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                if (c == 1) {
                    s->letras += QDate(Dos(p) * 100 + Dos(p + 2), Dos(p + 5), Dos(p + 8)).isValid() ? 10 : 0;
                } else {
                    s->letras += QString::fromUtf8(p, sqlite3_column_bytes(st, c)).size();
                }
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

long PicoKb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

} // namespace

// "Detallado" of one company: the engine's read checked against the bare query, then both in rounds.
bool Detallado(const QString &carpeta, const QString &base, int viajes, int rondas, const QString &pdf,
               const QString &formula, bool *ok)
{
    if (!Conecta(carpeta, base))
        return false;
    ReportLayout layout;
    QString error;
    if (!layout.cargar(gMotorReportes.RutaLayout(QStringLiteral("Rutabel_DETALLADO")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    ReportQuery consulta;
    if (!BuildReportQuery(layout, formula, {}, FieldCheckerFor(gConexion), &consulta, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // What the engine's read path gives against the bare query: the same rows and values.
    const QString archivo = apoyo_bench::ArchivoEmpresa(carpeta, base);
    Suma crudo;
    if (Crudo(archivo, &crudo) < 0)
        return false;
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
    const bool iguales = leido && motor == crudo;
    if (!iguales)
        std::fprintf(
            stderr,
            "las sumas no coinciden: C %lld filas %.2f %lld letras; motor %lld filas %.2f %lld letras\n",
            crudo.filas, crudo.numeros, crudo.letras, motor.filas, motor.numeros, motor.letras);

    // Both sides take turns, so that the machine's load weighs on both alike.
    const std::vector<apoyo_bench::Serie> s =
        apoyo_bench::Rondas(rondas, {[&] {
                                         Suma x;
                                         return Crudo(archivo, &x);
                                     },
                                     [&] { return apoyo_bench::Medir([&] { ImprimePdf(pdf, formula); }); }});
    const int paginas = gMotorReportes.UltimasPaginas();
    std::printf("%d viajes: filas %lld (sumas %s), páginas %d, PDF %.1f MB; consulta sola por la API C %s; "
                "reporte a PDF %s\n",
                viajes, crudo.filas, iguales ? "iguales a las de la consulta sola" : "DISTINTAS", paginas,
                QFileInfo(pdf).size() / 1048576.0, qPrintable(s[0].ms()), qPrintable(s[1].ms()));
    *ok &= apoyo_bench::Cifra(QStringLiteral("\"Detallado\" de %1 viajes a PDF / consulta sola").arg(viajes),
                              apoyo_bench::Cociente(s[1], s[0]), 2.5,
                              QStringLiteral("su consulta escrita a mano para SQLite, leída por la API C"),
                              iguales);
    gConexion.Desconectar();
    return true;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    const QString formula = QStringLiteral("{mv_viajes.tc}= 'VJ'");

    // The child of the memory figure: one report to PDF, nothing else, then its peak.
    if (args.contains(QStringLiteral("--solo-pdf"))) {
        const QString carpeta = args.value(args.indexOf(QStringLiteral("--carpeta")) + 1);
        const QString base = args.value(args.indexOf(QStringLiteral("--base")) + 1);
        if (!Conecta(carpeta, base) ||
            !ImprimePdf(args.value(args.indexOf(QStringLiteral("--solo-pdf")) + 1), formula))
            return 1;
        std::printf("%ld %d\n", PicoKb(), gMotorReportes.UltimasPaginas());
        gConexion.Desconectar();
        return 0;
    }

    const int rondas = apoyo_bench::RondasPedidas(args, 7);
    QTemporaryDir tmp;
    const QString carpeta = apoyo_bench::CarpetaEmpresas(args, tmp);
    // The pages are drawn by one thread per processor this process may use.
    std::printf("\"Detallado\" a PDF (%d rondas alternadas, %d procesadores), carga %s\n", rondas,
                QThread::idealThreadCount(), qPrintable(apoyo_bench::Carga()));
    bool ok = true;
    const QString pdf = QDir(tmp.path()).filePath(QStringLiteral("detallado.pdf"));
    for (int viajes : {20000, 100000}) {
        const QString base = apoyo_bench::Empresa(carpeta, viajes);
        if (base.isEmpty() || !Detallado(carpeta, base, viajes, rondas, pdf, formula, &ok))
            return 1;
    }
    if (!qEnvironmentVariableIsEmpty("BENCH_GUARDAR_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("BENCH_GUARDAR_PDF"));

    // The worst cell: a text of 40,000 characters cut to its column, against one of 4,000.
    {
        const double corto = CeldaLarga(4000, tmp.path()), largo = CeldaLarga(40000, tmp.path());
        std::printf(
            "celda de 40.000 caracteres a PDF: %.0f ms; de 4.000: %.0f ms (meta: lineal, 10x o menos; "
            "antes 22 s)\n",
            largo, corto);
    }

    // Peak memory: a process of its own that only renders the report of the larger company.
    QProcess hijo;
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--carpeta"), carpeta, QStringLiteral("--base"), QStringLiteral("V100000"),
                QStringLiteral("--solo-pdf"), QDir(tmp.path()).filePath(QStringLiteral("grande.pdf"))});
    hijo.waitForFinished(-1);
    const QStringList salida = QString::fromUtf8(hijo.readAllStandardOutput()).split(QLatin1Char(' '));
    if (hijo.exitCode() != 0 || salida.size() < 2) {
        std::fprintf(stderr, "%s\n", hijo.readAllStandardError().constData());
        return 1;
    }
    std::printf("pico de memoria, \"Detallado\" de 100000 viajes a PDF (%d páginas): %.0f MB (meta: 250 MB o "
                "menos)\n",
                salida.at(1).trimmed().toInt(), salida.at(0).toDouble() / 1024.0);
    return ok ? 0 : 1;
}
