/*
 * Checks the INI reader against a Windows-style file that SetUp writes fresh before every test.
 * Lookups ignore case in section and key names, trim blanks, drop surrounding quotes and decode
 * single-byte Windows-1252 text. They fall back to the caller's default when the file, section or
 * key is missing. Tests read the file by full path, or by bare name resolved through the
 * CarpetaIni or CarpetaTrabajo installation setting, and a UTF-8 file with a byte-order mark is
 * read as UTF-8.
 */
#include "ArchivoIni.h"
#include "ConfiguracionPrueba.h"
#include "InstallationSettings.h"
#include "TextoAnsi.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

// The suite's INI file as Windows leaves it: CR LF, Windows-1252, mixed case, comments, blanks.
const char *const kIni = "; archivo de la suite\r\n"
                         "[TERMINAL01]\r\n"
                         "Servidor=SRV01\r\n"
                         "BaseDatos = EMPRESA \r\n"
                         "Usuario=\"E1:abc=\"\r\n"
                         "FlatToolbars=SI\r\n"
                         "\r\n"
                         "[JPEREZ_EMPRESAStyles]\r\n"
                         "Styles=2\r\n"
                         "Firma=Jos\xE9 P\xE9rez \x96 Dep\xF3sito\r\n"
                         "Ruta=C:\\Suite\\a=b\r\n"
                         "Vacia=\r\n"
                         ";Styles=9\r\n"
                         "[Otra]\r\n"
                         "Styles=3\r\n";

class ArchivoIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's path inside the test configuration folder; the bare-name test relies on
        // this same name being found in that folder.
        m_ruta = m_config.ruta("tq512hv.ini");
        QFile f(m_ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are written exactly as given, so the CR LF endings and single-byte characters
        // reach the reader unchanged.
        f.write(kIni);
    }
    ConfiguracionPrueba m_config{false};
    QString m_ruta;
};

TEST_F(ArchivoIniTest, LeeValoresSinDistinguirMayusculas)
{
    struct Caso {
        const char *seccion, *clave, *defecto;
        QString esperado;
    };
    // Each row is section, key, default and expected value; the default column shows which rows
    // must fall back, e.g. section "NoHay" gives back its default "4".
    const Caso casos[] = {
        {"TERMINAL01", "Servidor", "", "SRV01"},
        {"terminal01", "SERVIDOR", "", "SRV01"},
        {"TERMINAL01", "BaseDatos", "", "EMPRESA"},   // blanks around key and value
        {"TERMINAL01", "Usuario", "", "E1:abc="},     // quotes removed, "=" inside kept
        {"jperez_empresastyles", "styles", "4", "2"}, // first section of that name only
        {"Otra", "Styles", "4", "3"},
        {"JPEREZ_EMPRESAStyles", "Firma", "", QString::fromUtf8("José Pérez – Depósito")},
        {"JPEREZ_EMPRESAStyles", "Ruta", "", "C:\\Suite\\a=b"},
        {"JPEREZ_EMPRESAStyles", "Vacia", "x", ""}, // present and empty is not missing
        {"TERMINAL01", "NoEsta", "defecto", "defecto"},
        {"NoHay", "Servidor", "4", "4"},
        {"TERMINAL01", "Styles", "4", "4"}, // a key of another section
    };
    for (const Caso &c : casos)
        EXPECT_EQ(gArchivoIni.LeeIni(m_ruta, c.seccion, c.clave, c.defecto), c.esperado)
            << c.seccion << "/" << c.clave;
}

TEST_F(ArchivoIniTest, ArchivoFaltanteDaElDefecto)
{
    EXPECT_EQ(gArchivoIni.LeeIni(m_config.ruta("no.ini"), "TERMINAL01", "Servidor", "def"), "def");
    // Without a default argument, a missing file yields an empty text.
    EXPECT_EQ(gArchivoIni.LeeIni(m_config.ruta("no.ini"), "TERMINAL01", "Servidor"), "");
}

TEST_F(ArchivoIniTest, NombreSoloSeBuscaEnLaCarpetaDeLaInstalacion)
{
    // by the installation setting
    ASSERT_TRUE(InstallationSettings::setValue("CarpetaIni", m_config.carpeta()));
    // A bare name, with no folder, is looked up in the folder set as CarpetaIni.
    EXPECT_EQ(gArchivoIni.LeeIni("tq512hv.ini", "TERMINAL01", "FlatToolbars", "NO"), "SI");
    // the name in another case finds the file, as on Windows
    EXPECT_EQ(gArchivoIni.LeeIni("TQ512HV.INI", "TERMINAL01", "FlatToolbars", "NO"), "SI");
    // RutaArchivo gives the file's real path, in its real case, not the name as asked.
    EXPECT_EQ(gArchivoIni.RutaArchivo("TQ512HV.INI"), m_ruta);

    // without it, in the station's working folder
    const QString trabajo = m_config.ruta("trabajo");
    ASSERT_TRUE(InstallationSettings::remove("CarpetaIni"));
    ASSERT_TRUE(InstallationSettings::setValue("CarpetaTrabajo", trabajo));
    // Before the copy the working folder holds no such file, so the default comes back.
    EXPECT_EQ(gArchivoIni.LeeIni("tq512hv.ini", "TERMINAL01", "FlatToolbars", "NO"), "NO");
    // The copy is named in a third case, so the case-insensitive match is shown to apply in the
    // working folder too.
    ASSERT_TRUE(QFile::copy(m_ruta, trabajo + "/Tq512hv.ini"));
    EXPECT_EQ(gArchivoIni.LeeIni("tq512hv.ini", "TERMINAL01", "FlatToolbars", "NO"), "SI");
}

TEST_F(ArchivoIniTest, RutaConBarrasDeWindows)
{
    // Every slash becomes a backslash, so the reader has to accept Windows separators on this
    // platform.
    const QString ruta = QDir::toNativeSeparators(m_ruta).replace('/', '\\');
    EXPECT_EQ(gArchivoIni.LeeIni(ruta, "TERMINAL01", "Servidor"), "SRV01");
}

TEST_F(ArchivoIniTest, ArchivoUtf8ConMarca)
{
    const QString ruta = m_config.ruta("utf8.ini");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The three leading bytes are the UTF-8 byte-order mark; section and key are then asked in
    // lower case.
    f.write("\xEF\xBB\xBF[Primera]\nFirma=Jos\xC3\xA9\n");
    f.close();
    EXPECT_EQ(gArchivoIni.LeeIni(ruta, "primera", "firma"), QString::fromUtf8("José"));
}

} // namespace
