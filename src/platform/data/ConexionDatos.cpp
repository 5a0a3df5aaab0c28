#include "ConexionDatos.h"

#include "Dialogos.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"
#include "ErroresNativos.h"
#include "MotorOdbc.h"
#include "MotorSqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <atomic>
#include <cmath>
#include <sqlite3.h>

// The process-wide connections declared with the other process values in Globales.h.
ConexionDatos gConexion(QStringLiteral("principal"));
ConexionDatos gConexionEstadisticas(QStringLiteral("estadisticas"));

namespace {

using namespace ErroresNativos;

const QString kOrigen = QStringLiteral("ConexionDatos");

// Driver names and TDS version are installation settings (DriverOdbcSqlServer, VersionTds,
// DriverOdbcOracle).
QString valorInstalacion(const QString &clave, const QString &defecto)
{
    const QString v = InstallationSettings::text(clave, defecto).trimmed();
    return v.isEmpty() ? defecto : v;
}

enum TipoCeldaBuffer : quint8 { CNulo, CEntero, CReal, CTexto, CBinario, CVariante };

struct Celda
{
    quint8 tipo = CNulo;
    quint32 largo = 0;
    union {
        qint64 i;
        double d;
        quint32 pos;
    } v{0};
};

struct CampoInterno
{
    QString tabla;   // base table the column comes from (SQLite), empty for expressions
    QString columna; // its column there
    Clase clase = Clase::Auto;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Connection state

struct ConexionDatos::Datos
{
    enum class Motor { Ninguno, SQLite, SqlServer, Oracle };

    QString instancia;
    QString nombreQt;
    QString servidor, base, usuario, clave, atributo;
    Motor motor = Motor::Ninguno;
    bool odbc = false;
    bool conectado = false;
    bool registrada = false; // a Qt connection under nombreQt exists
    QString archivo;      // SQLite file
    QString cadenaVisible; // connection text without the password
    sqlite3 *h = nullptr;
    int aislamientoAplicado = 0;
    ConexionAdo ado;
    std::shared_ptr<RegistroCursores> cursores = std::make_shared<RegistroCursores>();

    QSqlDatabase db() const { return QSqlDatabase::database(nombreQt, false); }

    void agregarError(long numero, long nativo, const QString &descripcion, const QString &estado = {})
    {
        ErrorConexion e;
        e.Number = numero;
        e.NativeError = nativo;
        e.Description = descripcion;
        e.Source = kOrigen;
        e.SQLState = estado;
        ado.Errors.Append(e);
        if (EsRestriccion(nativo)) {
            // As SQL Server does, the failed statement is followed by its own notice.
            ErrorConexion fin;
            fin.Number = numero;
            fin.NativeError = 3621;
            fin.Description = QStringLiteral("Se terminó la instrucción.");
            fin.Source = kOrigen;
            fin.SQLState = QStringLiteral("01000");
            ado.Errors.Append(fin);
        }
    }

    ErrorSistema registrar(const FalloMotor &f)
    {
        agregarError(f.numero, f.nativo, f.descripcion, f.estado);
        return ErrorSistema(f.numero, f.descripcion, kOrigen, f.nativo);
    }

    // Records the error of the SQLite handle and returns it as an ErrorSistema to raise.
    ErrorSistema errorSqlite(int rc) { return registrar(MotorSqlite::Fallo(h, rc)); }

    ErrorSistema errorQt(const QSqlError &err) { return registrar(MotorOdbc::Fallo(err, motor == Motor::SQLite)); }

    ErrorSistema errorPropio(long numero, const QString &desc, long nativo = 0)
    {
        agregarError(numero, nativo, desc);
        return ErrorSistema(numero, desc, kOrigen, nativo);
    }

    bool nativoSqlite() const { return motor == Motor::SQLite && !odbc && h; }

    QString paraMotor(const QString &sql) const
    {
        if (motor == Motor::SQLite)
            return SqlDialect::ASqlite(sql);
        return SqlDialect::ResolverPrefijoAdmin(sql);
    }

    void aplicarAislamiento()
    {
        if (motor != Motor::SqlServer || ado.IsolationLevel == aislamientoAplicado)
            return;
        QString nivel;
        switch (ado.IsolationLevel) {
        case 256: nivel = QStringLiteral("READ UNCOMMITTED"); break;
        case 4096: nivel = QStringLiteral("READ COMMITTED"); break;
        case 65536: nivel = QStringLiteral("REPEATABLE READ"); break;
        case 1048576: nivel = QStringLiteral("SERIALIZABLE"); break;
        default: break;
        }
        aislamientoAplicado = ado.IsolationLevel;
        if (!nivel.isEmpty()) {
            QSqlQuery q(db());
            q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL ") + nivel);
        }
    }
};

namespace {

int ContarMarcadores(const QString &sql)
{
    int n = 0;
    for (const auto &t : SqlDialect::Tokenizar(sql))
        if (t.tipo == SqlDialect::Token::Simbolo && t.texto == u"?")
            ++n;
    return n;
}

QString Citar(const QString &nombre)
{
    QString s = nombre;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// The table a single-table statement reads: the name after the first FROM outside parentheses.
QString TablaDeSelect(const QString &sql)
{
    const auto t = SqlDialect::Tokenizar(sql);
    int nivel = 0;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].texto == u"(")
            ++nivel;
        else if (t[i].texto == u")")
            --nivel;
        else if (nivel == 0 && t[i].tipo == SqlDialect::Token::Palabra &&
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

} // namespace

// ---------------------------------------------------------------------------------------------
// Recordset

struct Recordset::Datos
{
    ConexionDatos::Datos *cx = nullptr;
    bool abierto = false;
    bool actualizable = false;
    QString sqlMotor;
    QVector<CampoInfo> campos;
    QVector<CampoInterno> internos;
    QHash<QString, int> indice;
    QVector<Celda> celdas;
    QByteArray arena;
    QVector<QVariant> variantes;
    int filas = 0;
    int pos = 0;
    bool trasBorrado = false;
    enum class Modo { Ninguno, Edicion, Alta } modo = Modo::Ninguno;
    QHash<int, QVariant> cambios;

    int columnas() const { return int(campos.size()); }
    Celda &celda(int fila, int col) { return celdas[qsizetype(fila) * columnas() + col]; }
    const Celda &celda(int fila, int col) const { return celdas[qsizetype(fila) * columnas() + col]; }

    void agregarCampo(const CampoInfo &info, const CampoInterno &interno)
    {
        indice.insert(info.Name.toUpper(), int(campos.size()));
        campos.append(info);
        internos.append(interno);
    }

    void leerDeSqlite(sqlite3_stmt *st, int fila)
    {
        const int n = columnas();
        for (int c = 0; c < n; ++c) {
            Celda &x = celda(fila, c);
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                x.tipo = CEntero;
                x.v.i = sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                x.tipo = CReal;
                x.v.d = sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const int largo = sqlite3_column_bytes(st, c);
                x.tipo = CTexto;
                x.v.pos = quint32(arena.size());
                x.largo = quint32(largo);
                arena.append(p, largo);
                break;
            }
            case SQLITE_BLOB: {
                const char *p = static_cast<const char *>(sqlite3_column_blob(st, c));
                const int largo = sqlite3_column_bytes(st, c);
                x.tipo = CBinario;
                x.v.pos = quint32(arena.size());
                x.largo = quint32(largo);
                arena.append(p, largo);
                break;
            }
            default:
                x.tipo = CNulo;
                break;
            }
        }
    }

    void ponerVariante(int fila, int col, const QVariant &v)
    {
        Celda &x = celda(fila, col);
        if (!v.isValid() || v.isNull()) {
            x.tipo = CNulo;
            return;
        }
        x.tipo = CVariante;
        x.v.pos = quint32(variantes.size());
        variantes.append(v);
    }

    void agregarFila()
    {
        celdas.resize(celdas.size() + columnas());
        ++filas;
    }

    void quitarFila(int fila)
    {
        celdas.remove(qsizetype(fila) * columnas(), columnas());
        --filas;
    }

    QVariant valor(int fila, int col) const
    {
        const Celda &x = celda(fila, col);
        const Clase clase = internos[col].clase;
        switch (x.tipo) {
        case CNulo:
            return QVariant();
        case CEntero:
            return ValorEntero(x.v.i, clase);
        case CReal:
            return ValorReal(x.v.d, clase);
        case CTexto:
            return ValorTexto(arena.constData() + x.v.pos, x.largo, clase);
        case CBinario:
            return QVariant(QByteArray(arena.constData() + x.v.pos, x.largo));
        case CVariante:
            return variantes[x.v.pos];
        }
        return QVariant();
    }

    void limpiar()
    {
        abierto = false;
        actualizable = false;
        campos.clear();
        internos.clear();
        indice.clear();
        celdas.clear();
        arena.clear();
        variantes.clear();
        filas = 0;
        pos = 0;
        trasBorrado = false;
        modo = Modo::Ninguno;
        cambios.clear();
        sqlMotor.clear();
    }

    void exigirAbierto() const
    {
        if (!abierto)
            throw ErrorSistema(kObjetoCerrado, QStringLiteral("La operación no está permitida si el objeto está "
                                                              "cerrado."), QStringLiteral("ADODB.Recordset"));
    }

    void exigirFila() const
    {
        exigirAbierto();
        if (modo == Modo::Alta)
            return;
        if (pos < 0 || pos >= filas)
            throw ErrorSistema(kSinRegistroActual,
                               QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación "
                                              "solicitada requiere un registro actual."),
                               QStringLiteral("ADODB.Recordset"));
    }

    int campo(const QString &nombre) const
    {
        const auto it = indice.constFind(nombre.toUpper());
        if (it == indice.constEnd())
            throw ErrorSistema(kNoEncontradoEnColeccion,
                               QStringLiteral("No se encontró el elemento en la colección que corresponde al "
                                              "nombre o al ordinal solicitado (%1).").arg(nombre),
                               QStringLiteral("ADODB.Recordset"));
        return it.value();
    }

    void actualizar();
    void actualizarSqlite();
    void actualizarOdbc();
    void borrar();
};

namespace {

class Sentencia
{
public:
    ~Sentencia() { sqlite3_finalize(st); }
    sqlite3_stmt *st = nullptr;
};

// The row of `tabla` that the recordset row stands for, by its primary key when the recordset has
// every key column, else by every column the recordset read from that table.
qint64 UbicarFila(Recordset::Datos &r, const QString &tabla, int fila)
{
    sqlite3 *h = r.cx->h;
    QStringList clave;
    {
        Sentencia info;
        const QByteArray q = (QStringLiteral("PRAGMA table_info(") + Citar(tabla) + u')').toUtf8();
        if (sqlite3_prepare_v2(h, q.constData(), -1, &info.st, nullptr) == SQLITE_OK) {
            QMap<int, QString> pk;
            while (sqlite3_step(info.st) == SQLITE_ROW)
                if (sqlite3_column_int(info.st, 5) > 0)
                    pk.insert(sqlite3_column_int(info.st, 5),
                              QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.st, 1))));
            clave = pk.values();
        }
    }
    QVector<int> cols;
    for (const QString &k : clave) {
        int encontrado = -1;
        for (int c = 0; c < r.columnas(); ++c)
            if (r.internos[c].tabla.compare(tabla, Qt::CaseInsensitive) == 0 &&
                r.internos[c].columna.compare(k, Qt::CaseInsensitive) == 0)
                encontrado = c;
        if (encontrado < 0) {
            cols.clear();
            break;
        }
        cols.append(encontrado);
    }
    if (cols.isEmpty())
        for (int c = 0; c < r.columnas(); ++c)
            if (r.internos[c].tabla.compare(tabla, Qt::CaseInsensitive) == 0 &&
                r.internos[c].clase != Clase::Binario && r.celda(fila, c).tipo != CBinario)
                cols.append(c);
    if (cols.isEmpty())
        throw r.cx->errorPropio(kFilaNoUbicada, QStringLiteral("No se puede ubicar la fila para actualizarla."));
    QString sql = QStringLiteral("SELECT rowid FROM ") + Citar(tabla) + QStringLiteral(" WHERE ");
    for (int k = 0; k < cols.size(); ++k) {
        if (k)
            sql += QStringLiteral(" AND ");
        sql += Citar(r.internos[cols[k]].columna) + QStringLiteral(" IS ?");
    }
    sql += QStringLiteral(" LIMIT 1");
    Sentencia s;
    const QByteArray q = sql.toUtf8();
    int rc = sqlite3_prepare_v2(h, q.constData(), -1, &s.st, nullptr);
    if (rc != SQLITE_OK)
        throw r.cx->errorSqlite(rc);
    for (int k = 0; k < cols.size(); ++k) {
        const Celda &x = r.celda(fila, cols[k]);
        switch (x.tipo) {
        case CEntero: sqlite3_bind_int64(s.st, k + 1, x.v.i); break;
        case CReal: sqlite3_bind_double(s.st, k + 1, x.v.d); break;
        case CTexto: sqlite3_bind_text(s.st, k + 1, r.arena.constData() + x.v.pos, int(x.largo), SQLITE_STATIC); break;
        case CVariante: MotorSqlite::Vincular(s.st, k + 1, r.variantes[x.v.pos]); break;
        default: sqlite3_bind_null(s.st, k + 1); break;
        }
    }
    rc = sqlite3_step(s.st);
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(s.st, 0);
    if (rc != SQLITE_DONE)
        throw r.cx->errorSqlite(rc);
    throw r.cx->errorPropio(kFilaNoUbicada, QStringLiteral("No se puede encontrar la fila para actualizarla: "
                                                           "algunos valores pueden haber cambiado desde la "
                                                           "última lectura."));
}

// Reads back the columns of `tabla` for one recordset row after it was written.
void Releer(Recordset::Datos &r, const QString &tabla, qint64 rowid, int fila)
{
    QVector<int> cols;
    QString sql = QStringLiteral("SELECT ");
    for (int c = 0; c < r.columnas(); ++c)
        if (r.internos[c].tabla.compare(tabla, Qt::CaseInsensitive) == 0) {
            sql += (cols.isEmpty() ? QString() : QStringLiteral(",")) + Citar(r.internos[c].columna);
            cols.append(c);
        }
    if (cols.isEmpty())
        return;
    sql += QStringLiteral(" FROM ") + Citar(tabla) + QStringLiteral(" WHERE rowid = ?");
    Sentencia s;
    const QByteArray q = sql.toUtf8();
    if (sqlite3_prepare_v2(r.cx->h, q.constData(), -1, &s.st, nullptr) != SQLITE_OK)
        return;
    sqlite3_bind_int64(s.st, 1, rowid);
    if (sqlite3_step(s.st) != SQLITE_ROW)
        return;
    for (int k = 0; k < cols.size(); ++k) {
        Celda &x = r.celda(fila, cols[k]);
        switch (sqlite3_column_type(s.st, k)) {
        case SQLITE_INTEGER: x.tipo = CEntero; x.v.i = sqlite3_column_int64(s.st, k); break;
        case SQLITE_FLOAT: x.tipo = CReal; x.v.d = sqlite3_column_double(s.st, k); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool texto = sqlite3_column_type(s.st, k) == SQLITE_TEXT;
            const char *p = texto ? reinterpret_cast<const char *>(sqlite3_column_text(s.st, k))
                                  : static_cast<const char *>(sqlite3_column_blob(s.st, k));
            x.tipo = texto ? CTexto : CBinario;
            x.v.pos = quint32(r.arena.size());
            x.largo = quint32(sqlite3_column_bytes(s.st, k));
            r.arena.append(p, int(x.largo));
            break;
        }
        default: x.tipo = CNulo; break;
        }
    }
}

} // namespace

void Recordset::Datos::actualizarSqlite()
{
    // The base table: that of the changed fields (all must come from one table).
    QString tabla;
    for (auto it = cambios.cbegin(); it != cambios.cend(); ++it) {
        const CampoInterno &ci = internos[it.key()];
        if (ci.tabla.isEmpty())
            throw cx->errorPropio(kNoActualizable,
                                  QStringLiteral("El campo %1 no se puede actualizar: no pertenece a una tabla.")
                                      .arg(campos[it.key()].Name));
        if (tabla.isEmpty())
            tabla = ci.tabla;
        else if (tabla.compare(ci.tabla, Qt::CaseInsensitive) != 0)
            throw cx->errorPropio(kNoActualizable,
                                  QStringLiteral("No se pueden actualizar a la vez campos de varias tablas."));
    }
    if (tabla.isEmpty()) {
        for (const CampoInterno &ci : internos)
            if (!ci.tabla.isEmpty()) {
                tabla = ci.tabla;
                break;
            }
    }
    if (tabla.isEmpty())
        throw cx->errorPropio(kNoActualizable, QStringLiteral("El conjunto de registros no es actualizable."));

    QList<int> orden = cambios.keys();
    std::sort(orden.begin(), orden.end());
    QString sql;
    qint64 rowid = 0;
    if (modo == Modo::Alta) {
        QString columnasSql, marcas;
        for (int c : orden) {
            columnasSql += (columnasSql.isEmpty() ? QString() : QStringLiteral(",")) + Citar(internos[c].columna);
            marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        }
        sql = orden.isEmpty() ? QStringLiteral("INSERT INTO ") + Citar(tabla) + QStringLiteral(" DEFAULT VALUES")
                              : QStringLiteral("INSERT INTO ") + Citar(tabla) + QStringLiteral(" (") + columnasSql +
                                    QStringLiteral(") VALUES (") + marcas + u')';
    } else {
        rowid = UbicarFila(*this, tabla, pos);
        QString asignaciones;
        for (int c : orden)
            asignaciones += (asignaciones.isEmpty() ? QString() : QStringLiteral(",")) +
                            Citar(internos[c].columna) + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE ") + Citar(tabla) + QStringLiteral(" SET ") + asignaciones +
              QStringLiteral(" WHERE rowid = ?");
    }
    Sentencia s;
    const QByteArray q = sql.toUtf8();
    int rc = sqlite3_prepare_v2(cx->h, q.constData(), -1, &s.st, nullptr);
    if (rc != SQLITE_OK)
        throw cx->errorSqlite(rc);
    int i = 1;
    for (int c : orden)
        MotorSqlite::Vincular(s.st, i++, ValorParaColumna(cambios.value(c), internos[c].clase));
    if (modo != Modo::Alta)
        sqlite3_bind_int64(s.st, i, rowid);
    rc = sqlite3_step(s.st);
    if (rc != SQLITE_DONE)
        throw cx->errorSqlite(rc);
    if (modo == Modo::Alta)
        rowid = sqlite3_last_insert_rowid(cx->h);
    // The row now holds what the database stored (defaults and conversions included).
    for (int c : orden)
        ponerVariante(pos, c, ValorParaColumna(cambios.value(c), internos[c].clase));
    Releer(*this, tabla, rowid, pos);
}

void Recordset::Datos::actualizarOdbc()
{
    const QString tabla = TablaDeSelect(sqlMotor);
    if (tabla.isEmpty())
        throw cx->errorPropio(kNoActualizable, QStringLiteral("El conjunto de registros no es actualizable."));
    QList<int> orden = cambios.keys();
    std::sort(orden.begin(), orden.end());
    QSqlQuery q(cx->db());
    QString sql;
    QVariantList valores;
    if (modo == Modo::Alta) {
        QString columnasSql, marcas;
        for (int c : orden) {
            columnasSql += (columnasSql.isEmpty() ? QString() : QStringLiteral(",")) + campos[c].Name;
            marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            valores.append(ValorParaColumna(cambios.value(c), internos[c].clase));
        }
        sql = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnasSql +
              QStringLiteral(") VALUES (") + marcas + u')';
    } else {
        QString asignaciones, condicion;
        for (int c : orden) {
            asignaciones += (asignaciones.isEmpty() ? QString() : QStringLiteral(",")) + campos[c].Name +
                            QStringLiteral(" = ?");
            valores.append(ValorParaColumna(cambios.value(c), internos[c].clase));
        }
        for (int c = 0; c < columnas(); ++c) {
            if (internos[c].clase == Clase::Binario || campos[c].Type == TipoCampo::LongVarChar ||
                campos[c].Type == TipoCampo::LongVarWChar || campos[c].Type == TipoCampo::Double)
                continue;
            const QVariant original = valor(pos, c);
            condicion += condicion.isEmpty() ? QString() : QStringLiteral(" AND ");
            if (original.isNull()) {
                condicion += campos[c].Name + QStringLiteral(" IS NULL");
            } else {
                condicion += campos[c].Name + QStringLiteral(" = ?");
                valores.append(original);
            }
        }
        sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones +
              QStringLiteral(" WHERE ") + condicion;
    }
    q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw cx->errorQt(q.lastError());
    if (modo != Modo::Alta && q.numRowsAffected() == 0)
        throw cx->errorPropio(kFilaNoUbicada, QStringLiteral("No se puede encontrar la fila para actualizarla."));
    for (int c : orden)
        ponerVariante(pos, c, ValorParaColumna(cambios.value(c), internos[c].clase));
}

void Recordset::Datos::actualizar()
{
    exigirAbierto();
    if (modo == Modo::Ninguno)
        return;
    if (!cx || !cx->conectado)
        throw ErrorSistema(kObjetoCerrado, QStringLiteral("La conexión no está abierta."), kOrigen);
    cx->ado.Errors.Clear();
    try {
        if (cx->nativoSqlite())
            actualizarSqlite();
        else
            actualizarOdbc();
    } catch (...) {
        // A failed AddNew leaves no phantom row; a failed edit keeps the row as read.
        if (modo == Modo::Alta) {
            quitarFila(pos);
            pos = filas;
        }
        modo = Modo::Ninguno;
        cambios.clear();
        throw;
    }
    modo = Modo::Ninguno;
    cambios.clear();
}

void Recordset::Datos::borrar()
{
    exigirFila();
    if (!actualizable)
        throw ErrorSistema(kNoActualizable, QStringLiteral("El conjunto de registros es de sólo lectura."),
                           QStringLiteral("ADODB.Recordset"));
    if (modo == Modo::Alta) {
        quitarFila(pos);
        modo = Modo::Ninguno;
        cambios.clear();
        pos = filas;
        return;
    }
    cx->ado.Errors.Clear();
    if (cx->nativoSqlite()) {
        QString tabla;
        for (const CampoInterno &ci : internos)
            if (!ci.tabla.isEmpty()) {
                tabla = ci.tabla;
                break;
            }
        if (tabla.isEmpty())
            throw cx->errorPropio(kNoActualizable, QStringLiteral("El conjunto de registros no es actualizable."));
        const qint64 rowid = UbicarFila(*this, tabla, pos);
        Sentencia s;
        const QByteArray q = (QStringLiteral("DELETE FROM ") + Citar(tabla) + QStringLiteral(" WHERE rowid = ?")).toUtf8();
        int rc = sqlite3_prepare_v2(cx->h, q.constData(), -1, &s.st, nullptr);
        if (rc != SQLITE_OK)
            throw cx->errorSqlite(rc);
        sqlite3_bind_int64(s.st, 1, rowid);
        rc = sqlite3_step(s.st);
        if (rc != SQLITE_DONE)
            throw cx->errorSqlite(rc);
    } else {
        const QString tabla = TablaDeSelect(sqlMotor);
        QString condicion;
        QVariantList valores;
        for (int c = 0; c < columnas(); ++c) {
            if (internos[c].clase == Clase::Binario || campos[c].Type == TipoCampo::LongVarChar ||
                campos[c].Type == TipoCampo::LongVarWChar || campos[c].Type == TipoCampo::Double)
                continue;
            const QVariant original = valor(pos, c);
            condicion += condicion.isEmpty() ? QString() : QStringLiteral(" AND ");
            if (original.isNull()) {
                condicion += campos[c].Name + QStringLiteral(" IS NULL");
            } else {
                condicion += campos[c].Name + QStringLiteral(" = ?");
                valores.append(original);
            }
        }
        QSqlQuery q(cx->db());
        q.prepare(QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE ") + condicion);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        if (!q.exec())
            throw cx->errorQt(q.lastError());
    }
    quitarFila(pos);
    trasBorrado = true;
}

Recordset::Recordset() : d(std::make_unique<Datos>()) {}
Recordset::~Recordset() = default;

bool Recordset::Abierto() const { return d->abierto; }

bool Recordset::Bof() const
{
    d->exigirAbierto();
    return d->filas == 0 || d->pos < 0;
}

bool Recordset::Eof() const
{
    d->exigirAbierto();
    if (d->modo == Datos::Modo::Alta)
        return false;
    return d->filas == 0 || d->pos >= d->filas;
}

void Recordset::MoveFirst()
{
    d->exigirAbierto();
    d->actualizar();
    d->trasBorrado = false;
    d->pos = 0;
}

void Recordset::MoveNext()
{
    d->exigirAbierto();
    d->actualizar();
    if (d->trasBorrado) {
        d->trasBorrado = false;
        return;
    }
    if (d->pos >= d->filas)
        throw ErrorSistema(kSinRegistroActual,
                           QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación "
                                          "solicitada requiere un registro actual."),
                           QStringLiteral("ADODB.Recordset"));
    ++d->pos;
}

void Recordset::MovePrevious()
{
    d->exigirAbierto();
    d->actualizar();
    d->trasBorrado = false;
    if (d->pos < 0)
        throw ErrorSistema(kSinRegistroActual,
                           QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación "
                                          "solicitada requiere un registro actual."),
                           QStringLiteral("ADODB.Recordset"));
    --d->pos;
}

void Recordset::MoveLast()
{
    d->exigirAbierto();
    d->actualizar();
    d->trasBorrado = false;
    d->pos = d->filas > 0 ? d->filas - 1 : 0;
}

long Recordset::RecordCount() const
{
    d->exigirAbierto();
    return d->filas;
}

int Recordset::FieldCount() const { return d->columnas(); }

const CampoInfo &Recordset::Campo(int index) const
{
    if (index < 0 || index >= d->columnas())
        throw ErrorSistema(kNoEncontradoEnColeccion,
                           QStringLiteral("No se encontró el elemento en la colección que corresponde al "
                                          "nombre o al ordinal solicitado (%1).").arg(index),
                           QStringLiteral("ADODB.Recordset"));
    return d->campos[index];
}

int Recordset::IndiceCampo(const QString &name) const
{
    return d->indice.value(name.toUpper(), -1);
}

QVariant Recordset::Valor(int index) const
{
    Campo(index);
    d->exigirFila();
    const auto it = d->cambios.constFind(index);
    if (it != d->cambios.constEnd())
        return it.value();
    if (d->modo == Datos::Modo::Alta && d->pos >= d->filas)
        return QVariant();
    return d->valor(d->pos, index);
}

QVariant Recordset::Valor(const QString &name) const
{
    return Valor(d->campo(name));
}

QVector<QVector<QVariant>> Recordset::GetRows()
{
    d->exigirAbierto();
    d->actualizar();
    QVector<QVector<QVariant>> filas;
    if (d->pos < 0)
        d->pos = 0;
    filas.reserve(qMax(0, d->filas - d->pos));
    for (; d->pos < d->filas; ++d->pos) {
        QVector<QVariant> fila(d->columnas());
        for (int c = 0; c < d->columnas(); ++c)
            fila[c] = d->valor(d->pos, c);
        filas.append(std::move(fila));
    }
    return filas;
}

void Recordset::AddNew()
{
    d->exigirAbierto();
    if (!d->actualizable)
        throw ErrorSistema(kNoActualizable, QStringLiteral("El conjunto de registros es de sólo lectura."),
                           QStringLiteral("ADODB.Recordset"));
    d->actualizar();
    d->agregarFila();
    d->pos = d->filas - 1;
    d->trasBorrado = false;
    d->modo = Datos::Modo::Alta;
    d->cambios.clear();
}

void Recordset::AsignarValor(const QString &name, const QVariant &value)
{
    const int c = d->campo(name);
    d->exigirFila();
    if (!d->actualizable)
        throw ErrorSistema(kNoActualizable, QStringLiteral("El conjunto de registros es de sólo lectura."),
                           QStringLiteral("ADODB.Recordset"));
    if (d->modo == Datos::Modo::Ninguno)
        d->modo = Datos::Modo::Edicion;
    d->cambios.insert(c, value);
}

void Recordset::Update()
{
    d->exigirAbierto();
    d->actualizar();
}

void Recordset::Delete()
{
    d->borrar();
}

void Recordset::Close()
{
    d->limpiar();
}

// ---------------------------------------------------------------------------------------------
// ConexionDatos

ConexionDatos::ConexionDatos(const QString &nombreInstancia) : d(std::make_unique<Datos>())
{
    static std::atomic<int> serie{0};
    d->instancia = nombreInstancia;
    d->nombreQt = QStringLiteral("ConexionDatos_%1_%2").arg(nombreInstancia).arg(++serie);
}

namespace {

// The live instances, closed when the application object goes away: the process-wide instances
// outlive Qt's own connection registry, which must not be touched after it is gone.
QSet<ConexionDatos *> &Vivas()
{
    // Never destroyed: the process-wide instances leave it during the exit of the process.
    static auto *vivas = new QSet<ConexionDatos *>;
    return *vivas;
}

void CerrarVivas()
{
    const auto vivas = Vivas();
    for (ConexionDatos *cx : vivas)
        cx->Desconectar();
}

} // namespace

ConexionDatos::~ConexionDatos()
{
    if (d->registrada)
        Desconectar();
    Vivas().remove(this);
}

bool ConexionDatos::Conectado() const
{
    return d->conectado;
}

ConexionAdo &ConexionDatos::Conexion() { return d->ado; }

QString ConexionDatos::ServidorBase() const { return d->servidor; }
void ConexionDatos::setServidorBase(const QString &v) { d->servidor = v; }
QString ConexionDatos::BaseDatos() const { return d->base; }
void ConexionDatos::setBaseDatos(const QString &v) { d->base = v; }
QString ConexionDatos::UsuarioBase() const { return d->usuario; }
void ConexionDatos::setUsuarioBase(const QString &v) { d->usuario = v; }
QString ConexionDatos::ClaveBase() const { return d->clave; }
void ConexionDatos::setClaveBase(const QString &v) { d->clave = v; }

QString ConexionDatos::AtributoConexion() const { return d->atributo; }
void ConexionDatos::AsignaAtributoConexion(const QString &v) { d->atributo = v; }

namespace {

// ODBC attribute values go in braces when they could break the text apart.
QString ValorOdbc(const QString &v)
{
    if (!v.contains(u';') && !v.contains(u'{') && !v.contains(u'}') && v.trimmed() == v)
        return v;
    QString s = v;
    s.replace(u'}', QStringLiteral("}}"));
    return u'{' + s + u'}';
}

} // namespace

QString ConexionDatos::CadenaConexion() const
{
    if (!d->cadenaVisible.isEmpty())
        return d->cadenaVisible;
    // Not connected yet: the text the current values would give.
    const QString s = d->servidor;
    if (s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return QStringLiteral("Driver=SQLite;Database=") +
               QDir(s.mid(7)).filePath(d->base + QStringLiteral(".sqlite")) + u';';
    if (s.startsWith(u'#'))
        return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + s.mid(1) + QStringLiteral(";User ID=") +
               d->usuario + u';';
    return QStringLiteral("Driver={") + valorInstalacion(QStringLiteral("DriverOdbcSqlServer"),
                                                         QStringLiteral("FreeTDS")) +
           QStringLiteral("};Server=") + s + QStringLiteral(";Database=") + d->base + QStringLiteral(";UID=") +
           d->usuario + u';';
}

namespace {

ConexionDatos::PedidoDatos &PedidoInstalado()
{
    static ConexionDatos::PedidoDatos pedido;
    return pedido;
}

} // namespace

void ConexionDatos::FijarPedidoDatos(PedidoDatos pedido)
{
    PedidoInstalado() = std::move(pedido);
}

const ConexionDatos::PedidoDatos &ConexionDatos::PedidoDatosActual()
{
    return PedidoInstalado();
}

bool ConexionDatos::ConectarBase(bool pedirDatos, int modo, const QString &cadena, bool flag, bool mostrarErrores)
{
    Q_UNUSED(modo)
    Q_UNUSED(flag)
    Desconectar();
    if (pedirDatos && PedidoInstalado()) {
        // A copy: the asker may install another one while it runs.
        const PedidoDatos pedido = PedidoInstalado();
        if (!pedido(*this)) {
            d->ado.Errors.Clear();
            return false;
        }
    }
    d->ado.Errors.Clear();
    d->odbc = false;
    d->archivo.clear();
    d->cadenaVisible.clear();
    d->aislamientoAplicado = 0;

    auto fallar = [&](const QString &desc, long nativo = 0) {
        d->agregarError(kErrorConexion, nativo, desc);
        if (d->registrada && QSqlDatabase::contains(d->nombreQt))
            QSqlDatabase::removeDatabase(d->nombreQt);
        d->registrada = false;
        d->conectado = false;
        d->motor = Datos::Motor::Ninguno;
        d->h = nullptr;
        if (mostrarErrores)
            dialogs().messageBox(desc, Botones::OK + Botones::IconoExclamacion, QStringLiteral("Atencion"));
        return false;
    };

    QString textoOdbc;
    const QString servidor = d->servidor.trimmed();
    if (!cadena.trimmed().isEmpty()) {
        textoOdbc = cadena.trimmed();
        const QString baja = textoOdbc.toLower();
        // A server beginning with "#" is Oracle whatever its driver is called.
        d->motor = servidor.startsWith(u'#') || baja.contains(u"oracle")
                       ? Datos::Motor::Oracle
                       : (baja.contains(u"sqlite") ? Datos::Motor::SQLite : Datos::Motor::SqlServer);
        d->odbc = true;
        static const QRegularExpression rePwd(QStringLiteral(R"((?i)\bPWD\s*=\s*(\{([^}]|\}\})*\}|[^;]*);?)"));
        d->cadenaVisible = QString(textoOdbc).remove(rePwd);
        if (d->motor == Datos::Motor::Oracle && !d->cadenaVisible.contains(QLatin1String("oracle"), Qt::CaseInsensitive))
            d->cadenaVisible.prepend(QStringLiteral("Provider=OraOLEDB.Oracle.1;"));
    } else if (servidor.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        d->motor = Datos::Motor::SQLite;
        if (d->base.trimmed().isEmpty())
            return fallar(QStringLiteral("No se indicó la base de datos."), 4060);
        d->archivo = QDir(servidor.mid(7)).absoluteFilePath(d->base.trimmed() + QStringLiteral(".sqlite"));
        if (!QFileInfo::exists(d->archivo))
            return fallar(QStringLiteral("No se puede abrir la base de datos \"%1\": no existe el archivo %2.")
                              .arg(d->base, d->archivo), 4060);
        d->cadenaVisible = QStringLiteral("Driver=SQLite;Database=") + d->archivo + u';';
    } else if (servidor.startsWith(u'#')) {
        d->motor = Datos::Motor::Oracle;
        d->odbc = true;
        const QString driver = valorInstalacion(QStringLiteral("DriverOdbcOracle"), QStringLiteral("Oracle"));
        textoOdbc = QStringLiteral("DRIVER={") + driver + QStringLiteral("};DBQ=") + ValorOdbc(servidor.mid(1)) +
                    QStringLiteral(";UID=") + ValorOdbc(d->usuario) + QStringLiteral(";PWD=") + ValorOdbc(d->clave) + u';';
        d->cadenaVisible = QStringLiteral("Provider=OraOLEDB.Oracle.1;DRIVER={") + driver +
                           QStringLiteral("};DBQ=") + servidor.mid(1) + QStringLiteral(";UID=") + d->usuario + u';';
    } else if (!servidor.isEmpty()) {
        d->motor = Datos::Motor::SqlServer;
        d->odbc = true;
        const QString driver = valorInstalacion(QStringLiteral("DriverOdbcSqlServer"), QStringLiteral("FreeTDS"));
        const QString tds = valorInstalacion(QStringLiteral("VersionTds"), QStringLiteral("7.4"));
        const bool freeTds = driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
        QString host = servidor, puerto;
        const int coma = host.indexOf(u',');
        // "host,port": FreeTDS wants the port as its own keyword; other drivers (Microsoft's) read it
        // in the server value and ignore a Port keyword.
        if (coma > 0 && freeTds) {
            puerto = host.mid(coma + 1).trimmed();
            host = host.left(coma).trimmed();
        }
        QString comun = QStringLiteral("DRIVER={") + driver + QStringLiteral("};Server=") + ValorOdbc(host) +
                        (puerto.isEmpty() ? QString() : QStringLiteral(";Port=") + puerto) +
                        QStringLiteral(";Database=") + ValorOdbc(d->base) + QStringLiteral(";UID=") +
                        ValorOdbc(d->usuario) + u';';
        if (freeTds)
            comun += QStringLiteral("TDS_Version=") + tds + u';';
        textoOdbc = comun + QStringLiteral("PWD=") + ValorOdbc(d->clave) + u';';
        d->cadenaVisible = comun;
    } else {
        return fallar(QStringLiteral("No se indicó el servidor de la base de datos."));
    }

    if (!d->odbc) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->nombreQt);
        d->registrada = true;
        db.setDatabaseName(d->archivo);
        if (!db.open()) {
            const QString msg = db.lastError().text();
            db = QSqlDatabase();
            return fallar(QStringLiteral("No se puede abrir la base de datos \"%1\": %2").arg(d->base, msg), 4060);
        }
        const QVariant handle = db.driver()->handle();
        d->h = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
        if (!d->h || !SqliteFunctions::Registrar(d->h)) {
            db.close();
            db = QSqlDatabase();
            return fallar(QStringLiteral("No se pudo preparar la conexión a la base de datos \"%1\".").arg(d->base));
        }
        sqlite3_exec(d->h, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(d->h, qMax(1, d->ado.CommandTimeout) * 1000);
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), d->nombreQt);
        d->registrada = true;
        db.setDatabaseName(textoOdbc);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(qMax(1, d->ado.CommandTimeout)));
        textoOdbc.fill(u' ');
        if (!db.open()) {
            const QSqlError err = db.lastError();
            db = QSqlDatabase();
            const QString msg = err.databaseText().isEmpty() ? err.text() : err.databaseText();
            return fallar(QStringLiteral("No se puede conectar con la base de datos \"%1\" del servidor \"%2\": %3")
                              .arg(d->base, d->servidor, msg),
                          err.nativeErrorCode().toLong());
        }
    }
    d->conectado = true;
    d->ado.DefaultDatabase = d->base;
    static const bool enganchado = [] {
        qAddPostRoutine(CerrarVivas);
        return true;
    }();
    Q_UNUSED(enganchado)
    Vivas().insert(this);
    return true;
}

void ConexionDatos::Desconectar()
{
    // Statements still open would keep the file or the session busy.
    d->cursores->soltarTodos();
    d->conectado = false;
    d->h = nullptr;
    if (!d->registrada)
        return;
    d->registrada = false;
    if (QSqlDatabase::contains(d->nombreQt)) {
        {
            QSqlDatabase db = QSqlDatabase::database(d->nombreQt, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(d->nombreQt);
    }
    d->h = nullptr;
    d->conectado = false;
}


namespace {

void ExigirConexion(ConexionDatos::Datos &d)
{
    if (!d.conectado)
        throw d.errorPropio(kObjetoCerrado, QStringLiteral("La conexión con la base de datos no está abierta."));
}

} // namespace

void ConexionDatos::AbrirRecordset(const QString &sql, Recordset &rs, int cursor, int bloqueo,
                                   const QVariantList &parametros)
{
    rs.d->limpiar();
    d->ado.Errors.Clear();
    ExigirConexion(*d);
    Recordset::Datos &r = *rs.d;
    r.cx = d.get();
    r.actualizable = cursor != Cursor::SoloAdelante && bloqueo != Bloqueo::SoloLectura;

    // A text with several statements: the earlier ones run, the last one gives the rows.
    QStringList partes = SqlDialect::DividirLote(sql);
    if (partes.isEmpty())
        throw d->errorPropio(kErrorProveedor, QStringLiteral("El texto de la consulta está vacío."));
    QVariantList params = parametros;
    while (partes.size() > 1) {
        const QString previa = partes.takeFirst();
        const int n = ContarMarcadores(previa);
        if (!Ejecutar(previa, nullptr, params.mid(0, n)))
            throw ErrorSistema(d->ado.Errors.Item(0).Number, d->ado.Errors.Item(0).Description, kOrigen,
                               d->ado.Errors.Item(0).NativeError);
        params = params.mid(n);
    }
    r.sqlMotor = d->paraMotor(partes.first());

    if (d->nativoSqlite()) {
        sqlite3_busy_timeout(d->h, qMax(1, d->ado.CommandTimeout) * 1000);
        Sentencia s;
        const QByteArray q = r.sqlMotor.toUtf8();
        int rc = sqlite3_prepare_v2(d->h, q.constData(), int(q.size()), &s.st, nullptr);
        if (rc != SQLITE_OK)
            throw d->errorSqlite(rc);
        const int marcas = sqlite3_bind_parameter_count(s.st);
        for (int i = 0; i < marcas && i < params.size(); ++i)
            MotorSqlite::Vincular(s.st, i + 1, params[i]);
        const int n = sqlite3_column_count(s.st);
        for (int c = 0; c < n; ++c) {
            CampoInfo info;
            CampoInterno interno;
            info.Name = QString::fromUtf8(sqlite3_column_name(s.st, c));
            const TipoDeclarado t = TipoDeDeclaracion(QByteArrayView(sqlite3_column_decltype(s.st, c)));
            info.Type = t.tipo;
            info.DefinedSize = t.largo;
            interno.clase = t.clase;
            if (const char *t = sqlite3_column_table_name(s.st, c))
                interno.tabla = QString::fromUtf8(t);
            if (const char *o = sqlite3_column_origin_name(s.st, c))
                interno.columna = QString::fromUtf8(o);
            r.agregarCampo(info, interno);
        }
        r.celdas.reserve(n * 64);
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
            r.agregarFila();
            r.leerDeSqlite(s.st, r.filas - 1);
        }
        if (rc != SQLITE_DONE) {
            r.limpiar();
            throw d->errorSqlite(rc);
        }
        // Expressions: the type of what came back.
        if (r.filas > 0)
            for (int c = 0; c < n; ++c)
                if (r.internos[c].clase == Clase::Auto) {
                    const Celda &x = r.celda(0, c);
                    if (x.tipo == CEntero)
                        r.campos[c].Type = TipoCampo::Integer, r.campos[c].DefinedSize = 4;
                    else if (x.tipo == CReal)
                        r.campos[c].Type = TipoCampo::Double, r.campos[c].DefinedSize = 8;
                    else if (x.tipo == CBinario)
                        r.campos[c].Type = TipoCampo::LongVarBinary;
                }
    } else {
        d->aplicarAislamiento();
        QSqlQuery q(d->db());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble); // MONEY and DECIMAL as amounts
        bool ok;
        if (params.isEmpty()) {
            ok = q.exec(r.sqlMotor);
        } else {
            ok = q.prepare(r.sqlMotor);
            for (const QVariant &v : params)
                q.addBindValue(v);
            ok = ok && q.exec();
        }
        if (!ok)
            throw d->errorQt(q.lastError());
        const QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c) {
            CampoInfo info;
            CampoInterno interno;
            const QSqlField f = rec.field(c);
            info.Name = f.name();
            const TipoDeclarado t = TipoDeQt(f.metaType());
            info.Type = t.tipo;
            interno.clase = t.clase;
            info.DefinedSize = f.length() > 0 ? f.length() : 0;
            r.agregarCampo(info, interno);
        }
        while (q.next()) {
            r.agregarFila();
            for (int c = 0; c < rec.count(); ++c) {
                QVariant v = q.value(c);
                // A day without time reads as a date on every target.
                if (v.metaType().id() == QMetaType::QDateTime && !v.isNull() && v.toDateTime().time() == QTime(0, 0))
                    v = QVariant(v.toDateTime().date());
                r.ponerVariante(r.filas - 1, c, v);
            }
        }
        q.finish();
    }
    r.abierto = true;
    r.pos = 0;
}

bool ConexionDatos::LeerFilas(const QString &sql, const QVariantList &parametros, LectorFilas &lector,
                              QString *error)
{
    lector.Cerrar();
    lector.m_error.clear();
    d->ado.Errors.Clear();
    const auto fallar = [&](const FalloMotor &f) {
        d->agregarError(f.numero, f.nativo, f.descripcion, f.estado);
        lector.m_error = f.descripcion;
        if (error)
            *error = f.descripcion;
        return false;
    };
    if (!d->conectado)
        return fallar({kObjetoCerrado, 0, QStringLiteral("La conexión con la base de datos no está abierta."), {}});
    const QStringList partes = SqlDialect::DividirLote(sql);
    if (partes.size() != 1)
        return fallar({kErrorProveedor, 0,
                       partes.isEmpty() ? QStringLiteral("El texto de la consulta está vacío.")
                                        : QStringLiteral("Una consulta de filas debe ser una sola instrucción; "
                                                         "el texto trae más de una."),
                       {}});
    FalloMotor fallo;
    if (d->nativoSqlite()) {
        sqlite3_busy_timeout(d->h, qMax(1, d->ado.CommandTimeout) * 1000);
        lector.m_cursor = MotorSqlite::Abrir(d->h, d->paraMotor(partes.first()), parametros, d->cursores, &fallo);
    } else {
        d->aplicarAislamiento();
        lector.m_cursor = MotorOdbc::Abrir(d->db(), d->paraMotor(partes.first()), parametros,
                                           d->motor == Datos::Motor::SQLite, d->cursores, &fallo);
    }
    if (!lector.m_cursor)
        return fallar(fallo);
    return true;
}

QStringList ConexionDatos::CamposDeTabla(const QString &tabla)
{
    if (!d->conectado)
        return {};
    if (d->nativoSqlite())
        return MotorSqlite::CamposDeTabla(d->h, tabla);
    return MotorOdbc::CamposDeTabla(d->db(), tabla);
}

void ConexionDatos::CerrarRecordset(Recordset &rs)
{
    rs.Close();
}

bool ConexionDatos::Ejecutar(const QString &sql, long *filasAfectadas, const QVariantList &parametros)
{
    d->ado.Errors.Clear();
    if (filasAfectadas)
        *filasAfectadas = 0;
    if (!d->conectado) {
        d->agregarError(kObjetoCerrado, 0, QStringLiteral("La conexión con la base de datos no está abierta."));
        return false;
    }
    const QStringList sentencias = SqlDialect::DividirLote(sql);
    long total = 0;
    int usado = 0;

    if (!d->nativoSqlite() && d->motor == Datos::Motor::SqlServer) {
        // Variables of a T-SQL batch live only inside it: such a batch goes to the server whole.
        for (const QString &s : sentencias)
            if (s.trimmed().startsWith(QLatin1String("DECLARE"), Qt::CaseInsensitive)) {
                d->aplicarAislamiento();
                QSqlQuery q(d->db());
                bool ok = parametros.isEmpty() ? q.exec(d->paraMotor(sql)) : q.prepare(d->paraMotor(sql));
                if (ok && !parametros.isEmpty()) {
                    for (const QVariant &v : parametros)
                        q.addBindValue(v);
                    ok = q.exec();
                }
                if (!ok) {
                    d->errorQt(q.lastError());
                    return false;
                }
                if (filasAfectadas)
                    *filasAfectadas = q.numRowsAffected();
                return true;
            }
    }

    for (const QString &sentencia : sentencias) {
        const int marcas = ContarMarcadores(sentencia);
        const QVariantList propios = parametros.mid(usado, marcas);
        usado += marcas;
        const QString texto = d->paraMotor(sentencia);
        if (d->nativoSqlite()) {
            sqlite3_busy_timeout(d->h, qMax(1, d->ado.CommandTimeout) * 1000);
            const QByteArray q = texto.toUtf8();
            const char *resto = q.constData();
            const char *fin = q.constData() + q.size();
            int vinculados = 0;
            while (resto && resto < fin) {
                Sentencia s;
                const char *siguiente = nullptr;
                int rc = sqlite3_prepare_v2(d->h, resto, int(fin - resto), &s.st, &siguiente);
                if (rc != SQLITE_OK) {
                    d->errorSqlite(rc);
                    if (filasAfectadas)
                        *filasAfectadas = total;
                    return false;
                }
                resto = siguiente;
                if (!s.st)
                    continue; // only blanks or comments were left
                const int n = sqlite3_bind_parameter_count(s.st);
                for (int i = 0; i < n && vinculados < propios.size(); ++i)
                    MotorSqlite::Vincular(s.st, i + 1, propios[vinculados++]);
                while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
                }
                if (rc != SQLITE_DONE) {
                    d->errorSqlite(rc);
                    if (filasAfectadas)
                        *filasAfectadas = total;
                    return false;
                }
                if (!sqlite3_stmt_readonly(s.st))
                    total += sqlite3_changes(d->h);
            }
        } else {
            d->aplicarAislamiento();
            QSqlQuery q(d->db());
            bool ok;
            if (propios.isEmpty()) {
                ok = q.exec(texto);
            } else {
                ok = q.prepare(texto);
                for (const QVariant &v : propios)
                    q.addBindValue(v);
                ok = ok && q.exec();
            }
            if (!ok) {
                d->errorQt(q.lastError());
                if (filasAfectadas)
                    *filasAfectadas = total;
                return false;
            }
            if (q.numRowsAffected() > 0)
                total += q.numRowsAffected();
            q.finish();
        }
    }
    if (filasAfectadas)
        *filasAfectadas = total;
    return true;
}

namespace {

QString QuitarWhere(const QString &condicion)
{
    QString c = condicion.trimmed();
    if (c.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive))
        c = c.mid(6).trimmed();
    return c;
}

QVariant ValorClave(const QString &valor, int tipoClave)
{
    // 8 is a text key; the others are numbers (the suite passes 8 everywhere).
    if (tipoClave != 8)
        if (const auto n = LeerNumero(valor))
            return QVariant(*n);
    return QVariant(valor);
}

} // namespace

bool ConexionDatos::ExisteRegistro(const QString &tabla, const QString &valor, const QString &columnaClave,
                                   Recordset *rs, int tipoClave, const QString &condicion, bool flag)
{
    Q_UNUSED(flag)
    QString sql = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE ");
    QVariantList params;
    if (!QuitarWhere(condicion).isEmpty()) {
        sql += QuitarWhere(condicion);
    } else {
        sql += columnaClave + QStringLiteral(" = ?");
        params.append(ValorClave(valor, tipoClave));
    }
    if (rs) {
        AbrirRecordset(sql, *rs, Cursor::Dinamico, Bloqueo::Optimista, params);
        return !rs->Eof();
    }
    Recordset propio;
    AbrirRecordset(QStringLiteral("SELECT TOP 1 ") + sql.mid(7), propio, Cursor::SoloAdelante,
                   Bloqueo::SoloLectura, params);
    return !propio.Eof();
}

QVariant ConexionDatos::BuscarValor(const QString &tabla, const QString &valor, const QString &columna,
                                    const QString &columnaClave, int tipoClave, const QString &condicion,
                                    bool flag, bool *encontrado)
{
    Q_UNUSED(flag)
    if (encontrado)
        *encontrado = false;
    QString sql = QStringLiteral("SELECT TOP 1 ") + columna + QStringLiteral(" FROM ") + tabla +
                  QStringLiteral(" WHERE ") + columnaClave + QStringLiteral(" = ?");
    QString extra = QuitarWhere(condicion);
    if (extra.startsWith(QLatin1String("AND "), Qt::CaseInsensitive))
        extra = extra.mid(4).trimmed();
    if (!extra.isEmpty())
        sql += QStringLiteral(" AND (") + extra + u')';
    Recordset rs;
    AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {ValorClave(valor, tipoClave)});
    if (rs.Eof())
        return QString();
    if (encontrado)
        *encontrado = true;
    return rs.Valor(0);
}

QString ConexionDatos::ValorSQL(const QVariant &valor, const QString &marcador) const
{
    const bool numero = marcador == u"@";
    if (numero) {
        if (!valor.isValid() || valor.isNull())
            return QStringLiteral("NULL");
        switch (valor.metaType().id()) {
        case QMetaType::Bool:
            return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return QString::number(valor.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return TextoNumero(valor.toDouble());
        default:
            break;
        }
        const QString texto = valor.toString();
        if (texto.trimmed().isEmpty())
            return QStringLiteral("NULL");
        const auto n = LeerNumero(texto);
        if (!n)
            throw ErrorSistema(kTipoNoCoincide,
                               QStringLiteral("No coinciden los tipos: \"%1\" no es un número.").arg(texto), kOrigen);
        return TextoNumero(*n);
    }
    if (valor.metaType().id() == QMetaType::QDate)
        return LiteralFecha(valor.toDate());
    if (valor.metaType().id() == QMetaType::QDateTime)
        return LiteralFechaHora(valor.toDateTime());
    QString s = (valor.isValid() && !valor.isNull()) ? valor.toString() : QString();
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString ConexionDatos::LiteralFecha(const QDate &fecha) const
{
    if (!fecha.isValid())
        return QStringLiteral("NULL");
    switch (d->motor) {
    case Datos::Motor::SqlServer:
        return u'\'' + fecha.toString(QStringLiteral("yyyyMMdd")) + u'\'';
    case Datos::Motor::Oracle:
        return QStringLiteral("TO_DATE('") + fecha.toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral("','YYYY-MM-DD')");
    default:
        return u'\'' + SqliteFunctions::TextoFecha(fecha) + u'\'';
    }
}

QString ConexionDatos::LiteralFechaHora(const QDateTime &fechaHora) const
{
    if (!fechaHora.isValid())
        return QStringLiteral("NULL");
    switch (d->motor) {
    case Datos::Motor::SqlServer:
        return u'\'' + fechaHora.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + u'\'';
    case Datos::Motor::Oracle:
        return QStringLiteral("TO_DATE('") + fechaHora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral("','YYYY-MM-DD HH24:MI:SS')");
    default:
        return u'\'' + SqliteFunctions::TextoFechaHora(fechaHora) + u'\'';
    }
}
