#include "EntregaComposer.h"

#include "platform/Dialogos.h"

namespace {

std::function<void(const QString &, const QString &)> &Entrega()
{
    static std::function<void(const QString &, const QString &)> f;
    return f;
}

// WIRING POINT: the composer FrmEnviar of the sending subsystem goes here, in this order:
//     archAdjunto := archivo (before anything else: its load turns a report file into a PDF);
//     the txtfields box whose DataField is "Asunto" (gControlCampos.IndiceCampo) := asunto;
//     MostrarAntes := true; shown modally.
// Until it is linked in, the operator is told where the exported report lies.
void EntregaPredeterminada(const QString &archivo, const QString &asunto)
{
    MsgBox(QStringLiteral("El reporte se exportó en:\r\n%1\r\nEl envío por correo no está disponible en "
                          "esta instalación.")
               .arg(archivo),
           Botones::IconoInformacion, asunto);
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
