#pragma once

#include <QList>
#include <QString>

class QWidget;

// Control arrays in Qt: the boxes of one array share a base object name (e.g. "TxtFields") and each
// carries an integer property "Index"; a box bound to a field carries a text property "DataField".
// These helpers find boxes and give them the suite's focus and key treatment.
class ControlCampos
{
public:
    // Index of the box of the array whose DataField equals `campo` (without regard to case);
    // -1 when none.
    int IndiceCampo(const QString &campo, const QList<QWidget *> &arreglo) const;
    // The array `nombreBase` inside `contenedor`, ordered by Index.
    static QList<QWidget *> Arreglo(const QWidget *contenedor, const QString &nombreBase);
    // The box of an array with that Index; nullptr when none.
    static QWidget *Control(const QList<QWidget *> &arreglo, int indice);
    // Makes `caja` element `indice` of the array `nombreBase` (object name, Index, DataField).
    static void Asigna(QWidget *caja, const QString &nombreBase, int indice,
                       const QString &campo = QString());
    static int Indice(const QWidget *caja); // -1 when not in an array

    // Focus treatment of a box that gets the focus: its whole text selected.
    void MarcaFoco(QWidget *caja, bool marcar = true) const;
    // Enter (13, or Qt's Return and Enter keys) advances to the next box.
    bool EsTeclaAvance(int codigoTecla) const;
    // Moves the focus from the focused widget (or `desde`) to the next enabled, visible box of the tab
    // chain.
    void AvanzaCampo(int codigoTecla) const;
    void AvanzaCampo(QWidget *desde, int codigoTecla) const;
    // Filters one typed character of `caja` (by reference; 0 cancels it): Enter is swallowed (the
    // advance is done on KeyDown); a box with the property "Mayusculas" true gets upper case; a box
    // with "SoloNumeros" true accepts digits, the sign and the decimal separators only.
    void FiltraTecla(QWidget *caja, int &codigoAscii) const;

    // Lets callers write either gControlCampos.X() or gControlCampos().X().
    ControlCampos &operator()() { return *this; }
};

// The process-wide field helper.
extern ControlCampos gControlCampos;
