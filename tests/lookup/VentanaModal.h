#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `accion` on the modal window of type W as soon as it is open (the test's code then plays the
// operator: it types, clicks and accepts or cancels it).
template <class W> void AlAbrir(std::function<void(W *)> accion)
{
    auto *t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, accion] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        t->stop();
        t->deleteLater();
        accion(w);
    });
    t->start();
}
