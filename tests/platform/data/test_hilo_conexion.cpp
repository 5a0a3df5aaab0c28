// A connection to an SQLite file runs without SQLite's own lock (a lock taken on every value read), so
// the connection, its statements and its recordsets belong to the thread that opened it. What another
// thread sends is refused before it reaches the file, with its reason and the broken rule in the log,
// and the connection goes on serving its own thread.

#include "AvisosCapturados.h"
#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "TestDatabase.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// One use of the connection; false when it was refused, with the reason in *error where the call
// gives one.
struct Uso {
    const char *nombre;
    std::function<bool(ConexionDatos &cx, QString *error)> usa;
    bool daMotivo = true;
};

const Uso kUsos[] = {
    {"escritura",
     [](ConexionDatos &cx, QString *e) {
         return PrimerError(
             cx, cx.Ejecutar(QStringLiteral("UPDATE MA_CHOFERES SET NOMBRE = 'Ajeno' WHERE CODIGO = '0001'")),
             e);
     }},
    {"recordset",
     [](ConexionDatos &cx, QString *e) {
         try {
             Recordset rs;
             cx.AbrirRecordset(QStringLiteral("SELECT CODIGO FROM MA_CHOFERES"), rs);
             return true;
         } catch (const ErrorSistema &error) {
             *e = error.Descripcion;
             return false;
         }
     }},
    {"lectura hacia adelante",
     [](ConexionDatos &cx, QString *e) {
         LectorFilas lector;
         return cx.LeerFilas(QStringLiteral("SELECT CODIGO FROM MA_CHOFERES"), {}, lector, e);
     }},
    {"catálogo",
     [](ConexionDatos &cx, QString *e) {
         QVector<ColumnaCatalogo> columnas;
         return cx.LeerCatalogo(columnas, e, {QStringLiteral("MA_CHOFERES")});
     }},
    {"columnas de una tabla",
     [](ConexionDatos &cx, QString *) { return !cx.CamposDeTabla(QStringLiteral("MA_CHOFERES")).isEmpty(); },
     false},
};

class HiloDeLaConexion : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        base.ejecutar(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('0001', 'Ibarra')"));
    }
};

TEST_F(HiloDeLaConexion, OtroHiloNoLlegaAlArchivo)
{
    for (const Uso &u : kUsos) {
        SCOPED_TRACE(u.nombre);
        bool hecho = true;
        QString error;
        QStringList leidos;
        {
            const AvisosCapturados avisos;
            std::thread([&] { hecho = u.usa(gConexion, &error); }).join();
            leidos = avisos.lista();
        }
        EXPECT_FALSE(hecho);
        if (u.daMotivo) {
            EXPECT_TRUE(error.contains(QStringLiteral("otro hilo"))) << error.toStdString();
        }
        ASSERT_EQ(leidos.size(), 1) << leidos.join(u'\n').toStdString();
        EXPECT_TRUE(leidos[0].contains(QStringLiteral("no se cumple"))) << leidos[0].toStdString();

        // Nothing reached the file, and its own thread goes on.
        EXPECT_EQ(
            base.escalar(QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES WHERE CODIGO = '0001'")).toString(),
            QStringLiteral("Ibarra"));
        QString propio;
        EXPECT_TRUE(u.usa(gConexion, &propio)) << propio.toStdString();
        base.ejecutar(QStringLiteral("UPDATE MA_CHOFERES SET NOMBRE = 'Ibarra' WHERE CODIGO = '0001'"));
    }
}

// A recordset belongs to its connection's thread too: its write from another thread is refused.
TEST_F(HiloDeLaConexion, UnRecordsetNoSeGrabaDesdeOtroHilo)
{
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT CODIGO, NOMBRE FROM MA_CHOFERES WHERE CODIGO = '0001'"),
                             rs, Cursor::Dinamico, Bloqueo::Optimista);
    ASSERT_FALSE(rs.Eof());
    QString error;
    {
        // The refusal's logged line is not this test's matter: kept out of the run's log.
        const AvisosCapturados avisos;
        std::thread([&] {
            try {
                rs.AsignarValor(QStringLiteral("NOMBRE"), QStringLiteral("Ajeno"));
                rs.Update();
            } catch (const ErrorSistema &e) {
                error = e.Descripcion;
            }
        }).join();
    }
    EXPECT_TRUE(error.contains(QStringLiteral("otro hilo"))) << error.toStdString();
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT NOMBRE FROM MA_CHOFERES WHERE CODIGO = '0001'")).toString(),
              QStringLiteral("Ibarra"));
}

} // namespace
