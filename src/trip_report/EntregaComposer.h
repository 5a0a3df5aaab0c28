#pragma once

#include <QString>
#include <functional>

// Hand-over of an exported report to the e-mail / WhatsApp composer: the file as its attachment, the
// subject, the composer shown to the user before sending, modally (the caller waits until it closes).
void EntregaAlComposer(const QString &archivo, const QString &asunto);

// Replaces the hand-over (tests; an empty function restores the default).
void setEntregaAlComposer(std::function<void(const QString &archivo, const QString &asunto)> entrega);
