#include "FrmMsg.h"

#include "Skin.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <limits>

namespace
{

// Designed in twips (1/1440 inch); the screens are 96 dots per inch.
constexpr int px(int twips)
{
    return twips / 15;
}

QPointer<FrmMsg> gFrmMsg;

qint64 Escala(qint64 maximo)
{
    constexpr qint64 tope = std::numeric_limits<int>::max();
    return maximo > tope ? maximo / tope + (maximo % tope != 0) : 1;
}

} // namespace

void FijaMaximoProgreso(QProgressBar *barra, qint64 maximo)
{
    // A range of 0 to 0 would make the bar a busy indicator: an empty file shows an empty bar.
    barra->setRange(0, std::max(1, int(std::max<qint64>(maximo, 0) / Escala(maximo))));
}

void FijaValorProgreso(QProgressBar *barra, qint64 valor, qint64 maximo)
{
    if (valor < 0 || valor > maximo)
        return; // outside the range just set: the bar would refuse it anyway
    barra->setValue(int(valor / Escala(maximo)));
}

FrmMsg *FrmMsg::Instancia()
{
    // Kept until the program ends, as the suite's other process-wide windows.
    if (!gFrmMsg)
        gFrmMsg = new FrmMsg();
    return gFrmMsg;
}

bool FrmMsg::Cargada()
{
    return !gFrmMsg.isNull();
}

FrmMsg::FrmMsg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmMsg"));
    setWindowTitle(QStringLiteral("Kelpora"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    QFont letra = font();
    letra.setPointSize(8);
    setFont(letra);
    setFixedSize(px(6615), px(1695));

    lbllinea1 = new QLabel(QStringLiteral("..."), this);
    lbllinea1->setObjectName(QStringLiteral("lbllinea1"));
    lbllinea1->setAlignment(Qt::AlignCenter);
    lbllinea1->setGeometry(px(120), px(120), px(6375), px(255));

    Label1 = new QLabel(QStringLiteral("..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(px(120), px(480), px(6375), px(255));

    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setGeometry(px(120), px(1080), px(6375), px(495));
    pb->setRange(0, 100);
    pb->setValue(0);

    Form_Load();
}

void FrmMsg::Form_Load()
{
    CargarSkin(this);
}
