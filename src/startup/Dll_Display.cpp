#include "Dll_Display.h"

#include "Lbf_CtrlDisplay.h"
#include "StepRunner.h"
#include "Utilidades.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

Dll_Display gCartel;

Dll_Display::~Dll_Display()
{
    // At program end the window system may already be gone; then the window is left to the process.
    if (m_ventana && QCoreApplication::instance())
        delete m_ventana.data();
}

Lbf_CtrlDisplay *Dll_Display::ventana() const
{
    return m_ventana.data();
}

Lbf_CtrlDisplay *Dll_Display::Cartel()
{
    if (!m_ventana)
        m_ventana = new Lbf_CtrlDisplay();
    return m_ventana.data();
}

QString Dll_Display::SinNulo(const QVariant &v)
{
    return v.isNull() ? QString() : gUtilidades.ValorTexto(v);
}

void Dll_Display::CartelInicio(const QString &Titulo, bool PermiteCancelar)
{
    StepRunner::intenta([&] {
        Lbf_CtrlDisplay *ventana = Cartel();
        ventana->setWindowTitle(Titulo);
        ventana->CmdDisplayCancelar->setVisible(PermiteCancelar);
        ventana->show();
    });
}

void Dll_Display::CartelMostrar(bool &Cancelado, const std::optional<QVariant> &Linea1,
                                const std::optional<QVariant> &Linea2, const std::optional<QVariant> &Linea3)
{
    Lbf_CtrlDisplay *ventana = Cartel();
    const std::optional<QVariant> *lineas[] = {&Linea1, &Linea2, &Linea3};
    for (int i = 0; i < 3; ++i)
        if (lineas[i]->has_value())
            ventana->LblCtrol[i]->setText(SinNulo(**lineas[i]));
    if (ventana->isVisible())
        ventana->repaint();
    Cancelado = ventana->CmdDisplayCancelar->text() == QLatin1String("Abortado");
    // Lets a press of Cancel, the animation and repainting be handled; a press seen here is reported
    // by the next call.
    QCoreApplication::processEvents();
}

void Dll_Display::CartelCerrar()
{
    StepRunner::intenta([&] {
        Lbf_CtrlDisplay *ventana = Cartel();
        m_ventana.clear();
        ventana->hide();
        ventana->Timer1->stop();
        // Deferred: CartelCerrar may be reached from one of the window's own handlers.
        ventana->deleteLater();
    });
}

void Dll_Display::setSiempre_Visible(bool vNewValue)
{
    StepRunner::intenta([&] {
        Lbf_CtrlDisplay *ventana = Cartel();
        const bool visible = ventana->isVisible();
        ventana->setWindowFlag(Qt::WindowStaysOnTopHint, vNewValue);
        if (visible)
            ventana->show();
    });
}
