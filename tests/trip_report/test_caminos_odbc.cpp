// The program's main paths through the ODBC engine, as the ODBC driver receives them: unixODBC's trace
// over the SQLite ODBC driver on the demo company, read statement by statement with the attributes of
// its handle. FreeTDS runs a statement that is not forward-only and read-only as a server cursor,
// inside a procedure call of its own (a BEGIN TRANSACTION there is one SQL Server refuses, a SET made
// there is undone when the call returns), and a statement without its own time-out waits as long as
// FreeTDS's file says.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Contactos.h"
#include "DemoPrueba.h"
#include "DialogosPrueba.h"
#include "DocumentosCaminos.h"
#include "EmpresaDemo.h"
#include "FormulaViajes.h"
#include "FrmEnviar.h"
#include "GeneraAuxiliarComprobantes.h"
#include "GeneraAuxiliarRecibo.h"
#include "Globales.h"
#include "ImprimirComprobante.h"
#include "Inicio.h"
#include "Lib_FrmCons3.h"
#include "MotorReportes.h"
#include "ReportPages.h"
#include "TablasTrabajo.h"
#include "TrazaOdbc.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The command time-out the statistics database gives the start-up, in seconds.
constexpr int kSegundos = 77;

// The document printed to a PDF, the failure told with the engine's error.
void ImprimeEnPdfBien(const QString &tc, const QString &id, const QStringList &formulas,
                      const QString &carpeta)
{
    EXPECT_TRUE(ImprimeEnPdf(tc, id, formulas, carpeta))
        << tc.toStdString() << ' ' << gMotorReportes.UltimoError().toStdString();
}

// Qt's own probes while it opens a connection (whether the driver takes wide texts, its date types):
// they run before any statement of ours, under the time-out of the login (FreeTDS's file).
bool SondaDeQt(const TrazaOdbc::Ejecucion &e)
{
    return e.funcion == u"SQLGetTypeInfo" || e.sql == u"select 'test'";
}

bool Cero(const QString &valor)
{
    return valor == u"0x0" || valor == u"(nil)";
}

TEST(CaminosPorOdbc, CadaSentenciaSoloAdelanteYConElTiempoDeEsperaEnVigor)
{
    TrazaOdbc traza; // before the process's first ODBC connection
    ASSERT_TRUE(traza.ok());
    DemoPrueba demo(true, QDate(2026, 3, 31), 40);
    ASSERT_TRUE(demo.generada()) << demo.error().toStdString();
    const QString carpeta = demo.dir().path();
    ASSERT_TRUE(
        EmpresaDemo::GenerarEstadisticas(demo.dir().filePath(QStringLiteral("SV_ESTADISTICAS.sqlite"))));
    {
        ConexionDatos sv(QStringLiteral("estadisticas_prueba"));
        sv.setServidorBase(QStringLiteral("sqlite:") + carpeta);
        sv.setBaseDatos(QStringLiteral("SV_ESTADISTICAS"));
        ASSERT_TRUE(sv.ConectarBase());
        ASSERT_TRUE(
            sv.Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE CLAVE = 'TimeOut'"),
                        nullptr, {QString::number(kSegundos)}));
    }
    qputenv("SUITE_PROGRAM_DIR", QByteArray(SUITE_SOURCE_DIR) + "/resources");
    ScopedScriptedDialogs dialogos;
    QTemporaryDir salida;

    // The start-up on the demo company through the ODBC engine: settings, user check, access log.
    QString cadena = TrazaOdbc::Conexion(demo.dir().filePath(QStringLiteral("DEMO.sqlite")));
    ASSERT_TRUE(IniciarAplicacion(
        false,
        QStringLiteral("@Server=sqlite:%1; @DbName=DEMO; @Usuario=OPERADOR; @Password=demo;").arg(carpeta),
        cadena, 3));
    ASSERT_EQ(gConexion.Conexion().CommandTimeout, kSegundos);
    const QVector<TrazaOdbc::Ejecucion> inicio = traza.ejecuciones();
    traza.vaciar();

    // A lookup: the list read on its own connection, then filtered.
    {
        Lib_FrmCons3 lista;
        lista.SQL = QStringLiteral("SELECT CODIGO, NOMBRE FROM MA_CHOFERES");
        lista.Cargar();
        lista.Descargar();
    }
    // The six lists with their work tables.
    gMotorReportes.setMostrarErrores(false);
    for (const int tipo :
         {TipoListado::Resumido, TipoListado::Detallado, TipoListado::Consolidado,
          TipoListado::DetalleCobranza, TipoListado::KgPorChofer, TipoListado::ClienteChofer}) {
        FiltrosViaje f;
        f.tipoListado = tipo;
        f.fechaDesde = QStringLiteral("01/03/26");
        f.fechaHasta = QStringLiteral("31/03/26");
        if (tipo == TipoListado::KgPorChofer)
            GeneraAuxiliarTropa(ArmaFiltroSQL(f));
        else if (tipo == TipoListado::ClienteChofer)
            GeneraAuxiliarViajesChofer(ArmaFiltroSQL(f));
        ReportPages paginas;
        EXPECT_TRUE(gMotorReportes.PreparaPaginas(DefinicionDelListado(tipo).reporte, {QString()},
                                                  ArmaFormulaSeleccion(f, gClaveEstacion), {}, &paginas))
            << gMotorReportes.UltimoError().toStdString();
    }
    // A document, a receipt and a payment order filled and printed.
    QString factura = DocumentoDeDemo("FC", "c.LETRA = 'A'");
    ASSERT_FALSE(factura.isEmpty());
    QString tc = QStringLiteral("FC");
    EXPECT_TRUE(GeneraAuxiliarComprobante(tc, factura).Completo());
    ImprimeEnPdfBien(tc, factura, {}, salida.path());
    for (const char *pago : {"CB", "PG"}) {
        const QString tipo = QString::fromLatin1(pago);
        const QString id = DocumentoDeDemo(pago, "1 = 1");
        ASSERT_FALSE(id.isEmpty()) << pago;
        QStringList formulas{QString()};
        EXPECT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(tipo, id.left(4), id.mid(4, 8), id.mid(12, 1),
                                                      QString(), formulas, 2, 10)
                        .Completo());
        ImprimeEnPdfBien(tipo, id, formulas, salida.path());
    }
    // The composer's writes: the user's last message, the contact, the answered mark.
    EXPECT_TRUE(GrabaDfg(ClaveUltimoMensaje(), QString(), QStringLiteral("Estimado cliente de Zárate")));
    GrabarContacto(QStringLiteral("compras@cliente.test"), QStringLiteral("Ana Pérez"),
                   QStringLiteral("Compras"), QString(), QStringLiteral("compras@cliente.test"), QString(),
                   QString());
    EXPECT_TRUE(ActualizaContestado(gUsuario, QStringLiteral("uidl-1")));
    const QVector<TrazaOdbc::Ejecucion> caminos = traza.ejecuciones();
    gMotorReportes.setMostrarErrores(true);
    gConexion.Desconectar();
    gConexionEstadisticas.Desconectar();
    qunsetenv("SUITE_PROGRAM_DIR");
    for (const auto &d : dialogos.shown)
        ADD_FAILURE() << d.title.toStdString() << ": " << d.text.toStdString();

    // Every statement forward-only and read-only: the one attribute Qt sets, and ours.
    QStringList servidor, sinEspera, catalogo;
    int escrituras = 0, transacciones = 0, ejecutadas = 0;
    for (const auto *lista : {&inicio, &caminos}) {
        for (const TrazaOdbc::Ejecucion &e : *lista) {
            if (SondaDeQt(e))
                continue;
            ++ejecutadas;
            const QString cursor =
                e.atributos.value(QStringLiteral("SQL_ATTR_CURSOR_TYPE"), QStringLiteral("0x0"));
            const QString concurrencia =
                e.atributos.value(QStringLiteral("SQL_ATTR_CONCURRENCY"), QStringLiteral("0x1"));
            if (!Cero(cursor) || concurrencia != u"0x1")
                servidor << e.sql + QStringLiteral(" [") + cursor + u' ' + concurrencia + u']';
            // The start-up raises the time-out once connected: until then the one the connection
            // opened with is in force, and after it the raised one.
            const QString espera = e.atributos.value(QStringLiteral("SQL_ATTR_QUERY_TIMEOUT"));
            if (lista == &inicio ? espera.isEmpty() : espera != QStringLiteral("0x%1").arg(kSegundos, 0, 16))
                sinEspera << e.sql + QStringLiteral(" [") + espera + u']';
            if (e.funcion != u"SQLExecDirect" && e.funcion != u"SQLExecute")
                catalogo << e.funcion;
            escrituras += e.sql.startsWith(QLatin1String("INSERT")) ||
                          e.sql.startsWith(QLatin1String("UPDATE")) ||
                          e.sql.startsWith(QLatin1String("DELETE"));
            transacciones +=
                e.sql.startsWith(QLatin1String("BEGIN")) || e.sql.startsWith(QLatin1String("COMMIT"));
        }
    }
    EXPECT_TRUE(servidor.isEmpty()) << servidor.join(u'\n').toStdString();
    EXPECT_TRUE(sinEspera.isEmpty()) << sinEspera.join(u'\n').toStdString();
    EXPECT_TRUE(catalogo.isEmpty()) << catalogo.join(u'\n').toStdString();
    // the paths ran: reads, writes and units of work
    EXPECT_GT(ejecutadas, 150);
    EXPECT_GT(escrituras, 15);
    EXPECT_GT(transacciones, 6);
    EXPECT_GT(inicio.size(), 10);
}

} // namespace
