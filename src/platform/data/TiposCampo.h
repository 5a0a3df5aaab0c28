#pragma once

#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <climits>
#include <optional>

// Field types as the suite's callers test them (ADO numbering).
namespace TipoCampo
{
constexpr int SmallInt = 2;
constexpr int Integer = 3;
constexpr int Double = 5;
constexpr int Currency = 6;
constexpr int Date = 7;
constexpr int Boolean = 11;
constexpr int TinyInt = 17;
constexpr int BigInt = 20;
constexpr int Numeric = 131;
constexpr int DBTimeStamp = 135;
constexpr int Char = 129;
constexpr int WChar = 130;
constexpr int VarChar = 200;
constexpr int LongVarChar = 201;
constexpr int VarWChar = 202;
constexpr int LongVarWChar = 203;
constexpr int VarBinary = 204;
constexpr int LongVarBinary = 205;
} // namespace TipoCampo

struct CampoInfo {
    QString Name;
    int Type = TipoCampo::VarChar;
    long DefinedSize = 0;
};

// What a column holds for the program, whatever the engine stores: it decides the value type a read
// gives (a BIT stored as 0/1 reads as bool, a DATETIME stored as text as a date). Auto: an
// expression without declared type, read as what came back.
enum class Clase : quint8 { Auto, Texto, Entero, Real, Logico, Fecha, FechaHora, Binario };

// How one value came from the engine, before it is turned into what the program reads.
enum class TipoCelda : quint8 { Nulo, Entero, Real, Texto, Binario, Variante };

// The ADO type, size and class of a column from its declared SQL type ("varchar(30)", "money",
// "datetime"...). An empty declaration is an expression: class Auto.
struct TipoDeclarado {
    int tipo = TipoCampo::VarChar;
    long largo = 255;
    Clase clase = Clase::Auto;
};
TipoDeclarado TipoDeDeclaracion(QByteArrayView declarado);

// The ADO type and class of a value type reported by an ODBC driver.
TipoDeclarado TipoDeQt(const QMetaType &tipo);

// The value the program reads from what the engine stored, by the column's class. The numbers inline:
// a recordset's read gives one for nearly every row.
inline QVariant ValorEntero(qint64 v, Clase clase)
{
    if (clase == Clase::Logico)
        return QVariant(v != 0);
    if (clase == Clase::Real)
        return QVariant(double(v));
    if (v >= INT_MIN && v <= INT_MAX)
        return QVariant(int(v));
    return QVariant(qlonglong(v));
}
inline QVariant ValorReal(double v, Clase clase)
{
    if (clase == Clase::Logico)
        return QVariant(v != 0);
    return QVariant(v);
}
QVariant ValorTexto(const char *p, qsizetype n, Clase clase);

// The two date forms our files hold ('yyyy-MM-dd', 'yyyy-MM-dd hh:mm:ss'), read straight from the
// stored bytes. A day without time (or when `soloFecha`) reads as QDate; anything else gives an
// invalid QVariant.
QVariant FechaIso(const char *p, qsizetype n, bool soloFecha);

// A value assigned to a field, in the form its column stores (a typed date text as a date, a typed
// number as a number, a blank as NULL). A NULL keeps its column's type (NuloDe).
QVariant ValorParaColumna(const QVariant &v, Clase clase);

// NULL of a column's type: a date, a number, a text... A server types every parameter it receives, and
// SQL Server refuses an untyped NULL (which travels as binary) into a date, float or text column. An
// expression's class gives a NULL text, which the server converts to any type but binary.
QVariant NuloDe(Clase clase);

// A number typed or formatted by the program: "1234.5", "1234,5", "1.234,56", "-3", "$ 12,00".
std::optional<double> LeerNumero(QString s);
// A number as a SQL literal: whole numbers without decimals, others in their shortest form.
QString TextoNumero(double d);

// One column of the database's catalogue: its table or view and its name, as the database spells them.
struct ColumnaCatalogo {
    QString objeto;
    QString columna;
};

// A table's own name: "dbo.TABLA" and "[TABLA]" name the table "TABLA".
QString NombreDeTabla(const QString &tabla);
