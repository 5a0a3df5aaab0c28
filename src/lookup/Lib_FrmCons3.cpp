#include "Lib_FrmCons3.h"

#include "AnchosColumnas.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ConsultaSentencias.h"
#include "Dialogos.h"
#include "ErrorReporter.h"
#include "Formatos.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "Lib_ClsCons3.h"
#include "MenuExes.h"
#include "ModeloConsulta.h"
#include "PreparaFormulario.h"
#include "StepRunner.h"
#include "Utilidades.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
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
#include <climits>
#include <cmath>

namespace
{
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
const char *const kCabeceraCantidad = "**Cantidad**";
// A query that cannot be read: the data-access layer's general error of a statement.
constexpr long kErrorLectura = -2147217900;
// Rows shown before the window first paints, and the rows read per pass of the event loop after it
// (each pass stops after a few milliseconds).
constexpr int kFilasPrimerTramo = 500;
constexpr qint64 kMilisegundosTramo = 8;

// A stored colour (VB order: &H00BBGGRR) as a Qt colour.
QColor ColorSuite(const QVariant &valor)
{
    const auto m = Moneda::DesdeVariant(valor, LocaleSuite());
    if (!m)
        return QColor();
    const qint64 v = m->ParteEntera();
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The leading number of a text with a point as decimal separator, 0 when it starts with none.
double NumeroInicial(const QString &texto)
{
    const QString t = texto.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    bool punto = false;
    while (i < t.size() && (t[i].isDigit() || (t[i] == QLatin1Char('.') && !punto))) {
        if (t[i] == QLatin1Char('.'))
            punto = true;
        ++i;
    }
    return t.left(i).toDouble();
}

// Text of a field value as the helper library gives it. Whole numbers, the most common numbers of
// these lists, are written directly: the same text without the cost of the general number format.
QString TextoValor(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::Double) {
        const double x = valor.toDouble();
        if (x == std::trunc(x) && std::abs(x) < 1e15 && !(x == 0 && std::signbit(x)))
            return QString::number(qint64(x));
    }
    return gUtilidades.ValorTexto(valor);
}

// Starts the maintenance program of a role; the window does not wait for it.
void LanzaMantenimiento(const QString &programa, const QString &parametro)
{
    QString extra = parametro;
    qint64 pid = 0;
    StepRunner::saltando().paso([&] { MenuExes(QStringLiteral("SHELL:") + programa, extra, pid); });
}

QString FormatoCantidad(double valor, int decimales)
{
    QString s = QString::number(valor, 'f', decimales);
    if (SeparadorDecimal() != QLatin1String("."))
        s.replace(QLatin1Char('.'), SeparadorDecimal());
    return s;
}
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
    m_tiraCajas = new QWidget(m_picFields);
    pic->addWidget(m_tiraCajas);
    ListView1 = new QTableView(m_picFields);
    ListView1->setObjectName(QStringLiteral("ListView1"));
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
    CreaCaja(0);
    m_tiraCajas->setFixedHeight(m_cajas[0]->sizeHint().height());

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
    connect(ListView1, &QTableView::doubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ClickColumna(c); });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { UbicaCajas(); });
    connect(ListView1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UbicaCajas(); });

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

void Lib_FrmCons3::CreaCaja(int n)
{
    while (m_cajas.size() <= n) {
        const int i = int(m_cajas.size());
        auto *caja = new QLineEdit(m_tiraCajas);
        caja->setObjectName(QStringLiteral("CmbSearch"));
        caja->setProperty("Index", i);
        caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
        caja->installEventFilter(this);
        caja->hide();
        connect(caja, &QLineEdit::textChanged, this, [this, i] { CambioCaja(i); });
        m_cajas.append(caja);
        m_camposCajas.append(QString());
        if (i > 0)
            QWidget::setTabOrder(m_cajas[i - 1], caja);
    }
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
        m_cajas[0]->show();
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

    auto lector = std::make_unique<LectorFilas>();
    bool abierto = false;
    if (!r.paso([&] {
            QString error;
            // The separate instance for UsarUDBC is never connected in this program.
            if (!gConexion.LeerFilas(SQL, m_parametros, *lector, &error))
                throw ErrorSistema(kErrorLectura, error, QStringLiteral("ConexionDatos"));
            abierto = true;
        }))
        return;
    m_modelo->setCasillas(CheckBoxes);
    m_modelo->setOrdenPropio(false);
    if (abierto) {
        if (!r.paso([&] { Encolumnar(*lector); }))
            return;
        m_lector = std::move(lector);
        PreparaLectura();
        // The first rows are shown at once; the rest are read while the window is up.
        LeeTramo(kFilasPrimerTramo);
        PasaFilas();
        if (m_modelo->rowCount() > 0)
            SeleccionaFila(0);
    }
    if (m_lector)
        QTimer::singleShot(0, this, &Lib_FrmCons3::SigueLeyendo);
    else
        TerminaLectura();
    if (!r.paso([&] {
            CargarAnchosColumnas();
            CalcularAncho();
        }))
        return;
    r.paso([&] { PreparaFormulario(this, false); });
}

void Lib_FrmCons3::PreparaLectura()
{
    const LectorFilas &l = *m_lector;
    m_lectura = Lectura();
    m_lectura.campos = l.Columnas();
    m_lectura.punto = l.Indice(QStringLiteral("PUNTOPEDIDO"));
    m_lectura.stock = l.Indice(QStringLiteral("Stock"));
    m_lectura.devuelto = CampoDevuelto.isEmpty() ? -1 : l.Indice(CampoDevuelto);
    // A single field is never coloured.
    m_lectura.colorea = MuestraStock.compare(QLatin1String("SI"), CI) == 0 && m_esArticulos &&
                        m_lectura.campos > 1 && m_lectura.punto >= 0 && m_lectura.stock >= 0;
    if (m_lectura.colorea) {
        const QVariant *stk[4] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
        for (int i = 0; i < 4; ++i)
            m_lectura.niveles[i] = ColorSuite(*stk[i]);
    }
}

void Lib_FrmCons3::LeeTramo(int maximo, qint64 milisegundos)
{
    if (!m_lector)
        return;
    LectorFilas &l = *m_lector;
    const int nCampos = m_lectura.campos;
    QVector<QVector<QString>> &columnas = m_lectura.columnas;
    QVector<QColor> &colores = m_lectura.colores;
    QVector<char> &marcas = m_lectura.marcas;
    columnas.resize(nCampos);
    QElapsedTimer reloj;
    reloj.start();
    bool fin = false;
    for (int leidas = 0; leidas < maximo; ++leidas) {
        // A part read while the window is up stops after a few milliseconds, so typing stays smooth.
        if (milisegundos >= 0 && (leidas & 255) == 255 && reloj.elapsed() >= milisegundos)
            break;
        if (!l.Siguiente()) {
            fin = true;
            break;
        }
        if (nCampos > 0)
            columnas[0].append(TextoValor(l.Valor(0)).trimmed());
        for (int i = 1; i < nCampos; ++i)
            columnas[i].append(gUtilidades.FormatoCodigo(TextoValor(l.Valor(i))));
        char marca = 0;
        // Without default values no row starts ticked, not even one whose value is empty.
        if (CheckBoxes && m_lectura.devuelto >= 0 && !ValoresDefault.isEmpty() &&
            ValoresDefault.contains(TextoValor(l.Valor(m_lectura.devuelto)).trimmed()))
            marca = 1;
        QColor color;
        if (m_lectura.colorea) {
            const auto p = Moneda::DesdeVariant(l.Valor(m_lectura.punto), LocaleSuite());
            const auto s = Moneda::DesdeVariant(l.Valor(m_lectura.stock), LocaleSuite());
            if (p && s)
                color = m_lectura.niveles[NivelStock(p->ToDouble(), s->ToDouble()) - 1];
        }
        colores.append(color);
        marcas.append(marca);
    }
    if (fin) {
        const QString error = l.Error();
        m_lector.reset();
        if (!error.isEmpty())
            StepRunner::reportando(QStringLiteral("FORM_LOAD")).paso([&] {
                throw ErrorSistema(kErrorLectura, error, QStringLiteral("ConexionDatos"));
            });
    }
}

void Lib_FrmCons3::PasaFilas()
{
    // The rows read so far join the list in one step: one repaint, not one per part.
    m_modelo->AgregaFilas(std::move(m_lectura.columnas), std::move(m_lectura.colores),
                          std::move(m_lectura.marcas));
    m_lectura.columnas.clear();
    m_lectura.colores.clear();
    m_lectura.marcas.clear();
}

void Lib_FrmCons3::SigueLeyendo()
{
    if (!m_lector)
        return;
    LeeTramo(INT_MAX, kMilisegundosTramo);
    if (m_lector) {
        QTimer::singleShot(0, this, &Lib_FrmCons3::SigueLeyendo);
    } else {
        PasaFilas();
        TerminaLectura();
    }
}

void Lib_FrmCons3::CompletaLectura()
{
    if (!m_lector)
        return;
    LeeTramo(INT_MAX);
    PasaFilas();
    TerminaLectura();
}

void Lib_FrmCons3::DetieneLectura()
{
    m_lector.reset();
    m_lectura = Lectura();
}

void Lib_FrmCons3::TerminaLectura()
{
    StepRunner r = StepRunner::reportando(QStringLiteral("FORM_LOAD"));
    if (!r.paso([&] {
            if (OrdenarPorLwv) {
                // The chosen row follows its row through the sort; the first row stays the chosen one
                // when the operator has not moved yet.
                const bool primera = FilaSeleccionada() <= 0;
                m_modelo->setOrdenPropio(true);
                m_modelo->Ordena();
                if (primera && m_modelo->rowCount() > 0)
                    SeleccionaFila(0);
            }
        }))
        return;
    if (!r.paso([&] {
            if (!FiltroInicial.trimmed().isEmpty()) {
                if (m_cajas[0]->text() == FiltroInicial)
                    CambioCaja(0);
                else
                    m_cajas[0]->setText(FiltroInicial);
            }
        }))
        return;
    m_modelo->PreparaIndices();
}

void Lib_FrmCons3::Encolumnar(const LectorFilas &rs)
{
    QStringList encabezados;
    QVector<int> anchos;
    const bool esVistaArticulos = SQL.contains(QLatin1String("V_MA_ARTICULOS"), CI) ||
                                  SQL.contains(QLatin1String("STK_MA_ARTICULOS"), CI);
    const QFontMetrics fm(ListView1->font());
    try {
        for (int b = 0; b < rs.Columnas(); ++b) {
            const CampoInfo &campo = rs.Campo(b);
            long size = campo.DefinedSize;
            if (campo.Type == TipoCampo::Currency || campo.Type == TipoCampo::Numeric)
                size = 12;
            CreaCaja(b);
            m_camposCajas[b] = campo.Name;
            m_cajas[b]->show();
            if (size >= 60)
                size = 60;
            QString cabecera = campo.Name;
            if (esVistaArticulos) {
                const QString n = campo.Name.toUpper();
                if (n.size() == 7 && n.startsWith(QLatin1String("PRECIO")) && n[6] >= QLatin1Char('1') &&
                    n[6] <= QLatin1Char('8'))
                    cabecera = Cfg(QStringLiteral("NOM_PCLASE") + n[6]);
            } else if (ValoresDefault == QLatin1String("@10")) {
                size += 10;
            }
            encabezados << cabecera;
            anchos << fm.horizontalAdvance(QString(int(qMax(0L, size)), QLatin1Char('X')));
        }
    } catch (const ErrorSistema &e) {
        MsgBox(e.Descripcion, Botones::OK);
    }
    for (int b = int(encabezados.size()); b < m_cajas.size(); ++b)
        if (b > 0)
            m_cajas[b]->hide();
    m_modelo->PonEncabezados(encabezados);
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
    UbicaCajas();
}

void Lib_FrmCons3::UbicaCajas()
{
    const QHeaderView *h = ListView1->horizontalHeader();
    const int base = ListView1->frameWidth();
    for (int i = 0; i < m_modelo->columnCount() && i < m_cajas.size(); ++i) {
        const int x = base + h->sectionViewportPosition(i);
        m_cajas[i]->setGeometry(x, 0, qMax(10, h->sectionSize(i) - Pixeles(50)), m_tiraCajas->height());
    }
    if (m_modelo->columnCount() == 0 && !m_cajas.isEmpty())
        m_cajas[0]->setGeometry(0, 0, ListView1->width(), m_tiraCajas->height());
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
    UbicaCajas();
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
    UbicaCajas();
    if (m_primeraVez) {
        m_primeraVez = false;
        if (!m_cajas.isEmpty())
            m_cajas[0]->setFocus();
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
    // A search looks at every row: the ones still to come are read first.
    CompletaLectura();
    return m_modelo->Busqueda(Cual, QueValor);
}

int Lib_FrmCons3::IndiceColumna(const QString &Columna) const
{
    const QString buscado = Columna.trimmed();
    const QStringList &e = m_modelo->Encabezados();
    for (int i = 0; i < e.size(); ++i)
        if (e[i].trimmed().compare(buscado, CI) == 0)
            return i + 1;
    return 0;
}

int Lib_FrmCons3::FilaSeleccionada() const
{
    const QModelIndexList sel = ListView1->selectionModel()->selectedRows();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void Lib_FrmCons3::SeleccionaFila(int fila)
{
    const QModelIndex i = m_modelo->index(fila, 0);
    ListView1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    ListView1->scrollTo(i);
}

void Lib_FrmCons3::CambioCaja(int n)
{
    const int fila = Busqueda(n, m_cajas[n]->text().trimmed());
    if (fila != 0)
        SeleccionaFila(fila - 1);
}

void Lib_FrmCons3::FiltraCaja(int n)
{
    if (n < 0 || n >= m_cajas.size())
        return;
    const FiltroLista f =
        ArmaFiltroLista(m_sqlFiltrable, m_camposCajas.value(n), m_cajas[n]->text(), CfgUsaConsultaLIKE);
    {
        const QSignalBlocker b(m_cajas[n]);
        m_cajas[n]->setText(f.TextoCaja);
    }
    m_filtros.append(f.Condicion);
    m_cajas[n]->setText(QString());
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
        const int n = m_cajas.indexOf(qobject_cast<QLineEdit *>(obj));
        if (n >= 0) {
            switch (k->key()) {
            case Qt::Key_F5:
                FiltraCaja(n);
                return true;
            case Qt::Key_Down:
            case Qt::Key_Up:
            case Qt::Key_PageDown:
            case Qt::Key_PageUp:
                ListView1->setFocus();
                return true;
            default:
                break;
            }
        }
    } else if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) {
        const int n = m_cajas.indexOf(qobject_cast<QLineEdit *>(obj));
        if (n >= 0) {
            QPalette p = m_cajas[n]->palette();
            if (ev->type() == QEvent::FocusIn) {
                m_indiceBusqueda = n;
                p.setColor(QPalette::Base, QColor(0, 0xFF, 0xFF));
            } else {
                p.setColor(QPalette::Base, Qt::white);
            }
            m_cajas[n]->setPalette(p);
        }
    } else if (ev->type() == QEvent::MouseButtonPress) {
        const int n = m_cajas.indexOf(qobject_cast<QLineEdit *>(obj));
        if (n >= 0)
            CambioCaja(n);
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
    QLineEdit *caja = m_cajas.value(m_indiceBusqueda);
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
            const QString texto = aceptado ? respuesta : QString();
            if (NumeroInicial(texto) == 0) {
                m_modelo->PonCelda(fila, columna, QStringLiteral("0.00"));
            } else {
                bool esNumero = false;
                const double v = LocaleSuite().toDouble(texto.trimmed(), &esNumero);
                const double w = esNumero ? v : texto.trimmed().toDouble(&esNumero);
                m_modelo->PonCelda(fila, columna, esNumero ? FormatoCantidad(w, 2) : texto);
            }
            m_modelo->Marca(fila, true);
        });
    } else if (tecla == Qt::Key_Insert && mod == Qt::NoModifier) {
        r.paso([&] {
            m_modelo->PonCelda(fila, columna, FormatoCantidad(NumeroInicial(actual) + 1, 1));
            m_modelo->Marca(fila, true);
        });
    } else if (tecla == Qt::Key_Delete && mod == Qt::NoModifier) {
        r.paso([&] {
            const QString nuevo = FormatoCantidad(NumeroInicial(actual) - 1, 1);
            m_modelo->PonCelda(fila, columna, nuevo);
            if (NumeroInicial(nuevo) <= 0) {
                m_modelo->Marca(fila, false);
                m_modelo->PonCelda(fila, columna, QStringLiteral("0.00"));
            }
        });
    }
}

void Lib_FrmCons3::InformaFaltante()
{
    CompletaLectura(); // the connection is free for the report only once the list is read
    const int fila = FilaSeleccionada();
    if (fila < 0)
        return; // nothing chosen: nothing to report
    const QString codigo = ValorDeColumna(fila, QStringLiteral("idarticulo"), QString());
    const QString descripcion = ValorDeColumna(fila, QStringLiteral("Descripcion"), QString());
    const int r = MsgBox(QStringLiteral("Desea informar el articulo ") + codigo.trimmed() + QLatin1Char(' ') +
                             descripcion.trimmed() + QStringLiteral("\r\ncomo un faltante de stock?"),
                         Botones::SiNo + Botones::IconoPregunta, QStringLiteral("Atención!"));
    if (r != Respuesta::Si)
        return;
    // The operator who reports it and the moment, as a date the database compares.
    long filas = 0;
    gConexion.Ejecutar(
        QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) "
                       "VALUES (") +
            gConexion.LiteralFechaHora(QDateTime::currentDateTime()) + QStringLiteral(", ?, ?, ?)"),
        &filas, {gUtilidades.FormatoCodigo(codigo, 25), descripcion.trimmed(), gUsuario});
}

// ---------------------------------------------------------------------------------------------
// Buttons

QString Lib_FrmCons3::ValorDeColumna(int fila, const QString &columna, const QString &previo) const
{
    const int c = IndiceColumna(columna);
    if (c == 0)
        return previo;
    return m_modelo->Celda(fila, c - 1);
}

void Lib_FrmCons3::CmdAceptar_Click()
{
    StepRunner r = StepRunner::reportando(QStringLiteral("CmdAceptar_Click"));
    if (CheckBoxes) {
        if (!r.paso([&] {
                if (CampoDevuelto.isEmpty())
                    CampoDevuelto = m_modelo->Encabezados().value(0);
                if (!Valores)
                    Valores = QStringList();
                QString valor;
                for (int i = 0; i < m_modelo->rowCount(); ++i) {
                    if (!m_modelo->Marcada(i))
                        continue;
                    valor = ValorDeColumna(i, CampoDevuelto, valor);
                    Valores->append(valor);
                }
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
                    valor = ValorDeColumna(fila, c, valor);
                    Valores->append(valor);
                }
            }
        }))
        return;
    if (!r.paso([&] {
            if (!CampoDevuelto.trimmed().isEmpty())
                valor = ValorDeColumna(fila, CampoDevuelto, valor);
        }))
        return;
    ValorDevuelto = valor;
    QDialog::done(QDialog::Accepted);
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
    if (!m_cajas.isEmpty())
        m_cajas[0]->setFocus();
}

void Lib_FrmCons3::CmdTodos_Click()
{
    CompletaLectura();
    m_modelo->InvierteMarcas();
}

void Lib_FrmCons3::CmdNuevo_Click()
{
    const QString tabla = m_tablaConsulta.trimmed();
    auto es = [&](const char *t) { return tabla.compare(QLatin1String(t), CI) == 0; };
    QString rol = QStringLiteral("ProgramaMantenimientoTablas");
    QString parametro = m_tablaConsulta;
    if (es("VT_CLIENTES")) {
        rol = QStringLiteral("ProgramaClientesProveedores");
        parametro = QStringLiteral("1");
    } else if (es("VT_PROVEEDORES")) {
        rol = QStringLiteral("ProgramaClientesProveedores");
        parametro = QStringLiteral("0");
    } else if (es("V_TA_Tecnicos")) {
        rol = QStringLiteral("ProgramaTecnicos");
        parametro.clear();
    } else if (es("V_TA_VENDEDORES")) {
        rol = QStringLiteral("ProgramaVendedores");
        parametro.clear();
    } else if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS")) {
        rol = QStringLiteral("ProgramaArticulos");
        parametro.clear();
    }
    LanzaMantenimiento(InstallationSettings::text(rol), parametro);
}
