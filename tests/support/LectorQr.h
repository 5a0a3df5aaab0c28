#pragma once

#include <QByteArray>
#include <QString>

// What a real decoder (ZXingReader, Debian's zxing-cpp-tools) reads from a QR image: the symbol's bytes
// as text; empty, with the reason in `error`, when it reads nothing.
QString LeeQr(const QByteArray &imagen, QString *error = nullptr);
