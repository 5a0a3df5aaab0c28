// Statements sent together and settings read together, on the embedded engine and through the real
// FreeTDS driver against the stand-in SQL Server whose far end is the same file: the same rows and the
// same failure on both, in one request on the server.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "FondoSqlite.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "ServidorTdsPrueba.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using Pedido = ServidorTdsPrueba::Pedido;

class PeticionesJuntas : public ConBaseDePrueba, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        if (!GetParam())
            return;
        ASSERT_TRUE(config.isValid());
        qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
        InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("desactivado"));
        servidor = std::make_unique<ServidorTdsPrueba>(ServidorTdsPrueba::Login::Aceptado);
        servidor->fijarFondo(FondoSqlite(base.carpeta()));
        gConexion.Desconectar();
        gConexion.Conexion().CommandTimeout = 5;
        gConexion.setServidorBase(QStringLiteral("127.0.0.1,%1").arg(servidor->puerto()));
        gConexion.setBaseDatos(QStringLiteral("PRUEBA"));
        gConexion.setUsuarioBase(QStringLiteral("reportes"));
        gConexion.setClaveBase(QStringLiteral("Secreta"));
        ASSERT_TRUE(gConexion.ConectarBase())
            << gConexion.Conexion().Errors.Item(0).Description.toStdString();
        // The session's settings go before the first statement.
        EXPECT_TRUE(gConexion.Ejecutar(QStringLiteral("SELECT 1")));
        servidor->vaciar();
    }
    void TearDown() override
    {
        gConexion.Desconectar();
        if (GetParam())
            qunsetenv("SUITE_CONFIG_DIR");
    }

    // Requests the server received since the last look (none on the embedded engine).
    int Pedidos()
    {
        if (!servidor)
            return 0;
        const int n = int(servidor->pedidos().size());
        servidor->vaciar();
        return n;
    }
    int Esperados(int n) const { return GetParam() ? n : 0; }

    QStringList Choferes()
    {
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT CODIGO, NOMBRE FROM MA_CHOFERES ORDER BY CODIGO"),
                                 rs);
        QStringList filas;
        for (; !rs.Eof(); rs.MoveNext())
            filas << rs.Valor(0).toString() + u'=' + rs.Valor(1).toString();
        return filas;
    }

    QTemporaryDir config;
    std::unique_ptr<ServidorTdsPrueba> servidor;
};

const QString kAlta = QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES (?, ?)");

TEST_P(PeticionesJuntas, SentenciasEnUnaPeticionYLaQueFallaSeNombra)
{
    const QVector<SentenciaLote> bien = {
        {kAlta, {QStringLiteral("0001"), QStringLiteral("Juan O'Hara")}},
        {kAlta, {QStringLiteral("0002"), QStringLiteral("Zárate")}},
        {QStringLiteral("UPDATE MA_CHOFERES SET NOMBRE = ? WHERE CODIGO = ?"),
         {QStringLiteral("Zárate (h)"), QStringLiteral("0002")}},
        {QStringLiteral("DELETE FROM MA_CHOFERES WHERE CODIGO = ?"), {QStringLiteral("0009")}},
    };
    int fallida = 7;
    EXPECT_TRUE(gConexion.EjecutarVarias(bien, &fallida));
    EXPECT_EQ(fallida, -1);
    EXPECT_EQ(Pedidos(), Esperados(1));
    EXPECT_EQ(Choferes(),
              (QStringList{QStringLiteral("0001=Juan O'Hara"), QStringLiteral("0002=Zárate (h)")}));
    Pedidos();

    // The second statement repeats a key: the failure is the database's, the one before it ran. The
    // embedded engine names the statement; FreeTDS does not tell which statement of the request failed,
    // and the request's first is named.
    const QVector<SentenciaLote> mal = {
        {kAlta, {QStringLiteral("0003"), QStringLiteral("Ana")}},
        {kAlta, {QStringLiteral("0001"), QStringLiteral("Otro")}},
        {kAlta, {QStringLiteral("0004"), QStringLiteral("Luis")}},
    };
    EXPECT_FALSE(gConexion.EjecutarVarias(mal, &fallida));
    EXPECT_EQ(fallida, GetParam() ? 0 : 1);
    ASSERT_FALSE(gConexion.Conexion().Errors.isEmpty());
    EXPECT_EQ(gConexion.Conexion().Errors.Item(0).NativeError, 2627);
    EXPECT_EQ(Pedidos(), Esperados(1));
    EXPECT_TRUE(Choferes().contains(QStringLiteral("0003=Ana")));
    Pedidos();

    // A statement the dialect check refuses leaves them all unsent.
    const QVector<SentenciaLote> rechazada = {
        {kAlta, {QStringLiteral("0005"), QStringLiteral("Eva")}},
        {QStringLiteral("DELETE FROM MA_CHOFERES; DELETE FROM MA_VEHICULOS"), {}},
    };
    EXPECT_FALSE(gConexion.EjecutarVarias(rechazada, &fallida));
    EXPECT_EQ(fallida, 1);
    EXPECT_EQ(Pedidos(), 0);
    EXPECT_FALSE(Choferes().contains(QStringLiteral("0005=Eva")));
}

TEST_P(PeticionesJuntas, LaConfiguracionDeUnaTareaSeLeeJuntaYLaSiguienteLaVuelveALeer)
{
    ASSERT_TRUE(gConexion.Ejecutar(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES (?, ?, ?, ?)"),
        nullptr,
        {QStringLiteral("DATOS"), QStringLiteral("LOCALIDAD"), QStringLiteral("Rosario"), QString()}));
    ASSERT_TRUE(gConexion.Ejecutar(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES (?, ?, ?, ?)"),
        nullptr,
        {QStringLiteral("DATOS"), QStringLiteral("FormaDePago_UN_0002"), QString(),
         QStringLiteral("Contado")}));
    Pedidos();
    {
        const LecturaCfg leida({QStringLiteral("Localidad "), QStringLiteral("NO_EXISTE")},
                               {QStringLiteral("FormaDePago_UN_")});
        EXPECT_EQ(Pedidos(), Esperados(1));
        EXPECT_EQ(Cfg(QStringLiteral("LOCALIDAD")), QStringLiteral("Rosario"));
        EXPECT_EQ(Cfg(QStringLiteral("no_existe")), QStringLiteral(" "));
        EXPECT_EQ(CfgAux(QStringLiteral("FormaDePago_UN_0002")), QStringLiteral("Contado"));
        EXPECT_EQ(CfgAux(QStringLiteral("FormaDePago_UN_0003")), QStringLiteral(" "));
        EXPECT_EQ(Pedidos(), 0);
        // A key not named is read as ever.
        EXPECT_EQ(Cfg(QStringLiteral("TELEFONO")), QStringLiteral(" "));
        EXPECT_EQ(Pedidos(), Esperados(1));
        // Another station changes a setting: this task keeps what it read, the next one sees it.
        ASSERT_TRUE(
            gConexion.Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE CLAVE = ?"),
                               nullptr, {QStringLiteral("Paraná"), QStringLiteral("LOCALIDAD")}));
        EXPECT_EQ(Cfg(QStringLiteral("LOCALIDAD")), QStringLiteral("Rosario"));
        // One written by the task itself is read again.
        EXPECT_TRUE(GrabaDfg(QStringLiteral("FormaDePago_UN_0003"), QString(), QStringLiteral("Cheque")));
        EXPECT_EQ(CfgAux(QStringLiteral("FormaDePago_UN_0003")), QStringLiteral("Cheque"));
    }
    const LecturaCfg siguiente({QStringLiteral("LOCALIDAD")});
    EXPECT_EQ(Cfg(QStringLiteral("LOCALIDAD")), QStringLiteral("Paraná"));
}

TEST_P(PeticionesJuntas, LecturasAnticipadasEnUnaPeticionYCadaUnaTomadaUnaVez)
{
    ASSERT_TRUE(gConexion.EjecutarVarias({{kAlta, {QStringLiteral("0001"), QStringLiteral("Ana")}},
                                          {kAlta, {QStringLiteral("0002"), QStringLiteral("Zárate")}}}));
    const QString porCodigo = QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES WHERE CODIGO = ?");
    const QString todos = QStringLiteral("SELECT CODIGO FROM MA_CHOFERES ORDER BY CODIGO");
    const auto lee = [](const QString &sql, const QVariantList &valores) {
        Recordset rs;
        gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, valores);
        QStringList filas;
        for (; !rs.Eof(); rs.MoveNext())
            filas << rs.Valor(0).toString();
        return filas;
    };
    Pedidos();
    gConexion.AnticiparLecturas(
        {{porCodigo, {QStringLiteral("0002")}}, {todos, {}}, {porCodigo, {QStringLiteral("0009")}}});
    EXPECT_EQ(Pedidos(), Esperados(1));
    // A row written meanwhile is not in what was read ahead; the next read of the same text reads again.
    ASSERT_TRUE(gConexion.Ejecutar(kAlta, nullptr, {QStringLiteral("0003"), QStringLiteral("Eva")}));
    Pedidos();
    EXPECT_EQ(lee(todos, {}), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
    EXPECT_EQ(lee(porCodigo, {QStringLiteral("0009")}), QStringList());
    EXPECT_EQ(lee(porCodigo, {QStringLiteral("0002")}), QStringList{QStringLiteral("Zárate")});
    EXPECT_EQ(Pedidos(), 0);
    EXPECT_EQ(lee(todos, {}).size(), 3);
    EXPECT_EQ(Pedidos(), Esperados(1));

    // A read that fails keeps nothing: each one runs, and fails, by itself.
    const QString malo = QStringLiteral("SELECT NO_EXISTE FROM MA_CHOFERES");
    gConexion.AnticiparLecturas({{porCodigo, {QStringLiteral("0001")}}, {malo, {}}});
    EXPECT_TRUE(gConexion.Conexion().Errors.isEmpty());
    Pedidos();
    EXPECT_EQ(lee(porCodigo, {QStringLiteral("0001")}), QStringList{QStringLiteral("Ana")});
    EXPECT_EQ(Pedidos(), Esperados(1));
    EXPECT_THROW(lee(malo, {}), ErrorSistema);

    // Forgotten ones are read again.
    gConexion.AnticiparLecturas({{todos, {}}});
    gConexion.OlvidarLecturas();
    Pedidos();
    EXPECT_EQ(lee(todos, {}).size(), 3);
    EXPECT_EQ(Pedidos(), Esperados(1));
}

INSTANTIATE_TEST_SUITE_P(Motores, PeticionesJuntas, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "FreeTds" : "Embebido");
                         });

} // namespace
