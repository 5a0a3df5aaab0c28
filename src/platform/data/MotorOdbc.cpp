#include "MotorOdbc.h"

#include "ErroresNativos.h"
#include "FilasRecordset.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

using namespace ErroresNativos;

namespace
{

class CursorOdbc final : public CursorMotor
{
public:
    CursorOdbc(std::unique_ptr<QSqlQuery> q, bool sqlite, std::shared_ptr<RegistroCursores> registro)
        : CursorMotor(std::move(registro)), m_q(std::move(q)), m_sqlite(sqlite)
    {
        const QSqlRecord rec = m_q->record();
        m_columnas.resize(rec.count());
        m_fila.resize(rec.count());
        for (int c = 0; c < rec.count(); ++c) {
            const QSqlField f = rec.field(c);
            ColumnaMotor &col = m_columnas[c];
            const TipoDeclarado t = TipoDeQt(f.metaType());
            col.info.Name = f.name();
            col.info.Type = t.tipo;
            col.info.DefinedSize = f.length() > 0 ? f.length() : 0;
            col.clase = t.clase;
        }
    }
    ~CursorOdbc() override { soltar(); }

    bool siguiente(FalloMotor *fallo) override
    {
        if (!m_q)
            return false;
        if (m_q->next()) {
            for (int c = 0; c < m_fila.size(); ++c) {
                QVariant v = m_q->value(c);
                // A day without time reads as a date on every target.
                if (v.metaType().id() == QMetaType::QDateTime && !v.isNull() &&
                    v.toDateTime().time() == QTime(0, 0))
                    v = QVariant(v.toDateTime().date());
                m_fila[c] = std::move(v);
            }
            return true;
        }
        if (m_q->lastError().isValid() && fallo)
            *fallo = MotorOdbc::fallo(m_q->lastError(), m_sqlite);
        soltar();
        return false;
    }

    TipoCelda tipo(int c) const override
    {
        const QVariant &v = m_fila[c];
        return !v.isValid() || v.isNull() ? TipoCelda::Nulo : TipoCelda::Variante;
    }
    qint64 entero(int c) const override { return m_fila[c].toLongLong(); }
    double real(int c) const override { return m_fila[c].toDouble(); }
    QByteArrayView bytes(int) const override { return QByteArrayView(); }
    QVariant variante(int c) const override { return m_fila[c]; }

    void soltar() override
    {
        if (m_q)
            m_q->finish();
        m_q.reset();
    }
    bool pendiente() const override { return m_q != nullptr; }

private:
    std::unique_ptr<QSqlQuery> m_q;
    bool m_sqlite;
    QVector<QVariant> m_fila;
};

FalloMotor FalloPropio(long numero, const QString &descripcion)
{
    FalloMotor f;
    f.numero = numero;
    f.descripcion = descripcion;
    return f;
}

// The table a single-table statement reads: the name after the first FROM outside parentheses.
QString TablaDeSelect(const QString &sql)
{
    const auto t = SqlDialect::Tokenizar(sql);
    int nivel = 0;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].texto == u"(") {
            ++nivel;
        } else if (t[i].texto == u")") {
            --nivel;
        } else if (nivel == 0 && t[i].tipo == SqlDialect::Token::Palabra &&
                   t[i].texto.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
            QString nombre;
            for (int k = i + 1; k < t.size(); ++k) {
                if (t[k].tipo == SqlDialect::Token::Espacio && nombre.isEmpty())
                    continue;
                if (t[k].tipo == SqlDialect::Token::Palabra || t[k].tipo == SqlDialect::Token::Corchete ||
                    t[k].tipo == SqlDialect::Token::Comillas || t[k].texto == u".")
                    nombre += t[k].texto;
                else
                    break;
            }
            return nombre;
        }
    }
    return QString();
}

// The row as read: every column that compares exactly (long texts, binaries and floating point do
// not), NULL as IS NULL.
QString CondicionOriginal(const FilasRecordset &filas, int fila, QVariantList *valores)
{
    QString condicion;
    for (int c = 0; c < filas.columnas(); ++c) {
        const ColumnaMotor &col = filas.columna(c);
        if (col.clase == Clase::Binario || col.info.Type == TipoCampo::LongVarChar ||
            col.info.Type == TipoCampo::LongVarWChar || col.info.Type == TipoCampo::Double)
            continue;
        const QVariant original = filas.valor(fila, c);
        condicion += condicion.isEmpty() ? QString() : QStringLiteral(" AND ");
        if (original.isNull()) {
            condicion += col.info.Name + QStringLiteral(" IS NULL");
        } else {
            condicion += col.info.Name + QStringLiteral(" = ?");
            valores->append(original);
        }
    }
    return condicion;
}

} // namespace

std::unique_ptr<MotorDatos> MotorOdbc::conectar(const QString &textoOdbc, Servidor servidor,
                                                int segundosLogin, const QString &destino, FalloMotor *fallo)
{
    static std::atomic<int> serie{0};
    const QString nombre = QStringLiteral("ConexionDatos_odbc_%1").arg(++serie);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nombre);
        db.setDatabaseName(textoOdbc);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(qMax(1, segundosLogin)));
        if (!db.open()) {
            const QSqlError err = db.lastError();
            const QString msg = err.databaseText().isEmpty() ? err.text() : err.databaseText();
            *fallo = FalloPropio(kErrorConexion,
                                 QStringLiteral("No se puede conectar con %1: %2").arg(destino, msg));
            fallo->nativo = err.nativeErrorCode().toLong();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nombre);
            return nullptr;
        }
        // The text held the password: the driver has it now, Qt's copy goes.
        db.setDatabaseName(QString());
    }
    return std::unique_ptr<MotorDatos>(new MotorOdbc(nombre, servidor));
}

MotorOdbc::MotorOdbc(const QString &nombreQt, Servidor servidor) : m_nombreQt(nombreQt), m_servidor(servidor)
{
}

MotorOdbc::~MotorOdbc()
{
    m_cursores->soltarTodos();
    {
        QSqlDatabase db = QSqlDatabase::database(m_nombreQt, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nombreQt);
}

FalloMotor MotorOdbc::fallo(const QSqlError &err, bool sqlite)
{
    const QString msg = err.databaseText().isEmpty() ? err.text() : err.databaseText();
    FalloMotor f;
    f.nativo = err.nativeErrorCode().toLong();
    if (sqlite)
        f.nativo = NativoSqlServer(int(f.nativo), msg);
    f.numero = EsRestriccion(f.nativo) ? kErrorRestriccion : kErrorProveedor;
    f.descripcion = DescripcionNativa(f.nativo, msg);
    return f;
}

std::optional<QString> MotorOdbc::paraMotor(const QString &sql, FalloMotor *fallo) const
{
    if (m_servidor == Servidor::Sqlite)
        return TextoParaSqlite(sql, fallo);
    return SqlDialect::ResolverPrefijoAdmin(sql);
}

bool MotorOdbc::loteEntero(const QStringList &sentencias) const
{
    if (m_servidor != Servidor::SqlServer)
        return false;
    for (const QString &s : sentencias)
        if (s.trimmed().startsWith(QLatin1String("DECLARE"), Qt::CaseInsensitive))
            return true;
    return false;
}

void MotorOdbc::ajustar(int, int aislamiento)
{
    if (m_servidor != Servidor::SqlServer || aislamiento == m_aislamientoAplicado)
        return;
    QString nivel;
    switch (aislamiento) {
    case 256:
        nivel = QStringLiteral("READ UNCOMMITTED");
        break;
    case 4096:
        nivel = QStringLiteral("READ COMMITTED");
        break;
    case 65536:
        nivel = QStringLiteral("REPEATABLE READ");
        break;
    case 1048576:
        nivel = QStringLiteral("SERIALIZABLE");
        break;
    default:
        break;
    }
    m_aislamientoAplicado = aislamiento;
    if (!nivel.isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(m_nombreQt, false));
        q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL ") + nivel);
    }
}

std::unique_ptr<CursorMotor> MotorOdbc::abrir(const QString &sql, const QVariantList &parametros,
                                              FalloMotor *fallo)
{
    auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_nombreQt, false));
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble); // MONEY and DECIMAL as amounts
    bool ok;
    if (parametros.isEmpty()) {
        ok = q->exec(sql);
    } else {
        ok = q->prepare(sql);
        for (const QVariant &v : parametros)
            q->addBindValue(v);
        ok = ok && q->exec();
    }
    if (!ok) {
        *fallo = MotorOdbc::fallo(q->lastError(), m_servidor == Servidor::Sqlite);
        return nullptr;
    }
    return std::make_unique<CursorOdbc>(std::move(q), m_servidor == Servidor::Sqlite, m_cursores);
}

bool MotorOdbc::ejecutar(const QString &sql, const QVariantList &parametros, long *filas, FalloMotor *fallo)
{
    QSqlQuery q(QSqlDatabase::database(m_nombreQt, false));
    bool ok;
    if (parametros.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant &v : parametros)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok) {
        *fallo = MotorOdbc::fallo(q.lastError(), m_servidor == Servidor::Sqlite);
        return false;
    }
    if (q.numRowsAffected() > 0)
        *filas += q.numRowsAffected();
    q.finish();
    return true;
}

bool MotorOdbc::actualizar(FilasRecordset &filas, int fila, const QVector<CambioCampo> &cambios, bool alta,
                           const QString &sql, FalloMotor *fallo)
{
    const QString tabla = TablaDeSelect(sql);
    if (tabla.isEmpty()) {
        *fallo = FalloPropio(kNoActualizable, QStringLiteral("El conjunto de registros no es actualizable."));
        return false;
    }
    QString texto;
    QVariantList valores;
    if (alta) {
        QString columnas, marcas;
        for (const CambioCampo &c : cambios) {
            columnas += (columnas.isEmpty() ? QString() : QStringLiteral(",")) + filas.campo(c.columna).Name;
            marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            valores.append(c.valor);
        }
        texto = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas +
                QStringLiteral(") VALUES (") + marcas + u')';
    } else {
        QString asignaciones;
        for (const CambioCampo &c : cambios) {
            asignaciones += (asignaciones.isEmpty() ? QString() : QStringLiteral(",")) +
                            filas.campo(c.columna).Name + QStringLiteral(" = ?");
            valores.append(c.valor);
        }
        texto = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones +
                QStringLiteral(" WHERE ") + CondicionOriginal(filas, fila, &valores);
    }
    QSqlQuery q(QSqlDatabase::database(m_nombreQt, false));
    q.prepare(texto);
    for (const QVariant &v : std::as_const(valores))
        q.addBindValue(v);
    if (!q.exec()) {
        *fallo = MotorOdbc::fallo(q.lastError(), m_servidor == Servidor::Sqlite);
        return false;
    }
    if (!alta && q.numRowsAffected() == 0) {
        *fallo =
            FalloPropio(kFilaNoUbicada, QStringLiteral("No se puede encontrar la fila para actualizarla."));
        return false;
    }
    for (const CambioCampo &c : cambios)
        filas.ponerVariante(fila, c.columna, c.valor);
    return true;
}

bool MotorOdbc::borrar(FilasRecordset &filas, int fila, const QString &sql, FalloMotor *fallo)
{
    QVariantList valores;
    const QString condicion = CondicionOriginal(filas, fila, &valores);
    QSqlQuery q(QSqlDatabase::database(m_nombreQt, false));
    q.prepare(QStringLiteral("DELETE FROM ") + TablaDeSelect(sql) + QStringLiteral(" WHERE ") + condicion);
    for (const QVariant &v : std::as_const(valores))
        q.addBindValue(v);
    if (!q.exec()) {
        *fallo = MotorOdbc::fallo(q.lastError(), m_servidor == Servidor::Sqlite);
        return false;
    }
    return true;
}

QStringList MotorOdbc::camposDeTabla(const QString &tabla)
{
    QStringList campos;
    const QSqlRecord r = QSqlDatabase::database(m_nombreQt, false).record(tabla);
    for (int i = 0; i < r.count(); ++i)
        campos << r.fieldName(i);
    return campos;
}

QString MotorOdbc::literalFecha(const QDate &fecha) const
{
    switch (m_servidor) {
    case Servidor::SqlServer:
        return u'\'' + fecha.toString(QStringLiteral("yyyyMMdd")) + u'\'';
    case Servidor::Oracle:
        return QStringLiteral("TO_DATE('") + fecha.toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral("','YYYY-MM-DD')");
    case Servidor::Sqlite:
        break;
    }
    return u'\'' + SqliteFunctions::TextoFecha(fecha) + u'\'';
}

QString MotorOdbc::literalFechaHora(const QDateTime &fechaHora) const
{
    switch (m_servidor) {
    case Servidor::SqlServer:
        return u'\'' + fechaHora.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + u'\'';
    case Servidor::Oracle:
        return QStringLiteral("TO_DATE('") + fechaHora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral("','YYYY-MM-DD HH24:MI:SS')");
    case Servidor::Sqlite:
        break;
    }
    return u'\'' + SqliteFunctions::TextoFechaHora(fechaHora) + u'\'';
}
