// The print buffer of receipts and payment orders as the company's history grows: the latest ten cash
// and ten current-account receipts and five payment orders of demo companies of 1,000, 20,000 and
// 100,000 trips (the same mix in every company), each filled as the composer fills it (two copies of
// ten lines), the companies taking turns round by round. The latest documents are the worst case: their
// accounts carry the longest history. Goal: a receipt costs the same whatever the history, the company
// of 100,000 trips at most 1.5 times the company of 1,000, each document timed as the first of its
// session. Each company's buffer rows are checked against the bare C API: as many applied documents,
// and the same amounts applied.
// Usage: bench_recibos [--carpeta DIR] [--rondas N]   (BENCH_DATOS=DIR keeps the companies too)

#include "ApoyoBench.h"
#include "EmpresasBench.h"
#include "GeneraAuxiliarRecibo.h"
#include "Globales.h"

#include <QCoreApplication>
#include <cmath>
#include <sqlite3.h>

namespace
{

// Per kind, so that every company fills the same mix of documents.
constexpr int kRecibosCaja = 10;
constexpr int kRecibosCuenta = 10;
constexpr int kRecibos = kRecibosCaja + kRecibosCuenta;
constexpr int kOrdenes = 5;
const QString kEstacion = QStringLiteral("BENCH|RECIBOS");

struct Documento {
    QString tc, id;
};

struct Empresa {
    QString base;
    int viajes = 0;
    std::vector<Documento> documentos;
    QString sumaNuestra, sumaCruda;
};

// The latest receipts and payment orders of the company, through the C API.
std::vector<Documento> Ultimos(const QString &archivo)
{
    std::vector<Documento> r;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const struct {
        const char *tipos;
        int cantidad;
    } grupos[] = {{"'CB'", kRecibosCaja}, {"'CBCT'", kRecibosCuenta}, {"'PG'", kOrdenes}};
    for (const auto &g : grupos) {
        const QByteArray sql = QStringLiteral("SELECT TC, IDCOMPROBANTE FROM MV_CPTE WHERE TC IN (%1) AND "
                                              "ANULADA = 0 ORDER BY FECHA DESC, ID DESC LIMIT %2")
                                   .arg(QLatin1String(g.tipos))
                                   .arg(g.cantidad)
                                   .toUtf8();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            r.push_back({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                         QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return r;
}

// Fills the buffer of every document once.
void Llenar(const std::vector<Documento> &documentos, const std::function<void(const Documento &)> &despues)
{
    for (const Documento &d : documentos) {
        QStringList formulas{QString()};
        const ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(
            d.tc, d.id.left(4), d.id.mid(4, 8), d.id.mid(12, 1), QString(), formulas, 2, 10);
        if (!r.Completo())
            std::fprintf(stderr, "%s %s: el buffer quedó incompleto\n", qPrintable(d.tc), qPrintable(d.id));
        if (despues)
            despues(d);
    }
}

// Applied documents and amounts applied of the station's first copy, in cents.
void SumaBuffer(qint64 &aplicados, qint64 &centavos)
{
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT COLUMNA3 FROM AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = '1' "
                       "AND ISNULL(COLUMNA2, '') <> ''"),
        rs, 0, 1, {kEstacion});
    for (; !rs.Eof(); rs.MoveNext()) {
        ++aplicados;
        centavos += std::llround(rs.Valor(0).toString().replace(u',', u'.').toDouble() * 100);
    }
}

// The same through the C API: one applied document per account, document of origin and amount sum.
QString SumaCruda(const QString &archivo, const std::vector<Documento> &documentos)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ROUND(SUM(IMPORTE), 2) FROM MV_APLICACION WHERE TC_PRINT = ? AND "
                       "IDCOMPROBANTE_PRINT = ? GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                       "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN",
                       -1, &st, nullptr);
    qint64 aplicados = 0, centavos = 0;
    for (const Documento &d : documentos) {
        const QByteArray tc = d.tc.toUtf8(), id = d.id.toUtf8();
        sqlite3_bind_text(st, 1, tc.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, id.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++aplicados;
            centavos += std::llround(sqlite3_column_double(st, 0) * 100);
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return QStringLiteral("%1 aplicados, %2 centavos").arg(aplicados).arg(centavos);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    const int rondas = apoyo_bench::RondasPedidas(args, 7);
    QTemporaryDir temporal;
    const QString carpeta = apoyo_bench::CarpetaEmpresas(args, temporal);
    gClaveEstacion = kEstacion;
    gCantidadDecimales = QStringLiteral("2");

    std::vector<Empresa> empresas;
    for (int viajes : {1000, 20000, 100000}) {
        Empresa e;
        e.viajes = viajes;
        e.base = apoyo_bench::Empresa(carpeta, viajes);
        if (e.base.isEmpty())
            return 1;
        const QString archivo = apoyo_bench::ArchivoEmpresa(carpeta, e.base);
        e.documentos = Ultimos(archivo);
        e.sumaCruda = SumaCruda(archivo, e.documentos);
        // The checksum of the rows the program writes, outside the timed rounds.
        if (!apoyo_bench::ConectarEmpresa(carpeta, e.base))
            return 1;
        qint64 aplicados = 0, centavos = 0;
        Llenar(e.documentos, [&](const Documento &) { SumaBuffer(aplicados, centavos); });
        e.sumaNuestra = QStringLiteral("%1 aplicados, %2 centavos").arg(aplicados).arg(centavos);
        empresas.push_back(e);
    }

    // A round fills every document of one company, each the first of a connection opened for it before
    // the clock starts: cold, as an operator's first receipt of a session meets it. The companies take
    // turns.
    std::vector<std::function<double()>> lados;
    for (const Empresa &e : empresas)
        lados.push_back([&] {
            double ms = 0;
            for (const Documento &d : e.documentos) {
                if (!apoyo_bench::ConectarEmpresa(carpeta, e.base))
                    return -1.0;
                ms += apoyo_bench::Medir([&] { Llenar({d}, {}); });
            }
            return ms / double(e.documentos.size());
        });
    std::printf(
        "Buffer de recibos y órdenes de pago (los %d recibos de caja, %d de cuenta corriente y %d "
        "órdenes más recientes de cada empresa; 2 copias de 10 líneas), %d rondas alternadas, carga %s\n",
        kRecibosCaja, kRecibosCuenta, kOrdenes, rondas, qPrintable(apoyo_bench::Carga()));
    const std::vector<apoyo_bench::Serie> series = apoyo_bench::Rondas(rondas, lados);
    gConexion.Desconectar();
    bool iguales = true;
    for (size_t i = 0; i < empresas.size(); ++i) {
        const Empresa &e = empresas[i];
        // A company short of a kind would fill a different mix: its figure would not compare.
        const bool igual = e.sumaNuestra == e.sumaCruda && e.documentos.size() == size_t(kRecibos + kOrdenes);
        iguales = iguales && igual;
        std::printf("%6d viajes: %s por documento (%zu documentos); buffer: %s; API de SQLite: %s%s\n",
                    e.viajes, qPrintable(series[i].ms()), e.documentos.size(), qPrintable(e.sumaNuestra),
                    qPrintable(e.sumaCruda), igual ? "" : "  DIFIEREN");
    }
    apoyo_bench::Cifra(QStringLiteral("recibo, empresa de 20.000 viajes / de 1.000"),
                       apoyo_bench::Cociente(series[1], series[0]), 1.5,
                       QStringLiteral("los mismos llenados en la empresa de 1.000 viajes"), iguales);
    const bool ok =
        apoyo_bench::Cifra(QStringLiteral("recibo, empresa de 100.000 viajes / de 1.000"),
                           apoyo_bench::Cociente(series[2], series[0]), 1.5,
                           QStringLiteral("los mismos llenados en la empresa de 1.000 viajes"), iguales);
    return ok ? 0 : 1;
}
