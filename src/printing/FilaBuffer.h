#pragma once

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>

class ConexionDatos;

// One row to insert, built column by column: each value travels as a bound parameter of the INSERT,
// so no stored or typed text can change the statement, and an apostrophe is data like any other
// character. An invalid QVariant is NULL; an empty text stays an empty text.
//
//   FilaBuffer f;
//   f(QStringLiteral("USUARIO"), usuario)(QStringLiteral("TIPO"), QStringLiteral("OC"));
//   if (!f.Inserta(gConexion, &error)) ...
class FilaBuffer
{
public:
    explicit FilaBuffer(QString tabla = QStringLiteral("AUX_MV_CPTE"));

    // Sets the column (again: the later value wins, the column keeps its place).
    FilaBuffer &operator()(const QString &columna, const QVariant &valor);

    // "INSERT INTO tabla (c1,c2,...) VALUES (?,?,...)" in column order, and the values to bind.
    QString Sentencia() const;
    const QVariantList &Valores() const { return m_valores; }
    const QString &Tabla() const { return m_tabla; }
    const QStringList &Columnas() const { return m_columnas; }
    QVariant Valor(const QString &columna) const;

    // Runs the INSERT. False with the connection's first error in `error` (and its native number in
    // `numeroNativo`); the connection's error list keeps the details.
    bool Inserta(ConexionDatos &cx, QString *error = nullptr, long *numeroNativo = nullptr) const;

private:
    QString m_tabla;
    QStringList m_columnas;
    QVarLengthArray<quint32, 32> m_firmas; // of m_columnas: the names compared first by these
    QVariantList m_valores;
};

// Rows written in groups: consecutive rows of the same table and columns go to the database in one
// INSERT of several rows (in their order, so the identity keeps the order they were added in), at the
// latest when Vacia is called; a group stays within SQL Server's limits of 1,000 rows and of the
// parameters of one request (ChequeoDialecto::kMaxParametros). A group the database refuses reaches the
// `siFalla` of its first row, with the group's statement, and is not written again row by row: the writer
// works inside a unit of work that the failure ends (on SQL Server a batch-aborting error has already rolled
// it back, and rows written after it would commit one by one).
class EscritorFilas
{
public:
    using SiFalla = std::function<void(const QString &error, const QString &sql, long numeroNativo)>;

    explicit EscritorFilas(ConexionDatos &cx) : m_cx(cx) {}
    EscritorFilas(const EscritorFilas &) = delete;
    EscritorFilas &operator=(const EscritorFilas &) = delete;

    void Agrega(FilaBuffer fila, SiFalla siFalla);
    // Writes the pending rows; false when the database refused them.
    bool Vacia();
    // Forgets the pending rows: the unit they belonged to is being undone.
    void Descarta();

private:
    struct Pendiente {
        FilaBuffer fila;
        SiFalla siFalla;
    };
    ConexionDatos &m_cx;
    QVector<Pendiente> m_pendientes;
    qsizetype m_valores = 0;
};
