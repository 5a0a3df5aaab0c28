// Every window of the program opens whole on a laptop's 1366x768 screen (a desktop panel and the window
// manager's frames taken off): fitted into that area, each of its buttons lies inside it, and each can
// be reached from the keyboard (the focus goes to it, or the key it names works).

#include "ConfiguracionPrueba.h"
#include "DialogosPrueba.h"
#include "FrmEnviar.h"
#include "FrmImgNew.h"
#include "FrmMsgBox.h"
#include "Lbf_CtrlDisplay.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "ReportPages.h"
#include "ReportPreview.h"
#include "VentanaEnPantalla.h"
#include "VentanaPrueba.h"
#include "frmAcceso.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QRadioButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// 1366x768 with a 27-pixel panel at the top, less a window's title bar and borders.
const QRect kPortatil = QRect(0, 27, 1366, 741).marginsRemoved(QMargins(4, 36, 4, 4));

// The key a button names or carries: "[F2] ...", "[ESC] ...", or its action's shortcut.
bool TieneTecla(const QAbstractButton *b)
{
    if (b->text().startsWith(QLatin1String("[F")) || b->text().startsWith(QLatin1String("[ESC]")))
        return true;
    const auto *t = qobject_cast<const QToolButton *>(b);
    return t && t->defaultAction() && !t->defaultAction()->shortcut().isEmpty();
}

struct Ventana {
    const char *nombre;
    std::function<std::unique_ptr<QWidget>()> crea;
};

std::unique_ptr<QWidget> Composer(bool whatsapp)
{
    auto f = std::make_unique<FrmEnviar>();
    f->setTexto(QStringLiteral("Asunto"), QStringLiteral("Reporte de Viajes"));
    if (whatsapp) {
        f->show();
        for (QRadioButton *o : f->findChildren<QRadioButton *>())
            if (o->text() == QLatin1String("Whatsapp"))
                o->click();
    }
    return f;
}

std::unique_ptr<QWidget> Vista()
{
    auto paginas = std::make_shared<ReportPages>();
    paginas->tamano = QSizeF(8420, 5950); // A4 landscape, tenths of a point
    paginas->horizontal = true;
    paginas->nuevaPagina();
    return std::make_unique<ReportPreview>(paginas);
}

TEST(VentanasEnPantalla, CadaVentanaAbreEnteraYSusBotonesSeAlcanzan)
{
    ConfiguracionPrueba config;
    ScopedScriptedDialogs dialogos; // what a window without its database would say is answered
    const Ventana ventanas[] = {
        {"Rutabels", [] { return std::unique_ptr<QWidget>(VentanaSinInicio().release()); }},
        {"FrmEnviar correo", [] { return Composer(false); }},
        {"FrmEnviar WhatsApp", [] { return Composer(true); }},
        {"frmAcceso", [] { return std::make_unique<frmAcceso>(); }},
        {"Lib_FrmCons3", [] { return std::make_unique<Lib_FrmCons3>(); }},
        {"Lib_FrmCons3Tree", [] { return std::make_unique<Lib_FrmCons3Tree>(); }},
        {"FrmMsgBox", [] { return std::make_unique<FrmMsgBox>(); }},
        {"Lbf_CtrlDisplay", [] { return std::make_unique<Lbf_CtrlDisplay>(); }},
        {"FrmImgNew", [] { return std::make_unique<FrmImgNew>(); }},
        {"ReportPreview", [] { return Vista(); }},
    };
    for (const Ventana &v : ventanas) {
        SCOPED_TRACE(v.nombre);
        std::unique_ptr<QWidget> w = v.crea();
        w->show();
        AjustaAPantalla(w.get(), kPortatil);
        QCoreApplication::processEvents();
        EXPECT_TRUE(kPortatil.contains(w->geometry()))
            << w->x() << "," << w->y() << " " << w->width() << "x" << w->height();
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(w.get()))
                continue;
            const QRect r(b->mapTo(w.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(w->rect().contains(r))
                << b->text().toStdString() << " " << r.x() << "+" << r.width() << " de " << w->width();
            EXPECT_TRUE((b->focusPolicy() & Qt::TabFocus) || TieneTecla(b)) << b->text().toStdString();
        }
        w->hide();
    }
}

} // namespace
