// A statement text the connection runs again is not read, checked, rewritten and prepared again: what
// the data layer keeps of it must give what a fresh statement gives, with new values, beside a read of
// the same text still open, after the schema changed, and under the dialect check's mode and records.

#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "ModoDialecto.h"
#include "Recientes.h"
#include "RegistroSentencias.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

// The kept values leave the oldest first, and a value that leaves is destroyed then: a prepared
// statement kept there is finalized as it leaves, by no caller.
TEST(Recientes, LoQueSaleSeDestruyeAlSalir)
{
    const auto a = std::make_shared<int>(1);
    const auto b = std::make_shared<int>(2);
    const auto c = std::make_shared<int>(3);
    {
        Recientes<std::shared_ptr<int>> r(2);
        r.poner(QStringLiteral("a"), a);
        r.poner(QStringLiteral("b"), b);
        ASSERT_NE(r.buscar(QStringLiteral("a")), nullptr); // "a" is now the most recent
        EXPECT_EQ(*r.poner(QStringLiteral("c"), c), 3);
        EXPECT_EQ(b.use_count(), 1); // the oldest left when full
        EXPECT_EQ(r.buscar(QStringLiteral("b")), nullptr);
        EXPECT_EQ(a.use_count(), 2);
        r.poner(QStringLiteral("a"), std::make_shared<int>(4));
        EXPECT_EQ(a.use_count(), 1); // the value kept under the same key left
        EXPECT_EQ(**r.buscar(QStringLiteral("a")), 4);
        std::optional<std::shared_ptr<int>> sacado = r.sacar(QStringLiteral("c"));
        ASSERT_TRUE(sacado);
        EXPECT_EQ(c.use_count(), 2); // taken out whole: the caller holds it
        EXPECT_EQ(r.buscar(QStringLiteral("c")), nullptr);
        r.poner(QStringLiteral("c"), std::move(*sacado));
        r.vaciar();
        EXPECT_EQ(c.use_count(), 1);
        EXPECT_EQ(r.buscar(QStringLiteral("a")), nullptr);
        r.poner(QStringLiteral("b"), b);
    }
    EXPECT_EQ(b.use_count(), 1); // and what is kept goes with the cache
}

class CacheSentencias : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        base.ejecutar(QStringLiteral("CREATE TABLE T_CACHE (A INT, B VARCHAR(20))"));
    }

    QStringList Filas(const QString &sql, const QVariantList &valores)
    {
        Recordset rs;
        gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, valores);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Valor(0).toString() + u'|' +
                     (rs.Valor(1).isNull() ? QStringLiteral("NULL") : rs.Valor(1).toString());
        return r;
    }

    const QString kConsulta = QStringLiteral("SELECT A, B FROM T_CACHE WHERE A >= ? ORDER BY A");

    // Three rows, and a read of kConsulta left open on the first. A second statement meanwhile is
    // refused under the tests (SQL Server answers one statement at a time on a connection) and let
    // through on a customer's SQLite file: the tests that send one take that mode.
    void LecturaAbiertaEnLaPrimera(LectorFilas &lector)
    {
        base.ejecutar(
            QStringLiteral("INSERT INTO T_CACHE (A, B) VALUES (1, 'uno'), (2, 'dos'), (3, 'tres')"));
        QString error;
        ASSERT_TRUE(gConexion.LeerFilas(kConsulta, {1}, lector, &error)) << error.toStdString();
        ASSERT_TRUE(lector.Siguiente());
        EXPECT_EQ(lector.Entero(0), 1);
    }
};

TEST_F(CacheSentencias, ElMismoTextoConOtrosValores)
{
    const QString insercion = QStringLiteral("INSERT INTO T_CACHE (A, B) VALUES (?, ?)");
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(gConexion.Ejecutar(insercion, nullptr, {i, QStringLiteral("fila %1").arg(i)}));
    // A value the call leaves out is NULL, as in a statement prepared for that call alone.
    ASSERT_TRUE(gConexion.Ejecutar(insercion, nullptr, {6}));
    const QString consulta = QStringLiteral("SELECT A, B FROM T_CACHE WHERE A >= ? ORDER BY A");
    EXPECT_EQ(Filas(consulta, {5}), (QStringList{QStringLiteral("5|fila 5"), QStringLiteral("6|NULL")}));
    EXPECT_EQ(Filas(consulta, {2}).size(), 5);
    EXPECT_EQ(Filas(consulta, {7}), QStringList());
    long filas = 0;
    ASSERT_TRUE(gConexion.Ejecutar(QStringLiteral("UPDATE T_CACHE SET B = ? WHERE A < ?"), &filas,
                                   {QStringLiteral("x"), 3}));
    EXPECT_EQ(filas, 2);
    ASSERT_TRUE(gConexion.Ejecutar(QStringLiteral("UPDATE T_CACHE SET B = ? WHERE A < ?"), &filas,
                                   {QStringLiteral("y"), 5}));
    EXPECT_EQ(filas, 4);
}

// Two reads of one connection at once, on a customer's SQLite file: the kept statement must still
// serve both.
TEST_F(CacheSentencias, DosLecturasDelMismoTextoALaVez)
{
    const ModoDialecto aviso(ReglasSqlServer::Modo::Aviso);
    LectorFilas lector;
    ASSERT_NO_FATAL_FAILURE(LecturaAbiertaEnLaPrimera(lector));
    // The same text while the first read is still open: a statement of its own.
    EXPECT_EQ(Filas(kConsulta, {3}), QStringList{QStringLiteral("3|tres")});
    ASSERT_TRUE(lector.Siguiente());
    EXPECT_EQ(lector.Entero(0), 2);
    ASSERT_TRUE(lector.Siguiente());
    EXPECT_FALSE(lector.Siguiente());
    // Both statements came back; the text still reads whole.
    EXPECT_EQ(Filas(kConsulta, {1}).size(), 3);
}

// A read still open owns its statement while the kept ones leave: more texts than the connection keeps,
// the same text again beside it and a schema change, which empties the cache. The read goes on to its
// last row, and the text reads whole afterwards.
TEST_F(CacheSentencias, UnaLecturaAbiertaSigueMientrasSalenLasGuardadas)
{
    const ModoDialecto aviso(ReglasSqlServer::Modo::Aviso);
    LectorFilas lector;
    ASSERT_NO_FATAL_FAILURE(LecturaAbiertaEnLaPrimera(lector));
    for (int i = 0; i < 300; ++i) {
        const QString texto = QStringLiteral("SELECT A, B FROM T_CACHE WHERE A = %1").arg(i);
        ASSERT_EQ(Filas(texto, {}).size(), i >= 1 && i <= 3 ? 1 : 0) << texto.toStdString();
    }
    EXPECT_EQ(Filas(kConsulta, {3}), QStringList{QStringLiteral("3|tres")});
    ASSERT_TRUE(lector.Siguiente());
    EXPECT_EQ(lector.Texto(1), QStringLiteral("dos"));
    ASSERT_TRUE(gConexion.Ejecutar(QStringLiteral("CREATE TABLE T_OTRA (X INT)")));
    ASSERT_TRUE(lector.Siguiente());
    EXPECT_EQ(lector.Texto(1), QStringLiteral("tres"));
    EXPECT_FALSE(lector.Siguiente());
    EXPECT_TRUE(lector.Error().isEmpty()) << lector.Error().toStdString();
    EXPECT_EQ(Filas(kConsulta, {1}).size(), 3);
}

TEST_F(CacheSentencias, UnCambioDeEsquemaSeVeEnLaLecturaSiguiente)
{
    base.ejecutar(QStringLiteral("INSERT INTO T_CACHE (A, B) VALUES (1, 'uno')"));
    const QString consulta = QStringLiteral("SELECT * FROM T_CACHE");
    {
        Recordset rs;
        gConexion.AbrirRecordset(consulta, rs);
        EXPECT_EQ(rs.FieldCount(), 2);
    }
    ASSERT_TRUE(gConexion.Ejecutar(QStringLiteral("ALTER TABLE T_CACHE ADD C INT")));
    ASSERT_TRUE(gConexion.Ejecutar(QStringLiteral("UPDATE T_CACHE SET C = 7")));
    Recordset rs;
    gConexion.AbrirRecordset(consulta, rs);
    ASSERT_EQ(rs.FieldCount(), 3);
    EXPECT_EQ(rs.Campo(2).Name, QStringLiteral("C"));
    EXPECT_EQ(rs.Valor(QStringLiteral("C")).toInt(), 7);
}

TEST_F(CacheSentencias, ElChequeoDelDialectoValeEnCadaEnvio)
{
    const ReglasSqlServer::Modo antes = ReglasSqlServer::ModoActual();
    ReglasSqlServer::FijarModo(ReglasSqlServer::Modo::Estricto);
    {
        RegistroSentencias::SinRegistro sinRegistro;
        const QString ajeno = QStringLiteral("SELECT IFNULL(A, 0) FROM T_CACHE");
        for (int i = 0; i < 2; ++i) {
            Recordset rs;
            EXPECT_THROW(gConexion.AbrirRecordset(ajeno, rs), ErrorSistema) << i;
        }
    }
    ReglasSqlServer::FijarModo(antes);
    // Every send of a text reaches the records, the repeated ones too.
    RegistroSentencias::Escucha escucha;
    const QString consulta = QStringLiteral("SELECT A, B FROM T_CACHE WHERE A = ?");
    Filas(consulta, {1});
    Filas(consulta, {2});
    EXPECT_EQ(escucha.textos(), (QStringList{consulta, consulta}));
}

} // namespace
