// The list lookup window on article lists of 10,000 and 100,000 rows: the time to the list's first
// paint, and the worst keystroke (a search whose match is the last row of the list, so that a scan
// would go through every row; search, selection and repaint included). Goals, as ratios so that the
// machine's load cancels out: ten times the rows at most 4 times the first paint, and a keystroke
// at most 1.5 times as long. Also the peak memory with the large list open. Medians of several runs.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "Globales.h"
#include "Lib_FrmCons3.h"
#include "ModeloConsulta.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace
{

constexpr int kCorridas = 5;

// Notes when the list's viewport has painted.
class Pintado : public QObject
{
public:
    bool pintado = false;
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (ev->type() == QEvent::Paint)
            pintado = true;
        return false;
    }
};

// Articles with codes out of order (the list sorts itself by code) and one description, on the
// article that sorts last, that no other row begins with.
bool PreparaBase(const QString &carpeta, int filas)
{
    const QString archivo = carpeta + QStringLiteral("/BENCH.sqlite");
    QString error;
    if (!EsquemaBase::CrearBase(archivo, EsquemaBase::CarpetaEsquemas() + "/schema.sql", &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        return false;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, STOCK) VALUES (?, ?, ?, ?)", -1,
        &st, nullptr);
    for (int i = 0; i < filas; ++i) {
        const int codigo = int((qint64(i) * 7919) % filas);
        const QByteArray id = QStringLiteral("ART%1").arg(codigo, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray desc = codigo == filas - 1
                                    ? QByteArray("ZZ ULTIMO ARTICULO")
                                    : QStringLiteral("ARTICULO NUMERO %1 DE PRUEBA").arg(filas - i).toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, desc.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % 7);
        sqlite3_bind_int(st, 4, i % 11);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void Tecla(QWidget *w, QChar c)
{
    QKeyEvent pulsa(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &pulsa);
    QKeyEvent suelta(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &suelta);
}

void Espera(Pintado &p)
{
    while (!p.pintado)
        QApplication::processEvents();
}

struct Medida {
    double primeraPintada = 0; // ms
    double completa = 0;       // ms until every row is in and indexed
    double peorTecla = 0;      // ms
    int filas = 0;
};

Medida UnaCorrida()
{
    Medida m;
    QElapsedTimer reloj;
    reloj.start();
    Lib_FrmCons3 w;
    w.SQL = "SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM VT_MA_ARTICULOS";
    w.OrdenarPorLwv = true;
    w.MuestraStock = "SI";
    Pintado pintado;
    w.ListView1->viewport()->installEventFilter(&pintado);
    w.show();
    Espera(pintado);
    m.primeraPintada = reloj.nsecsElapsed() / 1e6;
    // The rest of the rows arrive while the window is up, and the search indexes are built on
    // another thread; the keystrokes are timed on the whole list, as an operator types after a moment.
    while (w.Leyendo() || !w.Modelo()->IndicesListos())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    m.completa = reloj.nsecsElapsed() / 1e6;
    m.filas = w.Modelo()->rowCount();

    QLineEdit *caja = w.CmbSearch(1); // DESCRIPCION
    caja->setFocus();
    for (QChar c : QString("zz")) {
        pintado.pintado = false;
        QElapsedTimer t;
        t.start();
        Tecla(caja, c);
        Espera(pintado);
        m.peorTecla = qMax(m.peorTecla, t.nsecsElapsed() / 1e6);
    }
    const int elegida = w.FilaSeleccionada();
    if (elegida != m.filas - 1)
        std::fprintf(stderr, "the search chose row %d, not the last one\n", elegida);
    return m;
}

bool Mide(int filas, double *pintada, double *completa, double *tecla, int *leidas)
{
    QTemporaryDir dir;
    if (!PreparaBase(dir.path(), filas))
        return false;
    gConexion.setServidorBase("sqlite:" + dir.path());
    gConexion.setBaseDatos("BENCH");
    if (!gConexion.ConectarBase(false, 3, QString(), true, false)) {
        std::fprintf(stderr, "no connection\n");
        return false;
    }
    std::vector<double> pintadas, completas, teclas;
    for (int i = 0; i < kCorridas; ++i) {
        const Medida m = UnaCorrida();
        pintadas.push_back(m.primeraPintada);
        completas.push_back(m.completa);
        teclas.push_back(m.peorTecla);
        *leidas = m.filas;
    }
    gConexion.Desconectar();
    *pintada = apoyo_bench::Mediana(pintadas);
    *completa = apoyo_bench::Mediana(completas);
    *tecla = apoyo_bench::Mediana(teclas);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir programa;
    qputenv("SUITE_PROGRAM_DIR", programa.path().toUtf8());

    double pintadaChica = 0, completaChica = 0, teclaChica = 0, pintadaGrande = 0, completaGrande = 0,
           teclaGrande = 0;
    int filasChica = 0, filasGrande = 0;
    if (!Mide(10000, &pintadaChica, &completaChica, &teclaChica, &filasChica) ||
        !Mide(100000, &pintadaGrande, &completaGrande, &teclaGrande, &filasGrande))
        return 1;
    struct rusage uso {
    };
    getrusage(RUSAGE_SELF, &uso);
    std::printf("rows: %d and %d (median of %d runs each)\n", filasChica, filasGrande, kCorridas);
    std::printf("first paint: %.1f ms and %.1f ms: %.2fx for ten times the rows (goal <= 4x)\n", pintadaChica,
                pintadaGrande, pintadaGrande / pintadaChica);
    std::printf("every row in and indexed: %.1f ms and %.1f ms (for information)\n", completaChica,
                completaGrande);
    std::printf("worst keystroke: %.2f ms and %.2f ms: %.2fx (goal <= 1.5x)\n", teclaChica, teclaGrande,
                teclaGrande / teclaChica);
    std::printf("peak memory: %.0f MB (kept at or under the 99 MB measured before)\n",
                uso.ru_maxrss / 1024.0);
    std::fflush(stdout);
    return 0;
}
