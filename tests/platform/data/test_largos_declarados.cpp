#include "AvisosCapturados.h"
#include "ConexionDatos.h"
#include "ErrorSistema.h"
#include "EsquemaBase.h"
#include "Globales.h"
#include "LargosDeclarados.h"
#include "ModoDialecto.h"
#include "TestDatabase.h"

#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>

// SQL Server refuses a text longer than its column's declared length (2628); SQLite stores it whole.
// Under the tests our SQLite connections refuse it too, by whatever road the value comes.
namespace
{

using ReglasSqlServer::Modo;

// A table of every bounded type, made through the program's connection in SQL Server's dialect.
class Largos : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        base.ejecutar(QStringLiteral("CREATE TABLE PRUEBA_LARGOS (ID INT PRIMARY KEY, V VARCHAR(5), "
                                     "N NVARCHAR(3), C CHAR(5), B VARBINARY(4), T TEXT)"));
        base.ejecutar(QStringLiteral("INSERT INTO PRUEBA_LARGOS (ID, V, N, C, B, T) "
                                     "VALUES (1, 'abc', 'abc', 'abc', NULL, 'abc')"));
    }
    int filas() { return base.escalar(QStringLiteral("SELECT COUNT(*) FROM PRUEBA_LARGOS")).toInt(); }
};

// One way of writing one value.
struct Escritura {
    const char *nombre;
    bool rechazada;
    const char *columna;           // what the refusal names
    std::function<void()> escribe; // raises ErrorSistema or leaves the failure in the error list
};

void Ejecuta(const QString &sql, const QVariantList &parametros = {})
{
    if (!gConexion.Ejecutar(sql, nullptr, parametros)) {
        const ErrorConexion &e = gConexion.Conexion().Errors.Item(0);
        throw ErrorSistema(e.Number, e.Description, e.Source, e.NativeError);
    }
}

void Inserta(const char *columna, const QVariant &valor)
{
    Ejecuta(QStringLiteral("INSERT INTO PRUEBA_LARGOS (ID, %1) VALUES (2, ?)").arg(QLatin1String(columna)),
            {valor});
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units

TEST_F(Largos, UnValorMasLargoQueSuColumnaSeRechazaPorCualquierCamino)
{
    const Escritura casos[] = {
        {"varchar justo", false, "V", [] { Inserta("V", QStringLiteral("abcde")); }},
        {"varchar largo", true, "V", [] { Inserta("V", QStringLiteral("abcdef")); }},
        // Characters, not bytes: five accented letters are ten bytes of UTF-8.
        {"varchar acentos", false, "V", [] { Inserta("V", QStringLiteral("áéíóú")); }},
        // Trailing blanks are cut without an error by SQL Server.
        {"varchar blancos", false, "V", [] { Inserta("V", QStringLiteral("abcde   ")); }},
        {"varchar literal", true, "V",
         [] { Ejecuta(QStringLiteral("INSERT INTO PRUEBA_LARGOS (ID, V) VALUES (2, 'abcdefgh')")); }},
        {"nvarchar largo", true, "N", [] { Inserta("N", QStringLiteral("abcd")); }},
        // A character outside the basic plane takes two of NVARCHAR's units.
        {"nvarchar emoji", true, "N", [] { Inserta("N", kEmoji + kEmoji); }},
        {"nvarchar emoji justo", false, "N", [] { Inserta("N", kEmoji + QStringLiteral("a")); }},
        {"char largo", true, "C", [] { Inserta("C", QStringLiteral("abcdef")); }},
        {"char corto", false, "C", [] { Inserta("C", QStringLiteral("ab")); }},
        {"varbinary largo", true, "B", [] { Inserta("B", QByteArray("12345")); }},
        {"varbinary justo", false, "B", [] { Inserta("B", QByteArray("1234")); }},
        {"text sin limite", false, "T", [] { Inserta("T", QString(5000, u'x')); }},
        // A number is measured by its text, as SQL Server converts it.
        {"varchar numero largo", true, "V", [] { Inserta("V", 123456); }},
        {"varchar numero justo", false, "V", [] { Inserta("V", 12345); }},
        {"varchar real largo", true, "V", [] { Inserta("V", 1234.5); }},
        {"varchar null", false, "V", [] { Inserta("V", QVariant()); }},
        {"update", true, "V",
         [] {
             Ejecuta(QStringLiteral("UPDATE PRUEBA_LARGOS SET V = ? WHERE ID = 1"),
                     {QStringLiteral("abcdef")});
         }},
        {"update de otra columna", false, "V",
         [] {
             Ejecuta(QStringLiteral("UPDATE PRUEBA_LARGOS SET T = ? WHERE ID = 1"), {QString(300, u'x')});
         }},
        {"insert select", true, "V",
         [] {
             Ejecuta(QStringLiteral(
                 "INSERT INTO PRUEBA_LARGOS (ID, V) SELECT ID + 1, V + 'xyz' FROM PRUEBA_LARGOS "
                 "WHERE ID = 1"));
         }},
        {"recordset alta", true, "C",
         [] {
             Recordset rs;
             gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM PRUEBA_LARGOS WHERE ID = 1"), rs,
                                      Cursor::Dinamico, Bloqueo::Optimista);
             rs.AddNew();
             rs.AsignarValor(QStringLiteral("ID"), 2);
             rs.AsignarValor(QStringLiteral("C"), QStringLiteral("abcdefg"));
             rs.Update();
         }},
        {"recordset cambio", true, "N",
         [] {
             Recordset rs;
             gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM PRUEBA_LARGOS WHERE ID = 1"), rs,
                                      Cursor::Dinamico, Bloqueo::Optimista);
             rs.AsignarValor(QStringLiteral("N"), QStringLiteral("abcd"));
             rs.Update();
         }},
    };
    for (const Escritura &c : casos) {
        SCOPED_TRACE(c.nombre);
        base.ejecutar(QStringLiteral("DELETE FROM PRUEBA_LARGOS WHERE ID <> 1"));
        base.ejecutar(
            QStringLiteral("UPDATE PRUEBA_LARGOS SET V = 'abc', N = 'abc', C = 'abc' WHERE ID = 1"));
        try {
            c.escribe();
            EXPECT_FALSE(c.rechazada) << "se aceptó";
        } catch (const ErrorSistema &e) {
            EXPECT_TRUE(c.rechazada) << e.Descripcion.toStdString();
            EXPECT_EQ(e.NumeroNativo, 2628) << e.Descripcion.toStdString();
            EXPECT_TRUE(e.Descripcion.contains(
                QStringLiteral("'PRUEBA_LARGOS', columna '%1'").arg(QLatin1String(c.columna))))
                << e.Descripcion.toStdString();
            // Nothing of the refused statement stays.
            EXPECT_EQ(filas(), 1);
            EXPECT_EQ(
                base.escalar(QStringLiteral("SELECT V + '|' + N + '|' + C FROM PRUEBA_LARGOS WHERE ID = 1"))
                    .toString(),
                QStringLiteral("abc|abc|abc"));
        }
    }
}

// A table made after the connection opened and a column added to one are measured too, each as its
// statements come after others have run, and so is a type with a tab or a line break in its parentheses.
TEST_F(Largos, LasTablasYColumnasNuevasTambienSeMiden)
{
    const struct {
        const char *nombre;
        const char *antes; // made first, on the file; null: nothing
        const char *sql;
        bool rechazada;
    } casos[] = {
        {"columna agregada", "ALTER TABLE PRUEBA_LARGOS ADD W VARCHAR(2)",
         "UPDATE PRUEBA_LARGOS SET W = 'abc'", true},
        {"tabla nueva", "CREATE TABLE PRUEBA_OTRA (X VARCHAR(1))",
         "INSERT INTO PRUEBA_OTRA (X) VALUES ('ab')", true},
        {"tipos con tabulación, justos", "CREATE TABLE PRUEBA_TAB (V VARCHAR(\t2), N NCHAR(\n3))",
         "INSERT INTO PRUEBA_TAB (V, N) VALUES ('ab', 'abc')", false},
        {"tipo con tabulación", nullptr, "INSERT INTO PRUEBA_TAB (V) VALUES ('abc')", true},
        {"tipo con salto de línea", nullptr, "INSERT INTO PRUEBA_TAB (N) VALUES ('abcd')", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.antes)
            base.ejecutar(QString::fromUtf8(c.antes));
        const bool hecha = gConexion.Ejecutar(QString::fromUtf8(c.sql));
        EXPECT_EQ(hecha, !c.rechazada);
        if (!hecha) {
            EXPECT_EQ(gConexion.Conexion().Errors.Item(0).NativeError, 2628);
        }
    }
}

// A customer's SQLite file keeps working: out of the strict mode the value is stored whole with one
// warning per column, and the checks live in the connection only, so the file and the programs that
// open it apart see nothing of them.
TEST_F(Largos, EnModoAvisoSeGuardaEnteroYSeAvisaYElArchivoNoCambia)
{
    ModoDialecto aviso(Modo::Aviso);
    QStringList avisos;
    {
        const AvisosCapturados capturados;
        Ejecuta(QStringLiteral("INSERT INTO PRUEBA_LARGOS (ID, V) VALUES (2, ?)"),
                {QStringLiteral("abcdefgh")});
        Ejecuta(QStringLiteral("INSERT INTO PRUEBA_LARGOS (ID, V) VALUES (3, ?)"),
                {QStringLiteral("ijklmnop")});
        avisos = capturados.lista();
    }
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT V FROM PRUEBA_LARGOS WHERE ID = 3")).toString(),
              QStringLiteral("ijklmnop"));
    ASSERT_EQ(avisos.size(), 1) << avisos.join(u'\n').toStdString();
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("'PRUEBA_LARGOS', columna 'V'")))
        << avisos[0].toStdString();

    EXPECT_EQ(FilasDeSqlite(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' "
                                           "AND name LIKE 'suite%'")),
              QStringList{QStringLiteral("0")});
    ModoDialecto estricto(Modo::Estricto);
    EjecutaEnSqlite(QStringLiteral("INSERT INTO PRUEBA_LARGOS (ID, V) VALUES (4, 'demasiado largo')"));
}

// A column's name is only a name: one that looks like a placeholder ("%1", "%2"), or holds quotes,
// switches off neither its own check nor those of the other tables.
TEST_F(Largos, NingunNombreDeColumnaApagaLaMedida)
{
    base.ejecutar(QStringLiteral("CREATE TABLE PRUEBA_NOMBRES ([%1] VARCHAR(3), [%2x] VARCHAR(3), "
                                 "[a'b] VARCHAR(3), [c\"d] VARCHAR(3), [%L1] VARCHAR(3))"));
    for (const char *columna : {"%1", "%2x", "a'b", "c\"d", "%L1"}) {
        SCOPED_TRACE(columna);
        const QString sql =
            QStringLiteral("INSERT INTO PRUEBA_NOMBRES ([%1]) VALUES (?)").arg(QString::fromUtf8(columna));
        EXPECT_TRUE(gConexion.Ejecutar(sql, nullptr, {QStringLiteral("abc")}));
        ASSERT_FALSE(gConexion.Ejecutar(sql, nullptr, {QStringLiteral("abcd")}));
        const ErrorConexion &e = gConexion.Conexion().Errors.Item(0);
        EXPECT_EQ(e.NativeError, 2628) << e.Description.toStdString();
        EXPECT_TRUE(
            e.Description.contains(QStringLiteral("columna '%1' (VARCHAR(3)): el valor tiene 4 caracteres")
                                       .arg(QString::fromUtf8(columna))))
            << e.Description.toStdString();
    }
    EXPECT_FALSE(gConexion.Ejecutar(QStringLiteral("UPDATE PRUEBA_LARGOS SET V = 'abcdef'")));
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT COUNT(*) FROM PRUEBA_NOMBRES")).toInt(), 5);
}

// SQLite keeps a declared type as written: any blank inside its parentheses leaves its length.
TEST(LargosDeclarados, ElLargoSeLeeConCualquierBlanco)
{
    const struct {
        const char *tipo;
        int largo; // -1: no limit
    } casos[] = {
        {"VARCHAR(5)", 5},     {"VARCHAR( 5 )", 5},         {"VARCHAR(\t5)", 5},
        {"NCHAR(\t32)", 32},   {"nvarchar(\r\n 40\n)", 40}, {"CHAR(\f7)", 7},
        {"VARBINARY(\v9)", 9}, {"VARCHAR(\tMAX)", -1},      {"VARCHAR", -1},
        {"TEXT", -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        const std::optional<LargosDeclarados::Limite> l =
            LargosDeclarados::LimiteDeTipo(QString::fromUtf8(c.tipo));
        EXPECT_EQ(l ? l->largo : -1, c.largo);
    }
}

} // namespace
