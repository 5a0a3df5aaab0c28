// The method pictures and exit button of its
// WhatsApp layout. Contacts are in FrmEnviarContactos.cpp; uploads, WhatsApp and pictures in
// FrmEnviarWhatsapp.cpp; the document entry points in FrmEnviarDocumentos.cpp.
#include "FrmEnviar.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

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
