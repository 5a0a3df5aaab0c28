// Every statement that sending a document runs (the print buffer of an invoice, a credit note, a delivery
// note, the receipts and payment orders, the print driver with the real forms and their queries, the
// withholding certificates, the e-mail rules and the recipients) reads the tables that grow with the
// company's history through a key: none goes through such a table whole. The statements are caught
// as SQLite runs them and read back on a copy of the company without the planner's statistics, as a
// company whose tables nobody has measured (every table may be large): a full pass over a history
// table is a Rewind (or Last) on a cursor opened on it, or a search that narrows it only by a kind
// (document type, letter, annulled...), which goes through every document of that kind.

#include "ConexionDatos.h"
#include "DemoPrueba.h"
#include "EntornoComposer.h"
#include "EnvioDocumento.h"
#include "Globales.h"
#include "ManejadoresSqlite.h"
#include "MotorReportes.h"
#include "SqliteFunctions.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

// The statements SQLite runs in this process, on every connection opened while the record lives.
class RegistroSentencias
{
public:
    RegistroSentencias()
    {
        s_actual = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RegistroSentencias::alAbrir));
    }
    ~RegistroSentencias()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&RegistroSentencias::alAbrir));
        s_actual = nullptr;
    }
    RegistroSentencias(const RegistroSentencias &) = delete;
    RegistroSentencias &operator=(const RegistroSentencias &) = delete;

    QStringList sentencias() const
    {
        QMutexLocker l(&m_mutex);
        return m_orden;
    }

private:
    static int alAbrir(sqlite3 *db, char **, const void *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &RegistroSentencias::alCorrer, nullptr);
        return SQLITE_OK;
    }
    static int alCorrer(unsigned, void *, void *p, void *x)
    {
        // A trigger's statements come as a comment naming it; the statement that fired it is there.
        const char *texto = static_cast<const char *>(x);
        if (!s_actual || !texto || std::strncmp(texto, "--", 2) == 0)
            return 0;
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(p)));
        QMutexLocker l(&s_actual->m_mutex);
        if (!s_actual->m_vistas.contains(sql)) {
            s_actual->m_vistas.insert(sql);
            s_actual->m_orden.append(sql);
        }
        return 0;
    }

    static inline RegistroSentencias *s_actual = nullptr;
    mutable QMutex m_mutex;
    QSet<QString> m_vistas;
    QStringList m_orden;
};

// Tables that grow with the company's history: documents, their lines, journal entries and
// applications, and the logs and print buffers every station adds to.
bool EsHistoria(const QString &tabla)
{
    static const QRegularExpression re(
        QStringLiteral("^(MV_|C_MV_|AUX_)|^(V_MA_EMAILMOV|CONTROL_ACCESO|V_MV_CPTEACCIONES|"
                       "MA_CUENTAS_ARCHIVOS_RELACIONADOS|V_MV_FALTANTES)$"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(tabla).hasMatch();
}

// Columns that tell kinds of rows apart: a search on them alone still reads every row of the kind.
bool EsColumnaDeClase(const QString &columna)
{
    static const QStringList clases = {
        QStringLiteral("TC"),      QStringLiteral("TCO_ORIGEN"),   QStringLiteral("TC_PRINT"),
        QStringLiteral("TCVIAJE"), QStringLiteral("TIPO"),         QStringLiteral("TIPO_OBS"),
        QStringLiteral("LETRA"),   QStringLiteral("SUCURSAL"),     QStringLiteral("ANULADA"),
        QStringLiteral("MONEDA"),  QStringLiteral("IDCOMPLEMENTO")};
    return clases.contains(columna, Qt::CaseInsensitive);
}

// Reads statements of the company file back with EXPLAIN, on a copy without sqlite_stat1.
class Planes
{
public:
    explicit Planes(const QString &archivo)
    {
        const QString copia = m_dir.filePath(QStringLiteral("PLANES.sqlite"));
        QFile::copy(archivo, copia);
        int rc = SQLITE_OK;
        {
            const Sqlite::Base escritura =
                Sqlite::Abre(copia.toUtf8().constData(), SQLITE_OPEN_READWRITE, &rc);
            sqlite3_exec(escritura.get(), "DROP TABLE IF EXISTS sqlite_stat1", nullptr, nullptr, nullptr);
        }
        m_base = Sqlite::Abre(copia.toUtf8().constData(), SQLITE_OPEN_READONLY, &rc);
        m_db = m_base.get();
        SqliteFunctions::Registrar(m_db);
        const Sqlite::Sentencia st =
            Sqlite::Prepara(m_db, "SELECT rootpage, name, tbl_name FROM sqlite_schema WHERE rootpage > 0");
        while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
            const QString tabla =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 2)));
            m_raices.insert(sqlite3_column_int(st.get(), 0), tabla);
            m_indices.insert(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1))).toUpper(),
                tabla);
        }
    }
    Planes(const Planes &) = delete;
    Planes &operator=(const Planes &) = delete;

    // The history tables the statement goes through whole; "?" when it cannot be read back (a
    // temporary table of another connection).
    QStringList Recorridos(const QString &sql)
    {
        // Opening a table for its columns only ("TOP 0") reads no row.
        static const QRegularExpression sinFilas(QStringLiteral("\\bLIMIT\\s+0\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (sinFilas.match(sql).hasMatch())
            return {};
        QStringList tablas = BusquedasPorClase(sql);
        const QByteArray q = (QStringLiteral("EXPLAIN ") + sql).toUtf8();
        const Sqlite::Sentencia st = Sqlite::Prepara(m_db, q.constData());
        if (!st)
            return {QStringLiteral("? ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        QMap<int, QString> cursores;
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            const QByteArray op(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)));
            const int p1 = sqlite3_column_int(st.get(), 2), p2 = sqlite3_column_int(st.get(), 3),
                      p3 = sqlite3_column_int(st.get(), 4);
            if ((op == "OpenRead" || op == "OpenWrite" || op == "ReopenIdx") && p3 == 0)
                cursores.insert(p1, m_raices.value(p2));
            else if ((op == "Rewind" || op == "Last") && EsHistoria(cursores.value(p1)) &&
                     !tablas.contains(cursores.value(p1)))
                tablas.append(cursores.value(p1));
        }
        return tablas;
    }

    // History tables searched through an index by kind columns alone ("SEARCH x USING INDEX i (TC=?)").
    QStringList BusquedasPorClase(const QString &sql)
    {
        static const QRegularExpression busqueda(
            QStringLiteral("^SEARCH \\S+ USING (?:COVERING )?INDEX (\\S+) \\((.*)\\)"));
        static const QRegularExpression columna(QStringLiteral("(\\w+)[=<>]"));
        QStringList tablas;
        for (const QString &linea : Plan(sql).split(u'\n')) {
            const QRegularExpressionMatch m = busqueda.match(linea.trimmed());
            const QString tabla = m.hasMatch() ? m_indices.value(m.captured(1).toUpper()) : QString();
            if (!EsHistoria(tabla) || tablas.contains(tabla))
                continue;
            bool soloClase = true;
            for (auto it = columna.globalMatch(m.captured(2)); it.hasNext();)
                if (!EsColumnaDeClase(it.next().captured(1)))
                    soloClase = false;
            if (soloClase)
                tablas.append(tabla);
        }
        return tablas;
    }

    QString Plan(const QString &sql)
    {
        const QByteArray q = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
        const Sqlite::Sentencia st = Sqlite::Prepara(m_db, q.constData());
        QString r;
        while (st && sqlite3_step(st.get()) == SQLITE_ROW)
            r += QStringLiteral("\n  ") +
                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 3)));
        return r;
    }

private:
    QTemporaryDir m_dir;
    Sqlite::Base m_base;
    sqlite3 *m_db = nullptr;
    QMap<int, QString> m_raices;
    QMap<QString, QString> m_indices; // index or table name, upper case -> table
};

class PlanesEnvio : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_empresa = new DemoPrueba(false, QDate(2026, 6, 30), 150); }
    static void TearDownTestSuite() { delete s_empresa; }

    void SetUp() override
    {
        ASSERT_TRUE(s_empresa->generada()) << s_empresa->error().toStdString();
        gCantidadDecimales = QStringLiteral("2");
        gClaveEstacion = QStringLiteral("CAJA|PLANES");
        entorno = std::make_unique<EntornoComposer>(trabajo.path());
        m_programaAntes = qgetenv("SUITE_PROGRAM_DIR");
        qputenv("SUITE_PROGRAM_DIR", programa.path().toUtf8());
        for (const char *logo : {"AFIP.PNG", "ARCA.PNG"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_SOURCE_DIR "/resources/") + QLatin1String(logo),
                                    QDir(programa.path()).filePath(QLatin1String(logo))));
        gMotorReportes.setMostrarErrores(false);
    }
    void TearDown() override
    {
        gConexion.Desconectar();
        entorno.reset();
        qputenv("SUITE_PROGRAM_DIR", m_programaAntes);
    }

    // The latest document of each type, with its account.
    QList<QStringList> Documentos()
    {
        QList<QStringList> r;
        for (const char *tc : {"FC", "NC", "RM", "CB", "CBCT", "PG"}) {
            Recordset rs;
            gConexion.AbrirRecordset(
                QStringLiteral("SELECT TOP 1 TC, IDCOMPROBANTE, CUENTA FROM V_MV_CPTE "
                               "WHERE TC = ? AND ANULADA = 0 ORDER BY FECHA DESC, ID DESC"),
                rs, 0, 1, {QString::fromLatin1(tc)});
            if (!rs.Eof())
                r.append({rs.Valor(0).toString(), rs.Valor(1).toString(), rs.Valor(2).toString()});
        }
        return r;
    }

    static inline DemoPrueba *s_empresa = nullptr;
    QTemporaryDir trabajo, programa;
    std::unique_ptr<EntornoComposer> entorno;
    QByteArray m_programaAntes;
};

TEST_F(PlanesEnvio, NingunaSentenciaRecorreEnteraUnaTablaDeHistoria)
{
    ASSERT_TRUE(s_empresa->Conectar());
    const QList<QStringList> documentos = Documentos();
    RegistroSentencias registro;
    // Only connections opened from here on are followed.
    ASSERT_TRUE(s_empresa->Conectar());
    ASSERT_EQ(documentos.size(), 6);
    for (const QStringList &d : documentos) {
        QString cuenta = d[2], tc = d[0];
        const DocumentoExportado e = ExportaDocumentoEnvio(cuenta, tc, d[1], false);
        EXPECT_TRUE(e.ok) << d.join(u' ').toStdString() << ": " << e.error.toStdString();
        BorraCarpetaEnvio(e.carpeta);
        BuscaReglaEmail(tc);
        ObtieneMailsContactos(tc, cuenta);
    }
    gConexion.Desconectar();

    const QStringList sentencias = registro.sentencias();
    EXPECT_GT(sentencias.size(), 40);
    Planes planes(QDir(s_empresa->dir().path()).filePath(QStringLiteral("DEMO.sqlite")));
    for (const QString &sql : sentencias) {
        const QStringList tablas = planes.Recorridos(sql);
        EXPECT_TRUE(tablas.isEmpty())
            << "recorre " << tablas.join(QStringLiteral(", ")).toStdString() << ":\n"
            << sql.toStdString() << planes.Plan(sql).toStdString();
    }
}

} // namespace
