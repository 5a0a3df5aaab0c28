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

// The bytes the driver reads for a value of declaration `d`; empty for NULL.
QByteArray DatosDe(const QVariant &v, const Declaracion &d)
{
    if (v.isNull())
        return QByteArray();
    switch (d.tipoC) {
    case SQL_C_WCHAR: {
        const QString t = v.toString();
        return QByteArray(reinterpret_cast<const char *>(t.utf16()), t.size() * qsizetype(sizeof(char16_t)));
    }
    case SQL_C_BINARY:
        return v.toByteArray();
    case SQL_C_SLONG:
        return Bytes(SQLINTEGER(v.toInt()));
    case SQL_C_SBIGINT:
        return Bytes(SQLBIGINT(v.toLongLong()));
    case SQL_C_DOUBLE:
        return Bytes(SQLDOUBLE(v.toDouble()));
    case SQL_C_BIT:
        return Bytes(SQLCHAR(v.toBool() ? 1 : 0));
    case SQL_C_TYPE_DATE: {
        const QDate f = v.toDate();
        return Bytes(SQL_DATE_STRUCT{SQLSMALLINT(f.year()), SQLUSMALLINT(f.month()), SQLUSMALLINT(f.day())});
    }
    case SQL_C_TYPE_TIME: {
        const QTime t = v.toTime();
        return Bytes(
            SQL_TIME_STRUCT{SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())});
    }
    case SQL_C_TYPE_TIMESTAMP: {
        const QDateTime m = v.toDateTime();
        const QDate f = m.date();
        const QTime t = m.time();
        return Bytes(SQL_TIMESTAMP_STRUCT{
            SQLSMALLINT(f.year()), SQLUSMALLINT(f.month()), SQLUSMALLINT(f.day()), SQLUSMALLINT(t.hour()),
            SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()), SQLUINTEGER(t.msec()) * 1000000u});
    }
    default:
        return QByteArray();
    }
}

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
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return {SQL_C_BIT, SQL_BIT, 1, 0};
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return {SQL_C_SLONG, SQL_INTEGER, 10, 0};
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return {SQL_C_SBIGINT, SQL_BIGINT, 19, 0};
    case QMetaType::Double:
    case QMetaType::Float:
        return {SQL_C_DOUBLE, SQL_DOUBLE, 15, 0};
    case QMetaType::QDate:
        return {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0};
    case QMetaType::QTime:
        return {SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0};
    case QMetaType::QDateTime:
        // Milliseconds kept.
        return {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3};
    case QMetaType::QByteArray: {
        const qsizetype n = v.isNull() ? 0 : v.toByteArray().size();
        if (n > kBinarioCorto)
            return {SQL_C_BINARY, SQL_LONGVARBINARY, quint64(n), 0};
        return {SQL_C_BINARY, SQL_VARBINARY, quint64(kBinarioCorto), 0};
    }
    default:
        break;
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
