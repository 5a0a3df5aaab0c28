#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "InstallationSettings.h"
#include "TextoConexion.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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
         {"TDS_Version=7.4;ClientCharset=UTF-8;Encryption=require;"},
         {},
         {"[global]", "encryption = require", "ca file = system", "check certificate hostname = yes",
          "timeout = 45"},
         {}},
        {"FreeTDS",
         Cifrado::Verificado,
         "/etc/empresa/ca.pem",
         {"ClientCharset=UTF-8;Encryption=require;"},
         {},
         {"encryption = require", "ca file = /etc/empresa/ca.pem", "timeout = 45"},
         {"ca file = system"}},
        // encrypted, any certificate: no authority file, so FreeTDS does not check it
        {"FreeTDS",
         Cifrado::SinVerificar,
         "/etc/empresa/ca.pem",
         {"ClientCharset=UTF-8;Encryption=require;"},
         {},
         {"encryption = require", "timeout = 45"},
         {"ca file", "check certificate hostname"}},
        {"FreeTDS",
         Cifrado::Desactivado,
         "",
         {"ClientCharset=UTF-8;Encryption=off;"},
         {"Encryption=require"},
         {"encryption = off", "timeout = 45"},
         {"ca file", "encryption = require"}},
        {"ODBC Driver 18 for SQL Server",
         Cifrado::Verificado,
         "",
         {"Encrypt=yes;TrustServerCertificate=no;"},
         {"ClientCharset", "TDS_Version", "Encryption="},
         {},
         {"[global]"}},
        {"ODBC Driver 18 for SQL Server",
         Cifrado::SinVerificar,
         "",
         {"Encrypt=yes;TrustServerCertificate=yes;"},
         {"TrustServerCertificate=no"},
         {},
         {"[global]"}},
        {"ODBC Driver 18 for SQL Server",
         Cifrado::Desactivado,
         "",
         {"Encrypt=no;"},
         {"Encrypt=yes"},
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
        EXPECT_TRUE(r.texto.endsWith(QStringLiteral(";PWD=Secreta;")));
        EXPECT_FALSE(r.visible.contains(QStringLiteral("Secreta")));
    }
}

// The certificate choices for each setting of the installation, with what each one costs.
TEST(TextoConexion, AyudaDelCifradoSegunElAjuste)
{
    const struct {
        Cifrado cifrado;
        QStringList contiene, noContiene;
    } casos[] = {
        {Cifrado::Verificado,
         {"CertificadosSqlServer=", "CifradoSqlServer=sinverificar", "hacerse pasar por el servidor",
          "CifradoSqlServer=desactivado", "legibles"},
         {}},
        {Cifrado::SinVerificar, {"CifradoSqlServer=desactivado", "legibles"}, {"=sinverificar"}},
        {Cifrado::Desactivado, {}, {"CifradoSqlServer"}},
    };
    for (const auto &c : casos) {
        TextoConexion::Ajustes a;
        a.cifrado = c.cifrado;
        const QString ayuda = TextoConexion::AyudaCifrado(a);
        for (const QString &t : c.contiene)
            EXPECT_TRUE(ayuda.contains(t)) << int(c.cifrado) << " " << ayuda.toStdString();
        for (const QString &t : c.noContiene)
            EXPECT_FALSE(ayuda.contains(t)) << int(c.cifrado) << " " << ayuda.toStdString();
        EXPECT_EQ(ayuda.isEmpty(), c.contiene.isEmpty());
    }
}

// A failed connection is told by its cause, from what FreeTDS (its number and text, as Qt passes them
// on: every record's text, one record's number) and Microsoft's driver say; the certificate choices
// come only when the encrypted channel failed.
TEST(TextoConexion, CadaFallaDeConexionPorSuCausa)
{
    using TextoConexion::Causa;
    const char *const freeTds = "[FreeTDS][SQL Server]Unable to connect to data source [FreeTDS][SQL Server]";
    const struct {
        long nativo;
        QString texto;
        Cifrado cifrado;
        Causa causa;
        const char *contiene;
    } casos[] = {
        {20013, freeTds + QStringLiteral("Unknown host machine name."), Cifrado::Verificado,
         Causa::NombreDesconocido, "su nombre no se resuelve"},
        {20009,
         freeTds + QStringLiteral("Unable to connect: Adaptive Server is unavailable or does not exist"),
         Cifrado::Verificado, Causa::NadaEscucha,
         "Nada responde en el servidor \"sql.empresa.local\" en el "
         "puerto 1433"},
        {0, QStringLiteral("[Microsoft][ODBC Driver 18 for SQL Server]TCP Provider: Error code 0x2749"),
         Cifrado::Verificado, Causa::NadaEscucha, "TCP/IP"},
        {0, QStringLiteral("[Microsoft][ODBC Driver 18 for SQL Server]TCP Provider: Error code 0x2AF9"),
         Cifrado::Verificado, Causa::NombreDesconocido, "no se resuelve"},
        {0, freeTds + QStringLiteral("Timeout expired"), Cifrado::SinVerificar, Causa::SinRespuesta,
         "no respondió en 45 segundos"},
        // the server answered the pre-login and the encrypted channel failed: refused, or an untrusted
        // certificate
        {20002, freeTds + QStringLiteral("Adaptive Server connection failed"), Cifrado::Verificado,
         Causa::Cifrado, "CifradoSqlServer=sinverificar"},
        {20002, freeTds + QStringLiteral("Adaptive Server connection failed"), Cifrado::SinVerificar,
         Causa::Cifrado, "CifradoSqlServer=desactivado"},
        {0,
         QStringLiteral("[Microsoft][ODBC Driver 18 for SQL Server]SSL Provider: certificate verify failed"),
         Cifrado::Verificado, Causa::Cifrado, "CertificadosSqlServer="},
        // in clear text the failure after the pre-login is not about encryption
        {20002, freeTds + QStringLiteral("Adaptive Server connection failed"), Cifrado::Desactivado,
         Causa::Otra, "No se puede conectar con la base de datos \"EMPRESA\""},
        {18456, freeTds + QStringLiteral("Login failed for user 'reportes'."), Cifrado::Verificado,
         Causa::LoginRechazado, "rechazó el usuario \"reportes\" o su clave"},
        // SQL Server sends 4060 and then 18456: Qt keeps the second number
        {18456,
         freeTds +
             QStringLiteral("Cannot open database \"EMPRESA\" requested by the login. The login failed. "
                            "[FreeTDS][SQL Server]Login failed for user 'reportes'."),
         Cifrado::Verificado, Causa::BaseDesconocida, "no tiene la base de datos \"EMPRESA\""},
        {18456,
         freeTds +
             QStringLiteral("No se puede abrir la base de datos \"EMPRESA\" solicitada por el inicio de "
                            "sesión. Error de inicio de sesión."),
         Cifrado::Verificado, Causa::BaseDesconocida, "o el usuario \"reportes\" no puede abrirla"},
        {4060, QStringLiteral("Cannot open database"), Cifrado::Verificado, Causa::BaseDesconocida,
         "EMPRESA"},
    };
    for (const auto &c : casos) {
        TextoConexion::Ajustes a;
        a.servidor = QStringLiteral("sql.empresa.local,1433");
        a.base = QStringLiteral("EMPRESA");
        a.usuario = QStringLiteral("reportes");
        a.clave = QStringLiteral("Secreta");
        a.cifrado = c.cifrado;
        a.segundosConsulta = 45;
        const std::string que = std::to_string(c.nativo) + " " + c.texto.toStdString();
        EXPECT_EQ(TextoConexion::CausaDeFalla(c.nativo, c.texto, c.cifrado), c.causa) << que;
        const QString m = TextoConexion::MensajeDeFalla(a, c.nativo, c.texto, true);
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.contiene))) << que << "\n" << m.toStdString();
        EXPECT_TRUE(m.contains(c.texto)) << m.toStdString();
        EXPECT_EQ(m.contains(QStringLiteral("CifradoSqlServer")), c.causa == Causa::Cifrado)
            << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("Secreta")));
        // a connection text the caller wrote whole says its own encryption: no choices of the settings
        EXPECT_FALSE(TextoConexion::MensajeDeFalla(a, c.nativo, c.texto, false)
                         .contains(QStringLiteral("CifradoSqlServer")));
    }
}

// A value travels as it stands when it can (FreeTDS 1.3 would keep a doubled "}" of a braced value and
// refuse the login), in braces when it must; one that no form carries whole is refused with a plain
// message, and nothing connects.
TEST(TextoConexion, ValoresConLlavesSoloDondeHacenFalta)
{
    const struct {
        const char *clave;
        const char *enTexto; // empty: cannot travel
    } casos[] = {
        {"Secreta", "PWD=Secreta;"}, {"a}b", "PWD=a}b;"}, {"ab}", "PWD=ab};"},   {"{ab", "PWD={{ab};"},
        {"a;b", "PWD={a;b};"},       {"a=b", "PWD=a=b;"}, {" ab", "PWD={ ab};"}, {"", "PWD=;"},
        {"a};UID=sa", ""},           {"a;b}", ""},        {"{a}", ""},
    };
    for (const auto &c : casos) {
        TextoConexion::Ajustes a;
        a.servidor = QStringLiteral("sql.empresa.local");
        a.base = QStringLiteral("EMPRESA");
        a.usuario = QStringLiteral("reportes");
        a.clave = QString::fromUtf8(c.clave);
        const TextoConexion::Resultado r = TextoConexion::Armar(a);
        if (*c.enTexto) {
            EXPECT_TRUE(r.error.isEmpty()) << c.clave << " " << r.error.toStdString();
            EXPECT_TRUE(r.texto.endsWith(u';' + QString::fromUtf8(c.enTexto)))
                << c.clave << " " << r.texto.toStdString();
        } else {
            EXPECT_TRUE(
                r.error.startsWith(QStringLiteral("La clave de la base de datos no puede llegar entera")))
                << c.clave << " " << r.error.toStdString();
            EXPECT_FALSE(r.error.contains(a.clave)) << r.error.toStdString();
        }
    }
}

// A closed local port and a name that does not resolve, through the real FreeTDS driver: each its own
// message, naming the server (its port said once), never the password, and no certificate choices whatever
// the setting (encryption cannot have been the trouble).
TEST(TextoConexion, PuertoCerradoYNombreQueNoSeResuelvenSinConsejoDeCertificados)
{
    const struct {
        const char *servidor;
        const char *contiene;
    } servidores[] = {
        {"127.0.0.1,1", "Nada responde en el servidor \"127.0.0.1\" en el puerto 1:"},
        {"servidor-que-no-existe.invalid", "No se encuentra el servidor \"servidor-que-no-existe.invalid\""},
    };
    for (const char *ajuste : {"", "sinverificar", "desactivado"}) {
        for (const auto &s : servidores) {
            ConfiguracionPrueba config(false);
            if (*ajuste)
                InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"),
                                               QString::fromLatin1(ajuste));
            ConexionDatos cx(QStringLiteral("sinservidor"));
            cx.Conexion().CommandTimeout = 5;
            cx.setServidorBase(QString::fromLatin1(s.servidor));
            cx.setBaseDatos(QStringLiteral("EMPRESA"));
            cx.setUsuarioBase(QStringLiteral("sa"));
            cx.setClaveBase(QStringLiteral("Secreta"));
            EXPECT_FALSE(cx.ConectarBase()) << s.servidor;
            ASSERT_FALSE(cx.Conexion().Errors.isEmpty()) << s.servidor;
            const QString desc = cx.Conexion().Errors.Item(0).Description;
            EXPECT_TRUE(desc.contains(QString::fromUtf8(s.contiene))) << ajuste << " " << desc.toStdString();
            EXPECT_FALSE(desc.contains(QStringLiteral("Secreta"))) << desc.toStdString();
            EXPECT_FALSE(desc.contains(QStringLiteral("CifradoSqlServer")))
                << ajuste << " " << desc.toStdString();
            EXPECT_FALSE(desc.contains(QStringLiteral("certificado"))) << ajuste << " " << desc.toStdString();
        }
    }
}

// A server that takes the connection and closes it at once: told in Spanish, FreeTDS's own words kept
// after it for the administrator.
TEST(TextoConexion, ServidorQueCortaAlConectarSeDiceEnCastellano)
{
    TextoConexion::Ajustes a;
    a.servidor = QStringLiteral("10.0.0.5,1433");
    a.base = QStringLiteral("EMPRESA");
    a.usuario = QStringLiteral("reportes");
    const QString m =
        TextoConexion::MensajeDeFalla(a, 20017, QStringLiteral("Unexpected EOF from the server"), true);
    EXPECT_TRUE(m.startsWith(QStringLiteral("El servidor \"10.0.0.5,1433\" aceptó la conexión y la cerró sin "
                                            "responder")))
        << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral("(Unexpected EOF from the server)"))) << m.toStdString();

    // A server that does not answer in time: the message says how long it waited and where that
    // time is set.
    a.segundosConsulta = 30;
    const QString espera = TextoConexion::MensajeDeFalla(a, 20003, QStringLiteral("Timeout expired"), true);
    EXPECT_TRUE(espera.contains(QStringLiteral("no respondió en 30 segundos"))) << espera.toStdString();
    EXPECT_TRUE(espera.contains(QStringLiteral("TiempoEsperaConexion de instalacion.ini")))
        << espera.toStdString();
}

// Through the real FreeTDS driver, a server that takes each connection, reads the client's first packet
// and closes it (another program on the port, a proxy with nothing behind it): told in Spanish, whatever
// the encryption setting.
TEST(TextoConexion, ServidorQueCierraAlConectarSeDiceEnCastellano)
{
    const int escucha = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(escucha, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(escucha, reinterpret_cast<sockaddr *>(&dir), sizeof dir), 0);
    ASSERT_EQ(::listen(escucha, 8), 0);
    socklen_t largo = sizeof dir;
    ASSERT_EQ(::getsockname(escucha, reinterpret_cast<sockaddr *>(&dir), &largo), 0);
    const int puerto = ntohs(dir.sin_port);
    std::atomic<bool> fin{false};
    std::thread cierra([&] {
        while (!fin) {
            pollfd p{escucha, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                const int c = ::accept(escucha, nullptr, nullptr);
                if (c < 0)
                    continue;
                // The client's first packet is read, then the connection closed without a word.
                pollfd q{c, POLLIN, 0};
                char paquete[512];
                if (::poll(&q, 1, 2000) > 0 && ::recv(c, paquete, sizeof paquete, 0) < 0)
                    ADD_FAILURE() << "no se pudo leer el primer paquete";
                ::close(c);
            }
        }
    });
    for (const char *ajuste : {"", "desactivado"}) {
        ConfiguracionPrueba config(false);
        if (*ajuste)
            InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QString::fromLatin1(ajuste));
        ConexionDatos cx(QStringLiteral("cuelga"));
        cx.Conexion().CommandTimeout = 5;
        cx.setServidorBase(QStringLiteral("127.0.0.1,%1").arg(puerto));
        cx.setBaseDatos(QStringLiteral("EMPRESA"));
        cx.setUsuarioBase(QStringLiteral("sa"));
        cx.setClaveBase(QStringLiteral("Secreta"));
        EXPECT_FALSE(cx.ConectarBase()) << ajuste;
        ASSERT_FALSE(cx.Conexion().Errors.isEmpty()) << ajuste;
        const QString desc = cx.Conexion().Errors.Item(0).Description;
        EXPECT_TRUE(desc.contains(QStringLiteral("aceptó la conexión y la cerró sin responder")))
            << ajuste << " " << desc.toStdString();
        EXPECT_FALSE(desc.contains(QStringLiteral("Secreta"))) << desc.toStdString();
    }
    fin = true;
    cierra.join();
    ::close(escucha);
}

} // namespace
