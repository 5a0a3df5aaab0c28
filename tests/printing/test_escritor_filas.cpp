#include "ConexionDatos.h"
#include "FilaBuffer.h"
#include "Globales.h"
#include "LimitesSqlServer.h"
#include "RegistroSentencias.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace
{

class EscritorFilasTest : public ConBaseDePrueba
{
protected:
    // `filas` rows of `columnas` columns (two at least: the station and COLUMNA1, which numbers each row
    // in the order it was added); the statements sent for them.
    QStringList Escribe(int filas, int columnas)
    {
        RegistroSentencias::Escucha escucha;
        EscritorFilas escritor(gConexion);
        for (int i = 0; i < filas; ++i) {
            FilaBuffer f;
            f(QStringLiteral("USUARIO"), QStringLiteral("Caja|ana"));
            f(QStringLiteral("COLUMNA1"), QString::number(i).rightJustified(6, u'0'));
            for (int c = 3; c <= columnas; ++c)
                f(QStringLiteral("COLUMNA%1").arg(c - 1), QStringLiteral("v%1").arg(c));
            escritor.Agrega(
                f, [](const QString &error, const QString &, long) { ADD_FAILURE() << error.toStdString(); });
        }
        EXPECT_TRUE(escritor.Vacia());
        return escucha.textos();
    }

    QStringList Numeros()
    {
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT COLUMNA1 FROM AUX_MV_CPTE ORDER BY ID"), rs);
        QStringList n;
        for (; !rs.Eof(); rs.MoveNext())
            n << rs.Valor(0).toString();
        return n;
    }
};

// Rows go in as few statements as SQL Server's limits allow: as many values as one request may carry
// parameters, at most 1,000 rows; every row once, in the order it was added.
TEST_F(EscritorFilasTest, GruposTanGrandesComoLosLimitesPermiten)
{
    struct Caso {
        int filas, columnas;
        int porSentencia; // rows of each statement but the last
    } casos[] = {
        {1500, 14, ChequeoDialecto::kMaxParametros / 14}, // the parameters limit the group
        {2500, 2, 1000},                                  // the rows limit it
        {149, 14, 149},                                   // one statement
    };
    for (const Caso &c : casos) {
        ASSERT_TRUE(gConexion.Ejecutar(QStringLiteral("DELETE FROM AUX_MV_CPTE")));
        const QStringList sentencias = Escribe(c.filas, c.columnas);
        const int esperadas = (c.filas + c.porSentencia - 1) / c.porSentencia;
        ASSERT_EQ(sentencias.size(), esperadas) << c.filas << "x" << c.columnas;
        for (int i = 0; i < sentencias.size(); ++i) {
            const int marcas = int(sentencias[i].count(u'?'));
            EXPECT_LE(marcas, ChequeoDialecto::kMaxParametros) << i;
            EXPECT_EQ(marcas, c.columnas *
                                  (i + 1 < sentencias.size() ? c.porSentencia : c.filas - i * c.porSentencia))
                << i;
        }
        const QStringList numeros = Numeros();
        ASSERT_EQ(numeros.size(), c.filas);
        for (int i = 0; i < c.filas; ++i)
            ASSERT_EQ(numeros[i], QString::number(i).rightJustified(6, u'0')) << i;
    }
}

} // namespace
