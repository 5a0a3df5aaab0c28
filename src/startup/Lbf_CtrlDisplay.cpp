#include "Lbf_CtrlDisplay.h"

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget *parent) : QWidget(parent) {}
Lbf_CtrlDisplay::~Lbf_CtrlDisplay() = default;
void Lbf_CtrlDisplay::CmdDisplayCancelar_Click() {}
void Lbf_CtrlDisplay::Timer1_Timer() {}
