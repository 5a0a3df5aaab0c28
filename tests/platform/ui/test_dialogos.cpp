/*
 * Checks QtOperatorDialogs::messageBox against the real QMessageBox for each button set. A
 * zero-delay timer runs inside the box's modal loop; it records the title, icon, captions and
 * default button, then clicks the button named by the case or presses Escape. A second timer
 * closes any modal left after five seconds. Each case then compares the returned code, the title,
 * the Warning icon and the default caption.
 */
#include "DialogosQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The real message box: every button set of the suite, the button the operator presses and the
// answer code the procedures test.
namespace
{

struct Caso {
    int botones;
    const char *pulsado; // caption of the button pressed; empty: closed with Escape
    int respuesta;
    const char *botonPorDefecto;
};

// Lets gtest name a failing case by its button set and pressed caption.
std::ostream &operator<<(std::ostream &os, const Caso &c)
{
    return os << c.botones << " " << c.pulsado;
}

class CajaDeMensaje : public ::testing::TestWithParam<Caso>
{
};

TEST_P(CajaDeMensaje, DevuelveElCodigoDelBoton)
{
    const Caso &c = GetParam();
    QtOperatorDialogs dialogos;
    QString titulo, defecto;
    QStringList leyendas;
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    bool vista = false;
    // The zero-delay timer fires only once messageBox's modal loop processes events, so
    // activeModalWidget is the box by then.
    QTimer::singleShot(0, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        vista = true;
        titulo = caja->windowTitle();
        icono = caja->icon();
        for (QAbstractButton *b : caja->buttons())
            leyendas << b->text();
        if (caja->defaultButton())
            defecto = caja->defaultButton()->text();
        // An empty caption means Escape, which the cases expect to answer Cancelar.
        if (!*c.pulsado) {
            QTest::keyClick(caja, Qt::Key_Escape);
            return;
        }
        // Captions are compared with their ampersands, e.g. "&Anular". When none matches, nothing
        // is clicked and the five-second timer closes the box.
        for (QAbstractButton *b : caja->buttons())
            if (b->text() == QString::fromUtf8(c.pulsado))
                b->click();
    });
    // Safety net: a box that was not found or not answered cannot hang the run.
    QTimer::singleShot(5000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    const int respuesta = dialogos.messageBox(QStringLiteral("Texto"), c.botones | Botones::IconoExclamacion,
                                              QStringLiteral("Aviso"));
    // vista stays false when no QMessageBox was modal at the first timer.
    ASSERT_TRUE(vista);
    EXPECT_EQ(respuesta, c.respuesta) << leyendas.join(u',').toStdString();
    EXPECT_EQ(titulo, QStringLiteral("Aviso"));
    EXPECT_EQ(icono, QMessageBox::Warning);
    EXPECT_EQ(defecto, QString::fromUtf8(c.botonPorDefecto));
}

// The default is the first button unless a SegundoBotonDefecto or TercerBotonDefecto flag is set.
// For example, AbortarReintentarIgnorar with TercerBotonDefecto expects "&Omitir" as default and
// Ignorar as the answer.
INSTANTIATE_TEST_SUITE_P(
    Botones, CajaDeMensaje,
    ::testing::Values(Caso{Botones::OK, "Aceptar", Respuesta::OK, "Aceptar"},
                      Caso{Botones::OKCancelar, "Cancelar", Respuesta::Cancelar, "Aceptar"},
                      Caso{Botones::OKCancelar, "", Respuesta::Cancelar, "Aceptar"},
                      Caso{Botones::AbortarReintentarIgnorar, "&Anular", Respuesta::Abortar, "&Anular"},
                      Caso{Botones::AbortarReintentarIgnorar, "&Reintentar", Respuesta::Reintentar,
                           "&Anular"},
                      Caso{Botones::AbortarReintentarIgnorar | Botones::TercerBotonDefecto, "&Omitir",
                           Respuesta::Ignorar, "&Omitir"},
                      Caso{Botones::SiNoCancelar | Botones::SegundoBotonDefecto, "&No", Respuesta::No, "&No"},
                      Caso{Botones::SiNoCancelar, "", Respuesta::Cancelar, "&Sí"},
                      Caso{Botones::SiNo, "&Sí", Respuesta::Si, "&Sí"},
                      Caso{Botones::SiNo | Botones::SegundoBotonDefecto, "&No", Respuesta::No, "&No"},
                      Caso{Botones::ReintentarCancelar, "&Reintentar", Respuesta::Reintentar, "&Reintentar"},
                      Caso{Botones::ReintentarCancelar, "Cancelar", Respuesta::Cancelar, "&Reintentar"}));

} // namespace
