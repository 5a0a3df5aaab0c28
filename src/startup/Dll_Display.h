#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

class Lbf_CtrlDisplay;

// Owner of the "Procesando Datos" notice window. The window is created on first use and released
// by CartelCerrar; a task polls CartelMostrar to learn whether the operator pressed Cancel.
class Dll_Display
{
public:
    Dll_Display() = default;
    ~Dll_Display();
    Dll_Display(const Dll_Display &) = delete;
    Dll_Display &operator=(const Dll_Display &) = delete;

    // Caption, Cancel button only when allowed; shows the window without blocking. Never fails.
    void CartelInicio(const QString &Titulo, bool PermiteCancelar);

    // Puts each given line (a Null value clears it, a line not given keeps its text), repaints,
    // sets `Cancelado` when Cancel has been pressed since CartelInicio, then yields once to the
    // event loop, so a press handled there is reported by the next call.
    void CartelMostrar(bool &Cancelado, const std::optional<QVariant> &Linea1 = std::nullopt,
                       const std::optional<QVariant> &Linea2 = std::nullopt,
                       const std::optional<QVariant> &Linea3 = std::nullopt);

    // Hides and releases the window; the next use creates a fresh one. Never fails.
    void CartelCerrar();

    // Keeps the window above all others (true) or not.
    void setSiempre_Visible(bool vNewValue);

    // The current window, if any (for tests and for placing it).
    Lbf_CtrlDisplay *ventana() const;

private:
    Lbf_CtrlDisplay *Cartel();
    static QString SinNulo(const QVariant &v);

    QPointer<Lbf_CtrlDisplay> m_ventana;
};

// The process-wide notice window owner.
extern Dll_Display gCartel;
