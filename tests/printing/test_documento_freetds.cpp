// The demo company's documents through the real FreeTDS driver, against a stand-in SQL Server whose far
// end is the demo's own file: each document fills its buffer and prints exactly as through the
// embedded engine, and the wire carries one request per statement the program sends (no prepared
// statement released afterwards, no server cursor) and one declaration per statement text. The
// figures of each document are printed for the record.

#include "ConexionDatos.h"
#include "DemoPrueba.h"
#include "FondoSqlite.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "ImpresionPrueba.h"
#include "InstallationSettings.h"
#include "PrincipalEnServidorTds.h"
#include "ReferenciaTexto.h"
#include "ServidorTdsPrueba.h"
#include "TrazaOdbc.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>
#include <iostream>

namespace
{

using Pedido = ServidorTdsPrueba::Pedido;

const QDateTime kImpreso(QDate(2026, 4, 1), QTime(8, 30));

struct Documento {
    const char *nombre;
    const char *tc;
    const char *condicion; // which of the demo's documents (alias c)
};

std::ostream &operator<<(std::ostream &o, const Documento &d)
{
    return o << d.nombre;
}

class DocumentoPorFreeTds : public ::testing::TestWithParam<Documento>
{
protected:
    static void SetUpTestSuite() { s_empresa = new DemoPrueba(true, QDate(2026, 3, 31), 40); }
    static void TearDownTestSuite()
    {
        delete s_empresa;
        s_empresa = nullptr;
    }
    void SetUp() override { PreparaImpresion(*s_empresa, QStringLiteral("PC1|FREETDS"), kImpreso); }
    void TearDown() override { TerminaImpresion(); }

    // The main connection on the stand-in, as the start-up leaves it.
    static bool ConectarAlServidor(const ServidorTdsPrueba &servidor)
    {
        InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("desactivado"));
        return ConectarPrincipalAlServidor(servidor);
    }

    static DemoPrueba *s_empresa;
};

DemoPrueba *DocumentoPorFreeTds::s_empresa = nullptr;

TEST_P(DocumentoPorFreeTds, ComoPorElMotorEmbebidoConUnaPeticionPorSentencia)
{
    TrazaOdbc traza; // before the process's first ODBC connection
    ASSERT_TRUE(traza.ok());
    const Documento d = GetParam();
    const QString id = IdDeDemo(d.tc, d.condicion);
    ASSERT_FALSE(id.isEmpty());
    const auto imprime = [&] {
        QString tc = QString::fromLatin1(d.tc);
        EXPECT_TRUE(GeneraAuxiliarComprobante(tc, id).Completo());
        Escritura escritura;
        EXPECT_TRUE(ImprimePorElDriver(escritura, tc, id).Completo());
        return escritura.copias.join(QStringLiteral("\n== Copia\n"));
    };
    const QString embebido = imprime();
    ASSERT_FALSE(embebido.isEmpty());

    ServidorTdsPrueba servidor(ServidorTdsPrueba::Login::Aceptado);
    servidor.fijarFondo(FondoSqlite(s_empresa->dir().path()));
    ASSERT_TRUE(ConectarAlServidor(servidor))
        << gConexion.Conexion().Errors.Item(0).Description.toStdString();
    traza.vaciar();
    servidor.vaciar();
    ComparaTextos(embebido, imprime());
    const QVector<Pedido> pedidos = servidor.pedidos();
    const int ejecuciones = int(traza.ejecuciones().size());
    gConexion.Desconectar();

    // One request per statement the program sent: a batch, or one call of sp_executesql.
    int lotes = 0, llamadas = 0;
    QHash<QString, QSet<QString>> declaraciones;
    QMap<int, int> porProcedimiento;
    for (const Pedido &p : pedidos) {
        EXPECT_NE(p.tipo, Pedido::Tipo::Atencion) << p.texto.toStdString();
        if (p.tipo == Pedido::Tipo::Lote) {
            ++lotes;
            continue;
        }
        ++llamadas;
        ++porProcedimiento[p.procedimiento];
        EXPECT_EQ(p.procedimiento, 10) << p.texto.toStdString();
        declaraciones[p.texto].insert(p.declaraciones);
    }
    EXPECT_EQ(pedidos.size(), ejecuciones);
    int varias = 0;
    for (auto it = declaraciones.cbegin(); it != declaraciones.cend(); ++it)
        if (it.value().size() > 1) {
            ++varias;
            ADD_FAILURE() << it.key().toStdString() << "\n  "
                          << QStringList(it.value().cbegin(), it.value().cend())
                                 .join(QStringLiteral("\n  "))
                                 .toStdString();
        }
    // Most of a document's requests carry values: reads and writes, however few they have become.
    EXPECT_GT(llamadas, 2 * lotes);
    std::cout << d.nombre << ": " << pedidos.size() << " peticiones (" << lotes << " lotes, " << llamadas
              << " llamadas) para " << ejecuciones << " instrucciones; " << declaraciones.size()
              << " textos con valores, " << varias << " con más de una declaración;";
    for (auto it = porProcedimiento.cbegin(); it != porProcedimiento.cend(); ++it)
        std::cout << " procedimiento " << it.key() << ": " << it.value();
    std::cout << '\n';
}

const Documento kDocumentos[] = {
    {"FacturaA", "FC", "c.LETRA = 'A'"},
    {"FacturaB", "FC", "c.LETRA = 'B'"},
    {"NotaDeCreditoA", "NC", "c.LETRA = 'A'"},
    {"Remito", "RM", "1 = 1"},
};

INSTANTIATE_TEST_SUITE_P(Demo, DocumentoPorFreeTds, ::testing::ValuesIn(kDocumentos),
                         [](const ::testing::TestParamInfo<Documento> &i) {
                             return std::string(i.param.nombre);
                         });

} // namespace
