/*
 * Builds the operator notice at its fixed designed layout, converted from twips to pixels, and
 * closes it either through Aceptar or through a single-shot timer. Callers set Titulo, Mensaje and
 * Espera before exec(); showEvent centres the box, copies the texts onto it and starts the timer,
 * so text changed while it is up needs ActualizarLeyenda. MuestraMsgBox runs that whole sequence
 * for a one-off notice.
 */
#include "FrmMsgBox.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace
{
// Designed in twips (1/1440 inch); the screens are 96 dots per inch.
constexpr int px(int twips)
{
    // Fifteen twips per pixel at 96 dots per inch: the box's 6720 by 2010 twips come out at 448 by
    // 134 pixels, remainders dropped.
    return twips / 15;
}
} // namespace

FrmMsgBox::FrmMsgBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMsgBox"));
    setWindowTitle(QStringLiteral("Aviso al operador"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(px(6720), px(2010));
    const QIcon icono = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    setWindowIcon(icono);

    // Only the fifth picture of the designed five is shown.
    auto *imagen = new QLabel(this);
    imagen->setObjectName(QStringLiteral("Image1"));
    imagen->setProperty("Index", 4);
    imagen->setGeometry(px(120), px(240), px(1020), px(900));
    // The pixmap is taken at the label's size, so the geometry must be set before it.
    imagen->setPixmap(icono.pixmap(imagen->size()));
    imagen->setScaledContents(true);

    LblMensaje = new QLabel(QStringLiteral("Atencion!"), this);
    LblMensaje->setObjectName(QStringLiteral("LblMensaje"));
    LblMensaje->setGeometry(px(1440), px(120), px(4935), px(1095));
    LblMensaje->setAlignment(Qt::AlignCenter);
    LblMensaje->setWordWrap(true);

    auto *linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("Line1"));
    linea->setFrameShape(QFrame::HLine);
    // A rule 2 pixels high and 344 wide (432 - 88).
    linea->setGeometry(px(1320), px(1320), px(6480) - px(1320), 2);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(px(2040), px(1440), px(3375), px(495));
    CmdAceptar->setDefault(true);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmMsgBox::CmdAceptar_Click);

    m_espera = new QTimer(this);
    m_espera->setSingleShot(true);
    connect(m_espera, &QTimer::timeout, this, &FrmMsgBox::EsperaCumplida);
}

FrmMsgBox::~FrmMsgBox() = default;

void FrmMsgBox::ActualizarLeyenda()
{
    setWindowTitle(Titulo);
    LblMensaje->setText(Mensaje);
    // repaint draws the new text at once rather than at the next pass of the event loop.
    LblMensaje->repaint();
}

void FrmMsgBox::showEvent(QShowEvent *event)
{
    if (QScreen *pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        // Centred on the primary screen: on a 1920-wide screen the 448-wide box starts at x = 736.
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    setWindowTitle(Titulo);
    LblMensaje->setText(Mensaje);
    QDialog::showEvent(event);
    // A timed notice hides itself; the event loop keeps running meanwhile (a monotonic timer, so a
    // wait across midnight ends like any other).
    m_espera->stop();
    if (Espera > 0)
        m_espera->start(int(Espera) * 1000);
}

void FrmMsgBox::EsperaCumplida()
{
    // Hiding ends the caller's modal exec().
    hide();
}

void FrmMsgBox::CmdAceptar_Click()
{
    // Stopping the timer first keeps a pending timeout from hiding the box after it was accepted.
    m_espera->stop();
    setWindowTitle(QStringLiteral("ATENCION"));
    LblMensaje->clear();
    accept();
}

void MuestraMsgBox(const QString &titulo, const QString &mensaje, int espera)
{
    FrmMsgBox caja(QApplication::activeWindow());
    caja.Titulo = titulo;
    caja.Mensaje = mensaje;
    // Clamped to the qint16 range: 40000 becomes 32767; zero or a negative waits for Aceptar.
    caja.Espera = qint16(qBound(-32768, espera, 32767));
    caja.exec();
}
