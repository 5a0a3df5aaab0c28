/*
 * Tests a report toolbar that turns function keys and button clicks into a BotonPresionado signal
 * carrying a key name. Also tests a file dialog wrapper that converts filter strings and returns
 * the chosen file. QSignalSpy records each emission and claves reads back the names in order.
 * Scripted dialogs answer ShowOpen calls one after another.
 */
#include "DialogoArchivos.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "TBarRep.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Returns the first argument of each recorded emission as text, in the order emitted; the list is
// empty if nothing was emitted.
QStringList claves(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &args : spy)
        out << args.at(0).toString();
    return out;
}

TEST(TBarRep, FunctionKeysRaiseTheirKeys)
{
    TBarRep barra;
    QSignalSpy spy(&barra, &TBarRep::BotonPresionado);
    struct Caso {
        int tecla;
        const char *clave; // nullptr: not a shortcut
    };
    const Caso casos[] = {
        {Qt::Key_F3, "CONSULTAR"},
        {Qt::Key_F5, "PANTALLA"},
        {Qt::Key_F6, "IMPRESORA"},
        {Qt::Key_F7, "MENSAJE"},
        {Qt::Key_F10, "CERRAR"},
        // The suite's own key codes of the same keys.
        {116, "PANTALLA"},
        {121, "CERRAR"},
        // Keys typed in a filter box that are not the toolbar's.
        {Qt::Key_Return, nullptr},
        {13, nullptr},
        {Qt::Key_A, nullptr},
        {Qt::Key_F1, nullptr},
        {Qt::Key_Escape, nullptr},
    };
    for (const auto &c : casos) {
        spy.clear();
        // ProcesarTecla returns true exactly when it emitted a key name, and then only one name.
        // Both Qt key codes and the suite's codes must map to the same name.
        EXPECT_EQ(barra.ProcesarTecla(c.tecla), c.clave != nullptr) << c.tecla;
        EXPECT_EQ(claves(spy), c.clave ? QStringList{QString::fromLatin1(c.clave)} : QStringList())
            << c.tecla;
    }
}

TEST(TBarRep, LookupKeyOnlyWhileEnabled)
{
    TBarRep barra;
    QSignalSpy spy(&barra, &TBarRep::BotonPresionado);
    // While lookup is off, F3 is refused and the button is disabled, so a click emits nothing.
    // Turning it back on restores both.
    barra.setConsultaHabilitada(false);
    EXPECT_FALSE(barra.ProcesarTecla(Qt::Key_F3));
    EXPECT_FALSE(barra.Boton(QStringLiteral("CONSULTAR"))->isEnabled());
    QTest::mouseClick(barra.Boton(QStringLiteral("CONSULTAR")), Qt::LeftButton);
    EXPECT_TRUE(spy.isEmpty());
    barra.setConsultaHabilitada(true);
    EXPECT_TRUE(barra.ConsultaHabilitada());
    EXPECT_TRUE(barra.ProcesarTecla(Qt::Key_F3));
    EXPECT_EQ(claves(spy), QStringList{QStringLiteral("CONSULTAR")});
}

TEST(TBarRep, ButtonsShowTheirShortcutAndRaiseTheirKey)
{
    TBarRep barra;
    QSignalSpy spy(&barra, &TBarRep::BotonPresionado);
    for (const char *c : {"PANTALLA", "IMPRESORA", "MENSAJE", "CERRAR", "CONSULTAR"}) {
        QToolButton *b = barra.Boton(QString::fromLatin1(c));
        ASSERT_NE(b, nullptr) << c;
        EXPECT_TRUE(b->text().startsWith(QLatin1String("[F"))) << c;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(claves(spy),
              (QStringList{QStringLiteral("PANTALLA"), QStringLiteral("IMPRESORA"), QStringLiteral("MENSAJE"),
                           QStringLiteral("CERRAR"), QStringLiteral("CONSULTAR")}));
    // Button lookup ignores case, and an unknown name gives nullptr.
    EXPECT_EQ(barra.Boton(QStringLiteral("pantalla")), barra.Boton(QStringLiteral("PANTALLA")));
    EXPECT_EQ(barra.Boton(QStringLiteral("OTRA")), nullptr);
}

TEST(DialogoArchivos, SuiteFilterBecomesQtFilter)
{
    EXPECT_EQ(DialogoArchivos::FiltroQt(QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico")),
              QStringLiteral("Archivos de Imagenes (*.Bmp *.Wmf *.Jpg *.Gif *.ico)"));
    // The text is split at '|' into name and pattern pairs, and ';' between patterns becomes a
    // space. Passing 2 moves the second pair first, and pairs are joined with ";;".
    EXPECT_EQ(DialogoArchivos::FiltroQt(QStringLiteral("Texto|*.txt|Todos|*.*"), 2),
              QStringLiteral("Todos (*.*);;Texto (*.txt)"));
    EXPECT_EQ(DialogoArchivos::FiltroQt(QString()), QString());
}

TEST(DialogoArchivos, ReturnsTheChosenFileOrEmpty)
{
    QTemporaryDir dir;
    const QString existe = dir.filePath(QStringLiteral("foto.jpg"));
    QFile f(existe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ScopedScriptedDialogs dialogos;
    // The scripted answers are used in order by the three ShowOpen calls: an existing file, a
    // missing file, and an empty answer that stands for cancel.
    dialogos.files = {existe, dir.filePath(QStringLiteral("no.jpg")), QString()};
    DialogoArchivos d;
    d.Filter = QStringLiteral("Archivos de Imagenes|*.Bmp;*.Jpg");
    d.DialogTitle = QStringLiteral("Buscar Archivos");
    d.Opcion = true;
    EXPECT_EQ(d.ShowOpen(), existe);
    // FileName keeps the path of the last accepted file.
    EXPECT_EQ(d.FileName, existe);
    EXPECT_EQ(d.ShowOpen(), QString()); // a file that does not exist
    EXPECT_EQ(d.ShowOpen(), QString()); // cancelled
}

} // namespace
