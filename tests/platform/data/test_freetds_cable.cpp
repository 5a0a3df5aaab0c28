#include "ConServidorTds.h"
#include "ConexionDatos.h"
#include "ErroresNativos.h"
#include "LectorFilas.h"
#include "Transaccion.h"

#include <QSet>
#include <gtest/gtest.h>

// What crosses the wire between the data layer and SQL Server, through the real FreeTDS driver and a
// server that stands in for SQL Server: texts read whole whatever their letters and length, a
// statement held past the time-out told as the program's time-out, a connection the far end drops
// told and opened again, and each call in one request with one declaration per statement.
namespace
{

using FichasTds::Tipo;
using Pedido = ServidorTdsPrueba::Pedido;

// The statement as FreeTDS sends it: each marker named @P1, @P2...
QString ComoFreeTds(const QString &sql)
{
    QString r;
    int n = 0;
    for (const QChar c : sql)
        r += c == u'?' ? QStringLiteral("@P%1").arg(++n) : QString(c);
    return r;
}

class CableFreeTds : public ConServidorTds
{
protected:
    void SetUp() override
    {
        ConServidorTds::SetUp();
        Apuntar(cx, QStringLiteral("EMPRESA"), QStringLiteral("sa"), QStringLiteral("Secreta"));
        ASSERT_TRUE(cx.ConectarBase()) << primerError().toStdString();
    }
    void TearDown() override
    {
        cx.Desconectar();
        ConServidorTds::TearDown();
    }

    QString primerError() { return PrimerError(cx); }

    // The requests of the program's statements: the settings of the session left out.
    QVector<Pedido> pedidosDelPrograma() const
    {
        QVector<Pedido> propios;
        for (const Pedido &p : servidor.pedidos())
            if (!p.texto.startsWith(QLatin1String("SET ")))
                propios << p;
        return propios;
    }

    ConexionDatos cx{QStringLiteral("cable")};
};

// Each text comes back as stored: a letter of two bytes in UTF-8 at the end of a full VARCHAR, an
// all-"ñ" value, a character beyond Windows-1252 and one of two UTF-16 units across the driver's
// pieces. Read by the recordset and by the report engine's reader alike, and written back unchanged,
// declared as VARCHAR while Windows-1252 holds it (an index on a VARCHAR column stays usable).
TEST_F(CableFreeTds, TextosLeidosEnteros)
{
    const struct {
        const char *nombre;
        Tipo tipo;
        int largo; // 0: (MAX)
        QString valor;
        const char *declarado;
    } casos[] = {
        {"VARCHAR(10) lleno", Tipo::Varchar, 10, QStringLiteral("Peñaflorñá"), "VARCHAR(8000)"},
        {"NVARCHAR(10) lleno", Tipo::NVarchar, 10, QStringLiteral("Peñaflorñá"), "VARCHAR(8000)"},
        {"VARCHAR(300) con la ñ al final", Tipo::Varchar, 300, QString(299, u'x') + u'ñ', "VARCHAR(8000)"},
        {"NVARCHAR(300) con la ñ al final", Tipo::NVarchar, 300, QString(299, u'x') + u'ñ', "VARCHAR(8000)"},
        {"VARCHAR(300) todo ñ", Tipo::Varchar, 300, QString(300, u'ñ'), "VARCHAR(8000)"},
        {"NVARCHAR(300) todo ñ", Tipo::NVarchar, 300, QString(300, u'ñ'), "VARCHAR(8000)"},
        {"VARCHAR(MAX) largo con €", Tipo::Varchar, 0, QString(9000, u'ñ') + QStringLiteral("€"),
         "VARCHAR(MAX)"},
        // beyond Windows-1252: as NVARCHAR, which loses nothing
        {"NVARCHAR(20) griego", Tipo::NVarchar, 20, QStringLiteral("Ωmega ñandú"), "NVARCHAR(4000)"},
        // a character of two UTF-16 units across the driver's pieces of 4,095 units
        {"NVARCHAR(MAX) con un par de unidades en el corte", Tipo::NVarchar, 0,
         QString(4094, u'x') + QStringLiteral("😀ñ") + QString(5000, u'ñ'), "NVARCHAR(MAX)"},
        {"VARCHAR(10) vacío", Tipo::Varchar, 10, QString(""), "VARCHAR(8000)"},
    };
    int n = 0;
    for (const auto &c : casos) {
        const QString sql = QStringLiteral("SELECT TEXTO FROM PRUEBA_TEXTOS WHERE CASO = '%1'").arg(++n);
        servidor.responder(sql, {{{QStringLiteral("TEXTO"), c.tipo, c.largo}}, {{c.valor}}});
        Recordset rs;
        cx.AbrirRecordset(sql, rs);
        ASSERT_FALSE(rs.Eof()) << c.nombre;
        const QString leido = rs.Valor(0).toString();
        EXPECT_EQ(leido.size(), c.valor.size()) << c.nombre;
        EXPECT_EQ(leido, c.valor) << c.nombre;
        EXPECT_FALSE(leido.contains(QChar::ReplacementCharacter)) << c.nombre;

        LectorFilas lector;
        QString error;
        ASSERT_TRUE(cx.LeerFilas(sql, {}, lector, &error)) << error.toStdString();
        ASSERT_TRUE(lector.Siguiente()) << c.nombre;
        EXPECT_EQ(lector.Texto(0), c.valor) << c.nombre;
        EXPECT_FALSE(lector.Siguiente());
        EXPECT_TRUE(lector.Error().isEmpty()) << lector.Error().toStdString();

        // What was read is written back as it came.
        servidor.vaciar();
        const QString escritura =
            QStringLiteral("UPDATE PRUEBA_TEXTOS SET TEXTO = ? WHERE CASO = '%1'").arg(n);
        ASSERT_TRUE(cx.Ejecutar(escritura, nullptr, {leido})) << primerError().toStdString();
        const QVector<Pedido> pedidos = pedidosDelPrograma();
        ASSERT_EQ(pedidos.size(), 1) << c.nombre;
        EXPECT_EQ(pedidos[0].valores.value(0).toString(), c.valor) << c.nombre;
        EXPECT_EQ(pedidos[0].declaraciones, QStringLiteral("@P1 ") + QLatin1String(c.declarado)) << c.nombre;
    }
    // NULL stays NULL, not an empty text.
    servidor.responder(QStringLiteral("PRUEBA_NULO"),
                       {{{QStringLiteral("TEXTO"), Tipo::Varchar, 10}}, {{QVariant()}}});
    Recordset rs;
    cx.AbrirRecordset(QStringLiteral("SELECT TEXTO FROM PRUEBA_NULO"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_TRUE(rs.Valor(0).isNull());
}

// A statement held past the command time-out is the program's time-out, with or without values (a
// call or a plain batch): its message says how long it waited, for what, and names the statement; the
// unit of work it belonged to is rolled back on the same connection, which goes on.
TEST_F(CableFreeTds, TiempoAgotadoDentroDeUnaUnidadQueSeDeshace)
{
    const struct {
        const char *sql;
        QVariantList valores;
    } casos[] = {
        {"UPDATE MV_VIAJES_TROPA_AUX SET KG = 0 WHERE USUARIO = ?", {QStringLiteral("PC1|ANA")}},
        {"UPDATE MV_VIAJES_TROPA_AUX SET KG = 0 WHERE USUARIO = 'PC1|ANA'", {}},
    };
    for (const auto &c : casos) {
        const QString sql = QString::fromLatin1(c.sql);
        cx.Conexion().CommandTimeout = 1;
        servidor.retener(ComoFreeTds(sql));
        servidor.vaciar();
        {
            Transaccion t(cx);
            ASSERT_TRUE(t.Iniciada()) << primerError().toStdString();
            EXPECT_TRUE(cx.Ejecutar(QStringLiteral("DELETE FROM MV_VIAJES_TROPA_AUX WHERE USUARIO = ?"),
                                    nullptr, {QStringLiteral("PC1|ANA")}));
            EXPECT_FALSE(cx.Ejecutar(sql, nullptr, c.valores));
            ASSERT_FALSE(cx.Conexion().Errors.isEmpty());
            const ErrorConexion e = cx.Conexion().Errors.Item(0);
            EXPECT_EQ(e.Number, ErroresNativos::kTiempoAgotado) << e.Description.toStdString();
            EXPECT_TRUE(
                e.Description.startsWith(QStringLiteral("La base de datos no respondió en 1 segundo.")))
                << e.Description.toStdString();
            EXPECT_TRUE(e.Description.contains(QStringLiteral("bloqueadas"))) << e.Description.toStdString();
            EXPECT_TRUE(e.Description.contains(sql)) << e.Description.toStdString();
            t.Deshacer();
        }
        QStringList recorrido;
        for (const Pedido &p : pedidosDelPrograma())
            recorrido << (p.tipo == Pedido::Tipo::Atencion ? QStringLiteral("(atención)") : p.texto);
        EXPECT_EQ(recorrido,
                  QStringList({QStringLiteral("BEGIN TRANSACTION"),
                               QStringLiteral("DELETE FROM MV_VIAJES_TROPA_AUX WHERE USUARIO = @P1"),
                               ComoFreeTds(sql), QStringLiteral("(atención)"),
                               QStringLiteral("ROLLBACK TRANSACTION")}))
            << recorrido.join(u'\n').toStdString();
        EXPECT_TRUE(cx.Conectado());
        EXPECT_EQ(servidor.conexiones(), 1);
    }
}

// The far end closes the connection (a server restart, a Wi-Fi drop, a VPN): the statement fails with
// a message in Spanish that says so, the connection stays the program's (Conectado: its callers go on
// to their statement), and the next statement outside a unit of work opens it again, with the
// session's settings, and succeeds. A read cut the same way raises the same message.
TEST_F(CableFreeTds, ConexionPerdidaSeAbreDeNuevoEnLaProximaInstruccion)
{
    const QString insercion = QStringLiteral("INSERT INTO AUX_VIAJES_CHOFER (USUARIO, CUENTA) VALUES (?, ?)");
    servidor.cortar(QStringLiteral("INSERT INTO AUX_VIAJES_CHOFER"));
    EXPECT_FALSE(cx.Ejecutar(insercion, nullptr, {QStringLiteral("PC1|ANA"), QStringLiteral("000123")}));
    ASSERT_FALSE(cx.Conexion().Errors.isEmpty());
    const ErrorConexion e = cx.Conexion().Errors.Item(0);
    EXPECT_TRUE(
        e.Description.startsWith(QStringLiteral("Se perdió la conexión con el servidor de la base de datos")))
        << e.Description.toStdString();
    EXPECT_TRUE(e.Description.contains(QStringLiteral("vuelve a conectarse"))) << e.Description.toStdString();
    EXPECT_TRUE(e.Description.contains(insercion)) << e.Description.toStdString();
    EXPECT_EQ(e.SQLState, QStringLiteral("08S01"));
    EXPECT_TRUE(cx.Conectado());
    EXPECT_EQ(servidor.conexiones(), 1);

    servidor.vaciar();
    cx.Conexion().CommandTimeout = 90;
    EXPECT_TRUE(cx.Ejecutar(QStringLiteral("DELETE FROM AUX_VIAJES_CHOFER WHERE USUARIO = ?"), nullptr,
                            {QStringLiteral("PC1|ANA")}))
        << primerError().toStdString();
    EXPECT_TRUE(cx.Conectado());
    EXPECT_EQ(servidor.conexiones(), 2);
    const QVector<Pedido> nuevos = servidor.pedidos();
    ASSERT_FALSE(nuevos.isEmpty());
    EXPECT_EQ(nuevos.first().sesion, 2);
    EXPECT_TRUE(servidor.lotes().contains(QStringLiteral("SET LOCK_TIMEOUT 90000")))
        << servidor.lotes().join(u'\n').toStdString();

    // A read cut in the same way.
    servidor.cortar(QStringLiteral("SELECT CUENTA FROM AUX_VIAJES_CHOFER"));
    Recordset rs;
    try {
        cx.AbrirRecordset(QStringLiteral("SELECT CUENTA FROM AUX_VIAJES_CHOFER WHERE USUARIO = ?"), rs,
                          Cursor::SoloAdelante, Bloqueo::SoloLectura, {QStringLiteral("PC1|ANA")});
        ADD_FAILURE() << "una lectura cortada no da filas";
    } catch (const ErrorSistema &error) {
        EXPECT_TRUE(error.Descripcion.startsWith(QStringLiteral("Se perdió la conexión")))
            << error.Descripcion.toStdString();
    }
    EXPECT_TRUE(cx.Conectado());
    EXPECT_EQ(servidor.conexiones(), 2);
    LectorFilas lector;
    QString error;
    EXPECT_TRUE(cx.LeerFilas(QStringLiteral("SELECT CUENTA FROM AUX_VIAJES_CHOFER"), {}, lector, &error))
        << error.toStdString();
    EXPECT_EQ(servidor.conexiones(), 3);
}

// The connection lost in the middle of a unit of work: the unit fails whole and says so. None of its
// later statements runs, on this connection or on a new one (they would be written one by one outside
// the unit), its commit fails, and only once it is closed does the next statement connect again.
TEST_F(CableFreeTds, UnaUnidadCortadaFallaEnteraYLoDice)
{
    servidor.cortar(QStringLiteral("INSERT INTO AUX_MV_CPTE"));
    Transaccion t(cx);
    ASSERT_TRUE(t.Iniciada());
    EXPECT_TRUE(cx.Ejecutar(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?"), nullptr,
                            {QStringLiteral("PC1|ANA")}));
    EXPECT_FALSE(cx.Ejecutar(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC) VALUES (?, ?)"), nullptr,
                             {QStringLiteral("PC1|ANA"), QStringLiteral("FC")}));
    ASSERT_FALSE(cx.Conexion().Errors.isEmpty());
    EXPECT_TRUE(cx.Conexion().Errors.Item(0).Description.contains(ErroresNativos::UnidadCortada()))
        << primerError().toStdString();

    EXPECT_FALSE(cx.Ejecutar(QStringLiteral("UPDATE AUX_MV_CPTE SET COLUMNA1 = ? WHERE USUARIO = ?"), nullptr,
                             {QStringLiteral("x"), QStringLiteral("PC1|ANA")}));
    EXPECT_EQ(primerError(), ErroresNativos::UnidadCortada());
    EXPECT_FALSE(t.Confirmar());
    EXPECT_TRUE(primerError().contains(ErroresNativos::UnidadCortada())) << primerError().toStdString();
    EXPECT_EQ(servidor.conexiones(), 1);

    EXPECT_TRUE(cx.Ejecutar(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?"), nullptr,
                            {QStringLiteral("PC1|ANA")}))
        << primerError().toStdString();
    EXPECT_EQ(servidor.conexiones(), 2);
    for (const Pedido &p : servidor.pedidos())
        if (p.sesion == 2)
            EXPECT_FALSE(p.texto.startsWith(QLatin1String("UPDATE")) ||
                         p.texto.startsWith(QLatin1String("COMMIT")) ||
                         p.texto.startsWith(QLatin1String("ROLLBACK")))
                << p.texto.toStdString();
}

// Each call goes in one request (sp_executesql: never a prepare and its release, never a server
// cursor), and the same statement keeps one declaration whatever the length of its texts, so that
// the server compiles one plan for it. A value's type decides its declaration, not its length.
TEST_F(CableFreeTds, UnaPeticionPorLlamadaYUnaDeclaracionPorSentencia)
{
    const QString insercion = QStringLiteral(
        "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPLEMENTO, COLUMNA1, COLUMNA9) VALUES (?, ?, ?, ?, ?)");
    const QString lectura =
        QStringLiteral("SELECT COLUMNA1 FROM AUX_MV_CPTE WHERE USUARIO = ? AND COLUMNA1 = ?");
    const QVariantList textos = {QStringLiteral("A"), QStringLiteral("Peñaflor"),
                                 QString(300, u'x'),  QString(),
                                 QVariant(),          QStringLiteral("Río Cuarto, Córdoba")};
    servidor.vaciar();
    int sentencias = 0;
    for (const QVariant &t : textos) {
        ASSERT_TRUE(cx.Ejecutar(insercion, nullptr,
                                {QStringLiteral("PC1|ANA"), QStringLiteral("FC"), 0, t, QDate(2026, 3, 1)}))
            << primerError().toStdString();
        Recordset rs;
        cx.AbrirRecordset(lectura, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                          {QStringLiteral("PC1|ANA"), t});
        sentencias += 2;
    }
    QHash<QString, QSet<QString>> declaraciones;
    for (const Pedido &p : pedidosDelPrograma()) {
        EXPECT_EQ(p.tipo, Pedido::Tipo::Llamada) << p.texto.toStdString();
        EXPECT_EQ(p.procedimiento, 10) << p.texto.toStdString(); // sp_executesql
        declaraciones[p.texto].insert(p.declaraciones);
    }
    EXPECT_EQ(pedidosDelPrograma().size(), sentencias);
    ASSERT_EQ(declaraciones.size(), 2);
    for (auto it = declaraciones.cbegin(); it != declaraciones.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1)
            << it.key().toStdString() << ": "
            << QStringList(it.value().cbegin(), it.value().cend()).join(u'|').toStdString();
    EXPECT_EQ(declaraciones.value(ComoFreeTds(insercion)),
              QSet<QString>{
                  QStringLiteral("@P1 VARCHAR(8000),@P2 VARCHAR(8000),@P3 INT,@P4 VARCHAR(8000),@P5 DATE")});
}

} // namespace

// A request whose later statement fails after a first one's rows or count (SQL Server goes on with the
// batch after a result): the failure is told and the read is not taken as complete, or as a read
// without rows, for the recordset and the report engine's reader, with values and without; the
// connection goes on.
TEST_F(CableFreeTds, UnErrorTrasLasFilasNoPasaPorElFinDeLaLectura)
{
    const QString mensaje = QStringLiteral("Se encontró un error de división entre cero.");
    const struct {
        const char *sql;
        QVariantList valores;
        bool conFilas; // false: a count comes before the failure
    } casos[] = {
        {"SELECT CUENTA FROM AUX_VIAJES_CHOFER WHERE USUARIO = ?", {QStringLiteral("PC1|ANA")}, true},
        {"SELECT CUENTA FROM AUX_VIAJES_CHOFER WHERE USUARIO = 'PC1|ANA'", {}, true},
        {"SELECT CUENTA FROM AUX_VIAJES_CHOFER WHERE USUARIO = ? AND CUENTA > ''",
         {QStringLiteral("PC1|ANA")},
         false},
        {"SELECT CUENTA FROM AUX_VIAJES_CHOFER WHERE USUARIO = 'PC1|ANA' AND CUENTA > ''", {}, false},
    };
    for (const auto &c : casos) {
        const QString sql = QString::fromLatin1(c.sql);
        SCOPED_TRACE(c.sql);
        ServidorTdsPrueba::Respuesta r;
        if (c.conFilas) {
            r.columnas = {{QStringLiteral("CUENTA"), Tipo::Varchar, 10}};
            r.filas = {{QStringLiteral("C1")}, {QStringLiteral("C2")}};
        }
        r.error = 8134;
        r.mensaje = mensaje;
        r.errorTrasFilas = true;
        servidor.responder(ComoFreeTds(sql), r);

        Recordset rs;
        try {
            cx.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, c.valores);
            ADD_FAILURE() << "la lectura se tomó como completa";
        } catch (const ErrorSistema &error) {
            EXPECT_TRUE(error.Descripcion.contains(mensaje)) << error.Descripcion.toStdString();
        }

        LectorFilas lector;
        QString error;
        if (cx.LeerFilas(sql, c.valores, lector, &error)) {
            int filas = 0;
            while (lector.Siguiente())
                ++filas;
            EXPECT_LE(filas, 2);
            EXPECT_TRUE(lector.Error().contains(mensaje)) << lector.Error().toStdString();
        } else {
            EXPECT_TRUE(error.contains(mensaje)) << error.toStdString();
        }

        EXPECT_TRUE(cx.Conectado());
        EXPECT_TRUE(cx.Ejecutar(QStringLiteral("DELETE FROM AUX_VIAJES_CHOFER WHERE USUARIO = ?"), nullptr,
                                {QStringLiteral("PC1|ANA")}))
            << primerError().toStdString();
    }
}
