// The list lookup window on article lists of 10,000 and 100,000 rows, as the operator meets it: the
// first paint, a key typed right after the window shows (its row is the last one read), keys typed at
// moments while the rest of the rows arrive, the time until the first key's row is chosen, the worst
// key once the list is read, and the worst key of the last row's code typed into the code box (while
// the rows arrive and once they are read). The searched row is the last one the database gives and
// the last one of the list once it has sorted itself by code, so every search before it is read has to
// follow the rows to the end.
//
// Baseline: the SQLite C API reading the same rows of the same view (each value turned into text)
// and picking, among those whose description begins with the typed letter, the one with the lowest
// code: the row the window must choose. Both must find the same article.
//
// Rounds alternate between the two sizes; each figure is the median of the rounds, with the quartiles
// in brackets, and a growth from 10,000 to 100,000 rows is the quotient of the two in each round. Goals: a
// key at any moment after the window shows at most 100 ms at 100,000 rows; the worst key once the list is
// read, and the worst key of the code (its search, move and repaint), typed while the rows arrive and
// once they are read, each at most 1.5 times as long at 100,000 rows as at 10,000; the first paint at
// most 4 times as long.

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
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace
{

constexpr int kRondas = 7;
// When keys are typed while the rows arrive, in milliseconds after the first one: closer together at
// first, so that a short list gets some too.
int MomentoDeTecla(int i)
{
    return 10 * i + 5 * i * i;
}
const char *const kConsulta = "SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM VT_MA_ARTICULOS";
const char *const kBuscado = "ZZ ULTIMO ARTICULO";

// Notes when a widget has painted.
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

QString Codigo(int codigo)
{
    return QStringLiteral("ART%1").arg(codigo, 6, 10, QLatin1Char('0'));
}

// Articles with codes out of order (the list sorts itself by code); the last row stored has the
// highest code and the only description that begins with "Z".
bool CargaArticulos(const QString &archivo, int filas)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, STOCK) VALUES (?, ?, ?, ?)", -1,
        &st, nullptr);
    for (int i = 0; i < filas; ++i) {
        const bool ultimo = i == filas - 1;
        // 7919 is prime to 9,999 and 99,999: the other codes are a shuffle of 0 .. filas - 2.
        const int codigo = ultimo ? filas - 1 : int((qint64(i) * 7919) % (filas - 1));
        const QByteArray id = Codigo(codigo).toUtf8();
        const QByteArray desc =
            ultimo ? QByteArray(kBuscado) : QStringLiteral("ARTICULO NUMERO %1 DE PRUEBA").arg(i).toUtf8();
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

// The baseline: every row of the view through the C API, each value as text, and the lowest code
// among the descriptions that begin with `letra` (without regard to case).
QString PrimeraPorApiC(const QString &archivo, char letra, double *ms)
{
    QElapsedTimer reloj;
    reloj.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kConsulta, -1, &st, nullptr);
    QString mejor;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QString celdas[4];
        for (int c = 0; c < 4; ++c)
            celdas[c] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        if (celdas[1].startsWith(QLatin1Char(letra), Qt::CaseInsensitive) &&
            (mejor.isEmpty() || QString::compare(celdas[0], mejor, Qt::CaseInsensitive) < 0))
            mejor = celdas[0];
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    *ms = reloj.nsecsElapsed() / 1e6;
    return mejor;
}

struct Base {
    int filas = 0;
    QTemporaryDir dir;
};

bool Conecta(const Base &b)
{
    gConexion.Desconectar();
    gConexion.setServidorBase(QStringLiteral("sqlite:") + b.dir.path());
    gConexion.setBaseDatos(QStringLiteral("BENCH"));
    return gConexion.ConectarBase();
}

void Tecla(QWidget *w, int tecla, const QString &texto)
{
    QKeyEvent pulsa(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &pulsa);
    QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &suelta);
}

// Milliseconds from a key to the repaint it causes (the search box always repaints its new text; a
// row chosen repaints with it).
double TeclaHastaPintar(QLineEdit *caja, Pintado &pintado, int tecla, const QString &texto)
{
    pintado.pintado = false;
    QElapsedTimer t;
    t.start();
    Tecla(caja, tecla, texto);
    while (!pintado.pintado)
        QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

// Milliseconds of a key's own work: the search, the move of the chosen row, and the repaint of the
// box and, when the row moved, of the rows the list shows; the event loop (and with it the reading of
// more rows) does not run meanwhile.
double TeclaSinEspera(Lib_FrmCons3 &w, QLineEdit *caja, const QChar &letra)
{
    // What the rows read before it left to paint is painted first: it is not the key's.
    w.repaint();
    const int antes = w.FilaSeleccionada();
    QElapsedTimer t;
    t.start();
    Tecla(caja,
          letra.isDigit() ? Qt::Key_0 + letra.digitValue() : Qt::Key_A + (letra.toUpper().unicode() - 'A'),
          QString(letra));
    caja->repaint();
    if (w.FilaSeleccionada() != antes)
        w.ListView1->viewport()->repaint();
    return t.nsecsElapsed() / 1e6;
}

struct Ronda {
    double primeraPintada = 0;
    double primeraTecla = 0;      // right after the window shows
    double peorTeclaCargando = 0; // keys while the rows arrive
    int teclasCargando = 0;
    double hastaLaFila = 0; // from the first key until its row is the chosen one
    double peorTeclaLeida = 0;
    // The code of the last row typed into the code box, key by key: while the rows arrive (right after
    // the first paint) and once the list is read.
    double peorCodigoLlegando = 0;
    int teclasCodigoLlegando = 0; // of its keys, those typed before the list was complete
    int filasCodigoLlegando = 0;  // rows in the list at the last of them
    double peorCodigoLeida = 0;
    double peorCodigo = 0;      // of all its keys
    bool codigoAlFinal = false; // and its row chosen, the last one of the list
    double apiC = 0;
    bool mismaFila = false;
    int filas = 0;
};

Ronda UnaRonda(const Base &b)
{
    Ronda r;
    QString codigoApi;
    codigoApi = PrimeraPorApiC(apoyo_bench::ArchivoBench(b.dir), 'z', &r.apiC);
    if (!Conecta(b))
        return r;
    QElapsedTimer reloj;
    reloj.start();
    Lib_FrmCons3 w;
    w.SQL = kConsulta;
    w.OrdenarPorLwv = true;
    w.MuestraStock = "SI";
    Pintado lista, caja;
    w.ListView1->viewport()->installEventFilter(&lista);
    w.show();
    while (!lista.pintado)
        QApplication::processEvents();
    r.primeraPintada = reloj.nsecsElapsed() / 1e6;

    QLineEdit *descripcion = w.CmbSearch(1);
    descripcion->installEventFilter(&caja);
    QElapsedTimer desdeLaTecla;
    desdeLaTecla.start();
    r.primeraTecla = TeclaHastaPintar(descripcion, caja, Qt::Key_Z, "z");
    const auto enLaFila = [&] {
        return w.Modelo()->Celda(w.FilaSeleccionada(), 1) == QLatin1String(kBuscado);
    };
    // More keys while the rest arrives: the text goes "zz", "z", "zz"... so that every key searches.
    bool doble = false;
    while (!w.ListaCompleta()) {
        QApplication::processEvents();
        if (r.hastaLaFila == 0 && enLaFila())
            r.hastaLaFila = desdeLaTecla.nsecsElapsed() / 1e6;
        if (desdeLaTecla.elapsed() >= MomentoDeTecla(r.teclasCargando + 1) && !w.ListaCompleta()) {
            const double ms = doble ? TeclaHastaPintar(descripcion, caja, Qt::Key_Backspace, QString())
                                    : TeclaHastaPintar(descripcion, caja, Qt::Key_Z, "z");
            doble = !doble;
            r.peorTeclaCargando = std::max(r.peorTeclaCargando, ms);
            ++r.teclasCargando;
        }
    }
    if (r.hastaLaFila == 0 && enLaFila())
        r.hastaLaFila = desdeLaTecla.nsecsElapsed() / 1e6;
    while (!w.Modelo()->IndicesListos())
        QApplication::processEvents(QEventLoop::AllEvents, 1);

    // Once the list is read: the row is the last of the list; each key searches it again.
    descripcion->clear();
    QApplication::processEvents();
    const struct {
        int tecla;
        const char *texto;
    } teclas[] = {{Qt::Key_Z, "z"}, {Qt::Key_Z, "z"},        {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""},
                  {Qt::Key_A, "a"}, {Qt::Key_Backspace, ""}, {Qt::Key_Z, "z"}};
    for (const auto &t : teclas)
        r.peorTeclaLeida = std::max(
            r.peorTeclaLeida, TeclaHastaPintar(descripcion, caja, t.tecla, QString::fromLatin1(t.texto)));
    r.filas = w.Modelo()->rowCount();
    const int elegida = w.FilaSeleccionada();
    r.mismaFila = elegida == r.filas - 1 && w.Modelo()->Celda(elegida, 0) == codigoApi &&
                  codigoApi == Codigo(b.filas - 1);

    return r;
}

// The code of the last row typed into the code box of a window of its own, a key every 15 ms from the
// moment it shows (while its rows arrive and wait for their order: the search answers with the row
// that order puts first), and again once the list is read: each key takes the chosen row further down
// the list sorted by code, the last one to its end. The worst key of both.
void TeclasDelCodigo(const Base &b, Ronda &r)
{
    if (!Conecta(b))
        return;
    Lib_FrmCons3 w;
    w.SQL = kConsulta;
    w.OrdenarPorLwv = true;
    w.MuestraStock = "SI";
    Pintado lista;
    w.ListView1->viewport()->installEventFilter(&lista);
    w.show();
    while (!lista.pintado)
        QApplication::processEvents();
    QLineEdit *codigo = w.CmbSearch(0);
    const QString texto = Codigo(b.filas - 1);
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < texto.size(); ++i) {
        while (reloj.elapsed() < 15 * i)
            QApplication::processEvents();
        const bool llegando = !w.ListaCompleta();
        const int filas = w.Modelo()->rowCount();
        const double ms = TeclaSinEspera(w, codigo, texto[i]);
        if (llegando) {
            r.peorCodigoLlegando = std::max(r.peorCodigoLlegando, ms);
            ++r.teclasCodigoLlegando;
            r.filasCodigoLlegando = filas;
        } else {
            r.peorCodigoLeida = std::max(r.peorCodigoLeida, ms);
        }
    }
    while (!w.ListaCompleta() || !w.Modelo()->IndicesListos())
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    const bool mientras = w.FilaSeleccionada() == w.Modelo()->rowCount() - 1;
    codigo->clear();
    QApplication::processEvents();
    for (const QChar &letra : texto)
        r.peorCodigoLeida = std::max(r.peorCodigoLeida, TeclaSinEspera(w, codigo, letra));
    r.peorCodigo = std::max(r.peorCodigoLlegando, r.peorCodigoLeida);
    r.codigoAlFinal = mientras && w.FilaSeleccionada() == w.Modelo()->rowCount() - 1 &&
                      w.Modelo()->Celda(w.FilaSeleccionada(), 0) == texto;
}

// One measure of every round, for one size of list.
apoyo_bench::Serie DeRondas(const std::vector<Ronda> &rondas, double Ronda::*campo)
{
    apoyo_bench::Serie s;
    for (const Ronda &r : rondas)
        s.v.push_back(r.*campo);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir programa;
    qputenv("SUITE_PROGRAM_DIR", programa.path().toUtf8());

    Base chica, grande;
    chica.filas = 10000;
    grande.filas = 100000;
    for (Base *b : {&chica, &grande}) {
        const QString archivo = apoyo_bench::ArchivoBench(b->dir);
        QString error;
        if (!EsquemaBase::CrearBase(archivo, EsquemaBase::CarpetaEsquemas() + QStringLiteral("/schema.sql"),
                                    &error) ||
            !CargaArticulos(archivo, b->filas)) {
            std::fprintf(stderr, "No se pudo preparar la base: %s\n", qPrintable(error));
            return 1;
        }
    }
    std::printf("lista de 10.000 y de 100.000 filas, %d rondas alternadas, %d procesadores, carga %s\n",
                kRondas, QThread::idealThreadCount(), qPrintable(apoyo_bench::Carga()));
    std::vector<Ronda> rondasChica, rondasGrande;
    bool mismaFila = true;
    for (int i = 0; i < kRondas; ++i) {
        for (Base *b : {&chica, &grande}) {
            Ronda r = UnaRonda(*b);
            TeclasDelCodigo(*b, r);
            mismaFila = mismaFila && r.mismaFila && r.filas == b->filas && r.codigoAlFinal;
            (b == &chica ? rondasChica : rondasGrande).push_back(r);
        }
    }
    gConexion.Desconectar();
    struct rusage uso {
    };
    getrusage(RUSAGE_SELF, &uso);

    const auto ver = [&](const char *que, double Ronda::*campo) {
        const apoyo_bench::Serie c = DeRondas(rondasChica, campo), g = DeRondas(rondasGrande, campo);
        std::printf("%s: %s y %s\n", que, qPrintable(c.ms()), qPrintable(g.ms()));
        return std::pair{c, g};
    };
    const QString fila =
        QStringLiteral("la misma fila que la API C (%1, la última de la lista) en cada ronda")
            .arg(Codigo(grande.filas - 1));
    std::printf("%s: %s\n", qPrintable(fila), mismaFila ? "sí" : "NO");
    const QString sinBase = QStringLiteral("ninguna, es un tiempo de espera del operador");
    const QString chica10 = QStringLiteral("la misma medida con 10.000 filas, en la misma ronda");
    bool ok = mismaFila;
    const auto [pc, pg] = ver("primera pintada", &Ronda::primeraPintada);
    ok &= apoyo_bench::Cifra(QStringLiteral("primera pintada, 100.000 filas / 10.000"),
                             apoyo_bench::Cociente(pg, pc), 4.0, chica10);
    const auto [fc, fg] =
        ver("primera tecla apenas se muestra la ventana, su fila sin leer", &Ronda::primeraTecla);
    ok &= apoyo_bench::CifraMs(QStringLiteral("primera tecla apenas se muestra la ventana, 100.000 filas"),
                               fg, 100, sinBase, mismaFila);
    const auto [cc, cg] = ver("peor tecla mientras llegan las filas", &Ronda::peorTeclaCargando);
    std::printf("(%d y %d teclas por ronda)\n", rondasChica[0].teclasCargando,
                rondasGrande[0].teclasCargando);
    ok &= apoyo_bench::CifraMs(QStringLiteral("peor tecla mientras llegan las filas, 100.000 filas"), cg, 100,
                               sinBase, mismaFila);
    const auto [hc, hg] = ver("de la primera tecla a su fila elegida (leídas y ordenadas las demás filas)",
                              &Ronda::hastaLaFila);
    const auto [ac, ag] = ver("base: la API C lee las mismas filas y elige esa fila", &Ronda::apiC);
    std::printf("la ventana tarda %s y %s lo de la API C (informativo)\n",
                qPrintable(apoyo_bench::Cociente(hc, ac).veces()),
                qPrintable(apoyo_bench::Cociente(hg, ag).veces()));
    const auto [lc, lg] = ver("peor tecla con la lista leída", &Ronda::peorTeclaLeida);
    ok &= apoyo_bench::Cifra(QStringLiteral("peor tecla con la lista leída, 100.000 filas / 10.000"),
                             apoyo_bench::Cociente(lg, lc), 1.5, chica10, mismaFila);
    // A list of 10,000 rows is read before most of the code is typed (its keys that move the chosen
    // row come once it is read): the worst key at 100,000 rows while they arrive is set against the
    // worst of the code at 10,000, whenever it was typed.
    const auto [oc, og] = ver("peor tecla del código de la última fila, tecleado apenas se pinta la ventana, "
                              "mientras llegan las filas (buscar, mover y repintar)",
                              &Ronda::peorCodigoLlegando);
    const auto mediana = [](const std::vector<Ronda> &rondas, int Ronda::*campo) {
        std::vector<int> v;
        for (const Ronda &r : rondas)
            v.push_back(r.*campo);
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    std::printf(
        "(%d y %d de sus 9 teclas con la lista incompleta; en la última de ellas, %d y %d filas en la "
        "lista)\n",
        mediana(rondasChica, &Ronda::teclasCodigoLlegando),
        mediana(rondasGrande, &Ronda::teclasCodigoLlegando),
        mediana(rondasChica, &Ronda::filasCodigoLlegando),
        mediana(rondasGrande, &Ronda::filasCodigoLlegando));
    const auto [dc, dg] = ver("peor tecla del código de la última fila con la lista leída (buscar, mover y "
                              "repintar)",
                              &Ronda::peorCodigoLeida);
    const auto [tc, tg] = ver("peor tecla del código de la última fila, de todas", &Ronda::peorCodigo);
    ok &= apoyo_bench::Cifra(
        QStringLiteral("peor tecla del código que lleva al final de la lista, mientras "
                       "llegan las 100.000 filas / la peor con 10.000"),
        apoyo_bench::Cociente(og, tc), 1.5,
        QStringLiteral("la peor tecla del mismo código con 10.000 filas, en la misma ronda"), mismaFila);
    ok &= apoyo_bench::Cifra(
        QStringLiteral("peor tecla del código que lleva al final de la lista, con la lista "
                       "leída, 100.000 filas / 10.000"),
        apoyo_bench::Cociente(dg, dc), 1.5, chica10, mismaFila);
    std::printf("pico de memoria: %.0f MB (meta: los 99 MB medidos antes o menos)\n", uso.ru_maxrss / 1024.0);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
