#include "PreparaFormulario.h"
#include "Utilidades.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

TEST(PreparaFormulario, ArreglosEnOrdenDeIndice)
{
    QWidget ventana;
    // created in reverse order, so Qt's own chain would visit them backwards
    QList<QLineEdit *> cajas;
    for (int i = 3; i >= 0; --i) {
        auto *c = new QLineEdit(&ventana);
        c->setObjectName("TxtFields");
        c->setProperty("Index", i);
        c->setFocusPolicy(Qt::ClickFocus);
        cajas.prepend(c);
    }
    EXPECT_TRUE(gUtilidades.EsArregloControl(cajas[0]));
    EXPECT_FALSE(gUtilidades.EsArregloControl(&ventana));
    EXPECT_FALSE(gUtilidades.EsArregloControl(nullptr));
    PreparaFormulario(&ventana, false);
    // Tab goes from each box to the next index (the window itself takes no focus and is passed over)
    for (int i = 0; i + 1 < cajas.size(); ++i) {
        QWidget *siguiente = cajas[i]->nextInFocusChain();
        while (siguiente->focusPolicy() == Qt::NoFocus)
            siguiente = siguiente->nextInFocusChain();
        EXPECT_EQ(siguiente, cajas[i + 1]) << i;
    }
    EXPECT_EQ(cajas[0]->focusPolicy(), Qt::StrongFocus);
    PreparaFormulario(nullptr); // nothing to do, no crash
}

} // namespace
