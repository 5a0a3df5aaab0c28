#include "MotorSqlite.h"

#include "ErroresNativos.h"
#include "SqliteFunctions.h"

#include <QDateTime>
#include <sqlite3.h>

using namespace ErroresNativos;

namespace MotorSqlite
{

namespace
{

class CursorSqlite final : public CursorMotor
{
public:
    CursorSqlite(sqlite3 *h, sqlite3_stmt *st, std::shared_ptr<RegistroCursores> registro)
        : CursorMotor(std::move(registro)), m_h(h), m_st(st)
    {
        const int n = sqlite3_column_count(st);
        m_columnas.resize(n);
        for (int c = 0; c < n; ++c) {
            ColumnaMotor &col = m_columnas[c];
            col.info.Name = QString::fromUtf8(sqlite3_column_name(st, c));
            const TipoDeclarado t = TipoDeDeclaracion(QByteArrayView(sqlite3_column_decltype(st, c)));
            col.info.Type = t.tipo;
            col.info.DefinedSize = t.largo;
            col.clase = t.clase;
            if (const char *tabla = sqlite3_column_table_name(st, c))
                col.tabla = QString::fromUtf8(tabla);
            if (const char *origen = sqlite3_column_origin_name(st, c))
                col.columna = QString::fromUtf8(origen);
        }
    }
    ~CursorSqlite() override { soltar(); }

    bool siguiente(FalloMotor *fallo) override
    {
        if (!m_st)
            return false;
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE && fallo)
            *fallo = Fallo(m_h, rc);
        soltar();
        return false;
    }

    TipoCelda tipo(int c) const override
    {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_INTEGER:
            return TipoCelda::Entero;
        case SQLITE_FLOAT:
            return TipoCelda::Real;
        case SQLITE_TEXT:
            return TipoCelda::Texto;
        case SQLITE_BLOB:
            return TipoCelda::Binario;
        default:
            return TipoCelda::Nulo;
        }
    }
    qint64 entero(int c) const override { return sqlite3_column_int64(m_st, c); }
    double real(int c) const override { return sqlite3_column_double(m_st, c); }
    QByteArrayView bytes(int c) const override
    {
        // The pointer first, then the size: SQLite's order for a value it may have to convert.
        const void *p = sqlite3_column_type(m_st, c) == SQLITE_BLOB ? sqlite3_column_blob(m_st, c)
                                                                    : sqlite3_column_text(m_st, c);
        return QByteArrayView(static_cast<const char *>(p), sqlite3_column_bytes(m_st, c));
    }
    QVariant variante(int c) const override { return valor(c); }

    void soltar() override
    {
        sqlite3_finalize(m_st);
        m_st = nullptr;
    }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_st;
};

// True when `resto` holds another statement after the one prepared (blanks and comments are not).
bool HayOtraSentencia(sqlite3 *h, const char *resto, const char *fin)
{
    while (resto && resto < fin) {
        sqlite3_stmt *st = nullptr;
        const char *siguiente = nullptr;
        if (sqlite3_prepare_v2(h, resto, int(fin - resto), &st, &siguiente) != SQLITE_OK)
            return true;
        const bool hay = st != nullptr;
        sqlite3_finalize(st);
        if (hay)
            return true;
        resto = siguiente;
    }
    return false;
}

} // namespace

int Vincular(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, i);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::UChar:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QDate: {
        const QByteArray b = SqliteFunctions::TextoFecha(v.toDate()).toUtf8();
        return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        const QByteArray b = SqliteFunctions::TextoFechaHora(v.toDateTime()).toUtf8();
        return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

FalloMotor Fallo(sqlite3 *h, int rc)
{
    const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("sin conexión");
    const int ext = h ? sqlite3_extended_errcode(h) : rc;
    FalloMotor f;
    f.nativo = NativoSqlServer(ext, msg);
    f.descripcion = DescripcionNativa(f.nativo, msg);
    f.numero = EsRestriccion(f.nativo) ? kErrorRestriccion : kErrorProveedor;
    return f;
}

std::unique_ptr<CursorMotor> Abrir(sqlite3 *h, const QString &sql, const QVariantList &parametros,
                                   std::shared_ptr<RegistroCursores> registro, FalloMotor *fallo)
{
    const QByteArray q = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *resto = nullptr;
    const int rc = sqlite3_prepare_v2(h, q.constData(), int(q.size()), &st, &resto);
    if (rc != SQLITE_OK) {
        *fallo = Fallo(h, rc);
        return nullptr;
    }
    if (!st || HayOtraSentencia(h, resto, q.constData() + q.size())) {
        sqlite3_finalize(st);
        fallo->numero = kErrorProveedor;
        fallo->descripcion =
            st ? QStringLiteral("Una consulta de filas debe ser una sola instrucción; el texto "
                                "trae más de una.")
               : QStringLiteral("El texto de la consulta está vacío.");
        return nullptr;
    }
    const int marcas = sqlite3_bind_parameter_count(st);
    for (int i = 0; i < marcas && i < parametros.size(); ++i)
        Vincular(st, i + 1, parametros[i]);
    return std::make_unique<CursorSqlite>(h, st, std::move(registro));
}

QStringList CamposDeTabla(sqlite3 *h, const QString &tabla)
{
    // "dbo.TABLA" and "[TABLA]" name the same table here.
    QString nombre = tabla.trimmed();
    nombre = nombre.mid(nombre.lastIndexOf(u'.') + 1);
    if (nombre.startsWith(u'[') && nombre.endsWith(u']'))
        nombre = nombre.mid(1, nombre.size() - 2);
    QStringList campos;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT name FROM pragma_table_info(?1)", -1, &st, nullptr) != SQLITE_OK)
        return campos;
    const QByteArray n = nombre.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        campos << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return campos;
}

} // namespace MotorSqlite
