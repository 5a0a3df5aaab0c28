#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

// Button and icon codes of the suite's message boxes, combined by adding, and the answers the
// procedures test. Kept as the suite numbers them so that stored and compared values agree.
namespace Botones
{
constexpr int OK = 0;
constexpr int OKCancelar = 1;
constexpr int AbortarReintentarIgnorar = 2;
constexpr int SiNoCancelar = 3;
constexpr int SiNo = 4;
constexpr int ReintentarCancelar = 5;
constexpr int IconoCritico = 16;
constexpr int IconoPregunta = 32;
constexpr int IconoExclamacion = 48;
constexpr int IconoInformacion = 64;
constexpr int SegundoBotonDefecto = 256;
constexpr int TercerBotonDefecto = 512;
} // namespace Botones

namespace Respuesta
{
constexpr int Ninguna = 0;
constexpr int OK = 1;
constexpr int Cancelar = 2;
constexpr int Abortar = 3;
constexpr int Reintentar = 4;
constexpr int Ignorar = 5;
constexpr int Si = 6;
constexpr int No = 7;
} // namespace Respuesta

// Every question or notice the program puts to the operator goes through this interface, so that
// tests can script the answers and read what was shown (tests/support/DialogosPrueba.h).
class OperatorDialogs
{
public:
    virtual ~OperatorDialogs() = default;
    // Modal message box; returns one of Respuesta.
    virtual int messageBox(const QString &text, int buttons, const QString &title) = 0;
    // Modal input box; `accepted` false when the operator cancels.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &initial,
                             bool *accepted) = 0;
    // File chooser; empty when cancelled. `filter` is in Qt's form ("PDF (*.pdf);;Todos (*)").
    virtual QString openFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    // Modal date picker opened on `initial`; std::nullopt when the operator cancels.
    virtual std::optional<QDate> pickDate(const QDate &initial, const QString &title) = 0;
};

// The dialogs in use: those a test installed, else the program's own (the Qt dialogs of the `ui`
// library, installed by the application object), else a stand-in for a process with no operator that
// logs each box and answers as the Escape key would.
OperatorDialogs &dialogs();
void setDialogs(OperatorDialogs *dialogs); // nullptr restores the program's own
void setDialogosPredeterminados(OperatorDialogs *dialogos);

// VB-like shorthand used by the procedures: MsgBox(text, buttons, title) -> answer.
int MsgBox(const QString &text, int buttons = Botones::OK, const QString &title = QString());
