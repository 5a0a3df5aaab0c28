#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

// How the ODBC engine hands a statement's values to the driver. Each value is declared by its type and
// a fixed size, never by its own length: the server compiles one plan per statement text and
// declaration (FreeTDS declares "@P1 VARCHAR(n)" from the size it is given), so a size that followed
// the value would compile a new plan for every length.
namespace ValoresOdbc
{

// The declaration of one value: the ODBC C and SQL types, the declared size and decimals.
struct Declaracion {
    short tipoC = 0;
    short tipoSql = 0;
    quint64 largo = 0;
    short decimales = 0;
};

// A text of up to this many characters goes as VARCHAR(8000) or NVARCHAR(4000); a longer one as (MAX).
// FreeTDS cuts a value to its declared size, so the limit leaves room for the bytes a character takes
// in the server's code page.
constexpr qsizetype kTextoCorto = 4000;
constexpr qsizetype kBinarioCorto = 8000;
constexpr qsizetype kBytesVarchar = 8000;

// Texts go as VARCHAR when Windows-1252 (the code page of the suite's databases) holds every character,
// which keeps an index on a VARCHAR column usable; else as NVARCHAR, which loses none. A VARCHAR is
// declared by the bytes it may take: (MAX) when its UTF-8 form passes 8,000 bytes. Whole numbers as
// INT or BIGINT by their C++ type, decimals as FLOAT, dates as DATE, dates with time as DATETIME2, BIT
// as BIT. A NULL keeps the type its QVariant has (a text when it has none).
Declaracion DeclaracionDe(const QVariant &v);

// The values of one statement bound to its markers, in buffers that live as long as the object: it
// must outlive the statement's execution.
class Vinculos
{
public:
    // Binds `valores` in order to the statement `h`; false with *error when the driver refuses one.
    bool vincular(void *h, const QVariantList &valores, QString *error);

private:
    struct Valor {
        QByteArray datos;
        long indicador = 0; // unixODBC's SQLLEN
    };
    std::vector<Valor> m_valores;
};

} // namespace ValoresOdbc
