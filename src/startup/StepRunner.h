#pragma once

#include "ErrorSistema.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

// The procedures' error model. A procedure is written as a series of steps (callables); a step fails by
// raising ErrorSistema (any other exception is turned into one), and nothing escapes the runner.
//
//   Saltar:   a failing step is passed over and the next one runs.
//   Reportar: the failure goes to ReportaError with the procedure's name; the answer decides:
//             Retry (4) runs the step again, Ignore (5) goes on with the next step, anything else
//             leaves the procedure, which then returns its empty or neutral result.
//
//   StepRunner r = StepRunner::reportando("Cfg");
//   QString valor;
//   if (!r.paso([&] { valor = leer(); })) return {};
//   if (!r.paso([&] { ... })) return {};
class StepRunner
{
public:
    enum class Modo { Saltar, Reportar };

    explicit StepRunner(Modo modo, QString procedimiento = {}, int botones = 18);
    static StepRunner saltando(const QString &procedimiento = {});
    static StepRunner reportando(const QString &procedimiento, int botones = 18);

    // Runs one step. true: the procedure goes on (the step succeeded, was skipped or ignored);
    // false: the procedure must leave (also for every step after it has been left once).
    bool paso(const std::function<void()> &step);
    bool operator()(const std::function<void()> &step) { return paso(step); }

    // Runs the steps in order until one makes the procedure leave; same result as paso for the last.
    bool pasos(std::initializer_list<std::function<void()>> steps);

    // The configuration readers treat Retry like any other leaving answer.
    void setReintentoPermitido(bool permitido) { m_reintentoPermitido = permitido; }

    Modo modo() const { return m_modo; }
    const QString &procedimiento() const { return m_procedimiento; }
    bool abandonado() const { return m_abandonado; } // left by the operator's answer
    bool huboError() const { return m_errores > 0; } // some step failed (also when skipped)
    int errores() const { return m_errores; }
    int ultimaRespuesta() const { return m_ultimaRespuesta; } // 0 when nothing was asked
    const std::optional<ErrorSistema> &ultimoError() const { return m_ultimoError; }

    // Runs `step` and turns whatever it raises into an ErrorSistema; nullopt when it succeeded.
    static std::optional<ErrorSistema> intenta(const std::function<void()> &step);

private:
    Modo m_modo;
    QString m_procedimiento;
    int m_botones;
    bool m_reintentoPermitido = true;
    bool m_abandonado = false;
    int m_errores = 0;
    int m_ultimaRespuesta = 0;
    std::optional<ErrorSistema> m_ultimoError;
};
