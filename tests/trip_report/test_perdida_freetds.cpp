// The far end drops a connection of the program on a statement outside any unit of work (a server
// restart, a VPN or Wi-Fi drop): each of the program's paths reaches the server again at its first
// next use, on a new connection with the session's settings, instead of refusing until the program
// is restarted. Through the real FreeTDS driver and a stand-in SQL Server whose far end is the demo
// company's file, after a start-up through the same server.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Contactos.h"
#include "DemoPrueba.h"
#include "DialogosPrueba.h"
#include "DocumentosCaminos.h"
#include "EmpresaDemo.h"
#include "FondoSqlite.h"
#include "FormulaViajes.h"
#include "FrmEnviar.h"
#include "GeneraAuxiliarComprobantes.h"
#include "GeneraAuxiliarRecibo.h"
#include "Globales.h"
#include "ImprimirComprobante.h"
#include "Inicio.h"
#include "InstallationSettings.h"
#include "Lib_FrmCons3.h"
#include "ModeloConsulta.h"
#include "MotorReportes.h"
#include "ReportPages.h"
#include "ServidorTdsPrueba.h"
#include "TablasTrabajo.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using Pedido = ServidorTdsPrueba::Pedido;

// A trip list of `tipo` through the report engine, its work table filled first where it has one.
bool Listado(int tipo)
{
    // Every list covers March 2026, the month that ends on the demo's closing date. Only Kg per
    // driver and Client / Driver fill a work table before the engine runs. A thrown ErrorSistema
    // from that step becomes a test failure and a false result, so the engine is never reached
    // with a half-filled table.
    FiltrosViaje f;
    f.tipoListado = tipo;
    f.fechaDesde = QStringLiteral("01/03/26");
    f.fechaHasta = QStringLiteral("31/03/26");
    try {
        if (tipo == TipoListado::KgPorChofer)
            GeneraAuxiliarTropa(ArmaFiltroSQL(f));
        else if (tipo == TipoListado::ClienteChofer)
            GeneraAuxiliarViajesChofer(ArmaFiltroSQL(f));
    } catch (const ErrorSistema &e) {
        ADD_FAILURE() << e.Descripcion.toStdString();
        return false;
    }
    // A list counts as run only when the engine reports success and also produced at least one
    // page, so an empty report from the March demo returns false.
    ReportPages paginas;
    const bool ok = gMotorReportes.PreparaPaginas(DefinicionDelListado(tipo).reporte, {QString()},
                                                  ArmaFormulaSeleccion(f, gClaveEstacion), {}, &paginas);
    EXPECT_TRUE(ok) << gMotorReportes.UltimoError().toStdString();
    return ok && paginas.cantidad() > 0;
}

// One of the program's paths, run right after its connection was lost.
struct Camino {
    const char *nombre;
    // Called anew on each pass of the loop, so DeLasConsultas hands back whatever read connection
    // gConexion holds at that moment, not one fixed at table build time.
    ConexionDatos *(*conexion)(); // the connection the far end drops
    std::function<bool()> corre;
};

// These three pick which connection the far end drops for a path: the main one, the statistics
// one, or the separate read connection that consultation lists use.
ConexionDatos *Principal()
{
    return &gConexion;
}
ConexionDatos *Estadisticas()
{
    return &gConexionEstadisticas;
}
ConexionDatos *DeLasConsultas()
{
    return gConexion.ConexionLectura();
}

TEST(PerdidaPorFreeTds, CadaCaminoVuelveAConectarseEnSuPrimerUso)
{
    DemoPrueba demo(true, QDate(2026, 3, 31), 40);
    ASSERT_TRUE(demo.generada()) << demo.error().toStdString();
    const QString carpeta = demo.dir().path();
    ASSERT_TRUE(
        EmpresaDemo::GenerarEstadisticas(demo.dir().filePath(QStringLiteral("SV_ESTADISTICAS.sqlite"))));
    InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("desactivado"));
    InstallationSettings::setValue(QStringLiteral("BaseDatos/Usuario"), QStringLiteral("reportes"));
    InstallationSettings::setValue(QStringLiteral("BaseDatos/Clave"), QStringLiteral("Secreta"));
    InstallationSettings::setValue(QStringLiteral("Estadisticas/Usuario"), QStringLiteral("estadisticas"));
    InstallationSettings::setValue(QStringLiteral("Estadisticas/Clave"), QStringLiteral("Secreta"));
    ServidorTdsPrueba servidor(ServidorTdsPrueba::Login::Aceptado);
    ASSERT_NE(servidor.puerto(), 0);
    servidor.fijarFondo(FondoSqlite(carpeta));
    qputenv("SUITE_PROGRAM_DIR", QByteArray(SUITE_SOURCE_DIR) + "/resources");
    ScopedScriptedDialogs dialogos;
    QTemporaryDir salida;

    QString cadena;
    ASSERT_TRUE(IniciarAplicacion(
        false,
        QStringLiteral("@Server=127.0.0.1,%1; @DbName=DEMO; @Usuario=OPERADOR; @Password=demo;")
            .arg(servidor.puerto()),
        cadena, 3));
    ASSERT_TRUE(gConexion.Conectado());
    ASSERT_TRUE(gConexionEstadisticas.Conectado());
    // Report errors stay off screen while the paths run and are turned back on at the end. Any
    // dialog that still appears is reported as a failure after the loop.
    gMotorReportes.setMostrarErrores(false);

    // What the paths read, from the demo through the same server before any loss.
    Recordset rs;
    // The expected values are read while every connection is still up, so each path's result after
    // the loss is compared with data known to be there.
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TOP 1 CLAVE, VALOR FROM TA_CONFIGURACION WHERE VALOR <> '' ORDER BY ID"), rs);
    ASSERT_FALSE(rs.Eof());
    const QString clave = rs.Valor(0).toString();
    const QString valor = rs.Valor(1).toString();
    rs.Close();
    // The receipt key is split later as four characters, then eight, then one. That is positions
    // 0–3, 4–11 and 12.
    const QString factura = DocumentoDeDemo("FC", "c.LETRA = 'A'");
    const QString recibo = DocumentoDeDemo("CB", "1 = 1");
    ASSERT_FALSE(factura.isEmpty());
    ASSERT_FALSE(recibo.isEmpty());
    const QString tiempo = CfgSV(QStringLiteral("TimeOut"));
    ASSERT_FALSE(tiempo.trimmed().isEmpty());
    ASSERT_NE(gConexion.ConexionLectura(), nullptr);

    // Makes one closure per list type, holding tipo by value, so each table entry runs its own
    // list.
    const auto lista = [](int tipo) { return [tipo] { return Listado(tipo); }; };
    // Each entry pairs a path with the connection whose loss it must recover from. The loop cuts
    // that connection just before running the path.
    const Camino caminos[] = {
        {"Cfg", Principal, [&] { return Cfg(clave) == valor; }},
        {"GrabaDfg del último mensaje del compositor", Principal,
         [] {
             return GrabaDfg(ClaveUltimoMensaje(), QString(), QStringLiteral("Estimado cliente de Zárate"));
         }},
        {"listado resumido", Principal, lista(TipoListado::Resumido)},
        {"listado detallado", Principal, lista(TipoListado::Detallado)},
        {"listado consolidado", Principal, lista(TipoListado::Consolidado)},
        {"listado de detalle de cobranza", Principal, lista(TipoListado::DetalleCobranza)},
        {"Kg por chofer", Principal, lista(TipoListado::KgPorChofer)},
        {"Cliente / Chofer", Principal, lista(TipoListado::ClienteChofer)},
        {"comprobante llenado e impreso", Principal,
         [&] {
             QString tc = QStringLiteral("FC");
             return GeneraAuxiliarComprobante(tc, factura).Completo() &&
                    ImprimeEnPdf(tc, factura, {}, salida.path());
         }},
        {"recibo llenado e impreso", Principal,
         [&] {
             const QString tc = QStringLiteral("CB");
             QStringList formulas{QString()};
             return GeneraAuxiliarRecibo_PagoCobranza(tc, recibo.left(4), recibo.mid(4, 8), recibo.mid(12, 1),
                                                      QString(), formulas, 2, 10)
                        .Completo() &&
                    ImprimeEnPdf(tc, recibo, formulas, salida.path());
         }},
        {"contacto y respuesta del compositor", Principal,
         [] {
             GrabarContacto(QStringLiteral("compras@cliente.test"), QStringLiteral("Ana Pérez"),
                            QStringLiteral("Compras"), QString(), QStringLiteral("compras@cliente.test"),
                            QString(), QString());
             return ActualizaContestado(gUsuario, QStringLiteral("uidl-1"));
         }},
        {"CfgSV de la base de estadísticas", Estadisticas,
         [&] { return CfgSV(QStringLiteral("TimeOut")) == tiempo; }},
        {"GrabaCfgSV de la base de estadísticas", Estadisticas,
         [&] {
             return GrabaCfgSV(QStringLiteral("TimeOut"), tiempo, QString(), false,
                               QStringLiteral("BaseDeDatos"), true);
         }},
        {"lista de una consulta, en su conexión propia", DeLasConsultas,
         [] {
             Lib_FrmCons3 consulta;
             consulta.SQL = QStringLiteral("SELECT CODIGO, NOMBRE FROM MA_CHOFERES");
             consulta.Cargar();
             const bool leida = consulta.Modelo()->rowCount() > 0;
             consulta.Descargar();
             return leida;
         }},
    };
    for (const Camino &camino : caminos) {
        SCOPED_TRACE(camino.nombre);
        ConexionDatos *conexion = camino.conexion();
        ASSERT_NE(conexion, nullptr);
        // The server is armed to drop the link when this text arrives, and the same text is then
        // sent on the chosen connection. In this way it is this connection that is lost, outside
        // any unit of work.
        servidor.cortar(QStringLiteral("SELECT 'se corta'"));
        EXPECT_FALSE(conexion->Ejecutar(QStringLiteral("SELECT 'se corta'")));
        // The loss must surface as an error on the connection whose description starts with the
        // lost-connection message, not as a silent false.
        ASSERT_FALSE(conexion->Conexion().Errors.isEmpty());
        EXPECT_TRUE(conexion->Conexion().Errors.Item(0).Description.startsWith(
            QStringLiteral("Se perdió la conexión")))
            << conexion->Conexion().Errors.Item(0).Description.toStdString();
        // The connection count is taken after the loss. The request log is emptied so that pedidos
        // holds only what the path sends.
        const int antes = servidor.conexiones();
        servidor.vaciar();

        EXPECT_TRUE(camino.corre());
        // One new connection, opened by the path's first statement with the session's settings first.
        EXPECT_EQ(servidor.conexiones(), antes + 1);
        const QVector<Pedido> pedidos = servidor.pedidos();
        EXPECT_FALSE(pedidos.isEmpty());
        if (pedidos.isEmpty())
            continue;
        // The first request must arrive on the new session, numbered one past the count before,
        // and must be the lock time-out setting. That shows the settings are sent before the
        // path's own statement.
        EXPECT_EQ(pedidos.first().sesion, antes + 1);
        EXPECT_TRUE(pedidos.first().texto.startsWith(QLatin1String("SET LOCK_TIMEOUT")))
            << pedidos.first().texto.toStdString();
        // Only the main connection is also required to set the read-uncommitted isolation level.
        // It is looked for anywhere in the batches, not only in the first request.
        if (conexion == &gConexion) {
            EXPECT_TRUE(servidor.lotes().contains(
                QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")));
        }
    }

    gMotorReportes.setMostrarErrores(true);
    // Both connections are closed and the environment variable removed. Every dialog recorded
    // during the whole test is then reported with its title and text.
    gConexion.Desconectar();
    gConexionEstadisticas.Desconectar();
    qunsetenv("SUITE_PROGRAM_DIR");
    for (const auto &d : dialogos.shown)
        ADD_FAILURE() << d.title.toStdString() << ": " << d.text.toStdString();
}

} // namespace
