#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Whole-file reads and writes of the tests, byte for byte. A file that cannot be read gives an empty
// array, so a test can compare it with what it expected; a write that cannot open fails the test.
inline QByteArray LeeBytes(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void GrabaBytes(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A program at `ruta` (a shell script) that writes its argument count and then its arguments, one a
// line, to `salida`. The file appears whole, by a rename, so a test may read it as soon as it exists
// instead of after a time a loaded machine may overrun.
inline void GrabaProgramaQueAnota(const QString &ruta, const QString &salida)
{
    GrabaBytes(ruta, ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + salida + ".tmp' && mv '" + salida +
                      ".tmp' '" + salida + "'\n")
                         .toUtf8());
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
