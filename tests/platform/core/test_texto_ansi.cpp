/*
 * Checks TextoAnsi, which converts between QString and single-byte Windows-1252 text, and the
 * fixed-width record helpers built on it. Decodifica and Codifica map each byte to one character
 * and back, with '?' for characters the code page lacks, and CampoFijo pads or cuts a text to a
 * byte width. FormatoRegistro lays named fields side by side into records and splits them back,
 * and RegistrosFijos writes and reads files of such records. The text-file helpers write, append
 * and read whole files in the same encoding.
 */
#include "ArchivosPrueba.h"
#include "TextoAnsi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(TextoAnsi, CaracteresDelCodigo)
{
    struct Caso {
        unsigned char byte;
        char16_t caracter;
    };
    const Caso casos[] = {
        {0x41, u'A'}, {0x80, u'€'},      {0x85, u'…'},      {0x8A, u'Š'}, {0x91, u'‘'},
        {0x92, u'’'}, {0x93, u'“'},      {0x96, u'–'},      {0x97, u'—'}, {0x99, u'™'},
        {0x9F, u'Ÿ'}, {0xA0, u'\u00A0'}, {0xB4, u'´'},      {0xD1, u'Ñ'}, {0xF1, u'ñ'},
        {0xFA, u'ú'}, {0xFF, u'ÿ'},      {0x81, u'\u0081'}, // unassigned byte: its C1 control
    };
    for (const Caso &c : casos) {
        const QByteArray b(1, char(c.byte));
        EXPECT_EQ(TextoAnsi::Decodifica(b), QString(QChar(c.caracter))) << int(c.byte);
        EXPECT_EQ(TextoAnsi::Codifica(QString(QChar(c.caracter))), b) << int(c.byte);
    }
}

TEST(TextoAnsi, TodosLosBytesVanYVuelven)
{
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(char(i));
    const QString texto = TextoAnsi::Decodifica(todos);
    // Each of the 256 bytes gives exactly one character, so no byte is merged or dropped.
    EXPECT_EQ(texto.size(), 256);
    EXPECT_EQ(TextoAnsi::Codifica(texto), todos);
    // The decoded text, including the characters given to unassigned bytes, counts as
    // representable.
    EXPECT_TRUE(TextoAnsi::Representable(texto));
}

TEST(TextoAnsi, SinEquivalenteEsSignoDePregunta)
{
    // The split literal stops \x80 from taking the following letter as another hex digit.
    EXPECT_EQ(TextoAnsi::Codifica(QString::fromUtf8("a€b→c")), QByteArray("a\x80"
                                                                          "b?c"));
    // The emoji is two UTF-16 units but one character, and it gives a single question mark.
    EXPECT_EQ(TextoAnsi::Codifica(QString::fromUtf8("😀")), QByteArray("?")); // one character, one mark
    EXPECT_FALSE(TextoAnsi::Representable(QString::fromUtf8("漢")));
}

TEST(TextoAnsi, CampoFijo)
{
    EXPECT_EQ(TextoAnsi::CampoFijo("ab", 5), QByteArray("ab   "));
    EXPECT_EQ(TextoAnsi::CampoFijo("abcdef", 3), QByteArray("abc"));
    // The third argument picks the fill byte; here a zero byte pads the one-byte encoding to two
    // bytes.
    EXPECT_EQ(TextoAnsi::CampoFijo(QString::fromUtf8("ñ"), 2, '\0'), QByteArray("\xF1\0", 2));
    // Width zero gives an empty array.
    EXPECT_EQ(TextoAnsi::CampoFijo("x", 0), QByteArray());
}

// The form-state record: control name 25, value 254, CR LF.
FormatoRegistro FormatoPrm()
{
    // The widths 25 + 254 + 2 make the 281-byte record length checked below.
    return FormatoRegistro{{"Nombre", 25}, {"Valor", 254}, {"FinLinea", 2}};
}

TEST(RegistrosFijos, ArmaYSepara)
{
    const FormatoRegistro f = FormatoPrm();
    EXPECT_EQ(f.Largo(), 281);
    // Field names match without regard to case; an unknown name gives -1.
    EXPECT_EQ(f.Indice("valor"), 1);
    EXPECT_EQ(f.Indice("otro"), -1);
    const QByteArray r = f.Arma({"TxtFields3", QString::fromUtf8("Ñandú"), "\r\n"});
    ASSERT_EQ(r.size(), 281);
    EXPECT_EQ(r.left(25), QByteArray("TxtFields3               "));
    // The five characters take five bytes, one each, right after the 25-byte name field.
    EXPECT_EQ(r.mid(25, 5), QByteArray("\xD1"
                                       "and\xFA"));
    EXPECT_EQ(r.right(2), QByteArray("\r\n"));
    const QStringList campos = f.Separa(r);
    ASSERT_EQ(campos.size(), 3);
    EXPECT_EQ(campos[0].trimmed(), "TxtFields3");
    EXPECT_EQ(campos[1].trimmed(), QString::fromUtf8("Ñandú"));
    EXPECT_EQ(campos[2], "\r\n");
    // a value longer than its field is cut at the field, the next field keeps its place
    const QByteArray largo = f.Arma({QString(30, 'N'), "v", "\r\n"});
    EXPECT_EQ(f.Separa(largo)[0], QString(25, 'N'));
    EXPECT_EQ(f.Separa(largo)[1].trimmed(), "v");
    // missing values are blanks; a short record reads blank-filled
    EXPECT_EQ(f.Arma({"solo"}).size(), 281);
    // value(1) is the second field; a 3-byte record gives a value field of nothing but blanks.
    EXPECT_EQ(f.Separa("abc").value(1), QString(254, ' '));
}

TEST(RegistrosFijos, GrabaYLeeUnArchivoReal)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("Rutabels.PRM");
    const FormatoRegistro f = FormatoPrm();
    QVector<QByteArray> registros;
    for (int i = 0; i < 3; ++i)
        registros.append(
            f.Arma({QStringLiteral("TxtFields%1").arg(i), QStringLiteral("valor %1").arg(i), "\r\n"}));
    QString error;
    // Graba writes the records back to back; the check below shows no temporary file is left
    // beside the result.
    ASSERT_TRUE(RegistrosFijos::Graba(ruta, registros, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(ruta).size(), 3 * 281);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Rutabels.PRM"}); // no temporary left

    const auto leidos = RegistrosFijos::Lee(ruta, 281, &error);
    ASSERT_TRUE(leidos.has_value());
    EXPECT_EQ(*leidos, registros);

    // a file cut short: the last record comes blank-filled
    QFile::resize(ruta, 2 * 281 + 30);
    const auto cortos = RegistrosFijos::Lee(ruta, 281);
    ASSERT_TRUE(cortos.has_value());
    ASSERT_EQ(cortos->size(), 3);
    // The 30 remaining bytes still hold the whole 25-byte name field, so the name still reads.
    EXPECT_EQ(f.Separa(cortos->at(2))[0].trimmed(), "TxtFields2");
    EXPECT_EQ(cortos->at(2).size(), 281);

    EXPECT_FALSE(RegistrosFijos::Lee(dir.filePath("no.PRM"), 281, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    // A record length of zero is refused.
    EXPECT_FALSE(RegistrosFijos::Lee(ruta, 0).has_value());
    // A path under a folder that does not exist fails.
    EXPECT_FALSE(RegistrosFijos::Graba(dir.filePath("falta/x.PRM"), registros));
}

TEST(TextoAnsi, ArchivosDeTexto)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("BASES.TXT");
    const QString texto = QString::fromUtf8("línea Ñ,€\r\n");
    ASSERT_TRUE(TextoAnsi::GrabaArchivo(ruta, texto));
    // LeeBytes gives the raw file, showing each character stored as one byte.
    EXPECT_EQ(LeeBytes(ruta), QByteArray("l\xEDnea \xD1,\x80\r\n"));
    ASSERT_TRUE(TextoAnsi::AgregaArchivo(ruta, "otra\r\n"));
    // value_or turns a failed read into an empty text, which would fail the comparison.
    EXPECT_EQ(TextoAnsi::LeeArchivo(ruta).value_or(QString()), texto + "otra\r\n");
    // replaced whole, not appended
    ASSERT_TRUE(TextoAnsi::GrabaArchivo(ruta, "nuevo"));
    EXPECT_EQ(TextoAnsi::LeeArchivo(ruta).value_or(QString()), "nuevo");
    QString error;
    EXPECT_FALSE(TextoAnsi::LeeArchivo(dir.filePath("falta.txt"), &error).has_value());
    // The error message names the missing file.
    EXPECT_TRUE(error.contains("falta.txt"));
}

} // namespace
