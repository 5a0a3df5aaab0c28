// Saved reports (file type 7): what is written is read back the same, and a damaged or hostile file
// is refused with the engine's message before anything it announces is allocated.

#include "LimiteArchivo.h"
#include "MotorReportes.h"
#include "SavedReport.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace
{

// Signature that starts every saved report. The damaged cases start with it so that the reader
// passes its first check and fails on a later one.
const QByteArray kFirma("REPORTE-GUARDADO\n");

// Writes the value big-endian, most significant byte first. For example, U32(0x01020304) gives the
// bytes 01 02 03 04.
QByteArray U32(quint32 v)
{
    QByteArray b;
    for (int i = 3; i >= 0; --i)
        b.append(char(v >> (8 * i)));
    return b;
}

// Eight bytes big-endian: the high 32 bits and then the low 32 bits.
QByteArray U64(quint64 v)
{
    return U32(quint32(v >> 32)) + U32(quint32(v));
}

// A text is a 4-byte length followed by its UTF-8 bytes, with no terminator. For example,
// Texto("R") is 00 00 00 01 'R'.
QByteArray Texto(const QByteArray &utf8)
{
    return U32(quint32(utf8.size())) + utf8;
}

// A file around a body: the heading may announce another body length than the real one.
QByteArray Archivo(const QByteArray &cuerpo, qint64 largoDicho = -1)
{
    // The heading is the signature (17 bytes), then the 2 that marks this format, then the body
    // length, then the compressed length. That makes 29 bytes before the stream. The default of -1
    // announces the real body size; any other value is cast to 32 bits.
    const QByteArray z = qCompress(cuerpo, 6).mid(4); // the zlib stream without Qt's own length
    return kFirma + U32(2) + U32(quint32(largoDicho < 0 ? cuerpo.size() : largoDicho)) +
           U32(quint32(z.size())) + z;
}

// The heading of a body: name, layout, no date, no formulas, `columnas` columns.
QByteArray Encabezado(quint32 columnas = 1)
{
    // The field order is name, layout, date (the minimum qint64), two 32-bit fields, the column
    // count, and one text per column. In the "fórmulas sin fin" case the second 32-bit field is
    // all ones, which marks it as the formula count.
    QByteArray b = Texto("R") + Texto("[Consulta]") + U64(quint64(std::numeric_limits<qint64>::min())) +
                   U32(0xffffffffu) + U32(0) + U32(columnas);
    for (quint32 i = 0; i < columnas; ++i)
        b += Texto("C");
    return b;
}

// Covers each kind of value the format stores. This includes a null, a bool, and
// -9007199254740993, which is -(2^53+1) and has no exact double. It also has non-ASCII text, bytes
// with a zero, a date, a date-time, a time with milliseconds, a null string and an empty string.
SavedReport Ejemplo()
{
    SavedReport s;
    s.reporte = QStringLiteral("Rutabel_DETALLADO");
    s.layoutTexto = QStringLiteral("[Consulta]\nSELECT 1 WHERE {Seleccion}\n# ñandú");
    s.data.impreso = QDateTime(QDate(2026, 4, 1), QTime(8, 30, 15));
    s.data.formulas = {{QStringLiteral("NombreEmpresa"), QStringLiteral("Frigorífico O'Higgins")},
                       {QStringLiteral("Vacia"), QString()}};
    s.data.columnas = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // Every row has three values, one per column.
    s.data.filas = {
        {QVariant(), QVariant(true), QVariant(qint64(-9007199254740993))},
        {QVariant(1234.5678), QStringLiteral("Camión Nº 3 — €"), QByteArray("\x00\xff\x10", 3)},
        {QDate(2026, 3, 31), QDateTime(QDate(2026, 3, 31), QTime(10, 30)), QTime(23, 59, 59, 999)},
        {QVariant(int(7)), QVariant(QString()), QVariant(QStringLiteral(""))},
    };
    return s;
}

TEST(SavedReport, WhatIsWrittenIsReadBack)
{
    const SavedReport s = Ejemplo();
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(s.bytes(&bytes, &error)) << error.toStdString();
    SavedReport l;
    // The name passed here only appears in messages; the damaged-file test expects it inside the
    // error text.
    ASSERT_TRUE(l.leerBytes(bytes, QStringLiteral("x.RPT"), &error)) << error.toStdString();
    EXPECT_EQ(l.reporte, s.reporte);
    EXPECT_EQ(l.layoutTexto, s.layoutTexto);
    EXPECT_EQ(l.data.impreso, s.data.impreso);
    EXPECT_EQ(l.data.formulas, s.data.formulas);
    EXPECT_EQ(l.data.columnas, s.data.columnas);
    ASSERT_EQ(l.data.filas.size(), s.data.filas.size());
    // Values are compared by null-ness and then by their text, so a value that comes back as
    // another type with the same text still passes.
    for (int f = 0; f < s.data.filas.size(); ++f) {
        for (int c = 0; c < 3; ++c) {
            const QVariant a = s.data.filas[f][c], b = l.data.filas[f][c];
            EXPECT_EQ(a.isNull(), b.isNull()) << f << "," << c;
            if (!a.isNull()) {
                EXPECT_EQ(a.toString(), b.toString()) << f << "," << c;
            }
        }
    }
    // Types the file has no place for go as their text.
    SavedReport otro = s;
    const QUuid id = QUuid::createUuid();
    // A UUID, an unsigned 64-bit value and a float have no slot in the format. The first two must
    // come back as their text. 18446744073709551615 is 2^64−1, which is past any qint64. 1.5 is
    // exact in a float, so the double read back equals it.
    otro.data.filas = {{QVariant(id), QVariant(quint64(18446744073709551615ull)), QVariant(1.5f)}};
    ASSERT_TRUE(otro.bytes(&bytes, &error));
    ASSERT_TRUE(l.leerBytes(bytes, QStringLiteral("x.RPT"), &error)) << error.toStdString();
    EXPECT_EQ(l.data.filas[0][0].toString(), id.toString());
    EXPECT_EQ(l.data.filas[0][1].toString(), QStringLiteral("18446744073709551615"));
    EXPECT_DOUBLE_EQ(l.data.filas[0][2].toDouble(), 1.5);
}

// One damaged input, plus the case name that gtest prints when it is not refused.
struct Danado {
    const char *caso;
    QByteArray bytes;
};

std::vector<Danado> Danados()
{
    // An old-style file: the raw signature followed by QDataStream integers, with version 1 and a
    // length of 0x7fffffff. It must be refused without trusting that length.
    QByteArray v1;
    {
        // The format of earlier versions: Qt's own streams, whose lengths and value types were trusted.
        QDataStream s(&v1, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s.writeRawData(kFirma.constData(), int(kFirma.size()));
        s << quint32(1) << quint32(0x7fffffff);
    }
    // A valid file that is cut, padded or corrupted by several of the cases below.
    const QByteArray bueno = [] {
        QByteArray b;
        QString e;
        Ejemplo().bytes(&b, &e);
        return b;
    }();
    // One row marker and one null value. A single zero byte after the rows ends them; "filas sin
    // final" leaves it out.
    const QByteArray fila = QByteArray(1, '\x01') + QByteArray(1, '\x00'); // a row of one null
    // In "flujo comprimido roto", left(29) keeps exactly the heading (17 + 3×4 bytes) and
    // overwrites the whole stream. In "más de mil veces lo comprimido", the body announces 1 << 20
    // = 1,048,576 bytes for a stream of a few dozen bytes. Cutting the last byte of a good file
    // makes the compressed length disagree with what remains.
    return {
        {"vacío", QByteArray()},
        {"sólo la firma", kFirma},
        {"firma de otro archivo", QByteArray("%PDF-1.4\n").leftJustified(40, ' ')},
        {"versión anterior que pide 2 GB", v1},
        {"cabecera cortada", kFirma + U32(2) + U32(10)},
        {"cuerpo que dice 4 GB", kFirma + U32(2) + U32(0xffffffffu) + U32(8) + QByteArray(8, 'x')},
        {"más de mil veces lo comprimido", Archivo(Encabezado() + fila + QByteArray(1, '\0'), 1 << 20)},
        {"largo comprimido que no es el resto", bueno.left(bueno.size() - 1)},
        {"bytes de más al final", bueno + "x"},
        {"cuerpo más corto que lo dicho", Archivo(Encabezado() + QByteArray(1, '\0'), 200)},
        {"cuerpo más largo que lo dicho",
         Archivo(Encabezado() + QByteArray(1, '\0') + QByteArray(50, 'z'), 60)},
        {"texto que dice 4 GB", Archivo(U32(0xfffffff0u) + QByteArray(16, 'a'))},
        {"fórmulas sin fin", Archivo(Texto("R") + Texto("L") + U64(0) + U32(0) + U32(0xffffffffu))},
        {"sin columnas", Archivo(Encabezado(0) + fila + QByteArray(1, '\0'))},
        {"columnas sin fin", Archivo(Texto("R") + Texto("L") + U64(0) + U32(0) + U32(0) + U32(0x40000000))},
        {"tipo de valor desconocido",
         Archivo(Encabezado() + QByteArray("\x01\x63", 2) + QByteArray(1, '\0'))},
        {"lógico que no es 0 ni 1",
         Archivo(Encabezado() + QByteArray("\x01\x01\x07", 3) + QByteArray(1, '\0'))},
        {"fecha fuera de los años", Archivo(Encabezado() + QByteArray("\x01\x06", 2) +
                                            U64(0x7fffffffffffffffull) + QByteArray(1, '\0'))},
        {"hora de más de un día",
         Archivo(Encabezado() + QByteArray("\x01\x08", 2) + U32(90000000) + QByteArray(1, '\0'))},
        {"marca de fila desconocida",
         Archivo(Encabezado() + QByteArray("\x02\x00", 2) + QByteArray(1, '\0'))},
        {"filas sin final", Archivo(Encabezado() + fila + fila)},
        {"bytes tras el final de las filas", Archivo(Encabezado() + QByteArray(1, '\0') + fila)},
        {"flujo comprimido roto", bueno.left(29) + QByteArray(bueno.size() - 29, '\x55')},
    };
}

// Every damaged case gets the same message naming the file. It also must leave no rows or columns
// behind, so a failed read fills nothing partly.
TEST(SavedReport, DamagedFilesAreRefusedWithTheEnginesMessage)
{
    for (const Danado &d : Danados()) {
        SavedReport s;
        QString error;
        EXPECT_FALSE(s.leerBytes(d.bytes, QStringLiteral("143205.RPT"), &error)) << d.caso;
        EXPECT_EQ(error, QStringLiteral("El archivo 143205.RPT no es un reporte guardado o está dañado."))
            << d.caso << ": " << error.toStdString();
        EXPECT_TRUE(s.data.filas.isEmpty() && s.data.columnas.isEmpty()) << d.caso;
    }
    // A newer program's file says so.
    SavedReport s;
    QString error;
    // A heading with version 3 and zero lengths gets its own message instead of the damaged one.
    EXPECT_FALSE(s.leerBytes(kFirma + U32(3) + U32(0) + U32(0), QStringLiteral("a.RPT"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("más nueva"))) << error.toStdString();
}

// Tries every prefix from zero bytes up to one byte short, including the bare 29-byte heading.
// Each one must be refused.
TEST(SavedReport, EveryCutOfAGoodFileIsRefused)
{
    QByteArray bueno;
    QString error;
    ASSERT_TRUE(Ejemplo().bytes(&bueno, &error));
    for (qsizetype n = 0; n < bueno.size(); ++n) {
        SavedReport s;
        EXPECT_FALSE(s.leerBytes(bueno.left(n), QStringLiteral("x"), &error)) << n;
    }
}

// The reader flow is abrir, then cabecera, then siguiente until it returns false, reading fila for
// each row.
TEST(SavedReport, RowsAreReadOneAtATime)
{
    SavedReport s = Ejemplo();
    s.data.filas.clear();
    for (int i = 0; i < 5000; ++i)
        s.data.filas.append({QVariant(i), QStringLiteral("fila %1").arg(i), QVariant()});
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(s.bytes(&bytes, &error));
    LectorReporteGuardado l;
    ASSERT_TRUE(l.abrir(bytes, QStringLiteral("x"), &error)) << error.toStdString();
    EXPECT_EQ(l.cabecera().columnas, s.data.columnas);
    int n = 0;
    qint64 suma = 0;
    while (l.siguiente()) {
        suma += l.fila().valor(0).toLongLong();
        ++n;
    }
    // siguiente returns false both at the end and on failure, so an empty error is what tells a
    // complete read apart. The sum of 0..4999 is 4999·5000/2 = 12,497,500.
    EXPECT_TRUE(l.error().isEmpty()) << l.error().toStdString();
    EXPECT_EQ(n, 5000);
    EXPECT_EQ(suma, 4999LL * 5000 / 2);
}

TEST(SavedReport, ADamagedFileExportsNothing)
{
    QTemporaryDir dir;
    const QString rpt = dir.filePath(QStringLiteral("malo.RPT"));
    QFile f(rpt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Index 3 is the old-version file that announces 2 GB. The export must fail and must not
    // create the PDF.
    f.write(Danados().at(3).bytes);
    f.close();
    gMotorReportes.setMostrarErrores(false);
    const QString pdf = dir.filePath(QStringLiteral("malo.pdf"));
    EXPECT_FALSE(gMotorReportes.ExportaReporte(rpt, pdf, 31));
    EXPECT_TRUE(gMotorReportes.UltimoError().contains(QStringLiteral("dañado")));
    EXPECT_FALSE(QFile::exists(pdf));
}

QByteArray Contenido(const QString &ruta)
{
    QFile f(ruta);
    // If the file cannot be opened, this returns a marker text instead of content, so the
    // comparisons still have a value.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se pudo leer)");
}

// Runs in a child process whose files cannot grow past a few kilobytes: every export fails, says so,
// and leaves the file it would have replaced as it was.
TEST(SavedReport, DISABLED_DiscoLlenoHijo)
{
    // The DISABLED_ prefix keeps gtest from running this test on its own. The parent at the end
    // passes it the paths through these environment variables.
    const QString rpt = qEnvironmentVariable("RPT");
    gMotorReportes.setMostrarErrores(false);
    // Each export targets a file that already exists. It must fail with the write message and
    // leave that file's bytes untouched.
    for (const auto &[variable, formato] : {std::pair<const char *, int>{"PDF", 31}, {"HTML", 22}}) {
        const QString destino = qEnvironmentVariable(variable);
        const QByteArray antes = Contenido(destino);
        EXPECT_FALSE(gMotorReportes.ExportaReporte(rpt, destino, formato)) << variable;
        EXPECT_TRUE(gMotorReportes.UltimoError().contains(QStringLiteral("No se puede grabar el archivo")))
            << gMotorReportes.UltimoError().toStdString();
        EXPECT_EQ(Contenido(destino), antes) << variable;
    }
    SavedReport s;
    QString error;
    // Reading the report still works under the limit; only saving the copy must fail and leave the
    // old copy whole.
    ASSERT_TRUE(s.leer(rpt, &error)) << error.toStdString();
    const QString copia = qEnvironmentVariable("COPIA");
    const QByteArray antes = Contenido(copia);
    EXPECT_FALSE(s.guardar(copia, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Contenido(copia), antes);
}

TEST(SavedReport, AFullDiskLeavesTheOldExportWhole)
{
    QTemporaryDir dir;
    SavedReport s = Ejemplo();
    s.layoutTexto =
        QStringLiteral("[Consulta]\nSELECT A, B, C FROM t WHERE {Seleccion}\n"
                       "[Columnas]\nColumna = A | A | 1\nColumna = B | B | 3\nColumna = C | C | 1\n");
    s.data.filas.clear();
    // Varied texts, so that the compressed files are well past the limit too.
    for (int i = 0; i < 3000; ++i)
        s.data.filas.append({QVariant(i),
                             QStringLiteral("Cliente %1 de %2").arg(i * 7919 % 10007).arg(i * 31),
                             QVariant(i * 1.37)});
    const QString rpt = dir.filePath(QStringLiteral("grande.RPT"));
    QString error;
    ASSERT_TRUE(s.guardar(rpt, &error)) << error.toStdString();
    // The saved report must be over 8192 bytes, twice the 4096 passed to the child run.
    ASSERT_GT(QFileInfo(rpt).size(), 8192);
    const QStringList viejos = {QStringLiteral("viejo.pdf"), QStringLiteral("viejo.htm"),
                                QStringLiteral("copia.RPT")};
    // Three files with known contents that the child tries to replace.
    for (const QString &v : viejos) {
        QFile f(dir.filePath(v));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("lo que había: " + v.toUtf8());
    }
    EXPECT_EQ(EjecutaPruebasConLimite(QStringLiteral("SavedReport.DISABLED_DiscoLlenoHijo"), 4096,
                                      {QStringLiteral("RPT=") + rpt,
                                       QStringLiteral("PDF=") + dir.filePath(viejos[0]),
                                       QStringLiteral("HTML=") + dir.filePath(viejos[1]),
                                       QStringLiteral("COPIA=") + dir.filePath(viejos[2])}),
              0);
    for (const QString &v : viejos)
        EXPECT_EQ(Contenido(dir.filePath(v)), "lo que había: " + v.toUtf8()) << v.toStdString();
    // The directory should hold exactly grande.RPT and the three old files; any temporary file
    // left by a failed write would add to the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4) << "no temporary file is left";
    // Without the limit the same exports work.
    gMotorReportes.setMostrarErrores(false);
    // The same export without the limit replaces the old PDF.
    EXPECT_TRUE(gMotorReportes.ExportaReporte(rpt, dir.filePath(viejos[0]), 31))
        << gMotorReportes.UltimoError().toStdString();
    EXPECT_TRUE(Contenido(dir.filePath(viejos[0])).startsWith("%PDF-1.4"));
}

} // namespace
