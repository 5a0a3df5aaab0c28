#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

// The pieces of SQL Server's wire protocol (TDS 7.4) that the tests' stand-in server speaks: the tokens
// of an answer, written as SQL Server writes them, and the values of a procedure call, read as the
// driver sent them.
namespace FichasTds
{

using Bytes = std::vector<unsigned char>;

// The column types an answer may carry, as SQL Server sends them.
enum class Tipo {
    Varchar,     // VARCHAR(n) of the collation SQL_Latin1_General_CP1 (Windows-1252 bytes)
    NVarchar,    // NVARCHAR(n), UTF-16
    Entero,      // INT
    EnteroLargo, // BIGINT
    Real,        // FLOAT
    Dinero,      // MONEY
    Decimal,     // DECIMAL(19,4)
    Logico,      // BIT
    FechaHora,   // DATETIME
    Hora,        // TIME(7)
    Binario,     // VARBINARY(n)
};

struct Columna {
    QString nombre;
    Tipo tipo = Tipo::NVarchar;
    int largo = 0; // characters of a text, bytes of a binary; 0: (MAX)
};

// Little-endian whole number of `bytes` bytes.
void Entero(Bytes &b, quint64 v, int bytes);
// A text with its length in characters first (`bytesLargo` bytes), in UTF-16.
void Texto(Bytes &b, const QString &t, int bytesLargo);
// A token with its 2-byte length.
void Token(Bytes &b, unsigned char tipo, const Bytes &cuerpo);

// An error as SQL Server sends it: number, state, class (14 login, 16 a statement), message.
void Error(Bytes &b, int numero, const QString &mensaje, int clase = 16);
// DONE, DONEPROC or DONEINPROC with its status (0x10 count, 0x02 error, 0x20 attention) and rows.
void Fin(Bytes &b, unsigned char tipo, int estado, quint64 filas = 0);
// The answer to a login: the database, the collation and the acknowledgement, naming itself as
// SQL Server 2019 does.
void LoginAceptado(Bytes &b, const QString &base);
// A result: its columns, then one ROW per row.
void Columnas(Bytes &b, const QVector<Columna> &columnas);
void Fila(Bytes &b, const QVector<Columna> &columnas, const QVariantList &valores);
// RETURNSTATUS of a procedure, and RETURNVALUE of its output parameter `ordinal` (an INT).
void EstadoDeRetorno(Bytes &b, qint32 estado);
void ValorDeRetorno(Bytes &b, int ordinal, qint32 valor);

// An answer cut in packets of at most 4096 bytes, the size the client asked for.
Bytes Paquetes(unsigned char tipo, const Bytes &fichas);

// One procedure call as it arrived: its procedure (SQL Server's number for its own: 10 sp_executesql,
// 11 sp_prepare, 12 sp_execute, 13 sp_prepexec, 15 sp_unprepare; 0 when named) and its parameters'
// values: texts as QString, whole numbers as qint64, FLOAT as double, MONEY and DECIMAL as double, BIT
// as bool, dates as QDateTime, binaries as QByteArray, NULL as an invalid QVariant. `completo` false
// when a type the reader does not know stopped it.
struct Llamada {
    int procedimiento = 0;
    QString nombre;
    QVariantList valores;
    bool completo = true;
};
Llamada LeerLlamada(const Bytes &m, size_t desde);

} // namespace FichasTds
