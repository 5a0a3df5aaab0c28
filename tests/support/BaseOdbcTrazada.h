#pragma once

#include "ConexionDatos.h"
#include "Globales.h"
#include "TestDatabase.h"
#include "TrazaOdbc.h"

#include <gtest/gtest.h>

// A test database reached through the SQLite ODBC driver with the driver manager's trace on (`traza`),
// for the tests that read back what the program handed the driver: `conexion()` (the program's
// connection unless the fixture names another) is open on the database, through the traced driver,
// when the case starts. A fixture that needs a global set before the connection sets it in its
// constructor.
class BaseOdbcTrazada : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(traza.ok());
        ConexionDatos &c = conexion();
        ASSERT_TRUE(c.ConectarBase(false, 3, TrazaOdbc::Conexion(base.archivoPrincipal())))
            << (c.Conexion().Errors.isEmpty() ? std::string()
                                              : c.Conexion().Errors.Item(0).Description.toStdString());
    }

    virtual ConexionDatos &conexion() { return gConexion; }

    TrazaOdbc traza; // made before the connection: the process's first one turns the trace on
};
