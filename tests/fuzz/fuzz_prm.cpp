// A form-state file (.PRM) with any bytes, restored into a window that has every kind of kept control
// (text box, members of a control array, a three-state check box, option buttons, a combo box) and its
// position. Any value ends as a value the control can take or a position on the
// screen; nothing overflows.

#include "ControlCampos.h"
#include "EntornoFuzz.h"
#include "ParametrosForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(true);
    return 0;
}

namespace
{

// One window for the whole run (building it costs more than restoring into it); every input starts it
// from the same place and size.
QWidget &Ventana()
{
    static QWidget *ventana = [] {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("FrmFuzz"));
        (new QLineEdit(w))->setObjectName(QStringLiteral("TxtNombre"));
        for (int i = 0; i < 3; ++i)
            ControlCampos::Asigna(new QLineEdit(w), QStringLiteral("TxtFields"), i);
        auto *chk = new QCheckBox(w);
        chk->setObjectName(QStringLiteral("ChkActivo"));
        chk->setTristate(true);
        (new QRadioButton(w))->setObjectName(QStringLiteral("OptA"));
        (new QRadioButton(w))->setObjectName(QStringLiteral("OptB"));
        auto *cbo = new QComboBox(w);
        cbo->setObjectName(QStringLiteral("CboTipo"));
        cbo->addItems({QStringLiteral("Resumido"), QStringLiteral("Detallado")});
        return w;
    }();
    return *ventana;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QWidget &ventana = Ventana();
    ventana.move(0, 0);
    ventana.resize(400, 300);
    EntornoFuzz::Escribe(QStringLiteral("FrmFuzz.PRM"), data, size);
    CargaParametros(&ventana, QString());
    const QRect pantalla = ventana.screen()->geometry();
    if (ventana.x() < 0 || ventana.y() < 0 || ventana.width() > pantalla.width() ||
        ventana.height() > pantalla.height())
        EntornoFuzz::Falla("la ventana quedó fuera de la pantalla");

    for (const ParametroForm &p : SeparaRegistrosParametros(
             QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))))
        (void)PixelesDeTwips(p.Valor);
    return 0;
}
