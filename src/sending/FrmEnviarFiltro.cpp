#include "FrmEnviarFiltro.h"

#include "FrmEnviar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace
{

class FiltroComplementos : public QObject
{
public:
    explicit FiltroComplementos(FrmEnviar *ventana) : QObject(ventana), m_ventana(ventana)
    {
        setObjectName(QStringLiteral("FiltroComplementos"));
        for (QObject *o :
             {static_cast<QObject *>(ventana->TxtCargo), static_cast<QObject *>(ventana->TxtTelefono),
              static_cast<QObject *>(ventana->PicLogo), static_cast<QObject *>(ventana->imglogo)})
            if (o)
                o->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Up) {
            if (objeto == m_ventana->TxtCargo) {
                m_ventana->TxtNombre->setFocus();
                return true;
            }
            if (objeto == m_ventana->TxtTelefono) {
                m_ventana->TxtCargo->setFocus();
                return true;
            }
        }
        if (evento->type() == QEvent::MouseButtonDblClick &&
            (objeto == m_ventana->PicLogo || objeto == m_ventana->imglogo)) {
            m_ventana->imglogo_DblClick();
            return true;
        }
        return false;
    }

private:
    FrmEnviar *m_ventana;
};

} // namespace

void InstalaFiltroComplementos(FrmEnviar *ventana)
{
    if (!ventana ||
        ventana->findChild<QObject *>(QStringLiteral("FiltroComplementos"), Qt::FindDirectChildrenOnly))
        return;
    new FiltroComplementos(ventana);
}
