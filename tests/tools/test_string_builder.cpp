/*
 * Tests for cStringBuilder check that its storage grows and shrinks in whole chunks of ChunkSize
 * characters, 8192 unless changed, and that what it holds can be read back whole. Insert and
 * Remove take 0-based positions, while Find takes and returns 1-based ones, with 0 meaning not
 * found. Bad positions raise ErrorSistema number 9 and a size too large raises number 6; either
 * way the text and capacity stay as they were. Each test builds its own builders, so no state
 * carries from one test to the next.
 */
#include "ErrorSistema.h"
#include "cStringBuilder.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// Builds n copies of c, which lets the tests fill a builder to an exact chunk boundary.
QString Repetido(QChar c, qsizetype n)
{
    return QString(n, c);
}

// Runs `op` expecting ErrorSistema `numero`.
void EsperaError(long numero, const std::function<void()> &op)
{
    // A normal return is reported as a failure, so every case passed here must throw; an exception
    // of another type is not caught and escapes to the test framework.
    try {
        op();
        ADD_FAILURE() << "no error raised";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.Numero, numero);
    }
}

TEST(cStringBuilder, NuevoVacioConChunkDe8192)
{
    // A fresh builder holds no storage: capacity is 0 until the first append.
    cStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    EXPECT_EQ(sb.toString(), QString());
}

TEST(cStringBuilder, CreceDeAChunksEnteros)
{
    cStringBuilder corto;
    corto.Append(u"abc");
    EXPECT_EQ(corto.Length(), 3);
    EXPECT_EQ(corto.Capacity(), 8192);

    cStringBuilder largo;
    largo.Append(Repetido(QLatin1Char('x'), 20000));
    // 20000 characters need three chunks, because 20000 / 8192 rounds up to 3, and 3 * 8192 =
    // 24576.
    EXPECT_EQ(largo.Capacity(), 24576); // three chunks hold 20000

    // Filling exactly to the capacity does not grow; one more character adds one chunk.
    cStringBuilder justo;
    justo.Append(Repetido(QLatin1Char('a'), 8192));
    EXPECT_EQ(justo.Capacity(), 8192);
    justo.Append(u"b");
    EXPECT_EQ(justo.Capacity(), 16384);
    EXPECT_EQ(justo.toString(), Repetido(QLatin1Char('a'), 8192) + QLatin1Char('b'));

    cStringBuilder chico;
    // With a step of 4, the five characters of "abcde" need two chunks (8); after the step is
    // kept, ten characters need three (12).
    chico.ChunkSize(4);
    chico.Append(u"abcde");
    EXPECT_EQ(chico.Capacity(), 8);
    chico.ChunkSize(0); // refused: the step stays
    chico.ChunkSize(-3);
    EXPECT_EQ(chico.ChunkSize(), 4);
    chico.Append(u"fghij");
    EXPECT_EQ(chico.Capacity(), 12);
    EXPECT_EQ(chico.toString(), QStringLiteral("abcdefghij"));
}

TEST(cStringBuilder, AppendNLYPorValor)
{
    cStringBuilder sb;
    // AppendNL adds "\r\n", so Length counts both characters: 1 + 2 = 3.
    sb.AppendNL(u"x");
    EXPECT_EQ(sb.toString(), QStringLiteral("x\r\n"));
    EXPECT_EQ(sb.Length(), 3);
    sb.AppendByVal(QStringLiteral("y"));
    sb.InsertByVal(0, QStringLiteral("<"));
    EXPECT_EQ(sb.toString(), QStringLiteral("<x\r\ny"));
}

TEST(cStringBuilder, InsertYRemove)
{
    struct Caso {
        const char *op;
        qsizetype a, b;
        const char *resultado; // nullptr: error 9 and "abc" untouched
    };
    // Insert accepts positions 0 through Length. Remove needs start + count <= Length, so (2,2)
    // fails on "abc" because 4 > 3, and negative values fail too.
    const Caso casos[] = {
        {"insert", 0, 0, "xabc"},   {"insert", 3, 0, "abcx"}, // at the end appends
        {"insert", 1, 0, "axbc"},   {"insert", 4, 0, nullptr}, {"insert", -1, 0, nullptr},
        {"remove", 1, 1, "ac"},     {"remove", 0, 3, ""},      {"remove", 3, 0, "abc"},
        {"remove", 2, 2, nullptr},  {"remove", 4, 0, nullptr}, {"remove", -1, 1, nullptr},
        {"remove", 1, -1, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.a) + "," + std::to_string(c.b));
        cStringBuilder sb;
        sb.Append(u"abc");
        auto op = [&] {
            if (std::string(c.op) == "insert")
                sb.Insert(c.a, u"x");
            else
                sb.Remove(c.a, c.b);
        };
        if (c.resultado) {
            op();
            EXPECT_EQ(sb.toString(), QString::fromUtf8(c.resultado));
        } else {
            EsperaError(9, op);
            EXPECT_EQ(sb.toString(), QStringLiteral("abc"));
            EXPECT_EQ(sb.Length(), 3);
        }
        // A refused operation must not grow or free storage either.
        EXPECT_EQ(sb.Capacity(), 8192);
    }
}

TEST(cStringBuilder, InsertGrandeCreceYConservaAmbosTextos)
{
    cStringBuilder sb;
    sb.Append(u"0123456789");
    const QString grande = Repetido(QLatin1Char('z'), 20000);
    sb.Insert(5, grande);
    // 10 + 20000 = 20010 characters still fit in three chunks.
    EXPECT_EQ(sb.Capacity(), 24576);
    EXPECT_EQ(sb.toString(), QStringLiteral("01234") + grande + QStringLiteral("56789"));
}

TEST(cStringBuilder, Buscar)
{
    struct Caso {
        const char *buscado;
        qsizetype desde;
        Qt::CaseSensitivity modo;
        qsizetype esperado;
    };
    // A start below 1 searches from the first character, and a start past the end gives 0. "a"
    // from 2 misses because the only "a" is at position 1.
    const Caso casos[] = {
        {"c", 1, Qt::CaseSensitive, 3},    {"bc", 0, Qt::CaseSensitive, 2}, {"c", 4, Qt::CaseSensitive, 0},
        {"bc", -5, Qt::CaseSensitive, 2},  {"B", 1, Qt::CaseSensitive, 0},  {"B", 1, Qt::CaseInsensitive, 2},
        {"abcd", 1, Qt::CaseSensitive, 0}, {"a", 2, Qt::CaseSensitive, 0},
    };
    cStringBuilder sb;
    sb.Append(u"abc");
    for (const Caso &c : casos)
        EXPECT_EQ(sb.Find(QString::fromUtf8(c.buscado), c.desde, c.modo), c.esperado)
            << c.buscado << " " << c.desde;

    // What was removed stays in the spare room but is never found.
    cStringBuilder quitado;
    quitado.Append(u"abc");
    quitado.Remove(1, 2);
    EXPECT_EQ(quitado.toString(), QStringLiteral("a"));
    EXPECT_EQ(quitado.Find(u"b", 1), 0);
    // Nor are the blanks that fill the room.
    EXPECT_EQ(quitado.Find(u" ", 1), 0);
}

TEST(cStringBuilder, ElTexto)
{
    cStringBuilder sb;
    sb.Append(u"abc");
    // TheString replaces the contents and sizes the storage to the chunks the new text needs: 9000
    // characters take two chunks (16384), and the empty text takes none.
    sb.TheString(u"xy");
    EXPECT_EQ(sb.toString(), QStringLiteral("xy"));
    EXPECT_EQ(sb.Capacity(), 8192);
    sb.TheString(Repetido(QLatin1Char('q'), 9000));
    EXPECT_EQ(sb.Capacity(), 16384);
    EXPECT_EQ(sb.Length(), 9000);
    sb.TheString(u"");
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.toString(), QString());

    cStringBuilder vacio;
    vacio.TheString(u"z");
    EXPECT_EQ(vacio.Capacity(), 8192);
    vacio.Clear();
    // Clear also releases all storage.
    EXPECT_EQ(vacio.Capacity(), 0);
    EXPECT_EQ(vacio.Length(), 0);
}

TEST(cStringBuilder, HeapMinimizeDejaALoSumoUnChunkLibre)
{
    cStringBuilder sb;
    sb.Append(Repetido(QLatin1Char('x'), 20000));
    sb.Remove(10, 19990);
    ASSERT_EQ(sb.Capacity(), 24576);
    sb.HeapMinimize();
    // Only 10 of the 20000 characters remain, so the three chunks are trimmed to one.
    EXPECT_EQ(sb.Capacity(), 8192);
    EXPECT_EQ(sb.toString(), Repetido(QLatin1Char('x'), 10));

    cStringBuilder lleno;
    lleno.Append(Repetido(QLatin1Char('y'), 8192));
    lleno.Append(Repetido(QLatin1Char('y'), 8192));
    lleno.Remove(8192, 8192);
    ASSERT_EQ(lleno.Capacity(), 16384);
    // 8192 characters in use and 16384 allocated leave exactly one free chunk, so nothing is
    // trimmed and the next Append needs no growth.
    lleno.HeapMinimize(); // one chunk of spare room is kept
    EXPECT_EQ(lleno.Capacity(), 16384);
    lleno.Append(u"z");
    EXPECT_EQ(lleno.Length(), 8193);
    EXPECT_EQ(lleno.Capacity(), 16384);
}

TEST(cStringBuilder, MasDeLoQueCabeEnSuContadorEsDesbordamiento)
{
    cStringBuilder sb;
    sb.Append(u"abc");
    const QString pieza(4, QLatin1Char('p'));
    // 3 + kCapacidadMaxima is more than the builder may hold, so Insert must raise error 6 and
    // leave "abc" and its single chunk unchanged.
    EsperaError(6, [&] { sb.Insert(0, QStringView(pieza.constData(), cStringBuilder::kCapacidadMaxima)); });
    EXPECT_EQ(sb.toString(), QStringLiteral("abc"));
    EXPECT_EQ(sb.Capacity(), 8192);
}

} // namespace
