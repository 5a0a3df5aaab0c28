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

// Rows written in groups: consecutive rows of the same table and columns make one INSERT of several rows
// (in their order, so the identity keeps the order they were added in), within SQL Server's limits of
// 1,000 rows and of the parameters of one request (ChequeoDialecto::kMaxParametros). The INSERTs, and
// the unit's other statements given in their place among them, wait and go together when Vacia is called
// (or when they reach as many values as one request carries): on SQL Server one request, one round trip.
// A statement the database refuses reaches its `siFalla`, with its own text, and nothing is written
// again: the writer works inside a unit of work that the failure ends (on SQL Server a batch-aborting error
// has already rolled it back, and rows written after it would commit one by one).
class EscritorFilas
{
public:
    using SiFalla = std::function<void(const QString &error, const QString &sql, long numeroNativo)>;

    explicit EscritorFilas(ConexionDatos &cx) : m_cx(cx) {}
    EscritorFilas(const EscritorFilas &) = delete;
    EscritorFilas &operator=(const EscritorFilas &) = delete;

    void Agrega(FilaBuffer fila, SiFalla siFalla);
    // A statement of the unit, written after the rows added before it and before those added after.
    void AgregaSentencia(QString sql, QVariantList parametros, SiFalla siFalla);
    // Writes what is pending; false when the database refused it.
    bool Vacia();
    // Forgets what is pending: the unit it belonged to is being undone.
    void Descarta();

private:
    struct Pendiente {
        FilaBuffer fila;
        SiFalla siFalla;
    };
    struct Lista {
        QString sql;
        QVariantList parametros;
        SiFalla siFalla;
        QString sinMotivo; // what a failure says when the database tells no reason
    };
    // The rows of the group become one statement ready; false when statements sent to make room for it
    // were refused.
    bool CierraGrupo();
    // Makes room for a statement of `valores` values in the request: the statements ready go first
    // when it would not fit. False when they were refused.
    bool Cabe(qsizetype valores);
    // Sends the statements ready, together; false when one was refused (its siFalla is told).
    bool Envia();

    ConexionDatos &m_cx;
    QVector<Pendiente> m_pendientes; // the group of rows
    qsizetype m_valores = 0;         // of the group
    QVector<Lista> m_listas;         // statements ready, in order
    qsizetype m_valoresListos = 0;   // of the statements ready
};
