#pragma once

#include <QList>

class QWidget;

// The helper library's standard treatment of a window at load: each control array in Index order in
// the tab chain, text boxes taking the focus from keyboard and mouse. `opcion` is the suite's second
// argument, always False in this program.
void PreparaFormulario(QWidget *formulario, bool opcion = false);
void PreparaFormulario(const QList<QWidget *> &arreglo, bool opcion = false);
