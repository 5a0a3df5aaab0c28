/*
 * Builds a tree lookup from a statement's rows under a root node keyed "A", lets the operator find
 * nodes by typing and narrow them with F5, and turns the chosen or ticked nodes into the caller's
 * result. Cargar empties the tree and picks a builder: the family builder places each row under
 * the node of its parent column, and the automatic builder places it under the longest code prefix
 * already in the tree. Every node is kept in m_nodos (in order of addition, root first) and in
 * m_porClave (by upper-cased key), which AgregaNodo uses to reject a repeated key. Work runs as
 * StepRunner steps, and a method returns as soon as one of its steps reports failure.
 */
#include "Lib_FrmCons3Tree.h"

#include "ConexionDatos.h"
#include "ConsultaSentencias.h"
#include "Dialogos.h"
#include "ErrorReporter.h"
#include "Globales.h"
#include "StepRunner.h"
#include "Utilidades.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
// Item data role that holds the node key ("A" plus the code), kept apart from the displayed "code
// - description" text.
constexpr int kRolClave = Qt::UserRole + 1;

// Converts twips to pixels at a fixed 15 twips per pixel, so 1695 twips gives 113 pixels.
int Px(double twips)
{
    return qRound(twips / 15.0);
}

// An ADO-like error for a node that cannot be added (the key is already in the tree).
ErrorSistema ClaveRepetida()
{
    return ErrorSistema(35602, QStringLiteral("La clave no es única en la colección"),
                        QStringLiteral("Lib_FrmCons3Tree"));
}

// Every row of `sql`, read at once; none for an empty result.
QVector<QVector<QVariant>> FilasDe(const QString &sql, const QVariantList &parametros)
{
    Recordset rs;
    QVector<QVector<QVariant>> filas;
    gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, parametros);
    // An empty result has both Bof and Eof set, so GetRows is skipped and the caller gets an empty
    // list.
    if (!(rs.Bof() && rs.Eof()))
        filas = rs.GetRows();
    gConexion.CerrarRecordset(rs);
    return filas;
}

} // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(Px(15));
    CmbSearch = new QLineEdit(this);
    CmbSearch->setObjectName(QStringLiteral("CmbSearch"));
    CmbSearch->setProperty("Index", 0);
    CmbSearch->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    // Through the filter, eventFilter sees this box's F5, arrow and page keys and its mouse
    // presses.
    CmbSearch->installEventFilter(this);
    raiz->addWidget(CmbSearch);
    TreeV = new QTreeWidget(this);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    TreeV->setRootIsDecorated(true);
    TreeV->setUniformRowHeights(true);
    raiz->addWidget(TreeV, 1);
    auto *botones = new QHBoxLayout;
    botones->setContentsMargins(Px(120), 0, Px(120), Px(120));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Enter accepts the dialog; the other buttons do not become the default when they take focus.
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    CmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    CmdNueva->setAutoDefault(false);
    for (QPushButton *b : {CmdAceptar, CmdCancelar, CmdNueva}) {
        b->setFixedSize(Px(1695), Px(495));
        botones->addWidget(b);
    }
    raiz->addLayout(botones);
    resize(Px(5910), Px(4755));

    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdNueva_Click);
    // Every change of the text runs a search, so the current node follows each keystroke.
    connect(CmbSearch, &QLineEdit::textChanged, this, [this](const QString &t) { Busca(t); });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    // Ticking a node reaches Marcado here; AgregaNodo blocks the tree's signals, so nodes created
    // unchecked do not call it.
    connect(TreeV, &QTreeWidget::itemChanged, this, &Lib_FrmCons3Tree::Marcado);
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

QString Lib_FrmCons3Tree::Clave(const QTreeWidgetItem *nodo)
{
    return nodo ? nodo->data(0, kRolClave).toString() : QString();
}

QTreeWidgetItem *Lib_FrmCons3Tree::NodoPorClave(const QString &clave) const
{
    // The key is upper-cased as it is in m_porClave, so "a12" finds the node added as "A12".
    return m_porClave.value(clave.toUpper());
}

QTreeWidgetItem *Lib_FrmCons3Tree::AgregaNodo(QTreeWidgetItem *padre, const QString &clave,
                                              const QString &texto)
{
    // Checked before the item is created, so a repeated key, in any letter case, leaves the tree
    // unchanged.
    if (m_porClave.contains(clave.toUpper()))
        throw ClaveRepetida();
    QTreeWidgetItem *nodo = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(TreeV);
    // Keeps the text, key and check-box setup from emitting itemChanged into Marcado.
    const QSignalBlocker b(TreeV);
    nodo->setText(0, texto);
    nodo->setData(0, kRolClave, clave);
    if (CheckBoxes)
        nodo->setCheckState(0, Qt::Unchecked);
    m_nodos.append(nodo);
    m_porClave.insert(clave.toUpper(), nodo);
    return nodo;
}

void Lib_FrmCons3Tree::Reinicia()
{
    // After this the root is m_nodos.first(), the fallback parent of both builders.
    const QSignalBlocker b(TreeV);
    TreeV->clear();
    m_nodos.clear();
    m_porClave.clear();
    QTreeWidgetItem *raiz = AgregaNodo(nullptr, QStringLiteral("A"), QStringLiteral("Consulta..."));
    raiz->setExpanded(true);
}

void Lib_FrmCons3Tree::Cargar()
{
    // Set first so that showEvent does not load a second time; Filtra calls Cargar again on
    // purpose.
    m_cargado = true;
    StepRunner r = StepRunner::reportando(QStringLiteral("FORM_LOAD"));
    if (!r.paso([&] { Valores = QStringList(); }))
        return;
    if (!r.paso([&] {
            const QSignalBlocker b(TreeV);
            TreeV->clear();
            m_nodos.clear();
            m_porClave.clear();
        }))
        return;
    r.paso([&] {
        // Any statement containing v_ta_familias, in any letter case, is built as the family view.
        if (SQL.contains(QLatin1String("v_ta_familias"), CI))
            ArmarTreeVFamilias();
        else
            ArmarTreeVAutomatico();
    });
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    StepRunner r = StepRunner::reportando(QStringLiteral("ArmarTreeVFamilias"));
    if (!r.paso([&] { Reinicia(); }))
        return;
    // The family view does not use SQL as given: it rebuilds it from SentenciaFamilias and the
    // current F5 conditions, and stores the result with its bound values.
    const ConsultaFiltrada familias = AplicaFiltros(SentenciaFamilias(), m_filtros);
    SQL = familias.Sentencia;
    m_parametros = familias.Parametros;
    QVector<QVector<QVariant>> filas;
    if (!r.paso([&] { filas = FilasDe(SQL, m_parametros); }))
        return;
    for (const QVector<QVariant> &f : filas) {
        if (!r.paso([&] {
                const QString codigo = gUtilidades.ValorTexto(f.value(0));
                const QVariant relativo = f.value(2);
                QTreeWidgetItem *padre = m_nodos.first();
                // Column 2 is the parent's code; a null or missing value keeps the family under
                // the root.
                if (!relativo.isNull() && relativo.isValid()) {
                    padre = NodoPorClave(QLatin1Char('A') + gUtilidades.ValorTexto(relativo));
                    // A filter may leave a family without its parent: it then hangs under the root.
                    if (!padre && !m_filtros.isEmpty())
                        padre = m_nodos.first();
                    // With no filter in force, a row whose parent has not been added yet stops the
                    // build here, so parents must come before their children.
                    if (!padre)
                        throw ErrorSistema(35601, QStringLiteral("No se encontró el elemento"),
                                           QStringLiteral("Lib_FrmCons3Tree"));
                }
                AgregaNodo(padre, QLatin1Char('A') + codigo,
                           codigo + QStringLiteral(" - ") + gUtilidades.ValorTexto(f.value(1)));
            }))
            return;
    }
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    StepRunner r = StepRunner::reportando(QStringLiteral("ArmarTreeVAutomatico"));
    if (!r.paso([&] { Reinicia(); }))
        return;
    QVector<QVector<QVariant>> filas;
    if (!r.paso([&] { filas = FilasDe(SQL, m_parametros); }))
        return;
    for (const QVector<QVariant> &f : filas) {
        if (!r.paso([&] {
                const QVariant cod = f.value(0);
                // A row without a code stops the build, since it could not be given a key.
                if (cod.isNull() || !cod.isValid())
                    throw ErrorSistema(94, QStringLiteral("Uso no válido de Null"),
                                       QStringLiteral("Lib_FrmCons3Tree"));
                const QString codigo = gUtilidades.ValorTexto(cod);
                const QString clave = QLatin1Char('A') + codigo;
                // The parent is the node with the longest key that the new key begins with.
                QTreeWidgetItem *padre = m_nodos.first();
                // Length 1 is always the root key "A", so a parent is always found. For codes 1,
                // 12 and 123 in that order, "A123" is not in the tree yet, "A12" is, so 123 hangs
                // under 12. A code listed before its prefix lands under a shorter prefix or the
                // root.
                for (int largo = int(clave.size()); largo >= 1; --largo) {
                    if (QTreeWidgetItem *n = NodoPorClave(clave.left(largo))) {
                        padre = n;
                        break;
                    }
                }
                AgregaNodo(padre, clave, codigo + QStringLiteral(" - ") + gUtilidades.ValorTexto(f.value(1)));
            }))
            return;
    }
}

void Lib_FrmCons3Tree::showEvent(QShowEvent *ev)
{
    // The first show loads the tree; later shows keep it as it is.
    if (!m_cargado)
        Cargar();
    QDialog::showEvent(ev);
    CmbSearch->setFocus();
}

// Selects the first node, in order of addition, whose code (the text before the first '-') or
// description (the text after it) begins with the typed text, in any letter case. For "12 -
// Tornillos", typing "tor" finds it. With no match the current node stays.
void Lib_FrmCons3Tree::Busca(const QString &texto)
{
    const QString buscado = texto;
    for (QTreeWidgetItem *n : std::as_const(m_nodos)) {
        const QString t = n->text(0);
        const int guion = t.indexOf(QLatin1Char('-'));
        const QString codigo = guion < 0 ? QString() : t.left(guion).trimmed();
        const QString descripcion = guion < 0 ? t.trimmed() : t.mid(guion + 1).trimmed();
        if (codigo.startsWith(buscado, CI) || descripcion.startsWith(buscado, CI)) {
            TreeV->setCurrentItem(n);
            TreeV->scrollToItem(n);
            return;
        }
    }
}

void Lib_FrmCons3Tree::Filtra()
{
    // Each F5 narrows what the earlier ones left, always built on the statement the window was
    // given, with the typed text bound as a value.
    if (m_filtros.isEmpty())
        m_sqlFiltrable = SQL;
    // The typed text becomes one more condition over m_sqlFiltrable, and the conditions already
    // there are kept.
    m_filtros.append(ArmaFiltroArbol(CmbSearch->text()));
    const ConsultaFiltrada c = AplicaFiltros(m_sqlFiltrable, m_filtros);
    SQL = c.Sentencia;
    m_parametros = c.Parametros;
    {
        // Clearing the box must not start a search over the tree that is about to be rebuilt.
        const QSignalBlocker b(CmbSearch);
        CmbSearch->clear();
    }
    // Rebuilds the tree with the narrowed statement. The family view applies m_filtros to its own
    // statement instead.
    Cargar();
}

void Lib_FrmCons3Tree::Marcado(QTreeWidgetItem *nodo, int columna)
{
    // m_propagando stops the itemChanged signals raised by setting the children from starting
    // another pass.
    if (m_propagando || columna != 0 || !CheckBoxes)
        return;
    // The descendants down to six levels below take the node's new state; deeper ones keep theirs.
    constexpr int kNivelesMarcados = 6;
    m_propagando = true;
    const Qt::CheckState estado = nodo->checkState(0);
    // Depth-first with a list of pending nodes and their level; unticking passes down the same
    // way, and parent nodes are never changed.
    QVector<QPair<QTreeWidgetItem *, int>> pendientes{{nodo, 0}};
    while (!pendientes.isEmpty()) {
        const auto [n, nivel] = pendientes.takeLast();
        if (nivel == kNivelesMarcados)
            continue;
        for (int i = 0; i < n->childCount(); ++i) {
            n->child(i)->setCheckState(0, estado);
            pendientes.append({n->child(i), nivel + 1});
        }
    }
    m_propagando = false;
}

bool Lib_FrmCons3Tree::eventFilter(QObject *obj, QEvent *ev)
{
    // F5 and the movement keys are consumed: a movement key only moves focus to the tree, and the
    // tree does not act on that press.
    if (obj == CmbSearch && ev->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(ev)->key()) {
        case Qt::Key_F5:
            Filtra();
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            TreeV->setFocus();
            return true;
        default:
            break;
        }
    } else if (obj == CmbSearch && ev->type() == QEvent::MouseButtonPress) {
        // A click in the box searches again for its current text; the click itself still reaches
        // the box.
        Busca(CmbSearch->text());
    }
    return QDialog::eventFilter(obj, ev);
}

void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    StepRunner r = StepRunner::reportando(QStringLiteral("CmdAceptar_Click"));
    // Compared in upper case, so any letter case of the returned field name selects the same
    // branch below.
    const QString campo = CampoDevuelto.toUpper();
    // Drops the leading "A" of the key; the root gives an empty code.
    auto codigoDe = [](const QTreeWidgetItem *n) { return Clave(n).mid(1); };
    // The row of `tabla` whose `columna` is the code: that row's CampoDevuelto as text.
    auto busca = [&](const QString &tabla, const QString &codigo, const QString &columna,
                     std::optional<QString> &valor) {
        Recordset rs;
        if (gConexion.ExisteRegistro(tabla, codigo, columna, &rs, 8, QString(), true))
            valor = gUtilidades.ValorTexto(rs.Valor(CampoDevuelto));
        rs.Close();
    };
    // With check boxes, every ticked node in order of addition adds a value. IDFAMILIA and CODIGO
    // add the code itself, IDPOSICION adds the value looked up in MA_POSICIONES when found, and
    // any other field adds nothing.
    if (CheckBoxes) {
        if (!Valores)
            Valores = QStringList();
        for (QTreeWidgetItem *n : std::as_const(m_nodos)) {
            if (n->checkState(0) != Qt::Checked)
                continue;
            if (!r.paso([&] {
                    const QString codigo = codigoDe(n);
                    if (campo == QLatin1String("IDFAMILIA") || campo == QLatin1String("CODIGO")) {
                        Valores->append(codigo.trimmed());
                    } else if (campo == QLatin1String("IDPOSICION")) {
                        std::optional<QString> v;
                        busca(QStringLiteral("MA_POSICIONES"), codigo, QStringLiteral("IDPOSICION"), v);
                        if (v)
                            Valores->append(*v);
                    }
                }))
                return;
        }
    } else {
        if (!r.paso([&] {
                QTreeWidgetItem *n = TreeV->currentItem();
                // Without check boxes a current node is required; its absence stops acceptance
                // with this error.
                if (!n)
                    throw ErrorSistema(91, QStringLiteral("No hay ningún elemento seleccionado"),
                                       QStringLiteral("Lib_FrmCons3Tree"));
                const QString codigo = codigoDe(n);
                std::optional<QString> v;
                if (campo == QLatin1String("IDFAMILIA")) {
                    busca(QStringLiteral("@admin_V_TA_FAMILIAS"), codigo, QStringLiteral("IDFAMILIA"), v);
                    ValorDevuelto = v.value_or(QString());
                } else if (campo == QLatin1String("IDPOSICION")) {
                    busca(QStringLiteral("MA_POSICIONES"), codigo, QStringLiteral("IDPOSICION"), v);
                    ValorDevuelto = v.value_or(QString());
                } else if (campo == QLatin1String("CODIGO")) {
                    busca(QStringLiteral("TA_CCOSTO"), codigo, QStringLiteral("CODIGO"), v);
                    if (!v)
                        busca(QStringLiteral("MA_CUENTAS"), codigo, QStringLiteral("CODIGO"), v);
                    ValorDevuelto = v.value_or(QString());
                }
            }))
            return;
    }
    // Reached only when every step succeeded; a failed step returns early and the window stays
    // open.
    QDialog::done(QDialog::Accepted);
}

void Lib_FrmCons3Tree::CmdCancelar_Click()
{
    // Cancelling empties every result, so the caller cannot read values from an earlier choice.
    ValorDevuelto.clear();
    CmpsDevueltos = nullptr;
    Valores.reset();
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3Tree::reject()
{
    // Esc and the close button go through the same clearing as the Cancel button.
    CmdCancelar_Click();
}

void Lib_FrmCons3Tree::CmdNueva_Click()
{
    // Rebuilds the tree without emptying Valores. The F5 conditions stay in force, since SQL and
    // m_parametros still carry them.
    StepRunner::saltando().paso([&] {
        if (SQL.contains(QLatin1String("v_ta_familias"), CI))
            ArmarTreeVFamilias();
        else
            ArmarTreeVAutomatico();
    });
}
