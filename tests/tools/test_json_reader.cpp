#include "JsonReader.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

// The tree in one line: objects {key=value,...}, arrays [value,...], texts in double quotes, numbers as
// the decimal writes them, "empty" for no value.
QString Arbol(const JsonValue &v)
{
    switch (v.kind()) {
    case JsonValue::Kind::Empty:
        return QStringLiteral("empty");
    case JsonValue::Kind::Null:
        return QStringLiteral("null");
    case JsonValue::Kind::Boolean:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Kind::Number:
        return v.toNumber().ToString();
    case JsonValue::Kind::Text:
        return QLatin1Char('"') + v.toText() + QLatin1Char('"');
    case JsonValue::Kind::Object: {
        QStringList partes;
        for (const JsonObject::Member &m : v.object()->members())
            partes.append(m.key + QLatin1Char('=') + Arbol(m.value));
        return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    case JsonValue::Kind::Array: {
        QStringList partes;
        for (const JsonValue &e : v.array()->items())
            partes.append(Arbol(e));
        return QLatin1Char('[') + partes.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    }
    return QString();
}

struct Caso {
    const char16_t *texto;
    const char16_t *arbol;
    const char16_t *errores;
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.texto).toStdString();
}

class Lectura : public ::testing::TestWithParam<Caso>
{
};

TEST_P(Lectura, ArbolYErrores)
{
    const Caso &c = GetParam();
    const JsonValue v = ParseJson(QString::fromUtf16(c.texto));
    EXPECT_EQ(Arbol(v), QString::fromUtf16(c.arbol));
    EXPECT_EQ(ParseErrors(), QString::fromUtf16(c.errores));
}

// What the suite's scripts are written with, and what they may rely on.
INSTANTIATE_TEST_SUITE_P(
    Tolerante, Lectura,
    ::testing::Values(
        Caso{u"{}", u"{}", u""}, Caso{u"[]", u"[]", u""},
        Caso{u"  \r\n\t[1,2] trailing words", u"[1,2]", u""}, // what follows the outer bracket is ignored
        Caso{u"{a:1, 'b':'x', \"c\":true, d:false, e:null}", u"{a=1,b=\"x\",c=true,d=false,e=null}", u""},
        Caso{u"{'a':1 'b':2}", u"{a=1,b=2}", u""}, // no comma needed
        Caso{u"[1 2 'x']", u"[1,2,\"x\"]", u""},
        Caso{u"{'first name':1}", u"{firstname=1}", u""}, // blanks dropped even inside quotes
        Caso{u"{'a:b':1}", u"{a:b=1}", u""},              // a quoted colon belongs to the key
        Caso{u"{a:1,A:2}", u"{a=1,A=2}", u""},            // keys are case-sensitive
        Caso{u"{a\\b:1}", u"{a\\b=1}", u""},              // backslashes in keys stand as they are
        Caso{u"['x\\u00e9', 'it''s']", u"[\"xé\",\"it\",\"s\"]", u""},
        Caso{u"[\"it's\", 'say \"hi\"']", u"[\"it's\",\"say \"hi\"\"]", u""},
        Caso{u"['a\\qb']", u"[\"aqb\"]", u""}, // an unknown escape loses its backslash
        Caso{u"['\\\"\\\\\\/\\'\\b\\f\\n\\r\\t']", u"[\"\"\\/'\b\f\n\r\t\"]", u""},
        // The four characters after "\u" are passed over even when not all are hexadecimal digits.
        Caso{u"['\\u41zzb', '\\uFFFF', '\\u12xy']", u"[\"Ab\",\"\uFFFF\",\"\u0012\"]", u""},
        Caso{u"[1 /* one */, 2 // two\n]", u"[1,2]", u""}, Caso{u"[(1),(2)]", u"[1,2]", u""},
        Caso{u"[1 /* a **/ 2 */ 3]", u"[1,3]", u""}, // "**/" does not end a block comment
        Caso{u"[1 /* a *x/ 2]", u"[1,2]", u""},      // "*" then "/" later does
        Caso{u"[1 ** b */ 2]", u"[1,2]", u""},       // "**" opens one
        Caso{u"[1 // a/2\n]", u"[1,2]", u""},        // a lone "/" ends a line comment
        Caso{u"[1 / 2 * 3]", u"[1,2,3]", u""},       // lone "/" and "*" are passed over
        Caso{u"[1.5, -2.25e1, 0.10, +7, .5, 1E+2]", u"[1.5,-22.5,0.1,7,0.5,100]", u""},
        Caso{u"[79228162514264337593543950335]", u"[79228162514264337593543950335]", u""}));

// Faults in the text: the messages, and what was built up to them.
INSTANTIATE_TEST_SUITE_P(
    Errores, Lectura,
    ::testing::Values(
        Caso{u"", u"empty", u"Invalid JSON"}, Caso{u"   ", u"empty", u"Invalid JSON"},
        Caso{u"12", u"empty", u"Invalid JSON"}, Caso{u"'x'", u"empty", u"Invalid JSON"},
        Caso{u"[1,]", u"[1]", u"No coinciden los tipos: ]\r\n"},
        Caso{u"{'a':1,}", u"{a=1,}=empty}", u"Missing '}': {'a':1,}\r\n"},
        Caso{u"{'a':1,'a':2}", u"{a=1}",
             u"Esta clave ya está asociada a un elemento de esta colección: a\r\n"},
        Caso{u"[12", u"[empty]", u"Missing ']': [12\r\n"}, // a number cut off by the end is no value
        Caso{u"['abc", u"[\"abc\"]", u"Missing ']': ['abc\r\n"},
        Caso{u"[1, 2, 3, 4, 5, 6, 7, 8, 9", u"[1,2,3,4,5,6,7,8,empty]",
             u"Missing ']':  3, 4, 5, 6, 7, 8, 9\r\n"},
        Caso{u"{'a':nul}", u"{a=empty,nul}=empty}",
             u"Invalid null value at position 6 : nul}\r\nMissing '}': {'a':nul}\r\n"},
        Caso{u"[True]", u"[]", u"No coinciden los tipos: True]\r\n"},
        Caso{u"{a:1-2}", u"{}", u"No coinciden los tipos: a\r\n"},
        Caso{u"[1e40]", u"[]", u"Desbordamiento: ]\r\n"},
        Caso{u"[79228162514264337593543950336]", u"[]", u"Desbordamiento: ]\r\n"},
        Caso{u"{\"a\" b:1}", u"{}", u"Invalid Key at position 6 : a\r\nNo coinciden los tipos: a\r\n"},
        // The inner list stops before its "]", which then closes the outer one.
        Caso{u"[[1,]2]", u"[[1]]", u"No coinciden los tipos: ]2]\r\n"},
        // A literal that is not true, false or null ends its list instead of being read forever.
        Caso{u"[tru]", u"[false]", u"Invalid Boolean at position 2 : tru]\r\n"},
        Caso{u"[t]", u"[false]", u"Invalid Boolean at position 2 : t]\r\n"},
        Caso{u"[1, fals, 2]", u"[1,false]", u"Invalid Boolean at position 5 : fals, 2]\r\n"},
        Caso{u"[nul]", u"[empty]", u"Invalid null value at position 2 : nul]\r\n"},
        Caso{u"{a:tru}", u"{a=false,tru}=empty}",
             u"Invalid Boolean at position 4 : tru}\r\nMissing '}': {a:tru}\r\n"}));

TEST(LecturaJson, NumerosConPuntoEnCualquierConfiguracionRegional)
{
    // The tests run under es-AR, whose decimal separator is the comma.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    const JsonValue v = ParseJson(QStringLiteral("[1.5, 1,5]"));
    EXPECT_EQ(Arbol(v), QStringLiteral("[1.5,1,5]"));
    EXPECT_EQ(v.array()->at(1).toNumber(), Decimal::Parse(u"1.5").value());
}

TEST(LecturaJson, ErroresDeLaLlamadaAnteriorSeBorran)
{
    ParseJson(QStringLiteral("[1,]"));
    ASSERT_FALSE(ParseErrors().isEmpty());
    ParseJson(QStringLiteral("[1]"));
    EXPECT_EQ(ParseErrors(), QString());
}

TEST(LecturaJson, ObjetoGrandeEncuentraSusClaves)
{
    QString texto = QStringLiteral("{");
    for (int i = 0; i < 2000; ++i)
        texto += QStringLiteral("k%1:%1,").arg(i);
    texto += QStringLiteral("k7:0}");
    const JsonValue v = ParseJson(texto);
    EXPECT_EQ(ParseErrors(),
              QStringLiteral("Esta clave ya está asociada a un elemento de esta colección: k7\r\n"));
    const JsonObject *o = v.object();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->count(), 2000);
    EXPECT_EQ(o->value(QStringLiteral("k1999")).toNumber().ToString(), QStringLiteral("1999"));
    EXPECT_EQ(o->keys().at(3), QStringLiteral("k3"));
    EXPECT_TRUE(o->value(QStringLiteral("K1")).isEmpty());
}

class Anidamiento : public ::testing::TestWithParam<int>
{
};

// Up to the limit the nesting reads whole; one more level stops with a message instead of using up the
// stack, and so does a text of nothing but opening brackets.
TEST_P(Anidamiento, LimiteDeNiveles)
{
    const int niveles = GetParam();
    for (const char *abre : {"[", "{a:"}) {
        const QString apertura = QString::fromLatin1(abre);
        const QString cierre = apertura == QLatin1String("[") ? QStringLiteral("]") : QStringLiteral("}");
        const QString texto = apertura.repeated(niveles) + QStringLiteral("1") + cierre.repeated(niveles);
        const JsonValue v = ParseJson(texto);
        ASSERT_TRUE(v.isArray() || v.isObject());
        if (niveles <= kJsonProfundidadMaxima) {
            EXPECT_EQ(ParseErrors(), QString()) << abre;
        } else {
            const qsizetype posicion = qsizetype(apertura.size()) * kJsonProfundidadMaxima + 1;
            EXPECT_EQ(ParseErrors(), QStringLiteral("Demasiados niveles anidados en la posición %1 : %2\r\n")
                                         .arg(posicion)
                                         .arg(texto.mid(posicion - 1, 20)))
                << abre;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Niveles, Anidamiento,
                         ::testing::Values(kJsonProfundidadMaxima, kJsonProfundidadMaxima + 1, 100000));

TEST(LecturaJson, TextoLlenoDeFallasDaUnMensajeAcotado)
{
    // Each bad literal is one message quoting the rest of the text; a large text full of them keeps the
    // first hundred messages, each quoting at most a hundred characters, and counts the others.
    QString texto = QStringLiteral("{");
    for (int i = 0; i < 150; ++i)
        texto += QStringLiteral("k%1:t,").arg(i);
    texto.chop(1);
    texto += QLatin1Char('}');
    ParseJson(texto);
    const QStringList lineas = ParseErrors().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 101);
    EXPECT_EQ(lineas.first(), QStringLiteral("Invalid Boolean at position 5 : ") + texto.mid(4, 100));
    EXPECT_EQ(lineas.last(), QStringLiteral("(51 mensajes más)"));

    QString enorme = QStringLiteral("{");
    for (int i = 0; i < 200000; ++i)
        enorme += QStringLiteral("k%1:t ").arg(i);
    ParseJson(enorme);
    EXPECT_LT(ParseErrors().size(), 20000);
}

} // namespace

namespace
{

// The object looks keys up through its list while small and through its index once large: both ways
// must answer alike, before and after the index is built.
TEST(ObjetoJson, ClavesConYSinIndice)
{
    for (int miembros : {3, 16, 17, 40}) {
        JsonObject o;
        for (int i = 0; i < miembros; ++i)
            ASSERT_TRUE(o.add(QStringLiteral("c%1").arg(i), JsonValue::FromNumber(Decimal::FromInt(i))));
        for (int i = 0; i < miembros; ++i) {
            EXPECT_FALSE(o.add(QStringLiteral("c%1").arg(i), JsonValue())) << miembros << " " << i;
            EXPECT_TRUE(o.contains(QStringLiteral("c%1").arg(i)));
            EXPECT_EQ(o.value(QStringLiteral("c%1").arg(i)).toNumber(), Decimal::FromInt(i));
        }
        EXPECT_FALSE(o.contains(QStringLiteral("C0")));
        o.set(QStringLiteral("c0"), JsonValue::FromText(QStringLiteral("nuevo")));
        o.set(QStringLiteral("otra"), JsonValue::Null());
        EXPECT_EQ(o.count(), miembros + 1);
        EXPECT_EQ(o.value(QStringLiteral("c0")).toText(), QStringLiteral("nuevo"));
        EXPECT_TRUE(o.value(QStringLiteral("otra")).isNull());
        EXPECT_EQ(o.keys().first(), QStringLiteral("c0"));
        EXPECT_EQ(o.keys().last(), QStringLiteral("otra"));
    }
}

} // namespace
