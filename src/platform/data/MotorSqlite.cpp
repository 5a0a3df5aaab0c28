#include "MotorSqlite.h"

#include "ErroresNativos.h"
#include "FilasRecordset.h"
#include "LargosDeclarados.h"
#include "SqliteFunctions.h"

#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <cstring>
#include <sqlite3.h>

using namespace ErroresNativos;

namespace
{

using Celda = FilasRecordset::Celda;

FalloMotor FalloDe(sqlite3 *h, int rc)
{
    const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("sin conexión");
    const int ext = h ? sqlite3_extended_errcode(h) : rc;
    FalloMotor f;
    f.nativo = NativoSqlServer(ext, msg);
    f.descripcion = DescripcionNativa(f.nativo, msg);
    f.numero = EsRestriccion(f.nativo) ? kErrorRestriccion : kErrorProveedor;
    return f;
}

FalloMotor FalloPropio(long numero, const QString &descripcion)
{
    FalloMotor f;
    f.numero = numero;
    f.descripcion = descripcion;
    return f;
}

class Sentencia
{
public:
    Sentencia() = default;
    Sentencia(const Sentencia &) = delete;
    Sentencia &operator=(const Sentencia &) = delete;
    ~Sentencia() { sqlite3_finalize(st); }
    sqlite3_stmt *st = nullptr;
};

} // namespace

// Prepared statements kept by their text: a text the connection runs again is bound and stepped again
// without being parsed and planned anew, and a read's columns are described once. A statement in use
// (a read still open, a second read of the same text) is out of the cache; it comes back reset, without
// bindings, when its use ends. The texts used longest ago leave first.
class PreparadasSqlite
{
public:
    struct Sentencia {
        sqlite3_stmt *st = nullptr;
        QVector<ColumnaMotor> columnas; // of a read, once described
        bool descrita = false;
        quint64 esquema = 0; // the schema it was described under
    };

    // `esquema` counts the schema changes of the file's handle, shared by the engine's twins.
    explicit PreparadasSqlite(std::shared_ptr<quint64> esquema) : m_esquema(std::move(esquema)) {}
    ~PreparadasSqlite() { cerrar(); }

    std::optional<Sentencia> tomar(const QString &texto)
    {
        std::optional<Sentencia> s = m_cache.sacar(texto);
        // A twin changed the schema since it was described: its columns may have changed.
        if (s && s->esquema != *m_esquema) {
            sqlite3_finalize(s->st);
            return std::nullopt;
        }
        return s;
    }

    // A new statement, under the schema of the moment.
    Sentencia nueva(sqlite3_stmt *st) const { return Sentencia{st, {}, false, *m_esquema}; }

    void devolver(const QString &texto, Sentencia s)
    {
        // A statement described under an older schema is not kept: its columns may have changed.
        if (m_cerrada || s.esquema != *m_esquema) {
            sqlite3_finalize(s.st);
            return;
        }
        sqlite3_reset(s.st);
        sqlite3_clear_bindings(s.st);
        for (Sentencia &sale : m_cache.poner(texto, std::move(s)))
            sqlite3_finalize(sale.st);
    }

    // The connection closes: every statement goes, and none is kept from now on.
    void cerrar()
    {
        for (Sentencia &s : m_cache.vaciar())
            sqlite3_finalize(s.st);
        m_cerrada = true;
    }

    // The statement just run changed the schema (CREATE, ALTER, DROP): SQLite prepares the kept
    // statements again by itself, but their descriptions would be old, so none is kept.
    void trasEjecutar(sqlite3_stmt *st)
    {
        const char *sql = sqlite3_sql(st);
        while (sql && (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n'))
            ++sql;
        if (!sql || sqlite3_stmt_readonly(st))
            return;
        for (const char *orden : {"CREATE", "ALTER", "DROP"})
            if (sqlite3_strnicmp(sql, orden, int(std::strlen(orden))) == 0) {
                for (Sentencia &s : m_cache.vaciar())
                    sqlite3_finalize(s.st);
                ++*m_esquema;
                return;
            }
    }

    quint64 esquema() const { return *m_esquema; }

private:
    Recientes<Sentencia> m_cache{128};
    bool m_cerrada = false;
    std::shared_ptr<quint64> m_esquema;
};

namespace
{

class CursorSqlite final : public CursorMotor
{
public:
    CursorSqlite(sqlite3 *h, PreparadasSqlite::Sentencia s, const QString &texto,
                 std::shared_ptr<PreparadasSqlite> preparadas, std::shared_ptr<RegistroCursores> registro)
        : CursorMotor(std::move(registro)), m_h(h), m_st(s.st), m_texto(texto),
          m_preparadas(std::move(preparadas)), m_esquema(s.esquema)
    {
        if (!s.descrita) {
            s.columnas = Describir(s.st);
            s.descrita = true;
        }
        m_columnas = s.columnas;
    }
    ~CursorSqlite() override { soltar(); }

    static QVector<ColumnaMotor> Describir(sqlite3_stmt *st)
    {
        const int n = sqlite3_column_count(st);
        QVector<ColumnaMotor> columnas(n);
        for (int c = 0; c < n; ++c) {
            ColumnaMotor &col = columnas[c];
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
        return columnas;
    }

    bool siguiente(FalloMotor *fallo) override
    {
        if (!m_st)
            return false;
        m_columnaTipo = -1;
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE && fallo)
            *fallo = FalloDe(m_h, rc);
        soltar();
        return false;
    }

    TipoCelda tipo(int c) const override
    {
        m_columnaTipo = c;
        m_tipo = sqlite3_column_type(m_st, c);
        return TipoDe(m_tipo);
    }
    qint64 entero(int c) const override { return sqlite3_column_int64(m_st, c); }
    double real(int c) const override { return sqlite3_column_double(m_st, c); }
    QByteArrayView bytes(int c) const override
    {
        // A value's bytes are nearly always asked for right after its type: the type is not asked
        // of SQLite twice (each call takes the connection's lock).
        const int tipoSqlite = c == m_columnaTipo ? m_tipo : sqlite3_column_type(m_st, c);
        // The pointer first, then the size: SQLite's order for a value it may have to convert.
        const void *p =
            tipoSqlite == SQLITE_BLOB ? sqlite3_column_blob(m_st, c) : sqlite3_column_text(m_st, c);
        return QByteArrayView(static_cast<const char *>(p), sqlite3_column_bytes(m_st, c));
    }
    QVariant variante(int c) const override { return valor(c); }

    // Straight from the statement into the recordset's cells: one type test per value.
    void volcarFila(FilasRecordset &filas) const override
    {
        const int n = int(m_columnas.size());
        Celda *x = filas.nuevaFila();
        for (int c = 0; c < n; ++c, ++x) {
            switch (sqlite3_column_type(m_st, c)) {
            case SQLITE_INTEGER:
                x->tipo = TipoCelda::Entero;
                x->v.i = sqlite3_column_int64(m_st, c);
                break;
            case SQLITE_FLOAT:
                x->tipo = TipoCelda::Real;
                x->v.d = sqlite3_column_double(m_st, c);
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, c));
                const int largo = sqlite3_column_bytes(m_st, c);
                x->tipo = TipoCelda::Texto;
                x->largo = quint32(largo);
                x->v.pos = filas.guardar(QByteArrayView(p, largo));
                break;
            }
            case SQLITE_BLOB: {
                const char *p = static_cast<const char *>(sqlite3_column_blob(m_st, c));
                const int largo = sqlite3_column_bytes(m_st, c);
                x->tipo = TipoCelda::Binario;
                x->largo = quint32(largo);
                x->v.pos = filas.guardar(QByteArrayView(p, largo));
                break;
            }
            default:
                x->tipo = TipoCelda::Nulo;
                break;
            }
        }
    }

    void soltar() override
    {
        if (!m_st)
            return;
        // Back to the connection's prepared statements, described, for the next read of the same text.
        if (m_preparadas)
            m_preparadas->devolver(m_texto, {m_st, m_columnas, true, m_esquema});
        else
            sqlite3_finalize(m_st);
        m_st = nullptr;
    }
    bool pendiente() const override { return m_st != nullptr; }

    static TipoCelda TipoDe(int tipoSqlite)
    {
        switch (tipoSqlite) {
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

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_st;
    QString m_texto;
    std::shared_ptr<PreparadasSqlite> m_preparadas;
    quint64 m_esquema;
    // The last type read of the current row, and its column (-1: none yet).
    mutable int m_columnaTipo = -1;
    mutable int m_tipo = SQLITE_NULL;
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

QString Citar(const QString &nombre)
{
    QString s = nombre;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

bool MismaColumna(const ColumnaMotor &col, const QString &tabla)
{
    return col.tabla.compare(tabla, Qt::CaseInsensitive) == 0;
}

// Binds a stored cell again, for finding its row.
void VincularCelda(sqlite3_stmt *st, int i, const FilasRecordset &filas, const Celda &x, int fila, int col)
{
    switch (x.tipo) {
    case TipoCelda::Entero:
        sqlite3_bind_int64(st, i, x.v.i);
        break;
    case TipoCelda::Real:
        sqlite3_bind_double(st, i, x.v.d);
        break;
    case TipoCelda::Texto: {
        const QByteArrayView b = filas.bytes(x);
        sqlite3_bind_text(st, i, b.data(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case TipoCelda::Variante:
        MotorSqlite::vincular(st, i, filas.valor(fila, col));
        break;
    default:
        sqlite3_bind_null(st, i);
        break;
    }
}

// The table the recordset writes to: that of the changed fields (all must come from one table), or
// the first table of its columns.
bool TablaDestino(const FilasRecordset &filas, const QVector<CambioCampo> &cambios, QString *tabla,
                  FalloMotor *fallo)
{
    tabla->clear();
    for (const CambioCampo &c : cambios) {
        const ColumnaMotor &col = filas.columna(c.columna);
        if (col.tabla.isEmpty()) {
            *fallo =
                FalloPropio(kNoActualizable,
                            QStringLiteral("El campo %1 no se puede actualizar: no pertenece a una tabla.")
                                .arg(col.info.Name));
            return false;
        }
        if (tabla->isEmpty()) {
            *tabla = col.tabla;
        } else if (!MismaColumna(col, *tabla)) {
            *fallo = FalloPropio(kNoActualizable,
                                 QStringLiteral("No se pueden actualizar a la vez campos de varias tablas."));
            return false;
        }
    }
    for (int c = 0; tabla->isEmpty() && c < filas.columnas(); ++c)
        *tabla = filas.columna(c).tabla;
    if (tabla->isEmpty()) {
        *fallo = FalloPropio(kNoActualizable, QStringLiteral("El conjunto de registros no es actualizable."));
        return false;
    }
    return true;
}

// The key columns of `tabla`, in key order.
QStringList ClavePrimaria(sqlite3 *h, const QString &tabla)
{
    Sentencia info;
    QMap<int, QString> pk;
    if (sqlite3_prepare_v2(h, "SELECT pk, name FROM pragma_table_info(?1) WHERE pk > 0", -1, &info.st,
                           nullptr) == SQLITE_OK) {
        const QByteArray t = tabla.toUtf8();
        sqlite3_bind_text(info.st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(info.st) == SQLITE_ROW)
            pk.insert(sqlite3_column_int(info.st, 0),
                      QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.st, 1))));
    }
    return pk.values();
}

// The row of `tabla` that the recordset row stands for, by its primary key when the recordset has
// every key column, else by every column the recordset read from that table. 0 with *fallo when
// none is found.
qint64 UbicarFila(sqlite3 *h, const FilasRecordset &filas, const QString &tabla, int fila, FalloMotor *fallo)
{
    QVector<int> cols;
    for (const QString &k : ClavePrimaria(h, tabla)) {
        int encontrado = -1;
        for (int c = 0; c < filas.columnas(); ++c)
            if (MismaColumna(filas.columna(c), tabla) &&
                filas.columna(c).columna.compare(k, Qt::CaseInsensitive) == 0)
                encontrado = c;
        if (encontrado < 0) {
            cols.clear();
            break;
        }
        cols.append(encontrado);
    }
    if (cols.isEmpty())
        for (int c = 0; c < filas.columnas(); ++c)
            if (MismaColumna(filas.columna(c), tabla) && filas.columna(c).clase != Clase::Binario &&
                filas.celda(fila, c).tipo != TipoCelda::Binario)
                cols.append(c);
    if (cols.isEmpty()) {
        *fallo = FalloPropio(kFilaNoUbicada, QStringLiteral("No se puede ubicar la fila para actualizarla."));
        return 0;
    }
    // The engine's own statements (this one, the key and column look-ups) are SQLite's and go straight
    // to SQLite, never through the dialect check of the program's statements.
    QString sql = QStringLiteral("SELECT rowid FROM ") + Citar(tabla) + QStringLiteral(" WHERE ");
    for (int k = 0; k < cols.size(); ++k)
        sql += (k ? QStringLiteral(" AND ") : QString()) + Citar(filas.columna(cols[k]).columna) +
               QStringLiteral(" IS ?");
    sql += QStringLiteral(" LIMIT 1");
    Sentencia s;
    const QByteArray q = sql.toUtf8();
    int rc = sqlite3_prepare_v2(h, q.constData(), -1, &s.st, nullptr);
    if (rc != SQLITE_OK) {
        *fallo = FalloDe(h, rc);
        return 0;
    }
    for (int k = 0; k < cols.size(); ++k)
        VincularCelda(s.st, k + 1, filas, filas.celda(fila, cols[k]), fila, cols[k]);
    rc = sqlite3_step(s.st);
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(s.st, 0);
    *fallo =
        rc != SQLITE_DONE
            ? FalloDe(h, rc)
            : FalloPropio(kFilaNoUbicada, QStringLiteral("No se puede encontrar la fila para actualizarla: "
                                                         "algunos valores pueden haber cambiado desde la "
                                                         "última lectura."));
    return 0;
}

// Reads back the columns of `tabla` for one recordset row after it was written.
void Releer(sqlite3 *h, FilasRecordset &filas, const QString &tabla, qint64 rowid, int fila)
{
    QVector<int> cols;
    QString sql = QStringLiteral("SELECT ");
    for (int c = 0; c < filas.columnas(); ++c)
        if (MismaColumna(filas.columna(c), tabla)) {
            sql += (cols.isEmpty() ? QString() : QStringLiteral(",")) + Citar(filas.columna(c).columna);
            cols.append(c);
        }
    if (cols.isEmpty())
        return;
    sql += QStringLiteral(" FROM ") + Citar(tabla) + QStringLiteral(" WHERE rowid = ?");
    Sentencia s;
    const QByteArray q = sql.toUtf8();
    if (sqlite3_prepare_v2(h, q.constData(), -1, &s.st, nullptr) != SQLITE_OK)
        return;
    sqlite3_bind_int64(s.st, 1, rowid);
    if (sqlite3_step(s.st) != SQLITE_ROW)
        return;
    for (int k = 0; k < cols.size(); ++k) {
        switch (sqlite3_column_type(s.st, k)) {
        case SQLITE_INTEGER:
            filas.ponerEntero(fila, cols[k], sqlite3_column_int64(s.st, k));
            break;
        case SQLITE_FLOAT:
            filas.ponerReal(fila, cols[k], sqlite3_column_double(s.st, k));
            break;
        case SQLITE_TEXT: {
            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(s.st, k));
            filas.ponerBytes(fila, cols[k], TipoCelda::Texto,
                             QByteArrayView(p, sqlite3_column_bytes(s.st, k)));
            break;
        }
        case SQLITE_BLOB: {
            const char *p = static_cast<const char *>(sqlite3_column_blob(s.st, k));
            filas.ponerBytes(fila, cols[k], TipoCelda::Binario,
                             QByteArrayView(p, sqlite3_column_bytes(s.st, k)));
            break;
        }
        default:
            filas.ponerNulo(fila, cols[k]);
            break;
        }
    }
}

} // namespace

std::unique_ptr<MotorDatos> MotorSqlite::conectar(const QString &archivo, const QString &base,
                                                  FalloMotor *fallo)
{
    auto fallar = [&](const QString &desc) {
        *fallo = FalloPropio(kErrorConexion, desc);
        fallo->nativo = 4060;
        return nullptr;
    };
    if (!QFileInfo::exists(archivo))
        return fallar(QStringLiteral("No se puede abrir la base de datos \"%1\": no existe el archivo %2.")
                          .arg(base, archivo));
    sqlite3 *h = nullptr;
    const QByteArray ruta = archivo.toUtf8();
    // An existing file only: never created here. A write-protected file opens for reading. A
    // connection, its statements and its recordsets belong to the thread that opened it, so SQLite's
    // own lock, taken on every value read, would guard nothing.
    if (sqlite3_open_v2(ruta.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
        sqlite3_close_v2(h);
        return fallar(QStringLiteral("No se puede abrir la base de datos \"%1\": %2").arg(base, msg));
    }
    if (!SqliteFunctions::Registrar(h)) {
        sqlite3_close_v2(h);
        return fallar(QStringLiteral("No se pudo preparar la conexión a la base de datos \"%1\".").arg(base));
    }
    sqlite3_extended_result_codes(h, 1);
    sqlite3_exec(h, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    LargosDeclarados::Instalar(h);
    return std::unique_ptr<MotorDatos>(
        new MotorSqlite(std::shared_ptr<sqlite3>(h, sqlite3_close_v2), std::make_shared<quint64>(0)));
}

MotorSqlite::MotorSqlite(std::shared_ptr<sqlite3> h, std::shared_ptr<quint64> esquema)
    : m_dueno(std::move(h)), m_h(m_dueno.get()), m_esquema(esquema),
      m_preparadas(std::make_shared<PreparadasSqlite>(std::move(esquema)))
{
}

MotorSqlite::~MotorSqlite()
{
    m_cursores->soltarTodos();
    m_preparadas->cerrar();
}

std::unique_ptr<MotorDatos> MotorSqlite::gemelo()
{
    // SQLite runs many statements on one handle: a twin on the same handle, with its own statements
    // and its own pending result, stands for a second connection. Its reads see what this one wrote
    // and has not committed yet, as SQL Server's second connection does at the program's isolation
    // level (read uncommitted), and no lock of its reads can keep this one from writing.
    return std::unique_ptr<MotorDatos>(new MotorSqlite(m_dueno, m_esquema));
}

FalloMotor MotorSqlite::fallo(int rc) const
{
    return FalloDe(m_h, rc);
}

void MotorSqlite::trasEjecutar(sqlite3_stmt *st)
{
    const quint64 antes = m_preparadas->esquema();
    m_preparadas->trasEjecutar(st);
    // A table made or changed gets the length checks of its columns.
    if (m_preparadas->esquema() != antes)
        LargosDeclarados::Renovar(m_h);
}

int MotorSqlite::vincular(sqlite3_stmt *st, int i, const QVariant &v)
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

std::optional<QString> MotorSqlite::paraMotor(const QString &sql, FalloMotor *fallo) const
{
    return m_textos.ParaSqlite(sql, fallo);
}

void MotorSqlite::ajustar(int segundos, int)
{
    // A file another program holds is waited for as long as a command may take.
    sqlite3_busy_timeout(m_h, qMax(1, segundos) * 1000);
}

std::unique_ptr<CursorMotor> MotorSqlite::abrir(const QString &sql, const QVariantList &parametros,
                                                FalloMotor *fallo)
{
    std::optional<PreparadasSqlite::Sentencia> s = m_preparadas->tomar(sql);
    if (!s) {
        const QByteArray q = sql.toUtf8();
        sqlite3_stmt *st = nullptr;
        const char *resto = nullptr;
        const int rc = sqlite3_prepare_v2(m_h, q.constData(), int(q.size()), &st, &resto);
        if (rc != SQLITE_OK) {
            *fallo = FalloDe(m_h, rc);
            return nullptr;
        }
        if (!st || HayOtraSentencia(m_h, resto, q.constData() + q.size())) {
            sqlite3_finalize(st);
            *fallo = FalloPropio(kErrorProveedor,
                                 st ? QStringLiteral("La consulta trae más de una instrucción y una "
                                                     "lectura de filas admite una sola; no se ejecutó nada.")
                                    : QStringLiteral("El texto de la consulta está vacío."));
            return nullptr;
        }
        s = m_preparadas->nueva(st);
    }
    const int marcas = sqlite3_bind_parameter_count(s->st);
    for (int i = 0; i < marcas && i < parametros.size(); ++i)
        vincular(s->st, i + 1, parametros[i]);
    return std::make_unique<CursorSqlite>(m_h, std::move(*s), sql, m_preparadas, m_cursores);
}

bool MotorSqlite::ejecutar(const QString &sql, const QVariantList &parametros, long *filas, FalloMotor *fallo)
{
    // One statement, as the program sends them: prepared once per text, kept for the next call.
    std::optional<PreparadasSqlite::Sentencia> s = m_preparadas->tomar(sql);
    QByteArray q;
    const char *resto = nullptr;
    if (!s) {
        q = sql.toUtf8();
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(m_h, q.constData(), int(q.size()), &st, &resto);
        if (rc != SQLITE_OK) {
            *fallo = FalloDe(m_h, rc);
            return false;
        }
        if (st && !HayOtraSentencia(m_h, resto, q.constData() + q.size()))
            s = m_preparadas->nueva(st);
        else
            sqlite3_finalize(st);
    }
    if (s) {
        const int n = sqlite3_bind_parameter_count(s->st);
        for (int i = 0; i < n && i < parametros.size(); ++i)
            vincular(s->st, i + 1, parametros[i]);
        int rc;
        while ((rc = sqlite3_step(s->st)) == SQLITE_ROW) {
        }
        if (rc == SQLITE_DONE && !sqlite3_stmt_readonly(s->st))
            *filas += sqlite3_changes(m_h);
        if (rc != SQLITE_DONE)
            *fallo = FalloDe(m_h, rc);
        trasEjecutar(s->st);
        m_preparadas->devolver(sql, std::move(*s));
        return rc == SQLITE_DONE;
    }

    // Several statements in one text (or none at all): each prepared in turn, none kept.
    resto = q.constData();
    const char *fin = q.constData() + q.size();
    int vinculados = 0;
    while (resto && resto < fin) {
        Sentencia st;
        const char *siguiente = nullptr;
        int rc = sqlite3_prepare_v2(m_h, resto, int(fin - resto), &st.st, &siguiente);
        if (rc != SQLITE_OK) {
            *fallo = FalloDe(m_h, rc);
            return false;
        }
        resto = siguiente;
        if (!st.st)
            continue; // only blanks or comments were left
        const int n = sqlite3_bind_parameter_count(st.st);
        for (int i = 0; i < n && vinculados < parametros.size(); ++i)
            vincular(st.st, i + 1, parametros[vinculados++]);
        while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
        }
        trasEjecutar(st.st);
        if (rc != SQLITE_DONE) {
            *fallo = FalloDe(m_h, rc);
            return false;
        }
        if (!sqlite3_stmt_readonly(st.st))
            *filas += sqlite3_changes(m_h);
    }
    return true;
}

bool MotorSqlite::actualizar(FilasRecordset &filas, int fila, const QVector<CambioCampo> &cambios, bool alta,
                             const QString &, FalloMotor *fallo)
{
    QString tabla;
    if (!TablaDestino(filas, cambios, &tabla, fallo))
        return false;
    QString sql;
    qint64 rowid = 0;
    if (alta) {
        QString columnas, marcas;
        for (const CambioCampo &c : cambios) {
            columnas += (columnas.isEmpty() ? QString() : QStringLiteral(",")) +
                        Citar(filas.columna(c.columna).columna);
            marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        }
        sql = cambios.isEmpty()
                  ? QStringLiteral("INSERT INTO ") + Citar(tabla) + QStringLiteral(" DEFAULT VALUES")
                  : QStringLiteral("INSERT INTO ") + Citar(tabla) + QStringLiteral(" (") + columnas +
                        QStringLiteral(") VALUES (") + marcas + u')';
    } else {
        rowid = UbicarFila(m_h, filas, tabla, fila, fallo);
        if (rowid == 0 && !fallo->descripcion.isEmpty())
            return false;
        QString asignaciones;
        for (const CambioCampo &c : cambios)
            asignaciones += (asignaciones.isEmpty() ? QString() : QStringLiteral(",")) +
                            Citar(filas.columna(c.columna).columna) + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE ") + Citar(tabla) + QStringLiteral(" SET ") + asignaciones +
              QStringLiteral(" WHERE rowid = ?");
    }
    Sentencia s;
    const QByteArray q = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_h, q.constData(), -1, &s.st, nullptr);
    if (rc != SQLITE_OK) {
        *fallo = FalloDe(m_h, rc);
        return false;
    }
    int i = 1;
    for (const CambioCampo &c : cambios)
        vincular(s.st, i++, c.valor);
    if (!alta)
        sqlite3_bind_int64(s.st, i, rowid);
    rc = sqlite3_step(s.st);
    if (rc != SQLITE_DONE) {
        *fallo = FalloDe(m_h, rc);
        return false;
    }
    if (alta)
        rowid = sqlite3_last_insert_rowid(m_h);
    // The row now holds what the database stored (defaults and conversions included).
    for (const CambioCampo &c : cambios)
        filas.ponerVariante(fila, c.columna, c.valor);
    Releer(m_h, filas, tabla, rowid, fila);
    return true;
}

bool MotorSqlite::borrar(FilasRecordset &filas, int fila, const QString &, FalloMotor *fallo)
{
    QString tabla;
    if (!TablaDestino(filas, {}, &tabla, fallo))
        return false;
    const qint64 rowid = UbicarFila(m_h, filas, tabla, fila, fallo);
    if (rowid == 0 && !fallo->descripcion.isEmpty())
        return false;
    Sentencia s;
    const QByteArray q =
        (QStringLiteral("DELETE FROM ") + Citar(tabla) + QStringLiteral(" WHERE rowid = ?")).toUtf8();
    int rc = sqlite3_prepare_v2(m_h, q.constData(), -1, &s.st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(s.st, 1, rowid);
        rc = sqlite3_step(s.st);
    }
    if (rc != SQLITE_DONE) {
        *fallo = FalloDe(m_h, rc);
        return false;
    }
    return true;
}

QStringList MotorSqlite::camposDeTabla(const QString &tabla)
{
    // "dbo.TABLA" and "[TABLA]" name the same table here.
    QString nombre = tabla.trimmed();
    nombre = nombre.mid(nombre.lastIndexOf(u'.') + 1);
    if (nombre.startsWith(u'[') && nombre.endsWith(u']'))
        nombre = nombre.mid(1, nombre.size() - 2);
    QStringList campos;
    Sentencia s;
    if (sqlite3_prepare_v2(m_h, "SELECT name FROM pragma_table_info(?1)", -1, &s.st, nullptr) != SQLITE_OK)
        return campos;
    const QByteArray n = nombre.toUtf8();
    sqlite3_bind_text(s.st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s.st) == SQLITE_ROW)
        campos << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.st, 0)));
    return campos;
}

std::optional<QVector<ColumnaCatalogo>> MotorSqlite::catalogo(const QStringList &objetos, FalloMotor *fallo)
{
    // The file is read in this process: the objects, then each one's columns with one prepared
    // statement. A view that no longer compiles (it names a column or table that went) gives no
    // columns, so whatever reads through it is reported as missing, as it would fail when read.
    const QSet<QString> pedidos(objetos.cbegin(), objetos.cend());
    Sentencia lista;
    int rc = sqlite3_prepare_v2(m_h,
                                "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                                -1, &lista.st, nullptr);
    Sentencia columnas;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(m_h, "SELECT name FROM pragma_table_info(?1)", -1, &columnas.st, nullptr);
    if (rc != SQLITE_OK) {
        *fallo = FalloDe(m_h, rc);
        return std::nullopt;
    }
    const auto texto = [](sqlite3_stmt *st) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                 sqlite3_column_bytes(st, 0));
    };
    QVector<ColumnaCatalogo> leidas;
    while ((rc = sqlite3_step(lista.st)) == SQLITE_ROW) {
        const QString objeto = texto(lista.st);
        if (!pedidos.isEmpty() && !pedidos.contains(objeto.toUpper()))
            continue;
        sqlite3_reset(columnas.st);
        sqlite3_bind_text(columnas.st, 1, reinterpret_cast<const char *>(sqlite3_column_text(lista.st, 0)),
                          sqlite3_column_bytes(lista.st, 0), SQLITE_TRANSIENT);
        while (sqlite3_step(columnas.st) == SQLITE_ROW)
            leidas.append({objeto, texto(columnas.st)});
    }
    if (rc != SQLITE_DONE) {
        *fallo = FalloDe(m_h, rc);
        return std::nullopt;
    }
    return leidas;
}

QString MotorSqlite::literalFecha(const QDate &fecha) const
{
    return u'\'' + SqliteFunctions::TextoFecha(fecha) + u'\'';
}

QString MotorSqlite::literalFechaHora(const QDateTime &fechaHora) const
{
    return u'\'' + SqliteFunctions::TextoFechaHora(fechaHora) + u'\'';
}
