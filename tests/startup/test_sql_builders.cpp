#include "SqlBuilders.h"

#include "ConexionDatos.h"
#include "Dialogos.h"
#include "EntornoServicios.h"
#include "Globales.h"

#include <gtest/gtest.h>

namespace {

TEST(AgregaCampoValor, ConservaLosApostrofesYEscribeNull)
{
    const QString nombre = QStringLiteral("O'Brien");
    AgregaCampoValor(QStringLiteral("Nombre"), nombre, QStringLiteral("'"), true);
    AgregaCampoValor(QStringLiteral("Baja"), QStringLiteral("nUlL"), QStringLiteral("'"), false);
    AgregaCampoValor(QStringLiteral("Importe"), QStringLiteral("12.5"), QStringLiteral("@"), false);
    EXPECT_EQ(nombre, QStringLiteral("O'Brien"));
    ASSERT_EQ(gCamposValores.size(), 3);
    EXPECT_EQ(gCamposValores[0].Campo, QStringLiteral("Nombre"));
    EXPECT_EQ(gCamposValores[0].Valor, QStringLiteral("'O''Brien'"));
    EXPECT_EQ(gCamposValores[1].Valor, QStringLiteral("Null"));
    EXPECT_EQ(gCamposValores[2].Valor, QStringLiteral("12.5"));

    // A new statement starts the list again.
    AgregaCampoValor(QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("'"), true);
    EXPECT_EQ(gCamposValores.size(), 1);
}

TEST(ArmaSentenciaSQL, InsertYUpdate)
{
    QStringList sentencias{QString()};
    AgregaCampoValor(QStringLiteral("Codigo"), QStringLiteral("A1"), QStringLiteral("'"), true);
    AgregaCampoValor(QStringLiteral("Nombre"), QStringLiteral("Ana"), QStringLiteral("'"), false);
    ArmaSentenciaSQL(gCamposValores, sentencias, QStringLiteral("MA_CONTACTOS"), false, QString());
    ASSERT_EQ(sentencias.size(), 2);
    EXPECT_EQ(sentencias[1], QStringLiteral("INSERT INTO MA_CONTACTOS (Codigo,Nombre) VALUES ('A1','Ana')"));
    // The pairs are reset to one empty pair.
    ASSERT_EQ(gCamposValores.size(), 1);
    EXPECT_TRUE(gCamposValores[0].Campo.isEmpty());

    struct Caso
    {
        const char *condicion;
        const char *sentencia;
        const char *condicionDespues;
    } casos[] = {
        {"Codigo = 'A1'", "UPDATE T SET Nombre = 'Ana',Edad = 3  WHERE Codigo = 'A1'", " WHERE Codigo = 'A1'"},
        {" where Codigo = 'A1'", "UPDATE T SET Nombre = 'Ana',Edad = 3  where Codigo = 'A1'", " where Codigo = 'A1'"},
        {"", "UPDATE T SET Nombre = 'Ana',Edad = 3  WHERE ", " WHERE "},
    };
    for (const Caso &c : casos) {
        QStringList lista;
        AgregaCampoValor(QStringLiteral("Nombre"), QStringLiteral("Ana"), QStringLiteral("'"), true);
        AgregaCampoValor(QStringLiteral("Edad"), QStringLiteral("3"), QStringLiteral("@"), false);
        QString condicion = QString::fromUtf8(c.condicion);
        ArmaSentenciaSQL(gCamposValores, lista, QStringLiteral("T"), true, condicion, true);
        EXPECT_EQ(lista.value(0).toStdString(), c.sentencia);
        EXPECT_EQ(condicion, QString::fromUtf8(c.condicionDespues));
        // keep-pairs: the list is still there
        EXPECT_EQ(gCamposValores.size(), 2);
        EXPECT_EQ(gCamposValores[0].Campo, QStringLiteral("Nombre"));
    }
}

TEST(ArmaCamposValores, AgregaYLimpia)
{
    AgregaCampoValor(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("@"), true);
    AgregaCampoValor(QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("'"), false);
    QString sql = QStringLiteral(" INSERT INTO T ");
    ArmaCamposValores(sql, gCamposValores, true);
    EXPECT_EQ(sql, QStringLiteral(" INSERT INTO T (a,b) VALUES (1,'x')"));
    EXPECT_TRUE(gCamposValores.isEmpty());
}

TEST(ArmaCondicionLista, Terminos)
{
    const QString campo = QStringLiteral(" {V_MV_Cpte.tc}");
    struct Caso
    {
        QStringList valores;
        bool nulos;
        bool soloNoVacios;
        const char *resultado;
    } casos[] = {
        {{"1", "2", ""}, false, true, " {V_MV_Cpte.tc} = '1' OR  {V_MV_Cpte.tc} = '2'"},
        // the first term is always written
        {{"", "2", ""}, false, true, " {V_MV_Cpte.tc} = '' OR  {V_MV_Cpte.tc} = '2'"},
        {{"1", " ", ""}, false, false, " {V_MV_Cpte.tc} = '1' OR  {V_MV_Cpte.tc} = ' ' OR  {V_MV_Cpte.tc} = ''"},
        {{"1"}, true, true, " {V_MV_Cpte.tc} = '1' OR  {V_MV_Cpte.tc} is null "},
        // the quote mark inside a value is doubled
        {{"O'B", ""}, false, true, " {V_MV_Cpte.tc} = 'O''B'"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ArmaCondicionLista(campo, QStringLiteral(" = "), c.valores, QStringLiteral(" OR "),
                                     QStringLiteral("'"), c.nulos, c.soloNoVacios)
                      .toStdString(),
                  c.resultado);
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral("x"), QStringLiteral("="), {QStringLiteral("5")}, QStringLiteral(" OR "),
                                 QString(), false, true),
              QStringLiteral("x=5"));
}

TEST(ArmaCondicionLista, UnaListaVaciaNoDejaPasarTodo)
{
    EXPECT_THROW(ArmaCondicionLista(QStringLiteral("f"), QStringLiteral(" = "), {}, QStringLiteral(" OR "),
                                    QStringLiteral("'"), false, true),
                 ErrorSistema);
}

TEST(AdaptaSQLMotor, SoloEnOracle)
{
    const QString sqlServer = QStringLiteral("DRIVER={FreeTDS};Server=s;Database=d;");
    const QString oracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=x;");
    const QString top = QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ");
    EXPECT_EQ(AdaptaSQLMotor(top, sqlServer), top);
    EXPECT_EQ(AdaptaSQLMotor(QStringLiteral("len"), sqlServer), QStringLiteral("len"));
    EXPECT_EQ(AdaptaSQLMotor(top, oracle),
              QStringLiteral("Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 "));
    EXPECT_EQ(AdaptaSQLMotor(QStringLiteral("len"), oracle), QStringLiteral("LENGTH"));
    EXPECT_EQ(AdaptaSQLMotor(QStringLiteral("substring"), oracle), QStringLiteral("substring"));
    EXPECT_EQ(AdaptaSQLMotor(QStringLiteral("select a from b"), oracle), QStringLiteral("select a from b"));
    EXPECT_THROW(AdaptaSQLMotor(QStringLiteral("select top 5 a from b"), oracle), ErrorSistema);
}

} // namespace
