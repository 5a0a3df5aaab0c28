// Opens the list lookup window on 100,000 article rows and types a three-character search.
// Prints the time to the list's first paint and the time of each keystroke (search, selection and
// repaint). Goals: first paint under 300 ms, a keystroke under 16 ms.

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
#include <cstdio>

namespace {
constexpr int kFilas = 100000;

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

bool PreparaBase(const QTemporaryDir &dir)
{
    QString error;
    if (!EsquemaBase::CrearBase(dir.filePath("BENCH.sqlite"), EsquemaBase::CarpetaEsquemas() + "/schema.sql",
                                &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        return false;
    }
    gConexion.setServidorBase("sqlite:" + dir.path());
    gConexion.setBaseDatos("BENCH");
    if (!gConexion.ConectarBase(false, 3, QString(), true, false)) {
        std::fprintf(stderr, "no connection\n");
        return false;
    }
    gConexion.Ejecutar("BEGIN TRANSACTION");
    const QString sql = "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, STOCK) VALUES (?, ?, ?, ?)";
    for (int i = 0; i < kFilas; ++i) {
        // Codes out of order, so that the list's own sort has work to do.
        gConexion.Ejecutar(sql, nullptr,
                           {QString("ART%1").arg((i * 7919) % kFilas, 6, 10, QLatin1Char('0')),
                            QString("ARTICULO NUMERO %1 DE PRUEBA").arg(kFilas - i), i % 7, i % 11});
    }
    return gConexion.Ejecutar("COMMIT");
}

void Tecla(QWidget *w, QChar c)
{
    QKeyEvent pulsa(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &pulsa);
    QKeyEvent suelta(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &suelta);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("SUITE_PROGRAM_DIR", dir.path().toUtf8());
    if (!PreparaBase(dir))
        return 1;

    QElapsedTimer reloj;
    reloj.start();
    {
        Lib_FrmCons3 w;
        w.SQL = "SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM VT_MA_ARTICULOS";
        w.OrdenarPorLwv = true;
        w.MuestraStock = "SI";
        Pintado pintado;
        w.ListView1->viewport()->installEventFilter(&pintado);
        w.show();
        while (!pintado.pintado)
            QApplication::processEvents();
        const qint64 primera = reloj.elapsed();
        std::printf("rows: %d\nfirst paint: %lld ms (goal < 300)\n", w.Modelo()->rowCount(), primera);

        // A search on the last rows in sort order: the scan goes through the whole list.
        QLineEdit *caja = w.CmbSearch(1);
        caja->setFocus();
        double peor = 0;
        for (QChar c : QString("art")) {
            pintado.pintado = false;
            QElapsedTimer t;
            t.start();
            Tecla(caja, c);
            while (!pintado.pintado)
                QApplication::processEvents();
            const double ms = t.nsecsElapsed() / 1e6;
            peor = qMax(peor, ms);
            std::printf("keystroke '%c': %.2f ms\n", c.toLatin1(), ms);
        }
        for (QChar c : QString("zzz")) {
            QElapsedTimer t;
            t.start();
            Tecla(caja, c);
            QApplication::processEvents();
            const double ms = t.nsecsElapsed() / 1e6;
            peor = qMax(peor, ms);
            std::printf("keystroke '%c' (no match): %.2f ms\n", c.toLatin1(), ms);
        }
        std::printf("worst keystroke: %.2f ms (goal < 16)\n", peor);
    }
    std::fflush(stdout);
    gConexion.Desconectar();
    return 0;
}
