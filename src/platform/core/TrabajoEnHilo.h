#pragma once

#include <QEventLoop>

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

// A job that must not freeze the window (a mail send, an FTP request) runs on a thread of its own
// while the thread that asked for it waits with its events flowing: windows repaint, timers fire, a
// "Cancelar" button can be pressed. The job touches no widget; whatever it reports to the window goes
// through a queued call or a value the caller's timer reads.
//
//   const ResultadoEnvio r = EnHiloSinBloquear([&] { return EnviaCorreo(...); });
//
// TrabajoEnHilo is the same in two steps, for a caller (or a test) that does something between the
// start and the wait.
class TrabajoEnHilo
{
public:
    // Starts `trabajo` at once.
    explicit TrabajoEnHilo(std::function<void()> trabajo);
    // Waits for the job (without events) when nobody did.
    ~TrabajoEnHilo();
    TrabajoEnHilo(const TrabajoEnHilo &) = delete;
    TrabajoEnHilo &operator=(const TrabajoEnHilo &) = delete;

    // The job has returned or thrown.
    bool Terminado() const { return m_terminado.load(); }
    // Returns once the job has ended, this thread's events flowing meanwhile; raises again here what
    // the job raised. Called on the thread that made the object.
    void Espera();

private:
    std::atomic<bool> m_terminado{false};
    std::exception_ptr m_error;
    // None in a process without an application object, which has no events to keep flowing.
    std::optional<QEventLoop> m_espera;
    std::thread m_hilo;
};

// Runs `trabajo` on a thread of its own and returns its result, this thread's events flowing meanwhile.
template <class Trabajo> std::invoke_result_t<Trabajo &> EnHiloSinBloquear(Trabajo &&trabajo)
{
    using Resultado = std::invoke_result_t<Trabajo &>;
    if constexpr (std::is_void_v<Resultado>) {
        TrabajoEnHilo(std::function<void()>([&] { trabajo(); })).Espera();
    } else {
        std::optional<Resultado> resultado;
        TrabajoEnHilo(std::function<void()>([&] { resultado.emplace(trabajo()); })).Espera();
        return std::move(*resultado);
    }
}
