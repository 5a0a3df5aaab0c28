#pragma once

#include "EntornoTemporal.h"
#include "Globales.h"
#include "GlobalesConfiguracion.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

class ConexionDatos;

// A fresh company database "PRUEBA" and statistics database "SV_ESTADISTICAS", built from
// db/schema.sql and db/schema_estadisticas.sql in a private temporary folder, with gConexion and
// gConexionEstadisticas connected to them (server "sqlite:<folder>"). Everything is removed and
// both connections are closed when the object goes away.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString carpeta() const { return m_dir.path(); }
    QString servidor() const { return QStringLiteral("sqlite:") + m_dir.path(); }
    QString archivoPrincipal() const;
    QString archivoEstadisticas() const;

    // Runs a statement (or a CR LF batch) on the main database through gConexion; fails the
    // current test with the database's message when it does not run.
    void ejecutar(const QString &sql);
    // The first column of the first row of a query on the main database (invalid when no row).
    QVariant escalar(const QString &sql);

private:
    QTemporaryDir m_dir;
    QString m_error;
};

// Statements written for SQLite itself, which the program never sends: a trigger that fails on purpose,
// rows that break a reference, each value as SQLite stored it (quote()). They go to gConexion's file
// ("sqlite:<folder>" and its database) over a connection of their own, never through the data layer:
// the dialect check does not see them and the engine's settings (foreign keys) do not apply. A
// statement that does not run fails the current test.
void EjecutaEnSqlite(const QString &sql);
// The first column of each row, as text.
QStringList FilasDeSqlite(const QString &sql);

// `ok`, with the connection's first error in *error when it is false and the connection gave one.
bool PrimerError(ConexionDatos &cx, bool ok, QString *error);

// GoogleTest fixture holding one TestDatabase per test, whose folder is also the test's temporary
// folder (TEMP and TMP, restored afterwards).
class ConBaseDePrueba : public ::testing::Test
{
protected:
    // Every case starts from the process-wide values the program starts with, and shows money with two
    // decimals as the companies of these tests do; the reset runs before any member of a derived
    // fixture is built, so what those members set stays.
    ConBaseDePrueba()
    {
        ReiniciaGlobales();
        ReiniciaGlobalesConfiguracion();
        gCantidadDecimales = QStringLiteral("2");
    }
    void SetUp() override { ASSERT_TRUE(base.ok()) << base.error().toStdString(); }
    TestDatabase base;

private:
    EntornoTemporal m_temporales{base.carpeta()};
};
