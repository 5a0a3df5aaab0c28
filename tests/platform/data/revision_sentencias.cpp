// Runs after every other test (a ctest fixture): the statement texts the whole run sent, as each test
// process wrote them, checked against the dialect check (SQLite's constructs and SQL Server's own
// limits). A statement SQL Server would refuse fails here even when the code that sent it swallowed the
// refusal; so does a rule broken that no text shows (a transaction begun inside another).

#include "ChequeoDialecto.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(ListaDeSentencias, NingunaUsaElDialectoDeSqlite)
{
    const QString carpeta = qEnvironmentVariable("SUITE_CARPETA_SENTENCIAS");
    ASSERT_FALSE(carpeta.isEmpty()) << "falta SUITE_CARPETA_SENTENCIAS";
    const QStringList textos = ChequeoDialecto::LeerRegistro(carpeta);
    if (textos.isEmpty())
        GTEST_SKIP() << "ninguna prueba de esta corrida envió instrucciones";
    std::string ajenas;
    int cuantas = 0;
    for (const QString &sql : textos)
        if (const auto h = ChequeoDialecto::Buscar(sql)) {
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
    for (const QString &f : ChequeoDialecto::LeerFaltas(carpeta))
        faltas += "\n  " + f.toStdString();
    EXPECT_TRUE(faltas.empty()) << "reglas rotas al enviar:" << faltas;
}
