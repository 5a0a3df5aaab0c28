// Runs after every other test (a ctest fixture): the statement texts the whole run sent, as each test
// process wrote them, checked against the dialect check (SQLite's constructs and SQL Server's own
// limits). A statement SQL Server would refuse fails here even when the code that sent it swallowed the
// refusal; so does a rule broken that no text shows (a transaction begun inside another).

#include "ChequeoDialecto.h"
#include "EsquemaEmpresa.h"
#include "NombresSentencias.h"
#include "RegistroSentencias.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

TEST(ListaDeSentencias, NingunaUsaElDialectoDeSqlite)
{
    const QString carpeta = qEnvironmentVariable("SUITE_CARPETA_SENTENCIAS");
    ASSERT_FALSE(carpeta.isEmpty()) << "falta SUITE_CARPETA_SENTENCIAS";
    const QStringList textos = RegistroSentencias::LeerRegistro(carpeta);
    if (textos.isEmpty())
        GTEST_SKIP() << "ninguna prueba de esta corrida envió instrucciones";
    // The company database's columns, as the program expects them, answer where a name is a column.
    QSet<QString> columnas;
    for (const EsquemaEmpresa::Esperado &e : EsquemaEmpresa::Esperados())
        for (const QString &c : e.columnas)
            columnas.insert(e.objeto.toUpper() + u'.' + c.toUpper());
    const auto tieneColumna = [&](const QString &tabla, const QString &columna) {
        return columnas.contains(tabla + u'.' + columna);
    };
    std::string ajenas;
    int cuantas = 0;
    for (const QString &sql : textos)
        if (const auto h = ChequeoDialecto::Buscar(sql, tieneColumna)) {
            ++cuantas;
            ajenas += "\n  " + ChequeoDialecto::Descripcion(*h, sql).toStdString();
        }
    EXPECT_EQ(cuantas, 0) << cuantas << " de " << textos.size()
                          << " instrucciones no las acepta SQL Server:" << ajenas;
    std::cout << textos.size() << " instrucciones distintas revisadas en "
              << QDir(carpeta).entryList({QStringLiteral("*.sql")}, QDir::Files).size() << " procesos\n";
}

TEST(ListaDeSentencias, NingunaReglaRotaAlEnviar)
{
    const QString carpeta = qEnvironmentVariable("SUITE_CARPETA_SENTENCIAS");
    ASSERT_FALSE(carpeta.isEmpty()) << "falta SUITE_CARPETA_SENTENCIAS";
    std::string faltas;
    for (const QString &f : RegistroSentencias::LeerFaltas(carpeta))
        faltas += "\n  " + f.toStdString();
    EXPECT_TRUE(faltas.empty()) << "reglas rotas al enviar:" << faltas;
}

namespace
{

// Objects that only the lookup service's rules for other programs' lookups name (trees, stock
// colours, the "Nuevo" program of a table): this program opens none of those lookups, so a company
// database without them is no concern of its start-up.
const QSet<QString> kBusquedasDeOtrosProgramas = {
    QStringLiteral("VT_MA_ARTICULOS"), QStringLiteral("V_TA_FAMILIAS"),
    QStringLiteral("MA_POSICIONES"),   QStringLiteral("TA_CCOSTO"),
    QStringLiteral("V_MV_FALTANTES"),  QStringLiteral("V_TA_UNIDAD"),
    QStringLiteral("V_TA_DEPOSITO"),   QStringLiteral("V_TA_STATUS"),
    QStringLiteral("V_MV_MUTUALES"),   QStringLiteral("V_MV_TROPA_STOCK"),
    QStringLiteral("VT_PROVEEDORES"),  QStringLiteral("V_TA_RUBROS"),
    QStringLiteral("V_TA_TECNICOS"),   QStringLiteral("V_MA_MANTENIMIENTOS"),
    QStringLiteral("V_TA_TAREAS"),
};

// Columns that the tests' own data and checks name, and the program does not: words the program spells
// for other tables.
const QSet<QString> kColumnasDeLasPruebas = {
    QStringLiteral("AUX_VIAJES_CHOFER.ID"), // rows read back in the order they were written
    QStringLiteral("AUX_ERR.ID"),           // the failed-statement log read newest first
    QStringLiteral("MA_CHOFERES.BAJA"),     // rows the data layer's tests write and read back
    QStringLiteral("MA_CHOFERES.TELEFONO"), //
    QStringLiteral("TA_CONFIGURACION.FECHAHORA_MODIFICACION"), // a date column of a recordset write
    QStringLiteral("V_MA_ARTICULOS.PRECIO1"),                  // the long list of the lookup window's tests
    QStringLiteral("MA_CUENTAS.CELULAR"),             // the accounts of the sending and printing tests
    QStringLiteral("MA_CUENTAS.CONDIVA"),             //
    QStringLiteral("MA_CUENTAS.CONTACTO"),            //
    QStringLiteral("MA_CUENTAS.RAZON_SOCIAL"),        //
    QStringLiteral("MA_CUENTAS.TELEFONO"),            //
    QStringLiteral("MA_CUENTAS.TIPO"),                //
    QStringLiteral("MA_CHOFERES.DOCUMENTO"),          // the statements of the list window's tests
    QStringLiteral("MA_VEHICULOS.BAJA"),              //
    QStringLiteral("MA_VEHICULOS.DESCRIPCION"),       // and the vehicles of the filter tests
    QStringLiteral("MV_VIAJES.ID"),                   // the demo company's checks
    QStringLiteral("MV_VIAJES.OBSERVACIONES"),        //
    QStringLiteral("TA_CLASIFICACIONES.DESCRIPCION"), // the classifications of the style-sheet test
};

// Columns that the lookup list takes from the database itself: a statement that names every column of
// an object (but its identity and time stamps, as the list leaves them out) needs the object alone.
bool TodasLasColumnas(const NombresSentencias &nombres, const QString &objeto,
                      const QVector<NombresSentencias::Nombre> &usados)
{
    QSet<QString> propias;
    for (const QString &c : nombres.Columnas(objeto))
        if (c != QLatin1String("ID") && !c.startsWith(QLatin1String("FECHAHORA_")))
            propias.insert(c);
    for (const NombresSentencias::Nombre &n : usados)
        if (n.objeto == objeto)
            propias.remove(n.columna);
    return propias.isEmpty();
}

// Every word of the program's own sources: src/ without the demo generator, and the report layouts.
QSet<QString> PalabrasDelPrograma()
{
    QSet<QString> palabras;
    static const QRegularExpression palabra(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (const char *carpeta : {"/src", "/reports"}) {
        QDirIterator it(QStringLiteral(SUITE_SOURCE_DIR) + QLatin1String(carpeta),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.txt")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            if (ruta.contains(QLatin1String("/src/app/")))
                continue;
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString texto = QString::fromUtf8(f.readAll());
            for (auto m = palabra.globalMatch(texto); m.hasNext();)
                palabras.insert(m.next().captured().toUpper());
        }
    }
    return palabras;
}

} // namespace

// The program's table of what it expects of a company database (the start-up's check and the README
// come from it) must hold every table, view and column the run's statements name. The statements of
// the tests' own data set-up are in the list too: the base tables behind the views they fill, and
// columns no word of the program spells, are theirs and not the program's.
TEST(ListaDeSentencias, CadaNombreDeLaBaseEstaEnLaTablaDeLoEsperado)
{
    const QString carpeta = qEnvironmentVariable("SUITE_CARPETA_SENTENCIAS");
    ASSERT_FALSE(carpeta.isEmpty()) << "falta SUITE_CARPETA_SENTENCIAS";
    const QStringList textos = RegistroSentencias::LeerRegistro(carpeta);
    if (textos.isEmpty())
        GTEST_SKIP() << "ninguna prueba de esta corrida envió instrucciones";
    NombresSentencias nombres;
    ASSERT_TRUE(nombres.ok()) << nombres.error().toStdString();

    QHash<QString, QSet<QString>> esperados;
    for (const EsquemaEmpresa::Esperado &e : EsquemaEmpresa::Esperados())
        for (const QString &c : e.columnas)
            esperados[e.objeto.toUpper()].insert(c.toUpper());
    const QSet<QString> programa = PalabrasDelPrograma();

    QMap<QString, QString> faltan; // "OBJETO.COLUMNA" -> a statement that names it
    for (const QString &sql : textos) {
        const auto usados = nombres.De(sql, nullptr);
        if (!usados) // wrong on purpose, or for another database
            continue;
        for (const NombresSentencias::Nombre &n : *usados) {
            if (kBusquedasDeOtrosProgramas.contains(n.objeto))
                continue;
            const auto objeto = esperados.constFind(n.objeto);
            if (objeto == esperados.cend()) {
                if (programa.contains(n.objeto))
                    faltan.insert(n.objeto, sql);
                continue;
            }
            const QString nombre = n.objeto + u'.' + n.columna;
            if (n.columna.isEmpty() || objeto->contains(n.columna) || !programa.contains(n.columna) ||
                kColumnasDeLasPruebas.contains(nombre) || TodasLasColumnas(nombres, n.objeto, *usados))
                continue;
            faltan.insert(nombre, sql);
        }
    }
    std::string detalle;
    for (auto it = faltan.cbegin(); it != faltan.cend(); ++it)
        detalle += "\n  " + it.key().toStdString() + "   en: " + it.value().left(160).toStdString();
    EXPECT_TRUE(faltan.isEmpty()) << faltan.size() << " nombres de la base que la tabla de lo esperado "
                                  << "(src/startup/EsquemaEmpresa.cpp) no lista:" << detalle;
}
