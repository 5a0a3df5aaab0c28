#include "LecturaOdbc.h"

#include <QDateTime>
#include <QRegularExpression>
#include <climits>
#include <iterator>

// After Qt's headers: the ODBC headers define names of their own (BOOL, CHAR...).
#include <sql.h>
#include <sqlext.h>

namespace
{

using Lectura = CursorOdbc::Lectura;

// How a column of an SQL type is read, and the value type the program gets from it (as the suite's
// callers have always read them: whole numbers as int, BIGINT as qlonglong, decimals and MONEY as
// double, dates as QDate or QDateTime).
struct Forma {
    Lectura lectura;
    QMetaType tipo;
};

Forma FormaDe(SQLSMALLINT tipoSql)
{
    switch (tipoSql) {
    case SQL_BIT:
        return {Lectura::Logico, QMetaType::fromType<bool>()};
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
        return {Lectura::Entero, QMetaType::fromType<int>()};
    case SQL_BIGINT:
        return {Lectura::EnteroLargo, QMetaType::fromType<qlonglong>()};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return {Lectura::Real, QMetaType::fromType<double>()};
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return {Lectura::Fecha, QMetaType::fromType<QDate>()};
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return {Lectura::Hora, QMetaType::fromType<QTime>()};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return {Lectura::FechaHora, QMetaType::fromType<QDateTime>()};
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return {Lectura::Binario, QMetaType::fromType<QByteArray>()};
    default:
        // Texts of every width, GUIDs, and what a driver names in types of its own: read as text.
        return {Lectura::Texto, QMetaType::fromType<QString>()};
    }
}

} // namespace

CursorOdbc::CursorOdbc(Odbc::Manejo sentencia, std::unique_ptr<ValoresOdbc::Vinculos> vinculos, bool sqlite,
                       Fallo fallo, std::shared_ptr<RegistroCursores> registro)
    : CursorMotor(std::move(registro)), m_manejo(std::move(sentencia)), m_h(m_manejo.get()),
      m_vinculos(std::move(vinculos)), m_sqlite(sqlite), m_fallo(std::move(fallo))
{
    describir();
}

CursorOdbc::CursorOdbc(void *sentencia, bool sqlite, Fallo fallo, std::shared_ptr<RegistroCursores> registro)
    : CursorMotor(std::move(registro)), m_manejo(nullptr, {Odbc::Clase::Sentencia}), m_h(sentencia),
      m_sqlite(sqlite), m_unResultado(true), m_fallo(std::move(fallo))
{
    describir();
}

CursorOdbc::~CursorOdbc()
{
    soltar();
}

void CursorOdbc::describir()
{
    SQLSMALLINT columnas = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_h, &columnas)) || columnas <= 0) {
        // A statement without rows (a write read as a query) ends here.
        soltar();
        return;
    }
    m_columnas.resize(columnas);
    m_lecturas.resize(columnas);
    m_fila.resize(columnas);
    for (SQLSMALLINT c = 0; c < columnas; ++c) {
        SQLWCHAR nombre[256] = {};
        SQLSMALLINT largoNombre = 0, tipoSql = 0, decimales = 0, nulos = 0;
        SQLULEN tamano = 0;
        SQLDescribeColW(m_h, SQLUSMALLINT(c + 1), nombre, SQLSMALLINT(std::size(nombre)), &largoNombre,
                        &tipoSql, &tamano, &decimales, &nulos);
        const Forma forma = FormaDe(tipoSql);
        ColumnaMotor &col = m_columnas[c];
        const TipoDeclarado t = TipoDeQt(forma.tipo);
        col.info.Name = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(nombre),
            qBound(qsizetype(0), qsizetype(largoNombre), qsizetype(std::size(nombre)) - 1));
        col.info.Type = t.tipo;
        col.info.DefinedSize = long(qMin<SQLULEN>(tamano, SQLULEN(LONG_MAX)));
        col.clase = t.clase;
        m_lecturas[c] = forma.lectura;
        if (m_sqlite) {
            // The SQLite driver describes SQLite's declared types poorly: a MONEY or IMAGE column as
            // text, an expression by its first row's value (a sum whose first row is 0 would read
            // 2366523.25 as 2366523 further down). Those values are read as SQLite keeps them and
            // typed by the declaration, each expression by its own value, as the embedded engine
            // reads them.
            const TipoDeclarado declarado = atributo(c, SQL_DESC_BASE_TABLE_NAME).isEmpty()
                                                ? TipoDeclarado()
                                                : TipoDeDeclaracion(atributo(c, SQL_DESC_TYPE_NAME).toUtf8());
            if (declarado.clase == Clase::Auto || declarado.clase != t.clase) {
                m_lecturas[c] = declarado.clase == Clase::Binario ? Lectura::Binario : Lectura::SuTexto;
                col.info.Type = declarado.tipo;
                col.info.DefinedSize = declarado.largo;
                col.clase = declarado.clase;
            }
        }
    }
}

QString CursorOdbc::atributo(int c, unsigned short atributo) const
{
    SQLWCHAR texto[256] = {};
    SQLSMALLINT largo = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(m_h, SQLUSMALLINT(c + 1), atributo, texto, SQLSMALLINT(sizeof texto),
                                        &largo, nullptr)))
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(texto),
                              qMin(qsizetype(largo) / qsizetype(sizeof(SQLWCHAR)), qsizetype(255)));
}

bool CursorOdbc::siguiente(FalloMotor *fallo)
{
    if (!m_h)
        return false;
    const SQLRETURN rc = SQLFetch(m_h);
    if (rc == SQL_NO_DATA && m_unResultado) {
        // The next result is the caller's.
        m_h = nullptr;
        return false;
    }
    if (rc == SQL_NO_DATA) {
        // What follows the rows (the statement's end) is read before the statement goes, so that the
        // connection is free for the next one without a cancel. A later statement of the request that
        // failed there makes the read fail: its rows are not the whole of what was asked.
        SQLRETURN mas = SQL_SUCCESS;
        while (SQL_SUCCEEDED(mas))
            mas = SQLMoreResults(m_h);
        if (mas != SQL_NO_DATA && fallo)
            *fallo = m_fallo(Odbc::Diagnosticos(Odbc::Clase::Sentencia, m_h));
        soltar();
        return false;
    }
    FalloMotor propio;
    bool ok = SQL_SUCCEEDED(rc);
    if (!ok)
        propio = m_fallo(Odbc::Diagnosticos(Odbc::Clase::Sentencia, m_h));
    for (int c = 0; ok && c < m_fila.size(); ++c)
        ok = leer(c, &m_fila[c], &propio);
    if (ok)
        return true;
    if (fallo)
        *fallo = propio;
    soltar();
    return false;
}

TipoCelda CursorOdbc::tipo(int c) const
{
    const QVariant &v = m_fila[c];
    return !v.isValid() || v.isNull() ? TipoCelda::Nulo : TipoCelda::Variante;
}

void CursorOdbc::soltar()
{
    m_h = nullptr;
    m_manejo.reset();
    m_vinculos.reset();
}

bool CursorOdbc::leer(int c, QVariant *v, FalloMotor *fallo)
{
    const SQLUSMALLINT columna = SQLUSMALLINT(c + 1);
    SQLLEN indicador = 0;
    SQLRETURN rc = SQL_SUCCESS;
    const auto fijo = [&](SQLSMALLINT tipoC, auto *destino) {
        rc = SQLGetData(m_h, columna, tipoC, destino, sizeof *destino, &indicador);
        return SQL_SUCCEEDED(rc) && indicador != SQL_NULL_DATA;
    };
    switch (m_lecturas[c]) {
    case Lectura::Texto:
        return leerPartes(c, true, v, fallo);
    case Lectura::Binario:
    case Lectura::SuTexto:
        return leerPartes(c, false, v, fallo);
    case Lectura::Entero:
    case Lectura::EnteroLargo: {
        SQLBIGINT n = 0;
        const bool hay = fijo(SQL_C_SBIGINT, &n);
        *v = !hay                                                               ? QVariant()
             : m_lecturas[c] == Lectura::Entero && n >= INT_MIN && n <= INT_MAX ? QVariant(int(n))
                                                                                : QVariant(qlonglong(n));
        break;
    }
    case Lectura::Real: {
        SQLDOUBLE d = 0;
        *v = fijo(SQL_C_DOUBLE, &d) ? QVariant(double(d)) : QVariant();
        break;
    }
    case Lectura::Logico: {
        SQLCHAR b = 0;
        *v = fijo(SQL_C_BIT, &b) ? QVariant(b != 0) : QVariant();
        break;
    }
    case Lectura::Fecha: {
        SQL_DATE_STRUCT f{};
        *v = fijo(SQL_C_TYPE_DATE, &f) ? QVariant(QDate(f.year, f.month, f.day)) : QVariant();
        break;
    }
    case Lectura::Hora: {
        SQL_TIME_STRUCT h{};
        *v = fijo(SQL_C_TYPE_TIME, &h) ? QVariant(QTime(h.hour, h.minute, h.second)) : QVariant();
        break;
    }
    case Lectura::FechaHora: {
        SQL_TIMESTAMP_STRUCT m{};
        if (!fijo(SQL_C_TYPE_TIMESTAMP, &m)) {
            *v = QVariant();
            break;
        }
        const QDateTime dt(QDate(m.year, m.month, m.day),
                           QTime(m.hour, m.minute, m.second, int(m.fraction / 1000000u)));
        // A day without time reads as a date on every target.
        *v = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        break;
    }
    }
    if (SQL_SUCCEEDED(rc))
        return true;
    *fallo = m_fallo(Odbc::Diagnosticos(Odbc::Clase::Sentencia, m_h));
    return false;
}

bool CursorOdbc::leerPartes(int c, bool ancho, QVariant *v, FalloMotor *fallo)
{
    const bool binario = m_lecturas[c] == Lectura::Binario;
    const SQLSMALLINT tipoC = ancho ? SQL_C_WCHAR : binario ? SQL_C_BINARY : SQL_C_CHAR;
    // A text piece ends with its terminating zero, which is not data.
    const qsizetype cero = binario ? 0 : ancho ? 2 : 1;
    QByteArray datos;
    alignas(char16_t) char parte[8192];
    for (;;) {
        SQLLEN indicador = 0;
        const SQLRETURN rc = SQLGetData(m_h, SQLUSMALLINT(c + 1), tipoC, parte, sizeof parte, &indicador);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            *fallo = m_fallo(Odbc::Diagnosticos(Odbc::Clase::Sentencia, m_h));
            return false;
        }
        if (indicador == SQL_NULL_DATA) {
            *v = QVariant();
            return true;
        }
        const qsizetype cabe = qsizetype(sizeof parte) - cero;
        qsizetype n = indicador == SQL_NO_TOTAL || indicador > cabe ? cabe : qsizetype(indicador);
        if (cero == 2) {
            // The driver may end a piece early rather than split a character: the piece ends at its zero.
            const auto *w = reinterpret_cast<const char16_t *>(parte);
            if (w[n / 2] != 0)
                n = qsizetype(std::char_traits<char16_t>::length(w)) * 2;
        } else if (cero == 1 && parte[n] != 0) {
            n = qsizetype(qstrnlen(parte, sizeof parte));
        }
        datos.append(parte, n);
        if (rc == SQL_SUCCESS)
            break;
    }
    if (binario)
        *v = QVariant(datos);
    else if (ancho)
        *v = QString::fromUtf16(reinterpret_cast<const char16_t *>(datos.constData()), datos.size() / 2);
    else
        *v = valorPorSuTexto(c, datos);
    return true;
}

QVariant CursorOdbc::valorPorSuTexto(int c, const QByteArray &datos) const
{
    // SQLite's text of a whole number, a decimal number or a text, typed by the column's class.
    const Clase clase = m_columnas[c].clase;
    static const QRegularExpression entero(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    static const QRegularExpression real(QStringLiteral("^-?(0|[1-9][0-9]*)\\.[0-9]+(e[+-][0-9]+)?$"));
    const QString texto = QString::fromUtf8(datos);
    bool ok = false;
    if (entero.match(texto).hasMatch()) {
        const qlonglong n = texto.toLongLong(&ok);
        if (ok)
            return ValorEntero(n, clase);
    } else if (real.match(texto).hasMatch()) {
        const double d = texto.toDouble(&ok);
        if (ok)
            return ValorReal(d, clase);
    }
    return ValorTexto(datos.constData(), datos.size(), clase);
}
