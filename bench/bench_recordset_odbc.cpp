// The recordset's read on the production road, ODBC: the 100,000 rows of 11 columns of
// bench_recordset through AbrirRecordset and Valor on the ODBC engine, on two drivers: the SQLite ODBC
// driver over the same file, and FreeTDS against the tests' stand-in SQL Server, which serves the same
// rows as bytes made ready before the rounds (so that only the driver and the program are measured).
// The baseline on each driver is the fastest plain C loop over the same statement: columns bound with
// row arrays (256 rows a fetch), each value folded in the type the program uses. Money is asked as its
// text and converted to the nearest double on both sides: a driver's own conversion to a double rounds
// (FreeTDS reads -450359962737.0347 as ...0348), so its values would not be the same. Most callers
// read a value in its own type (toString(), toDate()..., the helper library's ValorTexto): that read is
// the figure judged. The same values taken as QVariants, as the callers that keep a value or hand it to
// code taking one meet them, are printed beside it for information, against the same goal. All sides
// fold every value into the same checksum, compared per driver.

#include "ApoyoBench.h"
#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "FilasMvCpte.h"
#include "InstallationSettings.h"
#include "ServidorTdsPrueba.h"
#include "ZonaHoraria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <vector>

#include <sql.h>
#include <sqlext.h>

namespace
{

using namespace filas_mv_cpte;

constexpr SQLULEN kFilasPorFetch = 256;

double Numero(const char *p, SQLLEN n)
{
    double d = 0;
    std::from_chars(p, p + n, d);
    return d;
}

// The C loop: one connection for the whole run, the statement bound column by column with row arrays.
class BucleC
{
public:
    explicit BucleC(const QString &conexion)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        QByteArray texto = conexion.toUtf8();
        m_ok = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR *>(texto.data()),
                                              SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    }
    ~BucleC()
    {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    bool ok() const { return m_ok; }

    double leer(Suma &suma)
    {
        // The widths of the texts: three bytes of UTF-8 a character, and the zero.
        static constexpr int kLargos[kColumnas] = {0, 4, 13, 0, 15, 100, 0, 0, 0, 255, 0};
        QElapsedTimer t;
        t.start();
        suma = Suma();
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
        SQLULEN leidas = 0;
        SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kFilasPorFetch), 0);
        SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &leidas, 0);
        SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(const_cast<char *>(kConsulta)), SQL_NTS);
        std::vector<SQLBIGINT> id(kFilasPorFetch);
        std::vector<SQL_TIMESTAMP_STRUCT> fecha(kFilasPorFetch), grabado(kFilasPorFetch);
        std::vector<SQLCHAR> anulada(kFilasPorFetch);
        std::vector<std::vector<char>> textos(kColumnas);
        std::vector<std::vector<SQLLEN>> ind(kColumnas, std::vector<SQLLEN>(kFilasPorFetch));
        SQLBindCol(st, 1, SQL_C_SBIGINT, id.data(), sizeof(SQLBIGINT), ind[0].data());
        SQLBindCol(st, 4, SQL_C_TYPE_TIMESTAMP, fecha.data(), sizeof(SQL_TIMESTAMP_STRUCT), ind[3].data());
        SQLBindCol(st, 9, SQL_C_BIT, anulada.data(), 1, ind[8].data());
        SQLBindCol(st, 11, SQL_C_TYPE_TIMESTAMP, grabado.data(), sizeof(SQL_TIMESTAMP_STRUCT),
                   ind[10].data());
        const auto ancho = [](int c) { return c == 6 || c == 7 ? 64 : kLargos[c] * 3 + 1; };
        for (int c : {1, 2, 4, 5, 6, 7, 9}) {
            textos[size_t(c)].resize(size_t(ancho(c)) * kFilasPorFetch);
            SQLBindCol(st, SQLUSMALLINT(c + 1), SQL_C_CHAR, textos[size_t(c)].data(), ancho(c),
                       ind[size_t(c)].data());
        }
        const auto dia = [](const SQL_TIMESTAMP_STRUCT &f) { return QDate(f.year, f.month, f.day); };
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            for (SQLULEN f = 0; f < leidas; ++f) {
                for (int c = 0; c < kColumnas; ++c) {
                    const SQLLEN n = ind[size_t(c)][f];
                    if (n == SQL_NULL_DATA) {
                        suma.nulo();
                        continue;
                    }
                    const auto p = [&] { return textos[size_t(c)].data() + size_t(ancho(c)) * f; };
                    switch (c) {
                    case 0:
                        suma.numero(double(id[f]));
                        break;
                    case 3:
                    case 10: {
                        const SQL_TIMESTAMP_STRUCT &m = c == 3 ? fecha[f] : grabado[f];
                        const int ms = ((m.hour * 60 + m.minute) * 60 + m.second) * 1000;
                        if (ms == 0)
                            suma.fecha(dia(m));
                        else
                            suma.fechaHora(dia(m).toJulianDay(), ms);
                        break;
                    }
                    case 6:
                    case 7:
                        suma.numero(Numero(p(), n));
                        break;
                    case 8:
                        suma.logico(anulada[f] != 0);
                        break;
                    default:
                        suma.texto(QString::fromUtf8(p(), n));
                    }
                }
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return t.nsecsElapsed() / 1e6;
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_ok = false;
};

// AbrirRecordset and Valor on `cx`, each value read in its type or first taken as a QVariant.
template <bool ComoQVariant>
double PorRecordset(ConexionDatos &cx, Suma &suma, std::vector<double> &aperturas)
{
    QElapsedTimer t;
    t.start();
    Recordset rs;
    cx.AbrirRecordset(QString::fromLatin1(kConsulta), rs);
    aperturas.push_back(t.nsecsElapsed() / 1e6);
    SumaFilas<ComoQVariant>(rs, suma);
    rs.Close();
    return t.nsecsElapsed() / 1e6;
}

// The rows of the file as the stand-in server types them (SQL Server's MV_CPTE).
QVector<QVariantList> FilasDelArchivo(const QString &archivo)
{
    QVector<QVariantList> filas;
    sqlite3 *db = nullptr;
    sqlite3_open(archivo.toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kConsulta, -1, &st, nullptr);
    const auto texto = [&](int c) -> QVariant {
        if (sqlite3_column_type(st, c) == SQLITE_NULL)
            return QVariant();
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
    };
    const auto real = [&](int c) -> QVariant {
        return sqlite3_column_type(st, c) == SQLITE_NULL ? QVariant()
                                                         : QVariant(sqlite3_column_double(st, c));
    };
    const auto fecha = [&](int c) -> QVariant {
        if (sqlite3_column_type(st, c) == SQLITE_NULL)
            return QVariant();
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        const QDate d(Dos(p) * 100 + Dos(p + 2), Dos(p + 5), Dos(p + 8));
        if (sqlite3_column_bytes(st, c) < 19)
            return d;
        return QDateTime(d, QTime(Dos(p + 11), Dos(p + 14), Dos(p + 17)));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        filas.append({sqlite3_column_int(st, 0), texto(1), texto(2), fecha(3), texto(4), texto(5), real(6),
                      real(7), sqlite3_column_int(st, 8) != 0, texto(9), fecha(10)});
    sqlite3_finalize(st);
    sqlite3_close(db);
    return filas;
}

struct Figuras {
    apoyo_bench::Serie c, tipo, variante;
};

bool Imprimir(const char *driver, const Figuras &f, const Suma &c, const Suma &tipo, const Suma &variante)
{
    const bool iguales = c.total == tipo.total && c.total == variante.total;
    std::printf("%s: bucle C %s (suma %.3f); AbrirRecordset + Valor %s (suma %.3f); con QVariant %s (suma "
                "%.3f)\n",
                driver, qPrintable(f.c.ms()), c.total, qPrintable(f.tipo.ms()), tipo.total,
                qPrintable(f.variante.ms()), variante.total);
    const QString base = QStringLiteral("la misma consulta por %1 en C: columnas ligadas, %2 filas por "
                                        "lectura, cada valor en el tipo del programa")
                             .arg(QLatin1String(driver))
                             .arg(kFilasPorFetch);
    const QString medida = QStringLiteral("AbrirRecordset + Valor por ODBC (%1), %2 filas x %3 columnas")
                               .arg(QLatin1String(driver))
                               .arg(kFilas)
                               .arg(kColumnas);
    const bool ok = apoyo_bench::Cifra(
        medida + QStringLiteral(", cada valor en su tipo, como lo leen los llamadores / C"),
        apoyo_bench::Cociente(f.tipo, f.c), 1.3, base, iguales);
    const apoyo_bench::Serie q = apoyo_bench::Cociente(f.variante, f.c);
    std::printf(
        "cifra informativa: %s, cada valor tomado como QVariant (los llamadores que guardan el valor) "
        "/ C: %s, %s 1.30x; %zu rondas, carga %s\n",
        qPrintable(medida), qPrintable(q.veces()),
        iguales && q.mediana() <= 1.3 ? "dentro de" : "por encima de", q.v.size(),
        qPrintable(apoyo_bench::Carga()));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    ZonaHorariaLeidaUnaVez(); // as the program's main does
    QCoreApplication app(argc, argv);
    const int rondas = apoyo_bench::RondasPedidas(app.arguments(), 7);
    QTemporaryDir dir, config;
    const QString archivo = apoyo_bench::ArchivoBench(dir);
    QString error;
    if (!EsquemaBase::CrearBase(archivo, EsquemaBase::CarpetaEsquemas() + QStringLiteral("/schema.sql"),
                                &error) ||
        !Cargar(archivo)) {
        std::fprintf(stderr, "No se pudo preparar la base: %s\n", qPrintable(error));
        return 1;
    }
    // The stand-in SQL Server, its rows made ready once; the login goes in clear text only because this
    // installation says so, as the stand-in does not support encryption.
    qputenv("SUITE_CONFIG_DIR", config.path().toUtf8());
    InstallationSettings::setValue(QStringLiteral("CifradoSqlServer"), QStringLiteral("desactivado"));
    ServidorTdsPrueba servidor(ServidorTdsPrueba::Login::Aceptado);
    using FichasTds::Tipo;
    servidor.responderListo(QString::fromLatin1(kConsulta),
                            {{QStringLiteral("ID"), Tipo::Entero, 0},
                             {QStringLiteral("TC"), Tipo::Varchar, 4},
                             {QStringLiteral("IDCOMPROBANTE"), Tipo::Varchar, 13},
                             {QStringLiteral("FECHA"), Tipo::FechaHora, 0},
                             {QStringLiteral("CUENTA"), Tipo::Varchar, 15},
                             {QStringLiteral("NOMBRE"), Tipo::Varchar, 100},
                             {QStringLiteral("IMPORTE"), Tipo::Dinero, 0},
                             {QStringLiteral("KG"), Tipo::Dinero, 0},
                             {QStringLiteral("ANULADA"), Tipo::Logico, 0},
                             {QStringLiteral("OBSERVACIONES"), Tipo::Varchar, 255},
                             {QStringLiteral("FECHAHORA_GRABACION"), Tipo::FechaHora, 0}},
                            FilasDelArchivo(archivo));

    const QString textoSqlite = QStringLiteral("DRIVER={SQLite3};Database=") + archivo + u';';
    ConexionDatos sqlite(QStringLiteral("bench_sqlite_odbc"));
    if (!sqlite.ConectarBase(false, 3, textoSqlite)) {
        std::fprintf(stderr, "No conecta por el driver ODBC de SQLite\n");
        return 1;
    }
    ConexionDatos tds(QStringLiteral("bench_freetds"));
    tds.setServidorBase(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()));
    tds.setBaseDatos(QStringLiteral("BENCH"));
    tds.setUsuarioBase(QStringLiteral("sa"));
    tds.setClaveBase(QStringLiteral("Secreta"));
    if (!tds.ConectarBase()) {
        std::fprintf(stderr, "No conecta por FreeTDS\n");
        return 1;
    }
    BucleC cSqlite(textoSqlite);
    BucleC cTds(QStringLiteral("DRIVER={FreeTDS};Server=127.0.0.1;Port=%1;Database=BENCH;UID=sa;PWD=Secreta;"
                               "TDS_Version=7.4;ClientCharset=UTF-8;Encryption=off;")
                    .arg(servidor.puerto()));
    if (!cSqlite.ok() || !cTds.ok()) {
        std::fprintf(stderr, "El bucle C no conecta\n");
        return 1;
    }
    Suma s[6];
    std::vector<double> aperturas[2]; // the opens alone, by driver
    const std::vector<apoyo_bench::Serie> r = apoyo_bench::Rondas(
        rondas,
        {[&] { return cSqlite.leer(s[0]); }, [&] { return PorRecordset<false>(sqlite, s[1], aperturas[0]); },
         [&] { return PorRecordset<true>(sqlite, s[2], aperturas[0]); }, [&] { return cTds.leer(s[3]); },
         [&] { return PorRecordset<false>(tds, s[4], aperturas[1]); },
         [&] { return PorRecordset<true>(tds, s[5], aperturas[1]); }});
    sqlite.Desconectar();
    tds.Desconectar();
    std::printf("filas: %d, columnas: %d (con NULL en 4), %d rondas alternadas\n", kFilas, kColumnas, rondas);
    // Where the time goes (informative): the open (the rows fetched and kept) against the whole C loop.
    std::printf("apertura sola: driver ODBC de SQLite %.1f ms, FreeTDS %.1f ms (medianas)\n",
                apoyo_bench::Mediana(aperturas[0]), apoyo_bench::Mediana(aperturas[1]));
    bool ok = Imprimir("el driver ODBC de SQLite", {r[0], r[1], r[2]}, s[0], s[1], s[2]);
    ok = Imprimir("FreeTDS", {r[3], r[4], r[5]}, s[3], s[4], s[5]) && ok;
    return ok ? 0 : 1;
}
