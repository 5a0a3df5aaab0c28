#include "Lib_FrmCons3.h"

#include "AnchosColumnas.h"
#include "CajasBusqueda.h"
#include "CarpetaConsultas.h"
#include "ConsultaSentencias.h"
#include "Dialogos.h"
#include "Globales.h"
#include "LecturaLista.h"
#include "ModeloConsulta.h"
#include "PreparaFormulario.h"
#include "ReglasLista.h"
#include "StepRunner.h"
#include "Utilidades.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
const char *const kCabeceraCantidad = "**Cantidad**";
// Rows shown before the window first paints (Lib_FrmCons3Lectura.cpp reads the rest).
constexpr int kFilasPrimerTramo = 500;
} // namespace

Lib_FrmCons3::Lib_FrmCons3(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setSizeGripEnabled(true);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto *arriba = new QHBoxLayout;
    arriba->setSpacing(0);
    CmdNuevo = new QPushButton(QStringLiteral("N&uevo"), this);
    CmdNuevo->setObjectName(QStringLiteral("CmdNuevo"));
    CmdNuevo->setAutoDefault(false);
    CmdTodos = new QPushButton(QStringLiteral("&Marcar"), this);
    CmdTodos->setObjectName(QStringLiteral("CmdTodos"));
    CmdTodos->setAutoDefault(false);
    Label1 = new QLabel(QStringLiteral("CONSULTA"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QPalette pl = Label1->palette();
    pl.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0x80)); // light orange
    Label1->setPalette(pl);
    arriba->addWidget(CmdNuevo);
    arriba->addWidget(CmdTodos);
    arriba->addWidget(Label1, 1);
    raiz->addLayout(arriba);

    // The search boxes sit in a strip above the list and follow its columns and sideways scrolling.
    m_picFields = new QWidget(this);
    m_picFields->setObjectName(QStringLiteral("picFields"));
    auto *pic = new QVBoxLayout(m_picFields);
    pic->setContentsMargins(0, 0, 0, 0);
    pic->setSpacing(0);
    ListView1 = new QTableView(m_picFields);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    m_cajas = new CajasBusqueda(ListView1, this, m_picFields);
    pic->addWidget(m_cajas);
    m_modelo = new ModeloConsulta(this);
    ListView1->setModel(m_modelo);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->setShowGrid(false);
    ListView1->setWordWrap(false);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->setTabKeyNavigation(false);
    ListView1->installEventFilter(this);
    pic->addWidget(ListView1, 1);
    raiz->addWidget(m_picFields, 1);

    m_frame1 = new QWidget(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), m_frame1);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), m_frame1);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), m_frame1);
    CmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    CmdNueva->setAutoDefault(false);
    for (QPushButton *b : {CmdAceptar, CmdCancelar, CmdNueva})
        b->resize(Pixeles(1695), Pixeles(375));
    m_frame1->setFixedHeight(Pixeles(375) + 4);
    raiz->addWidget(m_frame1);

    // The window sees the keys before its controls (F12 of article lists), also on the buttons.
    for (QPushButton *b : {CmdNuevo, CmdTodos, CmdAceptar, CmdCancelar, CmdNueva})
        b->installEventFilter(this);

    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNueva_Click);
    connect(CmdTodos, &QPushButton::clicked, this, &Lib_FrmCons3::CmdTodos_Click);
    connect(CmdNuevo, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNuevo_Click);
    connect(m_cajas, &CajasBusqueda::cambio, this, &Lib_FrmCons3::CambioCaja);
    connect(m_cajas, &CajasBusqueda::filtro, this, &Lib_FrmCons3::FiltraCaja);
    connect(ListView1, &QTableView::doubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ClickColumna(c); });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionResized, m_cajas, &CajasBusqueda::Ubica);
    connect(ListView1->horizontalScrollBar(), &QScrollBar::valueChanged, m_cajas, &CajasBusqueda::Ubica);
    // The operator moving in the list ends a search that was still following the rows; a sort moving
    // the chosen row with its row is no such move.
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_seleccionando == 0) {
            m_viva.activa = false;
            m_primeraIntacta = false;
        }
    });
    connect(m_modelo, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { ++m_seleccionando; });
    connect(m_modelo, &QAbstractItemModel::layoutChanged, this, [this] { --m_seleccionando; });
    connect(m_modelo, &ModeloConsulta::ordenCompleto, this, &Lib_FrmCons3::ListaTerminada);

    resize(Pixeles(7260), Pixeles(5115));
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

int Lib_FrmCons3::Twips(int pixeles) const
{
    return qRound(pixeles * 1440.0 / qMax(1, logicalDpiX()));
}

int Lib_FrmCons3::Pixeles(double twips) const
{
    return qRound(twips * qMax(1, logicalDpiX()) / 1440.0);
}

QString Lib_FrmCons3::RutaAnchos()
{
    return gUtilidades.AgregaBarra(CarpetaProgramaConsultas()) + QStringLiteral("CONSULTASLEN.SLV");
}

QLineEdit *Lib_FrmCons3::CmbSearch(int i) const
{
    return m_cajas->Caja(i);
}

int Lib_FrmCons3::CantidadCajas() const
{
    return m_cajas->Cantidad();
}

int Lib_FrmCons3::IndiceBusqueda() const
{
    return m_cajas->Ultima();
}

// ---------------------------------------------------------------------------------------------
// Load sequence

void Lib_FrmCons3::Cargar()
{
    DetieneLectura();
    m_cargado = true;
    m_esArticulos = SQL.contains(QLatin1String("articulos"), CI);
    Valores = QStringList();
    Cantidades = QVariantList();
    m_modelo->LimpiaFilas();
    QFont letra = ListView1->font();
    letra.setBold(true);
    letra.setPointSize(10);
    ListView1->setFont(letra);
    ListView1->verticalHeader()->setDefaultSectionSize(QFontMetrics(letra).height() + 4);

    if (SQL.trimmed().isEmpty()) {
        PreparaFormulario(this, false);
        CmbSearch(0)->show();
        return;
    }

    StepRunner r = StepRunner::reportando(QStringLiteral("FORM_LOAD"));
    if (SQL != m_sqlArmado) {
        // A statement the window did not build itself: filters start again from it.
        m_sqlFiltrable = SQL;
        m_filtros.clear();
        m_parametros.clear();
        m_ordenFecha.clear();
    }
    SQL += QLatin1Char(' ');
    m_sqlArmado = SQL;
    m_tablaConsulta = TablaDeConsulta(SQL);
    if (m_sqlInicial.isEmpty())
        m_sqlInicial = SQL;

    m_modelo->setCasillas(CheckBoxes);
    m_modelo->setOrdenPropio(false);
    if (OrdenarPorLwv)
        m_modelo->OrdenaAlCompletar(); // searches answer in the order the list will take
    std::unique_ptr<LectorFilas> lector;
    if (!r.paso([&] { lector = AbreLector(); }))
        return;
    if (lector) {
        if (!r.paso([&] { Encolumnar(*lector); }))
            return;
        // The first rows are shown at once; the rest are read while the window is up.
        m_lectura = std::make_unique<LecturaLista>(std::move(lector), OpcionesDeLectura());
        const bool quedan = m_lectura->Lee(kFilasPrimerTramo);
        PasaFilas();
        AnchoSegunFilas();
        if (m_modelo->rowCount() > 0) {
            SeleccionaFila(0);
            m_primeraIntacta = true;
        }
        if (!FiltroInicial.trimmed().isEmpty()) {
            if (CmbSearch(0)->text() == FiltroInicial)
                CambioCaja(0);
            else
                CmbSearch(0)->setText(FiltroInicial);
        }
        if (quedan)
            QTimer::singleShot(0, this, &Lib_FrmCons3::SigueLeyendo);
        else
            TerminaLectura();
    }
    if (!r.paso([&] {
            CargarAnchosColumnas();
            CalcularAncho();
        }))
        return;
    r.paso([&] { PreparaFormulario(this, false); });
}

void Lib_FrmCons3::Encolumnar(const LectorFilas &rs)
{
    QStringList encabezados;
    QVector<int> anchos;
    const bool esVistaArticulos = SQL.contains(QLatin1String("V_MA_ARTICULOS"), CI) ||
                                  SQL.contains(QLatin1String("STK_MA_ARTICULOS"), CI);
    const QFontMetrics fm(ListView1->font());
    // A column shown under a caption of its definition's is filtered on the column it reads.
    QStringList origenes = OrigenesDeColumnas(SQL);
    if (origenes.size() != rs.Columnas())
        origenes.clear();
    try {
        for (int b = 0; b < rs.Columnas(); ++b) {
            m_cajas->Prepara(b, origenes.value(b).isEmpty() ? rs.Campo(b).Name : origenes[b]);
            const ColumnaLista c = ColumnaDeCampo(rs.Campo(b), esVistaArticulos, ValoresDefault);
            encabezados << c.Cabecera;
            anchos << fm.horizontalAdvance(QString(c.Letras, QLatin1Char('X')));
        }
    } catch (const ErrorSistema &e) {
        MsgBox(e.Descripcion, Botones::OK);
    }
    m_cajas->OcultaDesde(int(encabezados.size()));
    m_modelo->PonEncabezados(encabezados, origenes);
    // A column is as wide as its letters plus the cell's own margins, and never narrower than its
    // caption: short codes and their headers are not cut.
    QStyle *estilo = ListView1->style();
    const int margen = 2 * (estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 1);
    // The check box of the rows sits in the first column, before its text.
    const int casilla = CheckBoxes
                            ? estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, ListView1) +
                                  2 * estilo->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, ListView1)
                            : 0;
    for (int i = 0; i < anchos.size(); ++i)
        ListView1->setColumnWidth(i, qMax(anchos[i] + margen + (i == 0 ? casilla : 0),
                                          ListView1->horizontalHeader()->sectionSizeHint(i)));
}

void Lib_FrmCons3::CargarAnchosColumnas()
{
    bool existe = false;
    const auto lineas = AnchosColumnas::Lee(RutaAnchos(), &existe);
    if (!existe)
        return;
    if (m_tablaConsulta.compare(QLatin1String("Stk_ma_articulos"), CI) == 0)
        m_tablaConsulta = QStringLiteral("VT_MA_ARTICULOS");
    const int n = m_modelo->columnCount();
    for (const QString &anchos : AnchosColumnas::AnchosDe(lineas, m_tablaConsulta)) {
        const QVector<double> w = AnchosColumnas::Separa(anchos);
        for (int i = 0; i < n && i < w.size(); ++i)
            ListView1->setColumnWidth(i, Pixeles(w[i]));
    }
}

void Lib_FrmCons3::GrabarAnchosColumnas()
{
    if (!GrabarCfg)
        return;
    QVector<int> anchos;
    for (int i = 0; i < m_modelo->columnCount(); ++i)
        anchos << Twips(ListView1->columnWidth(i));
    QString error;
    if (!AnchosColumnas::Graba(RutaAnchos(), m_tablaConsulta, AnchosColumnas::Arma(anchos), &error))
        throw ErrorSistema(75, QStringLiteral("No se pudo grabar ") + RutaAnchos() + QStringLiteral(": ") +
                                   error);
}

// A column whose texts are longer than its field's size says (a description that ends in what tells
// two trucks apart) widens to the longest text of the first rows, as far as the screen lets the window
// show it.
void Lib_FrmCons3::AnchoSegunFilas()
{
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const int tope = (pantalla ? pantalla->availableGeometry().width() : 1024) - Pixeles(480 + 360 + 280);
    const QFontMetrics fm(ListView1->font());
    const int margen =
        2 * (ListView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 1) + 8;
    const int filas = qMin(m_modelo->rowCount(), kFilasPrimerTramo);
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        int largo = 0;
        for (int f = 0; f < filas; ++f)
            largo = qMax(largo, fm.horizontalAdvance(m_modelo->data(m_modelo->index(f, c)).toString()));
        const int ancho = qMin(largo + margen, tope);
        if (ancho > ListView1->columnWidth(c))
            ListView1->setColumnWidth(c, ancho);
    }
}

void Lib_FrmCons3::CalcularAncho()
{
    int total = 0;
    for (int i = 0; i < m_modelo->columnCount(); ++i)
        total += ListView1->columnWidth(i);
    const int anchoLista = total + Pixeles(360);
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const int anchoPantalla = pantalla ? pantalla->availableGeometry().width() : 1024;
    const int ancho =
        anchoLista + Pixeles(360) < anchoPantalla ? anchoLista + Pixeles(280) : anchoPantalla - Pixeles(480);
    resize(ancho, height());
    m_cajas->Ubica();
}

void Lib_FrmCons3::UbicaBotones()
{
    const int fw = m_frame1->width();
    int aw = Pixeles(1695), cw = Pixeles(1695);
    int aLeft = Pixeles(100);
    int cLeft = (fw - cw) / 2;
    int nLeft = fw - (cw + Pixeles(150));
    if (CmdNueva->isHidden()) {
        if (aw + cw + Pixeles(400) > fw) {
            aw /= 2;
            cw = aw;
            cLeft = fw - (cw + Pixeles(150));
        } else {
            cLeft = nLeft;
        }
    }
    CmdAceptar->setGeometry(aLeft, 0, aw, Pixeles(375));
    CmdCancelar->setGeometry(cLeft, 0, cw, Pixeles(375));
    CmdNueva->setGeometry(nLeft, 0, Pixeles(1695), Pixeles(375));
}

void Lib_FrmCons3::resizeEvent(QResizeEvent *ev)
{
    QDialog::resizeEvent(ev);
    UbicaBotones();
    m_cajas->Ubica();
}

void Lib_FrmCons3::showEvent(QShowEvent *ev)
{
    if (!m_cargado)
        Cargar();
    QDialog::showEvent(ev);
    // A fixed list's column fills the list, now that the list has its size.
    if (m_anchoOpciones > 0 && m_modelo->columnCount() == 1)
        ListView1->setColumnWidth(0, qMax(m_anchoOpciones, ListView1->viewport()->width()));
    UbicaBotones();
    m_cajas->Ubica();
    if (m_primeraVez) {
        m_primeraVez = false;
        CmbSearch(0)->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// Unload

void Lib_FrmCons3::Descargar()
{
    DetieneLectura();
    if (m_descargado)
        return;
    m_descargado = true;
    UsarUDBC = false;
    try {
        GrabarAnchosColumnas();
        m_modelo->LimpiaFilas();
    } catch (const ErrorSistema &e) {
        MsgBox(e.Descripcion, Botones::OK + Botones::IconoCritico, QStringLiteral("Aviso al Operador"));
    }
}

void Lib_FrmCons3::closeEvent(QCloseEvent *ev)
{
    // The title bar's close button unloads at once; neither Aceptar nor Cancelar runs.
    Descargar();
    ev->accept();
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3::reject()
{
    CmdCancelar_Click();
}

// ---------------------------------------------------------------------------------------------
// Search boxes and filter

int Lib_FrmCons3::Busqueda(int Cual, const QString &QueValor)
{
    return m_modelo->Busqueda(Cual, QueValor);
}

int Lib_FrmCons3::IndiceColumna(const QString &Columna) const
{
    return m_modelo->IndiceColumna(Columna);
}

int Lib_FrmCons3::FilaSeleccionada() const
{
    const QModelIndexList sel = ListView1->selectionModel()->selectedRows();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void Lib_FrmCons3::SeleccionaFila(int fila)
{
    ++m_seleccionando;
    const QModelIndex i = m_modelo->index(fila, 0);
    ListView1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    ListView1->scrollTo(i);
    --m_seleccionando;
}

void Lib_FrmCons3::CambioCaja(int n)
{
    QLineEdit *caja = CmbSearch(n);
    if (!caja)
        return;
    // The answer over the rows read so far; while rows still arrive, or the list is still to take its
    // own order, the search follows them.
    const QString texto = caja->text().trimmed();
    // The rows that arrive from now on are indexed at once in the column the operator searches; a list
    // nobody searches while it arrives is read without that work.
    m_modelo->IndexaAlLlegar(n);
    const int fila = Busqueda(n, texto);
    if (fila != 0)
        SeleccionaFila(fila - 1);
    m_primeraIntacta = false;
    m_viva = BusquedaViva();
    if (!ListaCompleta())
        m_viva = {true, n, texto, fila - 1, m_modelo->rowCount()};
}

void Lib_FrmCons3::SigueBusqueda()
{
    if (!m_viva.activa)
        return;
    const int mejor = m_modelo->MejorDesde(m_viva.columna, m_viva.texto, m_viva.vistas, m_viva.mejor);
    m_viva.vistas = m_modelo->rowCount();
    if (mejor >= 0 && mejor != m_viva.mejor) {
        m_viva.mejor = mejor;
        SeleccionaFila(mejor);
    }
}

void Lib_FrmCons3::FiltraCaja(int n)
{
    if (n < 0 || n >= CantidadCajas())
        return;
    QLineEdit *caja = CmbSearch(n);
    const FiltroLista f =
        ArmaFiltroLista(m_sqlFiltrable, m_cajas->Campo(n), caja->text(), CfgUsaConsultaLIKE);
    {
        const QSignalBlocker b(caja);
        caja->setText(f.TextoCaja);
    }
    m_filtros.append(f.Condicion);
    caja->setText(QString());
    CargaFiltrada();
}

void Lib_FrmCons3::CargaFiltrada()
{
    // The filters and a date order go into the caller's statement as it came, never into the text of
    // an earlier filter; the order of a date sort stays under later filters.
    const ConsultaFiltrada c = AplicaFiltros(m_sqlFiltrable, m_filtros, m_ordenFecha);
    SQL = c.Sentencia;
    m_parametros = c.Parametros;
    m_sqlArmado = SQL;
    Cargar();
}

void Lib_FrmCons3::ClickColumna(int columna)
{
    CompletaLectura();
    m_modelo->setOrdenPropio(true);
    // The direction belongs to the list, not to the column: every click flips it.
    const Qt::SortOrder dir =
        m_modelo->Direccion() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_modelo->sort(columna, dir);
    const QString cabecera = m_modelo->Encabezados().value(columna);
    if (cabecera.contains(QLatin1String("fecha"), CI) || cabecera.contains(QLatin1String("VENCIMIENTO"), CI))
        OrdenarPorFecha(cabecera);
}

void Lib_FrmCons3::OrdenarPorFecha(const QString &Cual)
{
    const QString guardado = SQL;
    if (UbicaPartes(SQL).orden < 0) {
        m_modelo->setOrdenPropio(false);
        m_modelo->setOrden(0, m_modelo->Direccion());
        OrdenarPorLwv = false;
        m_ordenFecha = Cual;
        if (Cual.compare(QLatin1String("fechahorafinromaneo"), CI) == 0)
            m_ordenFecha += QStringLiteral(" desc ");
        CargaFiltrada();
    } else {
        m_sqlArmado = SQL;
        Cargar();
    }
    SQL = guardado;
    m_sqlArmado = SQL;
}

// ---------------------------------------------------------------------------------------------
// Keys

bool Lib_FrmCons3::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        // The window sees keys before its controls: F12 in an article list.
        if (k->key() == Qt::Key_F12 && m_esArticulos) {
            InformaFaltante();
            return true;
        }
        if (obj == ListView1)
            return TeclaLista(k);
    }
    return QDialog::eventFilter(obj, ev);
}

bool Lib_FrmCons3::TeclaLista(QKeyEvent *k)
{
    const int tecla = k->key();
    const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
    if (tecla == Qt::Key_Space && CheckBoxes) {
        const int fila = FilaSeleccionada();
        if (fila >= 0)
            m_modelo->Marca(fila, !m_modelo->Marcada(fila));
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        CmdAceptar_Click();
        return true;
    }
    if (UsaCantidades && (tecla == Qt::Key_Insert || tecla == Qt::Key_Delete)) {
        TeclaCantidad(tecla, mod);
        return true;
    }
    QLineEdit *caja = CmbSearch(m_cajas->Ultima());
    if (!caja)
        return false;
    if (tecla == Qt::Key_Backspace) {
        // Backspace in the list edits the search box as it would there.
        QString t = caja->text();
        t.chop(1);
        caja->setText(t);
        caja->setFocus();
        return true;
    }
    // A key that types a character types that character into the search box that last had the focus.
    const QString texto = k->text();
    if (!texto.isEmpty() && texto.at(0).isPrint() && !(mod & (Qt::ControlModifier | Qt::AltModifier))) {
        caja->setText(caja->text() + texto);
        caja->setFocus();
        return true;
    }
    // Navigation keys keep their ordinary meaning in the list.
    return false;
}

void Lib_FrmCons3::TeclaCantidad(int tecla, Qt::KeyboardModifiers mod)
{
    StepRunner r = StepRunner::reportando(QStringLiteral("ListView1_KeyDown"));
    const int fila = FilaSeleccionada();
    const int columna = IndiceColumna(QLatin1String(kCabeceraCantidad)) - 1;
    if (fila < 0 || columna < 0)
        return;
    const QString actual = m_modelo->Celda(fila, columna);
    if (tecla == Qt::Key_Insert && mod == Qt::ShiftModifier) {
        bool aceptado = false;
        const QString respuesta = dialogs().inputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                                     QStringLiteral("Carga de Datos"), actual, &aceptado);
        r.paso([&] {
            m_modelo->PonCelda(fila, columna, CantidadEscrita(aceptado ? respuesta : QString()));
            m_modelo->Marca(fila, true);
        });
    } else if ((tecla == Qt::Key_Insert || tecla == Qt::Key_Delete) && mod == Qt::NoModifier) {
        r.paso([&] {
            const CambioCantidad c = PasoCantidad(actual, tecla == Qt::Key_Insert ? 1 : -1);
            m_modelo->PonCelda(fila, columna, c.Texto);
            if (c.Marcada)
                m_modelo->Marca(fila, *c.Marcada);
        });
    }
}

void Lib_FrmCons3::InformaFaltante()
{
    // The list reads on a connection of its own: the report is written at once, whatever is still to
    // be read.
    const int fila = FilaSeleccionada();
    if (fila < 0)
        return; // nothing chosen: nothing to report
    InformaFaltanteStock(m_modelo->ValorDeColumna(fila, QStringLiteral("idarticulo"), QString()),
                         m_modelo->ValorDeColumna(fila, QStringLiteral("Descripcion"), QString()));
}

// ---------------------------------------------------------------------------------------------
// Buttons

void Lib_FrmCons3::CmdAceptar_Click()
{
    StepRunner r = StepRunner::reportando(QStringLiteral("CmdAceptar_Click"));
    // Ticks count on every row; a search still following the rows answers first, so that the row
    // returned is the one it finds in the whole list.
    if (CheckBoxes || (m_viva.activa && (OrdenarPorLwv || m_viva.mejor < 0)))
        CompletaLectura();
    if (CheckBoxes) {
        TomaFilaSinMarcas();
        if (!r.paso([&] {
                if (CampoDevuelto.isEmpty())
                    CampoDevuelto = m_modelo->Encabezados().value(0);
                if (!Valores)
                    Valores = QStringList();
                Valores->append(m_modelo->ValoresMarcados(CampoDevuelto));
            }))
            return;
        hide();
        QDialog::done(QDialog::Accepted);
        return;
    }
    const int fila = FilaSeleccionada();
    if (fila < 0) {
        QDialog::done(QDialog::Accepted);
        return;
    }
    QString valor;
    if (!r.paso([&] {
            if (CmpsDevueltos) {
                if (!Valores)
                    Valores = QStringList();
                for (const QString &c : *CmpsDevueltos) {
                    valor = m_modelo->ValorDeColumna(fila, c, valor);
                    Valores->append(valor);
                }
            }
        }))
        return;
    if (!r.paso([&] {
            if (!CampoDevuelto.trimmed().isEmpty())
                valor = m_modelo->ValorDeColumna(fila, CampoDevuelto, valor);
        }))
        return;
    ValorDevuelto = valor;
    QDialog::done(QDialog::Accepted);
}

void Lib_FrmCons3::TomaFilaSinMarcas()
{
    // Enter on a row of a list with check boxes and nothing ticked: the operator meant that row, or
    // did not know that rows are ticked. Asked, not assumed: "No" returns nothing, as before.
    const int fila = FilaSeleccionada();
    if (fila < 0 || m_modelo->AlgunaMarcada())
        return;
    const int respuesta =
        MsgBox(QStringLiteral("No marcó ninguna fila: las filas se marcan con la barra espaciadora o con un "
                              "clic en su casilla.\r\n¿Toma la fila seleccionada, \"%1\"?")
                   .arg(m_modelo->Celda(fila, 0).trimmed()),
               Botones::SiNo + Botones::IconoPregunta, QStringLiteral("Consulta..."));
    if (respuesta == Respuesta::Si)
        m_modelo->Marca(fila, true);
}

void Lib_FrmCons3::CmdCancelar_Click()
{
    ValorDevuelto.clear();
    CmpsDevueltos = nullptr;
    Valores.reset();
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3::CmdNueva_Click()
{
    SQL = m_sqlInicial;
    m_sqlArmado.clear(); // back to the unfiltered statement
    Cargar();
    CmbSearch(0)->setFocus();
}

void Lib_FrmCons3::CmdTodos_Click()
{
    CompletaLectura();
    m_modelo->InvierteMarcas();
}

void Lib_FrmCons3::CmdNuevo_Click()
{
    AbreMantenimiento(m_tablaConsulta);
}
