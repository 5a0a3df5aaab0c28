// Links and document entry points of the composer, and the method pictures and exit button of its
// WhatsApp layout. Contacts are in FrmEnviarContactos.cpp; uploads, WhatsApp and pictures in
// FrmEnviarWhatsapp.cpp.
#include "FrmEnviar.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

QString FrmEnviar::ObtenerLink(const QString &, const QString &, const QString &, bool, const QString &,
                               const QString &)
{
    return QString();
}

void FrmEnviar::EnviarMail_Especial(const QString &, const QString &) {}

bool FrmEnviar::VerificaeMail(const QString &, const QString &, const QString &, bool, bool, const QString &)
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

void FrmEnviar::cmdSalir_Click()
{
    pSalir = true;
    ConservarTemporales = true;
    EnvioManual = false;
    Descargar();
}
