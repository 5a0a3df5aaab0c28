#include "Dll_Display.h"

#include "Lbf_CtrlDisplay.h"

Dll_Display gCartel;

Dll_Display::~Dll_Display() = default;
void Dll_Display::CartelInicio(const QString &, bool) {}
void Dll_Display::CartelMostrar(bool &Cancelado, const std::optional<QVariant> &,
                                const std::optional<QVariant> &, const std::optional<QVariant> &)
{
    Cancelado = false;
}
void Dll_Display::CartelCerrar() {}
void Dll_Display::setSiempre_Visible(bool) {}
Lbf_CtrlDisplay *Dll_Display::Cartel() { return nullptr; }
QString Dll_Display::SinNulo(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
