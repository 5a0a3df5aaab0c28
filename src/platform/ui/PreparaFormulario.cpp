#include "PreparaFormulario.h"

#include "Utilidades.h"

#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <map>

void PreparaFormulario(QWidget *formulario, bool opcion)
{
    if (!formulario)
        return;
    // Control arrays by base name, each in Index order in the tab chain, as the suite's windows are
    // designed; boxes take the focus from the keyboard and the mouse.
    std::map<QString, QList<QWidget *>> arreglos;
    const QList<QWidget *> hijos = formulario->findChildren<QWidget *>();
    for (QWidget *w : hijos) {
        if (auto *caja = qobject_cast<QLineEdit *>(w))
            caja->setFocusPolicy(Qt::StrongFocus);
        if (gUtilidades.EsArregloControl(w))
            arreglos[w->objectName()].append(w);
    }
    for (auto &[nombre, arreglo] : arreglos)
        PreparaFormulario(arreglo, opcion);
}

void PreparaFormulario(const QList<QWidget *> &arreglo, bool)
{
    QList<QWidget *> orden;
    for (QWidget *w : arreglo)
        if (w)
            orden.append(w);
    std::stable_sort(orden.begin(), orden.end(), [](QWidget *a, QWidget *b) {
        return a->property("Index").toInt() < b->property("Index").toInt();
    });
    for (int i = 0; i + 1 < orden.size(); ++i)
        if (orden[i]->window() == orden[i + 1]->window())
            QWidget::setTabOrder(orden[i], orden[i + 1]);
}
