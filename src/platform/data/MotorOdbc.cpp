#include "MotorOdbc.h"

#include "ErroresNativos.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace ErroresNativos;

namespace MotorOdbc
{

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
            *fallo = Fallo(m_q->lastError(), m_sqlite);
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

private:
    std::unique_ptr<QSqlQuery> m_q;
    bool m_sqlite;
    QVector<QVariant> m_fila;
};

} // namespace

FalloMotor Fallo(const QSqlError &err, bool sqlite)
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

std::unique_ptr<CursorMotor> Abrir(const QSqlDatabase &db, const QString &sql, const QVariantList &parametros,
                                   bool sqlite, std::shared_ptr<RegistroCursores> registro, FalloMotor *fallo)
{
    auto q = std::make_unique<QSqlQuery>(db);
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
        *fallo = Fallo(q->lastError(), sqlite);
        return nullptr;
    }
    return std::make_unique<CursorOdbc>(std::move(q), sqlite, std::move(registro));
}

QStringList CamposDeTabla(const QSqlDatabase &db, const QString &tabla)
{
    QStringList campos;
    const QSqlRecord r = db.record(tabla);
    for (int i = 0; i < r.count(); ++i)
        campos << r.fieldName(i);
    return campos;
}

} // namespace MotorOdbc
