/*
 * Implements the control-array helpers, whose membership lives only in widget data. The object
 * name is the array, with dynamic properties "Index" and "DataField". Asigna writes them, and
 * Arreglo, Control, Indice and IndiceCampo read them back. The focus helpers select a box's text,
 * move the focus along the window's tab chain on Enter, and filter typed characters by the box's
 * "SoloNumeros" and "Mayusculas" properties.
 */
#include "ControlCampos.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

ControlCampos gControlCampos;

namespace
{
constexpr int kEnter = 13;
const char *const kIndex = "Index";
const char *const kDataField = "DataField";

// A widget takes the advance only if it is in the same window, visible, enabled and takes Tab
// focus; widgets that hand their focus to a proxy are skipped.
bool Acepta(const QWidget *w, const QWidget *ventana)
{
    return w->window() == ventana && w->isVisible() && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}
} // namespace

int ControlCampos::IndiceCampo(const QString &campo, const QList<QWidget *> &arreglo) const
{
    const QString buscado = campo.trimmed();
    for (const QWidget *w : arreglo)
        if (w && w->property(kDataField).toString().trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return Indice(w);
    return -1;
}

QList<QWidget *> ControlCampos::Arreglo(const QWidget *contenedor, const QString &nombreBase)
{
    QList<QWidget *> out;
    if (!contenedor)
        return out;
    const QList<QWidget *> hijos = contenedor->findChildren<QWidget *>(nombreBase);
    for (QWidget *w : hijos)
        if (w->property(kIndex).isValid())
            out.append(w);
    std::stable_sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) { return Indice(a) < Indice(b); });
    return out;
}

QWidget *ControlCampos::Control(const QList<QWidget *> &arreglo, int indice)
{
    for (QWidget *w : arreglo)
        if (w && Indice(w) == indice)
            return w;
    return nullptr;
}

void ControlCampos::Asigna(QWidget *caja, const QString &nombreBase, int indice, const QString &campo)
{
    if (!caja)
        return;
    caja->setObjectName(nombreBase);
    caja->setProperty(kIndex, indice);
    if (!campo.isNull())
        caja->setProperty(kDataField, campo);
}

int ControlCampos::Indice(const QWidget *caja)
{
    if (!caja)
        return -1;
    bool ok = false;
    const int i = caja->property(kIndex).toInt(&ok);
    // A missing or non-numeric Index gives -1, the same as a null box.
    return ok ? i : -1;
}

void ControlCampos::MarcaFoco(QWidget *caja, bool marcar) const
{
    if (!caja || !marcar)
        return;
    if (auto *t = qobject_cast<QLineEdit *>(caja))
        t->selectAll();
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(caja))
        s->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(caja); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(caja))
        p->selectAll();
    else if (auto *e = qobject_cast<QTextEdit *>(caja))
        e->selectAll();
}

bool ControlCampos::EsTeclaAvance(int codigoTecla) const
{
    return codigoTecla == kEnter || codigoTecla == Qt::Key_Return || codigoTecla == Qt::Key_Enter;
}

void ControlCampos::AvanzaCampo(int codigoTecla) const
{
    AvanzaCampo(QApplication::focusWidget(), codigoTecla);
}

void ControlCampos::AvanzaCampo(QWidget *desde, int codigoTecla) const
{
    if (!desde || !EsTeclaAvance(codigoTecla))
        return;
    const QWidget *ventana = desde->window();
    // The walk stops on coming back to `desde`, so a window with no other acceptable widget keeps
    // the focus where it is.
    for (QWidget *w = desde->nextInFocusChain(); w && w != desde; w = w->nextInFocusChain()) {
        if (Acepta(w, ventana)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void ControlCampos::FiltraTecla(QWidget *caja, int &codigoAscii) const
{
    // Enter is cancelled before the null check, so it is swallowed even with no box.
    if (codigoAscii == kEnter) {
        codigoAscii = 0;
        return;
    }
    // Characters below 32 pass unfiltered.
    if (!caja || codigoAscii < 32)
        return;
    if (caja->property("SoloNumeros").toBool()) {
        const bool permitido = (codigoAscii >= '0' && codigoAscii <= '9') || codigoAscii == '-' ||
                               codigoAscii == ',' || codigoAscii == '.';
        if (!permitido) {
            codigoAscii = 0;
            return;
        }
    }
    if (caja->property("Mayusculas").toBool()) {
        // Only a one-unit upper case is taken: 'ß' upper-cases to "SS" and stays as typed.
        const QString mayuscula = QString(QChar(char16_t(codigoAscii))).toUpper();
        if (mayuscula.size() == 1)
            codigoAscii = mayuscula.at(0).unicode();
    }
}
