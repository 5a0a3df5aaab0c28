#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "cJSONScript.h"

#include <gtest/gtest.h>

namespace
{

// Scripted dialogs that also keep what each input box asked.
class Operador : public ScopedScriptedDialogs
{
public:
    struct Pedido {
        QString prompt, title, initial;
    };
    std::vector<Pedido> pedidos;

    QString inputBox(const QString &prompt, const QString &title, const QString &initial,
                     bool *accepted) override
    {
        pedidos.push_back({prompt, title, initial});
        return ScopedScriptedDialogs::inputBox(prompt, title, initial, accepted);
    }
};

struct Caso {
    const char16_t *guion;
    const char16_t *salida;
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.guion).toStdString();
}

class Guion : public ::testing::TestWithParam<Caso>
{
};

TEST_P(Guion, Salida)
{
    Operador operador;
    cJSONScript script;
    EXPECT_EQ(script.Eval(QString::fromUtf16(GetParam().guion)), QString::fromUtf16(GetParam().salida));
    EXPECT_TRUE(operador.shown.empty()) << operador.lastText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Comandos, Guion,
    ::testing::Values(
        Caso{u"[]", u""}, Caso{u"['Hello ', null]", u"Hello null"},
        Caso{u"[{'set':{'name':'x','value':'5'}},{'get':{'name':'x'}}]", u"5"},
        Caso{u"[{'get':{'name':'y','default':'none'}}]", u"none"}, Caso{u"[{'get':{'name':'y'}}]", u""},
        Caso{u"[{'set':{'name':'x','value':''}},{'get':{'name':'x','default':'d'}}]", u"d"},
        Caso{u"[{'set':{'name':'x','value':'1'}},{'set':{'name':'x','value':'2'}},{'get':{'name':'x'}}]",
             u"2"},
        // The value is run; the name is taken as it stands.
        Caso{u"[{'set':{'name':'x','value':[{'return':'a'},'b']}},{'get':{'name':'X'}},{'get':{'name':'x'}}]",
             u"ab"},
        Caso{u"[{'if':{'value1':'Abc','value2':'abc','type':'EQ','true':'same','false':'diff'}}]", u"same"},
        Caso{u"[{'if':{'value1':'10','value2':'9','type':'gt','true':'mayor','false':'menor'}}]", u"menor"},
        Caso{u"[{'if':{'value1':'b','value2':'a','type':'gt','true':'mayor','false':'menor'}}]", u"mayor"},
        Caso{u"[{'if':{'value1':'Z','value2':'a','type':'lt','true':'antes','false':'despues'}}]", u"antes"},
        Caso{u"[{'if':{'value1':'a','value2':'a','type':'gte','true':'s'}},"
             u"{'if':{'value1':'a','value2':'a','type':'lte','true':'i'}}]",
             u"si"},
        Caso{u"[{'if':{'value1':'a','value2':'b','type':'eq','true':'s'}}]", u""}, // no "false": nothing
        Caso{u"[{'if':{'value1':'a','value2':'a','type':'ne','true':'s','false':'n'}}]", u"n"},
        Caso{u"[{'switch':{'case':'B','default':'?','items':[{'case':'a','return':'1'},{'case':'b','return':'"
             u"2'}]}}]",
             u"2"},
        Caso{u"[{'switch':{'case':'c','default':'?','items':[{'case':'a','return':'1'},{'case':'b','return':'"
             u"2'}]}}]",
             u"?"},
        Caso{u"[{'switch':{'case':'1','items':[{'case':1,'return':[{'return':'uno'}]}]}}]", u"uno"},
        Caso{u"[{'switch':{'case':'x','default':'?'}}]", u"?"}, // no items: the default
        Caso{u"[{'print':{'a':'x','b':'y'}}]", u"<%PRINT(x,y)%>"},
        Caso{u"[{'print':'hello'}]", u"<%PRINT(hello)%>"}, Caso{u"[{'Print':[]}]", u"<%PRINT()%>"},
        Caso{u"[{'print':{'a':'x'},'show':'y'}]", u"<%PRINT(x)%><%SHOW(y)%>"},
        // Arguments are taken as they stand, not run.
        Caso{u"[{'print':{'a':{'return':'x'},'b':1.50,'c':true,'d':null}}]", u"<%PRINT(,1.5,true,null)%>"},
        Caso{u"[{'return':'abc'}]", u"abc"}, Caso{u"[['a', true, 15]]", u"atrue15"},
        Caso{u"[[1.5, -0.25, false, null]]", u"1.5-0.25falsenull"}, // "." whatever the regional settings
        Caso{u"[{'RETURN':'a','Return':'b'}]", u"ab"},              // command names in any case
        Caso{u"[1.5, true]", u"1.5true"},
        Caso{u"{'print':'x','return':'y'}", u"<%PRINT(x)%>y"})); // a lone object is the only command object

TEST(cJSONScript, AnidamientoHasta40Niveles)
{
    const QString dentro40 = QStringLiteral("[") + QStringLiteral("[").repeated(40) + QStringLiteral("'x'") +
                             QStringLiteral("]").repeated(40) + QStringLiteral(",'y']");
    const QString dentro41 = QStringLiteral("[") + QStringLiteral("[").repeated(41) + QStringLiteral("'x'") +
                             QStringLiteral("]").repeated(41) + QStringLiteral(",'y']");
    cJSONScript script;
    EXPECT_EQ(script.Eval(dentro40), QStringLiteral("xy"));
    // The rest of the script still runs, and the counter is back where it was.
    EXPECT_EQ(script.Eval(dentro41), QStringLiteral("ERROR: Nesting level exceeded.y"));
    EXPECT_EQ(script.Eval(dentro40), QStringLiteral("xy"));

    // Command objects count as levels too: the values of the 41st nested "if" are no longer run.
    const QString si =
        QStringLiteral("{'return':'-','if':{'value1':'a','value2':'a','type':'eq','true':%1}}");
    QString anidado = QStringLiteral("'z'");
    for (int i = 0; i < 40; ++i)
        anidado = si.arg(anidado);
    EXPECT_EQ(script.Eval(QStringLiteral("[%1]").arg(anidado)),
              QStringLiteral("-").repeated(40) + QLatin1Char('z'));
    EXPECT_EQ(script.Eval(QStringLiteral("[%1]").arg(si.arg(anidado))),
              QStringLiteral("-").repeated(41) + QStringLiteral("ERROR: Nesting level exceeded."));
}

TEST(cJSONScript, AlertMuestraMensajeYTitulo)
{
    Operador operador;
    cJSONScript script;
    const QString salida = script.Eval(QStringLiteral(
        "['a', {'alert':{'title':'Aviso','message':[{'get':{'name':'n','default':'Hola'}},' ',1.5]}}, 'b']"));
    EXPECT_EQ(salida, QStringLiteral("ab"));
    ASSERT_EQ(operador.shown.size(), 1u);
    EXPECT_EQ(operador.shown[0].text, QStringLiteral("Hola 1.5"));
    EXPECT_EQ(operador.shown[0].title, QStringLiteral("Aviso"));
    EXPECT_EQ(operador.shown[0].buttons, Botones::OK + Botones::IconoInformacion);

    // A text instead of a command object leaves every member empty: an empty notice.
    EXPECT_EQ(script.Eval(QStringLiteral("[{'alert':'texto'}]")), QString());
    ASSERT_EQ(operador.shown.size(), 2u);
    EXPECT_EQ(operador.shown[1].text, QString());
}

TEST(cJSONScript, InputDevuelveLoEscritoOVacioAlCancelar)
{
    Operador operador;
    operador.inputs.push_back(QStringLiteral("Pérez"));
    cJSONScript script;
    const QString guion = QStringLiteral(
        "[{'set':{'name':'cliente','value':{'input':{'prompt':'Nombre:','title':'Cliente','default':'x'}}}},"
        "'<',{'get':{'name':'cliente','default':'anónimo'}},'>']");
    EXPECT_EQ(script.Eval(guion), QStringLiteral("<Pérez>"));
    // Cancelled: the empty text, so "get" falls back to its default.
    EXPECT_EQ(script.Eval(guion), QStringLiteral("<anónimo>"));
    ASSERT_EQ(operador.pedidos.size(), 2u);
    EXPECT_EQ(operador.pedidos[0].prompt, QStringLiteral("Nombre:"));
    EXPECT_EQ(operador.pedidos[0].title, QStringLiteral("Cliente"));
    EXPECT_EQ(operador.pedidos[0].initial, QStringLiteral("x"));
    EXPECT_TRUE(operador.shown.empty());
}

TEST(cJSONScript, VariablesPorInstancia)
{
    cJSONScript una;
    EXPECT_EQ(una.Eval(QStringLiteral("[{'set':{'name':'v','value':'1'}}]")), QString());
    EXPECT_EQ(una.Eval(QStringLiteral("[{'get':{'name':'v'}}]")), QStringLiteral("1"));
    cJSONScript otra;
    EXPECT_EQ(otra.Eval(QStringLiteral("[{'get':{'name':'v'}}]")), QString());
}

TEST(cJSONScript, GuionConErroresNoSeEjecuta)
{
    struct Caso {
        const char *guion;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"x", "Invalid JSON"},
        {"[{'set':{'name':'v','value':'1'}}, 1,]", "No coinciden los tipos: ]\r\n"},
        {"[{'alert':{'message':'hola'}}, tru]", "Invalid Boolean at position 32 : tru]\r\n"},
    };
    for (const Caso &c : casos) {
        Operador operador;
        cJSONScript script;
        EXPECT_EQ(script.Eval(QString::fromUtf8(c.guion)), QString()) << c.guion;
        ASSERT_EQ(operador.shown.size(), 1u) << c.guion;
        EXPECT_EQ(operador.shown[0].text, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(operador.shown[0].title, QStringLiteral("Parser Error"));
        EXPECT_EQ(operador.shown[0].buttons, Botones::OK + Botones::IconoExclamacion);
        // Nothing of it ran: the variable was not set.
        EXPECT_EQ(script.Eval(QStringLiteral("[{'get':{'name':'v'}}]")), QString());
    }
}

// A script that doubles a variable again and again stops once the text passes its limit: the operator
// is told why, the output is empty, and the variable keeps its last value within the limit.
TEST(cJSONScript, VariableQueSeDuplicaSeDetiene)
{
    QString guion = QStringLiteral("[{'set':{'name':'x','value':'abcdefgh'}}");
    for (int i = 0; i < 30; ++i)
        guion += QStringLiteral(",{'set':{'name':'x','value':[{'get':{'name':'x'}},{'get':{'name':'x'}}]}}");
    guion += QStringLiteral(",{'get':{'name':'x'}},'fin']");
    ASSERT_LT(guion.size(), 2500); // about 2 kB
    Operador operador;
    cJSONScript script;
    EXPECT_EQ(script.Eval(guion), QString());
    ASSERT_EQ(operador.shown.size(), 1u);
    EXPECT_EQ(operador.shown[0].text, QStringLiteral("El guion se detuvo: el texto que arma pasa de 16 MB."));
    EXPECT_EQ(operador.shown[0].title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(operador.shown[0].buttons, Botones::OK + Botones::IconoExclamacion);
    EXPECT_EQ(script.UltimoError(), operador.shown[0].text);
    // 8 characters doubled 20 times (8 M characters, 16 MB) is the last value that fits.
    EXPECT_EQ(script.Eval(QStringLiteral("[{'get':{'name':'x'}}]")).size(), 8 << 20);
    EXPECT_TRUE(script.UltimoError().isEmpty());
}

// Texts evaluated and thrown away still cost their copies: a run that keeps comparing a large variable
// stops at the limit of all the text it may put together.
TEST(cJSONScript, TrabajoTotalAcotado)
{
    QString guion = QStringLiteral("[{'set':{'name':'x','value':'abcdefgh'}}");
    for (int i = 0; i < 19; ++i) // 4 M characters
        guion += QStringLiteral(",{'set':{'name':'x','value':[{'get':{'name':'x'}},{'get':{'name':'x'}}]}}");
    for (int i = 0; i < 40; ++i)
        guion += QStringLiteral(",{'if':{'value1':{'get':{'name':'x'}},'value2':'y','type':'eq','true':'s',"
                                "'false':'n'}}");
    guion += u']';
    Operador operador;
    cJSONScript script;
    EXPECT_EQ(script.Eval(guion), QString());
    ASSERT_EQ(operador.shown.size(), 1u);
    EXPECT_EQ(operador.shown[0].text,
              QStringLiteral("El guion se detuvo: arma más de 128 MB de texto en total."));
}

// Within the limits a large output comes out whole.
TEST(cJSONScript, SalidaGrandeDentroDelLimite)
{
    QString guion = QStringLiteral("[{'set':{'name':'x','value':'abcdefgh'}}");
    for (int i = 0; i < 17; ++i) // 1 M characters
        guion += QStringLiteral(",{'set':{'name':'x','value':[{'get':{'name':'x'}},{'get':{'name':'x'}}]}}");
    for (int i = 0; i < 7; ++i)
        guion += QStringLiteral(",{'get':{'name':'x'}}");
    guion += u']';
    Operador operador;
    cJSONScript script;
    const QString salida = script.Eval(guion);
    EXPECT_EQ(salida.size(), 7 * (8 << 17));
    EXPECT_TRUE(salida.startsWith(QStringLiteral("abcdefghabcdefgh")));
    EXPECT_TRUE(operador.shown.empty());
}

} // namespace
