#include "Rutabels.h"

#include "ArchivoTemporal.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ControlCampos.h"
#include "Dialogos.h"
#include "EntregaComposer.h"
#include "Formatos.h"
#include "Globales.h"
#include "GlobalesViajes.h"
#include "Inicio.h"
#include "Lib_ClsCons3.h"
#include "MotorReportes.h"
#include "ParametrosForm.h"
#include "PreparaFormulario.h"
#include "Skin.h"
#include "StepRunner.h"
#include "TBarRep.h"
#include "TablasTrabajo.h"
#include "Utilidades.h"
#include "ValidacionViajes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QRadioButton>
#include <QStyle>

namespace
{

// The window is laid out in twips, as the suite designs its windows: 15 twips to a pixel.
int Px(int twips)
{
    return qRound(twips / 15.0);
}

QRect Rect(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

const QString kTxtFields = QStringLiteral("TxtFields");
const QString kOptTipo = QStringLiteral("OptTipo");
constexpr int kAltoCaja = 285;

struct DefinicionCaja {
    int indice;
    const char *dataField;
    const char *tag;
    int largoMaximo;
    int left, top, width;
};

// The eleven filter boxes; index 2 is the driver "Hasta" box and 3 its "Desde" box.
const DefinicionCaja kCajas[] = {
    {0, "fecha_desde", "FECHA", 10, 810, 240, 1335},
    {1, "fecha_hasta", "FECHA", 10, 3000, 240, 1455},
    {2, "Chofer_Hasta", "ma_choferes", 4, 3000, 240, 1455},
    {3, "Chofer_Desde", "ma_choferes", 4, 810, 240, 1335},
    {4, "Vehiculo_Desde", "ma_Vehiculos", 7, 810, 240, 1335},
    {5, "Vehiculo_Hasta", "ma_vehiculos", 7, 3000, 240, 1455},
    {6, "SUCURSAL", "", 4, 810, 195, 495},
    {7, "NUMERO", "", 8, 1305, 195, 855},
    {8, "LETRA", "", 1, 2160, 195, 255},
    {9, "CVTA", "V_TA_Cpra_Vta", kLargoListaCodigos, 960, 195, 2655},
    {10, "CPTES", "VT_TA_Cpte", kLargoListaCodigos, 960, 315, 5415},
};

// Width a box needs to show `muestra` whole: the text, the box's frame and the margins the box keeps
// inside it, and room for the cursor.
int AnchoParaTexto(const QLineEdit *caja, const QString &muestra)
{
    const int marco = caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, caja);
    const QMargins m = caja->textMargins();
    return caja->fontMetrics().horizontalAdvance(muestra) + 2 * marco + m.left() + m.right() + 2 * 2 + 2;
}

} // namespace

Rutabels::Rutabels(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Rutabels"));
    setWindowTitle(QStringLiteral("Reporte de Viajes"));
    setFixedSize(Px(6735), Px(4800));
    // The window is designed for an 8.25-point font; a larger default would clip the captions.
    QFont letra = font();
    letra.setPointSizeF(8.25);
    setFont(letra);
    construye();

    iniciarAplicacion = [] { return IniciarAplicacion(); };
    terminarPrograma = [] { QCoreApplication::quit(); };
}

Rutabels::~Rutabels() = default;

void Rutabels::construye()
{
    m_toolbar = new TBarRep(this);
    m_toolbar->setObjectName(QStringLiteral("TBarRep1"));
    m_toolbar->setGeometry(Rect(-120, 0, 6975, 975));
    // The bar overhangs the window's left edge as it was drawn; its first button starts inside the window,
    // and with fonts wider than the ones it was drawn with the window grows until the last one fits.
    if (QLayout *fila = m_toolbar->layout()) {
        QMargins m = fila->contentsMargins();
        m.setLeft(m.left() - qMin(0, m_toolbar->x()));
        fila->setContentsMargins(m);
        const int ancho = m_toolbar->sizeHint().width();
        if (m_toolbar->x() + ancho > width())
            setFixedWidth(m_toolbar->x() + ancho);
        m_toolbar->resize(qMax(m_toolbar->width(), ancho), m_toolbar->height());
    }
    connect(m_toolbar, &TBarRep::BotonPresionado, this, &Rutabels::BotonPresionado);

    auto marco = [this](const char *nombre, const QString &titulo, QRect r) {
        auto *g = new QGroupBox(titulo, this);
        g->setObjectName(QLatin1String(nombre));
        g->setGeometry(r);
        return g;
    };
    m_marcoFecha = marco("FraFecha", QStringLiteral("Fecha de Viaje"), Rect(0, 960, 4575, 615));
    m_marcoChofer = marco("FraChofer", QStringLiteral("Chofer"), Rect(0, 1800, 4575, 615));
    m_marcoVehiculo = marco("FraVehiculo", QStringLiteral("Vehiculo"), Rect(0, 2520, 4575, 615));
    m_marcoViaje = marco("FraViaje", QStringLiteral("Viaje"), Rect(0, 3345, 2685, 615));
    m_marcoCondicion =
        marco("FraCondicion", QStringLiteral("X Condicion  de Ventas"), Rect(2880, 3360, 3765, 615));
    m_marcoComprobantes =
        marco("FraComprobantes",
              QStringLiteral("X Comprobantes a incluir (si no selecciona ninguno, muestra todos)"),
              Rect(0, 3960, 6645, 735));
    m_marcoTipo = marco("FraTipo", QStringLiteral("Tipo de Listado"), Rect(4665, 960, 1980, 2385));

    auto etiqueta = [](QGroupBox *padre, const char *nombre, int indice, const QString &texto, int left,
                       int top) {
        auto *l = new QLabel(texto, padre);
        ControlCampos::Asigna(l, QLatin1String(nombre), indice);
        l->setGeometry(Rect(left, top + 30, 700, 225));
    };
    etiqueta(m_marcoFecha, "Label1", 0, QStringLiteral("Desde"), 120, 240);
    etiqueta(m_marcoFecha, "Label2", 0, QStringLiteral("Hasta"), 2400, 240);
    etiqueta(m_marcoChofer, "Label1", 1, QStringLiteral("Desde"), 120, 240);
    etiqueta(m_marcoChofer, "Label2", 1, QStringLiteral("Hasta"), 2400, 240);
    etiqueta(m_marcoVehiculo, "Label1", 2, QStringLiteral("Desde"), 120, 240);
    etiqueta(m_marcoVehiculo, "Label2", 2, QStringLiteral("Hasta"), 2400, 240);
    etiqueta(m_marcoViaje, "Label1", 3, QStringLiteral("Numero:"), 60, 195);
    etiqueta(m_marcoCondicion, "Label1", 4, QStringLiteral("Codigos:"), 120, 195);
    etiqueta(m_marcoComprobantes, "Label1", 5, QStringLiteral("Codigos:"), 120, 315);

    QFont negrita(QStringLiteral("MS Sans Serif"));
    negrita.setPointSizeF(8.25);
    negrita.setBold(true);
    for (const DefinicionCaja &d : kCajas) {
        QGroupBox *padre = d.indice <= 1   ? m_marcoFecha
                           : d.indice <= 3 ? m_marcoChofer
                           : d.indice <= 5 ? m_marcoVehiculo
                           : d.indice <= 8 ? m_marcoViaje
                           : d.indice == 9 ? m_marcoCondicion
                                           : m_marcoComprobantes;
        auto *caja = new QLineEdit(padre);
        ControlCampos::Asigna(caja, kTxtFields, d.indice, QLatin1String(d.dataField));
        caja->setProperty("Tag", QLatin1String(d.tag));
        caja->setMaxLength(d.largoMaximo);
        caja->setGeometry(Rect(d.left, d.top, d.width, kAltoCaja));
        caja->setContextMenuPolicy(Qt::NoContextMenu);
        if (d.indice <= 5)
            caja->setFont(negrita);
        caja->installEventFilter(this);
    }

    // Creation order is the order in which the form-state file is written and read back: the
    // unpaid-only box comes before the list types, so restoring the list type runs its rule last and
    // leaves the box unticked.
    m_chkimpagos = new QCheckBox(QStringLiteral("Solo Cpte impagos"), m_marcoTipo);
    m_chkimpagos->setObjectName(QStringLiteral("chkimpagos"));
    m_chkimpagos->setGeometry(Rect(140, 1140, 1830, 255));

    struct DefinicionOpcion {
        int indice;
        const char *titulo;
        int top;
    };
    const DefinicionOpcion opciones[] = {{5, "Cliente / Chofer", 2040},   {4, "Kg Por Chofer", 1680},
                                         {3, "Detalle de cobranza", 885}, {2, "Consolidado", 1425},
                                         {1, "Detallado", 585},           {0, "Resumido", 300}};
    m_optTipo.resize(6);
    for (const DefinicionOpcion &o : opciones) {
        auto *r = new QRadioButton(QString::fromUtf8(o.titulo), m_marcoTipo);
        ControlCampos::Asigna(r, kOptTipo, o.indice);
        r->setGeometry(Rect(60, o.top, 1900, 255));
        m_optTipo[o.indice] = r;
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                OptTipo_Click();
        });
    }
    // Selected at design, before the rule is connected to anything the user did.
    m_optTipo[0]->blockSignals(true);
    m_optTipo[0]->setChecked(true);
    m_optTipo[0]->blockSignals(false);
    AjustaRotulos();
    AjustaViaje();
}

void Rutabels::AjustaRotulos()
{
    // A caption that does not fit its designed width (fonts here are wider than the ones the window
    // was drawn with) takes the room left up to the frame's edge; if one is still too wide, all the
    // list-type captions take the same smaller font: never a clipped caption, never mixed sizes.
    QList<QAbstractButton *> botones{m_chkimpagos};
    for (QRadioButton *r : std::as_const(m_optTipo))
        botones << r;
    QFont letra = font();
    for (QAbstractButton *b : std::as_const(botones)) {
        b->setFont(letra);
        const int disponible = b->parentWidget()->width() - b->x() - 2;
        if (b->sizeHint().width() > b->width())
            b->resize(qMax(b->width(), disponible), b->height());
    }
    auto entran = [&] {
        for (QAbstractButton *b : std::as_const(botones)) {
            if (b->sizeHint().width() > b->width())
                return false;
        }
        return true;
    };
    while (!entran() && letra.pointSizeF() > 6.5) {
        letra.setPointSizeF(letra.pointSizeF() - 0.25);
        for (QAbstractButton *b : std::as_const(botones))
            b->setFont(letra);
    }
}

void Rutabels::AjustaViaje()
{
    // The point of sale and the number show all their digits, and the one label of the three boxes
    // keeps a gap before the first: the boxes widen from their designed size when the font needs it,
    // and follow each other as designed.
    QLineEdit *sucursal = CajaIndice(6);
    QLineEdit *numero = CajaIndice(7);
    QLineEdit *letra = CajaIndice(8);
    const QList<QWidget *> rotulos = ControlCampos::Arreglo(this, QStringLiteral("Label1"));
    auto *rotulo = qobject_cast<QLabel *>(ControlCampos::Control(rotulos, 3));
    if (!sucursal || !numero || !letra || !rotulo)
        return;
    rotulo->resize(rotulo->fontMetrics().horizontalAdvance(rotulo->text()) + 2, rotulo->height());
    int x = qMax(Px(810), rotulo->geometry().right() + 1 + 6);
    const std::pair<QLineEdit *, QString> cajas[] = {{sucursal, QStringLiteral("0000")},
                                                     {numero, QStringLiteral("00000000")},
                                                     {letra, QStringLiteral("W")}};
    for (const auto &[caja, muestra] : cajas) {
        caja->setGeometry(x, caja->y(), qMax(caja->width(), AnchoParaTexto(caja, muestra)), caja->height());
        x = caja->geometry().right() + 1;
    }
}

QList<QWidget *> Rutabels::TxtFields() const
{
    return ControlCampos::Arreglo(this, kTxtFields);
}

QLineEdit *Rutabels::Caja(const QString &dataField) const
{
    const QList<QWidget *> cajas = TxtFields();
    const int i = gControlCampos.IndiceCampo(dataField, cajas);
    return qobject_cast<QLineEdit *>(ControlCampos::Control(cajas, i));
}

QLineEdit *Rutabels::CajaIndice(int indice) const
{
    return qobject_cast<QLineEdit *>(ControlCampos::Control(TxtFields(), indice));
}

QRadioButton *Rutabels::OptTipo(int indice) const
{
    return (indice >= 0 && indice < m_optTipo.size()) ? m_optTipo[indice] : nullptr;
}

QString Rutabels::TextoCampo(const QString &dataField) const
{
    const QLineEdit *caja = Caja(dataField);
    return caja ? caja->text().trimmed() : QString();
}

// ---- Load and unload ------------------------------------------------------------------------------

bool Rutabels::Cargar()
{
    PreparaFormulario(this, false);
    // Screen order for Tab; the index order of the array is not the order on screen.
    const int orden[] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10};
    QWidget *anterior = nullptr;
    for (int i : orden) {
        QWidget *caja = CajaIndice(i);
        if (anterior && caja)
            setTabOrder(anterior, caja);
        anterior = caja;
    }

    CargarSkin(this);
    // The skin may change the style and with it the room a caption or a number needs.
    AjustaRotulos();
    AjustaViaje();
    if (iniciarAplicacion && !iniciarAplicacion())
        return false;
    m_toolbar->setConsultaHabilitada(false);

    const QDate hoy = QDate::currentDate();
    if (QLineEdit *desde = Caja(QStringLiteral("FECHA_DESDE")))
        desde->setText(PrimerDiaDelMes(hoy));
    if (QLineEdit *hasta = Caja(QStringLiteral("FECHA_HASTA")))
        hasta->setText(TextoFecha(hoy));
    m_modoReporte = false;

    CargaParametros(this, gConexion.BaseDatos(), QString());
    return true;
}

void Rutabels::Descargar()
{
    if (m_descargado)
        return;
    m_descargado = true;
    GrabaParametros(this, gConexion.BaseDatos());
    hide();
    if (terminarPrograma)
        terminarPrograma();
}

void Rutabels::closeEvent(QCloseEvent *evento)
{
    Descargar();
    evento->accept();
}

// ---- List type ------------------------------------------------------------------------------------

int Rutabels::TipoListadoElegido() const
{
    for (int i = 0; i < m_optTipo.size(); ++i) {
        if (m_optTipo[i]->isChecked())
            return i;
    }
    return TipoListado::Ninguno;
}

void Rutabels::OptTipo_Click()
{
    const int tipo = TipoListadoElegido();
    m_chkimpagos->setChecked(false);
    m_chkimpagos->setEnabled(false);

    if (tipo == TipoListado::DetalleCobranza) {
        m_marcoCondicion->setEnabled(true);
        m_marcoComprobantes->setEnabled(true);
        m_chkimpagos->setEnabled(true);
    } else {
        m_marcoCondicion->setEnabled(false);
        m_marcoComprobantes->setEnabled(false);
        if (QLineEdit *c = Caja(QStringLiteral("CVTA")))
            c->clear();
        if (QLineEdit *c = Caja(QStringLiteral("CPTES")))
            c->clear();
    }

    const bool kg = tipo == TipoListado::KgPorChofer;
    m_marcoVehiculo->setEnabled(!kg);
    m_marcoViaje->setEnabled(!kg);

    if (tipo == TipoListado::ClienteChofer) {
        m_marcoViaje->setEnabled(false);
        m_marcoVehiculo->setEnabled(false);
        m_marcoCondicion->setEnabled(false);
        m_marcoComprobantes->setEnabled(false);
    }
}

// ---- Filter boxes: focus, keys, mouse -------------------------------------------------------------

bool Rutabels::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *caja = qobject_cast<QLineEdit *>(objeto);
    const int indice = caja ? ControlCampos::Indice(caja) : -1;
    if (indice < 0 || caja->objectName() != kTxtFields)
        return QWidget::eventFilter(objeto, evento);

    switch (evento->type()) {
    case QEvent::FocusIn:
        TxtFields_GotFocus(indice);
        break;
    case QEvent::FocusOut:
        TxtFields_LostFocus(indice);
        break;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(evento);
        TxtFields_KeyDown(indice, k->key());
        // The box handed the key to the toolbar already: its own keys go no further (the window
        // would hand them over a second time).
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
            !TBarRep::ClaveDeTecla(k->key()).isEmpty())
            return true;
        if (!k->text().isEmpty() && k->text().at(0).isPrint())
            return TxtFields_KeyPress(indice, k->text());
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(evento)->button() == Qt::RightButton) {
            ConsultarCampo();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Keys that no control used (every key of the list-type buttons, the check box, the toolbar's buttons)
// reach the window: the toolbar's keys work from any of them, as from the filter boxes.
void Rutabels::keyPressEvent(QKeyEvent *evento)
{
    if (m_toolbar->ProcesarTecla(evento->key())) {
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}

// A box's own sheet would keep it white when its frame is disabled: it greys like its caption.
static const QString kCajaApagada =
    QStringLiteral(" QLineEdit:disabled { background-color: palette(window); color: palette(mid); }");

void Rutabels::TxtFields_GotFocus(int indice)
{
    QLineEdit *caja = CajaIndice(indice);
    if (!caja)
        return;
    m_campoActual = indice;
    m_toolbar->setConsultaHabilitada(!caja->property("Tag").toString().trimmed().isEmpty());
    gControlCampos.MarcaFoco(caja, true);
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, gColorFondo);
    p.setColor(QPalette::Text, gColorLetra);
    caja->setPalette(p);
    // A window skin paints boxes from its style sheet, which a palette does not override: the
    // focused box carries its colours in a sheet of its own as well.
    caja->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: %2; }")
                            .arg(gColorFondo.name(), gColorLetra.name()) +
                        kCajaApagada);
}

void Rutabels::TxtFields_LostFocus(int indice)
{
    QLineEdit *caja = CajaIndice(indice);
    if (!caja)
        return;
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    caja->setPalette(p);
    caja->setStyleSheet(QStringLiteral("QLineEdit { background-color: white; color: black; }") +
                        kCajaApagada);
}

void Rutabels::TxtFields_KeyDown(int indice, int codigoTecla)
{
    if (gControlCampos.EsTeclaAvance(codigoTecla)) {
        QLineEdit *caja = CajaIndice(indice);
        if (caja)
            CampoValida(caja);
        if (!m_errorValidacion)
            gControlCampos.AvanzaCampo(caja, codigoTecla);
    }
    // Every key reaches the toolbar last, whatever the check said: its shortcuts work from any box.
    m_toolbar->ProcesarTecla(codigoTecla);
}

bool Rutabels::TxtFields_KeyPress(int indice, const QString &texto)
{
    QLineEdit *caja = CajaIndice(indice);
    if (!caja)
        return false;
    int ascii = texto.at(0).unicode();
    const int original = ascii;
    gControlCampos.FiltraTecla(caja, ascii);
    if (ascii == original)
        return false;
    if (ascii != 0)
        caja->insert(QString(QChar(ascii)));
    return true;
}

void Rutabels::ConsultarCampo()
{
    QLineEdit *caja = CajaIndice(m_campoActual);
    if (!caja)
        return;
    const QString tag = caja->property("Tag").toString().trimmed();
    auto es = [&](const char *t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };

    auto unico = [&](const QString &tabla, const QString &campo) {
        gConsulta.CampoDevuelto = campo;
        gConsulta.Checks = false;
        gConsulta.ConsultaSearch(tabla, nullptr, QString(), nullptr, nullptr, QString(), false, QString());
        const QString valor = gConsulta.ValorDevuelto.trimmed();
        if (!valor.isEmpty())
            caja->setText(valor);
    };
    auto varios = [&](const QString &sql, const QString &campo) {
        gConsulta.CampoDevuelto = campo;
        gConsulta.Checks = true;
        gConsulta.ConsultaSearch(sql, nullptr, QString(), nullptr, nullptr, QString(), false, QString());
        if (!gConsulta.Valores)
            return;
        // Every ticked code goes into the box whole, or none: a list cut to the box's length would
        // filter out, unseen, the codes it lost.
        const ListaDeCodigos lista = UneCodigos(*gConsulta.Valores, caja->maxLength());
        if (!lista.sobrantes.isEmpty()) {
            MsgBox(MensajeValidacion::ListaDemasiadoLarga(caja->maxLength(), lista.sobrantes),
                   Botones::IconoInformacion, MensajeValidacion::Titulo);
            return;
        }
        caja->setText(lista.texto);
    };

    if (tag.isEmpty())
        return;
    if (es("FECHA")) {
        // A cancelled picker leaves the box as it was.
        if (!gUtilidades.SeleccionaFecha(gFechaSeleccionada))
            return;
        caja->setText(gFechaSeleccionada);
        TxtFields_KeyDown(m_campoActual, Qt::Key_Return);
    } else if (es("MA_choferes")) {
        unico(QStringLiteral("MA_choferes"), QStringLiteral("CODIGO"));
    } else if (es("MA_VEHICULOS")) {
        unico(QStringLiteral("MA_VEHICULOS"), QStringLiteral("PATENTE"));
    } else if (es("V_TA_Cpra_Vta")) {
        varios(QStringLiteral("V_TA_Cpra_Vta"), QStringLiteral("IDCond_Cpra_Vta"));
    } else if (es("VT_TA_CPTE")) {
        varios(QStringLiteral("SELECT DESCRIPCION,CODIGO FROM VT_TA_CPTE ORDER BY DESCRIPCION"),
               QStringLiteral("CODIGO"));
    }
}

// ---- Validation and toolbar -----------------------------------------------------------------------

void Rutabels::CampoValida(QLineEdit *caja)
{
    m_errorValidacion = false;
    if (!caja)
        return;
    ContextoValidacion contexto;
    contexto.modoReporte = m_modoReporte;
    contexto.fechaDesde = TextoCampo(QStringLiteral("fecha_desde"));
    contexto.choferDesde = TextoCampo(QStringLiteral("Chofer_Desde"));
    contexto.vehiculoDesde = TextoCampo(QStringLiteral("Vehiculo_Desde"));
    contexto.letra = TextoCampo(QStringLiteral("LETRA"));

    const ResultadoValidacion r =
        ValidaCampoViaje(caja->property("DataField").toString(), caja->text(), contexto);
    if (r.textoCampo)
        caja->setText(*r.textoCampo);
    if (r.textoNumero) {
        if (QLineEdit *numero = Caja(QStringLiteral("NUMERO")))
            numero->setText(*r.textoNumero);
    }
    // A check that could not run (the database did not answer) is no pass: the box stays in error and
    // the report waits, as for a failed rule.
    if (r.fallo || r.errorInterno)
        m_errorValidacion = true;
    if (r.muestraMensaje()) {
        MsgBox(r.mensaje, Botones::IconoInformacion, MensajeValidacion::Titulo);
        caja->setFocus();
    }
}

bool Rutabels::CajaActiva(const QWidget *caja) const
{
    return caja && caja->isEnabledTo(this);
}

bool Rutabels::Datosvalidos()
{
    m_errorValidacion = false;
    for (QWidget *w : TxtFields()) {
        // A box whose frame the list type disabled is no filter of this report: it is not checked
        // (its focus could not come back to it) and the report does not read it.
        if (!CajaActiva(w))
            continue;
        CampoValida(qobject_cast<QLineEdit *>(w));
        if (m_errorValidacion)
            return false;
    }
    return true;
}

void Rutabels::BotonPresionado(const QString &clave)
{
    const QString tecla = clave.trimmed().toUpper();
    if (tecla == QLatin1String("PANTALLA")) {
        gMotorReportes.setDestinoActual(gMotorReportes.DestinoPantalla());
        m_modoReporte = true;
        if (Datosvalidos())
            GeneraReporte();
    } else if (tecla == QLatin1String("IMPRESORA")) {
        gMotorReportes.setDestinoActual(gMotorReportes.DestinoImpresora());
        if (FechasLegibles())
            GeneraReporte();
    } else if (tecla == QLatin1String("MENSAJE")) {
        gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
        if (!FechasLegibles())
            return;
        gArchivoReporte = ArchivoTemporal(QString(), QStringLiteral(".RPT"));
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), gArchivoReporte);
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoReporte));
        GeneraReporte();
    } else if (tecla == QLatin1String("CERRAR")) {
        Descargar();
    } else if (tecla == QLatin1String("CONSULTAR")) {
        ConsultarCampo();
    }
}

// The printer and the file do not wait for the whole check, but a date the report cannot read would
// drop its term and list every day: it stops them with the date message, as it stops the screen.
bool Rutabels::FechasLegibles()
{
    m_errorValidacion = false;
    for (const QString &campo : {QStringLiteral("fecha_desde"), QStringLiteral("fecha_hasta")}) {
        QLineEdit *caja = Caja(campo);
        if (!CajaActiva(caja))
            continue;
        const QString texto = caja->text().trimmed();
        if (!texto.isEmpty() && !ParseFecha(texto)) {
            m_errorValidacion = true;
            MsgBox(MensajeValidacion::FechaIncorrecta, Botones::IconoInformacion, MensajeValidacion::Titulo);
            caja->setFocus();
            return false;
        }
    }
    return true;
}

// ---- Report -----------------------------------------------------------------------------------------

FiltrosViaje Rutabels::LeeFiltros() const
{
    // What a disabled frame still holds (greyed out, kept for when its list type comes back) filters
    // nothing.
    auto texto = [this](const QString &dataField) {
        const QLineEdit *caja = Caja(dataField);
        return CajaActiva(caja) ? caja->text().trimmed() : QString();
    };
    FiltrosViaje f;
    f.fechaDesde = texto(QStringLiteral("FECHA_DESDE"));
    f.fechaHasta = texto(QStringLiteral("FECHA_HASTA"));
    f.choferDesde = texto(QStringLiteral("CHOFER_DESDE"));
    f.choferHasta = texto(QStringLiteral("CHOFER_Hasta"));
    f.vehiculoDesde = texto(QStringLiteral("VEHICULO_DESDE"));
    f.vehiculoHasta = texto(QStringLiteral("VEHICULO_Hasta"));
    f.sucursal = texto(QStringLiteral("SUCURSAL"));
    f.numero = texto(QStringLiteral("NUMERO"));
    f.letra = texto(QStringLiteral("LETRA"));
    f.cvta = texto(QStringLiteral("CVTA"));
    f.cptes = texto(QStringLiteral("CPTES"));
    f.tipoListado = TipoListadoElegido();
    f.soloImpagos = m_chkimpagos->isChecked();
    return f;
}

void Rutabels::GeneraReporte()
{
    const FiltrosViaje f = LeeFiltros();
    const DefinicionListado listado = DefinicionDelListado(f.tipoListado);

    // Building the texts skips what fails, as the rest of the run does.
    StepRunner saltar = StepRunner::saltando(QStringLiteral("GeneraReporte"));
    FiltroSQLViaje filtroSQL;
    QString formula;
    QStringList encabezados{QString(), QString(), QString()};
    saltar([&] { filtroSQL = ArmaFiltroSQL(f); });
    saltar([&] { formula = ArmaFormulaSeleccion(f, gClaveEstacion); });
    saltar([&] {
        encabezados = ArmaFormulasEncabezado(Cfg(QStringLiteral("NOMBRE")), Cfg(QStringLiteral("CALLE")),
                                             Cfg(QStringLiteral("NUMERO")), Cfg(QStringLiteral("PISO")),
                                             Cfg(QStringLiteral("LOCALIDAD")));
    });
    // The period and the filters each page prints under the title go in the engine's formula list, beside
    // the company headings of the call; the list is emptied again when the run is over.
    QStringList filtros;
    saltar([&] { filtros = ArmaFormulasFiltros(f); });
    gMotorReportes.AsignaFormulas(filtros, false);

    // The work table is replaced whole or not at all; a failure is put to the operator, who may
    // retry, go on with the report or leave.
    bool seguir = true;
    if (f.tipoListado == TipoListado::KgPorChofer)
        seguir = StepRunner::reportando(QStringLiteral("GeneraAuxiliarTropa")).paso([&] {
            GeneraAuxiliarTropa(filtroSQL);
        });
    else if (f.tipoListado == TipoListado::ClienteChofer)
        seguir = StepRunner::reportando(QStringLiteral("GeneraAuxiliarViajesChofer")).paso([&] {
            GeneraAuxiliarViajesChofer(filtroSQL);
        });

    if (seguir) {
        const bool impreso = gMotorReportes.ImprimirReporte(
            listado.reporte, QStringList{QString()}, formula, gCadenaDSN, encabezados.value(0), QString(),
            encabezados.value(1), encabezados.value(2), QString(), QString(), QString(), QString());
        if (!impreso) {
            // The engine tells the operator itself unless it was asked not to.
            if (!gMotorReportes.MostrarErrores())
                MsgBox(QStringLiteral("No se pudo emitir el reporte.\r\n") + gMotorReportes.UltimoError(),
                       Botones::IconoExclamacion, QStringLiteral("Aviso al operador..."));
        } else if (gMotorReportes.DestinoActual() == gMotorReportes.DestinoArchivo()) {
            if (ExisteArchivo(gArchivoReporte))
                EntregaAlComposer(gArchivoReporte, windowTitle());
            else
                MsgBox(QStringLiteral("No se encontró el Reporte: \r\n") + gArchivoReporte,
                       Botones::IconoExclamacion, QStringLiteral("Aviso al Operador!!!"));
        }
    }
    gMotorReportes.FinImpresion(20);
    gMotorReportes.AsignaFormulas({}, false);
}

// ---- Trip identifier preset -----------------------------------------------------------------------

void Rutabels::CargaCpte2()
{
    StepRunner saltar = StepRunner::saltando(QStringLiteral("CargaCpte2"));
    Recordset rs;
    QLineEdit *sucursal = Caja(QStringLiteral("SUCURSAL"));
    QLineEdit *numero = Caja(QStringLiteral("NUMERO"));
    QLineEdit *letra = Caja(QStringLiteral("LETRA"));
    bool hayFila = false;
    saltar([&] {
        gConexion.AbrirRecordset(QStringLiteral("SELECT X_ULTIMO_NRO, LETRAS, X_SUC_DEFAULT FROM V_TA_CPTE "
                                                "WHERE SISTEMA = 'VENTAS' AND CODIGO = 'VJ'"),
                                 rs, Cursor::SoloAdelante, Bloqueo::SoloLectura);
        hayFila = !rs.Eof();
    });
    if (hayFila) {
        saltar([&] { sucursal->setText(gUtilidades.ValorTexto(rs.Valor(QStringLiteral("X_SUC_DEFAULT")))); });
        saltar([&] {
            const long long ultimo = gUtilidades.ValorEntero(rs.Valor(QStringLiteral("X_ULTIMO_NRO")));
            numero->setText(QString::number(ultimo - 1));
        });
        saltar([&] { letra->setText(gUtilidades.ValorTexto(rs.Valor(QStringLiteral("LETRAS"))).left(1)); });
    }
    saltar([&] { gConexion.CerrarRecordset(rs); });
    if (sucursal)
        sucursal->setText(FormatoCeros(sucursal->text(), 4));
    if (numero)
        numero->setText(FormatoCeros(numero->text(), 8));
}
