#include "DialogosPrueba.h"

int ScriptedDialogs::messageBox(const QString &text, int buttons, const QString &title)
{
    Shown s{text, buttons, title};
    shown.push_back(s);
    if (onShow)
        onShow(s);
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (buttons & 0x7) {
    case Botones::AbortarReintentarIgnorar:
        return Respuesta::Abortar;
    case Botones::SiNoCancelar:
    case Botones::SiNo:
        return Respuesta::Si;
    case Botones::ReintentarCancelar:
        return Respuesta::Reintentar;
    default:
        return Respuesta::OK;
    }
}

QString ScriptedDialogs::inputBox(const QString &, const QString &, const QString &, bool *accepted)
{
    if (inputs.empty()) {
        if (accepted)
            *accepted = false;
        return QString();
    }
    QString v = inputs.front();
    inputs.pop_front();
    if (accepted)
        *accepted = true;
    return v;
}

QString ScriptedDialogs::openFileName(const QString &, const QString &folder, const QString &)
{
    proposed.push_back(folder);
    if (files.empty())
        return QString();
    QString v = files.front();
    files.pop_front();
    return v == kPropuesto ? folder : v;
}

QString ScriptedDialogs::saveFileName(const QString &t, const QString &f, const QString &fl)
{
    return openFileName(t, f, fl);
}

std::optional<QDate> ScriptedDialogs::pickDate(const QDate &initial, const QString &)
{
    pickerShownOn.push_back(initial);
    if (dates.empty())
        return std::nullopt;
    std::optional<QDate> v = dates.front();
    dates.pop_front();
    return v;
}
