#include "TrabajoEnHilo.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

// The wait on a worker thread: it never misses the job's end, however early that comes, and the
// caller's events keep flowing while it waits.

namespace
{

// The job ends, and tells so, before the wait begins: the wait returns at once with the job's work
// done, and it does not take the next event loop of the caller for its own.
TEST(TrabajoEnHilo, UnTrabajoQueTerminaAntesDeLaEsperaNoLaDetiene)
{
    int valor = 0;
    TrabajoEnHilo trabajo([&] { valor = 7; });
    // No event is taken meanwhile: the job's end is told before anything waits for it.
    while (!trabajo.Terminado())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    trabajo.Espera();
    EXPECT_EQ(valor, 7);

    // A loop of the caller's afterwards ends when its own time says, not at the job's old news.
    QEventLoop otro;
    bool vencido = false;
    QTimer::singleShot(50, &otro, [&] {
        vencido = true;
        otro.quit();
    });
    otro.exec();
    EXPECT_TRUE(vencido);
}

// The end may come at any moment between the start and the loop: many jobs that end at once each give
// their own result, and none leaves the wait stuck.
TEST(TrabajoEnHilo, MuchosTrabajosBrevesDevuelvenCadaUnoSuResultado)
{
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(EnHiloSinBloquear([i] { return i * 3; }), i * 3);
}

// A job that ends while the caller's events flow: the caller's timer runs during the wait (here it is
// what lets the job finish), and the wait returns with the job's result.
TEST(TrabajoEnHilo, LosEventosDelQueEsperaSiguenMientrasTanto)
{
    std::atomic<bool> senal{false};
    int vueltas = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (++vueltas == 5)
            senal = true;
    });
    reloj.start(5);
    const bool vioLaSenal = EnHiloSinBloquear([&] {
        // Bounded, so that a wait that stopped the events fails here instead of hanging.
        for (int i = 0; i < 2000 && !senal.load(); ++i)
            QThread::msleep(5);
        return senal.load();
    });
    EXPECT_TRUE(vioLaSenal);
    EXPECT_GE(vueltas, 5);
}

// What the job raises is raised again on the caller's thread, where it can be caught.
TEST(TrabajoEnHilo, LoQueElTrabajoLanzaLlegaAlQueEspera)
{
    EXPECT_THROW(EnHiloSinBloquear([]() -> int { throw std::runtime_error("falla del trabajo"); }),
                 std::runtime_error);
    // The helper works again afterwards.
    EXPECT_EQ(EnHiloSinBloquear([] { return 1; }), 1);
}

} // namespace
