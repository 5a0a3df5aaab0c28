// The composer's side of its WhatsApp layout (MarcoWhatsapp): the switch between the layouts, what the
// layout needs of the window, the log of a WhatsApp send and the exit of that layout.
#include "FrmEnviar.h"

#include "Configuracion.h"
#include "Dialogos.h"
#include "StepRunner.h"
#include "VentanaEnPantalla.h"

#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{
// Both layouts keep the window's height (10635 twips) where the screen has room for it.
constexpr int kAltoVentana = 709;
} // namespace

// ---- layouts --------------------------------------------------------------------------------------

void FrmEnviar::optMetodoEnvio_Click(int Index)
{
    Cargar();
    StepRunner r = StepRunner::saltando(QStringLiteral("optMetodoEnvio_Click"));
    if (Index != 1) {
        r([&] { MuestraDisenio(false); });
        return;
    }
    r([&] {
        MuestraDisenio(true);
        m_whatsapp->ComienzaSubida();
    });
    r([&] {
        if (archAdjunto.isEmpty())
            archAdjunto = txtAttach->text();
    });
    r([&] { m_whatsapp->SubeAdjuntos(archAdjunto, TC, IdComprobante); });
    r([&] { m_whatsapp->MuestraEspera(false); });
    // The e-mail message, with the company's signature on a line of its own as the e-mail send keeps it.
    r([&] {
        m_whatsapp->EscribeTexto(
            FirmaEnSuLinea(Texto(QStringLiteral("mensaje")), Cfg(QStringLiteral("Nombre"))),
            Texto(QStringLiteral("Asunto")));
    });
}

// The WhatsApp frame in place of the e-mail frames and buttons, or the other way round. The frames
// just shown or hidden are laid out first, so the height set here is the one that stays.
void FrmEnviar::MuestraDisenio(bool whatsapp)
{
    setWindowTitle(whatsapp ? QStringLiteral("Formulario Envio de Whatsapp")
                            : QStringLiteral("Formulario Envio de eMail"));
    m_whatsapp->setVisible(whatsapp);
    for (QWidget *w : std::initializer_list<QWidget *>{frameEmail, frameMensaje, frameEstado, cmdSend,
                                                       CmdConsultar, cmdExit})
        w->setVisible(!whatsapp);
    if (layout())
        layout()->activate();
    resize(width(), kAltoVentana);
    // Up already: still whole on its screen, its last row of buttons included.
    if (isVisible())
        AjustaAPantalla(this);
}

void FrmEnviar::Image1_Click()
{
    optMetodoEnvio[1]->setChecked(true);
    optMetodoEnvio_Click(1);
}

void FrmEnviar::Image2_Click()
{
    optMetodoEnvio[0]->setChecked(true);
    optMetodoEnvio_Click(0);
}

// The frame is about to act: the window's load, then the silent mode and the account as they stand now
// (callers set them as public members, at any time before).
void FrmEnviar::AlUsarWhatsapp()
{
    Cargar();
    m_whatsapp->setSilencioso(pSilencioso);
    m_whatsapp->setCuenta(Cuenta);
}

// The send address was opened (or not): one row in the log either way, a failure told, and the send
// over; the window stays open.
void FrmEnviar::WhatsappEnviado(bool abierto)
{
    // A send whose address could not be opened is logged as failed, not as sent.
    const QString error = abierto ? QString() : QStringLiteral("No se pudo abrir WhatsApp Web");
    RegistrarEnvio(!abierto, error, QString(), true);
    if (!abierto)
        MsgBox(error, Botones::OK + Botones::IconoInformacion, QStringLiteral("Aviso"));
    pSalir = true;
}

// The WhatsApp layout's exit keeps the files the composer took over.
void FrmEnviar::cmdSalir_Click()
{
    pSalir = true;
    ConservarTemporales = true;
    EnvioManual = false;
    Descargar();
}
