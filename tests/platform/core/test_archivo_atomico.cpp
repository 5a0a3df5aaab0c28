/*
 * Tests for writing files so that a failed or unconfirmed write leaves the old file as it was.
 * GrabaArchivoAtomico writes a whole file. ArchivoAtomico lets a caller open a file, write through
 * Dispositivo or Escribe, then Confirma or Descarta. AgregaArchivoSeguro appends, and
 * CopiaArchivoAtomico copies. The tests also check that no temporary file is left in the folder,
 * and the full-disk pair runs a disabled child test in another process whose files are limited to
 * kLimite bytes, then checks from the parent that every older file is unchanged.
 */
#include "ArchivoAtomico.h"
#include "ArchivosPrueba.h"
#include "LimiteArchivo.h"
#include "TextoAnsi.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QByteArray kAntiguo = QByteArrayLiteral("ANTIGUO\r\n");

// Bytes of 'x' with a newline at every hundredth position from 0: Relleno(250) has newlines at 0,
// 100 and 200.
QByteArray Relleno(qint64 largo)
{
    QByteArray b(largo, 'x');
    for (qint64 i = 0; i < largo; i += 100)
        b[i] = '\n';
    return b;
}

// Only the files the test put there: no temporary file is left behind.
QStringList Archivos(const QString &carpeta)
{
    // Hidden files are listed too, so a hidden temporary file would also show.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(ArchivoAtomico, CreaYReemplaza)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("datos.txt"));
    QString error;
    ASSERT_TRUE(GrabaArchivoAtomico(ruta, QByteArrayLiteral("uno"), &error)) << error.toStdString();
    EXPECT_EQ(LeeBytes(ruta), QByteArray("uno"));
    // Empty content also replaces the file.
    ASSERT_TRUE(GrabaArchivoAtomico(ruta, QByteArray(), &error));
    EXPECT_EQ(LeeBytes(ruta), QByteArray());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Archivos(dir.path()), QStringList{QStringLiteral("datos.txt")});
}

TEST(ArchivoAtomico, Permisos)
{
    QTemporaryDir dir;
    const auto soloDueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString privado = dir.filePath(QStringLiteral("privado.txt"));
    ASSERT_TRUE(GrabaArchivoAtomico(privado, "clave", nullptr, soloDueno));
    // 0x7077 keeps Qt's owner, group and other bits and drops the user bits, which depend on the
    // running process.
    EXPECT_EQ(QFileInfo(privado).permissions() & 0x7077, soloDueno & 0x7077);

    // A replaced file keeps the permissions it had unless others are asked for.
    const QString comun = dir.filePath(QStringLiteral("comun.txt"));
    GrabaBytes(comun, "a");
    const auto abiertos = soloDueno | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(comun, abiertos));
    // No permissions are passed, so the file keeps the ones it had.
    ASSERT_TRUE(GrabaArchivoAtomico(comun, "b"));
    EXPECT_EQ(QFileInfo(comun).permissions() & 0x7077, abiertos & 0x7077);
}

TEST(ArchivoAtomico, CarpetaInexistenteNoGraba)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("no/existe/datos.txt"));
    QString error;
    EXPECT_FALSE(GrabaArchivoAtomico(ruta, "uno", &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("No se puede grabar el archivo ") + ruta))
        << error.toStdString();
    // The file is never created.
    EXPECT_FALSE(QFileInfo::exists(ruta));
}

TEST(ArchivoAtomico, SinConfirmarNoTocaElArchivo)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("datos.bin"));
    GrabaBytes(ruta, kAntiguo);
    {
        // Leaving this scope without Confirma drops what was written.
        ArchivoAtomico archivo(ruta);
        ASSERT_TRUE(archivo.Abre());
        QDataStream s(archivo.Dispositivo());
        s << QStringLiteral("nuevo");
    }
    EXPECT_EQ(LeeBytes(ruta), kAntiguo);
    ArchivoAtomico descartado(ruta);
    ASSERT_TRUE(descartado.Abre());
    EXPECT_TRUE(descartado.Escribe("nuevo"));
    // After Descarta, Confirma fails and the file stays as it was.
    descartado.Descarta();
    EXPECT_FALSE(descartado.Confirma());
    EXPECT_EQ(LeeBytes(ruta), kAntiguo);
    EXPECT_EQ(Archivos(dir.path()), QStringList{QStringLiteral("datos.bin")});
}

TEST(ArchivoAtomico, DispositivoYEscribeSeConfirmanJuntos)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("datos.bin"));
    ArchivoAtomico archivo(ruta);
    ASSERT_TRUE(archivo.Abre());
    archivo.Dispositivo()->write("abc");
    EXPECT_TRUE(archivo.Escribe("def"));
    QString error;
    ASSERT_TRUE(archivo.Confirma(&error)) << error.toStdString();
    // Both ways of writing land in one file, in the order written.
    EXPECT_EQ(LeeBytes(ruta), QByteArray("abcdef"));
}

TEST(ArchivoAtomico, AgregaYCopia)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("LOG.TXT"));
    ASSERT_TRUE(AgregaArchivoSeguro(log, "uno\r\n"));
    ASSERT_TRUE(AgregaArchivoSeguro(log, "dos\r\n"));
    EXPECT_EQ(LeeBytes(log), QByteArray("uno\r\ndos\r\n"));

    const QString origen = dir.filePath(QStringLiteral("origen.bin"));
    // A little over 200 KiB, not a round size.
    const QByteArray grande = Relleno(200 * 1024 + 7);
    GrabaBytes(origen, grande);
    const QString destino = dir.filePath(QStringLiteral("destino.bin"));
    ASSERT_TRUE(CopiaArchivoAtomico(origen, destino));
    EXPECT_EQ(LeeBytes(destino), grande);
    QString error;
    EXPECT_FALSE(CopiaArchivoAtomico(dir.filePath(QStringLiteral("falta.bin")), destino, &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed copy leaves the earlier destination as it was.
    EXPECT_EQ(LeeBytes(destino), grande);
}

// ---------------------------------------------------------------- a full disk
// The child runs with files limited to kLimite bytes; every write below goes past it.

constexpr qint64 kLimite = 4096;

// The folder reaches the child through the environment; it is empty in a normal run.
QString Carpeta()
{
    return qEnvironmentVariable("CARPETA_LLENA");
}

// DISABLED_ makes a normal run skip this test; ElArchivoAnteriorQuedaIntacto starts it by name.
TEST(ArchivoAtomicoLleno, DISABLED_Hijo)
{
    ASSERT_FALSE(Carpeta().isEmpty());
    const QDir dir(Carpeta());
    struct Caso {
        const char *archivo;
        qint64 largo;
    };
    // 8 KB fits in the buffer of a buffered writer and fails only at its final flush; 1 MB fails
    // in the middle of the writes.
    for (const Caso &c : {Caso{"chico.txt", 8 * 1024}, Caso{"grande.txt", 1024 * 1024}}) {
        QString error;
        EXPECT_FALSE(GrabaArchivoAtomico(dir.filePath(QLatin1String(c.archivo)), Relleno(c.largo), &error))
            << c.archivo;
        EXPECT_TRUE(error.contains(QLatin1String(c.archivo))) << error.toStdString();
    }
    {
        ArchivoAtomico archivo(dir.filePath(QStringLiteral("flujo.bin")));
        ASSERT_TRUE(archivo.Abre());
        QDataStream s(archivo.Dispositivo());
        for (int i = 0; i < 1000; ++i)
            s << QStringLiteral("renglón %1 del flujo").arg(i);
        // The stream's write errors come out at Confirma, with a reason in Error.
        EXPECT_FALSE(archivo.Confirma());
        EXPECT_FALSE(archivo.Error().isEmpty());
    }
    EXPECT_FALSE(
        TextoAnsi::GrabaArchivo(dir.filePath(QStringLiteral("texto.txt")), QString(20000, QLatin1Char('n'))));
    // log.txt already holds 2000 bytes; 3000 more would make 5000, past the limit, so the append
    // fails.
    EXPECT_FALSE(AgregaArchivoSeguro(dir.filePath(QStringLiteral("log.txt")), Relleno(3000)));
    // origen.bin is 64 KiB, so a copy of it cannot fit under the limit.
    EXPECT_FALSE(CopiaArchivoAtomico(dir.filePath(QStringLiteral("origen.bin")),
                                     dir.filePath(QStringLiteral("copia.bin"))));
}

TEST(ArchivoAtomicoLleno, ElArchivoAnteriorQuedaIntacto)
{
    QTemporaryDir dir;
    const QStringList viejos{QStringLiteral("chico.txt"), QStringLiteral("grande.txt"),
                             QStringLiteral("flujo.bin"), QStringLiteral("texto.txt"),
                             QStringLiteral("copia.bin")};
    // Every file the child tries to replace starts with the same old content.
    for (const QString &v : viejos)
        GrabaBytes(dir.filePath(v), kAntiguo);
    const QByteArray log = Relleno(2000);
    GrabaBytes(dir.filePath(QStringLiteral("log.txt")), log);
    // The source of the copy is read, never written: it may be larger than the limit.
    GrabaBytes(dir.filePath(QStringLiteral("origen.bin")), Relleno(64 * 1024));

    // Runs the child with the limit and passes the folder in CARPETA_LLENA; an exit code of 0
    // means every check in the child passed.
    EXPECT_EQ(EjecutaPruebasConLimite(QStringLiteral("ArchivoAtomicoLleno.DISABLED_Hijo"), kLimite,
                                      {QStringLiteral("CARPETA_LLENA=") + dir.path()}),
              0);

    for (const QString &v : viejos)
        EXPECT_EQ(LeeBytes(dir.filePath(v)), kAntiguo) << v.toStdString();
    EXPECT_EQ(LeeBytes(dir.filePath(QStringLiteral("log.txt"))), log); // no half line appended
    QStringList esperados = viejos;
    esperados << QStringLiteral("log.txt") << QStringLiteral("origen.bin");
    esperados.sort();
    EXPECT_EQ(Archivos(dir.path()), esperados); // no temporary file left
}

} // namespace
