#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "InstallationSettings.h"
#include "TextoConexion.h"

#include <gtest/gtest.h>

// The SQL Server connection text and FreeTDS's configuration file for each setting of the
// installation: texts as UTF-8, the encryption choice, the certificate check and the query time-out.
namespace
{

using TextoConexion::Cifrado;

TEST(TextoConexion, ElAjusteDeCifradoSeLeeEnSusFormas)
{
    const struct {
        const char *valor;
        Cifrado cifrado;
    } casos[] = {
        {"", Cifrado::Verificado},
        {"requerido", Cifrado::Verificado},
        {"sinverificar", Cifrado::SinVerificar},
        {" Sin Verificar ", Cifrado::SinVerificar},
        {"SIN_VERIFICAR", Cifrado::SinVerificar},
        {"sin-verificar", Cifrado::SinVerificar},
        {"desactivado", Cifrado::Desactivado},
        {"DESACTIVADO", Cifrado::Desactivado},
        // anything else is the safe default
        {"no", Cifrado::Verificado},
        {"off", Cifrado::Verificado},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoConexion::CifradoDe(QString::fromLatin1(c.valor)), c.cifrado) << c.valor;
}

TEST(TextoConexion, CadaEleccionDeCifradoSegunElControlador)
{
    struct Caso {
        const char *driver;
        Cifrado cifrado;
        const char *archivoCa;
        QStringList enTexto, noEnTexto;
        QStringList enConfiguracion, noEnConfiguracion;
    };
    const Caso casos[] = {
        {"FreeTDS",
         Cifrado::Verificado,
         "",
         {"TDS_Version={7.4};ClientCharset={UTF-8};Encryption={require};"},
         {},
         {"[global]", "encryption = require", "ca file = system", "check certificate hostname = yes",
          "timeout = 45"},
         {}},
        {"FreeTDS",
         Cifrado::Verificado,
         "/etc/empresa/ca.pem",
         {"ClientCharset={UTF-8};Encryption={require};"},
         {},
         {"encryption = require", "ca file = /etc/empresa/ca.pem", "timeout = 45"},
         {"ca file = system"}},
        // encrypted, any certificate: no authority file, so FreeTDS does not check it
        {"FreeTDS",
         Cifrado::SinVerificar,
         "/etc/empresa/ca.pem",
         {"ClientCharset={UTF-8};Encryption={require};"},
         {},
         {"encryption = require", "timeout = 45"},
         {"ca file", "check certificate hostname"}},
        {"FreeTDS",
         Cifrado::Desactivado,
         "",
         {"ClientCharset={UTF-8};Encryption={off};"},
         {"Encryption={require}"},
         {"encryption = off", "timeout = 45"},
         {"ca file", "encryption = require"}},
        {"ODBC Driver 18 for SQL Server",
         Cifrado::Verificado,
         "",
         {"Encrypt={yes};TrustServerCertificate={no};"},
         {"ClientCharset", "TDS_Version", "Encryption="},
         {},
         {"[global]"}},
        {"ODBC Driver 18 for SQL Server",
         Cifrado::SinVerificar,
         "",
         {"Encrypt={yes};TrustServerCertificate={yes};"},
         {"TrustServerCertificate={no}"},
         {},
         {"[global]"}},
        {"ODBC Driver 18 for SQL Server",
         Cifrado::Desactivado,
         "",
         {"Encrypt={no};"},
         {"Encrypt={yes}"},
         {},
         {"[global]"}},
    };
    for (const Caso &c : casos) {
        TextoConexion::Ajustes a;
        a.servidor = QStringLiteral("sql.empresa.local,1433");
        a.base = QStringLiteral("EMPRESA");
        a.usuario = QStringLiteral("reportes");
        a.clave = QStringLiteral("Secreta");
        a.driverSqlServer = QString::fromLatin1(c.driver);
        a.cifrado = c.cifrado;
        a.archivoCa = QString::fromLatin1(c.archivoCa);
        a.segundosConsulta = 45;
        const TextoConexion::Resultado r = TextoConexion::Armar(a);
        const std::string que = std::string(c.driver) + " " + std::to_string(int(c.cifrado));
        ASSERT_TRUE(r.error.isEmpty()) << que << r.error.toStdString();
        EXPECT_EQ(r.destino, TextoConexion::Destino::SqlServer);
        for (const QString &t : c.enTexto) {
            EXPECT_TRUE(r.texto.contains(t)) << que << " " << r.texto.toStdString();
            EXPECT_TRUE(r.visible.contains(t)) << que << " " << r.visible.toStdString();
        }
        for (const QString &t : c.noEnTexto)
            EXPECT_FALSE(r.texto.contains(t)) << que << " " << r.texto.toStdString();
        for (const QString &t : c.enConfiguracion)
            EXPECT_TRUE(r.configuracionFreeTds.contains(t))
                << que << " " << r.configuracionFreeTds.toStdString();
        for (const QString &t : c.noEnConfiguracion)
            EXPECT_FALSE(r.configuracionFreeTds.contains(t))
                << que << " " << r.configuracionFreeTds.toStdString();
        EXPECT_TRUE(r.texto.contains(QStringLiteral("PWD={Secreta};")));
        EXPECT_FALSE(r.visible.contains(QStringLiteral("Secreta")));
    }
}

// A failed connection says which setting to change and what each choice costs, unless encryption
// cannot have been the trouble.
TEST(TextoConexion, AyudaDeUnaConexionFallida)
{
    const struct {
        Cifrado cifrado;
        long nativo;
        QStringList contiene, noContiene;
    } casos[] = {
        // no answer, or a refused certificate: the three ways and their cost
        {Cifrado::Verificado,
         0,
         {"CertificadosSqlServer=", "CifradoSqlServer=sinverificar", "hacerse pasar por el servidor",
          "CifradoSqlServer=desactivado", "legibles"},
         {}},
        {Cifrado::Verificado, 20002, {"CifradoSqlServer=sinverificar"}, {}},
        {Cifrado::SinVerificar, 0, {"CifradoSqlServer=desactivado", "legibles"}, {"=sinverificar"}},
        // the server read the login: wrong user or password, unknown database
        {Cifrado::Verificado, 18456, {}, {"CifradoSqlServer"}},
        {Cifrado::Verificado, 4060, {}, {"CifradoSqlServer"}},
        {Cifrado::Desactivado, 0, {}, {"CifradoSqlServer"}},
    };
    for (const auto &c : casos) {
        TextoConexion::Ajustes a;
        a.cifrado = c.cifrado;
        const QString ayuda = TextoConexion::AyudaCifrado(a, c.nativo);
        for (const QString &t : c.contiene)
            EXPECT_TRUE(ayuda.contains(t)) << int(c.cifrado) << " " << c.nativo << " " << ayuda.toStdString();
        for (const QString &t : c.noContiene)
            EXPECT_FALSE(ayuda.contains(t))
                << int(c.cifrado) << " " << c.nativo << " " << ayuda.toStdString();
    }
}

// The first failed login already says it, for each setting: here a server that does not answer.
TEST(TextoConexion, LaPrimeraConexionFallidaDiceQueAjusteCambiar)
{
    const struct {
        const char *ajuste; // empty: not set
        const char *contiene;
        const char *noContiene;
    } casos[] = {
        {"", "CifradoSqlServer=sinverificar", "Secreta"},
        {"sinverificar", "CifradoSqlServer=desactivado", "=sinverificar"},
        // with clear text chosen there is nothing to change about encryption
        {"desactivado", "127.0.0.1,1", "CifradoSqlServer"},
    };
    for (const auto &c : casos) {
        ConfiguracionPrueba config(false);
        if (*c.ajuste)
            InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QString::fromLatin1(c.ajuste));
        ConexionDatos cx(QStringLiteral("sinservidor"));
        cx.Conexion().CommandTimeout = 5;
        cx.setServidorBase(QStringLiteral("127.0.0.1,1"));
        cx.setBaseDatos(QStringLiteral("EMPRESA"));
        cx.setClaveBase(QStringLiteral("Secreta"));
        EXPECT_FALSE(cx.ConectarBase()) << c.ajuste;
        ASSERT_FALSE(cx.Conexion().Errors.isEmpty()) << c.ajuste;
        const QString desc = cx.Conexion().Errors.Item(0).Description;
        EXPECT_TRUE(desc.contains(QStringLiteral("127.0.0.1,1"))) << desc.toStdString();
        EXPECT_TRUE(desc.contains(QString::fromLatin1(c.contiene))) << c.ajuste << " " << desc.toStdString();
        EXPECT_FALSE(desc.contains(QString::fromLatin1(c.noContiene)))
            << c.ajuste << " " << desc.toStdString();
    }
}

} // namespace
