#include "AvisosCapturados.h"
#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "ModoDialecto.h"
#include "TestDatabase.h"
#include "TrazaOdbc.h"

#include <functional>
#include <gtest/gtest.h>

// SQL Server answers one statement at a time on a connection (FreeTDS has no MARS): a statement sent
// while another's rows are still pending fails there with SQLSTATE 24000. Under the tests every
// engine refuses it the same way, the embedded one and the ODBC one.
namespace
{

using ReglasSqlServer::Modo;

const QString kLectura = QStringLiteral("SELECT CODIGO, NOMBRE FROM MA_CHOFERES ORDER BY CODIGO");

// A second statement, sent while a read of the same connection is pending; false when it failed,
// with the reason in *error.
struct Segunda {
    const char *nombre;
    std::function<bool(ConexionDatos &cx, QString *error)> envia;
};

bool Atrapa(const std::function<void()> &f, QString *error)
{
    try {
        f();
        return true;
    } catch (const ErrorSistema &e) {
        *error = e.Descripcion;
        return false;
    }
}

const Segunda kSegundas[] = {
    {"recordset",
     [](ConexionDatos &cx, QString *e) {
         return Atrapa(
             [&] {
                 Recordset rs;
                 cx.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM MA_CHOFERES"), rs);
             },
             e);
     }},
    {"otra lectura",
     [](ConexionDatos &cx, QString *e) {
         LectorFilas otro;
         return cx.LeerFilas(QStringLiteral("SELECT CODIGO FROM MA_CHOFERES"), {}, otro, e);
     }},
    {"ejecutar",
     [](ConexionDatos &cx, QString *e) {
         return PrimerError(
             cx,
             cx.Ejecutar(QStringLiteral("UPDATE MA_CHOFERES SET TELEFONO = '1' WHERE CODIGO = ?"), nullptr,
                         {QStringLiteral("0001")}),
             e);
     }},
    {"existe registro",
     [](ConexionDatos &cx, QString *e) {
         return Atrapa(
             [&] {
                 cx.ExisteRegistro(QStringLiteral("MA_CHOFERES"), QStringLiteral("0001"),
                                   QStringLiteral("CODIGO"));
             },
             e);
     }},
    {"buscar valor",
     [](ConexionDatos &cx, QString *e) {
         return Atrapa(
             [&] {
                 cx.BuscarValor(QStringLiteral("MA_CHOFERES"), QStringLiteral("0001"),
                                QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"));
             },
             e);
     }},
    {"campos de tabla",
     [](ConexionDatos &cx, QString *e) {
         return PrimerError(cx, !cx.CamposDeTabla(QStringLiteral("MA_VEHICULOS")).isEmpty(), e);
     }},
};

class UnResultado : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        base.ejecutar(
            QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'Juan Pérez')\r\n"
                           "INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0002', 'Zárate')\r\n"
                           "INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0003', 'Ana Paz')"));
    }

    // Every second statement is refused while the first read is pending, and runs once that read has
    // read its last row, or was closed before it.
    static void CompruebaEn(ConexionDatos &cx)
    {
        for (const Segunda &s : kSegundas) {
            SCOPED_TRACE(s.nombre);
            LectorFilas lector;
            QString error;
            ASSERT_TRUE(cx.LeerFilas(kLectura, {}, lector, &error)) << error.toStdString();
            ASSERT_TRUE(lector.Siguiente());
            error.clear();
            EXPECT_FALSE(s.envia(cx, &error));
            EXPECT_TRUE(error.contains(QStringLiteral("estado 24000"))) << error.toStdString();
            EXPECT_TRUE(error.contains(kLectura)) << error.toStdString();
            ASSERT_FALSE(cx.Conexion().Errors.isEmpty());
            EXPECT_EQ(cx.Conexion().Errors.Item(0).SQLState, QStringLiteral("24000"));
            // The pending read is whole.
            QStringList codigos{lector.Texto(0)};
            while (lector.Siguiente())
                codigos << lector.Texto(0);
            EXPECT_EQ(codigos,
                      QStringList({QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
            error.clear();
            EXPECT_TRUE(s.envia(cx, &error)) << error.toStdString();

            ASSERT_TRUE(cx.LeerFilas(kLectura, {}, lector, &error)) << error.toStdString();
            ASSERT_TRUE(lector.Siguiente());
            lector.Cerrar();
            EXPECT_TRUE(s.envia(cx, &error)) << error.toStdString();
        }
    }
};

TEST_F(UnResultado, MotorSqliteRechazaUnaSegundaInstruccionConFilasPendientes)
{
    CompruebaEn(gConexion);
}

TEST_F(UnResultado, MotorOdbcRechazaUnaSegundaInstruccionConFilasPendientes)
{
    ConexionDatos odbc(QStringLiteral("odbc"));
    ASSERT_TRUE(odbc.ConectarBase(false, 3, TrazaOdbc::Conexion(base.archivoPrincipal())));
    CompruebaEn(odbc);
}

// An updatable recordset's write is a statement of its connection like any other.
TEST_F(UnResultado, LaEscrituraDeUnRecordsetEsperaComoLasDemas)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CHOFERES WHERE CODIGO = '0001'"), rs,
                             Cursor::Dinamico, Bloqueo::Optimista);
    LectorFilas lector;
    QString error;
    ASSERT_TRUE(gConexion.LeerFilas(kLectura, {}, lector, &error)) << error.toStdString();
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("Otro"));
    try {
        rs.Update();
        ADD_FAILURE() << "se escribió con una lectura pendiente";
    } catch (const ErrorSistema &e) {
        EXPECT_TRUE(e.Descripcion.contains(QStringLiteral("estado 24000"))) << e.Descripcion.toStdString();
    }
    lector.Cerrar();
    rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("Otro"));
    rs.Update();
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES WHERE CODIGO = '0001'")).toString(),
              QStringLiteral("Otro"));
}

// A read that stays open goes to the reading connection: the main one answers meanwhile, also with
// writes, and the reading one sees them.
TEST_F(UnResultado, LaConexionDeLecturaDejaLibreLaPrincipal)
{
    QString error;
    ConexionDatos *lectura = gConexion.ConexionLectura(&error);
    ASSERT_NE(lectura, nullptr) << error.toStdString();
    EXPECT_EQ(gConexion.ConexionLectura(), lectura); // opened once
    LectorFilas lector;
    ASSERT_TRUE(lectura->LeerFilas(kLectura, {}, lector, &error)) << error.toStdString();
    ASSERT_TRUE(lector.Siguiente());
    for (const Segunda &s : kSegundas) {
        error.clear();
        EXPECT_TRUE(s.envia(gConexion, &error)) << s.nombre << ": " << error.toStdString();
    }
    ASSERT_TRUE(
        gConexion.Ejecutar(QStringLiteral("UPDATE MA_CHOFERES SET NOMBRE = 'Leído' WHERE CODIGO = '0003'")));
    QStringList nombres;
    while (lector.Siguiente())
        nombres << lector.Texto(1);
    EXPECT_EQ(nombres, QStringList({QStringLiteral("Zárate"), QStringLiteral("Leído")}));

    // It closes with the main one and opens again on the database the main one opens next.
    gConexion.Desconectar();
    EXPECT_EQ(gConexion.ConexionLectura(&error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

// The same through ODBC, where the reading connection is a second login of its own.
TEST_F(UnResultado, LaConexionDeLecturaPorOdbcEsOtraSesion)
{
    ConexionDatos odbc(QStringLiteral("odbc"));
    ASSERT_TRUE(odbc.ConectarBase(false, 3, TrazaOdbc::Conexion(base.archivoPrincipal())));
    QString error;
    ConexionDatos *lectura = odbc.ConexionLectura(&error);
    ASSERT_NE(lectura, nullptr) << error.toStdString();
    EXPECT_TRUE(lectura->CadenaConexion().contains(QStringLiteral("SQLite3")));
    LectorFilas lector;
    ASSERT_TRUE(lectura->LeerFilas(kLectura, {}, lector, &error)) << error.toStdString();
    ASSERT_TRUE(lector.Siguiente());
    for (const Segunda &s : kSegundas) {
        error.clear();
        EXPECT_TRUE(s.envia(odbc, &error)) << s.nombre << ": " << error.toStdString();
    }
    int filas = 1;
    while (lector.Siguiente())
        ++filas;
    EXPECT_EQ(filas, 3);
}

// A customer's SQLite file keeps working out of the strict mode: the second statement runs, and a
// warning says what SQL Server would do.
TEST_F(UnResultado, EnModoAvisoSeEjecutaYSeAvisa)
{
    const ModoDialecto aviso(Modo::Aviso);
    LectorFilas lector;
    QString error;
    ASSERT_TRUE(gConexion.LeerFilas(kLectura, {}, lector, &error));
    ASSERT_TRUE(lector.Siguiente());
    QStringList avisos;
    bool ok = false;
    {
        const AvisosCapturados capturados;
        ok =
            gConexion.Ejecutar(QStringLiteral("UPDATE MA_CHOFERES SET TELEFONO = '2' WHERE CODIGO = '0002'"));
        avisos = capturados.lista();
    }
    EXPECT_TRUE(ok);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("estado 24000"))) << avisos[0].toStdString();
}

} // namespace
