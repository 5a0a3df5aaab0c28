#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QTableView;

// The search boxes of the list window (CmbSearch), in a strip above the list: one per column, each
// over its column and as wide as it (less a small gap), following the list's sideways scrolling and
// its column widths. The box with the focus is cyan, the others white; the index of the last box that
// had the focus is kept (IndiceBusqueda), for the keys typed in the list. A box's text changing, or a
// click in it, asks for the search on its column; F5 asks for the filter of its column, and the keys
// that move through rows send the focus to the list.
class CajasBusqueda : public QWidget
{
    Q_OBJECT
public:
    // `teclas` sees the keys of every box before it does (the window's own key handling).
    CajasBusqueda(QTableView *lista, QObject *teclas, QWidget *parent);

    QLineEdit *Caja(int i) const { return m_cajas.value(i); }
    int Cantidad() const { return int(m_cajas.size()); }
    int IndiceDe(const QObject *caja) const; // -1 when it is none of them
    int Ultima() const { return m_ultima; }
    // Box n (created as a copy of box 0 when it does not exist yet) shows and searches field `campo`.
    void Prepara(int n, const QString &campo);
    // Boxes from n on (never box 0) are hidden: the list has fewer columns now.
    void OcultaDesde(int n);
    QString Campo(int n) const { return m_campos.value(n); }
    // Places the boxes over the columns.
    void Ubica();

signals:
    void cambio(int n);
    void filtro(int n);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void Crea(int n);

    QTableView *m_lista;
    QObject *m_teclas;
    QVector<QLineEdit *> m_cajas;
    QStringList m_campos;
    int m_ultima = 0;
};
