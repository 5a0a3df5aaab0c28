#include "LecturaOdbc.h"

#include "FilasRecordset.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <iterator>

// After Qt's headers: the ODBC headers define names of their own (BOOL, CHAR...).
#include <sql.h>
#include <sqlext.h>

namespace
{

static_assert(std::is_same_v<SQLLEN, long> && std::is_same_v<SQLULEN, unsigned long>,
              "the indicators are unixODBC's 64-bit SQLLEN");

using Lectura = CursorOdbc::Lectura;

// SQL Server's TIME as FreeTDS and Microsoft's drivers describe it.
constexpr SQLSMALLINT kSqlSsTime2 = -154;

// A text or binary column of more than this is read in pieces, not bound: (MAX), TEXT, IMAGE.
constexpr SQLULEN kCaracteresLigados = 4000;
constexpr SQLULEN kBytesLigados = 8000;
// The bytes a block of bound rows may take.
constexpr size_t kBytesPorBloque = size_t(256) << 10;

// How a column of an SQL type is read, and the value type the program gets from it (as the suite's
// callers have always read them: whole numbers as int or qlonglong, decimals and MONEY as double,
// dates as QDate or QDateTime, a time as QTime).
struct Forma {
    Lectura lectura;
    QMetaType tipo;
};

// Each SQL type read in a form of its own; every other type (texts of every width, GUIDs, and what a
// driver names in types of its own) is read as text.
struct FormaDeTipo {
    SQLSMALLINT tipoSql;
    Lectura lectura;
    QMetaType tipo;
};

const FormaDeTipo kFormas[] = {
    {SQL_BIT, Lectura::Logico, QMetaType::fromType<bool>()},
    {SQL_TINYINT, Lectura::Entero, QMetaType::fromType<int>()},
    {SQL_SMALLINT, Lectura::Entero, QMetaType::fromType<int>()},
    {SQL_INTEGER, Lectura::Entero, QMetaType::fromType<int>()},
    {SQL_BIGINT, Lectura::Entero, QMetaType::fromType<qlonglong>()},
    {SQL_DECIMAL, Lectura::Decimal, QMetaType::fromType<double>()},
    {SQL_NUMERIC, Lectura::Decimal, QMetaType::fromType<double>()},
    {SQL_REAL, Lectura::Real, QMetaType::fromType<double>()},
    {SQL_FLOAT, Lectura::Real, QMetaType::fromType<double>()},
    {SQL_DOUBLE, Lectura::Real, QMetaType::fromType<double>()},
    {SQL_TYPE_DATE, Lectura::Fecha, QMetaType::fromType<QDate>()},
    {SQL_DATE, Lectura::Fecha, QMetaType::fromType<QDate>()},
    {SQL_TYPE_TIME, Lectura::Hora, QMetaType::fromType<QTime>()},
    {SQL_TIME, Lectura::Hora, QMetaType::fromType<QTime>()},
    {kSqlSsTime2, Lectura::Hora, QMetaType::fromType<QTime>()},
    {SQL_TYPE_TIMESTAMP, Lectura::FechaHora, QMetaType::fromType<QDateTime>()},
    {SQL_TIMESTAMP, Lectura::FechaHora, QMetaType::fromType<QDateTime>()},
    {SQL_BINARY, Lectura::Binario, QMetaType::fromType<QByteArray>()},
    {SQL_VARBINARY, Lectura::Binario, QMetaType::fromType<QByteArray>()},
    {SQL_LONGVARBINARY, Lectura::Binario, QMetaType::fromType<QByteArray>()},
};

Forma FormaDe(SQLSMALLINT tipoSql)
{
    for (const FormaDeTipo &f : kFormas)
        if (f.tipoSql == tipoSql)
            return {f.lectura, f.tipo};
    return {Lectura::Texto, QMetaType::fromType<QString>()};
}

// The C type a form of a fixed size is asked in, and the bytes a value takes: a fixed-size C type lies
// in a bound array at the stride of its own size, whatever the buffer. A decimal's or a time's text
// takes 64 (precision 38, its sign, point and zero; a time's seven decimals).
struct FormaC {
    Lectura lectura;
    SQLSMALLINT tipoC;
    size_t ancho;
};

constexpr FormaC kFormasC[] = {
    {Lectura::Entero, SQL_C_SBIGINT, sizeof(SQLBIGINT)},
    {Lectura::Real, SQL_C_DOUBLE, sizeof(SQLDOUBLE)},
    {Lectura::Logico, SQL_C_BIT, sizeof(SQLCHAR)},
    {Lectura::Fecha, SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)},
    {Lectura::FechaHora, SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)},
    {Lectura::Decimal, SQL_C_CHAR, 64},
    {Lectura::Hora, SQL_C_CHAR, 64},
};

const FormaC *FormaCDe(Lectura lectura)
{
    for (const FormaC &f : kFormasC)
        if (f.lectura == lectura)
            return &f;
    return nullptr;
}

// A number's text to the nearest double ("-450359962737.0347", ".5", "1.5e+05"); none when it is not
// one whole.
std::optional<double> NumeroDeTexto(const char *p, qsizetype n)
{
    if (n > 0 && *p == '+')
        ++p, --n;
    double d = 0;
    const auto r = std::from_chars(p, p + n, d);
    if (n == 0 || r.ec != std::errc() || r.ptr != p + n)
        return std::nullopt;
    return d;
}

// What SQLite's text of a value is: a whole number ("-12", never "012"), a decimal number ("3.25",
// "1.0e+15"), or a text.
enum class FormaTexto { Entero, Real, Texto };
FormaTexto FormaDeTexto(const char *p, qsizetype n)
{
    qsizetype i = 0;
    if (i < n && p[i] == '-')
        ++i;
    const qsizetype inicio = i;
    while (i < n && p[i] >= '0' && p[i] <= '9')
        ++i;
    const qsizetype digitos = i - inicio;
    if (digitos == 0 || (digitos > 1 && p[inicio] == '0'))
        return FormaTexto::Texto;
    if (i == n)
        return FormaTexto::Entero;
    if (p[i] != '.')
        return FormaTexto::Texto;
    const qsizetype decimales = ++i;
    while (i < n && p[i] >= '0' && p[i] <= '9')
        ++i;
    if (i == decimales)
        return FormaTexto::Texto;
    if (i < n) {
        if (p[i] != 'e' || i + 2 >= n || (p[i + 1] != '+' && p[i + 1] != '-'))
            return FormaTexto::Texto;
        i += 2;
        const qsizetype exponente = i;
        while (i < n && p[i] >= '0' && p[i] <= '9')
            ++i;
        if (i == exponente || i != n)
            return FormaTexto::Texto;
    }
    return FormaTexto::Real;
}

// "hh:mm:ss" with up to seven decimals of a second, as drivers write a TIME.
QTime HoraDeTexto(const char *p, qsizetype n)
{
    const auto dos = [p](int i) { return (p[i] - '0') * 10 + (p[i + 1] - '0'); };
    if (n < 8 || p[2] != ':' || p[5] != ':')
        return QTime();
    int ms = 0;
    if (n > 9 && p[8] == '.') {
        int escala = 100;
        for (qsizetype i = 9; i < n && i < 12; ++i, escala /= 10)
            ms += (p[i] - '0') * escala;
    }
    return QTime(dos(0), dos(3), dos(6), ms);
}

void Digitos(char *p, int v, int n)
{
    for (int i = n - 1; i >= 0; --i, v /= 10)
        p[i] = char('0' + v % 10);
}

// A date's ISO text, as our files keep it ('yyyy-mm-dd', with ' hh:mm:ss' when it has a time).
qsizetype TextoIso(char *p, int anio, int mes, int dia, int h, int m, int s, bool conHora)
{
    Digitos(p, anio, 4);
    p[4] = '-';
    Digitos(p + 5, mes, 2);
    p[7] = '-';
    Digitos(p + 8, dia, 2);
    if (!conHora)
        return 10;
    p[10] = ' ';
    Digitos(p + 11, h, 2);
    p[13] = ':';
    Digitos(p + 14, m, 2);
    p[16] = ':';
    Digitos(p + 17, s, 2);
    return 19;
}

} // namespace

CursorOdbc::CursorOdbc(Odbc::Sentencia sentencia, const ModoLecturaOdbc &modo, Fallo fallo,
                       std::shared_ptr<RegistroCursores> registro)
    : CursorMotor(std::move(registro)), m_manejo(std::move(sentencia)), m_h(m_manejo.get()), m_modo(modo),
      m_fallo(std::move(fallo))
{
    describir();
    if (m_h)
        ligar();
}

CursorOdbc::CursorOdbc(void *sentencia, const ModoLecturaOdbc &modo, Fallo fallo,
                       std::shared_ptr<RegistroCursores> registro)
    : CursorMotor(std::move(registro)), m_h(sentencia), m_modo(modo), m_unResultado(true),
      m_fallo(std::move(fallo))
{
    describir();
    if (m_h)
        ligar();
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
    m_lecturas.resize(size_t(columnas));
    m_celdas.resize(size_t(columnas));
    m_largos.resize(size_t(columnas));
    m_variantes.resize(size_t(columnas));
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
        Columna &lectura = m_lecturas[size_t(c)];
        lectura.lectura = forma.lectura;
        if (m_modo.sqlite) {
            // The SQLite driver describes SQLite's declared types poorly: a MONEY or IMAGE column as
            // text, an expression by its first row's value (a sum whose first row is 0 would read
            // 2366523.25 as 2366523 further down). Those values are read as SQLite keeps them and
            // typed by the declaration, each expression by its own value, as the embedded engine
            // reads them.
            const TipoDeclarado declarado = atributo(c, SQL_DESC_BASE_TABLE_NAME).isEmpty()
                                                ? TipoDeclarado()
                                                : TipoDeDeclaracion(atributo(c, SQL_DESC_TYPE_NAME).toUtf8());
            if (declarado.clase == Clase::Auto || declarado.clase != t.clase) {
                lectura.lectura = declarado.clase == Clase::Binario ? Lectura::Binario : Lectura::SuTexto;
                col.info.Type = declarado.tipo;
                col.info.DefinedSize = declarado.largo;
                col.clase = declarado.clase;
            }
        }
        // The C type each value is asked in, and the bytes it may take: texts and binaries by the
        // column's size.
        if (const FormaC *fija = FormaCDe(lectura.lectura)) {
            lectura.tipoC = fija->tipoC;
            lectura.ancho = fija->ancho;
        } else if (lectura.lectura == Lectura::Binario) {
            lectura.tipoC = SQL_C_BINARY;
            lectura.largo = tamano == 0 || tamano > kBytesLigados;
            lectura.ancho = (qMax<SQLULEN>(tamano, 1) + 7) / 8 * 8;
        } else {
            const bool ancho = !m_modo.utf8 && lectura.lectura == Lectura::Texto;
            lectura.tipoC = ancho ? SQL_C_WCHAR : SQL_C_CHAR;
            lectura.largo = tamano == 0 || tamano > kCaracteresLigados;
            // Up to three bytes of UTF-8 a character of the column (two for a wide one), and the zero.
            const SQLULEN bytes = ancho ? (tamano + 1) * 2 : tamano * 3 + 1;
            lectura.ancho = (qMax<SQLULEN>(bytes, 32) + 7) / 8 * 8;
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

void CursorOdbc::ligar()
{
    // A long column is read in pieces, value by value: no column is bound then, as a driver need not
    // let SQLGetData read a column before a bound one.
    m_ligadas =
        std::none_of(m_lecturas.cbegin(), m_lecturas.cend(), [](const Columna &c) { return c.largo; });
    size_t porFila = 0;
    for (const Columna &c : m_lecturas)
        porFila += c.ancho;
    m_filasPorBloque = m_ligadas ? int(std::clamp<size_t>(kBytesPorBloque / qMax<size_t>(porFila, 1), 1,
                                                          size_t(qMax(1, m_modo.filasPorBloque))))
                                 : 1;
    const size_t filas = size_t(m_filasPorBloque);
    size_t desde = 0;
    for (Columna &c : m_lecturas) {
        c.desde = desde;
        // Each column's values begin aligned for any C type.
        desde += (c.ancho * filas + 15) / 16 * 16;
    }
    m_buffer.assign(desde, '\0');
    m_indicadores.assign(m_lecturas.size() * filas, 0);
    if (!m_ligadas)
        return;
    if (m_filasPorBloque > 1) {
        m_estados.assign(filas, 0);
        SQLSetStmtAttr(m_h, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)),
                       SQL_IS_UINTEGER);
        SQLSetStmtAttr(m_h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(filas)),
                       SQL_IS_UINTEGER);
        SQLSetStmtAttr(m_h, SQL_ATTR_ROW_STATUS_PTR, m_estados.data(), SQL_IS_POINTER);
        SQLSetStmtAttr(m_h, SQL_ATTR_ROWS_FETCHED_PTR, &m_enBloque, SQL_IS_POINTER);
    }
    for (size_t c = 0; c < m_lecturas.size(); ++c) {
        const Columna &col = m_lecturas[c];
        SQLBindCol(m_h, SQLUSMALLINT(c + 1), col.tipoC, m_buffer.data() + col.desde, SQLLEN(col.ancho),
                   &m_indicadores[c * filas]);
    }
}

FalloMotor CursorOdbc::falloDelDriver() const
{
    return m_fallo(Odbc::DiagnosticosDeSentencia(m_h));
}

bool CursorOdbc::siguiente(FalloMotor *fallo)
{
    if (!m_h)
        return false;
    FalloMotor propio;
    if (m_ligadas && m_filasPorBloque > 1 && m_filaBloque + 1 < m_enBloque) {
        ++m_filaBloque;
        if (decodificar(&propio))
            return true;
    } else {
        const SQLRETURN rc = SQLFetch(m_h);
        if (rc == SQL_NO_DATA && m_unResultado) {
            // The next result is the caller's.
            soltar();
            return false;
        }
        if (rc == SQL_NO_DATA) {
            // What follows the rows (the statement's end) is read before the statement goes, so that the
            // connection is free for the next one without a cancel. A later statement of the request
            // that failed there makes the read fail: its rows are not the whole of what was asked.
            SQLRETURN mas = SQL_SUCCESS;
            while (SQL_SUCCEEDED(mas))
                mas = SQLMoreResults(m_h);
            if (mas != SQL_NO_DATA && fallo)
                *fallo = falloDelDriver();
            soltar();
            return false;
        }
        m_filaBloque = 0;
        if (m_filasPorBloque <= 1)
            m_enBloque = 1;
        if (!SQL_SUCCEEDED(rc))
            propio = falloDelDriver();
        else if (decodificar(&propio))
            return true;
    }
    if (fallo)
        *fallo = propio;
    soltar();
    return false;
}

bool CursorOdbc::decodificar(FalloMotor *fallo)
{
    const size_t fila = m_filaBloque;
    const size_t filas = size_t(m_filasPorBloque);
    if (m_filasPorBloque > 1 && (m_estados[fila] == SQL_ROW_ERROR || m_enBloque == 0)) {
        *fallo = falloDelDriver();
        if (fallo->descripcion.isEmpty())
            fallo->descripcion = QStringLiteral("El controlador ODBC no pudo leer una fila del resultado.");
        return false;
    }
    for (size_t c = 0; c < m_lecturas.size(); ++c) {
        const Columna &col = m_lecturas[c];
        char *dato = m_buffer.data() + col.desde + col.ancho * fila;
        SQLLEN indicador = 0;
        if (m_ligadas) {
            indicador = m_indicadores[c * filas + fila];
        } else if (col.largo || col.lectura == Lectura::Texto || col.lectura == Lectura::SuTexto ||
                   col.lectura == Lectura::Binario) {
            // Read whole in its pieces.
            if (!leerPartes(int(c), fallo))
                return false;
            continue;
        } else {
            const SQLRETURN rc =
                SQLGetData(m_h, SQLUSMALLINT(c + 1), col.tipoC, dato, SQLLEN(col.ancho), &indicador);
            if (!SQL_SUCCEEDED(rc)) {
                *fallo = falloDelDriver();
                return false;
            }
        }
        if (!decodificarCelda(int(c), dato, indicador, fallo))
            return false;
    }
    return true;
}

bool CursorOdbc::decodificarCelda(int c, const char *dato, long indicador, FalloMotor *fallo)
{
    const Columna &col = m_lecturas[size_t(c)];
    Celda &celda = m_celdas[size_t(c)];
    if (indicador == SQL_NULL_DATA) {
        celda.tipo = TipoCelda::Nulo;
        return true;
    }
    switch (col.lectura) {
    case Lectura::Entero: {
        SQLBIGINT n;
        std::memcpy(&n, dato, sizeof n);
        celda.tipo = TipoCelda::Entero;
        celda.entero = n;
        return true;
    }
    case Lectura::Logico:
        celda.tipo = TipoCelda::Entero;
        celda.entero = *reinterpret_cast<const SQLCHAR *>(dato) != 0 ? 1 : 0;
        return true;
    case Lectura::Real: {
        SQLDOUBLE d;
        std::memcpy(&d, dato, sizeof d);
        celda.tipo = TipoCelda::Real;
        celda.real = d;
        return true;
    }
    case Lectura::Fecha: {
        SQL_DATE_STRUCT f;
        std::memcpy(&f, dato, sizeof f);
        celda.tipo = TipoCelda::Texto;
        celda.bytes = QByteArrayView(celda.iso, TextoIso(celda.iso, f.year, f.month, f.day, 0, 0, 0, false));
        return true;
    }
    case Lectura::FechaHora: {
        SQL_TIMESTAMP_STRUCT m;
        std::memcpy(&m, dato, sizeof m);
        const int ms = int(m.fraction / 1000000u);
        if (ms != 0) {
            celdaVariante(c, QDateTime(QDate(m.year, m.month, m.day), QTime(m.hour, m.minute, m.second, ms)));
            return true;
        }
        // A day without time reads as a date on every target, as its short text does.
        const bool conHora = m.hour != 0 || m.minute != 0 || m.second != 0;
        celda.tipo = TipoCelda::Texto;
        celda.bytes = QByteArrayView(
            celda.iso, TextoIso(celda.iso, m.year, m.month, m.day, m.hour, m.minute, m.second, conHora));
        return true;
    }
    default:
        break;
    }
    // Texts and binaries: the value's bytes, within the buffer.
    const bool binario = col.lectura == Lectura::Binario;
    const bool ancho = col.tipoC == SQL_C_WCHAR;
    const qsizetype cero = binario ? 0 : ancho ? 2 : 1;
    const qsizetype cabe = qsizetype(col.ancho) - cero;
    if (indicador == SQL_NO_TOTAL || indicador > cabe) {
        // Longer than the column declares: read again whole where the driver allows it.
        if (m_ligadas && m_filasPorBloque == 1 && m_modo.releeLigadas)
            return leerPartes(c, fallo);
        fallo->numero = ErroresNativos::kErrorProveedor;
        fallo->descripcion = QStringLiteral("El controlador ODBC entregó en la columna %1 un valor más largo "
                                            "que el que declara (%2).")
                                 .arg(m_columnas[c].info.Name)
                                 .arg(m_columnas[c].info.DefinedSize);
        return false;
    }
    qsizetype n = qsizetype(indicador);
    if (ancho) {
        const auto *w = reinterpret_cast<const char16_t *>(dato);
        if (w[n / 2] != 0)
            n = qsizetype(std::char_traits<char16_t>::length(w)) * 2;
        QByteArray &utf8 = m_largos[size_t(c)];
        utf8 = QString::fromUtf16(w, n / 2).toUtf8();
        celdaDeTexto(c, utf8.constData(), utf8.size());
        return true;
    }
    if (cero == 1 && dato[n] != 0)
        n = qsizetype(qstrnlen(dato, size_t(cabe)));
    if (binario) {
        celda.tipo = TipoCelda::Binario;
        celda.bytes = QByteArrayView(dato, n);
        return true;
    }
    celdaDeTexto(c, dato, n);
    return true;
}

void CursorOdbc::celdaDeTexto(int c, const char *p, qsizetype n)
{
    Celda &celda = m_celdas[size_t(c)];
    switch (m_lecturas[size_t(c)].lectura) {
    case Lectura::SuTexto:
        celdaPorSuTexto(c, p, n);
        return;
    case Lectura::Decimal:
        if (const auto d = NumeroDeTexto(p, n)) {
            celda.tipo = TipoCelda::Real;
            celda.real = *d;
            return;
        }
        break;
    case Lectura::Hora: {
        const QTime h = HoraDeTexto(p, n);
        if (h.isValid()) {
            celdaVariante(c, h);
            return;
        }
        break;
    }
    case Lectura::Binario:
        celda.tipo = TipoCelda::Binario;
        celda.bytes = QByteArrayView(p, n);
        return;
    default:
        break;
    }
    celda.tipo = TipoCelda::Texto;
    celda.bytes = QByteArrayView(p, n);
}

void CursorOdbc::celdaPorSuTexto(int c, const char *p, qsizetype n)
{
    // SQLite's text of a whole number, a decimal number or a text, typed by the column's class.
    Celda &celda = m_celdas[size_t(c)];
    switch (FormaDeTexto(p, n)) {
    case FormaTexto::Entero: {
        qint64 v = 0;
        const auto r = std::from_chars(p, p + n, v);
        if (r.ec == std::errc() && r.ptr == p + n) {
            celda.tipo = TipoCelda::Entero;
            celda.entero = v;
            return;
        }
        break;
    }
    case FormaTexto::Real:
        if (const auto d = NumeroDeTexto(p, n)) {
            celda.tipo = TipoCelda::Real;
            celda.real = *d;
            return;
        }
        break;
    case FormaTexto::Texto:
        break;
    }
    celda.tipo = TipoCelda::Texto;
    celda.bytes = QByteArrayView(p, n);
}

void CursorOdbc::celdaVariante(int c, QVariant v)
{
    m_variantes[size_t(c)] = std::move(v);
    m_celdas[size_t(c)].tipo = TipoCelda::Variante;
}

bool CursorOdbc::leerPartes(int c, FalloMotor *fallo)
{
    const Columna &col = m_lecturas[size_t(c)];
    const bool binario = col.lectura == Lectura::Binario;
    const bool ancho = col.tipoC == SQL_C_WCHAR;
    // A text piece ends with its terminating zero, which is not data.
    const qsizetype cero = binario ? 0 : ancho ? 2 : 1;
    QByteArray &datos = m_largos[size_t(c)];
    datos.resize(0);
    alignas(char16_t) char parte[8192];
    for (;;) {
        SQLLEN indicador = 0;
        const SQLRETURN rc = SQLGetData(m_h, SQLUSMALLINT(c + 1), col.tipoC, parte, sizeof parte, &indicador);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            *fallo = falloDelDriver();
            return false;
        }
        if (indicador == SQL_NULL_DATA) {
            m_celdas[size_t(c)].tipo = TipoCelda::Nulo;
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
    if (ancho)
        datos = QString::fromUtf16(reinterpret_cast<const char16_t *>(datos.constData()), datos.size() / 2)
                    .toUtf8();
    celdaDeTexto(c, datos.constData(), datos.size());
    return true;
}

QVariant CursorOdbc::variante(int c) const
{
    if (m_celdas[size_t(c)].tipo == TipoCelda::Variante)
        return m_variantes[size_t(c)];
    return valor(c);
}

void CursorOdbc::volcarFila(FilasRecordset &filas) const
{
    FilasRecordset::FilaNueva fila = filas.nuevaFila();
    for (size_t c = 0; c < m_celdas.size(); ++c) {
        const Celda &celda = m_celdas[c];
        switch (celda.tipo) {
        case TipoCelda::Entero:
            fila.entero(int(c), celda.entero);
            break;
        case TipoCelda::Real:
            fila.real(int(c), celda.real);
            break;
        case TipoCelda::Texto:
        case TipoCelda::Binario:
            fila.bytes(int(c), celda.tipo, celda.bytes);
            break;
        case TipoCelda::Variante:
            fila.variante(int(c), m_variantes[c]);
            break;
        case TipoCelda::Nulo:
            break; // a new row's values start as NULL
        }
    }
}

void CursorOdbc::soltar()
{
    // The statement goes before the buffers it was bound to; a statement that stays its caller's is
    // unbound from them, and fetches one row at a time again.
    if (m_unResultado && m_h) {
        SQLFreeStmt(m_h, SQL_UNBIND);
        SQLSetStmtAttr(m_h, SQL_ATTR_ROW_STATUS_PTR, nullptr, SQL_IS_POINTER);
        SQLSetStmtAttr(m_h, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, SQL_IS_POINTER);
        SQLSetStmtAttr(m_h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)),
                       SQL_IS_UINTEGER);
    }
    m_h = nullptr;
    m_manejo = Odbc::Sentencia();
}
