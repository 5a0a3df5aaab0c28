/*
 * Tests IniciarAplicacion, the start-up that reads a command line of "@Key=value;" pairs, or the
 * station INI, or the login window. It connects gConexion to a company database and
 * gConexionEstadisticas to SV_ESTADISTICAS, then checks the user's password against TA_USUARIOS.
 * When that check fails it shows frmAcceso up to three times. The fixture builds a TestDatabase,
 * copies its main database to OTRA, and seeds the test user in both with different encrypted
 * passwords and customer titles. Tests script the window through frmAcceso::Presentador(), a hook
 * run each time the window would be shown. They then read globals, captured dialogs, and rows in
 * CONTROL_ACCESO and V_MV_CPTEACCIONES. FijarPreparacionConsultas replaces the step that receives
 * the lookup-definition folder.
 */
#include "ArchivosPrueba.h"
#include "BasesTxt.h"
#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "GlobalesConfiguracion.h"
#include "InfoEstacion.h"
#include "Inicio.h"
#include "InstallationSettings.h"
#include "TestDatabase.h"
#include "Utilidades.h"
#include "frmAcceso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets googletest print QString values in failed EXPECT_EQ messages as quoted text; it sits
// outside the anonymous namespace, beside QString.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// Shown after each failed try in the window, unless that try changed database.
const QString kIntentoFallido = QStringLiteral("Usuario o Clave incorrecta");
// Shown when the password from the command line fails before the first window, and again after a
// try that switched to another database.
const QString kPrimerAviso =
    QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente");
// Shown once the three window attempts are used up.
const QString kDemasiados = QStringLiteral(
    "Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas");

// Two company databases (PRUEBA and OTRA) and the statistics database in one folder, nothing
// connected, and the user "ana" of this suite in both, with passwords "Uno" and "Dos".
class Inicio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.ok()) << base.error().toStdString();
        ASSERT_TRUE(programa.isValid());
        qputenv("SUITE_PROGRAM_DIR", programa.path().toUtf8());
        gRutaBases.clear();
        InstallationSettings::setValue(QStringLiteral("BaseDatos/Usuario"), QStringLiteral("login_suite"));
        InstallationSettings::setValue(QStringLiteral("BaseDatos/Clave"), QStringLiteral("clave login"));
        InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), trabajo.path());
        // The global connections outlive each test, so both start closed.
        gConexion.Desconectar();
        gConexionEstadisticas.Desconectar();
        // The copy is made before any insert, so OTRA starts with the same empty tables and then
        // gets its own user and title.
        ASSERT_TRUE(QFile::copy(base.archivoPrincipal(),
                                QDir(base.carpeta()).filePath(QStringLiteral("OTRA.sqlite"))));

        Ejecuta(
            QStringLiteral("PRUEBA"),
            QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, PASSWORD, SISTEMA) VALUES ('ana', ?, 'ORVO')"),
            {gUtilidades.Encripta(QStringLiteral("Uno"))});
        Ejecuta(QStringLiteral("PRUEBA"),
                QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
                               "VALUES ('DATOS', 'TituloClientes', 'Clientes Prueba')"));
        Ejecuta(QStringLiteral("OTRA"),
                QStringLiteral(
                    "INSERT INTO TA_USUARIOS (NOMBRE, PASSWORD, SISTEMA) VALUES ('ana', ?, 'tq512hv')"),
                {gUtilidades.Encripta(QStringLiteral("Dos"))});
        Ejecuta(QStringLiteral("OTRA"),
                QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
                               "VALUES ('DATOS', 'TituloClientes', 'Clientes Otra')"));

        gUsuario.clear();
        gPassword.clear();
        // The test lines carry no @Caja, and tests expect this "1" afterwards.
        gCaja = QStringLiteral("1");
        gParametroAdicional.clear();
        gMenu.clear();
        gCadenaDSN.clear();
        gTituloClientes.clear();
    }

    void TearDown() override
    {
        // The hook is a lambda that captures this fixture; left in place, it would run against a
        // destroyed fixture in a later test.
        frmAcceso::Presentador() = nullptr;
        gRutaBases.clear();
        qunsetenv("SUITE_PROGRAM_DIR");
    }

    void Ejecuta(const QString &nombre, const QString &sql, const QVariantList &parametros = {})
    {
        // A separately named connection, so seeding never opens or closes gConexion.
        ConexionDatos cx(QStringLiteral("prueba_inicio"));
        cx.setServidorBase(base.servidor());
        cx.setBaseDatos(nombre);
        // A fatal assertion inside this helper only returns from the helper; the calling SetUp
        // goes on running.
        ASSERT_TRUE(cx.ConectarBase(false, 3, QString(), true, false));
        // On failure, the first error from the connection is printed.
        ASSERT_TRUE(cx.Ejecutar(sql, nullptr, parametros))
            << cx.Conexion().Errors.Item(0).Description.toStdString();
        cx.Desconectar();
    }

    long Cuenta(ConexionDatos &cx, const QString &sql)
    {
        Recordset rs;
        // Returns the first column of the first row; used with SELECT COUNT(*), so 0 means no
        // matching rows.
        cx.AbrirRecordset(sql, rs);
        return rs.Valor(0).toLongLong();
    }

    QString Linea(const QString &password, const QString &baseDatos = QStringLiteral("PRUEBA")) const
    {
        // For example, Linea("uno") names the test server, PRUEBA, the test user and the password
        // "uno", with @ParametroAdicional P1 and @Menu M, which tests then expect in
        // gParametroAdicional and gMenu.
        return QStringLiteral("@Server=%1; @DbName=%2; @Usuario=ana; @Password=%3; @ParametroAdicional=P1; "
                              "@Menu=M; orvo@ ;")
            .arg(base.servidor(), baseDatos, password);
    }

    bool Inicia(const QString &linea)
    {
        // The connection text written back by IniciarAplicacion is discarded here; ServidorOracle
        // reads it.
        QString cadena;
        return IniciarAplicacion(false, linea, cadena, 3);
    }

    // Each showing of the login window types these values and presses the button.
    void Responde(std::vector<std::tuple<QString, QString, QString>> respuestas, bool cancelar = false)
    {
        // The list is moved into a shared queue so the copy of the lambda stored in the hook keeps
        // and drains that same queue across calls.
        auto cola = std::make_shared<std::deque<std::tuple<QString, QString, QString>>>(respuestas.begin(),
                                                                                        respuestas.end());
        frmAcceso::Presentador() = [this, cola, cancelar](frmAcceso &f) {
            ++ventanas;
            // An empty queue clicks Cancelar too, so a start-up that asks more often than scripted
            // ends instead of looping.
            if (cancelar || cola->empty()) {
                f.bcCancelar->click();
                return;
            }
            const auto [usuario, clave, baseDatos] = cola->front();
            cola->pop_front();
            f.TxtUserId->setText(usuario);
            f.TxtUserPassword->setText(clave);
            // An empty database leaves the box as the window filled it, which keeps the attempt on
            // the open database.
            if (!baseDatos.isEmpty())
                f.TxtDbName->setText(baseDatos);
            f.bcAceptar->click();
        };
    }

    // Dialog texts in the order shown, so whole sequences can be compared.
    std::vector<QString> Textos() const
    {
        std::vector<QString> r;
        for (const auto &s : dialogos.shown)
            r.push_back(s.text);
        return r;
    }

    ConfiguracionPrueba config;
    TestDatabase base;
    QTemporaryDir programa;
    QTemporaryDir trabajo;
    ScopedScriptedDialogs dialogos;
    // Counts hook calls for the whole test; Responde does not reset it.
    int ventanas = 0;
};

TEST_F(Inicio, LineaValidaConectaYRegistraElIngreso)
{
    ASSERT_TRUE(Inicia(Linea(QStringLiteral("uno")))); // the password check ignores case
    EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();
    EXPECT_TRUE(gConexion.Conectado());
    EXPECT_TRUE(gConexionEstadisticas.Conectado());
    EXPECT_EQ(gUsuario, "ana");
    // gPassword keeps the password as typed, not as stored.
    EXPECT_EQ(gPassword, "uno");
    EXPECT_EQ(gCaja, "1");
    EXPECT_EQ(gParametroAdicional, "P1");
    EXPECT_EQ(gMenu, "M");
    EXPECT_EQ(gClaveEstacion, CalculaClaveEstacion());
    // Built from the database name and the installation login, in clear.
    EXPECT_EQ(gCadenaDSN, "DSN=PRUEBA; UID=login_suite; PWD=clave login");
    EXPECT_EQ(gTituloClientes, "Clientes Prueba");
    EXPECT_EQ(gConexion.Conexion().IsolationLevel, 256);

    // "TimeOut" missing: 90, and the key is written with 0.
    EXPECT_EQ(gTimeOut, 90);
    EXPECT_EQ(gConexion.Conexion().CommandTimeout, 90);
    EXPECT_EQ(Cuenta(gConexionEstadisticas, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE "
                                                           "CLAVE = 'TimeOut' AND VALOR = '0'")),
              1);

    // One successful start writes one access row and no failed-login row.
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 1);
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), 0);
    // A valid command line never opens the window.
    EXPECT_EQ(ventanas, 0);
}

TEST_F(Inicio, TimeOutDeEstadisticas)
{
    const struct {
        const char *valor;
        int esperado;
        const char *guardado; // the key afterwards
    } casos[] = {
        {"45", 45, "45"},
        {"45 seg", 45, "45 seg"}, // the number at the start of the text
        {"0", 90, "0"},
        {"40000", 90, "40000"}, // too large for the time-out
        // a text that is not a number is another program's setting: read as 0, never written back
        {"abc", 90, "abc"},
    };
    // Each case rewrites the key through its own connection, and gConexion is closed so that
    // Inicia opens and configures it again.
    for (const auto &[valor, esperado, guardado] : casos) {
        ConexionDatos cx(QStringLiteral("prueba_estadisticas"));
        cx.setServidorBase(base.servidor());
        cx.setBaseDatos(QStringLiteral("SV_ESTADISTICAS"));
        ASSERT_TRUE(cx.ConectarBase(false, 3, QString(), true, false));
        ASSERT_TRUE(cx.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION")));
        ASSERT_TRUE(cx.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
                                               "VALUES ('BaseDeDatos', 'TimeOut', ?)"),
                                nullptr, {QString::fromLatin1(valor)}));
        cx.Desconectar();

        // Closed so that Inicia opens it again and the new TimeOut applies to it.
        gConexion.Desconectar();
        ASSERT_TRUE(Inicia(Linea(QStringLiteral("Uno")))) << valor;
        EXPECT_EQ(gTimeOut, esperado) << valor;
        EXPECT_EQ(gConexion.Conexion().CommandTimeout, esperado) << valor;
        Recordset rs;
        gConexionEstadisticas.AbrirRecordset(
            QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"), rs);
        // Only a missing key is written; with "45 seg" read as 45, "40000" falling back to 90 and
        // "abc" read as 0, each stored text is left as it was.
        EXPECT_EQ(rs.Valor(0).toString(), QString::fromLatin1(guardado)) << valor;
    }
}

// The connections of the start-up wait for the server what the installation says (30 seconds unless
// it says a whole number above 0); once connected, the statements wait "TimeOut".
TEST_F(Inicio, EsperaDeLaConexionDeLaInstalacion)
{
    const struct {
        const char *valor;
        int esperado;
    } casos[] = {{"", 30}, {"45", 45}, {" 12 ", 12}, {"0", 30}, {"-5", 30}, {"diez", 30}};
    for (const auto &[valor, esperado] : casos) {
        ASSERT_TRUE(InstallationSettings::setValue(QStringLiteral("TiempoEsperaConexion"),
                                                   QString::fromLatin1(valor)));
        EXPECT_EQ(SegundosEsperaConexion(), esperado) << valor;
    }
    ASSERT_TRUE(InstallationSettings::setValue(QStringLiteral("TiempoEsperaConexion"), QStringLiteral("45")));
    gConexion.Desconectar();
    ASSERT_TRUE(Inicia(Linea(QStringLiteral("uno"))));
    // The statistics connection keeps the installation's wait, while gConexion gets 90 from the
    // missing TimeOut key.
    EXPECT_EQ(gConexionEstadisticas.Conexion().CommandTimeout, 45);
    EXPECT_EQ(gConexion.Conexion().CommandTimeout, 90);
}

// A key file that cannot be used is told as that, with what to do, and ends the start-up: never a
// wrong password, never a failed-login row.
TEST_F(Inicio, ProblemaDelArchivoDeClaveNoEsUnaClaveIncorrecta)
{
    const QString clave = Utilidades::RutaArchivoClave();
    const QByteArray buena = LeeBytes(clave);
    const struct {
        const char *caso;
        // An empty contenido writes no file at all, which is the "falta" case.
        QByteArray contenido; // empty: no file
        QFileDevice::Permissions permisos;
        const char *dice;
    } casos[] = {
        {"falta", QByteArray(), {}, "openssl rand -hex 32"},
        {"abierta", buena, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther,
         "chmod 600"},
        {"dañada", "no es una clave\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner, "64 dígitos"},
    };
    // Scripted so that any window the start-up opened would be counted in ventanas; every case
    // expects 0.
    Responde({{QStringLiteral("ana"), QStringLiteral("Uno"), QString()}});
    for (const auto &c : casos) {
        // Removed each time so the earlier case's file never carries over.
        QFile::remove(clave);
        if (!c.contenido.isEmpty()) {
            GrabaBytes(clave, c.contenido);
            QFile::setPermissions(clave, c.permisos);
        }
        dialogos.shown.clear();
        gConexion.Desconectar();
        // The password is correct, so the refusal comes only from the key file.
        EXPECT_FALSE(Inicia(Linea(QStringLiteral("Uno")))) << c.caso;
        ASSERT_EQ(dialogos.shown.size(), 1u) << c.caso;
        const QString texto = dialogos.shown[0].text;
        EXPECT_TRUE(texto.contains(QStringLiteral("archivo de clave"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.dice))) << texto.toStdString();
        // The message names the key file's full path.
        EXPECT_TRUE(texto.contains(clave)) << texto.toStdString();
        EXPECT_EQ(ventanas, 0) << c.caso;
        EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), 0) << c.caso;
        EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0) << c.caso;
    }
    // The good key is put back owner-only, so the last start-up succeeds and later tests find a
    // usable key.
    GrabaBytes(clave, buena);
    QFile::setPermissions(clave, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    gConexion.Desconectar();
    EXPECT_TRUE(Inicia(Linea(QStringLiteral("Uno"))));
}

// The installation's settings hold the database logins: a file others can read is refused before
// anything connects, and the message says how to fix it.
TEST_F(Inicio, InstalacionLegiblePorOtrosSeRechaza)
{
    const QString ini = InstallationSettings::filePath();
    // Group and other read bits on the settings file, which holds the database login.
    ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_FALSE(Inicia(Linea(QStringLiteral("Uno"))));
    EXPECT_FALSE(gConexion.Conectado());
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("chmod 600 \"") + ini + QLatin1Char('"')))
        << dialogos.shown[0].text.toStdString();
    EXPECT_EQ(dialogos.shown[0].title, "Atencion!");
    // No setting is taken from it meanwhile.
    EXPECT_EQ(InstallationSettings::text(QStringLiteral("BaseDatos/Usuario")), QString());

    ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // With owner-only permissions the same key reads back again, without restarting anything.
    EXPECT_EQ(InstallationSettings::text(QStringLiteral("BaseDatos/Usuario")), "login_suite");
    EXPECT_TRUE(Inicia(Linea(QStringLiteral("Uno"))));
}

// A read-only program folder starts: what the start-up and the login window write goes to the
// per-user working folder, made owner-only.
TEST_F(Inicio, CarpetaDelProgramaDeSoloLectura)
{
    // The working folder starts readable by others, so the test can see that the start-up removes
    // those bits.
    ASSERT_TRUE(QFile::setPermissions(trabajo.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther));
    // The program folder loses its write bit.
    ASSERT_TRUE(QFile::setPermissions(programa.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                           QFileDevice::ReadOther | QFileDevice::ExeOther));
    QString recibida;
    FijarPreparacionConsultas([&](const QString &carpeta) { recibida = carpeta; });
    Responde({{QStringLiteral("ana"), QStringLiteral("Uno"), QString()}});
    // A wrong password on the command line forces the window, whose Conectar writes BASES.TXT.
    const bool iniciado = Inicia(Linea(QStringLiteral("mal")));
    // The hook and the write bit are both restored before the assertion, so a failure still lets
    // the temporary folder be removed.
    FijarPreparacionConsultas(nullptr);
    QFile::setPermissions(programa.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(iniciado);
    // The working folder as an absolute path ending in '/'.
    EXPECT_EQ(recibida, QDir(trabajo.path()).absolutePath() + QLatin1Char('/'));
    // Nothing at all, hidden files included, was written to the program folder.
    EXPECT_TRUE(
        QDir(programa.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // The login window registered the connection in the working folder.
    EXPECT_TRUE(QFileInfo::exists(QDir(trabajo.path()).filePath(QStringLiteral("BASES.TXT"))));
    // Read and execute for others and read and write for group are all cleared from the working
    // folder.
    EXPECT_EQ(QFile::permissions(trabajo.path()) & (QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
}

TEST_F(Inicio, UnErrorEnLaVerificacionNoEsUnPase)
{
    // Without the user table the check cannot run, and that must not count as a correct password.
    Ejecuta(QStringLiteral("PRUEBA"), QStringLiteral("DROP TABLE TA_USUARIOS"));
    Responde({{QStringLiteral("ana"), QStringLiteral("Uno"), QString()}});
    EXPECT_FALSE(Inicia(Linea(QStringLiteral("Uno"))));
    // No window is offered, since the failure is not a wrong password.
    EXPECT_EQ(ventanas, 0);
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
    // The operator is told what the database lacks, then why the program ends.
    ASSERT_EQ(dialogos.shown.size(), 2u);
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("- TA_USUARIOS: no existe.")))
        << dialogos.shown[0].text.toStdString();
    EXPECT_TRUE(dialogos.shown[1].text.startsWith(QStringLiteral("No se pudo iniciar la aplicacion.\r\n(")))
        << dialogos.shown[1].text.toStdString();
    EXPECT_EQ(dialogos.shown[1].title, "Atencion!");
}

TEST_F(Inicio, UnPasoFallidoDiceElMotivoAntesDeTerminar)
{
    // The lookup definition file cannot be written: the start-up ends, naming the file, with the
    // password of a connection text masked.
    FijarPreparacionConsultas([](const QString &carpeta) {
        // The thrown code 75 appears in parentheses in the final message after "No se pudo iniciar
        // la aplicacion.".
        throw ErrorSistema(75,
                           QStringLiteral("No se pudo crear el archivo de consultas ") + carpeta +
                               QStringLiteral("consultas.slv (DSN=X;PWD=secreta)"),
                           QStringLiteral("ConfiguraConsultas"));
    });
    const bool iniciado = Inicia(Linea(QStringLiteral("Uno")));
    FijarPreparacionConsultas(nullptr);
    EXPECT_FALSE(iniciado);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    const QString texto = dialogos.shown[0].text;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No se pudo iniciar la aplicacion.\r\n(75) "
                                                "No se pudo crear el archivo de consultas ")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("consultas.slv"))) << texto.toStdString();
    // The connection text's password is masked before display.
    EXPECT_FALSE(texto.contains(QStringLiteral("secreta"))) << texto.toStdString();
    EXPECT_EQ(dialogos.shown[0].title, "Atencion!");
    // A step failing after the login check still leaves no access row.
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
}

TEST_F(Inicio, TresClavesErroneasTerminanElPrograma)
{
    // The fourth, correct response is never used: three wrong tries in the window end the
    // start-up.
    Responde({{QStringLiteral("ana"), QStringLiteral("mal1"), QString()},
              {QStringLiteral("ana"), QStringLiteral("mal2"), QString()},
              {QStringLiteral("ana"), QStringLiteral("mal3"), QString()},
              {QStringLiteral("ana"), QStringLiteral("Uno"), QString()}});
    EXPECT_FALSE(Inicia(Linea(QStringLiteral("mal"))));
    EXPECT_EQ(ventanas, 3);
    EXPECT_EQ(Textos(), (std::vector<QString>{kPrimerAviso, kIntentoFallido, kIntentoFallido, kIntentoFallido,
                                              kDemasiados}));
    EXPECT_EQ(dialogos.shown[0].title, "Atencion!");
    EXPECT_EQ(dialogos.shown[1].title, "Atencion");
    EXPECT_EQ(dialogos.shown[4].title, "Atencion!");
    // The command line failure and three window failures give three rows here, one per failure in
    // the window; SegundoIntentoCorrecto (1 row) and CancelarTerminaEnSilencio (0 rows) agree that
    // the command-line failure writes none.
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE "
                                               "PROCESO LIKE '%Intento de inicio de sesion fallido%' OR "
                                               "TIPO_ACCION = 'A'")),
              3);
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
    // Nothing of the typed passwords reached the logs.
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE "
                                               "PROCESO LIKE '%mal%' OR SYSTEMUSER LIKE '%mal%'")),
              0);
}

TEST_F(Inicio, SegundoIntentoCorrecto)
{
    Responde({{QStringLiteral("ana"), QStringLiteral("mal"), QString()},
              {QStringLiteral("ana"), QStringLiteral("UNO"), QString()}});
    // The window's second try, "UNO", passes because case is ignored.
    ASSERT_TRUE(Inicia(Linea(QStringLiteral("mal"))));
    EXPECT_EQ(ventanas, 2);
    EXPECT_EQ(Textos(), (std::vector<QString>{kPrimerAviso, kIntentoFallido}));
    EXPECT_EQ(gPassword, "UNO");
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), 1);
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 1);
}

TEST_F(Inicio, CancelarTerminaEnSilencio)
{
    // Cancel on the first window ends the start-up with no further message.
    Responde({}, true);
    EXPECT_FALSE(Inicia(Linea(QStringLiteral("mal"))));
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(Textos(), (std::vector<QString>{kPrimerAviso}));
    // Cancelling writes no failed-login row.
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), 0);
}

TEST_F(Inicio, OtraBaseReconectaYRecarga)
{
    // Valid on PRUEBA with "Uno"; the window names OTRA, where ana's password is "Dos".
    Responde({{QStringLiteral("ana"), QStringLiteral("dos"), QString()},
              {QStringLiteral("ana"), QStringLiteral("uno"), QStringLiteral("OTRA")},
              {QStringLiteral("ana"), QStringLiteral("dos"), QString()}});
    ASSERT_TRUE(Inicia(Linea(QStringLiteral("mal"))));
    EXPECT_EQ(gConexion.BaseDatos(), "OTRA");
    EXPECT_EQ(gTituloClientes, "Clientes Otra");
    EXPECT_EQ(gCadenaDSN, "DSN=OTRA; UID=login_suite; PWD=clave login");
    // 1: "dos" fails on PRUEBA; 2: "uno" passes there, OTRA is opened and "uno" fails on it; 3: "dos" passes.
    EXPECT_EQ(ventanas, 3);
    // The try that moved to OTRA gives kPrimerAviso again instead of kIntentoFallido.
    EXPECT_EQ(Textos(), (std::vector<QString>{kPrimerAviso, kIntentoFallido, kPrimerAviso}));
    EXPECT_EQ(Cuenta(gConexion, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 1);
}

TEST_F(Inicio, CambiarDeBaseNoDaMasIntentos)
{
    // Each attempt passes on the open database and fails on the one named: three windows, then the end.
    Responde({{QStringLiteral("ana"), QStringLiteral("uno"), QStringLiteral("OTRA")},
              {QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("PRUEBA")},
              {QStringLiteral("ana"), QStringLiteral("uno"), QStringLiteral("OTRA")},
              {QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("PRUEBA")}});
    EXPECT_FALSE(Inicia(Linea(QStringLiteral("mal"))));
    EXPECT_EQ(ventanas, 3);
    // Switching database gives kPrimerAviso each time, yet each switch still uses one of the three
    // windows; the fourth response is never read.
    EXPECT_EQ(Textos(), (std::vector<QString>{kPrimerAviso, kPrimerAviso, kPrimerAviso, kDemasiados}));
}

TEST_F(Inicio, ConexionFallidaTerminaElPrograma)
{
    // The named database has no file, so opening it fails before any password check.
    EXPECT_FALSE(Inicia(Linea(QStringLiteral("Uno"), QStringLiteral("NO_EXISTE"))));
    EXPECT_FALSE(gConexion.Conectado());
    EXPECT_EQ(ventanas, 0);
    // The operator learns which database could not be opened.
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("NO_EXISTE")))
        << dialogos.shown[0].text.toStdString();
}

TEST_F(Inicio, ServidorOracle)
{
    QString cadena;
    // A leading '#' on the server selects the Oracle text; the return value is not checked, only
    // what was set.
    IniciarAplicacion(false, QStringLiteral("@Server=#ORA1; @DbName=DB1; @Usuario=ana; @Password=p{x}=1;"),
                      cadena, 3);
    EXPECT_EQ(gConexion.ServidorBase(), "ORA1");
    // The password p{x}=1 has its '}' doubled and the whole value wrapped in braces: {p{x}}=1}.
    EXPECT_EQ(cadena, "DRIVER={Oracle};DBQ=DB1;UID=ana;PWD={p{x}}=1};");

    // A connection text given by the caller is kept; only the "#" goes.
    gConexion.Desconectar();
    QString dada = QStringLiteral("DRIVER={Oracle};DBQ=X;");
    IniciarAplicacion(false, QStringLiteral("@Server=#ORA2; @DbName=DB1; @Usuario=ana;"), dada, 3);
    EXPECT_EQ(gConexion.ServidorBase(), "ORA2");
    EXPECT_EQ(dada, "DRIVER={Oracle};DBQ=X;");
}

TEST_F(Inicio, SinLineaUsaElIniDeLaEstacion)
{
    InstallationSettings::setValue(QStringLiteral("CarpetaIni"), programa.path());
    // The section is the machine name and system user, both upper-cased, joined by '|', then
    // "BaseDeDatos".
    const QString seccion = gInfoEstacion.NombreEquipo().toUpper() + QLatin1Char('|') +
                            gInfoEstacion.UsuarioSistema().toUpper() + QStringLiteral("BaseDeDatos");
    QFile ini(programa.filePath(QStringLiteral("TQ512hv.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // User and password are stored encrypted in the INI; the server and database are stored in
    // clear.
    ini.write((QStringLiteral("[") + seccion + QStringLiteral("]\r\nServidor=") + base.servidor() +
               QStringLiteral("\r\nDbName=PRUEBA\r\nUsuario=") + gUtilidades.Encripta(QStringLiteral("ana")) +
               QStringLiteral("\r\nUserPassWord=") + gUtilidades.Encripta(QStringLiteral("Uno")) +
               QStringLiteral("\r\n"))
                  .toUtf8());
    ini.close();

    QString cadena;
    // With true and a blank line, the data come from the station INI, and gPassword ends up as the
    // decrypted "Uno".
    ASSERT_TRUE(IniciarAplicacion(true, QStringLiteral(" "), cadena, 3));
    EXPECT_EQ(gUsuario, "ana");
    EXPECT_EQ(gPassword, "Uno");
    EXPECT_EQ(gCaja, "1");
    EXPECT_TRUE(dialogos.shown.empty());
}

// Started without a command line, the program asks for the connection data in the login window
// instead of ending: the typed server and database are opened and the typed user is checked there.
TEST_F(Inicio, SinLineaPideLosDatosDeConexion)
{
    const struct {
        const char *caso;
        const char *usuario;
        const char *clave;
        bool cancelar;
        bool iniciado;
        // With "mal", the first window opens the database and fails the check; the second window
        // retypes "Uno" and passes.
        int ventanas; // the data window, then the login attempts
    } casos[] = {
        {"datos correctos", "ana", "Uno", false, true, 1},
        {"clave errónea: los intentos siguen", "ana", "mal", false, true, 2},
        {"cancelada", "", "", true, false, 1},
    };
    for (const auto &c : casos) {
        gConexion.Desconectar();
        gUsuario.clear();
        gPassword.clear();
        dialogos.shown.clear();
        ventanas = 0;
        QStringList servidoresMostrados;
        // The lambda captures c by reference and is replaced each iteration, so it always scripts
        // the current case.
        frmAcceso::Presentador() = [&](frmAcceso &f) {
            ++ventanas;
            servidoresMostrados << f.TxtServidor->text();
            if (c.cancelar) {
                f.bcCancelar->click();
                return;
            }
            // Only the first window gets the connection data; later windows only retype the
            // password.
            if (ventanas == 1) {
                f.TxtServidor->setText(base.servidor());
                f.TxtDbName->setText(QStringLiteral("PRUEBA"));
                f.TxtUserId->setText(QString::fromUtf8(c.usuario));
                f.TxtUserPassword->setText(QString::fromUtf8(c.clave));
            } else {
                f.TxtUserPassword->setText(QStringLiteral("Uno"));
            }
            f.bcAceptar->click();
        };
        EXPECT_EQ(Inicia(QStringLiteral(" ")), c.iniciado) << c.caso;
        EXPECT_EQ(ventanas, c.ventanas) << c.caso;
        // The data window opens with an empty server box.
        EXPECT_EQ(servidoresMostrados.value(0), QString()) << c.caso;
        EXPECT_EQ(gConexion.Conectado(), c.iniciado) << c.caso;
        for (const auto &s : dialogos.shown)
            EXPECT_FALSE(s.text.contains(QStringLiteral("No se indicó el servidor"))) << c.caso;
        if (!c.iniciado) {
            // Cancelling the data window ends the start-up with no dialog at all.
            EXPECT_TRUE(dialogos.shown.empty()) << c.caso << ": " << dialogos.lastText().toStdString();
            continue;
        }
        EXPECT_EQ(gConexion.BaseDatos(), "PRUEBA") << c.caso;
        EXPECT_EQ(gUsuario, "ana") << c.caso;
        EXPECT_EQ(gTituloClientes, "Clientes Prueba") << c.caso;
        // The login attempt after a wrong password shows the database it is on.
        if (c.ventanas > 1) {
            // The retry window shows the server of the now-open connection.
            EXPECT_EQ(servidoresMostrados.value(1), gConexion.ServidorBase()) << c.caso;
            EXPECT_EQ(Textos().front(), kPrimerAviso) << c.caso;
        }
    }
}

TEST_F(Inicio, LaPreparacionDeConsultasRecibeLaCarpeta)
{
    QString recibida;
    FijarPreparacionConsultas([&](const QString &carpeta) { recibida = carpeta; });
    ASSERT_TRUE(Inicia(Linea(QStringLiteral("Uno"))));
    FijarPreparacionConsultas(nullptr);
    // The lookup preparation gets the per-user folder, ending in '/', never the program folder.
    EXPECT_EQ(recibida, CarpetaUsuario());
    EXPECT_NE(recibida, CarpetaPrograma());
    EXPECT_TRUE(recibida.endsWith(QLatin1Char('/')));
}

} // namespace
