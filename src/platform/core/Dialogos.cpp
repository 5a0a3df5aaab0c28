#include "Dialogos.h"

#include <QLoggingCategory>

namespace
{
Q_LOGGING_CATEGORY(lcDialogos, "suite.dialogos")

// A process with no operator (no window library linked, no application object): each box goes to the
// log, and the answer is the one the Escape key gives, so that nothing waits for a click that cannot
// come.
class DialogosSinOperador : public OperatorDialogs
{
public:
    int messageBox(const QString &text, int buttons, const QString &title) override
    {
        qCWarning(lcDialogos).noquote() << "Aviso sin operador:" << title << "-" << text;
        switch (buttons & 0x7) {
        case Botones::OKCancelar:
        case Botones::SiNoCancelar:
        case Botones::ReintentarCancelar:
            return Respuesta::Cancelar;
        case Botones::AbortarReintentarIgnorar:
            return Respuesta::Abortar;
        case Botones::SiNo:
            return Respuesta::No;
        default:
            return Respuesta::OK;
        }
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &, bool *accepted) override
    {
        qCWarning(lcDialogos).noquote() << "Pregunta sin operador:" << title << "-" << prompt;
        if (accepted)
            *accepted = false;
        return QString();
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    std::optional<QDate> pickDate(const QDate &, const QString &) override { return std::nullopt; }
};

OperatorDialogs *g_current = nullptr;
OperatorDialogs *g_predeterminados = nullptr;
} // namespace

OperatorDialogs &dialogs()
{
    static DialogosSinOperador sinOperador;
    if (g_current)
        return *g_current;
    return g_predeterminados ? *g_predeterminados : sinOperador;
}

void setDialogs(OperatorDialogs *d)
{
    g_current = d;
}

void setDialogosPredeterminados(OperatorDialogs *dialogos)
{
    g_predeterminados = dialogos;
}

int MsgBox(const QString &text, int buttons, const QString &title)
{
    return dialogs().messageBox(text, buttons, title);
}
