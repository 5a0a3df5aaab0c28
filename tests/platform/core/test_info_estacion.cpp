/*
 * Exercises the installation settings file and the station helpers. InstallationSettings keeps
 * keys in instalacion.ini in the test configuration folder, closed to group and others, and
 * ignores its contents while its permissions are open. CarpetaTrabajo takes the working folder
 * from the CarpetaTrabajo setting or else from XDG_DATA_HOME, and tightens the folder's
 * permissions. The Ejecucion fixture replaces the document opener and the program launcher of
 * gInfoEstacion with recorders, so EjecutarShell is checked without launching anything.
 * ArrancaUnProgramaReal starts a real process through EjecutarPrograma.
 */
#include "ConfiguracionPrueba.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

TEST(InstallationSettings, GuardaEnLaCarpetaDeConfiguracionSoloParaElDueno)
{
    ConfiguracionPrueba config(false);
    // configDir is compared after cleanPath, so a trailing slash or a doubled separator in the
    // test folder does not matter.
    EXPECT_EQ(InstallationSettings::configDir(), QDir::cleanPath(config.carpeta()));
    EXPECT_FALSE(InstallationSettings::contains("BaseDatos/Usuario"));
    EXPECT_EQ(InstallationSettings::text("BaseDatos/Usuario", "nadie"), "nadie");
    ASSERT_TRUE(InstallationSettings::setValue("BaseDatos/Usuario", "operador"));
    EXPECT_TRUE(InstallationSettings::contains("BaseDatos/Usuario"));
    EXPECT_EQ(InstallationSettings::text("BaseDatos/Usuario"), "operador");
    EXPECT_EQ(InstallationSettings::filePath(), config.ruta("instalacion.ini"));
    const auto permisos = QFile::permissions(InstallationSettings::filePath());
    // Only group read and the other read and write bits are checked.
    EXPECT_EQ(permisos & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    ASSERT_TRUE(InstallationSettings::remove("BaseDatos/Usuario"));
    EXPECT_FALSE(InstallationSettings::contains("BaseDatos/Usuario"));
}

TEST(InfoEstacion, CarpetaDeTrabajo)
{
    ConfiguracionPrueba config(false);
    // by default a per-user folder under the XDG data home, created owner-only
    const QByteArray xdgAnterior = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME points into the test folder, so the default working folder is created there;
    // the old value is put back right after.
    qputenv("XDG_DATA_HOME", QFile::encodeName(config.ruta("datos")));
    const QString carpeta = gInfoEstacion.CarpetaTrabajo();
    EXPECT_TRUE(carpeta.startsWith(config.ruta("datos") + "/")) << carpeta.toStdString();
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
    EXPECT_EQ(QFile::permissions(carpeta) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // An empty old value is taken as unset, so the variable is removed rather than left empty.
    if (xdgAnterior.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", xdgAnterior);

    // the installation setting wins
    ASSERT_TRUE(InstallationSettings::setValue("CarpetaTrabajo", config.ruta("trabajo/")));
    EXPECT_EQ(gInfoEstacion.CarpetaTrabajo(), config.ruta("trabajo"));
    EXPECT_TRUE(QFileInfo(config.ruta("trabajo")).isDir());
}

// The working folder is made owner-only whoever created it; a configured folder of another user is
// not used.
TEST(InfoEstacion, CarpetaDeTrabajoSiempreSoloParaElDueno)
{
    ConfiguracionPrueba config(false);
    const QString trabajo = config.ruta("compartida");
    ASSERT_TRUE(QDir().mkpath(trabajo));
    // 0x7777 sets the read, write and execute flags for owner, user, group and others in
    // QFileDevice's layout, so the folder starts open to all.
    ASSERT_TRUE(QFile::setPermissions(trabajo, QFileDevice::Permissions(0x7777)));
    ASSERT_TRUE(InstallationSettings::setValue("CarpetaTrabajo", trabajo));
    EXPECT_EQ(gInfoEstacion.CarpetaTrabajo(), trabajo);
    // 0x0077 covers the group and other flags; none may remain after CarpetaTrabajo has run.
    EXPECT_EQ(QFile::permissions(trabajo) & 0x0077, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(trabajo) & QFileDevice::WriteOwner);

    // "/" belongs to another user (root's, when the tests do not run as root; as root it is skipped).
    if (geteuid() != 0) {
        const QByteArray xdgAnterior = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(config.ruta("datos")));
        ASSERT_TRUE(InstallationSettings::setValue("CarpetaTrabajo", "/"));
        // The configured "/" is not used; the default folder under the redirected XDG_DATA_HOME is
        // returned instead.
        EXPECT_EQ(gInfoEstacion.CarpetaTrabajo(), config.ruta("datos") + "/reporte-viajes");
        qputenv("XDG_DATA_HOME", xdgAnterior);
    }
}

TEST(InstallationSettings, ArchivoLegiblePorOtrosNoSeUsa)
{
    ConfiguracionPrueba config(false);
    // With no settings file yet, no permissions can be wrong.
    EXPECT_FALSE(InstallationSettings::problemaPermisos().has_value()); // no file yet
    ASSERT_TRUE(InstallationSettings::setValue("BaseDatos/Clave", "secreta"));
    EXPECT_FALSE(InstallationSettings::problemaPermisos().has_value());
    const QString ruta = InstallationSettings::filePath();
    // Each pass opens exactly one group or other bit, so each of the four is shown to disable the
    // file on its own.
    for (const auto abierto :
         {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteGroup, QFileDevice::WriteOther}) {
        ASSERT_TRUE(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | abierto));
        const auto problema = InstallationSettings::problemaPermisos();
        ASSERT_TRUE(problema.has_value());
        // The message must hold the chmod command with the quoted path, ready to copy.
        EXPECT_TRUE(problema->contains("chmod 600 \"" + ruta + "\"")) << problema->toStdString();
        // While the file is open to others its values are hidden: text gives the default and
        // contains is false.
        EXPECT_EQ(InstallationSettings::text("BaseDatos/Clave", "ninguna"), "ninguna");
        EXPECT_FALSE(InstallationSettings::contains("BaseDatos/Clave"));
    }
    // Owner-only permissions make the stored value readable again, so the value itself was never
    // erased.
    ASSERT_TRUE(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(InstallationSettings::text("BaseDatos/Clave"), "secreta");
}

class Ejecucion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Records each URL instead of opening it, and reports success.
        gInfoEstacion.abridorDocumentos = [this](const QUrl &u) {
            abiertos.append(u);
            return true;
        };
        // Records program, arguments and working folder of the last launch instead of starting it.
        gInfoEstacion.lanzadorProgramas = [this](const QString &p, const QStringList &a, const QString &c) {
            programa = p;
            argumentos = a;
            carpeta = c;
            return true;
        };
    }
    // Both hooks are cleared so later tests, such as ArrancaUnProgramaReal, never reach these
    // recorders, whose captured fixture is destroyed.
    void TearDown() override
    {
        gInfoEstacion.abridorDocumentos = nullptr;
        gInfoEstacion.lanzadorProgramas = nullptr;
    }
    QList<QUrl> abiertos;
    QString programa;
    QStringList argumentos;
    QString carpeta;
};

TEST_F(Ejecucion, DireccionesYDocumentosVanAlEscritorio)
{
    EXPECT_TRUE(
        gInfoEstacion.EjecutarShell(nullptr, "", "https://web.whatsapp.com/send?phone=549&text=hola"));
    // The quotes around a path with a space are stripped before it becomes a local-file URL.
    EXPECT_TRUE(gInfoEstacion.EjecutarShell(nullptr, "open", "\"/tmp/un archivo.pdf\"", "", "", 1));
    ASSERT_EQ(abiertos.size(), 2);
    EXPECT_EQ(abiertos[0].scheme(), "https");
    EXPECT_EQ(abiertos[0].host(), "web.whatsapp.com");
    EXPECT_EQ(abiertos[1], QUrl::fromLocalFile("/tmp/un archivo.pdf")); // quotes are not part of the name
    // Neither call reached the program launcher.
    EXPECT_TRUE(programa.isEmpty());
    // A target of blanks only is refused, and nothing is opened.
    EXPECT_FALSE(gInfoEstacion.EjecutarShell(nullptr, "", "  "));
}

TEST_F(Ejecucion, ProgramasConListaDeArgumentosSinShell)
{
    QTemporaryDir dir;
    const QString exe = dir.filePath("ODBC.exe");
    {
        QFile f(exe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    // The owner execute bit makes the file a program rather than a document, which sends it to the
    // launcher.
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
    EXPECT_TRUE(
        gInfoEstacion.EjecutarShell(nullptr, "", exe, "-a \"dos palabras\"; rm -rf /", dir.path(), 6));
    EXPECT_EQ(programa, exe);
    // the shell's characters arrive as plain arguments, nothing interprets them
    EXPECT_EQ(argumentos, (QStringList{"-a", "dos palabras;", "rm", "-rf", "/"}));
    EXPECT_EQ(carpeta, dir.path());
    EXPECT_TRUE(abiertos.isEmpty());
}

TEST(InfoEstacion, ArrancaUnProgramaReal)
{
    QTemporaryDir dir;
    const QString marca = dir.filePath("marca");
    // touch creates the marker file; the launch does not wait for the process, hence the poll
    // below.
    EXPECT_TRUE(gInfoEstacion.EjecutarPrograma("/usr/bin/touch", {marca}));
    // Polls up to 100 times at 20 ms, about two seconds, for the started process to create the
    // file.
    for (int i = 0; i < 100 && !QFile::exists(marca); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marca));
    // A missing program and an empty name both report failure.
    EXPECT_FALSE(gInfoEstacion.EjecutarPrograma(dir.filePath("no-existe")));
    EXPECT_FALSE(gInfoEstacion.EjecutarPrograma(""));
}

} // namespace
