// The requests a document costs on SQL Server, and its time at a branch office's round trip: each of
// the demo company's FC-A, FC-B, NC-A and RM filled (GeneraAuxiliarComprobante) and printed (the print
// driver, each copy laid out as text) through the real FreeTDS driver against the stand-in SQL Server
// whose far end is the demo's own file, on a session already open (one document printed first, untimed).
// The requests are counted at the server; the time is the median of the rounds, with the server answering
// each request after 0 ms and after 20 ms. The printed text of each round is compared with the same
// document's through the embedded engine (checksums), so no road can skip work. The baseline of the time
// is the document's requests times a request of nothing (SELECT 1) on the same road.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EmpresaDemo.h"
#include "FondoSqlite.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "ImprimirComprobante.h"
#include "InstallationSettings.h"
#include "LienzoTexto.h"
#include "MotorReportes.h"
#include "PrincipalEnServidorTds.h"
#include "ReportPages.h"
#include "ServidorTdsPrueba.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

using namespace apoyo_bench;

struct Documento {
    const char *nombre;
    const char *tc;
    const char *condicion; // which of the demo's documents (alias c)
    const char *antes;     // requests it took before they were sent together
};
const Documento kDocumentos[] = {
    {"FC-A", "FC", "c.LETRA = 'A'", "74-76"},
    {"FC-B", "FC", "c.LETRA = 'B'", "70"},
    {"NC-A", "NC", "c.LETRA = 'A'", "65"},
    {"RM", "RM", "1 = 1", "66"},
};
constexpr int kObjetivoPeticiones = 12;

// Lays each copy out instead of printing it, and keeps the written-down pages.
class Escritura : public SalidaReportes
{
public:
    QStringList copias;
    int destino = 0;
    void AsignaFormulas(const QStringList &f) override { gMotorReportes.AsignaFormulas(f, false); }
    int DestinoActual() const override { return destino; }
    void setDestinoActual(int d) override { destino = d; }
    void setImpresora(const QString &, const QString &) override {}
    void setIndicadorImpresion(bool) override {}
    bool ImprimirReporte(const QString &reporte, const QStringList &orden, const QString &seleccion,
                         const QString &, const TextosImpresion &t) override
    {
        ReportPages paginas;
        const bool ok = gMotorReportes.PreparaPaginas(reporte, orden, seleccion, t.formulas, &paginas);
        copias << (ok ? TextoDePaginas(paginas) : QStringLiteral("ERROR: ") + gMotorReportes.UltimoError());
        return ok;
    }
    void FinImpresion(int) override {}
};

// Fills and prints the document; the checksum of its printed text, empty when a step failed.
QByteArray Imprime(const Documento &d, const QString &id)
{
    QString tc = QString::fromLatin1(d.tc);
    if (!GeneraAuxiliarComprobante(tc, id).Completo())
        return {};
    Escritura e;
    setSalidaReportes(&e);
    QStringList orden{QString()};
    QString seleccion;
    int destino = MotorReportes::Archivo;
    bool contable = false;
    const bool ok = ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, seleccion, {}, destino, false,
                                        {}, {}, contable, false)
                        .Completo();
    setSalidaReportes(nullptr);
    if (!ok || e.copias.isEmpty())
        return {};
    return QCryptographicHash::hash(e.copias.join(QStringLiteral("\n== Copia\n")).toUtf8(),
                                    QCryptographicHash::Sha256)
        .toHex()
        .left(16);
}

QString IdDeDemo(const Documento &d)
{
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT IDCOMPROBANTE FROM MV_CPTE c WHERE TC = ? AND ANULADA = 0 AND ") +
            QString::fromUtf8(d.condicion) + QStringLiteral(" ORDER BY ID"),
        rs, 0, 1, {QString::fromLatin1(d.tc)});
    return rs.Eof() ? QString() : rs.Valor(0).toString();
}

bool ConectarEmbebido(const QString &carpeta)
{
    gConexion.Desconectar();
    gConexion.setServidorBase(QStringLiteral("sqlite:") + carpeta);
    gConexion.setBaseDatos(QStringLiteral("DEMO"));
    return gConexion.ConectarBase();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rondas = RondasPedidas(app.arguments(), 7);
    QTemporaryDir carpeta, config;
    qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
    qputenv("SUITE_PROGRAM_DIR", QByteArray(SUITE_SOURCE_DIR) + "/resources");
    InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("desactivado"));
    EmpresaDemo::Opciones op;
    op.viajes = 40;
    op.hasta = QDate(2026, 3, 31);
    QString error;
    if (!EmpresaDemo::Generar(carpeta.filePath(QStringLiteral("DEMO.sqlite")), op, &error)) {
        std::printf("la empresa de demostración no se generó: %s\n", qPrintable(error));
        return 1;
    }
    gCantidadDecimales = QStringLiteral("2");
    gClaveEstacion = QStringLiteral("PC1|FREETDS");
    gMotorReportes.setMostrarErrores(false);
    gMotorReportes.setFechaImpresion(QDateTime(QDate(2026, 4, 1), QTime(8, 30)));

    // Each document through the embedded engine: the text every round must print.
    if (!ConectarEmbebido(carpeta.path())) {
        std::printf("no se pudo abrir la empresa de demostración\n");
        return 1;
    }
    QStringList ids;
    QList<QByteArray> esperados;
    for (const Documento &d : kDocumentos) {
        ids << IdDeDemo(d);
        esperados << Imprime(d, ids.last());
        if (ids.last().isEmpty() || esperados.last().isEmpty()) {
            std::printf("%s: no se imprimió por el motor embebido\n", d.nombre);
            return 1;
        }
    }

    bool cumple = true;
    for (const int demora : {0, 20}) {
        ServidorTdsPrueba servidor(ServidorTdsPrueba::Login::Aceptado);
        servidor.fijarFondo(FondoSqlite(carpeta.path()));
        servidor.fijarDemora(demora);
        if (!ConectarPrincipalAlServidor(servidor)) {
            std::printf("no se pudo conectar al servidor de prueba\n");
            return 1;
        }
        // The session open as an operator's is after the first document: its settings applied, the
        // report's tables' columns known.
        Imprime(kDocumentos[0], ids[0]);
        // A request of nothing on the same road.
        Serie vacia;
        for (int r = 0; r < 20; ++r) {
            QElapsedTimer t;
            t.start();
            gConexion.Ejecutar(QStringLiteral("SELECT 1"));
            vacia.v.push_back(double(t.nsecsElapsed()) / 1e9);
        }
        for (int i = 0; i < int(std::size(kDocumentos)); ++i) {
            const Documento &d = kDocumentos[i];
            Serie tiempo;
            int peticiones = 0;
            bool iguales = true;
            for (int r = 0; r < rondas; ++r) {
                servidor.vaciar();
                QElapsedTimer t;
                t.start();
                const QByteArray suma = Imprime(d, ids[i]);
                tiempo.v.push_back(double(t.nsecsElapsed()) / 1e9);
                peticiones = int(servidor.pedidos().size());
                iguales = iguales && suma == esperados[i];
            }
            const double base = peticiones * vacia.mediana();
            if (demora == 0) {
                const bool bien = peticiones <= kObjetivoPeticiones;
                cumple = cumple && bien && iguales;
                std::printf(
                    "cifra: peticiones por documento %s (FreeTDS): %d, objetivo <= %d: %s; antes: %s; "
                    "texto impreso %s al del motor embebido\n",
                    d.nombre, peticiones, kObjetivoPeticiones, bien ? "cumple" : "NO CUMPLE", d.antes,
                    iguales ? "igual" : "DISTINTO");
            }
            std::printf(
                "%s a %d ms por petición: %.3f s (%.3f-%.3f), %d peticiones x %.1f ms de una petición "
                "vacía = %.3f s; %d rondas, carga %s\n",
                d.nombre, demora, tiempo.mediana(), tiempo.p25(), tiempo.p75(), peticiones,
                vacia.mediana() * 1000, base, rondas, qPrintable(Carga()));
        }
        gConexion.Desconectar();
    }
    return cumple ? 0 : 1;
}
