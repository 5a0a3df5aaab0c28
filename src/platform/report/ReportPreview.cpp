/*
 * The preview window of a laid-out report. A toolbar drives page navigation, the page number box,
 * the zoom box, printing and PDF export. A Hoja inside a scroll area paints the current page at
 * the current factor. The window's state is m_pagina, m_factor and m_ajuste. Every change goes
 * through actualizar, which resizes and repaints the sheet and resyncs the toolbar. In the two
 * fitted modes, aplicarAjuste recomputes m_factor from the viewport size, and it must run before
 * actualizar so the sheet takes the new size.
 */
#include "ReportPreview.h"

#include "Dialogos.h"
#include "ReportPainter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// Zoom choices of the combo box; the last two follow the window.
const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
// Index 6 is the first item added after the six entries of kZooms, so these two indices hold only
// while kZooms keeps exactly six entries.
constexpr int kIndiceAncho = 6;
constexpr int kIndicePagina = 7;

} // namespace

// The page on screen: paints the current page at the current zoom on white paper.
class ReportPreview::Hoja : public QWidget
{
public:
    explicit Hoja(ReportPreview *vista) : QWidget(nullptr), m_vista(vista)
    {
        // paintEvent fills its whole rectangle with white, so Qt does not need to erase the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Device pixels per inch at the current zoom: for example, 96 logical dpi at factor 1.25 gives
    // 120.
    double dpi() const { return logicalDpiX() * m_vista->m_factor; }

    QSize tamano() const
    {
        const QSizeF t = m_vista->m_paginas->tamano; // tenths of a point
        // The page size is in tenths of a point, 720 to the inch. A 595-point (5950-tenth) width
        // at 96 dpi and factor 1 gives 5950 / 720 × 96 ≈ 793 pixels.
        return QSize(int(t.width() / 720.0 * dpi()), int(t.height() / 720.0 * dpi()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // m_pagina is kept in range by irAPagina, which clamps it to the page count.
        PintaPaginaEnDispositivo(*m_vista->m_paginas, m_vista->m_pagina, p, dpi());
    }

private:
    ReportPreview *m_vista;
};

ReportPreview::ReportPreview(std::shared_ptr<const ReportPages> paginas, QWidget *parent)
    : QWidget(parent, Qt::Window), m_paginas(std::move(paginas))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_paginas->titulo);

    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("BarraVista"));
    // Each action calls `slot` on this window. A shortcut is set only when a key sequence is
    // given.
    auto accion = [&](const QString &texto, const QString &ayuda, const QKeySequence &tecla, auto slot) {
        QAction *a = barra->addAction(texto, this, slot);
        a->setToolTip(ayuda);
        if (!tecla.isEmpty())
            a->setShortcut(tecla);
        return a;
    };
    // Every button has its key, named in its tip: the bar's buttons take no focus.
    accion(QStringLiteral("|<"), QStringLiteral("Primera página (Ctrl+Inicio)"),
           QKeySequence(Qt::CTRL | Qt::Key_Home), &ReportPreview::primera);
    accion(QStringLiteral("<"), QStringLiteral("Página anterior (RePág)"), QKeySequence(Qt::Key_PageUp),
           &ReportPreview::anterior);
    m_numero = new QSpinBox(barra);
    m_numero->setObjectName(QStringLiteral("NumeroPagina"));
    // The lower bound of 1 keeps the range valid even for a report with no pages.
    m_numero->setRange(1, qMax(1, m_paginas->cantidad()));
    // Without keyboard tracking, valueChanged fires when typing is confirmed rather than on each
    // digit, so typing "12" does not first jump to page 1.
    m_numero->setKeyboardTracking(false);
    barra->addWidget(m_numero);
    m_de = new QLabel(barra);
    barra->addWidget(m_de);
    accion(QStringLiteral(">"), QStringLiteral("Página siguiente (AvPág)"), QKeySequence(Qt::Key_PageDown),
           &ReportPreview::siguiente);
    accion(QStringLiteral(">|"), QStringLiteral("Última página (Ctrl+Fin)"),
           QKeySequence(Qt::CTRL | Qt::Key_End), &ReportPreview::ultima);
    barra->addSeparator();
    m_zoom = new QComboBox(barra);
    m_zoom->setObjectName(QStringLiteral("Zoom"));
    // For example, 0.75 becomes "75%".
    for (double z : kZooms)
        m_zoom->addItem(QStringLiteral("%1%").arg(int(z * 100)));
    m_zoom->addItem(QStringLiteral("Ancho de página"));
    m_zoom->addItem(QStringLiteral("Página completa"));
    barra->addWidget(m_zoom);
    barra->addSeparator();
    accion(QStringLiteral("Imprimir..."), QStringLiteral("Imprimir el reporte (Ctrl+P)"), QKeySequence::Print,
           &ReportPreview::imprimir);
    accion(QStringLiteral("Exportar PDF..."), QStringLiteral("Guardar el reporte como PDF (Ctrl+G)"),
           QKeySequence(Qt::CTRL | Qt::Key_G), &ReportPreview::exportar);
    accion(QStringLiteral("Cerrar"), QStringLiteral("Cerrar la vista previa (Esc)"),
           QKeySequence(Qt::Key_Escape), &QWidget::close);

    m_hoja = new Hoja(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setWidget(m_hoja);
    // The fitted zooms follow the visible area, which the layout sizes only after the window's own resize.
    m_scroll->viewport()->installEventFilter(this);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(barra);
    columna->addWidget(m_scroll, 1);

    // The box is 1-based and pages are 0-based. actualizar blocks this box's signals when it sets
    // the value, so setting it from code does not call back here.
    connect(m_numero, &QSpinBox::valueChanged, this, [this](int v) { irAPagina(v - 1); });
    // activated is emitted only on a user's choice, not when code calls setCurrentIndex, so the
    // setCurrentIndex calls in setZoom and the fit methods do not re-enter here.
    connect(m_zoom, &QComboBox::activated, this, [this](int i) {
        if (i == kIndiceAncho)
            ajustarAncho();
        else if (i == kIndicePagina)
            ajustarPagina();
        else if (i >= 0 && i < kIndiceAncho)
            setZoom(kZooms[i]);
    });
    // The window is given its size before the first fit. If the viewport is not laid out yet,
    // aplicarAjuste leaves the factor as it is, and the viewport's resize event corrects it later.
    resize(1000, 760);
    m_zoom->setCurrentIndex(kIndiceAncho);
    aplicarAjuste();
    actualizar();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::paginaActual() const
{
    return m_pagina;
}

int ReportPreview::paginas() const
{
    return m_paginas->cantidad();
}

double ReportPreview::zoom() const
{
    return m_factor;
}

void ReportPreview::irAPagina(int pagina)
{
    // The upper bound is never below 0, so with no pages every request lands on 0. Asking for the
    // page already shown, such as "previous" on the first page, does nothing.
    const int p = qBound(0, pagina, qMax(0, paginas() - 1));
    if (p == m_pagina)
        return;
    m_pagina = p;
    actualizar();
    // A newly shown page starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom)
{
    m_ajuste = Ajuste::Ninguno;
    // Any explicit zoom leaves the fitted mode. The combo box points to a preset only when the
    // factor matches one: 1.0 × 1.25 = 1.25 selects "125%", but 1.25 × 1.25 = 1.5625 matches none,
    // and the box keeps its previous choice.
    m_factor = qBound(0.1, zoom, 8.0);
    for (int i = 0; i < kIndiceAncho; ++i) {
        if (qFuzzyCompare(kZooms[i], m_factor))
            m_zoom->setCurrentIndex(i);
    }
    actualizar();
}

void ReportPreview::ajustarAncho()
{
    m_ajuste = Ajuste::Ancho;
    m_zoom->setCurrentIndex(kIndiceAncho);
    aplicarAjuste();
    actualizar();
}

void ReportPreview::ajustarPagina()
{
    m_ajuste = Ajuste::Pagina;
    m_zoom->setCurrentIndex(kIndicePagina);
    aplicarAjuste();
    actualizar();
}

void ReportPreview::aplicarAjuste()
{
    if (m_ajuste == Ajuste::Ninguno)
        return;
    // The page's pixel size at 100%, converted from tenths of a point as in Hoja::tamano.
    const QSizeF t = m_paginas->tamano / 720.0 * logicalDpiX(); // at 100%
    // Leaves 24 pixels in each dimension around the page.
    const QSize vista = m_scroll->viewport()->size() - QSize(24, 24);
    // A viewport not yet laid out, or a page of zero size, leaves the factor as it was.
    if (t.width() <= 0 || t.height() <= 0 || vista.width() <= 0 || vista.height() <= 0)
        return;
    const double ancho = vista.width() / t.width();
    // Full page takes the smaller of the two ratios. With 776×600 available and a 794×1123 page,
    // the width gives 0.977 and the height 0.534, so the factor is 0.534.
    m_factor = m_ajuste == Ajuste::Ancho ? ancho : qMin(ancho, vista.height() / t.height());
    m_factor = qBound(0.1, m_factor, 8.0);
}

void ReportPreview::actualizar()
{
    // A fixed size lets the scroll area size its scroll bars to the zoomed page.
    m_hoja->setFixedSize(m_hoja->tamano());
    m_hoja->update();
    const QSignalBlocker b(m_numero);
    m_numero->setValue(m_pagina + 1);
    m_de->setText(QStringLiteral(" de %1 ").arg(paginas()));
}

void ReportPreview::primera()
{
    irAPagina(0);
}

void ReportPreview::anterior()
{
    irAPagina(m_pagina - 1);
}

void ReportPreview::siguiente()
{
    irAPagina(m_pagina + 1);
}

void ReportPreview::ultima()
{
    // With no pages this asks for -1, which irAPagina clamps to 0.
    irAPagina(paginas() - 1);
}

void ReportPreview::imprimir()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(DisposicionPagina(*m_paginas));
    // The print range starts as the whole report.
    printer.setFromTo(1, paginas());
    QPrintDialog dialogo(&printer, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    dialogo.setMinMax(1, paginas());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!Imprime(*m_paginas, printer, &error))
        MsgBox(error, Botones::OK + Botones::IconoExclamacion, QStringLiteral("Aviso al operador"));
}

bool ReportPreview::exportarPdf(const QString &ruta, QString *error) const
{
    return EscribePdf(*m_paginas, ruta, error);
}

void ReportPreview::exportar()
{
    // The suggested file is the report's title in the home directory.
    const QString nombre = m_paginas->titulo + QStringLiteral(".pdf");
    QString ruta = dialogs().saveFileName(QStringLiteral("Exportar a PDF"), QDir::home().filePath(nombre),
                                          QStringLiteral("Documentos PDF (*.pdf)"));
    if (ruta.isEmpty())
        return;
    // The check ignores case, so a name the user ended in ".PDF" is kept as it is.
    if (!ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".pdf");
    QString error;
    if (!exportarPdf(ruta, &error))
        MsgBox(error, Botones::OK + Botones::IconoExclamacion, QStringLiteral("Aviso al operador"));
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // These keys are handled only while the window itself receives the key. Home and End without
    // Ctrl fall through to the base class.
    switch (event->key()) {
    case Qt::Key_PageDown:
        siguiente();
        return;
    case Qt::Key_PageUp:
        anterior();
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            primera();
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            ultima();
            return;
        }
        break;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Plus:
        // Plus and minus step by a factor of 1.25 and, through setZoom, leave any fitted mode.
        setZoom(m_factor * 1.25);
        return;
    case Qt::Key_Minus:
        setZoom(m_factor / 1.25);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_ajuste != Ajuste::Ninguno) {
        const double antes = m_factor;
        aplicarAjuste();
        // A resize that leaves the factor unchanged does not resize or repaint the sheet again.
        if (!qFuzzyCompare(antes, m_factor))
            actualizar();
    }
    // The event is not consumed, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The viewport may not have its final size yet at this point, and the event filter recomputes
    // the fit once it has.
    if (m_ajuste != Ajuste::Ninguno) {
        aplicarAjuste();
        actualizar();
    }
}
