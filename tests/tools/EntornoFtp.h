#pragma once

#include "ArchivosPrueba.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "InstallationSettings.h"
#include "ServidorDelProceso.h"
#include "ServidorFtpPrueba.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// What an FTP test needs: a real server on 127.0.0.1 (one per process, its root emptied and its
// changes forgotten before each test), a private installation with its key file, a private working folder
// (per-user settings) and temporary folder (the error log), a local folder for the files that come and go,
// and scripted operator dialogs.
class EntornoFtp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tempAnterior =
            qEnvironmentVariableIsSet("TEMP") ? std::optional<QByteArray>(qgetenv("TEMP")) : std::nullopt;
        qputenv("TEMP", QFile::encodeName(temp.path()));
        ASSERT_TRUE(InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), trabajo.path()));
        ASSERT_TRUE(servidor.preparar()) << servidor.error().toStdString();
        preparaServidor(servidor);
    }
    void TearDown() override
    {
        if (m_tempAnterior)
            qputenv("TEMP", *m_tempAnterior);
        else
            qunsetenv("TEMP");
    }
    // Lets a fixture limit or change the server for each of its tests.
    virtual void preparaServidor(ServidorFtpPrueba &) {}

    QString enLocal(const QString &nombre) const { return local.filePath(nombre); }
    // Files of the local folder, hidden ones included (a leftover temporary file would show here).
    QStringList archivosLocales() const
    {
        return QDir(local.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    ConfiguracionPrueba config;
    QTemporaryDir trabajo;
    QTemporaryDir temp;
    QTemporaryDir local;
    ServidorFtpPrueba &servidor = ServidorDelProceso<ServidorFtpPrueba>::servidor();
    ScopedScriptedDialogs dialogos;

private:
    std::optional<QByteArray> m_tempAnterior;
};

// Bytes that differ from position to position, so that a shifted or repeated block shows.
inline QByteArray DatosPrueba(int largo)
{
    QByteArray b(largo, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (int i = 0; i < largo; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = char(x);
    }
    return b;
}
