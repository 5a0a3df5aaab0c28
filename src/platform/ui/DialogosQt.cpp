/*
 * Shows the operator's dialogs through Qt widgets, each modal over whatever window is active.
 * messageBox decodes a packed flags word: bits 0x70 choose the icon, bits 0x7 the button set, and
 * two further flags choose the default button. It answers with the Respuesta value of the button
 * pressed. inputBox, the file choosers and pickDate answer with an empty string or nullopt when
 * the operator cancels.
 */
#include "DialogosQt.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QWidget *activeParent()
{
    // QApplication::activeWindow() is null when no window of the program has focus, and the dialog
    // then opens as a top-level window of its own.
    return QApplication::activeWindow();
}
} // namespace

int QtOperatorDialogs::messageBox(const QString &text, int buttons, const QString &title)
{
    QMessageBox box(activeParent());
    // An empty title falls back to the application's name, so no box shows a blank title bar.
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    box.setText(text);
    // Only the icon bits are compared. A value there that matches none of the four cases leaves
    // the box without an icon.
    switch (buttons & 0x70) {
    case Botones::IconoCritico:
        box.setIcon(QMessageBox::Critical);
        break;
    case Botones::IconoPregunta:
        box.setIcon(QMessageBox::Question);
        break;
    case Botones::IconoExclamacion:
        box.setIcon(QMessageBox::Warning);
        break;
    case Botones::IconoInformacion:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Each button's caption, the answer it returns and its Qt role, kept in the order the buttons
    // are added so an index maps a pushed button back to its answer.
    struct Def {
        const char *caption;
        int answer;
        QMessageBox::ButtonRole role;
    };
    std::vector<Def> defs;
    // Only the low three bits choose the button set. Any value not listed gets a single Aceptar
    // button.
    switch (buttons & 0x7) {
    case Botones::OKCancelar:
        defs = {{"Aceptar", Respuesta::OK, QMessageBox::AcceptRole},
                {"Cancelar", Respuesta::Cancelar, QMessageBox::RejectRole}};
        break;
    case Botones::AbortarReintentarIgnorar:
        // Anular has the reject role, so Escape or the close box answers Abortar for this set.
        defs = {{"&Anular", Respuesta::Abortar, QMessageBox::RejectRole},
                {"&Reintentar", Respuesta::Reintentar, QMessageBox::AcceptRole},
                {"&Omitir", Respuesta::Ignorar, QMessageBox::AcceptRole}};
        break;
    case Botones::SiNoCancelar:
        defs = {{"&Sí", Respuesta::Si, QMessageBox::YesRole},
                {"&No", Respuesta::No, QMessageBox::NoRole},
                {"Cancelar", Respuesta::Cancelar, QMessageBox::RejectRole}};
        break;
    case Botones::SiNo:
        defs = {{"&Sí", Respuesta::Si, QMessageBox::YesRole}, {"&No", Respuesta::No, QMessageBox::NoRole}};
        break;
    case Botones::ReintentarCancelar:
        defs = {{"&Reintentar", Respuesta::Reintentar, QMessageBox::AcceptRole},
                {"Cancelar", Respuesta::Cancelar, QMessageBox::RejectRole}};
        break;
    default:
        defs = {{"Aceptar", Respuesta::OK, QMessageBox::AcceptRole}};
        break;
    }
    std::vector<QPushButton *> pushButtons;
    for (const Def &d : defs)
        pushButtons.push_back(box.addButton(QString::fromUtf8(d.caption), d.role));
    // TercerBotonDefecto wins when both flags are set. An index past the buttons is ignored: SiNo
    // with TercerBotonDefecto gives index 2, which is not under 2, so Qt keeps its own default.
    size_t defaultIndex = 0;
    if (buttons & Botones::TercerBotonDefecto)
        defaultIndex = 2;
    else if (buttons & Botones::SegundoBotonDefecto)
        defaultIndex = 1;
    if (defaultIndex < pushButtons.size())
        box.setDefaultButton(pushButtons[defaultIndex]);
    box.exec();
    // The button pressed is found by identity among those added and mapped to its Def's answer.
    for (size_t i = 0; i < pushButtons.size(); ++i)
        if (box.clickedButton() == pushButtons[i])
            return defs[i].answer;
    // Closed with Escape or the window's close box: the cancelling answer where there is one.
    for (const Def &d : defs)
        if (d.role == QMessageBox::RejectRole)
            return d.answer;
    // A set without a reject role closed without a button press answers with its last button: No
    // for SiNo, OK for the single Aceptar.
    return defs.back().answer;
}

QString QtOperatorDialogs::inputBox(const QString &prompt, const QString &title, const QString &initial,
                                    bool *accepted)
{
    bool ok = false;
    QString text = QInputDialog::getText(activeParent(), title, prompt, QLineEdit::Normal, initial, &ok);
    if (accepted)
        *accepted = ok;
    // A cancelled input answers with a null string even if the operator had typed text.
    return ok ? text : QString();
}

QString QtOperatorDialogs::openFileName(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(activeParent(), title, folder, filter);
}

QString QtOperatorDialogs::saveFileName(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(activeParent(), title, folder, filter);
}

std::optional<QDate> QtOperatorDialogs::pickDate(const QDate &initial, const QString &title)
{
    QDialog dlg(activeParent());
    dlg.setWindowTitle(title.isEmpty() ? QStringLiteral("Seleccione la fecha") : title);
    auto *calendar = new QCalendarWidget(&dlg);
    // The calendar always uses Spanish (Argentina) for its day and month names, whatever the
    // desktop locale.
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    calendar->setGridVisible(true);
    // An invalid initial date opens the calendar on today.
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    auto *buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // A double click or Enter on a day chooses it, as the suite's picker does.
    QObject::connect(calendar, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dlg);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    // Cancelling, Escape or the close box gives nullopt. Only Aceptar or activating a day gives a
    // date.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}
