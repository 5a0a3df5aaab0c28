// The one transaction helper, on the embedded engine and through the SQLite ODBC driver: one unit at a
// time on a connection, undone whole after a failure, and no transaction statement from anyone else.

#include "ConexionDatos.h"
#include "Globales.h"
#include "LimiteArchivo.h"
#include "ModoDialecto.h"
#include "RegistroSentencias.h"
#include "TestDatabase.h"
#include "Transaccion.h"
#include "TrazaOdbc.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using ReglasSqlServer::Modo;

const QString kAlta = QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES (?, ?)");

class Transacciones : public ConBaseDePrueba
{
protected:
    // The engines a unit runs on: the embedded file, and the same file through the ODBC driver.
    std::vector<std::pair<const char *, ConexionDatos *>> Motores()
    {
        std::vector<std::pair<const char *, ConexionDatos *>> motores{{"sqlite", &gConexion}};
        odbc = std::make_unique<ConexionDatos>(QStringLiteral("odbc"));
        odbc->setBaseDatos(QStringLiteral("PRUEBA"));
        const QString cadena = TrazaOdbc::Conexion(base.archivoPrincipal());
        if (!odbc->ConectarBase(false, 3, cadena)) {
            ADD_FAILURE() << "no se abrió la conexión ODBC";
            return motores;
        }
        motores.emplace_back("odbc", odbc.get());
        return motores;
    }

    int Choferes(ConexionDatos &cx)
    {
        Recordset rs;
        cx.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM MA_CHOFERES"), rs);
        return rs.Valor(0).toInt();
    }

    void TearDown() override
    {
        if (odbc)
            odbc->Desconectar();
    }

    std::unique_ptr<ConexionDatos> odbc;
};

// A unit begun inside another is refused, however it is asked for; the outer unit is untouched and
// still commits all of its work. On SQL Server the inner one would have nested: its ROLLBACK would
// have undone the outer work too.
TEST_F(Transacciones, UnaDentroDeOtraSeRechaza)
{
    ModoDialecto estricto(Modo::Estricto);
    RegistroSentencias::SinRegistro sinRegistro;
    struct Interna {
        const char *nombre;
        std::function<bool(ConexionDatos &)> inicia;
        const char *motivo; // what the refusal names
    };
    const Interna internas[] = {
        {"otra_unidad",
         [](ConexionDatos &cx) {
             Transaccion interna(cx);
             return interna.Iniciada();
         },
         "Ya hay una transacción abierta"},
        {"begin_propio", [](ConexionDatos &cx) { return cx.Ejecutar(QStringLiteral("BEGIN TRANSACTION")); },
         "por su cuenta"},
        {"lote_con_begin",
         [](ConexionDatos &cx) {
             return cx.Ejecutar(QStringLiteral("BEGIN TRAN\r\nDELETE FROM MA_CHOFERES\r\nCOMMIT TRAN"));
         },
         "por su cuenta"},
        {"rollback_propio", [](ConexionDatos &cx) { return cx.Ejecutar(QStringLiteral("ROLLBACK")); },
         "por su cuenta"},
    };
    int codigo = 0;
    for (const auto &[motor, cx] : Motores())
        for (const Interna &i : internas) {
            const QString a = QStringLiteral("%1").arg(++codigo, 4, 10, QLatin1Char('0'));
            const QString b = QStringLiteral("%1").arg(++codigo, 4, 10, QLatin1Char('0'));
            const int antes = Choferes(*cx);
            Transaccion externa(*cx);
            ASSERT_TRUE(externa.Iniciada()) << motor << " " << i.nombre;
            ASSERT_TRUE(cx->Ejecutar(kAlta, nullptr, {a, QStringLiteral("antes")}));
            EXPECT_FALSE(i.inicia(*cx)) << motor << " " << i.nombre;
            ASSERT_GE(cx->Conexion().Errors.Count(), 1);
            EXPECT_TRUE(cx->Conexion().Errors.Item(0).Description.contains(QString::fromUtf8(i.motivo)))
                << motor << " " << i.nombre << ": "
                << cx->Conexion().Errors.Item(0).Description.toStdString();
            EXPECT_TRUE(Transaccion::Abierta(*cx));
            ASSERT_TRUE(cx->Ejecutar(kAlta, nullptr, {b, QStringLiteral("después")}))
                << motor << " " << i.nombre;
            EXPECT_TRUE(externa.Confirmar()) << motor << " " << i.nombre;
            EXPECT_EQ(Choferes(*cx), antes + 2) << motor << " " << i.nombre;
            EXPECT_FALSE(Transaccion::Abierta(*cx));
        }
}

// A failure ends the unit: undone whole, the connection's error list still naming the failure, and the
// connection free for the next unit.
TEST_F(Transacciones, UnaFallaDeshaceTodoYDejaLaCausa)
{
    for (const auto &[motor, cx] : Motores()) {
        const int antes = Choferes(*cx);
        {
            Transaccion t(*cx);
            ASSERT_TRUE(t.Iniciada()) << motor;
            ASSERT_TRUE(cx->Ejecutar(kAlta, nullptr, {QStringLiteral("0100"), QStringLiteral("uno")}));
            ASSERT_FALSE(cx->Ejecutar(kAlta, nullptr, {QStringLiteral("0100"), QStringLiteral("repetido")}));
            t.Deshacer();
            ASSERT_GE(cx->Conexion().Errors.Count(), 1) << motor;
            EXPECT_EQ(cx->Conexion().Errors.Item(0).NativeError, 2627) << motor;
            EXPECT_FALSE(t.Confirmar()) << motor; // nothing left to confirm
        }
        EXPECT_EQ(Choferes(*cx), antes) << motor;
        {
            // a unit that goes unconfirmed is undone too
            Transaccion t(*cx);
            ASSERT_TRUE(
                cx->Ejecutar(kAlta, nullptr, {QStringLiteral("0101"), QStringLiteral("sin confirmar")}));
        }
        EXPECT_EQ(Choferes(*cx), antes) << motor;
        Transaccion siguiente(*cx);
        EXPECT_TRUE(siguiente.Iniciada()) << motor;
        ASSERT_TRUE(cx->Ejecutar(kAlta, nullptr, {QStringLiteral("0102"), QStringLiteral("otra")}));
        EXPECT_TRUE(siguiente.Confirmar()) << motor;
        EXPECT_EQ(Choferes(*cx), antes + 1) << motor;
        ASSERT_TRUE(cx->Ejecutar(QStringLiteral("DELETE FROM MA_CHOFERES WHERE CODIGO = '0102'")));
    }
}

// The child run below nests on purpose and swallows the refusal, as a careless caller would.
TEST_F(Transacciones, DISABLED_HijoQueAnida)
{
    Transaccion externa(gConexion);
    Transaccion interna(gConexion);
    EXPECT_FALSE(interna.Iniciada());
    gConexion.Ejecutar(QStringLiteral("COMMIT TRANSACTION"));
}

// What a caller swallowed still reaches the statement review: the refusals are listed beside the
// statements.
TEST(TransaccionesDeUnaCorrida, LasRechazadasQuedanListadas)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QByteArray deLaCorrida = qgetenv("SUITE_REGISTRO_SENTENCIAS");
    qunsetenv("SUITE_REGISTRO_SENTENCIAS");
    EXPECT_EQ(EjecutaPruebasConLimite(QStringLiteral("Transacciones.DISABLED_HijoQueAnida"), qint64(1) << 30,
                                      {QStringLiteral("SUITE_REGISTRO_SENTENCIAS=") + carpeta.path(),
                                       QStringLiteral("SUITE_DIALECTO=estricto")}),
              0);
    if (!deLaCorrida.isEmpty())
        qputenv("SUITE_REGISTRO_SENTENCIAS", deLaCorrida);
    const QStringList faltas = RegistroSentencias::LeerFaltas(carpeta.path());
    ASSERT_EQ(faltas.size(), 2) << faltas.join(u'\n').toStdString();
    EXPECT_EQ(faltas.filter(QStringLiteral("Transacción anidada")).size(), 1);
    EXPECT_EQ(faltas.filter(QStringLiteral("COMMIT TRANSACTION")).size(), 1);
}

} // namespace
