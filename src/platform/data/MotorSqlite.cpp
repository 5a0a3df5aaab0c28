#include "MotorSqlite.h"

#include "Comprobacion.h"
#include "ErroresNativos.h"
#include "FilasRecordset.h"
#include "LargosDeclarados.h"
#include "PreparadasSqlite.h"
#include "SqliteFunctions.h"

#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <sqlite3.h>
#include <thread>
#include <vector>

using namespace ErroresNativos;

namespace
{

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

FalloMotor FalloDeOtroHilo()
{
    return FalloPropio(kErrorProveedor,
                       QStringLiteral("La conexión con la base de datos se abrió en otro hilo del programa y "
                                      "solo ese hilo puede usarla; no se ejecutó nada."));
}

// Binds the values to the statement's markers in order; a marker without a value stays NULL. With
// `textos`, as MotorSqlite::vincular keeps them.
void VincularEnOrden(sqlite3_stmt *st, const QVariantList &parametros,
                     std::vector<QByteArray> *textos = nullptr)
{
    const int marcas = sqlite3_bind_parameter_count(st);
    if (textos)
        textos->reserve(size_t(marcas));
    for (int i = 0; i < marcas && i < parametros.size(); ++i)
        MotorSqlite::vincular(st, i + 1, parametros[i], textos);
}

// Steps a statement that is not read to its end: SQLITE_DONE, or what stopped it.
int Correr(sqlite3_stmt *st)
{
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    return rc;
}

class CursorSqlite final : public CursorMotor
{
public:
    CursorSqlite(sqlite3 *h, PreparadasSqlite::Preparada s, const QString &texto,
                 std::shared_ptr<PreparadasSqlite> preparadas, std::shared_ptr<RegistroCursores> registro)
        : CursorMotor(std::move(registro)), m_h(h), m_st(std::move(s.st)), m_texto(texto),
          m_preparadas(std::move(preparadas)), m_esquema(s.esquema)
    {
        m_columnas = s.descrita ? std::move(s.columnas) : Describir(m_st.get());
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
        const int rc = sqlite3_step(m_st.get());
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
        m_tipo = sqlite3_column_type(m_st.get(), c);
        return TipoDe(m_tipo);
    }
    qint64 entero(int c) const override { return sqlite3_column_int64(m_st.get(), c); }
    double real(int c) const override { return sqlite3_column_double(m_st.get(), c); }
    QByteArrayView bytes(int c) const override
    {
        // A value's bytes are nearly always asked for right after its type: the type is not asked
        // of SQLite twice (each call takes the connection's lock).
        const int tipoSqlite = c == m_columnaTipo ? m_tipo : sqlite3_column_type(m_st.get(), c);
        // The pointer first, then the size: SQLite's order for a value it may have to convert.
        const void *p = tipoSqlite == SQLITE_BLOB ? sqlite3_column_blob(m_st.get(), c)
                                                  : sqlite3_column_text(m_st.get(), c);
        return QByteArrayView(static_cast<const char *>(p), sqlite3_column_bytes(m_st.get(), c));
    }
    QVariant variante(int c) const override { return valor(c); }

    // Straight from the statement into the recordset's rows: one type test per value. Each value is
    // taken once as SQLite's own (sqlite3_column_value) and read with the sqlite3_value_* calls: every
    // sqlite3_column_* call looks the column up again and settles the connection's error state, three
    // times for a text. Reading an unprotected value so is safe here, as the handle never leaves its
    // thread (enSuHilo).
    void volcarFila(FilasRecordset &filas) const override
    {
        sqlite3_stmt *st = m_st.get();
        const int n = int(m_columnas.size());
        FilasRecordset::FilaNueva fila = filas.nuevaFila();
        for (int c = 0; c < n; ++c) {
            sqlite3_value *v = sqlite3_column_value(st, c);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                fila.entero(c, sqlite3_value_int64(v));
                break;
            case SQLITE_FLOAT:
                fila.real(c, sqlite3_value_double(v));
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
                fila.bytes(c, TipoCelda::Texto, QByteArrayView(p, sqlite3_value_bytes(v)));
                break;
            }
            case SQLITE_BLOB: {
                const char *p = static_cast<const char *>(sqlite3_value_blob(v));
                fila.bytes(c, TipoCelda::Binario, QByteArrayView(p, sqlite3_value_bytes(v)));
                break;
            }
            default:
                break; // a new row's values start as NULL
            }
        }
    }

    void soltar() override
    {
        if (!m_st)
            return;
        // Back to the connection's prepared statements, described, for the next read of the same text.
        m_preparadas->devolver(m_texto, {std::move(m_st), m_columnas, true, m_esquema});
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
    Sqlite::Sentencia m_st; // null once let go
    QString m_texto;
    std::shared_ptr<PreparadasSqlite> m_preparadas;
    quint64 m_esquema;
    // The last type read of the current row, and its column (-1: none yet).
    mutable int m_columnaTipo = -1;
    mutable int m_tipo = SQLITE_NULL;
};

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

// Binds a stored value again, for finding its row.
void VincularCelda(sqlite3_stmt *st, int i, const FilasRecordset &filas, int fila, int col)
{
    switch (filas.tipo(fila, col)) {
    case TipoCelda::Entero:
        sqlite3_bind_int64(st, i, filas.entero(fila, col));
        break;
    case TipoCelda::Real:
        sqlite3_bind_double(st, i, filas.real(fila, col));
        break;
    case TipoCelda::Texto: {
        const QByteArrayView b = filas.bytes(fila, col);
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

// Whether `tabla` (a table or a view of the file) has the column `columna`, whatever their case.
bool TieneColumna(sqlite3 *h, const QString &tabla, const QString &columna)
{
    const Sqlite::Sentencia info =
        Sqlite::Prepara(h, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE");
    if (!info)
        return false;
    const QByteArray t = tabla.toUtf8(), c = columna.toUtf8();
    sqlite3_bind_text(info.get(), 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(info.get(), 2, c.constData(), int(c.size()), SQLITE_TRANSIENT);
    return sqlite3_step(info.get()) == SQLITE_ROW;
}

// The key columns of `tabla`, in key order.
QStringList ClavePrimaria(sqlite3 *h, const QString &tabla)
{
    QMap<int, QString> pk;
    if (const Sqlite::Sentencia info =
            Sqlite::Prepara(h, "SELECT pk, name FROM pragma_table_info(?1) WHERE pk > 0")) {
        const QByteArray t = tabla.toUtf8();
        sqlite3_bind_text(info.get(), 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(info.get()) == SQLITE_ROW)
            pk.insert(sqlite3_column_int(info.get(), 0),
                      QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1))));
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
                filas.tipo(fila, c) != TipoCelda::Binario)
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
    int rc = SQLITE_OK;
    const Sqlite::Sentencia s = Sqlite::Prepara(h, sql.toUtf8().constData(), &rc);
    if (!s) {
        *fallo = FalloDe(h, rc);
        return 0;
    }
    for (int k = 0; k < cols.size(); ++k)
        VincularCelda(s.get(), k + 1, filas, fila, cols[k]);
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(s.get(), 0);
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
    const Sqlite::Sentencia s = Sqlite::Prepara(h, sql.toUtf8().constData());
    if (!s)
        return;
    sqlite3_bind_int64(s.get(), 1, rowid);
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        return;
    for (int k = 0; k < cols.size(); ++k) {
        switch (sqlite3_column_type(s.get(), k)) {
        case SQLITE_INTEGER:
            filas.ponerEntero(fila, cols[k], sqlite3_column_int64(s.get(), k));
            break;
        case SQLITE_FLOAT:
            filas.ponerReal(fila, cols[k], sqlite3_column_double(s.get(), k));
            break;
        case SQLITE_TEXT: {
            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), k));
            filas.ponerBytes(fila, cols[k], TipoCelda::Texto,
                             QByteArrayView(p, sqlite3_column_bytes(s.get(), k)));
            break;
        }
        case SQLITE_BLOB: {
            const char *p = static_cast<const char *>(sqlite3_column_blob(s.get(), k));
            filas.ponerBytes(fila, cols[k], TipoCelda::Binario,
                             QByteArrayView(p, sqlite3_column_bytes(s.get(), k)));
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
    // An existing file only: never created here. A write-protected file opens for reading. A
    // connection, its statements and its recordsets belong to the thread that opened it, so SQLite's
    // own lock, taken on every value read, would guard nothing.
    int rc = SQLITE_OK;
    Sqlite::Base h =
        Sqlite::Abre(archivo.toUtf8().constData(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &rc);
    if (rc != SQLITE_OK)
        return fallar(QStringLiteral("No se puede abrir la base de datos \"%1\": %2")
                          .arg(base, h ? QString::fromUtf8(sqlite3_errmsg(h.get())) : QString()));
    if (!SqliteFunctions::Registrar(h.get()))
        return fallar(QStringLiteral("No se pudo preparar la conexión a la base de datos \"%1\".").arg(base));
    sqlite3_extended_result_codes(h.get(), 1);
    sqlite3_exec(h.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    LargosDeclarados::Instalar(h.get());
    return std::unique_ptr<MotorDatos>(new MotorSqlite(
        std::shared_ptr<sqlite3>(std::move(h)), std::make_shared<quint64>(0), std::this_thread::get_id()));
}

MotorSqlite::MotorSqlite(std::shared_ptr<sqlite3> h, std::shared_ptr<quint64> esquema, std::thread::id hilo)
    : m_dueno(std::move(h)), m_h(m_dueno.get()), m_hilo(hilo), m_esquema(esquema),
      m_preparadas(std::make_shared<PreparadasSqlite>(m_h, std::move(esquema)))
{
}

MotorSqlite::~MotorSqlite()
{
    // This engine's statements go before its share of the handle: the last engine on the file closes
    // it with none left.
    m_cursores->soltarTodos();
    m_preparadas->cerrar();
}

std::unique_ptr<MotorDatos> MotorSqlite::gemelo()
{
    FalloMotor fallo;
    if (!enSuHilo(&fallo))
        return nullptr;
    // SQLite runs many statements on one handle: a twin on the same handle, with its own statements
    // and its own pending result, stands for a second connection. Its reads see what this one wrote
    // and has not committed yet, as SQL Server's second connection does at the program's isolation
    // level (read uncommitted), and no lock of its reads can keep this one from writing. It shares
    // the handle and the handle's thread.
    return std::unique_ptr<MotorDatos>(new MotorSqlite(m_dueno, m_esquema, m_hilo));
}

bool MotorSqlite::enSuHilo(FalloMotor *fallo) const
{
    // Without SQLite's lock two threads on one handle would spoil it: a call from another thread is
    // refused rather than run.
    SUITE_CHECK(std::this_thread::get_id() == m_hilo, *fallo = FalloDeOtroHilo(); return false);
    return true;
}

void MotorSqlite::trasEjecutar(sqlite3_stmt *st)
{
    // A table made or changed gets the length checks of its columns.
    if (m_preparadas->trasEjecutar(st))
        LargosDeclarados::Renovar(m_h);
}

int MotorSqlite::vincular(sqlite3_stmt *st, int i, const QVariant &v, std::vector<QByteArray> *textos)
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
        QByteArray b = v.toString().toUtf8();
        if (!textos)
            return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        textos->push_back(std::move(b));
        return sqlite3_bind_text(st, i, textos->back().constData(), int(textos->back().size()),
                                 SQLITE_STATIC);
    }
    }
}

std::optional<QString> MotorSqlite::paraMotor(const QString &sql, ReglasSqlServer::Remitente remitente,
                                              FalloMotor *fallo) const
{
    // The kept texts are the connection's too.
    if (!enSuHilo(fallo))
        return std::nullopt;
    // The check asks the file's own tables whether a name is a column of theirs.
    sqlite3 *h = m_h;
    return m_textos.ParaSqlite(sql, remitente, fallo, [h](const QString &tabla, const QString &columna) {
        return TieneColumna(h, tabla, columna);
    });
}

void MotorSqlite::ajustar(int segundos, int)
{
    // From another thread the statement that follows is refused, and logged, by its own call.
    if (std::this_thread::get_id() != m_hilo)
        return;
    // A file another program holds is waited for as long as a command may take.
    sqlite3_busy_timeout(m_h, qMax(1, segundos) * 1000);
}

std::unique_ptr<CursorMotor> MotorSqlite::abrir(const QString &sql, const QVariantList &parametros,
                                                FalloMotor *fallo)
{
    if (!enSuHilo(fallo))
        return nullptr;
    using Contenido = PreparadasSqlite::Contenido;
    PreparadasSqlite::Preparacion p = m_preparadas->Prepara(sql);
    if (!p.sentencia) {
        *fallo =
            p.contenido == Contenido::Rechazada ? FalloDe(m_h, p.rc)
            : p.contenido == Contenido::Varias
                ? FalloPropio(kErrorProveedor, QStringLiteral("La consulta trae más de una instrucción y "
                                                              "una lectura de filas admite una sola; no "
                                                              "se ejecutó nada."))
                : FalloPropio(kErrorProveedor, QStringLiteral("El texto de la consulta está vacío."));
        return nullptr;
    }
    VincularEnOrden(p.sentencia->st.get(), parametros);
    return std::make_unique<CursorSqlite>(m_h, std::move(*p.sentencia), sql, m_preparadas, m_cursores);
}

bool MotorSqlite::ejecutar(const QString &sql, const QVariantList &parametros, long *filas, FalloMotor *fallo)
{
    if (!enSuHilo(fallo))
        return false;
    // One statement, as the program sends them: prepared once per text, kept for the next call.
    PreparadasSqlite::Preparacion p = m_preparadas->Prepara(sql);
    if (p.contenido == PreparadasSqlite::Contenido::Rechazada) {
        *fallo = FalloDe(m_h, p.rc);
        return false;
    }
    if (!p.sentencia)
        return ejecutarCadaUna(sql, parametros, filas, fallo);
    sqlite3_stmt *st = p.sentencia->st.get();
    std::vector<QByteArray> textos; // bound until devolver() clears the bindings
    VincularEnOrden(st, parametros, &textos);
    const int rc = Correr(st);
    if (rc == SQLITE_DONE && !sqlite3_stmt_readonly(st))
        *filas += sqlite3_changes(m_h);
    if (rc != SQLITE_DONE)
        *fallo = FalloDe(m_h, rc);
    trasEjecutar(st);
    m_preparadas->devolver(sql, std::move(*p.sentencia));
    return rc == SQLITE_DONE;
}

bool MotorSqlite::ejecutarCadaUna(const QString &sql, const QVariantList &parametros, long *filas,
                                  FalloMotor *fallo)
{
    // Several statements in one text (or none at all): each prepared in turn, as the one before may
    // make what the next one names, and none kept. The values bind in order across them.
    const QByteArray q = sql.toUtf8();
    const char *resto = q.constData();
    const char *fin = q.constData() + q.size();
    int vinculados = 0;
    while (resto && resto < fin) {
        int rc = SQLITE_OK;
        const char *siguiente = nullptr;
        const Sqlite::Sentencia st = Sqlite::PreparaPrimera(m_h, resto, int(fin - resto), &siguiente, &rc);
        if (rc != SQLITE_OK) {
            *fallo = FalloDe(m_h, rc);
            return false;
        }
        resto = siguiente;
        if (!st)
            continue; // only blanks or comments were left
        const int n = sqlite3_bind_parameter_count(st.get());
        for (int i = 0; i < n && vinculados < parametros.size(); ++i)
            vincular(st.get(), i + 1, parametros[vinculados++]);
        rc = Correr(st.get());
        trasEjecutar(st.get());
        if (rc != SQLITE_DONE) {
            *fallo = FalloDe(m_h, rc);
            return false;
        }
        if (!sqlite3_stmt_readonly(st.get()))
            *filas += sqlite3_changes(m_h);
    }
    return true;
}

bool MotorSqlite::actualizar(FilasRecordset &filas, int fila, const QVector<CambioCampo> &cambios, bool alta,
                             const QString &, FalloMotor *fallo)
{
    if (!enSuHilo(fallo))
        return false;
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
    int rc = SQLITE_OK;
    const Sqlite::Sentencia s = Sqlite::Prepara(m_h, sql.toUtf8().constData(), &rc);
    if (!s) {
        *fallo = FalloDe(m_h, rc);
        return false;
    }
    int i = 1;
    for (const CambioCampo &c : cambios)
        vincular(s.get(), i++, c.valor);
    if (!alta)
        sqlite3_bind_int64(s.get(), i, rowid);
    rc = sqlite3_step(s.get());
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
    if (!enSuHilo(fallo))
        return false;
    QString tabla;
    if (!TablaDestino(filas, {}, &tabla, fallo))
        return false;
    const qint64 rowid = UbicarFila(m_h, filas, tabla, fila, fallo);
    if (rowid == 0 && !fallo->descripcion.isEmpty())
        return false;
    const QByteArray q =
        (QStringLiteral("DELETE FROM ") + Citar(tabla) + QStringLiteral(" WHERE rowid = ?")).toUtf8();
    int rc = SQLITE_OK;
    if (const Sqlite::Sentencia s = Sqlite::Prepara(m_h, q.constData(), &rc)) {
        sqlite3_bind_int64(s.get(), 1, rowid);
        rc = sqlite3_step(s.get());
    }
    if (rc != SQLITE_DONE) {
        *fallo = FalloDe(m_h, rc);
        return false;
    }
    return true;
}

QStringList MotorSqlite::camposDeTabla(const QString &tabla)
{
    QStringList campos;
    FalloMotor fallo;
    if (!enSuHilo(&fallo))
        return campos;
    const QString nombre = NombreDeTabla(tabla);
    const Sqlite::Sentencia s = Sqlite::Prepara(m_h, "SELECT name FROM pragma_table_info(?1)");
    if (!s)
        return campos;
    const QByteArray n = nombre.toUtf8();
    sqlite3_bind_text(s.get(), 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s.get()) == SQLITE_ROW)
        campos << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
    return campos;
}

std::optional<QVector<ColumnaCatalogo>> MotorSqlite::catalogo(const QStringList &objetos, FalloMotor *fallo)
{
    if (!enSuHilo(fallo))
        return std::nullopt;
    // The file is read in this process: the objects, then each one's columns with one prepared
    // statement. A view that no longer compiles (it names a column or table that went) gives no
    // columns, so whatever reads through it is reported as missing, as it would fail when read.
    const QSet<QString> pedidos(objetos.cbegin(), objetos.cend());
    int rc = SQLITE_OK;
    const Sqlite::Sentencia lista =
        Sqlite::Prepara(m_h,
                        "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                        &rc);
    const Sqlite::Sentencia columnas =
        lista ? Sqlite::Prepara(m_h, "SELECT name FROM pragma_table_info(?1)", &rc) : nullptr;
    if (!columnas) {
        *fallo = FalloDe(m_h, rc);
        return std::nullopt;
    }
    const auto texto = [](sqlite3_stmt *st) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                 sqlite3_column_bytes(st, 0));
    };
    QVector<ColumnaCatalogo> leidas;
    while ((rc = sqlite3_step(lista.get())) == SQLITE_ROW) {
        const QString objeto = texto(lista.get());
        if (!pedidos.isEmpty() && !pedidos.contains(objeto.toUpper()))
            continue;
        sqlite3_reset(columnas.get());
        sqlite3_bind_text(columnas.get(), 1,
                          reinterpret_cast<const char *>(sqlite3_column_text(lista.get(), 0)),
                          sqlite3_column_bytes(lista.get(), 0), SQLITE_TRANSIENT);
        while (sqlite3_step(columnas.get()) == SQLITE_ROW)
            leidas.append({objeto, texto(columnas.get())});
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
