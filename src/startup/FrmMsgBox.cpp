#include "FrmMsgBox.h"

FrmMsgBox::FrmMsgBox(QWidget *parent) : QDialog(parent) {}
FrmMsgBox::~FrmMsgBox() = default;
void FrmMsgBox::ActualizarLeyenda() {}
void FrmMsgBox::showEvent(QShowEvent *event) { QDialog::showEvent(event); }
void FrmMsgBox::CmdAceptar_Click() {}
void FrmMsgBox::EsperaCumplida() {}
void MuestraMsgBox(const QString &, const QString &, int) {}
