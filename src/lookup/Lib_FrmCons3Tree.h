#pragma once

#include "ConsultaSentencias.h"
#include "PedidoConsulta.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The tree lookup window "Consulta...": the rows of a statement as a tree of codes under one root
// node (the family view by its parent column, any other statement by code prefixes), with search by
// typing, F5 filter by description, and one chosen node or several ticked ones. Of the lookup's
// request it reads the statement, the returned field and the check boxes.
class Lib_FrmCons3Tree : public QDialog, public PedidoConsulta, public ResultadoConsulta
{
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget *parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    void ArmarTreeVFamilias();

    // Opening: runs by itself on the first show.
    void Cargar();

    QTreeWidget *TreeV = nullptr;
    QLineEdit *CmbSearch = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QPushButton *CmdNueva = nullptr;

    // Nodes in order of addition, the root first; a node's key is "A" followed by its code.
    int CantidadNodos() const { return int(m_nodos.size()); }
    QTreeWidgetItem *Nodo(int i) const { return m_nodos.value(i); }
    QTreeWidgetItem *NodoPorClave(const QString &clave) const;
    static QString Clave(const QTreeWidgetItem *nodo);

public slots:
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void reject() override;

private:
    void ArmarTreeVAutomatico();
    void Reinicia();
    QTreeWidgetItem *AgregaNodo(QTreeWidgetItem *padre, const QString &clave, const QString &texto);
    void Busca(const QString &texto);
    void Filtra();
    void Marcado(QTreeWidgetItem *nodo, int columna);

    QVector<QTreeWidgetItem *> m_nodos;
    QHash<QString, QTreeWidgetItem *> m_porClave; // keys in upper case
    bool m_cargado = false;
    bool m_propagando = false;
    // The F5 filters: the statement they narrow, their conditions, and the values bound to them.
    QString m_sqlFiltrable;
    QVector<CondicionFiltro> m_filtros;
    QVariantList m_parametros;
};
