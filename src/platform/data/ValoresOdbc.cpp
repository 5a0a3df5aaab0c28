#include "ValoresOdbc.h"

#include "TextoAnsi.h"

#include <QDateTime>
#include <cstring>
#include <type_traits>

// After Qt's headers: the ODBC headers define names of their own (BOOL, CHAR...).
#include <sql.h>
#include <sqlext.h>

namespace ValoresOdbc
{

static_assert(std::is_same_v<SQLLEN, long>, "the indicators are unixODBC's 64-bit SQLLEN");

namespace
{

template <typename T> QByteArray Bytes(const T &v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

SQL_DATE_STRUCT Fecha(const QDate &f)
{
    return {SQLSMALLINT(f.year()), SQLUSMALLINT(f.month()), SQLUSMALLINT(f.day())};
}

SQL_TIME_STRUCT Hora(const QTime &t)
{
    return {SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
}

// Each C type a value goes in, stated once: its tag and the bytes of a value in it.
struct FormaC {
    SQLSMALLINT tipoC;
    QByteArray (*bytes)(const QVariant &v);
};

constexpr FormaC kFormasC[] = {
    {SQL_C_WCHAR,
     [](const QVariant &v) {
         const QString t = v.toString();
         return QByteArray(reinterpret_cast<const char *>(t.utf16()), t.size() * qsizetype(sizeof(char16_t)));
     }},
    {SQL_C_BINARY, [](const QVariant &v) { return v.toByteArray(); }},
    {SQL_C_SLONG, [](const QVariant &v) { return Bytes(SQLINTEGER(v.toInt())); }},
    {SQL_C_SBIGINT, [](const QVariant &v) { return Bytes(SQLBIGINT(v.toLongLong())); }},
    {SQL_C_DOUBLE, [](const QVariant &v) { return Bytes(SQLDOUBLE(v.toDouble())); }},
    {SQL_C_BIT, [](const QVariant &v) { return Bytes(SQLCHAR(v.toBool() ? 1 : 0)); }},
    {SQL_C_TYPE_DATE, [](const QVariant &v) { return Bytes(Fecha(v.toDate())); }},
    {SQL_C_TYPE_TIME, [](const QVariant &v) { return Bytes(Hora(v.toTime())); }},
    {SQL_C_TYPE_TIMESTAMP,
     [](const QVariant &v) {
         const QDateTime m = v.toDateTime();
         const SQL_DATE_STRUCT f = Fecha(m.date());
         const SQL_TIME_STRUCT t = Hora(m.time());
         return Bytes(SQL_TIMESTAMP_STRUCT{f.year, f.month, f.day, t.hour, t.minute, t.second,
                                           SQLUINTEGER(m.time().msec()) * 1000000u});
     }},
};

// The bytes the driver reads for a value of declaration `d`; empty for NULL.
QByteArray DatosDe(const QVariant &v, const Declaracion &d)
{
    if (v.isNull())
        return QByteArray();
    for (const FormaC &f : kFormasC)
        if (f.tipoC == d.tipoC)
            return f.bytes(v);
    return QByteArray();
}

// The declarations of the values of a fixed size, by the value's type.
constexpr Declaracion kLogico{SQL_C_BIT, SQL_BIT, 1, 0};
constexpr Declaracion kEntero{SQL_C_SLONG, SQL_INTEGER, 10, 0};
constexpr Declaracion kEnteroLargo{SQL_C_SBIGINT, SQL_BIGINT, 19, 0};
constexpr Declaracion kReal{SQL_C_DOUBLE, SQL_DOUBLE, 15, 0};
constexpr Declaracion kFecha{SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0};
constexpr Declaracion kHora{SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0};
constexpr Declaracion kFechaHora{SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3}; // milliseconds kept

struct DeclaracionFija {
    int tipo; // QMetaType::Type
    Declaracion declaracion;
};

constexpr DeclaracionFija kFijas[] = {
    {QMetaType::Bool, kLogico},          {QMetaType::Int, kEntero},
    {QMetaType::Short, kEntero},         {QMetaType::UShort, kEntero},
    {QMetaType::Char, kEntero},          {QMetaType::SChar, kEntero},
    {QMetaType::UChar, kEntero},         {QMetaType::UInt, kEnteroLargo},
    {QMetaType::Long, kEnteroLargo},     {QMetaType::ULong, kEnteroLargo},
    {QMetaType::LongLong, kEnteroLargo}, {QMetaType::ULongLong, kEnteroLargo},
    {QMetaType::Double, kReal},          {QMetaType::Float, kReal},
    {QMetaType::QDate, kFecha},          {QMetaType::QTime, kHora},
    {QMetaType::QDateTime, kFechaHora},
};

// The bytes of the text in UTF-8; a text short enough to fit whatever its letters is not counted.
qsizetype BytesUtf8(const QString &t)
{
    if (t.size() * 3 <= kBytesVarchar)
        return t.size();
    qsizetype n = 0;
    for (const QChar c : t)
        n += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
    return n;
}

} // namespace

Declaracion DeclaracionDe(const QVariant &v)
{
    const int tipo = v.metaType().id();
    for (const DeclaracionFija &f : kFijas)
        if (f.tipo == tipo)
            return f.declaracion;
    if (tipo == QMetaType::QByteArray) {
        const qsizetype n = v.isNull() ? 0 : v.toByteArray().size();
        if (n > kBinarioCorto)
            return {SQL_C_BINARY, SQL_LONGVARBINARY, quint64(n), 0};
        return {SQL_C_BINARY, SQL_VARBINARY, quint64(kBinarioCorto), 0};
    }
    const QString t = v.isNull() ? QString() : v.toString();
    if (!TextoAnsi::TodosAsignados(t)) {
        if (t.size() > kTextoCorto)
            return {SQL_C_WCHAR, SQL_WLONGVARCHAR, quint64(t.size()), 0};
        return {SQL_C_WCHAR, SQL_WVARCHAR, quint64(kTextoCorto), 0};
    }
    // VARCHAR(8000) holds 8,000 bytes in the database's collation: one a character in Windows-1252,
    // up to three in a _UTF8 one (SQL Server 2019 and later), where a longer value would be cut.
    if (t.size() > kTextoCorto || BytesUtf8(t) > kBytesVarchar)
        return {SQL_C_WCHAR, SQL_LONGVARCHAR, quint64(qMax(t.size(), kBytesVarchar + 1)), 0};
    return {SQL_C_WCHAR, SQL_VARCHAR, quint64(kBytesVarchar), 0};
}

bool Vinculos::vincular(void *h, const QVariantList &valores, QString *error)
{
    // Reserved first: the driver keeps the addresses of the buffers and their indicators.
    m_valores.clear();
    m_valores.resize(size_t(valores.size()));
    for (qsizetype i = 0; i < valores.size(); ++i) {
        // A QVariant without a type is a NULL text, which the server converts to a date, a number or a
        // text alike; a NULL bound as binary it would refuse into those.
        const QVariant v = valores[i].isValid() ? valores[i] : QVariant(QMetaType::fromType<QString>());
        const Declaracion d = DeclaracionDe(v);
        Valor &valor = m_valores[size_t(i)];
        valor.datos = DatosDe(v, d);
        valor.indicador = v.isNull() ? SQL_NULL_DATA : SQLLEN(valor.datos.size());
        // A buffer the driver may read even for NULL or an empty text.
        if (valor.datos.isEmpty())
            valor.datos = QByteArray(8, '\0');
        const SQLRETURN rc =
            SQLBindParameter(h, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, d.tipoC, d.tipoSql, SQLULEN(d.largo),
                             d.decimales, valor.datos.data(), SQLLEN(valor.datos.size()), &valor.indicador);
        if (!SQL_SUCCEEDED(rc)) {
            *error =
                QStringLiteral("El controlador ODBC no aceptó el valor %1 de la instrucción.").arg(i + 1);
            return false;
        }
    }
    return true;
}

} // namespace ValoresOdbc
