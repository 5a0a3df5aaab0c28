// Contacts, recipient lookups, links, uploads, WhatsApp and pictures of the composer. These handlers
// are wired to their controls; their work is added with the contact book and the upload road.
#include "FrmEnviar.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

void FrmEnviar::CmdConsultar_Click() {}

void FrmEnviar::VerificarContacto() {}

void FrmEnviar::GrabarContacto(const QString &, const QString &, const QString &) {}

long FrmEnviar::ObtenerIdContacto(const QString &)
{
    return 0;
}

void FrmEnviar::ActualizaContestado(const QString &, const QString &, const QString &) {}

QString FrmEnviar::ObtenerLink(const QString &, const QString &, const QString &, bool, const QString &,
                               const QString &)
{
    return QString();
}

void FrmEnviar::TxtNombre_GotFocus() {}
void FrmEnviar::TxtNombre_LostFocus() {}
void FrmEnviar::TxtCargo_GotFocus() {}
void FrmEnviar::TxtCargo_LostFocus() {}
void FrmEnviar::TxtTelefono_GotFocus() {}
void FrmEnviar::TxtTelefono_LostFocus() {}

QString FrmEnviar::uploadAdjuntoWeb(const QString &, const QString &, const QString &, bool, bool, bool)
{
    return QString();
}

void FrmEnviar::crearArchivo(const QString &, const QString &, bool) {}

QString FrmEnviar::GetStringFile(const QString &Value, bool)
{
    return Value;
}

bool FrmEnviar::SubirArchivoHTTPS(const QString &, const QString &, const QString &)
{
    return false;
}

QString FrmEnviar::URLEncode(const QString &str)
{
    return str;
}

void FrmEnviar::cmdEnviarWhatsapp_Click() {}
void FrmEnviar::CmdCopiar_Click() {}
void FrmEnviar::cmdConsultarContacto_Click() {}

QString FrmEnviar::ColorARGB(const QString &)
{
    return QString();
}

void FrmEnviar::cmdPegar_Click() {}
void FrmEnviar::CmdBuscar_Click() {}
void FrmEnviar::imglogo_DblClick() {}
void FrmEnviar::cmdAbrirImg_Click() {}
void FrmEnviar::AsignarFoto(const QString &) {}
void FrmEnviar::GeneraThumb(QString &, const QString &) {}
void FrmEnviar::Escalar_Imagen(const QString &, QLabel *) {}

void FrmEnviar::EnviarMail_Especial(const QString &, const QString &) {}

bool FrmEnviar::VerificaeMail(const QString &, const QString &, const QString &, bool, bool,
                              const QString &)
{
    return false;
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

// Switches between the e-mail and the WhatsApp layout of the window.
void FrmEnviar::optMetodoEnvio_Click(int Index)
{
    const bool whatsapp = Index == 1;
    if (whatsapp)
        LinkAdjuntoWeb.clear();
    frameWhatsapp->setVisible(whatsapp);
    frameEmail->setVisible(!whatsapp);
    frameMensaje->setVisible(!whatsapp);
    frameEstado->setVisible(!whatsapp);
    setWindowTitle(whatsapp ? QStringLiteral("Formulario Envio de Whatsapp")
                            : QStringLiteral("Formulario Envio de eMail"));
}

void FrmEnviar::cmdSalir_Click()
{
    pSalir = true;
    ConservarTemporales = true;
    EnvioManual = false;
    Descargar();
}
