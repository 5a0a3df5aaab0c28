#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Every window opens whole on its screen: sized and placed from the screen's available area (the
// screen less its panels and docks), so that on a laptop's 1366x768 no row of buttons is left below
// the edge. The application object fits each window as it is shown; a window that changes its own
// size while it is up (the composer between its layouts) fits itself again.

// The room the window manager's frame takes around a window's client area: the frame's own once the
// window is up, else a title bar and borders as the usual desktops draw them; none where no window
// manager draws frames (offscreen, framebuffer) or for a frameless window.
QMargins MarcoVentana(const QWidget *ventana);

// The client geometry `pedida` fitted with its frame `marco` inside `disponible`: the size cut to what
// fits (never under `minimo`), the place moved just enough for the frame to lie whole inside. A window
// larger than the area even at its minimum keeps its title bar on the screen.
QRect GeometriaEnPantalla(const QRect &pedida, const QSize &minimo, const QMargins &marco,
                          const QRect &disponible);

// The available area of the screen the window is on (the primary screen's before it is placed).
QRect AreaDisponible(const QWidget *ventana);

// Fits a top-level window into its screen's available area, or into `disponible`. A window nobody
// has placed yet is centred in the area.
void AjustaAPantalla(QWidget *ventana);
void AjustaAPantalla(QWidget *ventana, const QRect &disponible);

// Installed on the application: every window and dialog is fitted as it is shown, and again when the
// program resizes it while it is up.
class GuardiaVentanas : public QObject
{
public:
    explicit GuardiaVentanas(QObject *parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool m_ajustando = false; // the fitting's own resize is not fitted again
};
