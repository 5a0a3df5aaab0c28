/*
 * Tests how ArchivoTemporal and CarpetaTemporal pick the temporary folder and create files in it.
 * The folder comes from TEMP or TMP, or from the installation's CarpetaTrabajo when either is
 * blank. A private sv-<euid> subfolder with mode 0700 is used when others have any access to the
 * chosen folder. A file takes its given name, or the time as HHmmss with an "_n" suffix on a
 * clash. The extension argument gains a leading dot, and the file is created empty with mode 0600.
 * A symlink in its place is replaced, not followed. Each test holds an EntornoServicios, so TEMP
 * and TMP are restored afterwards.
 */
#include "ArchivoTemporal.h"

#include "EntornoServicios.h"
#include "InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The time is read before and after the call, so a second that ticks over during it is still
// accepted.
TEST(ArchivoTemporal, NombrePorLaHoraEnLaCarpetaDeTmp)
{
    EntornoServicios entorno;
    QString extension = QStringLiteral(".RPT");
    const QTime antes = QTime::currentTime();
    const QString ruta = ArchivoTemporal(QString(), extension);
    const QTime despues = QTime::currentTime();
    const QString nombre = QFileInfo(ruta).fileName();
    EXPECT_TRUE(ruta.startsWith(entorno.carpetaTemp())) << ruta.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{6}\.RPT$)")).match(nombre).hasMatch());
    EXPECT_TRUE(nombre.startsWith(antes.toString(QStringLiteral("HHmmss"))) ||
                nombre.startsWith(despues.toString(QStringLiteral("HHmmss"))));
    EXPECT_EQ(extension, QStringLiteral(".RPT"));
}

TEST(ArchivoTemporal, ArchivoViejoSeBorraYElNuevoEsPrivado)
{
    EntornoServicios entorno;
    const QString previo = entorno.carpetaTemp() + QStringLiteral("informe.PDF");
    {
        QFile f(previo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contenido viejo");
    }
    // Passed without a dot, the extension is rewritten in place as ".PDF", and the old file's
    // content is gone.
    QString extension = QStringLiteral("PDF");
    const QString ruta = ArchivoTemporal(QStringLiteral("informe"), extension);
    EXPECT_EQ(ruta, previo);
    EXPECT_EQ(extension, QStringLiteral(".PDF"));
    EXPECT_EQ(QFileInfo(ruta).size(), 0);
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(ruta).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The link at x.RPT is replaced by a regular file, and the file it pointed to keeps its bytes.
TEST(ArchivoTemporal, UnEnlaceDejadoEnElLugarNoSeSigue)
{
    EntornoServicios entorno;
    QTemporaryDir otro;
    const QString victima = otro.filePath(QStringLiteral("victima.txt"));
    {
        QFile f(victima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no tocar");
    }
    const QString enlace = entorno.carpetaTemp() + QStringLiteral("x.RPT");
    ASSERT_EQ(symlink(QFile::encodeName(victima).constData(), QFile::encodeName(enlace).constData()), 0);
    const QString ruta = ArchivoTemporal(QStringLiteral("x"), QStringLiteral(".RPT"));
    EXPECT_EQ(ruta, enlace);
    EXPECT_FALSE(QFileInfo(ruta).isSymLink());
    QFile f(victima);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("no tocar"));
}

// A blank TEMP sends files to CarpetaTrabajo with a trailing '/'. So does TMP made only of spaces,
// even with TEMP set.
TEST(ArchivoTemporal, TempVacioUsaLaCarpetaDeTrabajo)
{
    EntornoServicios entorno;
    QTemporaryDir trabajo;
    InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), trabajo.path());
    qputenv("TEMP", "");
    EXPECT_EQ(CarpetaTemporal(), trabajo.path() + QLatin1Char('/'));
    // TMP empty with TEMP set: also the working folder.
    qputenv("TEMP", "x");
    qputenv("TMP", "   ");
    EXPECT_EQ(CarpetaTemporal(), trabajo.path() + QLatin1Char('/'));
    EXPECT_EQ(ArchivoTemporal(QStringLiteral("a"), QStringLiteral(".txt")),
              trabajo.filePath(QStringLiteral("a.txt")));
}

TEST(ArchivoTemporal, UnaCarpetaCompartidaUsaUnaSubcarpetaPropia)
{
    EntornoServicios entorno;
    QTemporaryDir compartida;
    // 01777 is world-writable with the sticky bit, like a shared /tmp. lstat checks that the
    // subfolder is a real directory, not a link.
    ASSERT_EQ(chmod(QFile::encodeName(compartida.path()).constData(), 01777), 0);
    qputenv("TMP", QFile::encodeName(compartida.path()));
    const QString carpeta = CarpetaTemporal();
    EXPECT_EQ(carpeta, compartida.path() + QStringLiteral("/sv-%1/").arg(geteuid()));
    struct stat st;
    ASSERT_EQ(lstat(QFile::encodeName(carpeta).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A folder of ours that others can only read is not private either: our own sub-folder is used.
TEST(ArchivoTemporal, UnaCarpetaLegiblePorOtrosUsaUnaSubcarpetaPropia)
{
    EntornoServicios entorno;
    QTemporaryDir legible;
    // Any group or other permission bit (0755, 0740, 0704) makes the folder shared. Only 0700 is
    // used directly.
    for (const mode_t modo : {mode_t(0755), mode_t(0740), mode_t(0704)}) {
        ASSERT_EQ(chmod(QFile::encodeName(legible.path()).constData(), modo), 0);
        qputenv("TMP", QFile::encodeName(legible.path()));
        EXPECT_EQ(CarpetaTemporal(), legible.path() + QStringLiteral("/sv-%1/").arg(geteuid())) << modo;
    }
    ASSERT_EQ(chmod(QFile::encodeName(legible.path()).constData(), 0700), 0);
    EXPECT_EQ(CarpetaTemporal(), legible.path() + QLatin1Char('/'));
}

TEST(ArchivoTemporal, ElNombreNoSaleDeLaCarpeta)
{
    EntornoServicios entorno;
    // Each '/' becomes '_', so "../fuera/x" gives ".._fuera_x.txt" inside the folder.
    const QString ruta = ArchivoTemporal(QStringLiteral("../fuera/x"), QStringLiteral(".txt"));
    EXPECT_EQ(ruta, entorno.carpetaTemp() + QStringLiteral(".._fuera_x.txt"));
}

// Names by the time of day: three reports within one second get three files, and none replaces
// another one's.
TEST(ArchivoTemporal, SinNombreNuncaReemplazaOtroArchivo)
{
    EntornoServicios entorno;
    QStringList rutas;
    // Opening in Append mode means a reused path would show joined digits, which the check below
    // would catch.
    for (int i = 0; i < 3; ++i) {
        rutas << ArchivoTemporal(QString(), QStringLiteral(".RPT"));
        QFile f(rutas.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(QByteArray::number(i));
    }
    EXPECT_EQ(QSet<QString>(rutas.begin(), rutas.end()).size(), 3);
    for (int i = 0; i < 3; ++i) {
        QFile f(rutas.at(i));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray::number(i)) << rutas.at(i).toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{6}(_\d+)?\.RPT$)"))
                        .match(QFileInfo(rutas.at(i)).fileName())
                        .hasMatch());
    }
}

} // namespace
