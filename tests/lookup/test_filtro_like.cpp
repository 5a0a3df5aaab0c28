// The list window's filter on a real database, on the embedded engine and through the SQLite ODBC
// driver: what the operator types is looked for as it stands. "%" and "_" are LIKE's wildcards on every
// engine, and "[" opens a class of characters on SQL Server alone; typed, all of them are characters.

#include "ConexionDatos.h"
#include "ConsultaSentencias.h"
#include "Globales.h"
#include "TestDatabase.h"
#include "TrazaOdbc.h"

#include <gtest/gtest.h>

namespace
{

const QString kChoferes = QStringLiteral("SELECT CODIGO, NOMBRE FROM MA_CHOFERES ORDER BY CODIGO");

class FiltroLike : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        const char *nombres[] = {"100% NOVILLO", "100 KG NOVILLO", "CAJA_1",     "CAJA11",
                                 "[A] LOTE",     "A LOTE",         "B] FIN",     "B FIN",
                                 "RUTA\\NORTE",  "RUTA NORTE",     "50%_[X]\\Y", "O'BRIEN"};
        int codigo = 0;
        for (const char *n : nombres)
            ASSERT_TRUE(gConexion.Ejecutar(
                QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES (?, ?)"), nullptr,
                {QStringLiteral("%1").arg(++codigo, 4, 10, QLatin1Char('0')), QString::fromUtf8(n)}));
    }
    void TearDown() override { odbc.Desconectar(); }

    // The names the window's filter of `texto` finds on the connection.
    static QStringList Encontrados(ConexionDatos &cx, const QString &texto, bool usaLike)
    {
        const FiltroLista f = ArmaFiltroLista(kChoferes, QStringLiteral("NOMBRE"), texto, usaLike);
        const ConsultaFiltrada c = AplicaFiltros(kChoferes, {f.Condicion});
        Recordset rs;
        cx.AbrirRecordset(c.Sentencia, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, c.Parametros);
        QStringList nombres;
        for (; !rs.Eof(); rs.MoveNext())
            nombres << rs.Valor(QStringLiteral("NOMBRE")).toString();
        return nombres;
    }

    ConexionDatos odbc{QStringLiteral("odbc")};
};

TEST_F(FiltroLike, LoEscritoSeBuscaTalCualEnCadaMotor)
{
    odbc.setBaseDatos(QStringLiteral("PRUEBA"));
    ASSERT_TRUE(odbc.ConectarBase(false, 3, TrazaOdbc::Conexion(base.archivoPrincipal())));
    const struct {
        const char *texto;
        bool usaLike;        // LIKE search: the words anywhere, in order; otherwise the name begins so
        QStringList nombres; // in code order
    } casos[] = {
        {"100%", false, {"100% NOVILLO"}},
        {"CAJA_", false, {"CAJA_1"}},
        {"[A]", false, {"[A] LOTE"}},
        {"B]", false, {"B] FIN"}},
        {"RUTA\\", false, {"RUTA\\NORTE"}},
        {"50%_[X]\\", false, {"50%_[X]\\Y"}},
        {"O'B", false, {"O'BRIEN"}},
        // "*" is the window's own wildcard
        {"*LOTE", false, {"[A] LOTE", "A LOTE"}},
        {"CAJA*1", false, {"CAJA_1", "CAJA11"}},
        {"0% nov", true, {"100% NOVILLO"}},
        {"] fin", true, {"B] FIN"}},
        {"[a] lote", true, {"[A] LOTE"}},
        {"a_1", true, {"CAJA_1"}},
        {"lote", true, {"[A] LOTE", "A LOTE"}},
    };
    for (ConexionDatos *cx : {&gConexion, &odbc})
        for (const auto &c : casos)
            EXPECT_EQ(Encontrados(*cx, QString::fromUtf8(c.texto), c.usaLike), c.nombres)
                << (cx == &odbc ? "odbc: " : "sqlite: ") << c.texto;
}

} // namespace
