#include "ArchivosPrueba.h"
#include "BasesTxt.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "InstallationSettings.h"
#include "RegistroConexion.h"
#include "Utilidades.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using Estado = ResultadoRegistroConexion::Estado;

// An embedded database "PRUEBA" on the server "sqlite:<folder>", BASES.TXT in a working folder and
// the installation's login.
class RegistroConexion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GrabaBytes(datos.filePath(QStringLiteral("PRUEBA.sqlite")), QByteArray());
        InstallationSettings::setValue(QStringLiteral("BaseDatos/Usuario"), QStringLiteral("login_suite"));
        InstallationSettings::setValue(QStringLiteral("BaseDatos/Clave"), QStringLiteral("clave login"));
        gRutaBases = trabajo.filePath(QStringLiteral("BASES.TXT"));
    }
    void TearDown() override { gRutaBases.clear(); }

    QString servidor() const { return QStringLiteral("sqlite:") + datos.path(); }

    ConfiguracionPrueba config;
    QTemporaryDir datos;
    QTemporaryDir trabajo;
    ScopedScriptedDialogs dialogos;
};

TEST_F(RegistroConexion, Casos)
{
    const struct {
        const char *caso;
        QString servidor;
        QString base;
        QString puerto;
        Estado estado;
        const char *puertoMostrado;
        int lineas; // lines of BASES.TXT afterwards
    } casos[] = {
        {"nueva", QStringLiteral("  ") + servidor() + QStringLiteral(" "), QStringLiteral(" prueba "),
         QStringLiteral("1500"), Estado::Registrada, "1500", 1},
        // the same name again, whatever the case of the database
        {"repetida", servidor(), QStringLiteral("PRUEBA"), QString(), Estado::YaExiste, "", 1},
        // neither the installation's login nor the typed one opens it: nothing written
        {"sin conexion", servidor(), QStringLiteral("NO_EXISTE"), QStringLiteral("0"), Estado::SinConexion,
         "1433", 1},
        // a port that is not a number is only shown
        {"puerto texto", QStringLiteral("sqlite:") + datos.path() + QStringLiteral("/"),
         QStringLiteral("prueba"), QStringLiteral("abc"), Estado::Registrada, "abc", 2},
    };
    for (const auto &c : casos) {
        const ResultadoRegistroConexion r =
            RegistraConexion({c.servidor, c.base, QStringLiteral("ana"), QStringLiteral("x"), c.puerto});
        EXPECT_EQ(r.estado, c.estado) << c.caso;
        EXPECT_EQ(r.puerto, QString::fromUtf8(c.puertoMostrado)) << c.caso;
        EXPECT_EQ(r.recortado, c.estado != Estado::YaExiste) << c.caso;
        if (r.recortado) {
            EXPECT_EQ(r.servidor, c.servidor.trimmed()) << c.caso;
            EXPECT_EQ(r.baseDatos, c.base.trimmed()) << c.caso;
        }
        EXPECT_EQ(r.SigueRegistroExterno(), c.estado == Estado::Registrada) << c.caso;
        EXPECT_EQ(LeeBytes(gRutaBases).count("\r\n"), c.lineas) << c.caso;
    }
    const auto conexiones = LeeArchivoBases(gRutaBases);
    ASSERT_TRUE(conexiones && conexiones->size() == 2);
    EXPECT_EQ(conexiones->at(0).Nombre, QStringLiteral("PRUEBA / ") + servidor().toUpper());
    EXPECT_EQ(conexiones->at(0).Dbname, "prueba");
    EXPECT_EQ(conexiones->at(0).Usuario, "login_suite");
    EXPECT_EQ(gUtilidades.Desencripta(conexiones->at(0).Password), "clave login");
}

// A file that cannot be written is a failure the window reports; the outside registration still
// follows, as in the suite.
TEST_F(RegistroConexion, ArchivoQueNoSePuedeGrabar)
{
    gRutaBases = trabajo.filePath(QStringLiteral("no/existe/BASES.TXT"));
    const ResultadoRegistroConexion r =
        RegistraConexion({servidor(), QStringLiteral("PRUEBA"), QString(), QString(), QString()});
    EXPECT_EQ(r.estado, Estado::Fallo);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->Numero, 75);
    EXPECT_TRUE(r.error->Descripcion.contains(QStringLiteral("BASES.TXT")))
        << r.error->Descripcion.toStdString();
    EXPECT_TRUE(r.SigueRegistroExterno());
}

} // namespace
