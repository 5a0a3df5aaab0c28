#include "EntregaComposer.h"

#include "ControlCampos.h"
#include "FrmEnviar.h"

#include <QLineEdit>

namespace
{

std::function<void(const QString &, const QString &)> &Entrega()
{
    static std::function<void(const QString &, const QString &)> f;
    return f;
}

// The composer of the sending subsystem, in the order its load needs: the attachment before anything
// else (opening it turns a report file into a PDF), then the subject, shown to the user, modally.
void EntregaPredeterminada(const QString &archivo, const QString &asunto)
{
    FrmEnviar &composer = FrmEnviar::Instancia();
    composer.archAdjunto = archivo;
    const QList<QWidget *> cajas = composer.txtfields();
    if (auto *caja = qobject_cast<QLineEdit *>(
            ControlCampos::Control(cajas, gControlCampos.IndiceCampo(QStringLiteral("Asunto"), cajas))))
        caja->setText(asunto);
    else
        composer.setTexto(QStringLiteral("Asunto"), asunto);
    composer.MostrarAntes = true;
    composer.exec();
}

} // namespace

void EntregaAlComposer(const QString &archivo, const QString &asunto)
{
    if (Entrega())
        Entrega()(archivo, asunto);
    else
        EntregaPredeterminada(archivo, asunto);
}

void setEntregaAlComposer(std::function<void(const QString &, const QString &)> entrega)
{
    Entrega() = std::move(entrega);
}
