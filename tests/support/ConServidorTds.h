#pragma once

#include "ConexionDatos.h"
#include "InstallationSettings.h"
#include "ServidorTdsPrueba.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A test with a stand-in SQL Server that accepts every login, and an installation of its own whose
// settings let the login go in clear text: only because they say so, as the stand-in does not support
// encryption. Tests that use it link the data library.
class ConServidorTds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
        InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("desactivado"));
        ASSERT_NE(servidor.puerto(), 0);
    }
    void TearDown() override { qunsetenv("SUITE_CONFIG_DIR"); }

    // `cx` pointed at the stand-in (or at `otro` server), with this login and a command time-out of 5 s.
    void Apuntar(ConexionDatos &cx, const QString &base, const QString &usuario, const QString &clave,
                 const QString &otro = QString()) const
    {
        cx.Conexion().CommandTimeout = 5;
        cx.setServidorBase(otro.isEmpty() ? QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()) : otro);
        cx.setBaseDatos(base);
        cx.setUsuarioBase(usuario);
        cx.setClaveBase(clave);
    }

    // The connection's first error; empty when there is none.
    static QString PrimerError(ConexionDatos &cx)
    {
        return cx.Conexion().Errors.isEmpty() ? QString() : cx.Conexion().Errors.Item(0).Description;
    }

    QTemporaryDir config;
    ServidorTdsPrueba servidor{ServidorTdsPrueba::Login::Aceptado};
};
