#include "MotorOdbc.h"

#include "ErroresNativos.h"
#include "FilasRecordset.h"
#include "LecturaOdbc.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"
#include "TextosSqlite.h"
#include "ValoresOdbc.h"

#include <QDateTime>

// After Qt's headers: the ODBC headers define names of their own (BOOL, CHAR...).
#include <sql.h>
#include <sqlext.h>

using namespace ErroresNativos;
using ReglasSqlServer::Remitente;

namespace
{

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's wide characters are UTF-16");

FalloMotor FalloPropio(long numero, const QString &descripcion)
{
    FalloMotor f;
    f.numero = numero;
    f.descripcion = descripcion;
    return f;
}

SQLWCHAR *Ancho(QString &texto)
{
    return reinterpret_cast<SQLWCHAR *>(texto.data());
}

// The statement attributes every statement carries: forward only and read-only (anything else makes
// FreeTDS run it as a server cursor, inside a procedure call of its own, where a BEGIN TRANSACTION is
// refused and a SET does not outlive the call), and the command time-out of the moment (0: no limit).
void Atributos(SQLHSTMT h, int segundos)
{
    SQLSetStmtAttr(h, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CURSOR_FORWARD_ONLY)),
                   SQL_IS_UINTEGER);
    SQLSetStmtAttr(h, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CONCUR_READ_ONLY)),
                   SQL_IS_UINTEGER);
    SQLSetStmtAttr(h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(segundos)),
                   SQL_IS_UINTEGER);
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

// How the connected driver's rows are read best, asked of the driver manager without a round trip.
ModoLecturaOdbc ModoLectura(SQLHDBC conexion, bool sqlite)
{
    ModoLecturaOdbc modo;
    modo.sqlite = sqlite;
    SQLCHAR nombre[256] = {};
    SQLSMALLINT largo = 0;
    SQLGetInfo(conexion, SQL_DRIVER_NAME, nombre, SQLSMALLINT(sizeof nombre), &largo);
    // FreeTDS is told ClientCharset=UTF-8 (TextoConexion), and SQL Server keeps every value within
    // its declared size: its rows come in blocks.
    const bool freeTds = QByteArray(reinterpret_cast<const char *>(nombre)).contains("tdsodbc");
    modo.utf8 = sqlite || freeTds;
    modo.filasPorBloque = freeTds ? 512 : 1;
    SQLUINTEGER extensiones = 0;
    if (SQL_SUCCEEDED(
            SQLGetInfo(conexion, SQL_GETDATA_EXTENSIONS, &extensiones, sizeof extensiones, nullptr)))
        modo.releeLigadas = (extensiones & SQL_GD_BOUND) != 0;
    return modo;
}

} // namespace

std::unique_ptr<MotorDatos> MotorOdbc::conectar(const QString &textoOdbc, Servidor servidor,
                                                int segundosLogin, FalloMotor *fallo)
{
    const auto fallar = [&](const QVector<Diagnostico> &registros) -> std::unique_ptr<MotorDatos> {
        // Every record's text: the cause may be told by any of them (the login refused, then the
        // connection that failed with it).
        QStringList textos;
        for (const Diagnostico &r : registros)
            if (!r.mensaje.trimmed().isEmpty() && !textos.contains(r.mensaje.trimmed()))
                textos << r.mensaje.trimmed();
        Diagnostico d = DiagnosticoPrincipal(registros);
        // FreeTDS gives the number that tells the cause in a notice after its generic error ("Unable to
        // connect to data source", then 20002 "Adaptive Server connection failed").
        for (const Diagnostico &r : registros)
            if (d.nativo == 0 && r.nativo != 0)
                d.nativo = r.nativo;
        *fallo = FalloPropio(
            kErrorConexion,
            textos.isEmpty()
                ? QStringLiteral("El administrador de controladores ODBC no pudo abrir la conexión.")
                : textos.join(u' '));
        fallo->nativo = d.nativo;
        fallo->estado = d.estado;
        return nullptr;
    };
    Odbc::Entorno entorno = Odbc::Entorno::Nuevo();
    Odbc::Conexion conexion = Odbc::Conexion::Nueva(entorno);
    if (!conexion)
        return fallar(entorno.diagnosticos());
    // The text goes whole and as it is: the driver manager reads its attributes, nothing else.
    QString texto = textoOdbc;
    const bool conectada = conexion.conectar(texto, segundosLogin);
    // It held the password: the copy goes.
    texto.fill(u' ');
    if (!conectada)
        return fallar(conexion.diagnosticos());
    return std::unique_ptr<MotorDatos>(new MotorOdbc(std::move(entorno), std::move(conexion), servidor));
}

MotorOdbc::MotorOdbc(Odbc::Entorno entorno, Odbc::Conexion conexion, Servidor servidor)
    : m_entorno(std::move(entorno)), m_conexion(std::move(conexion)), m_servidor(servidor)
{
    m_modoLectura = ModoLectura(m_conexion.get(), servidor == Servidor::Sqlite);
}

MotorOdbc::~MotorOdbc()
{
    // Statements still open go before their connection.
    m_cursores->soltarTodos();
}

FalloMotor MotorOdbc::fallo(const QVector<Diagnostico> &registros, bool sqlite, int segundos,
                            const QString &sql)
{
    const Diagnostico principal = DiagnosticoPrincipal(registros);
    QString msg = principal.mensaje;
    if (msg.isEmpty())
        msg = QStringLiteral("El controlador ODBC no pudo ejecutar la instrucción.");
    FalloMotor f;
    f.estado = principal.estado;
    f.nativo = principal.nativo;
    if (sqlite)
        f.nativo = NativoSqlServer(int(f.nativo), msg);
    // The driver's time-out or the loss of the connection may come beside other records (the cancel's
    // own notice): a lost connection first, as nothing more goes through it.
    bool agotado = EsTiempoAgotado(f.nativo, f.estado), perdida = false;
    for (const Diagnostico &r : registros) {
        agotado = agotado || EsTiempoAgotado(r.nativo, r.estado);
        perdida = perdida || EsConexionPerdida(r.nativo, r.estado);
    }
    if (perdida) {
        f.numero = kErrorConexion;
        f.estado = QStringLiteral("08S01");
        f.descripcion = DescripcionConexionPerdida(sql, msg);
        return f;
    }
    if (agotado) {
        f.numero = kTiempoAgotado;
        f.descripcion = DescripcionTiempoAgotado(segundos, sql, msg);
        return f;
    }
    f.numero = EsRestriccion(f.nativo) ? kErrorRestriccion : kErrorProveedor;
    f.descripcion = DescripcionNativa(f.nativo, msg);
    return f;
}

FalloMotor MotorOdbc::falloDe(const QVector<Diagnostico> &registros, const QString &sql) const
{
    FalloMotor f = fallo(registros, m_servidor == Servidor::Sqlite, m_segundos, sql);
    if (f.estado == u"08S01")
        m_perdida = true;
    return f;
}

bool MotorOdbc::perdida() const
{
    if (m_perdida)
        return true;
    // What the driver learnt meanwhile (a read that failed on a cursor), asked without a round trip; a
    // driver that cannot tell is not asked again.
    if (!m_preguntaPerdida)
        return false;
    SQLUINTEGER muerta = SQL_CD_FALSE;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(m_conexion.get(), SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr)))
        m_preguntaPerdida = false;
    else if (muerta == SQL_CD_TRUE)
        m_perdida = true;
    return m_perdida;
}

std::optional<QString> MotorOdbc::paraMotor(const QString &sql, Remitente remitente, FalloMotor *fallo) const
{
    if (m_servidor == Servidor::Sqlite)
        return TextoParaSqlite(sql, remitente, fallo);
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

QStringList MotorOdbc::TextosDeAjuste(int segundos, int aislamiento, int segundosAplicados,
                                      int aislamientoAplicado)
{
    QStringList textos;
    if (segundos != segundosAplicados)
        // A statement that waits for rows another station holds (the fills keep their work tables
        // locked until they commit) gives up after the command time-out, with error 1222, instead of
        // waiting for ever; 0 is no limit, as for the command itself.
        textos << QStringLiteral("SET LOCK_TIMEOUT %1").arg(segundos > 0 ? qint64(segundos) * 1000 : -1);
    if (aislamiento != aislamientoAplicado) {
        const char *nivel = nullptr;
        switch (aislamiento) {
        case 256:
            nivel = "READ UNCOMMITTED";
            break;
        case 4096:
            nivel = "READ COMMITTED";
            break;
        case 65536:
            nivel = "REPEATABLE READ";
            break;
        case 1048576:
            nivel = "SERIALIZABLE";
            break;
        default:
            break;
        }
        if (nivel)
            textos << QStringLiteral("SET TRANSACTION ISOLATION LEVEL ") + QLatin1String(nivel);
    }
    return textos;
}

void MotorOdbc::ajustar(int segundos, int aislamiento)
{
    m_segundos = qMax(0, segundos);
    // The session settings exist on SQL Server only; the SQLite driver has neither.
    if (m_servidor != Servidor::SqlServer)
        return;
    const QStringList textos =
        TextosDeAjuste(m_segundos, aislamiento, m_segundosAplicados, m_aislamientoAplicado);
    if (textos.isEmpty())
        return;
    bool ok = true;
    for (const QString &sql : textos) {
        FalloMotor fallo;
        long filas = 0;
        const std::optional<QString> texto = paraMotor(sql, Remitente::Programa, &fallo);
        ok = texto && correrEntera(*texto, {}, &filas, &fallo) && ok;
    }
    // A setting that did not reach the server is sent again before the next statement.
    if (ok) {
        m_segundosAplicados = m_segundos;
        m_aislamientoAplicado = aislamiento;
    }
}

Odbc::Sentencia MotorOdbc::correr(const QString &sql, const QVariantList &valores, FalloMotor *fallo)
{
    Odbc::Sentencia h = Odbc::Sentencia::Nueva(m_conexion);
    if (!h) {
        *fallo = falloDe(m_conexion.diagnosticos(), sql);
        return h;
    }
    Atributos(h.get(), m_segundos);
    QString error;
    if (!valores.isEmpty() && !h.vincular(valores, &error)) {
        *fallo = FalloPropio(kErrorProveedor, error);
        return Odbc::Sentencia();
    }
    QString texto = sql; // the driver takes a writable buffer
    const SQLRETURN rc = SQLExecDirectW(h.get(), Ancho(texto), SQLINTEGER(texto.size()));
    // No data: a write that changed no row.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        *fallo = falloDe(h.diagnosticos(), sql);
        return Odbc::Sentencia();
    }
    return h;
}

bool MotorOdbc::correrEntera(const QString &sql, const QVariantList &valores, long *filas, FalloMotor *fallo,
                             bool *contadas)
{
    const Odbc::Sentencia h = correr(sql, valores, fallo);
    if (!h)
        return false;
    // Every result is read: a statement after the first may be the one that fails, and the connection
    // is free for the next statement only once they are all read.
    for (;;) {
        // -1: the server did not say (a count not told is not a write that changed no row).
        SQLLEN n = -1;
        if (SQL_SUCCEEDED(SQLRowCount(h.get(), &n)) && n >= 0) {
            *filas += long(n);
            if (contadas)
                *contadas = true;
        }
        const SQLRETURN rc = SQLMoreResults(h.get());
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc)) {
            *fallo = falloDe(h.diagnosticos(), sql);
            return false;
        }
    }
}

std::unique_ptr<CursorMotor> MotorOdbc::cursorDe(Odbc::Sentencia h, const QString &sql, FalloMotor *fallo)
{
    // A result without columns before the rows (a count) is passed over; a statement after it that
    // failed is the read's failure, not a read without rows.
    SQLSMALLINT columnas = 0;
    while (SQL_SUCCEEDED(SQLNumResultCols(h.get(), &columnas)) && columnas == 0) {
        const SQLRETURN rc = SQLMoreResults(h.get());
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            const FalloMotor f = falloDe(h.diagnosticos(), sql);
            if (fallo)
                *fallo = f;
            return nullptr;
        }
    }
    auto fallar = [this, sql](const QVector<Diagnostico> &registros) { return falloDe(registros, sql); };
    return std::make_unique<CursorOdbc>(std::move(h), m_modoLectura, std::move(fallar), m_cursores);
}

std::unique_ptr<CursorMotor> MotorOdbc::abrir(const QString &sql, const QVariantList &parametros,
                                              FalloMotor *fallo)
{
    Odbc::Sentencia h = correr(sql, parametros, fallo);
    if (!h)
        return nullptr;
    return cursorDe(std::move(h), sql, fallo);
}

bool MotorOdbc::ejecutar(const QString &sql, const QVariantList &parametros, long *filas, FalloMotor *fallo)
{
    return correrEntera(sql, parametros, filas, fallo);
}

QString MotorOdbc::UnaPeticion(const QStringList &textos, const QVector<QVariantList> &valores,
                               QVariantList *todos)
{
    // Each statement ends with its semicolon; the values follow one another as their markers do.
    QString sql;
    for (int i = 0; i < textos.size(); ++i) {
        QString t = textos[i].trimmed();
        while (t.endsWith(u';'))
            t.chop(1);
        sql += (i ? QStringLiteral(";\r\n") : QString()) + t;
        *todos += valores[i];
    }
    return sql + u';';
}

bool MotorOdbc::abrirVarios(const QStringList &textos, const QVector<QVariantList> &valores,
                            const PorResultado &porResultado, int *fallida, FalloMotor *fallo)
{
    if (m_servidor != Servidor::SqlServer || textos.size() < 2)
        return MotorDatos::abrirVarios(textos, valores, porResultado, fallida, fallo);
    QVariantList todos;
    const QString sql = UnaPeticion(textos, valores, &todos);
    const Odbc::Sentencia h = correr(sql, todos, fallo);
    if (!h) {
        *fallida = 0;
        return false;
    }
    const auto fallar = [&](int donde) {
        *fallo = falloDe(h.diagnosticos(), sql);
        *fallida = donde;
        return false;
    };
    for (int i = 0; i < textos.size(); ++i) {
        // Each statement's rows, a count before them passed over; then the statement moves on.
        SQLSMALLINT columnas = 0;
        while (SQL_SUCCEEDED(SQLNumResultCols(h.get(), &columnas)) && columnas == 0) {
            const SQLRETURN rc = SQLMoreResults(h.get());
            if (rc == SQL_NO_DATA) {
                *fallo = FalloPropio(
                    kErrorProveedor,
                    QStringLiteral("El servidor respondió menos resultados que las consultas enviadas."));
                *fallida = i;
                return false;
            }
            if (!SQL_SUCCEEDED(rc))
                return fallar(i);
        }
        {
            auto fallaLectura = [this, sql](const QVector<Diagnostico> &registros) {
                return falloDe(registros, sql);
            };
            CursorOdbc cursor(h.get(), m_modoLectura, std::move(fallaLectura), m_cursores);
            cursor.fijarTexto(sql);
            if (!porResultado(cursor, i, fallo)) {
                *fallida = i;
                return false;
            }
        }
        const SQLRETURN rc = SQLMoreResults(h.get());
        if (rc == SQL_NO_DATA) {
            if (i + 1 == textos.size())
                return true;
            *fallo = FalloPropio(
                kErrorProveedor,
                QStringLiteral("El servidor respondió menos resultados que las consultas enviadas."));
            *fallida = i + 1;
            return false;
        }
        if (!SQL_SUCCEEDED(rc))
            return fallar(i + 1);
    }
    // What follows the last result is read, so that the connection is free for the next statement.
    for (;;) {
        const SQLRETURN rc = SQLMoreResults(h.get());
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc))
            return fallar(int(textos.size()) - 1);
    }
}

bool MotorOdbc::ejecutarVarias(const QStringList &textos, const QVector<QVariantList> &valores, int *fallida,
                               FalloMotor *fallo)
{
    if (m_servidor != Servidor::SqlServer || textos.size() < 2)
        return MotorDatos::ejecutarVarias(textos, valores, fallida, fallo);
    // The server answers each statement in turn; the one whose answer is an error failed.
    QVariantList todos;
    const QString sql = UnaPeticion(textos, valores, &todos);
    const Odbc::Sentencia h = correr(sql, todos, fallo);
    if (!h) {
        *fallida = 0;
        return false;
    }
    for (int i = 1;; ++i) {
        const SQLRETURN rc = SQLMoreResults(h.get());
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc)) {
            *fallo = falloDe(h.diagnosticos(), sql);
            *fallida = qMin(i, int(textos.size()) - 1);
            return false;
        }
    }
}

QStringList MotorOdbc::claveDe(const QString &tabla)
{
    const QString llave = NombreDeTabla(tabla).toUpper();
    const auto hallada = m_claves.constFind(llave);
    if (hallada != m_claves.cend())
        return *hallada;
    // The primary key from the catalogue, read as any other statement; a view has none, and the
    // suite's tables and views carry their identity column ID.
    QString sql;
    switch (m_servidor) {
    case Servidor::SqlServer:
        sql =
            QStringLiteral("SELECT k.TABLE_SCHEMA, k.COLUMN_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS t "
                           "JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE k ON k.CONSTRAINT_SCHEMA = "
                           "t.CONSTRAINT_SCHEMA AND k.CONSTRAINT_NAME = t.CONSTRAINT_NAME WHERE "
                           "t.CONSTRAINT_TYPE = 'PRIMARY KEY' AND UPPER(t.TABLE_NAME) = ? ORDER BY "
                           "k.TABLE_SCHEMA, k.ORDINAL_POSITION");
        break;
    case Servidor::Sqlite:
        sql = QStringLiteral("SELECT 'main', name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
        break;
    case Servidor::Oracle:
        break;
    }
    QStringList clave;
    if (sql.isEmpty())
        clave = catalogoDelDriver(NombreDeTabla(tabla), true);
    else
        clave = nombresDeUnEsquema(sql, llave);
    m_claves.insert(llave, clave);
    return clave;
}

QStringList MotorOdbc::nombresDeUnEsquema(std::unique_ptr<CursorMotor> cursor, int columna)
{
    // A name may stand in more than one schema: the first schema's rows only.
    QStringList nombres;
    if (!cursor)
        return nombres;
    QString esquema;
    FalloMotor fallo;
    while (cursor->siguiente(&fallo)) {
        const QString s = cursor->variante(columna - 1).toString();
        if (nombres.isEmpty())
            esquema = s;
        else if (s != esquema)
            break;
        nombres << cursor->variante(columna).toString();
    }
    return nombres;
}

QStringList MotorOdbc::nombresDeUnEsquema(const QString &sql, const QString &tabla)
{
    FalloMotor fallo;
    return nombresDeUnEsquema(abrir(sql, {tabla}, &fallo), 1);
}

QStringList MotorOdbc::catalogoDelDriver(const QString &tabla, bool clave)
{
    Odbc::Sentencia h = Odbc::Sentencia::Nueva(m_conexion);
    if (!h)
        return QStringList();
    Atributos(h.get(), m_segundos);
    QString nombre = tabla;
    // Both calls give the schema second and the column's name fourth.
    const SQLRETURN rc =
        clave ? SQLPrimaryKeysW(h.get(), nullptr, 0, nullptr, 0, Ancho(nombre), SQLSMALLINT(nombre.size()))
              : SQLColumnsW(h.get(), nullptr, 0, nullptr, 0, Ancho(nombre), SQLSMALLINT(nombre.size()),
                            nullptr, 0);
    if (!SQL_SUCCEEDED(rc)) {
        falloDe(h.diagnosticos(), tabla);
        return QStringList();
    }
    return nombresDeUnEsquema(cursorDe(std::move(h), tabla, nullptr), 3);
}

bool MotorOdbc::condicionClave(const FilasRecordset &filas, int fila, const QString &tabla,
                               QString *condicion, QVariantList *valores, FalloMotor *fallo)
{
    QStringList clave = claveDe(tabla);
    if (clave.isEmpty() && filas.indice(QStringLiteral("ID")) >= 0)
        clave << QStringLiteral("ID");
    if (clave.isEmpty()) {
        *fallo = FalloPropio(kNoActualizable,
                             QStringLiteral("La tabla %1 no tiene clave primaria ni columna ID: no se puede "
                                            "ubicar la fila para escribirla.")
                                 .arg(tabla));
        return false;
    }
    condicion->clear();
    for (const QString &k : std::as_const(clave)) {
        const int c = filas.indice(k);
        if (c < 0) {
            *fallo =
                FalloPropio(kFilaNoUbicada,
                            QStringLiteral("No se puede ubicar la fila de la tabla %1 para escribirla: la "
                                           "consulta no trae su clave %2.")
                                .arg(tabla, k));
            return false;
        }
        const QVariant v = filas.valor(fila, c);
        if (v.isNull()) {
            // A row added by this recordset: the server gave it its key, which the recordset has not read.
            *fallo =
                FalloPropio(kFilaNoUbicada,
                            QStringLiteral("No se puede ubicar la fila de la tabla %1 para escribirla: su "
                                           "clave %2 no está leída; vuelva a leer la fila.")
                                .arg(tabla, k));
            return false;
        }
        *condicion +=
            (condicion->isEmpty() ? QString() : QStringLiteral(" AND ")) + k + QStringLiteral(" = ?");
        valores->append(v);
    }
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
        texto = cambios.isEmpty() ? QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" DEFAULT VALUES")
                                  : QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas +
                                        QStringLiteral(") VALUES (") + marcas + u')';
    } else {
        // The row is found by its key alone: a long text, a float or a date with milliseconds does not
        // compare equal to what was read on SQL Server (or cannot be compared at all).
        QString asignaciones, condicion;
        for (const CambioCampo &c : cambios) {
            asignaciones += (asignaciones.isEmpty() ? QString() : QStringLiteral(",")) +
                            filas.campo(c.columna).Name + QStringLiteral(" = ?");
            valores.append(c.valor);
        }
        if (!condicionClave(filas, fila, tabla, &condicion, &valores, fallo))
            return false;
        texto = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones +
                QStringLiteral(" WHERE ") + condicion;
    }
    const std::optional<QString> sentencia = paraMotor(texto, Remitente::Programa, fallo);
    if (!sentencia)
        return false;
    long cambiadas = 0;
    bool contadas = false;
    if (!correrEntera(*sentencia, valores, &cambiadas, fallo, &contadas))
        return false;
    // No row only when the server said so.
    if (!alta && contadas && cambiadas == 0) {
        *fallo = FalloPropio(kFilaNoUbicada,
                             QStringLiteral("No se puede encontrar la fila de la tabla %1 para actualizarla: "
                                            "otra estación pudo haberla borrado.")
                                 .arg(tabla));
        return false;
    }
    for (const CambioCampo &c : cambios)
        filas.ponerVariante(fila, c.columna, c.valor);
    return true;
}

bool MotorOdbc::borrar(FilasRecordset &filas, int fila, const QString &sql, FalloMotor *fallo)
{
    const QString tabla = TablaDeSelect(sql);
    if (tabla.isEmpty()) {
        *fallo = FalloPropio(kNoActualizable, QStringLiteral("El conjunto de registros no es actualizable."));
        return false;
    }
    QString condicion;
    QVariantList valores;
    if (!condicionClave(filas, fila, tabla, &condicion, &valores, fallo))
        return false;
    const std::optional<QString> sentencia =
        paraMotor(QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE ") + condicion,
                  Remitente::Programa, fallo);
    if (!sentencia)
        return false;
    long borradas = 0;
    bool contadas = false;
    if (!correrEntera(*sentencia, valores, &borradas, fallo, &contadas))
        return false;
    if (contadas && borradas == 0) {
        *fallo = FalloPropio(
            kFilaNoUbicada, QStringLiteral("No se puede encontrar la fila de la tabla %1 para borrarla: otra "
                                           "estación pudo haberla borrado.")
                                .arg(tabla));
        return false;
    }
    return true;
}

QStringList MotorOdbc::camposDeTabla(const QString &tabla)
{
    const QString nombre = NombreDeTabla(tabla);
    switch (m_servidor) {
    case Servidor::SqlServer:
        return nombresDeUnEsquema(
            QStringLiteral("SELECT TABLE_SCHEMA, COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS "
                           "WHERE UPPER(TABLE_NAME) = ? ORDER BY TABLE_SCHEMA, "
                           "ORDINAL_POSITION"),
            nombre.toUpper());
    case Servidor::Sqlite:
        return nombresDeUnEsquema(
            QStringLiteral("SELECT 'main', name FROM pragma_table_info(?) ORDER BY cid"), nombre);
    case Servidor::Oracle:
        break;
    }
    return catalogoDelDriver(tabla, false);
}

std::optional<QVector<ColumnaCatalogo>> MotorOdbc::catalogo(const QStringList &objetos, FalloMotor *fallo)
{
    // One query, whatever the size of the database: a server answers it in one round trip. The names
    // asked for go as bound values, compared upper-cased whatever the database's collation.
    QString sql;
    QString nombre;
    switch (m_servidor) {
    case Servidor::SqlServer:
        sql = QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE 1 = 1");
        nombre = QStringLiteral("TABLE_NAME");
        break;
    case Servidor::Sqlite:
        sql =
            QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                           "WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        nombre = QStringLiteral("m.name");
        break;
    case Servidor::Oracle:
        *fallo = FalloPropio(kErrorProveedor, QStringLiteral("El catálogo de una base Oracle no se lee."));
        return std::nullopt;
    }
    if (!objetos.isEmpty()) {
        QStringList marcas;
        marcas.fill(QStringLiteral("?"), objetos.size());
        sql += QStringLiteral(" AND UPPER(") + nombre + QStringLiteral(") IN (") + marcas.join(u',') + u')';
    }
    const std::unique_ptr<CursorMotor> cursor =
        abrir(sql, QVariantList(objetos.cbegin(), objetos.cend()), fallo);
    if (!cursor)
        return std::nullopt;
    QVector<ColumnaCatalogo> leidas;
    FalloMotor propio;
    while (cursor->siguiente(&propio))
        leidas.append({cursor->variante(0).toString(), cursor->variante(1).toString()});
    if (propio.numero != 0) {
        *fallo = propio;
        return std::nullopt;
    }
    return leidas;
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
