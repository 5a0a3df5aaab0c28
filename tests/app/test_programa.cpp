// The program as the operator and the administrator start it: without a display, and its
// administrator's command that writes a user's stored password.

#include "ConfiguracionPrueba.h"
#include "TerminalPrueba.h"
#include "Utilidades.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <termios.h>

namespace
{

QString Programa()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../../src/app/reporte_viajes"));
}

struct Salida {
    bool normal = false; // ended by itself, not by a signal (Qt's abort)
    int codigo = -1;
    QString salida, errores;
};

Salida Corre(const QStringList &argumentos, const QProcessEnvironment &entorno,
             const QByteArray &entrada = {})
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(Programa(), argumentos);
    Salida s;
    if (!p.waitForStarted(30000))
        return s;
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    s.normal = p.exitStatus() == QProcess::NormalExit;
    s.codigo = p.exitCode();
    s.salida = QString::fromUtf8(p.readAllStandardOutput());
    s.errores = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// The environment of a session without a graphical display.
QProcessEnvironment SinPantalla()
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(QString::fromLatin1(v));
    return e;
}

TEST(ProgramaSinPantalla, DiceElMotivoEnCastellano)
{
    ASSERT_TRUE(QFileInfo::exists(Programa())) << Programa().toStdString();
    const Salida s = Corre({QStringLiteral("@Server=sqlite:/nada; @DbName=DEMO;")}, SinPantalla());
    EXPECT_TRUE(s.normal);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.errores.contains(QStringLiteral("necesita una pantalla gráfica")))
        << s.errores.toStdString();
    // The build of the source tree: the script that also prepares the demo.
    EXPECT_TRUE(s.errores.contains(QStringLiteral("xvfb-run -a scripts/run"))) << s.errores.toStdString();
    EXPECT_FALSE(s.errores.contains(QStringLiteral("platform plugin"))) << s.errores.toStdString();
}

// A display that is named but does not answer: Qt gives up, and the program says why in Spanish
// instead of aborting.
TEST(ProgramaSinPantalla, PantallaQueNoResponde)
{
    QProcessEnvironment e = SinPantalla();
    e.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const Salida s = Corre({}, e);
    EXPECT_TRUE(s.normal) << s.errores.toStdString();
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.errores.contains(QStringLiteral("no pudo abrir la pantalla gráfica (DISPLAY=:4711)")))
        << s.errores.toStdString();
}

// ---- the administrator's command ------------------------------------------------------------------

class ClaveDeUsuario : public ::testing::Test
{
protected:
    ConfiguracionPrueba config;                  // the installation's key file
    QProcessEnvironment entorno = SinPantalla(); // it opens no window
};

TEST_F(ClaveDeUsuario, DesdeLaEntradaEstandar)
{
    const Salida s = Corre({QStringLiteral("--clave-usuario")}, entorno, "Tres.Viajes\r\notra línea\n");
    ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
    const QString guardada = s.salida.trimmed();
    EXPECT_EQ(s.salida, guardada + QLatin1Char('\n')); // the stored form alone, on one line
    EXPECT_EQ(gUtilidades.Desencripta(guardada), QStringLiteral("Tres.Viajes"));
    EXPECT_TRUE(s.errores.isEmpty()) << s.errores.toStdString();
}

TEST_F(ClaveDeUsuario, NadaSeEscribeSinClaveUtil)
{
    const struct {
        const char *caso;
        QByteArray entrada;
        const char *motivo;
    } casos[] = {
        {"vacía", "\n", "La clave está vacía"},
        {"sin entrada", "", "No se pudo leer la clave"},
        // the stored form would not fit TA_USUARIOS.PASSWORD (100 characters)
        {"larga", QByteArray(60, 'x') + '\n',
         "La clave es demasiado larga: tiene 60 caracteres y admite hasta"},
    };
    for (const auto &c : casos) {
        const Salida s = Corre({QStringLiteral("--clave-usuario")}, entorno, c.entrada);
        EXPECT_EQ(s.codigo, 1) << c.caso;
        EXPECT_TRUE(s.salida.isEmpty()) << c.caso;
        EXPECT_TRUE(s.errores.contains(QString::fromUtf8(c.motivo)))
            << c.caso << ": " << s.errores.toStdString();
    }
    // Without the installation's key file: what to do about it.
    QFile::remove(Utilidades::RutaArchivoClave());
    const Salida s = Corre({QStringLiteral("--clave-usuario")}, entorno, "x\n");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.salida.isEmpty());
    EXPECT_TRUE(s.errores.contains(QStringLiteral("openssl rand"))) << s.errores.toStdString();
}

// Typed on a terminal: asked twice, and the terminal never shows it; the terminal's echo is back on
// afterwards.
TEST_F(ClaveDeUsuario, EnLaTerminalSinEco)
{
    for (const bool iguales : {true, false}) {
        SCOPED_TRACE(iguales ? "iguales" : "distintas");
        TerminalPrueba terminal;
        ASSERT_TRUE(terminal.ok());
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.setStandardInputFile(terminal.ruta());
        p.start(Programa(), {QStringLiteral("--clave-usuario")});
        ASSERT_TRUE(p.waitForStarted(30000));
        // Each answer once its question is up (the echo goes off before the first).
        QByteArray errores;
        const auto espera = [&](const char *pregunta) {
            for (int i = 0; i < 600 && !errores.contains(pregunta); ++i) {
                p.waitForReadyRead(50);
                errores += p.readAllStandardError();
            }
            return errores.contains(pregunta);
        };
        ASSERT_TRUE(espera("Clave del usuario: ")) << errores.toStdString();
        ASSERT_TRUE(terminal.escribe("Secreta.26\n"));
        ASSERT_TRUE(espera("Repita la clave: ")) << errores.toStdString();
        ASSERT_TRUE(terminal.escribe(iguales ? "Secreta.26\n" : "Secreta.62\n"));
        ASSERT_TRUE(p.waitForFinished(30000));
        errores += p.readAllStandardError();
        const QString salida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();

        EXPECT_FALSE(terminal.recibido().contains("Secreta")) << terminal.recibido().toStdString();
        EXPECT_EQ(p.exitCode(), iguales ? 0 : 1) << errores.toStdString();
        if (iguales) {
            EXPECT_EQ(gUtilidades.Desencripta(salida), QStringLiteral("Secreta.26"));
        } else {
            EXPECT_TRUE(salida.isEmpty());
            EXPECT_TRUE(errores.contains("no coinciden")) << errores.toStdString();
        }
        termios t{};
        ASSERT_EQ(tcgetattr(terminal.esclavo(), &t), 0);
        EXPECT_TRUE(t.c_lflag & ECHO);
    }
}

} // namespace
