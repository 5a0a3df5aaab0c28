#include "ConServidorTds.h"
#include "ConexionDatos.h"
#include "ErroresNativos.h"
#include "FondoSqlite.h"
#include "TestDatabase.h"
#include "Transaccion.h"

#include <gtest/gtest.h>

// Writes and units of work through the real FreeTDS driver against the stand-in SQL Server, whose far
// end is a database of our schema: a recordset write the server answers without a row count (SET
// NOCOUNT ON in its options or in the session), a unit begun after the connection was lost, and a
// unit whose connection goes in its middle or on its COMMIT.
namespace
{

using Pedido = ServidorTdsPrueba::Pedido;

class EscriturasFreeTds : public ConServidorTds
{
protected:
    void SetUp() override
    {
        ConServidorTds::SetUp();
        ASSERT_TRUE(base.ok()) << base.error().toStdString();
        servidor.fijarFondo(FondoSqlite(base.carpeta()));
        Apuntar(cx, QStringLiteral("PRUEBA"), QStringLiteral("sa"), QStringLiteral("Secreta"));
        ASSERT_TRUE(cx.ConectarBase()) << primerError().toStdString();
    }
    void TearDown() override
    {
        cx.Desconectar();
        ConServidorTds::TearDown();
    }

    QString primerError() { return PrimerError(cx); }

    // A setting's row written by the far end's file itself.
    static void Fila(const QString &clave, const QString &valor)
    {
        EjecutaEnSqlite(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES "
                                       "('DATOS', '%1', '%2')")
                            .arg(clave, valor));
    }
    static QStringList Valores(const QString &clave)
    {
        return FilasDeSqlite(
            QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1' ORDER BY ID").arg(clave));
    }

    // The setting's row open for writing on `cx`.
    void Abrir(Recordset &rs, const QString &clave)
    {
        cx.AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = ?"), rs,
                          Cursor::Dinamico, Bloqueo::Optimista, {clave});
        ASSERT_FALSE(rs.Eof());
    }

    // The far end closes the connection on a statement outside any unit of work.
    void Perder()
    {
        servidor.cortar(QStringLiteral("SELECT 'se corta'"));
        EXPECT_FALSE(cx.Ejecutar(QStringLiteral("SELECT 'se corta'")));
        EXPECT_TRUE(primerError().startsWith(QStringLiteral("Se perdió la conexión")))
            << primerError().toStdString();
    }

    TestDatabase base;
    ConexionDatos cx{QStringLiteral("escrituras")};
};

// How the server answers counts: as SQL Server does by default, under SET NOCOUNT ON from the server's
// user options, or from the session's own SET.
enum class Cuentas { Dichas, PorElServidor, PorLaSesion };

// A recordset's Update and Delete of a row that is there succeed whether or not the server tells how
// many rows they changed; "no row" only when it said 0.
TEST_F(EscriturasFreeTds, UnaEscrituraSinCuentaDeFilasNoEsUnaFilaQueFalta)
{
    for (const Cuentas modo : {Cuentas::Dichas, Cuentas::PorElServidor, Cuentas::PorLaSesion}) {
        SCOPED_TRACE(int(modo));
        cx.Desconectar();
        servidor.sinCuentas(modo == Cuentas::PorElServidor);
        ASSERT_TRUE(cx.ConectarBase()) << primerError().toStdString();
        if (modo == Cuentas::PorLaSesion) {
            ASSERT_TRUE(cx.Ejecutar(QStringLiteral("SET NOCOUNT ON"))) << primerError().toStdString();
        }
        const QString sufijo = QString::number(int(modo));
        const QString cambiada = QStringLiteral("CAMBIADA") + sufijo;
        const QString borrada = QStringLiteral("BORRADA") + sufijo;
        Fila(cambiada, QStringLiteral("antes"));
        Fila(borrada, QStringLiteral("antes"));

        // What the driver was told: a count, or none.
        long filas = -7;
        ASSERT_TRUE(
            cx.Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET POLITICANEGOCIO = 0 WHERE CLAVE = ?"),
                        &filas, {cambiada}))
            << primerError().toStdString();
        EXPECT_EQ(filas, modo == Cuentas::Dichas ? 1 : 0);

        Recordset rs;
        Abrir(rs, cambiada);
        rs.AsignarValor(QStringLiteral("VALOR"), QStringLiteral("después"));
        EXPECT_NO_THROW(rs.Update());
        EXPECT_EQ(Valores(cambiada), QStringList{QStringLiteral("después")});
        Abrir(rs, borrada);
        EXPECT_NO_THROW(rs.Delete());
        EXPECT_TRUE(Valores(borrada).isEmpty());
    }

    // Told 0: the row another station deleted meanwhile is missing, for an Update and a Delete.
    cx.Desconectar();
    servidor.sinCuentas(false);
    ASSERT_TRUE(cx.ConectarBase()) << primerError().toStdString();
    for (const bool borrar : {false, true}) {
        SCOPED_TRACE(borrar);
        Fila(QStringLiteral("OTRA"), QStringLiteral("antes"));
        Recordset rs;
        Abrir(rs, QStringLiteral("OTRA"));
        EjecutaEnSqlite(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'OTRA'"));
        try {
            if (borrar) {
                rs.Delete();
            } else {
                rs.AsignarValor(QStringLiteral("VALOR"), QStringLiteral("después"));
                rs.Update();
            }
            ADD_FAILURE() << "una fila que otra estación borró no se escribe";
        } catch (const ErrorSistema &e) {
            EXPECT_TRUE(e.Descripcion.contains(QStringLiteral("otra estación pudo haberla borrado")))
                << e.Descripcion.toStdString();
        }
        EXPECT_TRUE(Valores(QStringLiteral("OTRA")).isEmpty());
    }
}

// After a loss outside a unit, the next unit of work begins on a new connection at the first attempt:
// its BEGIN opens it again, and the unit commits there.
TEST_F(EscriturasFreeTds, UnaUnidadNuevaTrasUnaPerdidaEmpiezaEnUnaConexionNueva)
{
    Perder();
    servidor.vaciar();
    {
        Transaccion t(cx);
        ASSERT_TRUE(t.Iniciada()) << primerError().toStdString();
        EXPECT_TRUE(cx.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES "
                                               "('DATOS', 'NUEVA', 'sí')")))
            << primerError().toStdString();
        EXPECT_TRUE(t.Confirmar()) << primerError().toStdString();
    }
    EXPECT_EQ(servidor.conexiones(), 2);
    QStringList delPrograma;
    for (const Pedido &p : servidor.pedidos()) {
        EXPECT_EQ(p.sesion, 2) << p.texto.toStdString();
        if (!p.texto.startsWith(QLatin1String("SET ")))
            delPrograma << p.texto.left(18);
    }
    EXPECT_EQ(delPrograma,
              (QStringList{QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("INSERT INTO TA_CON"),
                           QStringLiteral("COMMIT TRANSACTION")}));
    EXPECT_EQ(Valores(QStringLiteral("NUEVA")), QStringList{QStringLiteral("sí")});
}

// A unit whose connection goes. Cut in its middle: nothing of it was written, none of its later
// statements runs anywhere, and the operator reads that nothing was written. Cut on its COMMIT
// (before or after the server ran it, which the program cannot tell apart): the operator reads that
// whether it was recorded is not known, never that it was undone. The next statement connects again.
TEST_F(EscriturasFreeTds, UnaUnidadCortadaDiceLoQueSeSabeDeElla)
{
    struct Caso {
        const char *nombre;
        const char *corte;
        bool trasEjecutar;
        bool grabada; // what the far end holds afterwards
    };
    const Caso casos[] = {
        {"en su medio", "UPDATE TA_CONFIGURACION", false, false},
        {"al enviar su COMMIT", "COMMIT TRANSACTION", false, false},
        {"tras grabar su COMMIT", "COMMIT TRANSACTION", true, true},
    };
    int conexiones = servidor.conexiones();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString clave = QStringLiteral("UNIDAD%1").arg(conexiones);
        if (caso.trasEjecutar)
            servidor.cortarTrasEjecutar(QString::fromLatin1(caso.corte));
        else
            servidor.cortar(QString::fromLatin1(caso.corte));
        servidor.vaciar();
        Transaccion t(cx);
        ASSERT_TRUE(t.Iniciada()) << primerError().toStdString();
        const bool insertada =
            cx.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
                                       "VALUES ('DATOS', ?, 'uno')"),
                        nullptr, {clave});
        EXPECT_TRUE(insertada) << primerError().toStdString();
        const bool cambiada = cx.Ejecutar(
            QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'dos' WHERE CLAVE = ?"), nullptr, {clave});
        const bool enSuMedio = !caso.trasEjecutar && QByteArray(caso.corte).startsWith("UPDATE");
        EXPECT_EQ(cambiada, !enSuMedio);
        if (enSuMedio) {
            EXPECT_FALSE(cx.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?"), nullptr,
                                     {clave}));
        }
        EXPECT_FALSE(t.Confirmar());
        const QString error = primerError();
        if (enSuMedio) {
            EXPECT_TRUE(error.contains(ErroresNativos::UnidadCortada())) << error.toStdString();
        } else {
            EXPECT_EQ(error.toStdString(), ErroresNativos::ConfirmacionIncierta().toStdString());
            EXPECT_FALSE(error.contains(QStringLiteral("deshizo"))) << error.toStdString();
        }
        EXPECT_EQ(Valores(clave), caso.grabada ? QStringList{QStringLiteral("dos")} : QStringList{});
        // Nothing of the unit after the cut, on any connection.
        for (const Pedido &p : servidor.pedidos())
            EXPECT_EQ(p.sesion, conexiones) << p.texto.toStdString();
        EXPECT_EQ(servidor.conexiones(), conexiones);

        EXPECT_TRUE(
            cx.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?"), nullptr, {clave}))
            << primerError().toStdString();
        EXPECT_EQ(servidor.conexiones(), ++conexiones);
    }
}

} // namespace
