/*
 * Builds the reception window in code: a fixed-size tool window whose three centred labels and 0
 * to 100 bar are laid out from twip measures, then skinned. Instancia creates the single window on
 * demand and Cargada only reports whether it exists, so asking never creates it.
 */
#include "FrmNotificacionRecepcioon.h"

#include "Skin.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace
{

// Designed in twips (1/1440 inch); the screens are 96 dots per inch.
constexpr int px(int twips)
{
    // Integer division truncates, so 6255 twips give 417 pixels and 1815 give 121.
    return twips / 15;
}

// A QPointer turns null when its window is destroyed, so Cargada then answers false and the next
// Instancia builds a new window.
QPointer<FrmNotificacionRecepcioon> gFrmNotificacion;

QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(r);
    return l;
}

} // namespace

FrmNotificacionRecepcioon *FrmNotificacionRecepcioon::Instancia()
{
    // Kept until the program ends, as the suite's other process-wide windows.
    if (!gFrmNotificacion)
        gFrmNotificacion = new FrmNotificacionRecepcioon();
    return gFrmNotificacion;
}

bool FrmNotificacionRecepcioon::Cargada()
{
    return !gFrmNotificacion.isNull();
}

FrmNotificacionRecepcioon::FrmNotificacionRecepcioon(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmNotificacionRecepcioon"));
    setWindowTitle(QStringLiteral("Recepcionando..."));
    QFont letra = font();
    letra.setPointSize(8);
    setFont(letra);
    setFixedSize(px(6255), px(1815));

    LblTitulo = Etiqueta(this, "LblTitulo", QStringLiteral("Recepcionando información de Puntos de Venta"),
                         QRect(0, 0, px(6255), px(255)));
    LblInfo = Etiqueta(this, "LblInfo", QStringLiteral("..."), QRect(0, px(360), px(6255), px(495)));
    LblProgreso = Etiqueta(this, "LblProgreso", QStringLiteral("."), QRect(0, px(960), px(6255), px(255)));
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setGeometry(0, px(1200), px(6255), px(615));
    pb->setRange(0, 100);
    pb->setValue(0);

    // Runs after every label and the bar exist, so the skin is applied to the finished window.
    Form_Load();
}

void FrmNotificacionRecepcioon::Form_Load()
{
    CargarSkin(this);
}

// The qualified name reaches the global routine; unqualified, lookup would find this member and
// call itself without end.
void FrmNotificacionRecepcioon::CargarSkin(QWidget *Formulario)
{
    ::CargarSkin(Formulario);
}
