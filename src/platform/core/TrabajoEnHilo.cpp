#include "TrabajoEnHilo.h"

#include <QCoreApplication>

// The end of the job is told twice: m_terminado, set before anything else is told, and a quit posted
// to m_espera. Espera enters the loop only while m_terminado is false, and a posted quit waits in the
// queue until a loop takes it: a job that ends before the loop starts leaves its quit for that loop,
// and one that ended before Espera was called keeps it from being entered at all. Either way the wait
// cannot miss the end, and the join after it is never long.
TrabajoEnHilo::TrabajoEnHilo(std::function<void()> trabajo)
{
    if (QCoreApplication::instance())
        m_espera.emplace();
    m_hilo = std::thread([this, trabajo = std::move(trabajo)] {
        try {
            trabajo();
        } catch (...) {
            m_error = std::current_exception();
        }
        m_terminado = true;
        if (m_espera)
            QMetaObject::invokeMethod(&*m_espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
}

TrabajoEnHilo::~TrabajoEnHilo()
{
    if (m_hilo.joinable())
        m_hilo.join();
}

void TrabajoEnHilo::Espera()
{
    if (m_espera && !m_terminado.load())
        m_espera->exec();
    if (m_hilo.joinable())
        m_hilo.join();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}
