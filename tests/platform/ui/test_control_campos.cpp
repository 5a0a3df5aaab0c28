/*
 * Tests ControlCampos on a real, shown window. The fixture registers five line edits as the
 * control array TxtFields with indices and field names, reads the array back with Arreglo, and
 * chains Tab focus in that order. The tests expect several things: Arreglo returns boxes sorted by
 * index; IndiceCampo matches field names ignoring case and outer blanks; MarcaFoco selects the
 * text only when asked; AvanzaCampo moves focus only on Enter keys and skips disabled or hidden
 * boxes. FiltraTecla rewrites key codes according to the SoloNumeros and Mayusculas properties.
 */
#include "ControlCampos.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// A window with the control array TxtFields(0..4), created out of index order, and a button.
class Ventana : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&ventana);
        const char *campos[] = {"De", "Para", "Asunto", "Mensaje", "RutaImagen"};
        // Creation order 2,0,4,1,3 differs from index order, so an array built in creation order
        // would fail ArregloEnOrdenDeIndice; campos[i] pairs each index with its name, e.g. index
        // 2 is "Asunto".
        for (int i : {2, 0, 4, 1, 3}) {
            auto *caja = new QLineEdit(&ventana);
            ControlCampos::Asigna(caja, "TxtFields", i, campos[i]);
            caja->setText(QStringLiteral("texto %1").arg(i));
            layout->addWidget(caja);
        }
        boton = new QPushButton("Aceptar", &ventana);
        layout->addWidget(boton);
        cajas = ControlCampos::Arreglo(&ventana, "TxtFields");
        // Tab order follows the list Arreglo returned, so the focus chain runs 0 to 4 rather than
        // in creation order.
        for (int i = 0; i + 1 < cajas.size(); ++i)
            QWidget::setTabOrder(cajas[i], cajas[i + 1]);
        ventana.show();
        ventana.activateWindow();
        // The hasFocus checks in later tests only hold once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    }

    // Control returns nullptr for an index outside the array, and qobject_cast then gives nullptr
    // too.
    QLineEdit *caja(int i) { return qobject_cast<QLineEdit *>(ControlCampos::Control(cajas, i)); }

    QWidget ventana;
    QPushButton *boton = nullptr;
    QList<QWidget *> cajas;
};

TEST_F(Ventana, ArregloEnOrdenDeIndice)
{
    ASSERT_EQ(cajas.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ControlCampos::Indice(cajas[i]), i);
    // Index 9 is outside 0..4; the button belongs to no array and reports -1.
    EXPECT_EQ(ControlCampos::Control(cajas, 9), nullptr);
    EXPECT_EQ(ControlCampos::Indice(boton), -1);
    EXPECT_TRUE(ControlCampos::Arreglo(&ventana, "Otro").isEmpty());
}

TEST_F(Ventana, IndiceCampoPorDataField)
{
    struct Caso {
        const char *campo;
        int indice;
    };
    // Cases cover upper case, lower case, surrounding blanks, an unknown name and an empty one,
    // the last two giving -1.
    for (const Caso &c : {Caso{"Asunto", 2}, Caso{"ASUNTO", 2}, Caso{"para", 1}, Caso{" RutaImagen ", 4},
                          Caso{"De", 0}, Caso{"Cc", -1}, Caso{"", -1}})
        EXPECT_EQ(gControlCampos.IndiceCampo(c.campo, cajas), c.indice) << c.campo;
    EXPECT_EQ(gControlCampos.IndiceCampo("Asunto", {}), -1);
}

TEST_F(Ventana, MarcaFocoSeleccionaElTexto)
{
    caja(3)->setFocus();
    caja(3)->deselect();
    gControlCampos.MarcaFoco(caja(3), true);
    EXPECT_EQ(caja(3)->selectedText(), "texto 3");
    caja(1)->deselect();
    gControlCampos.MarcaFoco(caja(1), false);
    EXPECT_TRUE(caja(1)->selectedText().isEmpty());
    gControlCampos.MarcaFoco(nullptr);
}

TEST_F(Ventana, AvanzaAlSiguienteCampoHabilitado)
{
    caja(0)->setFocus();
    ASSERT_TRUE(caja(0)->hasFocus());
    // 13 is the raw carriage-return code, expected to advance like Qt::Key_Return.
    gControlCampos.AvanzaCampo(13);
    EXPECT_TRUE(caja(1)->hasFocus());

    // disabled and hidden boxes are passed over
    caja(2)->setEnabled(false);
    caja(3)->hide();
    gControlCampos.AvanzaCampo(Qt::Key_Return);
    EXPECT_TRUE(caja(4)->hasFocus());

    // a key that does not advance leaves the focus where it is
    gControlCampos.AvanzaCampo(Qt::Key_A);
    EXPECT_TRUE(caja(4)->hasFocus());
}

TEST(ControlCampos, TeclasDeAvance)
{
    struct Caso {
        int tecla;
        bool avanza;
    };
    for (const Caso &c :
         {Caso{13, true}, Caso{Qt::Key_Return, true}, Caso{Qt::Key_Enter, true}, Caso{9, false},
          Caso{Qt::Key_Tab, false}, Caso{Qt::Key_Escape, false}, Caso{65, false}})
        EXPECT_EQ(gControlCampos.EsTeclaAvance(c.tecla), c.avanza) << c.tecla;
}

TEST(ControlCampos, FiltraTecla)
{
    QLineEdit libre;
    QLineEdit numeros;
    numeros.setProperty("SoloNumeros", true);
    QLineEdit mayusculas;
    mayusculas.setProperty("Mayusculas", true);
    struct Caso {
        QLineEdit *caja;
        int tecla;
        int resultado;
    };
    // A result of 0 means the key is swallowed: the numbers box lets digits, comma, minus and
    // backspace through but drops letters.
    const Caso casos[] = {
        {&libre, 'a', 'a'},      {&libre, 13, 0}, // Enter is swallowed: the advance happens on KeyDown
        {&libre, 8, 8},          {&numeros, '7', '7'},      {&numeros, 'x', 0},
        {&numeros, ',', ','},    {&numeros, '-', '-'},      {&numeros, 8, 8}, // backspace still edits
        {&mayusculas, 'a', 'A'}, {&mayusculas, 0xF1, 0xD1},                   // ñ -> Ñ
        {&mayusculas, '1', '1'},
    };
    for (const Caso &c : casos) {
        int tecla = c.tecla;
        gControlCampos.FiltraTecla(c.caja, tecla);
        EXPECT_EQ(tecla, c.resultado) << c.tecla;
    }
}

} // namespace
