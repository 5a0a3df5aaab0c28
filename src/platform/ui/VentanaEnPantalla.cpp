#include "VentanaEnPantalla.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace
{

// A title bar and thin borders, as GNOME, KDE and Xfce draw them at the usual scale; before the
// window is mapped its frame is not known yet, so this is what is kept free around it.
constexpr QMargins kMarcoUsual(4, 36, 4, 4);

bool EsVentanaDeTrabajo(const QWidget *w)
{
    if (!w || !w->isWindow())
        return false;
    const Qt::WindowType tipo = w->windowType();
    return tipo == Qt::Window || tipo == Qt::Dialog || tipo == Qt::Tool || tipo == Qt::Sheet;
}

} // namespace

QMargins MarcoVentana(const QWidget *ventana)
{
    if (ventana->windowFlags() & Qt::FramelessWindowHint)
        return {};
    // The platform's own figure once it knows it (X11 after the window manager framed the window).
    if (const QWindow *w = ventana->windowHandle()) {
        const QMargins m = w->frameMargins();
        if (!m.isNull())
            return m;
    }
    // Platforms without a window manager draw no frame.
    static const QStringList sinMarco{QStringLiteral("offscreen"), QStringLiteral("minimal"),
                                      QStringLiteral("eglfs"), QStringLiteral("linuxfb"),
                                      QStringLiteral("vnc")};
    if (sinMarco.contains(QGuiApplication::platformName()))
        return {};
    return kMarcoUsual;
}

QRect GeometriaEnPantalla(const QRect &pedida, const QSize &minimo, const QMargins &marco,
                          const QRect &disponible)
{
    if (!disponible.isValid() || pedida.isEmpty())
        return pedida;
    const QRect area = disponible.marginsRemoved(marco);
    const QSize tamano(qMax(minimo.width(), qMin(pedida.width(), area.width())),
                       qMax(minimo.height(), qMin(pedida.height(), area.height())));
    QRect r(pedida.topLeft(), tamano);
    // Moved in as little as needed: first the right and bottom edges, then the left and top, which win
    // when the window is larger than the area (its title bar and close button stay reachable).
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QRect AreaDisponible(const QWidget *ventana)
{
    QScreen *pantalla = ventana ? ventana->screen() : nullptr;
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    return pantalla ? pantalla->availableGeometry() : QRect();
}

void AjustaAPantalla(QWidget *ventana)
{
    if (ventana)
        AjustaAPantalla(ventana, AreaDisponible(ventana));
}

void AjustaAPantalla(QWidget *ventana, const QRect &disponible)
{
    if (!ventana || !disponible.isValid())
        return;
    const QMargins marco = MarcoVentana(ventana);
    QRect pedida = ventana->geometry();
    if (pedida.isEmpty())
        pedida.setSize(ventana->sizeHint().expandedTo(ventana->minimumSize()));
    // Nobody placed it (neither the window, nor Qt's centring of a dialog over its parent): in the
    // middle of the area.
    if (!ventana->testAttribute(Qt::WA_Moved)) {
        const QRect area = disponible.marginsRemoved(marco);
        pedida.moveTopLeft(area.center() - QPoint(pedida.width() / 2, pedida.height() / 2));
    }
    const QRect ajustada = GeometriaEnPantalla(pedida, ventana->minimumSize(), marco, disponible);
    if (ajustada.size() != ventana->size())
        ventana->resize(ajustada.size());
    // A window's move() places its frame.
    if (ajustada.topLeft() != ventana->geometry().topLeft() || !ventana->testAttribute(Qt::WA_Moved))
        ventana->move(ajustada.topLeft() - QPoint(marco.left(), marco.top()));
}

bool GuardiaVentanas::eventFilter(QObject *objeto, QEvent *evento)
{
    // Show is sent just before the window is mapped: fitted here, it opens whole. A window that sizes
    // itself as it shows or once it is up (a lookup as wide as the columns it just read) is fitted again
    // after the program's resize; the operator's own resizing comes from the window manager
    // (spontaneous) and is left alone.
    const QEvent::Type tipo = evento->type();
    if ((tipo == QEvent::Show || tipo == QEvent::Resize) && !evento->spontaneous() && !m_ajustando &&
        objeto->isWidgetType()) {
        auto *w = static_cast<QWidget *>(objeto);
        if (EsVentanaDeTrabajo(w) && (tipo == QEvent::Show || w->isVisible()) &&
            !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
            m_ajustando = true;
            AjustaAPantalla(w);
            m_ajustando = false;
        }
    }
    return QObject::eventFilter(objeto, evento);
}
