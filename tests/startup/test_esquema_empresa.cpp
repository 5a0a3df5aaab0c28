#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "DialogosPrueba.h"
#include "EsquemaEmpresa.h"
#include "Globales.h"
#include "Inicio.h"
#include "InstallationSettings.h"
#include "NombresSentencias.h"
#include "ReportLayout.h"
#include "ReportQuery.h"
#include "TestDatabase.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// What the program expects of a company database: the table that the start-up's check and the README
// come from, held to the report layouts, the README and the schema of the embedded database; and the
// start-up on a company file that lacks part of it.
namespace
{

using EsquemaEmpresa::Esperado;
using EsquemaEmpresa::Necesidad;

QString Fuente(const QString &relativa)
{
    return QStringLiteral(SUITE_SOURCE_DIR "/") + relativa;
}

// (object, column) -> the needs the table gives them; an object alone under an empty column.
QHash<QString, QSet<QString>> NecesidadesPorNombre()
{
    QHash<QString, QSet<QString>> porNombre;
    for (const Esperado &e : EsquemaEmpresa::Esperados()) {
        const QString objeto = e.objeto.toUpper();
        for (const QString &n : e.necesidades) {
            porNombre[objeto + u'.'].insert(n);
            for (const QString &c : e.columnas)
                porNombre[objeto + u'.' + c.toUpper()].insert(n);
        }
    }
    return porNombre;
}

TEST(TablaDeLoEsperado, CadaNecesidadYCadaGrupoExisten)
{
    QSet<QString> claves;
    for (const Necesidad &n : EsquemaEmpresa::Necesidades()) {
        EXPECT_FALSE(claves.contains(n.clave)) << n.clave.toStdString();
        claves.insert(n.clave);
        if (!n.diseno.isEmpty()) {
            EXPECT_TRUE(QFile::exists(Fuente(QStringLiteral("reports/%1.txt").arg(n.diseno))))
                << n.diseno.toStdString();
        }
    }
    for (const Esperado &e : EsquemaEmpresa::Esperados()) {
        EXPECT_FALSE(e.necesidades.isEmpty()) << e.objeto.toStdString();
        for (const QString &n : e.necesidades)
            EXPECT_TRUE(claves.contains(n)) << e.objeto.toStdString() << ": " << n.toStdString();
    }
}

// Every layout in reports/ is in the table, and every table, view and column its query names (with
// the order its groups and its own order add) is listed with that layout among what needs it.
TEST(TablaDeLoEsperado, CadaDisenoFiguraConLoQueLee)
{
    NombresSentencias nombres;
    ASSERT_TRUE(nombres.ok()) << nombres.error().toStdString();
    QHash<QString, QString> necesidadDeDiseno; // layout -> need
    for (const Necesidad &n : EsquemaEmpresa::Necesidades())
        if (!n.diseno.isEmpty())
            necesidadDeDiseno.insert(n.diseno.toUpper(), n.clave);
    const auto porNombre = NecesidadesPorNombre();
    const QStringList disenos =
        QDir(Fuente(QStringLiteral("reports"))).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(disenos.isEmpty());
    for (const QString &archivo : disenos) {
        const QString diseno = QFileInfo(archivo).completeBaseName();
        SCOPED_TRACE(diseno.toStdString());
        const QString necesidad = necesidadDeDiseno.value(diseno.toUpper());
        EXPECT_FALSE(necesidad.isEmpty()) << "el diseño no figura en la tabla de lo esperado";
        ReportLayout layout;
        QString error;
        ASSERT_TRUE(layout.cargar(Fuente(QStringLiteral("reports/") + archivo), &error))
            << error.toStdString();
        ReportQuery consulta;
        const FieldChecker cualquiera = [](const QString &, const QString &campo, QString *) {
            return campo;
        };
        ASSERT_TRUE(BuildReportQuery(layout, QString(), {}, cualquiera, &consulta, &error))
            << error.toStdString();
        const auto usados = nombres.De(consulta.sql, &error);
        ASSERT_TRUE(usados) << error.toStdString();
        for (const NombresSentencias::Nombre &n : *usados) {
            const QString nombre = n.objeto + u'.' + n.columna;
            EXPECT_TRUE(porNombre.value(nombre).contains(necesidad))
                << nombre.toStdString() << " no figura para " << necesidad.toStdString();
        }
    }
}

// The README's table of the company database is the program's own, row by row.
TEST(TablaDeLoEsperado, ElReadmeLaMuestraIgual)
{
    QFile f(Fuente(QStringLiteral("README.md")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n');
    const qsizetype inicio =
        lineas.indexOf(QStringLiteral("## What the program expects of a company database"));
    ASSERT_GE(inicio, 0) << "falta la sección del README";
    QStringList filas;
    for (qsizetype i = inicio + 1; i < lineas.size() && !lineas[i].startsWith(QLatin1String("## ")); ++i)
        if (lineas[i].startsWith(QLatin1String("| `")))
            filas.append(lineas[i]);
    const QStringList esperadas = EsquemaEmpresa::FilasReadme();
    EXPECT_EQ(filas, esperadas) << "las filas del README deben ser:\n" << esperadas.join(u'\n').toStdString();
}

// The embedded database (tests, demo) has everything: a start-up on it shows no notice.
class EsquemaDeLaBase : public ConBaseDePrueba
{
};

TEST_F(EsquemaDeLaBase, TieneTodoLoEsperado)
{
    QVector<ColumnaCatalogo> catalogo;
    QString error;
    ASSERT_TRUE(gConexion.LeerCatalogo(catalogo, &error)) << error.toStdString();
    const auto faltantes = EsquemaEmpresa::Faltantes(catalogo);
    EXPECT_TRUE(faltantes.isEmpty())
        << EsquemaEmpresa::Mensaje(QStringLiteral("PRUEBA"), faltantes).toStdString();
}

TEST(AvisoDeFaltantes, DiceQueFaltaYQuienLoUsa)
{
    const QVector<EsquemaEmpresa::Faltante> faltantes = {
        {QStringLiteral("mv_viajes"),
         {QStringLiteral("DESTINO")},
         {QStringLiteral("Resumido"), QStringLiteral("Detallado")}},
        {QStringLiteral("V_TA_Cpra_Vta"),
         {},
         {QStringLiteral("Filtros"), QStringLiteral("Cobranza"), QStringLiteral("FC-A")}},
        {QStringLiteral("V_MV_CPTE"),
         {QStringLiteral("TCVIAJE"), QStringLiteral("IDVIAJE")},
         {QStringLiteral("RM-R")}},
    };
    EXPECT_EQ(
        EsquemaEmpresa::Mensaje(QStringLiteral("EMPRESA"), faltantes),
        QStringLiteral(
            "A la base de datos EMPRESA le falta lo que necesitan estas partes del programa:\r\n\r\n"
            "- mv_viajes: falta la columna DESTINO. Lo usan los listados Resumido y Detallado.\r\n"
            "- V_TA_Cpra_Vta: no existe. Lo usan los filtros y las búsquedas del Reporte de Viajes; el "
            "listado Detalle de cobranza; el comprobante FC-A.\r\n"
            "- V_MV_CPTE: faltan las columnas TCVIAJE y IDVIAJE. Lo usa el comprobante RM-R.\r\n\r\n"
            "El programa sigue; lo que necesite esos datos dará error hasta que se agreguen a la base."));
    EXPECT_TRUE(EsquemaEmpresa::Mensaje(QStringLiteral("EMPRESA"), {}).isEmpty());
}

// A database of another age may lack much: the notice stays readable, fifteen lines at most.
TEST(AvisoDeFaltantes, MuchosFaltantesEnPocasLineas)
{
    QVector<EsquemaEmpresa::Faltante> faltantes;
    for (int i = 1; i <= 20; ++i)
        faltantes.append({QStringLiteral("T%1").arg(i), {}, {QStringLiteral("Inicio")}});
    const QStringList lineas =
        EsquemaEmpresa::Mensaje(QStringLiteral("EMPRESA"), faltantes).split(QStringLiteral("\r\n"));
    const QStringList items = lineas.filter(QRegularExpression(QStringLiteral("^- ")));
    ASSERT_EQ(items.size(), 15);
    EXPECT_TRUE(items[13].startsWith(QStringLiteral("- T14: no existe.")));
    EXPECT_EQ(items[14],
              QStringLiteral("- y 6 tablas o vistas más (el detalle queda en el registro del programa)."));
}

// A company file built from the schema, with one part of it missing: the start-up names what is
// missing and what needs it, once, and the program starts all the same.
struct CasoFaltante {
    const char *nombre;
    const char *cambio; // run on the company file before the start-up
    std::vector<const char *> dice;
};

class InicioConBaseIncompleta : public ::testing::TestWithParam<CasoFaltante>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.ok()) << base.error().toStdString();
        ASSERT_TRUE(programa.isValid());
        qputenv("SUITE_PROGRAM_DIR", programa.path().toUtf8());
        InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), trabajo.path());
        base.ejecutar(
            QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, PASSWORD, SISTEMA) VALUES ('ana', '%1', "
                           "'ORVO')")
                .arg(gUtilidades.Encripta(QStringLiteral("Uno"))));
        EjecutaEnSqlite(QString::fromUtf8(GetParam().cambio));
        gConexion.Desconectar();
        gConexionEstadisticas.Desconectar();
        gUsuario.clear();
        gPassword.clear();
    }
    void TearDown() override { qunsetenv("SUITE_PROGRAM_DIR"); }

    ConfiguracionPrueba config;
    TestDatabase base;
    QTemporaryDir programa;
    QTemporaryDir trabajo;
    ScopedScriptedDialogs dialogos;
};

TEST_P(InicioConBaseIncompleta, AvisaYArranca)
{
    QString cadena;
    const QString linea =
        QStringLiteral("@Server=%1; @DbName=PRUEBA; @Usuario=ana; @Password=Uno;").arg(base.servidor());
    ASSERT_TRUE(IniciarAplicacion(false, linea, cadena, 3));
    EXPECT_TRUE(gConexion.Conectado());
    ASSERT_EQ(dialogos.shown.size(), 1u) << dialogos.lastText().toStdString();
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al operador"));
    const QString texto = dialogos.shown[0].text;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("A la base de datos PRUEBA le falta")))
        << texto.toStdString();
    for (const char *parte : GetParam().dice)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
    // What does not need the missing names works: the start was logged.
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO"), rs);
    EXPECT_EQ(rs.Valor(0).toLongLong(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, InicioConBaseIncompleta,
    ::testing::Values(
        // The trip's destination, which only two lists show.
        CasoFaltante{"DestinoDelViaje",
                     "ALTER TABLE MV_VIAJES RENAME COLUMN DESTINO TO LUGAR",
                     {"- mv_viajes: falta la columna DESTINO. Lo usan los listados Resumido y Detallado."}},
        // The link of a document to its trip: four lists and the delivery note.
        CasoFaltante{"ViajeDelComprobante",
                     "ALTER TABLE MV_CPTE RENAME COLUMN TCVIAJE TO TC_VIAJE",
                     {"- V_MV_CPTE: falta la columna TCVIAJE. Lo usan los listados Resumido, Detallado, "
                      "Consolidado y Detalle de cobranza; el comprobante RM-R."}},
        // The sales conditions: a filter's lookup, a list and the sales documents.
        CasoFaltante{
            "CondicionesDeVenta",
            "DROP VIEW V_TA_CPRA_VTA",
            {"- V_TA_Cpra_Vta: no existe. Lo usan los filtros y las búsquedas del Reporte de Viajes; "
             "el listado Detalle de cobranza; los comprobantes FC-A, FC-B, NC-A, NC-B, ND-A, ND-B, FC-M, "
             "NC-M, ND-M, NP, OT, FP, NCFP, TK y TKFC."}}),
    [](const ::testing::TestParamInfo<CasoFaltante> &i) { return std::string(i.param.nombre); });

} // namespace
