/*
 * Tests the login window frmAcceso against a temporary program folder holding an empty
 * PRUEBA.sqlite and a temporary working folder where the registered connections file BASES.TXT is
 * written. Each test builds the window, types into its boxes and clicks its buttons. It then
 * checks the globals gUsuario and gPassword, the exact bytes of BASES.TXT, and the dialogs that
 * ScopedScriptedDialogs records in place of showing them. SetUp points SUITE_PROGRAM_DIR and the
 * installation settings at the two folders. SetUp and TearDown both clear gRutaBases, and TearDown
 * disconnects gConexion when a test left it open, because these globals outlive each test.
 */
#include "ArchivosPrueba.h"
#include "BasesTxt.h"
#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "Programa.h"
#include "Utilidades.h"
#include "frmAcceso.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// A program folder with an empty embedded database "PRUEBA", a working folder for the user's files
// and the installation's login.
class FrmAcceso : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion here stops SetUp, and googletest then skips the test body.
        ASSERT_TRUE(programa.isValid());
        qputenv("SUITE_PROGRAM_DIR", programa.path().toUtf8());
        gRutaBases.clear();
        // An empty file is enough for the embedded database PRUEBA, which servidor() reaches as
        // "sqlite:" plus this folder.
        GrabaBytes(programa.filePath(QStringLiteral("PRUEBA.sqlite")), QByteArray());
        // The installation login and its password; test 1 shows the login written in clear as the
        // third field of BASES.TXT and the password written only in encrypted form.
        InstallationSettings::setValue(QStringLiteral("BaseDatos/Usuario"), QStringLiteral("login_suite"));
        InstallationSettings::setValue(QStringLiteral("BaseDatos/Clave"), QStringLiteral("clave login"));
        InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), trabajo.path());
        // Starting from empty lets each test tell whether Conectar copied the typed user and
        // password into these globals.
        gUsuario.clear();
        gPassword.clear();
    }
    void TearDown() override
    {
        // Undoes the variable set in SetUp so later suites in the same process do not see this
        // test's folder.
        qunsetenv("SUITE_PROGRAM_DIR");
        gRutaBases.clear();
        // Only the test that connects gConexion itself leaves it open; the guard keeps the others
        // from calling Desconectar on a closed connection.
        if (gConexion.Conectado())
            gConexion.Desconectar();
    }

    // The server text the tests type; with the "sqlite:" prefix the program folder acts as the
    // server.
    QString servidor() const { return QStringLiteral("sqlite:") + programa.path(); }
    QString bases() const { return trabajo.filePath(QStringLiteral("BASES.TXT")); }

    // Declared before the temporary folders, so it is destroyed after them.
    ConfiguracionPrueba config;
    QTemporaryDir programa;
    QTemporaryDir trabajo;
    // Collects every dialog raised during the test with its text and title; tests read shown,
    // lastText() and shown.back().
    ScopedScriptedDialogs dialogos;
};

TEST_F(FrmAcceso, PrimerConectarRegistraLaConexion)
{
    frmAcceso f;
    EXPECT_EQ(f.windowTitle(), "Control de Acceso");
    EXPECT_EQ(f.lstBases->count(), 0);
    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("secreto"));
    // The surrounding spaces are dropped: the name field becomes "PRUEBA" in upper case, and the
    // database field keeps the lower-case "prueba".
    f.TxtDbName->setText(QStringLiteral(" prueba "));
    f.TxtServidor->setText(servidor());
    f.bcAceptar->click();

    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(gUsuario, "ana");
    EXPECT_EQ(gPassword, "secreto");
    EXPECT_TRUE(dialogos.shown.empty()) << dialogos.lastText().toStdString();

    const QByteArray bytes = LeeBytes(bases());
    // For a folder /tmp/x the expected line starts "PRUEBA / SQLITE:/TMP/X,prueba,login_suite,"
    // and ends ",sqlite:/tmp/x\r\n": the name is the upper-cased database and server, and the last
    // field is the server as typed.
    const QByteArray nombre = (QStringLiteral("PRUEBA / ") + servidor().toUpper()).toUtf8();
    EXPECT_TRUE(bytes.startsWith(nombre + ",prueba,login_suite,")) << bytes.constData();
    EXPECT_TRUE(bytes.endsWith("," + servidor().toUtf8() + "\r\n"));
    // Exactly one CRLF-terminated line is written on a first Conectar.
    EXPECT_EQ(bytes.count("\r\n"), 1);
    // Neither the installation password nor the user's typed password appears in clear anywhere in
    // the file.
    EXPECT_FALSE(bytes.contains("clave login"));
    EXPECT_FALSE(bytes.contains("secreto"));
    const auto conexiones = LeeArchivoBases(bases());
    ASSERT_TRUE(conexiones && conexiones->size() == 1);
    // The fourth field holds the installation password in encrypted form, and Desencripta gives
    // back "clave login".
    EXPECT_EQ(gUtilidades.Desencripta(conexiones->at(0).Password), "clave login");

    // The list is refreshed from the file without reopening the window.
    ASSERT_EQ(f.lstBases->count(), 1);
    EXPECT_EQ(f.lstBases->item(0)->text(), QString::fromUtf8(nombre));

    // With the file in place a second Conectar registers nothing more.
    f.bcAceptar->click();
    // A byte-for-byte compare proves no second line was appended once the connection is already on
    // file.
    EXPECT_EQ(LeeBytes(bases()), bytes);
}

TEST_F(FrmAcceso, UnPuertoQueNoEsNumeroSoloSeMuestra)
{
    const struct {
        const char *escrito;
        const char *mostrado;
    } casos[] = {{"abc", "abc"}, {"", "1433"}, {"0", "1433"}, {"1500", "1500"}};
    for (const auto &c : casos) {
        // Each case must start without BASES.TXT; otherwise the second case would hit the "already
        // exists" message of RegistrarUnNombreExistente.
        QFile::remove(bases());
        // Cleared per case so the check on the next lines looks only at this iteration's dialogs.
        dialogos.shown.clear();
        frmAcceso f;
        f.TxtDbName->setText(QStringLiteral("prueba"));
        f.TxtServidor->setText(servidor());
        f.TxtPuerto->setText(QString::fromUtf8(c.escrito));
        f.CmdRegistrar->click();
        EXPECT_TRUE(dialogos.shown.empty()) << c.escrito << ": " << dialogos.lastText().toStdString();
        const auto conexiones = LeeArchivoBases(bases());
        EXPECT_TRUE(conexiones && conexiones->size() == 1) << c.escrito;
        EXPECT_EQ(f.TxtPuerto->text(), QString::fromUtf8(c.mostrado)) << c.escrito;
    }
}

TEST_F(FrmAcceso, RegistrarUnNombreExistente)
{
    GrabaBytes(bases(), "VENTAS / SRV01,Ventas,sa,X,srv01\r\n");
    frmAcceso f;
    f.TxtDbName->setText(QStringLiteral("ventas"));
    // The port after the colon does not enter the name: "ventas" on "srv01:1500" gives "VENTAS /
    // SRV01", which matches the line already on file.
    f.TxtServidor->setText(QStringLiteral("srv01:1500"));
    f.CmdRegistrar->click();
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, "La conexion que intenta registrar ya existe ");
    EXPECT_EQ(dialogos.shown[0].title, "Atencion");
    // The refused registration leaves the file untouched.
    EXPECT_EQ(LeeBytes(bases()), QByteArray("VENTAS / SRV01,Ventas,sa,X,srv01\r\n"));
}

TEST_F(FrmAcceso, UnaPruebaFallidaNoCierraLaConexionPrincipal)
{
    gConexion.setServidorBase(servidor());
    gConexion.setBaseDatos(QStringLiteral("PRUEBA"));
    // gConexion is opened first so the test can show that a failed test connection from the window
    // leaves it on PRUEBA.
    ASSERT_TRUE(gConexion.ConectarBase(false, 3, QString(), true, false));

    frmAcceso f;
    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtDbName->setText(QStringLiteral("NO_EXISTE"));
    f.TxtServidor->setText(servidor());
    // Registering first tries the typed connection; NO_EXISTE has no database file in the folder,
    // so the try fails.
    f.CmdRegistrar->click();

    ASSERT_FALSE(dialogos.shown.empty());
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + servidor() +
                  QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"));
    EXPECT_EQ(dialogos.shown.back().title, "AVISO AL OPERADOR");
    // A connection that could not be opened is not written.
    EXPECT_FALSE(QFile::exists(bases()));
    EXPECT_TRUE(gConexion.Conectado());
    EXPECT_EQ(gConexion.BaseDatos(), "PRUEBA");
}

TEST_F(FrmAcceso, ElegirUnaConexionLlenaLasCajas)
{
    // Three lines: a full one with a port, one whose fields are all empty, and one without a port.
    GrabaBytes(bases(), "VENTAS / SRV01,Ventas,sa,X,srv01:1500\r\n,,,,\r\nOTRA / SRV02,Otra,sa,Y,srv02\r\n");
    frmAcceso f;
    ASSERT_EQ(f.lstBases->count(), 2); // the line without a name is not listed
    // The first entry is selected and copied at load.
    EXPECT_EQ(f.TxtServidor->text(), "SRV01");
    EXPECT_EQ(f.TxtPuerto->text(), "1500");
    EXPECT_EQ(f.TxtDbName->text(), "Ventas");

    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("x"));
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtServidor->text(), "srv02");
    EXPECT_EQ(f.TxtDbName->text(), "Otra");
    // The second line has no ":port" part, so the port box keeps "1500" from the first entry.
    EXPECT_EQ(f.TxtPuerto->text(), "1500"); // no port in that line: the kept one stays
    // Choosing an entry empties both credential boxes, so a user typed for one connection is not
    // carried to another.
    EXPECT_TRUE(f.TxtUserId->text().isEmpty());
    EXPECT_TRUE(f.TxtUserPassword->text().isEmpty());

    // A double-click copies the entry and connects at once.
    f.TxtUserId->setText(QStringLiteral("ana"));
    // Called directly instead of simulating a double-click on a list item.
    f.lstBases_DblClick();
    EXPECT_TRUE(f.Aceptar);
    // The user typed just before was wiped when the double-click copied the entry, so Conectar ran
    // with an empty user.
    EXPECT_EQ(gUsuario, ""); // the copy emptied the user box
    // A successful Conectar hides the window and sets Aceptar.
    EXPECT_TRUE(f.isHidden());
}

TEST_F(FrmAcceso, LasAyudasNoSonValores)
{
    frmAcceso f;
    EXPECT_EQ(f.TxtDbName->placeholderText(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.TxtServidor->placeholderText(), "ingrese el nombre del servidor e instancia");
    f.TxtDbName->setText(QStringLiteral("   "));
    // Text that is only spaces reads back empty, so a placeholder or blanks never count as a
    // value.
    EXPECT_TRUE(f.TxtDbName->text().isEmpty());
    f.TxtUserPassword->setText(QStringLiteral("  "));
    EXPECT_TRUE(f.TxtUserPassword->text().isEmpty());
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);

    GrabaBytes(bases(), "A / B,a,u,p,b\r\n"); // nothing to register on Conectar
    f.TxtUserId->clear();
    // With the user box cleared, Conectar leaves gUsuario empty rather than filling it from
    // elsewhere.
    f.bcAceptar->click();
    EXPECT_TRUE(gUsuario.isEmpty());
}

TEST_F(FrmAcceso, TextosDeLaVentana)
{
    frmAcceso f;
    // A null texto means only the tooltip is checked for that control; an empty ayuda means the
    // control must have no tooltip.
    struct Caso {
        const char *control;
        const char *texto;
        const char *ayuda;
    };
    const Caso casos[] = {
        {"Label2", "Usuario", ""},
        {"Label3", "Contraseña", ""},
        {"Label4", "Base de datos", ""},
        {"Label5", "Servidor", ""},
        {"Label6", "Plataforma", ""},
        {"TxtUserId", nullptr, "Ingrese el nombre de usuario"},
        {"TxtUserPassword", nullptr, "Ingrese la contraseña"},
        {"TxtDbName", nullptr, "ingrese el nombre de la base de datos"},
        {"TxtServidor", nullptr, "ingrese el nombre del servidor e instancia"},
        {"TxtPuerto", "1433", "Ingrese el Puerto "},
        {"CmdRegistrar", "Registrar", ""},
        {"CmdLineaComando", "Crear Acceso Directo", ""},
        {"bcAceptar", "Conectar", ""},
        {"bcCancelar", "Cancelar", ""},
        {"Label7", "ORVO NET", ""},
    };
    for (const Caso &c : casos) {
        // Controls are found by objectName, so renaming one in the window breaks this table.
        QWidget *w = f.findChild<QWidget *>(QString::fromUtf8(c.control));
        ASSERT_NE(w, nullptr) << c.control;
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.ayuda)) << c.control;
        if (!c.texto)
            continue;
        QString texto;
        // Labels, line edits and buttons are the only kinds read; any other widget leaves texto
        // empty and fails a case that expects text.
        if (auto *l = qobject_cast<QLabel *>(w))
            texto = l->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            texto = e->text();
        else if (auto *b = qobject_cast<QPushButton *>(w))
            texto = b->text();
        EXPECT_EQ(texto, QString::fromUtf8(c.texto)) << c.control;
    }
    QStringList titulos;
    // Label1 is an indexable group of labels, and the test expects exactly these three in this
    // order; index 2 is the window title used in the next test.
    for (QLabel *l : f.Label1)
        titulos << l->text();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("AUTENTICACION"), QStringLiteral("Conexiones registradas"),
                                    QStringLiteral("Control de Acceso")}));
    // Exactly two platforms, in this order.
    EXPECT_EQ(f.CboPlataformaDB->count(), 2);
    EXPECT_EQ(f.CboPlataformaDB->itemText(0), "SQL Server");
    EXPECT_EQ(f.CboPlataformaDB->itemText(1), "ORACLE");
    // The password box hides every character behind one "*".
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    // The style is asked for its password character, which must be '*' returned as an int.
    EXPECT_EQ(f.TxtUserPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    f.TxtUserPassword),
              int('*'));
}

TEST_F(FrmAcceso, LaEtiquetaDeTituloMueveLaVentana)
{
    frmAcceso f;
    // A fixed start position makes the expected end position easy to compute.
    f.move(100, 100);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QPoint antes = f.pos();
    // The title label acts as the drag handle for the whole window.
    QLabel *titulo = f.Label1[2];
    // The press at (10,5) inside the label is the drag origin.
    QTest::mousePress(titulo, Qt::LeftButton, {}, QPoint(10, 5));
    // Built by hand so the move event reports the left button as held; the move to (40,25) is 30
    // right and 20 down from the press.
    QMouseEvent mover(QEvent::MouseMove, QPointF(40, 25), titulo->mapToGlobal(QPointF(40, 25)), Qt::NoButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(titulo, &mover);
    QTest::mouseRelease(titulo, Qt::LeftButton, {}, QPoint(40, 25));
    // The window moves by the same (30,20) the mouse travelled relative to the label.
    EXPECT_EQ(f.pos(), antes + QPoint(30, 20));
}

TEST_F(FrmAcceso, TeclasEnterYEsc)
{
    frmAcceso f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.TxtUserId->setFocus();
    // Return and Enter (the keypad key, used at 282) both move the focus on: user, password,
    // database, server, then Conectar.
    QTest::keyClick(f.TxtUserId, Qt::Key_Return);
    EXPECT_TRUE(f.TxtUserPassword->hasFocus());
    QTest::keyClick(f.TxtUserPassword, Qt::Key_Return);
    EXPECT_TRUE(f.TxtDbName->hasFocus());
    QTest::keyClick(f.TxtDbName, Qt::Key_Enter);
    EXPECT_TRUE(f.TxtServidor->hasFocus());
    QTest::keyClick(f.TxtServidor, Qt::Key_Return);
    EXPECT_TRUE(f.bcAceptar->hasFocus());
    EXPECT_FALSE(f.Aceptar);
    EXPECT_TRUE(f.isVisible()); // the focus moved to Conectar without pressing it

    // Set true first, so the check after Escape shows that Escape itself cleared it.
    f.Aceptar = true;
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_TRUE(f.isHidden());
}

TEST_F(FrmAcceso, AccesoDirectoSinClave)
{
    QTemporaryDir casa;
    // The current values are kept so the end of the test can put them back for the rest of the
    // process.
    const QByteArray homeAnterior = qgetenv("HOME");
    const QByteArray xdgAnterior = qgetenv("XDG_CONFIG_HOME");
    // The shortcut is written under HOME/Desktop; both variables point into the temporary folder
    // so no real desktop is touched.
    qputenv("HOME", casa.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")).toUtf8());

    frmAcceso f;
    // One backslash typed in the server ends up as four in the file, as the literal checked below
    // shows.
    f.TxtServidor->setText(QStringLiteral("SRV01\\SQL"));
    f.TxtDbName->setText(QStringLiteral("VENTAS"));
    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("secreto"));
    f.CmdLineaComando->click();

    const QString archivo = casa.filePath(QStringLiteral("Desktop/Reporte de Viajes.desktop"));
    const QByteArray contenido = LeeBytes(archivo);
    EXPECT_EQ(dialogos.lastText(), "Acceso directo creado correctamente en el escritorio.");
    // The Exec line starts with a quoted command.
    EXPECT_TRUE(contenido.contains("\nExec=\"")) << contenido.constData();
    EXPECT_TRUE(
        contenido.contains("\" \" ; @server=SRV01\\\\\\\\SQL; @dbname=VENTAS; @usuario=ana; @Password=; "
                           "@ParametroAdicional=; orvo@ ; @UsuarioLogeado = ; @Caja=;\"\n"))
        << contenido.constData();
    // The typed password is left out: the shortcut carries "@Password=" with nothing after it.
    EXPECT_FALSE(contenido.contains("secreto"));
    // The icon installed beside the program.
    EXPECT_TRUE(contenido.contains(("\nIcon=" + CarpetaPrograma() + "reporte-viajes.svg\n").toUtf8()))
        << contenido.constData();
    // The shortcut file is made executable by its owner.
    EXPECT_TRUE(QFile::permissions(archivo) & QFileDevice::ExeOwner);

    // A second click finds the file, reports it, and does not rewrite it.
    f.CmdLineaComando->click();
    EXPECT_EQ(dialogos.lastText(), "El acceso directo ya existe.");
    EXPECT_EQ(dialogos.shown.back().title, "Acceso Directo");
    EXPECT_EQ(LeeBytes(archivo), contenido);

    // Only EXPECT checks come before this, so the environment is restored even when one of them
    // fails.
    qputenv("HOME", homeAnterior);
    // If it was not set before (or was empty), the variable is removed instead of being set to an
    // empty value.
    if (xdgAnterior.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdgAnterior);
}

TEST_F(FrmAcceso, ProgramaDeRegistroConArgumentos)
{
    // The installation names a registration program: it gets the server and database as one argument.
    const QString salida = programa.filePath(QStringLiteral("argumentos.txt"));
    const QString script = programa.filePath(QStringLiteral("registra.sh"));
    // Writes a script that records what it is called with into salida.
    GrabaProgramaQueAnota(script, salida);
    InstallationSettings::setValue(QStringLiteral("Acceso/ProgramaRegistro"), script);

    frmAcceso f;
    f.TxtDbName->setText(QStringLiteral("prueba"));
    // The trailing space after the server is dropped before the argument is built.
    f.TxtServidor->setText(servidor() + QStringLiteral(" "));
    f.CmdRegistrar->click();
    // The registration program runs on its own, so the test polls for up to 10 seconds for its
    // output to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(salida); }, 10000));
    // The file holds the argument count, 1, and then the single argument
    // "Server=<server>;DB=prueba;".
    EXPECT_EQ(LeeBytes(salida), ("1\nServer=" + servidor() + ";DB=prueba;\n").toUtf8());
    // Removed so later tests register without starting the script.
    InstallationSettings::remove(QStringLiteral("Acceso/ProgramaRegistro"));
}

} // namespace
