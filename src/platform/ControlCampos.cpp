/*
 * Field-control helpers that find no controls. Index lookups answer -1, the array is empty and the
 * control is null. Assignments, focus marks and key filtering do nothing, and only key code 13
 * counts as an advance key.
 */
#include "ControlCampos.h"

#include <QWidget>

ControlCampos gControlCampos;

int ControlCampos::IndiceCampo(const QString &, const QList<QWidget *> &) const { return -1; }
QList<QWidget *> ControlCampos::Arreglo(const QWidget *, const QString &) { return {}; }
QWidget *ControlCampos::Control(const QList<QWidget *> &, int) { return nullptr; }
void ControlCampos::Asigna(QWidget *, const QString &, int, const QString &) {}
int ControlCampos::Indice(const QWidget *) { return -1; }
void ControlCampos::MarcaFoco(QWidget *, bool) const {}
bool ControlCampos::EsTeclaAvance(int c) const { return c == 13; }
void ControlCampos::AvanzaCampo(int) const {}
void ControlCampos::AvanzaCampo(QWidget *, int) const {}
void ControlCampos::FiltraTecla(QWidget *, int &) const {}
