// Windows open whole on their screen: sized and placed from its available area.

#include "VentanaEnPantalla.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// A laptop's 1366x768 with a panel of 32 pixels at the top; frames of a 30-pixel title bar and
// 2-pixel borders.
const QRect kPortatil(0, 32, 1366, 736);
const QMargins kMarco(2, 30, 2, 2);

TEST(GeometriaEnPantalla, EnteraDentroDelAreaDisponible)
{
    const struct {
        const char *caso;
        QRect pedida;
        QSize minimo;
        QRect esperada;
    } casos[] = {
        {"cabe donde está", {100, 100, 680, 500}, {0, 0}, {100, 100, 680, 500}},
        // The composer's WhatsApp layout, 709 high at y 126: moved up until its last row shows.
        {"se sale por abajo", {343, 126, 680, 709}, {0, 0}, {343, 62, 680, 704}},
        {"se sale por la derecha", {1000, 100, 600, 400}, {0, 0}, {764, 100, 600, 400}},
        {"arriba del panel", {200, 0, 400, 300}, {0, 0}, {200, 62, 400, 300}},
        {"más alta que la pantalla", {0, 0, 1000, 900}, {0, 0}, {2, 62, 1000, 704}},
        {"más ancha que la pantalla", {50, 100, 2000, 300}, {0, 0}, {2, 100, 1362, 300}},
        // A minimum larger than the area wins; its title bar stays on the screen.
        {"su mínimo no cabe", {0, 200, 500, 900}, {500, 800}, {2, 62, 500, 800}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QRect r = GeometriaEnPantalla(c.pedida, c.minimo, kMarco, kPortatil);
        EXPECT_EQ(r, c.esperada) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        if (c.minimo.height() <= kPortatil.height())
            EXPECT_TRUE(kPortatil.contains(r.marginsAdded(kMarco)));
    }
}

// The application's guard fits each window as it is shown, on the screen it goes to: one nobody
// placed is centred; a dialog taller than the screen opens whole, its buttons on screen.
TEST(GuardiaVentanas, CadaVentanaAbreEnteraEnSuPantalla)
{
    GuardiaVentanas guardia;
    qApp->installEventFilter(&guardia);
    QDialog alto;
    auto *columna = new QVBoxLayout(&alto);
    auto *relleno = new QWidget(&alto);
    relleno->setMinimumHeight(50);
    columna->addWidget(relleno, 1);
    auto *boton = new QPushButton(QStringLiteral("[ESC] Salir"), &alto);
    columna->addWidget(boton);
    const QRect area = AreaDisponible(&alto);
    ASSERT_TRUE(area.isValid());
    alto.resize(area.width() / 2, area.height() + 300);
    alto.show();
    const QRect r = alto.geometry();
    EXPECT_TRUE(area.contains(r.marginsAdded(MarcoVentana(&alto)))) << r.y() << " " << r.height();
    EXPECT_TRUE(alto.rect().contains(QRect(boton->mapTo(&alto, QPoint(0, 0)), boton->size())));

    QWidget suelta;
    suelta.resize(200, 100);
    suelta.show();
    const QRect s = suelta.geometry();
    EXPECT_LE(qAbs(s.center().x() - area.center().x()), 1);
    EXPECT_TRUE(area.contains(s));

    // A popup is not a window to fit.
    QWidget emergente(nullptr, Qt::Popup);
    emergente.resize(area.width() + 100, 50);
    emergente.show();
    EXPECT_EQ(emergente.width(), area.width() + 100);
    qApp->removeEventFilter(&guardia);
}

// A window that sizes itself as it shows, as a lookup does once it has read its columns: wider than
// the screen from where it was put.
class AnchaAlMostrarse : public QDialog
{
public:
    int ancho = 0;

protected:
    void showEvent(QShowEvent *e) override
    {
        resize(ancho, height());
        QDialog::showEvent(e);
    }
};

// The guard fits again what the program resizes as the window shows and once it is up: the window
// lies whole on its screen, its right edge and the button there included.
TEST(GuardiaVentanas, LaVentanaQueSeAgrandaSolaQuedaEntera)
{
    GuardiaVentanas guardia;
    qApp->installEventFilter(&guardia);
    AnchaAlMostrarse consulta;
    auto *fila = new QHBoxLayout(&consulta);
    fila->addStretch(1);
    auto *derecha = new QPushButton(QStringLiteral("Nueva Busqueda"), &consulta);
    fila->addWidget(derecha);
    const QRect area = AreaDisponible(&consulta);
    ASSERT_TRUE(area.isValid());
    consulta.resize(area.width() / 3, 200);
    consulta.move(area.left() + area.width() / 3, area.top() + 20);
    consulta.ancho = area.width() - 30;
    consulta.show();
    QCoreApplication::processEvents();
    const QMargins marco = MarcoVentana(&consulta);
    EXPECT_EQ(consulta.width(), area.width() - 30);
    EXPECT_TRUE(area.contains(consulta.geometry().marginsAdded(marco)))
        << consulta.x() << " " << consulta.width() << " en " << area.width();

    // Once up: the program widens it again from the middle of the screen.
    consulta.move(area.left() + area.width() / 2, area.top() + 20);
    QCoreApplication::processEvents();
    consulta.resize(area.width() - 10, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(consulta.geometry().marginsAdded(marco)))
        << consulta.x() << " " << consulta.width() << " en " << area.width();
    EXPECT_TRUE(consulta.rect().contains(QRect(derecha->mapTo(&consulta, QPoint(0, 0)), derecha->size())));
    qApp->removeEventFilter(&guardia);
}

} // namespace
