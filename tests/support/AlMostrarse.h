#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `accion` once `ventana` shows, from the event loop that runs while it is up (its own exec, or
// the caller's), each time it shows while this object lives: a test acts as soon as the window is up
// instead of after a fixed time, which a loaded machine may overrun. A control inside a window that is
// not on screen gets no Show event: `QEvent::ShowToParent` follows its own show() instead.
class AlMostrarse : public QObject
{
public:
    AlMostrarse(QWidget &ventana, std::function<void()> accion, QEvent::Type evento = QEvent::Show)
        : m_accion(std::move(accion)), m_evento(evento)
    {
        ventana.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == m_evento)
            QTimer::singleShot(0, this, m_accion);
        return false;
    }

private:
    std::function<void()> m_accion;
    QEvent::Type m_evento;
};
