#include "ConexionDatos.h"
#include "Globales.h"
#include "TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

namespace
{

constexpr int kFilas = 5000;
constexpr int kFilaGrande = 2500; // the one with a binary of 2 MB, larger than an arena block
constexpr int kLargoGrande = 2100000;

// Rows of every kind of value a recordset keeps: texts of 0 to 299 letters of two bytes each (their
// lengths cross the one-byte length at 255 bytes), reals and NULLs, days with and without a time,
// and one binary larger than any block of texts.
class FilasRecordsetPrueba : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        base.ejecutar(QStringLiteral("CREATE TABLE FILAS_PRUEBA (ID INT PRIMARY KEY, TEXTO VARCHAR(700), "
                                     "IMPORTE FLOAT, FECHA DATETIME, DATOS IMAGE)"));
        const QString n = QString::number(kFilas - 1), grande = QString::number(kFilaGrande);
        const QString dia = QStringLiteral("date('2026-01-01', '+' || (i % 400) || ' days')");
        EjecutaEnSqlite(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") + n +
            QStringLiteral(
                ") INSERT INTO FILAS_PRUEBA SELECT i, i || ':' || substr(replace(hex(zeroblob(300)), "
                "'0', 'ñ'), 1, i % 300), CASE WHEN i % 7 = 0 THEN NULL ELSE i * 0.25 END, "
                "CASE WHEN i % 3 = 0 THEN ") +
            dia + QStringLiteral(" ELSE ") + dia +
            QStringLiteral(" || ' 08:30:' || printf('%02d', i % 60) END, CASE WHEN i = ") + grande +
            QStringLiteral(" THEN randomblob(") + QString::number(kLargoGrande) +
            QStringLiteral(") END FROM n"));
    }

    static QString Texto(int i) { return QString::number(i) + u':' + QString(i % 300, QChar(0xF1)); }
};

// Every value as the engine gives it row by row (LectorFilas keeps nothing), and as it was written.
TEST_F(FilasRecordsetPrueba, GuardaCadaValorComoElMotorLoDa)
{
    const QString sql =
        QStringLiteral("SELECT ID, TEXTO, IMPORTE, FECHA, DATOS FROM FILAS_PRUEBA ORDER BY ID");
    // A recordset of other columns first, closed: the next one writes into the blocks it leaves.
    {
        Recordset previo;
        gConexion.AbrirRecordset(QStringLiteral("SELECT TEXTO, ID FROM FILAS_PRUEBA ORDER BY ID DESC"),
                                 previo);
        ASSERT_EQ(previo.RecordCount(), kFilas);
    }
    Recordset rs;
    gConexion.AbrirRecordset(sql, rs);
    ASSERT_EQ(rs.RecordCount(), kFilas);
    LectorFilas lector;
    QString error;
    ASSERT_TRUE(gConexion.LeerFilas(sql, {}, lector, &error)) << error.toStdString();
    int fila = 0;
    while (lector.Siguiente()) {
        ASSERT_FALSE(rs.Eof());
        for (int c = 0; c < rs.FieldCount(); ++c)
            ASSERT_EQ(rs.Valor(c), lector.Valor(c)) << "fila " << fila << ", columna " << c;
        ASSERT_EQ(rs.Valor(1).toString(), Texto(fila)) << "fila " << fila;
        ASSERT_EQ(rs.Valor(2).isNull(), fila % 7 == 0) << "fila " << fila;
        const QDate dia = QDate(2026, 1, 1).addDays(fila % 400);
        if (fila % 3 == 0)
            ASSERT_EQ(rs.Valor(3), QVariant(dia)) << "fila " << fila;
        else
            ASSERT_EQ(rs.Valor(3), QVariant(QDateTime(dia, QTime(8, 30, fila % 60)))) << "fila " << fila;
        ASSERT_EQ(rs.Valor(4).toByteArray().size(), fila == kFilaGrande ? kLargoGrande : 0);
        rs.MoveNext();
        ++fila;
    }
    EXPECT_EQ(fila, kFilas);
    EXPECT_TRUE(rs.Eof());
    // Back and forth: every row stays where it was read.
    rs.MoveLast();
    EXPECT_EQ(rs.Valor(1).toString(), Texto(kFilas - 1));
    rs.MoveFirst();
    EXPECT_EQ(rs.GetRows().at(kFilaGrande).at(1).toString(), Texto(kFilaGrande));
}

// Rows removed at the edges of the blocks (16, 48 and 112 rows in) and at the end, a row added after
// them: the rows that follow move up whole, text and all.
TEST_F(FilasRecordsetPrueba, BorrarYAgregarDejanLasDemasFilasEnteras)
{
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT ID, TEXTO, IMPORTE FROM FILAS_PRUEBA WHERE ID < 200 ORDER BY ID"), rs,
        Cursor::Dinamico, Bloqueo::Optimista);
    const QList<int> borradas = {15, 16, 47, 48, 111, 199};
    int fila = 0;
    while (!rs.Eof()) {
        if (borradas.contains(fila))
            rs.Delete();
        rs.MoveNext();
        ++fila;
    }
    rs.AddNew();
    rs.AsignarValor(QStringLiteral("ID"), 9000);
    rs.AsignarValor(QStringLiteral("TEXTO"), QStringLiteral("nueva"));
    rs.Update();

    QList<int> esperadas;
    for (int i = 0; i < 200; ++i)
        if (!borradas.contains(i))
            esperadas << i;
    ASSERT_EQ(rs.RecordCount(), esperadas.size() + 1);
    rs.MoveFirst();
    for (const int i : esperadas) {
        ASSERT_FALSE(rs.Eof());
        ASSERT_EQ(rs.Valor(0).toInt(), i);
        ASSERT_EQ(rs.Valor(1).toString(), Texto(i));
        ASSERT_EQ(rs.Valor(2).isNull(), i % 7 == 0) << "fila " << i;
        rs.MoveNext();
    }
    EXPECT_EQ(rs.Valor(1).toString(), QStringLiteral("nueva"));
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT COUNT(*) FROM FILAS_PRUEBA WHERE ID < 200")).toInt(),
              esperadas.size());
}

// Empty values are values: a binary and a text of no bytes read back empty, not NULL, whether read
// from the file or assigned (SQLite hands no pointer at all for a blob of zero bytes).
TEST_F(FilasRecordsetPrueba, ValoresVaciosNoSonNulos)
{
    base.ejecutar(QStringLiteral("CREATE TABLE VACIOS_PRUEBA (ID INT PRIMARY KEY, DATOS VARBINARY(10), "
                                 "IMAGEN IMAGE, TEXTO VARCHAR(10))"));
    EjecutaEnSqlite(QStringLiteral("INSERT INTO VACIOS_PRUEBA VALUES (1, X'', zeroblob(0), ''), "
                                   "(2, NULL, NULL, NULL)"));
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT DATOS, IMAGEN, TEXTO, ID FROM VACIOS_PRUEBA ORDER BY ID"),
                             rs, Cursor::Dinamico, Bloqueo::Optimista);
    ASSERT_EQ(rs.RecordCount(), 2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(rs.Valor(c).isNull()) << c;
        EXPECT_TRUE(rs.Valor(c).toByteArray().isEmpty()) << c;
    }
    EXPECT_EQ(rs.Valor(0).typeId(), QMetaType::QByteArray);
    EXPECT_EQ(rs.Valor(2).typeId(), QMetaType::QString);
    rs.MoveNext();
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(rs.Valor(c).isNull()) << c;
    // Assigned empty and written: read back empty again.
    rs.AsignarValor(QStringLiteral("DATOS"), QByteArray(""));
    rs.Update();
    EXPECT_FALSE(rs.Valor(0).isNull());
    EXPECT_TRUE(rs.Valor(0).toByteArray().isEmpty());
}

} // namespace
