#include "ChequeoDialecto.h"
#include "ErroresNativos.h"
#include "MotorOdbc.h"
#include "TiposCampo.h"

#include <QDate>
#include <gtest/gtest.h>

// What the ODBC engine makes of a driver's answer (its diagnostic records, Qt's error), of the
// session settings it sends to SQL Server, and of a NULL it binds.
namespace
{

using ErroresNativos::Diagnostico;

struct CasoRegistros {
    const char *nombre;
    QVector<Diagnostico> registros;
    long nativo;
    const char *estado;
};

TEST(DiagnosticosOdbc, ElNumeroEsElDelPrimerErrorDeLosRegistros)
{
    const CasoRegistros casos[] = {
        // SQL Server's duplicate key: the error, then its notice; a Qt that keeps the last number
        // alone would give 3621
        {"clave duplicada",
         {{"23000", 2627, "Violation of PRIMARY KEY constraint 'PK_X'."},
          {"01000", 3621, "The statement has been terminated."}},
         2627,
         "23000"},
        {"referencia",
         {{"23000", 547, "The INSERT statement conflicted with the FOREIGN KEY constraint."},
          {"01000", 3621, "The statement has been terminated."}},
         547,
         "23000"},
        // a PRINT without number and a warning come before the error
        {"avisos antes del error",
         {{"01000", 0, "texto de PRINT"},
          {"01003", 8153, "Warning: Null value is eliminated by an aggregate."},
          {"22003", 8115, "Arithmetic overflow error converting expression to data type int."}},
         8115,
         "22003"},
        // the driver's own error carries no number; the server's after it does
        {"error del controlador y del servidor",
         {{"HY000", 0, "[FreeTDS][SQL Server]error"}, {"42S02", 208, "Invalid object name 'TA_X'."}},
         208,
         "42S02"},
        // FreeTDS's time-out: one record of its own, without number
        {"tiempo agotado", {{"HYT00", 0, "Timeout expired"}}, 0, "HYT00"},
        // notices only: the first that carries a number
        {"solo avisos",
         {{"01000", 0, "texto"}, {"01000", 5701, "Changed database context to 'EMPRESA'."}},
         5701,
         "01000"},
        {"un registro", {{"42000", 102, "Incorrect syntax near 'x'."}}, 102, "42000"},
        {"ninguno", {}, 0, ""},
    };
    for (const CasoRegistros &c : casos) {
        const Diagnostico d = ErroresNativos::DiagnosticoPrincipal(c.registros);
        EXPECT_EQ(d.nativo, c.nativo) << c.nombre;
        EXPECT_EQ(d.estado, QString::fromLatin1(c.estado)) << c.nombre;
    }
}

// The failure the callers see: the constraint numbers the duplicate-key handling tests, a time-out
// that says how long it waited, for what, and which statement (as ODBC 3 and ODBC 2 name it), and a
// lost connection told as one (FreeTDS gives its end of the server's answer as a notice).
TEST(DiagnosticosOdbc, FalloConLosNumerosDeLaSuite)
{
    const QString sql = QStringLiteral("DELETE FROM AUX_VIAJES_CHOFER WHERE ESTACION = ?");
    struct Caso {
        const char *nombre;
        QVector<Diagnostico> registros;
        bool sqlite;
        long numero;
        long nativo;
    };
    const Caso casos[] = {
        {"clave duplicada por sus registros",
         {{"23000", 2627, "Violation of PRIMARY KEY constraint."}, {"01000", 3621, "terminated"}},
         false,
         ErroresNativos::kErrorRestriccion,
         2627},
        // a duplicate in a unique index: SQL Server's other number for the same fault
        {"clave duplicada en un indice unico",
         {{"23000", 2601, "Cannot insert duplicate key row in object 'dbo.X' with unique index 'IX_X'."},
          {"01000", 3621, "terminated"}},
         false,
         ErroresNativos::kErrorRestriccion,
         2601},
        {"objeto que no existe",
         {{"42S02", 208, "Invalid object name 'X'."}},
         false,
         ErroresNativos::kErrorProveedor,
         208},
        // the SQLite ODBC driver's codes map as the SQLite engine maps them
        {"clave duplicada en el controlador de SQLite",
         {{"HY000", 19, "UNIQUE constraint failed: MA_CHOFERES.CODIGO (19)"}},
         true,
         ErroresNativos::kErrorRestriccion,
         2627},
        {"bloqueo de SQL Server",
         {{"HY000", 1222, "Lock request time out period exceeded."}},
         false,
         ErroresNativos::kTiempoAgotado,
         1222},
        {"tiempo agotado de FreeTDS",
         {{"HYT00", 0, "Timeout expired"}},
         false,
         ErroresNativos::kTiempoAgotado,
         0},
        // Qt opened ODBC 2, where FreeTDS names the cancelled statement S1T00
        {"tiempo agotado de FreeTDS en ODBC 2",
         {{"S1T00", 0, "Timeout expired"}, {"S1008", 0, "Operation was cancelled"}},
         false,
         ErroresNativos::kTiempoAgotado,
         0},
        {"tiempo agotado con el aviso de la cancelación",
         {{"01000", 0, "cancel"}, {"HY000", 20003, "Adaptive Server connection timed out"}},
         false,
         ErroresNativos::kTiempoAgotado,
         20003},
        // the far end closed the socket: FreeTDS's record is a notice (01000) with its own number
        {"fin inesperado de la respuesta",
         {{"01000", 20017, "Unexpected EOF from the server"}},
         false,
         ErroresNativos::kErrorConexion,
         20017},
        {"lectura fallida",
         {{"HY000", 20004, "Read from the server failed"}},
         false,
         ErroresNativos::kErrorConexion,
         20004},
        {"escritura fallida",
         {{"HY000", 20006, "Write to the server failed"}},
         false,
         ErroresNativos::kErrorConexion,
         20006},
        // every statement after the loss
        {"enlace caído",
         {{"08S01", 0, "Communication link failure"}},
         false,
         ErroresNativos::kErrorConexion,
         0},
        // a time-out whose cancel the server never acknowledged: the connection is gone too
        {"tiempo agotado y enlace caído",
         {{"HYT00", 0, "Timeout expired"}, {"08S01", 0, "Communication link failure"}},
         false,
         ErroresNativos::kErrorConexion,
         0},
        {"base bloqueada en el controlador de SQLite",
         {{"HY000", 5, "database is locked (5)"}},
         true,
         ErroresNativos::kTiempoAgotado,
         1222},
    };
    for (const Caso &c : casos) {
        const FalloMotor f = MotorOdbc::fallo(c.registros, c.sqlite, 45, sql);
        EXPECT_EQ(f.numero, c.numero) << c.nombre;
        EXPECT_EQ(f.nativo, c.nativo) << c.nombre;
        EXPECT_EQ(f.estado == u"08S01", c.numero == ErroresNativos::kErrorConexion) << c.nombre;
        if (c.numero == ErroresNativos::kErrorConexion) {
            EXPECT_TRUE(f.descripcion.startsWith(QStringLiteral("Se perdió la conexión con el servidor")))
                << f.descripcion.toStdString();
            EXPECT_TRUE(f.descripcion.contains(sql)) << f.descripcion.toStdString();
        } else if (c.numero == ErroresNativos::kTiempoAgotado) {
            EXPECT_TRUE(f.descripcion.contains(QStringLiteral("45 segundos"))) << f.descripcion.toStdString();
            EXPECT_TRUE(f.descripcion.contains(QStringLiteral("bloqueadas"))) << f.descripcion.toStdString();
            EXPECT_TRUE(f.descripcion.contains(sql)) << f.descripcion.toStdString();
        } else if (!c.registros.isEmpty()) {
            // the description is the error's, never the notice that followed it
            EXPECT_TRUE(f.descripcion.contains(c.registros.first().mensaje)) << f.descripcion.toStdString();
        }
    }
}

// The session settings follow the command time-out and the isolation level, and are sent only when
// they change; each text is SQL Server's and passes the dialect check.
TEST(AjusteOdbc, TextosDeLaSesion)
{
    const struct {
        int segundos, aislamiento, segundosAplicados, aislamientoAplicado;
        QStringList textos;
    } casos[] = {
        // the first statement of the connection
        {30, 0, -1, -1, {QStringLiteral("SET LOCK_TIMEOUT 30000")}},
        // the start-up's settings
        {90,
         256,
         30,
         -1,
         {QStringLiteral("SET LOCK_TIMEOUT 90000"),
          QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")}},
        {90, 256, 90, 256, {}},
        // no limit, as for the command
        {0, 256, 90, 256, {QStringLiteral("SET LOCK_TIMEOUT -1")}},
        {90, 4096, 90, 256, {QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")}},
        {90, 1048576, 90, 256, {QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE")}},
        // a level that is not ADO's sends nothing
        {90, 7, 90, 256, {}},
    };
    for (const auto &c : casos) {
        const QStringList textos =
            MotorOdbc::TextosDeAjuste(c.segundos, c.aislamiento, c.segundosAplicados, c.aislamientoAplicado);
        EXPECT_EQ(textos, c.textos) << c.segundos << " " << c.aislamiento;
        for (const QString &t : textos)
            EXPECT_FALSE(ChequeoDialecto::Buscar(t)) << t.toStdString();
    }
}

// A NULL keeps its column's type, so that the driver binds it as a date, a number or a text and never
// as binary.
TEST(AjusteOdbc, NuloConElTipoDeSuColumna)
{
    const struct {
        Clase clase;
        QMetaType tipo;
    } casos[] = {
        {Clase::Texto, QMetaType::fromType<QString>()},
        {Clase::Auto, QMetaType::fromType<QString>()},
        {Clase::Entero, QMetaType::fromType<qlonglong>()},
        {Clase::Real, QMetaType::fromType<double>()},
        {Clase::Logico, QMetaType::fromType<bool>()},
        {Clase::Fecha, QMetaType::fromType<QDate>()},
        {Clase::FechaHora, QMetaType::fromType<QDateTime>()},
        {Clase::Binario, QMetaType::fromType<QByteArray>()},
    };
    for (const auto &c : casos) {
        QVariantList asignados{QVariant()};
        // an empty or blank text is NULL for a date or a number too (a text column keeps it)
        if (c.clase != Clase::Texto && c.clase != Clase::Auto && c.clase != Clase::Binario)
            asignados << QVariant(QString()) << QVariant(QStringLiteral("  "));
        for (const QVariant &asignado : std::as_const(asignados)) {
            const QVariant v = ValorParaColumna(asignado, c.clase);
            EXPECT_TRUE(v.isNull()) << int(c.clase);
            EXPECT_EQ(v.metaType(), c.tipo) << int(c.clase) << " " << v.metaType().name();
        }
    }
}

} // namespace
